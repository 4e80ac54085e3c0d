// STAND-IN of the experiment-file writer until the experiment files provide it: says so and
// writes nothing.
#include "experiment/experiment.h"
#include "platform/services.h"

bool CExperiment::SaveExperiment(TXLAWindow*, const char*) {
  platform::MessageBox("not available yet", "ATTENTION");
  return false;
}
