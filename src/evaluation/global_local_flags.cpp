// The global floating flags decided by the experiments' local settings.
#include "evaluation/global_local_flags.h"

#include "itc/state.h"

namespace {

// A global floating flag that the experiments' local settings decide.
struct LocalIncompetence {
  // A reference, so that an assignment through the table row changes the global flag itself.
  int& globalFlag;
  bool ExperimentTitration::*localFlag;
};

struct GlobalCorrection {
  int& globalFlag;
  bool ExperimentTitration::*wanted;
};

}  // namespace

void CheckGlobalLocalIncomp() {
  const LocalIncompetence incompetence[] = {
      {VaryIncompetentFractA, &ExperimentTitration::bITCLocalIncompA},
      {VaryIncompetentFractB, &ExperimentTitration::bITCLocalIncompB},
      {VaryIncompetentFractC, &ExperimentTitration::bITCLocalIncompC},
  };
  for (const LocalIncompetence& c : incompetence) {
    // This loop can only switch a flag off; a flag that is already 0 stays 0 whatever the
    // experiments say.
    if (!c.globalFlag) continue;
    bool allLocal = true;
    ForEachActive([&](int, CExperiment& x) { allLocal = allLocal && x.*c.localFlag; });
    if (allLocal) c.globalFlag = 0;
  }
  // Unlike the fractions above, these flags are overwritten in both directions: one active
  // experiment asking is enough for 1, and with no active experiment the result is 0.
  const GlobalCorrection corrections[] = {
      {VaryGlobalITCSyringConcCorrection, &ExperimentTitration::bFitITCSyringConcCorrGlobal},
      {VaryGlobalITCCellConcCorrection, &ExperimentTitration::bFitITCCellConcCorrGlobal},
  };
  for (const GlobalCorrection& c : corrections) {
    bool any = false;
    ForEachActive([&](int, CExperiment& x) { any = any || x.*c.wanted; });
    c.globalFlag = any ? 1 : 0;
  }
}
