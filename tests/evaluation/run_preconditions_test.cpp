// The preconditions of an evaluation: linked meniscus, bottom and bounds, the bound questions
// and moves, spectroscopy reduced by the free components' signal, linked extinctions, rotor
// speeds of concentration-linked experiments, and the request for meniscus and bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

#include "evaluation/state.h"
#include "model/state.h"
#include "experiment/ragged_arrays.h"
#include "numeric/nrutil.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

class PreconditionsTest : public EvaluationTest {
 protected:
  CExperiment* Make(int slot, EXPERIMENTTYPE kind = ELECTROPHORESIS, int scans = 1,
                    float rpm = 20000) {
    return AddScanExperiment(slot, CellLayout(kind, 5.9f, 7.2f, scans, rpm, 600, 27),
                             [](int, int j) { return 0.05f * j; });
  }
  // A table of one data set of n points: value everywhere but at the first point (0).
  static float** OneRow(int n, float value) {
    float** t = experiment_storage::NewTable<float>(1);
    t[1] = vector(1, n);
    for (int j = 1; j <= n; ++j) t[1][j] = j == 1 ? 0.0f : value;
    return t;
  }
  static void Link(std::vector<int>& link, int from, int to) {
    if (link.size() < 31) {
      link.resize(31);
      for (int i = 0; i < 31; ++i) link[size_t(i)] = i;
    }
    link[size_t(from)] = to;
  }
};

TEST_F(PreconditionsTest, AnExperimentWithoutGeometryLosesItsMeniscusLink) {
  Make(1, SURFBIND);
  Make(2);
  Link(iLINKMENBOTS, 1, 2);
  ppAllExperiments[1]->MakeMeniscusBottomRunSedimentationAdjustments(nullptr);
  EXPECT_EQ(iLINKMENBOTS[1], 1);
}

TEST_F(PreconditionsTest, LinkedValuesAreCopiedUnlessZero) {
  CExperiment* x = Make(1);
  CExperiment* source = Make(2);
  Link(iLINKMENBOTS, 1, 2);
  source->Meniscus = 0;
  source->Bottom = 7.15f;
  source->MINBOTTOM = 7.1f;
  x->FitRightLim = 7.0f;
  x->MakeMeniscusBottomRunSedimentationAdjustments(nullptr);
  EXPECT_EQ(x->Meniscus, 5.9f);
  EXPECT_EQ(x->Bottom, 7.15f);
  EXPECT_EQ(x->MINBOTTOM, 7.1f);
  EXPECT_TRUE(Messages().empty());  // no maximum: no upper bound; no minimum meniscus: any passes
}

TEST_F(PreconditionsTest, AMaximumMeniscusBeyondTheFitLimitMovesInBothExperimentsOnce) {
  CExperiment* x = Make(1);
  CExperiment* source = Make(2);
  Link(iLINKMENBOTS, 1, 2);
  source->MAXMENISCUS = 6.0f;
  x->FitLeftLim = 5.95f;
  x->MakeMeniscusBottomRunSedimentationAdjustments(nullptr);
  x->MakeMeniscusBottomRunSedimentationAdjustments(nullptr);
  EXPECT_EQ(x->MAXMENISCUS, 5.95f);
  EXPECT_EQ(source->MAXMENISCUS, 5.95f);
  EXPECT_EQ(Messages(), std::vector<std::string>{"max meniscus of  xp1 inconsistent with fitting "
                                                 "limit\n - repositioning max meniscus"});
}

TEST_F(PreconditionsTest, AnUnsetFitLimitMovesNoBound) {
  CExperiment* x = Make(1);
  x->MAXMENISCUS = 6.0f;
  x->FitLeftLim = 0;
  x->MakeMeniscusBottomRunSedimentationAdjustments(nullptr);
  EXPECT_EQ(x->MAXMENISCUS, 6.0f);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PreconditionsTest, AMeniscusOutsideItsBoundsIsOfferedTheRangeDialogOnce) {
  CExperiment* x = Make(1);
  x->FitLeftLim = 6.0f;
  x->MAXMENISCUS = 5.95f;
  x->MINMENISCUS = 5.92f;  // the meniscus 5.9 lies below
  x->blocalVaryMeniscus = false;
  x->blocalVaryBottom = true;
  ui().PushButton(platform::Answer::Yes);
  ui().PushText("5.97");  // upper limit
  ui().PushText("5.85");  // lower limit
  x->MakeMeniscusBottomRunSedimentationAdjustments(nullptr);
  EXPECT_EQ(x->MAXMENISCUS, 5.97f);
  EXPECT_EQ(x->MINMENISCUS, 5.85f);
  EXPECT_FALSE(x->blocalVaryMeniscus);
  EXPECT_TRUE(x->blocalVaryBottom);
  x->MINMENISCUS = 5.92f;
  x->MakeMeniscusBottomRunSedimentationAdjustments(nullptr);
  const auto boxes = Messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "min/max meniscus or bottom of  xp1 inconsistent with meniscus/bottom\n - do you want "
            "to fix this?");
}

TEST_F(PreconditionsTest, ConcentrationLinksNeedTheSameRotorSpeedsScanByScan) {
  CExperiment* x = Make(1, SEDVELOCITY, 12);
  Make(2, SEDVELOCITY, 13);
  Make(3, SEDVELOCITY, 12, 21000);
  Make(4, SEDVELOCITY, 12);
  Link(iLINKCONCSA, 1, 2);
  EXPECT_FALSE(x->CheckRotorSpeedsCompatible(nullptr));
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "rotor speeds incompatible for linking local concentrations of xp1"});
  Link(iLINKCONCSA, 1, 3);
  EXPECT_FALSE(x->CheckRotorSpeedsCompatible(nullptr));
  Link(iLINKCONCSA, 1, 4);
  EXPECT_TRUE(x->CheckRotorSpeedsCompatible(nullptr));
  bSedEqMassConservation = true;
  Link(iLINKCONCSA, 1, 2);
  EXPECT_TRUE(x->CheckRotorSpeedsCompatible(nullptr));
}

TEST_F(PreconditionsTest, AMissingMeniscusIsAskedForAndStopsTheEvaluation) {
  CExperiment* x = Make(1);
  x->Meniscus = 0;
  ui().PushText("5.95");  // meniscus
  ui().PushCancel();      // min meniscus
  ui().PushText("6.0");   // max meniscus
  x->RunSedimentation(nullptr);
  EXPECT_EQ(Messages().front(), "set Meniscus and Bottom first in data set 1");
  EXPECT_EQ(x->Meniscus, 5.95f);
  EXPECT_EQ(x->MINMENISCUS, 0.0f);
  EXPECT_EQ(x->MAXMENISCUS, 6.0f);
  EXPECT_EQ(x->Bottom, 7.2f);  // cancelled: kept
  EXPECT_TRUE(bSimForDistributionError);
  EXPECT_FALSE(x->bPaintFit);
}

TEST_F(PreconditionsTest, LinkedExtinctionsAreCopied) {
  CExperiment* x = Make(1);
  CExperiment* source = Make(2);
  source->xExtinctionCoeffB = 1234;
  Link(iLINKEXTCOEFFB, 1, 2);
  x->GetGlobalLINKToLocalXPExtinctionData();
  EXPECT_EQ(x->xExtinctionCoeffB, 1234);
  EXPECT_EQ(x->xExtinctionCoeffA, 50000);
}

TEST_F(PreconditionsTest, SpectroscopyDataLoseTheFreeComponentsSignal) {
  CExperiment* x = Make(1, FLUORESCENCEBIND);
  bHetABC = true;
  const int n = x->NDAT[1];
  x->ppCAData = OneRow(n, 1e-6f);
  x->ppCBData = OneRow(n, 2e-6f);
  x->ppADataRef[1] = vector(1, n);
  for (int j = 1; j <= n; ++j) x->ppADataRef[1][j] = 1.0f;
  x->xExtinctionCoeffA = 1e5f;
  x->xExtinctionCoeffB = 5e4f;
  x->Pathlength = 1;
  x->bDataIsOriginal = false;
  // S = 1e-6 × 1e5 + 2e-6 × 5e4 = 0.2 at every point but the first, where it is 0.
  x->AdjustSpectroscopyData();
  EXPECT_NEAR(x->ppAData[1][2], 0.8, 1e-6);
  EXPECT_NEAR(x->ppAData[1][1], 1.0, 1e-6);
  EXPECT_NEAR(x->IsothermYMax, 1.0, 1e-6);
  x->bNormalizeSpectroscopyData = true;
  x->AdjustSpectroscopyData();
  EXPECT_NEAR(x->ppAData[1][2], 4.0, 1e-5);
  EXPECT_EQ(x->ppAData[1][1], 0.0f);  // no free component: 0 instead of a division by zero
}

// The data range of a velocity experiment equals that of one pass from the first value with
// std::min and std::max, to the bit: ragged scans (lengths around the pass's blocks of 16), a
// missing scan, the sign of a zero extreme (the first zero counts), a NaN first value (it stays)
// and later NaNs (passed over).
TEST_F(PreconditionsTest, DataRangeIsThatOfOnePassOverTheScans) {
  constexpr int kScans = 4, kPoints = 40;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<int> lengths;  // points of scans 1 .. 4
    bool dropScan2;
    std::vector<std::tuple<int, int, float>> set;  // scan, point, value over the base pattern
    bool allNegative;
  };
  const std::vector<Case> cases = {
      {"extremes in the tail of a scan", {40, 1, 17, 33}, false, {{3, 17, -9}, {4, 33, 12}},
       false},
      {"extremes in a block", {40, 40, 40, 40}, false, {{2, 5, -7}, {1, 16, 8}}, false},
      {"+0 before -0 as the minimum", {40, 3, 17, 33}, false, {{2, 1, 0.0f}, {4, 5, -0.0f}}, false},
      {"-0 before +0 as the minimum", {40, 3, 17, 33}, false, {{1, 3, -0.0f}, {3, 2, 0.0f}}, false},
      {"-0 before +0 as the maximum", {40, 3, 17, 33}, false, {{1, 20, -0.0f}, {4, 1, 0.0f}}, true},
      {"a NaN first value", {40, 3, 17, 33}, false, {{1, 1, nan}, {3, 4, -5}}, false},
      {"later NaNs", {40, 3, 17, 33}, false, {{1, 2, nan}, {4, 33, nan}, {3, 9, -3}}, false},
      {"extremes in a missing scan", {40, 40, 17, 33}, true, {{2, 7, -50}, {2, 8, 50}}, false},
  };
  CExperiment* x = AddScanExperiment(
      1, CellLayout(SEDVELOCITY, 5.9f, 7.2f, kScans, 50000, 600, kPoints),
      [](int, int) { return 0.0f; });
  for (const Case& c : cases) {
    const float sign = c.allNegative ? -1.0f : 1.0f;
    for (int f = 1; f <= kScans; ++f) {
      x->NDAT[f] = c.lengths[size_t(f - 1)];
      for (int j = 1; j <= kPoints; ++j)
        x->ppAData[f][j] = sign * (1 + 0.1f * float((7 * f + 3 * j) % 11));
    }
    for (const auto& [f, j, v] : c.set) x->ppAData[f][j] = v;
    float* scan2 = x->ppAData[2];
    if (c.dropScan2) x->ppAData[2] = nullptr;
    float lo = x->ppAData[1][1], hi = lo;
    for (int f = 1; f <= kScans; ++f)
      for (int j = 1; x->ppAData[f] && j <= x->NDAT[f]; ++j) {
        lo = std::min(lo, x->ppAData[f][j]);
        hi = std::max(hi, x->ppAData[f][j]);
      }
    x->AdjustSpectroscopyData();
    x->ppAData[2] = scan2;
    for (int f = 1; f <= kScans; ++f) x->NDAT[f] = kPoints;
    EXPECT_EQ(std::bit_cast<uint32_t>(x->IsothermYMin), std::bit_cast<uint32_t>(lo)) << c.name;
    EXPECT_EQ(std::bit_cast<uint32_t>(x->IsothermYMax), std::bit_cast<uint32_t>(hi)) << c.name;
  }
}

}  // namespace
