// The species profiles of the running reacting-system evolution as scan files, through the writer
// of the solver object. Outside a reacting-system run (the per-step output also calls it during the
// other evolutions, when the reaction block may not exist) nothing is written.
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "kinetics/state.h"
#include "shell/state.h"

void OutputSedReactSpecies(int curve) {
  if (!bSedReactRunning || !bSedReactMolarVecsAllocated || !Free) return;
  SedReactKernels->saveSpecies(Free, curve, TEMPPATH.c_str(), SimOmega, ElapsedTime);
}
