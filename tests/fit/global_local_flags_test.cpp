// Global floating flags derived from the local settings of the active experiments.
#include <gtest/gtest.h>

#include "fit/prefit_checks.h"
#include "itc/state.h"
#include "model/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

// Adds active scan experiments with constant zero data, since these tests read only flags and
// never a fitted curve.
class GlobalLocalFlagsTest : public EvaluationTest {
 protected:
  CExperiment* Make(int slot) {
    return AddScanExperiment(slot, CellLayout(ITC, 0, 0, 1, 0, 0, 5, 1, 5),
                             [](int, int) { return 0.0f; });
  }
};

TEST_F(GlobalLocalFlagsTest, AGlobalIncompetentFractionStopsFloatingWhenEveryExperimentHasItsOwn) {
  CExperiment* a = Make(1);
  CExperiment* b = Make(2);
  Make(3)->bIsActive = false;  // an inactive experiment does not count
  // Both global flags start at 1, so a 0 afterwards can only come from the call.
  VaryIncompetentFractA = VaryIncompetentFractB = 1;
  a->bITCLocalIncompA = b->bITCLocalIncompA = true;
  // Only a has its own B fraction; b still relies on the global one, which must therefore keep
  // floating.
  a->bITCLocalIncompB = true;
  CheckGlobalLocalIncomp();
  EXPECT_EQ(VaryIncompetentFractA, 0);
  EXPECT_EQ(VaryIncompetentFractB, 1);
}

TEST_F(GlobalLocalFlagsTest, GlobalConcentrationCorrectionsFloatWhenAnyExperimentFitsThem) {
  CExperiment* a = Make(1);
  Make(2);
  // Raised although neither experiment asks for it, so the call must clear this flag as well as
  // raise the cell one.
  VaryGlobalITCSyringConcCorrection = 1;
  a->bFitITCCellConcCorrGlobal = true;
  CheckGlobalLocalIncomp();
  EXPECT_EQ(VaryGlobalITCCellConcCorrection, 1);
  EXPECT_EQ(VaryGlobalITCSyringConcCorrection, 0);
}

}  // namespace
