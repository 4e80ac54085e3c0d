/*
 * Scans the active experiments once and turns their settings into global floating flags: a
 * fraction is switched off only by unanimous local use, while one experiment is enough to switch a
 * concentration correction on.
 */
#include "fit/global_local_flags.h"

#include "experiment/experiment.h"
#include "fit/stand_ins.h"
#include "model/state.h"

namespace {

struct LocalIncompetence {
  int* globalFlag;
  bool ExperimentTitration::*localFlag;
};

}  // namespace

void CheckGlobalLocalIncomp() {
  const LocalIncompetence kComponents[] = {
      {&VaryIncompetentFractA, &ExperimentTitration::bITCLocalIncompA},
      {&VaryIncompetentFractB, &ExperimentTitration::bITCLocalIncompB},
      {&VaryIncompetentFractC, &ExperimentTitration::bITCLocalIncompC},
  };
  bool allLocal[3] = {true, true, true};
  bool syringe = false, cell = false;
  // A null experiment table skips the loop and so counts as no active experiment.
  for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) {
    const CExperiment* x = ppAllExperiments[i];
    if (!x || !x->bIsActive) continue;
    for (int k = 0; k < 3; ++k)
      if (!(x->*kComponents[k].localFlag)) allLocal[k] = false;
    syringe = syringe || x->bFitITCSyringConcCorrGlobal;
    cell = cell || x->bFitITCCellConcCorrGlobal;
  }
  // This only clears: a flag already 0 stays 0, whereas both correction flags below are
  // overwritten on every call.
  for (int k = 0; k < 3; ++k)
    if (allLocal[k]) *kComponents[k].globalFlag = 0;
  VaryGlobalITCSyringConcCorrection = syringe ? 1 : 0;
  VaryGlobalITCCellConcCorrection = cell ? 1 : 0;
}
