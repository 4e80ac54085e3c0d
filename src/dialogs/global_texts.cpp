// The global parameter texts shown beside experiment 1: progress, chi-square, the experiment's
// rms and name, the method line, the model's lines and the experiment lines.
#include "dialogs/parameter_texts.h"
#include "experiment/experiment.h"

void CExperiment::MakeDisplayStringsGlobal() {
  ClearDisplayBuffers();
  MakeProgressLine();
  MakeGlobalChiSquareLine();
  MakeRmsLine(*this);
  MakeFileNameLine(*this);
  MakeMethodLine(*this);
  MakeModelLines(*this);
  MakeExperimentLines(*this, false);
}
