// Recovery of known samples from two-wavelength velocity data made by the species model (an
// independent evaluation path): discrete species through chromophore extinctions, given
// extinctions with a zero at one wavelength, and the spectral decomposition of one segment.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/hydrodynamics.h"
#include "support/scan_experiments.h"
#include "support/velocity_sample.h"
#include "mwl_recovery_sample.h"

namespace {

using distribution_test::AddSampleExperiment;
using distribution_test::Sample;

using mwl_test::kChromo;
using mwl_test::kConc3;
using mwl_test::kConc7;
using mwl_test::kPath;

class MwlSolveRecoveryTest : public eval_test::EvaluationTest {
 protected:
  void TearDown() override {
    CleanUpMCDPlot();
    EvaluationTest::TearDown();
  }
  // Experiments 1 and 2 at wavelengths 1 and 2 with the loading signals of each wavelength.
  void Load(const Sample& wl1, const Sample& wl2, int scans = 30, int radii = 200) {
    a = AddSampleExperiment(1, scans, radii, wl1);
    b = AddSampleExperiment(2, scans, radii, wl2);
    ASSERT_FLOAT_EQ(a->Pathlength, float(kPath));
    mwl_test::LinkTwoWavelengthSet();
    InitializeMultiWLPlot();
    ui().ClearLog();
  }
  static void Discrete(int i, float s) {
    MCDSpecExistArray[i] = 1;
    MCDglobS[i] = s;
    MCDglobM[i] = CalculateS20andff0ToM(s, 1.2f);
  }
  // The Global Run's sequence: working extinctions, the list, the run.
  static void Run() {
    MakeRealWLExt();
    MakeGlobalMCDLists();
    RunMultiWLContiDisc(nullptr);
  }
  // Loading signal of a species at wavelength w: P × extinction × concentration.
  static float Signal(double ext, double conc) { return float(kPath * ext * conc); }
  CExperiment* a = nullptr;
  CExperiment* b = nullptr;
};

TEST_F(MwlSolveRecoveryTest, DiscreteSpeciesThroughChromophores) {
  for (double noise : {0.0, 0.005}) {
    SCOPED_TRACE(noise);
    Load({{{3.0f, Signal(kChromo[1][1], kConc3)}, {7.0f, Signal(kChromo[2][1], kConc7)}}, noise},
         {{{3.0f, Signal(kChromo[1][2], kConc3)}, {7.0f, Signal(kChromo[2][2], kConc7)}}, noise});
    Discrete(1, 3.0f);
    Discrete(2, 7.0f);
    MultiWLExtDisc[1][1] = 1;  // one chromophore 1
    MultiWLExtDisc[2][2] = 1;  // one chromophore 2
    nMCDspecies1 = nMCDspecies2 = nMCDspecies3 = 0;
    Run();
    EXPECT_TRUE(Messages().empty());
    CmwlXSet* set = ComputedMultiWLSet(1);
    ASSERT_NE(set, nullptr);
    const double tol = noise == 0 ? 1e-4 : 0.02;
    EXPECT_NEAR(set->MultiWLDiscConcs[1], kConc3, tol * kConc3);
    EXPECT_NEAR(set->MultiWLDiscConcs[2], kConc7, tol * kConc7);
    // The scale of the unknowns is the mean chromophore extinction.
    EXPECT_NEAR(set->ExtScale, (1.0 + 0.3 + 0.2 + 0.8) / 4, 1e-7);
    EXPECT_NEAR(set->MultiWLpNormalEquationsSolution[1], set->ExtScale * set->MultiWLDiscConcs[1], 1e-6);
    // Each experiment shows the concentrations and fits its own data.
    for (CExperiment* x : {a, b}) {
      EXPECT_TRUE(x->bPaintFit);
      EXPECT_FLOAT_EQ(x->LocMultiWLDiscConcs[2], set->MultiWLDiscConcs[2]);
    }
    double rms = 0;
    int n = 0;
    for (int f = 1; f <= b->NFILES; ++f)
      for (int j = b->pFitLeftLimInd[f]; j <= b->pFitRightLimInd[f]; ++j, ++n)
        rms += std::pow(b->ppAData[f][j] - b->ppAFit[f][j], 2);
    EXPECT_LT(std::sqrt(rms / n), noise == 0 ? 1e-4 : 1.2 * noise);
    FreeExperimentArray();
    AllocateExperimentArray();
  }
}

// Given extinctions (no chromophore multiples: scale 1): 3 S absorbs only at wavelength 1, so the
// second experiment's local solution holds 0 for it whatever its concentration.
TEST_F(MwlSolveRecoveryTest, ZeroExtinctionGivesZeroInThatExperiment) {
  Load({{{3.0f, Signal(1.0, kConc3)}, {7.0f, Signal(0.5, kConc7)}}, 0},
       {{{7.0f, Signal(1.0, kConc7)}}, 0});
  bExtInChromophoreMultiples = false;
  bExtInChromMultiplesDisc[1] = bExtInChromMultiplesDisc[2] = 0;
  Discrete(1, 3.0f);
  Discrete(2, 7.0f);
  MultiWLExtDisc[1][1] = 1.0f;
  MultiWLExtDisc[2][1] = 0.5f;
  MultiWLExtDisc[2][2] = 1.0f;
  nMCDspecies1 = 0;
  Run();
  CmwlXSet* set = ComputedMultiWLSet(1);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->ExtScale, 1.0);
  EXPECT_NEAR(set->MultiWLDiscConcs[1], kConc3, 1e-4 * kConc3);
  EXPECT_NEAR(set->MultiWLDiscConcs[2], kConc7, 1e-4 * kConc7);
  EXPECT_EQ(b->MCDpNormalEquationsSolution[1], 0.0);
  EXPECT_NEAR(a->MCDpNormalEquationsSolution[1], kPath * kConc3, 1e-4);
  EXPECT_NEAR(b->MCDpNormalEquationsSolution[2], kPath * kConc7, 1e-4);
}

// One segment 1-10 S of 100 points with two components (component c = chromophore c): each
// component holds its species' area and weight-average s, with little on the other side of 5 S.
TEST_F(MwlSolveRecoveryTest, SpectralDecompositionOfOneSegment) {
  Load({{{3.0f, Signal(kChromo[1][1], kConc3)}, {7.0f, Signal(kChromo[2][1], kConc7)}}, 0},
       {{{3.0f, Signal(kChromo[1][2], kConc3)}, {7.0f, Signal(kChromo[2][2], kConc7)}}, 0});
  nMCDspecies1 = 100;
  MCDsmin1 = 1;
  MCDsmax1 = 10;
  MCDff01 = 1.2f;
  MultiWLExtCont1[1][1] = 1;
  MultiWLExtCont1[2][2] = 1;
  Run();
  EXPECT_TRUE(Messages().empty());
  CmwlXSet* set = ComputedMultiWLSet(1);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(CmwlXSet::nMultiWLlist, 200);
  const double truth[3][2] = {{0, 0}, {kConc3, 3.0}, {kConc7, 7.0}};
  for (int c = 1; c <= 2; ++c) {
    SCOPED_TRACE(c);
    double area = 0, moment = 0, other = 0;
    for (int j = 1; j <= 100; ++j) {
      const double v = set->MultiWLCont1Concs[c][j];
      EXPECT_GE(v, 0.0);
      area += v;
      moment += v * MCDcont1S[j];
      if ((c == 1) == (MCDcont1S[j] > 5)) other += v;
    }
    EXPECT_NEAR(area, truth[c][0], 0.03 * truth[c][0]);
    EXPECT_NEAR(moment / area, truth[c][1], 0.1);
    EXPECT_LT(other, 0.03 * area);
  }
  EXPECT_EQ(set->MultiWLCont1Concs[3][50], 0.0f);  // a row the segment does not carry
}

}  // namespace
