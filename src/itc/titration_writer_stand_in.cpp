// STAND-IN of the titration-file writer of a titration's fit (the titration subsystem replaces
// it): says so and writes nothing.
#include "experiment/experiment.h"
#include "platform/services.h"

bool CExperiment::SaveITC(const char*) {
  platform::MessageBox("not available yet", "ATTENTION");
  return false;
}
