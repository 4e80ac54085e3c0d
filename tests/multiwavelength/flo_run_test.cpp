// The fluorescence multi-component run: active fluorophores and sets, the run's refusals, the
// list signals against single Lamm solutions made outside the model, the cache of solutions
// (counted through the hooks) and the recovery of a two-fluorophore sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/state.h"
#include "multiwavelength/flo_local.h"
#include "multiwavelength/flo_run.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "distribution/mcd_run.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "shell/state.h"
#include "flo_sample.h"

namespace {

using flo_test::AddVelocity;
using flo_test::Discrete;
using flo_test::Fluorophore;
using flo_test::MakeFluorophores;
using flo_test::Scans;
using flo_test::UnitSignal;

class FloRunTest : public eval_test::EvaluationTest {
 protected:
  void TearDown() override {
    FloLammSolvedHook = nullptr;
    FloSignalRebuiltHook = nullptr;
    MCDNormalEquationsHook = nullptr;
    CleanUpMCDPlot();
    EvaluationTest::TearDown();
  }
  // Counts the solutions, signal rebuilds and normal-equation builds of the next runs.
  void Count() {
    solved.clear();
    rebuilt.clear();
    builds.clear();
    FloLammSolvedHook = [this](CExperiment&, int w, int k, bool list) {
      solved[std::make_pair(w, k)] += list ? 100 : 1;
    };
    FloSignalRebuiltHook = [this](CExperiment&, int L) { rebuilt.push_back(L); };
    MCDNormalEquationsHook = [this](CExperiment&, bool full) { builds.push_back(full); };
  }
  // Largest |signal of list element L − reference| relative to the reference's largest value.
  static double Deviation(CExperiment& x, int L, const Scans& reference) {
    double worst = 0, top = 0;
    for (int f = 1; f <= x.NFILES; ++f)
      for (int j = 1; j <= x.nCommonGrid; ++j) {
        const double r = reference[size_t(f - 1)][size_t(j - 1)];
        top = std::max(top, std::fabs(r));
        worst = std::max(worst, std::fabs(x.pppAMCDLammFitData[L][f][j] - r));
      }
    return worst / top;
  }
  static Scans Sum(double a, const Scans& u, double b, const Scans& v) {
    Scans out = u;
    for (size_t f = 0; f < out.size(); ++f)
      for (size_t j = 0; j < out[f].size(); ++j) out[f][j] = float(a * u[f][j] + b * v[f][j]);
    return out;
  }
  int Solved(int w, int k) const {
    const auto it = solved.find({w, k});
    return it == solved.end() ? 0 : it->second;
  }
  std::map<std::pair<int, int>, int> solved;  // (w, k): single solves + 100 × list solves
  std::vector<int> rebuilt;
  std::vector<bool> builds;
};

TEST_F(FloRunTest, ActiveFluorophoresTakeThePlaceOfWavelengths) {
  CExperiment* a = AddVelocity(1, 8, 60);
  CExperiment* b = AddVelocity(2, 8, 60);
  b->ExperimentType = SEDEQUILIBRIUM;
  CExperiment* c = AddVelocity(3, 8, 60);
  MakeFluorophores({1, 3});
  flo_test::SelectModel();
  EXPECT_EQ(gNMULTIWLVEL, 2);
  EXPECT_EQ(gNSETS, 2);
  EXPECT_EQ(pFLUOROPHORES->ActiveToAbsoluteIndex[2], 3);
  EXPECT_EQ(WithCont1Chroms[3] + WithCont2Chroms[3] + WithCont3Chroms[3], 0);
  EXPECT_TRUE(bMultiWL_2);
  ui().ClearLog();
  Discrete(1, 4.0f);
  MultiWLExtDisc[1][3] = 2;  // two of fluorophore 3, none of fluorophore 1
  nMCDspecies1 = nMCDspecies2 = nMCDspecies3 = 0;
  flo_test::Run();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Only SV experiments allowed in this model"});
  ASSERT_NE(ComputedMultiWLSet(1), nullptr);
  ASSERT_NE(ComputedMultiWLSet(2), nullptr);
  EXPECT_EQ(ComputedMultiWLSet(3), nullptr);
  EXPECT_EQ(ComputedMultiWLSet(1)->ppmwlX[1], a);
  EXPECT_EQ(ComputedMultiWLSet(2)->ppmwlX[1], c);
  EXPECT_EQ(ComputedMultiWLSet(1)->ExtScale, 1.0);
  // Active fluorophore 2 is fluorophore 3: its stoichiometry column and time course.
  EXPECT_EQ(a->ppMultiWLLocExtinctionMat[1][1], 0.0);
  EXPECT_EQ(a->ppMultiWLLocExtinctionMat[1][2], 2.0);
  Fluorophore(3).pRateConstantsOn[1] = 2;
  Fluorophore(3).pInfTimeSteadyStateOn[1] = 0.3f;
  flo_test::Run();
  const Scans u3 = UnitSignal(*a, 4.0f, 3);
  EXPECT_LT(Deviation(*a, 1, Sum(2, u3, 0, u3)), 1e-4);
}

TEST_F(FloRunTest, RefusalsLeaveTheLastSets) {
  AddVelocity(1, 6, 40);
  AddVelocity(2, 6, 40);
  MakeFluorophores({1});
  flo_test::SelectModel();
  Discrete(1, 4.0f);
  MultiWLExtDisc[1][1] = 1;
  flo_test::Run();
  CmwlXSet* first = ComputedMultiWLSet(1);
  ASSERT_NE(first, nullptr);
  ui().ClearLog();
  struct Case {
    const char* name;
    void (*arrange)();
    const char* notice;
  };
  const Case cases[] = {
      {"constraint with two sets", [] { bWithMultWLTotalConcReg = true; },
       "total concentration constraint only possible for single flo monochrome data set"},
      {"no active fluorophore", [] { MakeFluorophores({}); },
       "this flo monochrome multi-component model is implemented only for velocity experiments"},
      {"no fluorophore set", [] {
         delete pFLUOROPHORES;
         pFLUOROPHORES = nullptr;
       },
       "this flo monochrome multi-component model is implemented only for velocity experiments"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.arrange();
    RunFloMultiContiDisc(nullptr);
    const auto shown = MessagesWithCaptions();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, k.notice);
    EXPECT_EQ(shown[0].second, "ATTENTION");
    EXPECT_EQ(std::string(MultiWLMessageFlo), k.notice);
    EXPECT_EQ(ComputedMultiWLSet(1), first);
    bWithMultWLTotalConcReg = false;
    MakeFluorophores({1});
  }
}

// One fluorophore, stoichiometry 2, signal coefficient 3: the list signal is 6 × the unit
// solution. With two fluorophores and stoichiometry 0 for the second, only the first is solved.
TEST_F(FloRunTest, ListSignalsAreStoichiometryTimesCoefficientTimesUnitSolution) {
  CExperiment* x = AddVelocity(1, 10, 80);
  MakeFluorophores({1});
  Fluorophore(1).pRateConstantsOn[1] = 1.5f;
  Fluorophore(1).pInfTimeSteadyStateOn[1] = 0.5f;
  const Scans u = UnitSignal(*x, 5.0f, 1);
  Fluorophore(1).pSpecificSignalCoeffs[1] = 3;
  flo_test::SelectModel();
  Discrete(1, 5.0f);
  MultiWLExtDisc[1][1] = 2;
  flo_test::Run();
  EXPECT_LT(Deviation(*x, 1, Sum(6, u, 0, u)), 1e-4);

  pFLUOROPHORES->IsActive[2] = true;
  Fluorophore(2).pRateConstantsOn[1] = 3;
  nMultiWLParametersEntered = 2;
  Fluorophore(1).pSpecificSignalCoeffs[1] = 1;
  MultiWLExtDisc[1][1] = 1;
  MultiWLExtDisc[1][2] = 0;
  Discrete(2, 8.0f);
  MultiWLExtDisc[2][1] = MultiWLExtDisc[2][2] = 1;
  Count();
  flo_test::Run();
  EXPECT_EQ(Solved(2, 1), 0);
  EXPECT_EQ(Solved(1, 1), 100);
  EXPECT_EQ(Solved(2, 2), 100);
  EXPECT_LT(Deviation(*x, 1, Sum(1, u, 0, u)), 1e-4);
  // Species 1 now carries fluorophore 2: its solution for it is computed (it was never made).
  MultiWLExtDisc[1][2] = 1;
  Count();
  flo_test::Run();
  EXPECT_EQ(solved, (std::map<std::pair<int, int>, int>{{{2, 1}, 1}}));
  const Scans u2 = UnitSignal(*x, 5.0f, 2);
  EXPECT_LT(Deviation(*x, 1, Sum(1, u, 1, u2)), 1e-4);
  EXPECT_EQ(rebuilt, std::vector<int>{1});
}

// Two discrete species carrying both fluorophores and a three-point segment in two slots that
// both carry fluorophore 1: what each change solves and rebuilds.
TEST_F(FloRunTest, OnlyWhatChangedIsSolvedAgain) {
  CExperiment* x = AddVelocity(1, 8, 60);
  MakeFluorophores({1, 2});
  Fluorophore(2).pRateConstantsOn[1] = 2;
  Fluorophore(2).pInfTimeSteadyStateOn[1] = 0.3f;
  flo_test::SelectModel();
  Discrete(1, 3.0f);
  Discrete(2, 7.0f);
  MultiWLExtDisc[1][1] = MultiWLExtDisc[1][2] = 1;
  MultiWLExtDisc[2][1] = MultiWLExtDisc[2][2] = 1;
  nMCDspecies1 = 3;
  MCDsmin1 = 1;
  MCDsmax1 = 10;
  MCDff01 = 1.2f;
  MultiWLExtCont1[1][1] = 1;  // slot 1: one of fluorophore 1
  MultiWLExtCont1[2][1] = 2;  // slot 2: two of fluorophore 1
  Count();
  flo_test::Run();
  ASSERT_EQ(x->MCDNormalEquationnmws, 2 + 2 * 3);
  // Each point of the segment once per fluorophore it carries, whatever its slots.
  for (int k = 3; k <= 5; ++k) {
    EXPECT_EQ(Solved(1, k), 100) << k;
    EXPECT_EQ(Solved(2, k), 0) << k;
  }
  EXPECT_EQ(builds, std::vector<bool>{true});

  Count();
  flo_test::Run();
  EXPECT_TRUE(solved.empty());
  EXPECT_TRUE(rebuilt.empty());

  MCDglobS[1] = 3.5f;
  Count();
  flo_test::Run();
  EXPECT_EQ(solved, (std::map<std::pair<int, int>, int>{{{1, 1}, 1}, {{2, 1}, 1}}));
  EXPECT_EQ(rebuilt, std::vector<int>{1});
  EXPECT_EQ(builds, std::vector<bool>{false});

  Fluorophore(2).pRateConstantsOn[1] = 4;
  Count();
  flo_test::Run();
  EXPECT_EQ(solved, (std::map<std::pair<int, int>, int>{{{2, 1}, 100}, {{2, 2}, 100}}));
  EXPECT_EQ(rebuilt, (std::vector<int>{1, 2}));
  EXPECT_EQ(builds, std::vector<bool>{false});
}

// A key during the normal equations leaves rows half built: the next run builds them anew
// instead of reusing them, and ends as a run from scratch does.
TEST_F(FloRunTest, KeyDuringTheNormalEquationsMakesTheNextRunBuildThemAnew) {
  CExperiment* x = AddVelocity(1, 8, 60);
  MakeFluorophores({1, 2});
  flo_test::SelectModel();
  Discrete(1, 3.0f);
  Discrete(2, 7.0f);
  MultiWLExtDisc[1][1] = MultiWLExtDisc[2][2] = 1;
  nMCDspecies1 = 3;
  MCDsmin1 = 1;
  MCDsmax1 = 10;
  MCDff01 = 1.2f;
  MultiWLExtCont1[1][1] = 1;
  const Scans unit = UnitSignal(*x, 3.5f, 1);
  for (int f = 1; f <= x->NFILES; ++f)
    for (int j = 1; j <= x->NDAT[f]; ++j) x->ppAData[f][j] = 0.5f * unit[size_t(f - 1)][size_t(j - 1)];
  flo_test::Run();
  // The set's solution (the run's amplitudes, in its own order).
  const auto solution = [] {
    const CmwlXSet& set = *ppmwlXSets[1];
    return std::vector<double>(set.MultiWLpNormalEquationsSolution + 1,
                               set.MultiWLpNormalEquationsSolution + 1 + set.nMultiWLlistalloc);
  };
  ASSERT_GT(ppmwlXSets[1]->nMultiWLlistalloc, 0);

  // A full build (as after a change of the noise settings) with a new s for species 1; the key
  // arrives once the signals are rebuilt, so the build stops with its rows emptied.
  MCDglobS[1] = 3.5f;
  x->MCDNormalEquationsNeedRecalc = true;
  static platform::Window win;
  FloSignalRebuiltHook = [](CExperiment&, int) { win.Post(platform::KeyDownMsg(0, 'A')); };
  flo_test::Run();
  ASSERT_TRUE(BKBINTERRUPT);
  BKBINTERRUPT = false;
  FloSignalRebuiltHook = nullptr;
  Count();
  flo_test::Run();
  EXPECT_EQ(builds, std::vector<bool>{true});
  const std::vector<double> resumed = solution();

  x->MCDNormalEquationsNeedRecalc = true;
  flo_test::Run();
  EXPECT_EQ(resumed, solution());
  EXPECT_GT(resumed[0], 0.4);  // the data hold 0.5 of species 1
}

// Segment 1 loses its only slot when fluorophore 2 is switched off: segment 2's elements keep
// the Lamm solutions of segment 2's own grid points.
TEST_F(FloRunTest, SegmentWithoutSlotLeavesTheOthersTheirSpecies) {
  CExperiment* x = AddVelocity(1, 6, 40);
  MakeFluorophores({1, 2});
  flo_test::SelectModel();
  WithCont1Chroms[1] = 0;  // segment 1: component 2 only
  WithCont2Chroms[2] = 0;  // segment 2: component 1 only
  nMCDspecies1 = nMCDspecies2 = 4;
  MCDsmin1 = 1;
  MCDsmax1 = 3;
  MCDsmin2 = 6;
  MCDsmax2 = 9;
  MCDff01 = MCDff02 = 1.2f;
  MultiWLExtCont1[2][2] = 1;
  MultiWLExtCont2[1][1] = 1;
  MakeGlobalMCDLists();
  pFLUOROPHORES->IsActive[2] = false;
  nMultiWLParametersEntered = 1;
  RunFloMultiContiDisc(nullptr);
  ASSERT_EQ(gNMULTIWLCONT1, 0);
  ASSERT_EQ(x->MCDLammFitnmws, 4);
  for (int j = 1; j <= 4; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(MCDShortSlist[4 + j], double(MCDcont2S[j]));
    EXPECT_GT(MCDcont2S[j], 5.9f);
  }
  const Scans u = UnitSignal(*x, MCDcont2S[3], 1);
  EXPECT_LT(Deviation(*x, 3, Sum(1, u, 0, u)), 2e-3);
}

// Constraint weights: the stoichiometries; relative factors 1/target unless a used target is 0.
TEST_F(FloRunTest, TotalConcentrationWeights) {
  AddVelocity(1, 6, 40);
  MakeFluorophores({1, 2});
  flo_test::SelectModel();
  Discrete(1, 3.0f);
  Discrete(2, 7.0f);
  MultiWLExtDisc[1][1] = 2;
  MultiWLExtDisc[2][2] = 3;
  MultiWLExtDisc[2][1] = 1;
  flo_test::Run();
  CmwlXSet* set = ComputedMultiWLSet(1);
  ASSERT_NE(set, nullptr);
  struct Case {
    int fluorophores;
    double t1, t2;
    bool relative;
    double g1, g2;
  };
  const Case cases[] = {
      {2, 0.4, 0.6, true, 1 / 0.4f, 1 / 0.6f},
      {2, 0.4, 0.0, false, 1, 1},
      {1, 0.4, 0.0, true, 1 / 0.4f, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.t2);
    CmwlXSet::NMULTIWLVEL = k.fluorophores;
    bWithMultWLTotalConcReg = true;
    bTotalConcConstraintRelative = true;
    dMultiWLTotalConc1 = k.t1;
    dMultiWLTotalConc2 = k.t2;
    ASSERT_TRUE(set->MakeTotalConcContributionsWeightsFlo());
    EXPECT_EQ(bTotalConcConstraintRelative, k.relative);
    EXPECT_DOUBLE_EQ(pMultiWLTotalConcVecGamma[1], k.g1);
    EXPECT_DOUBLE_EQ(pMultiWLTotalConcVecGamma[2], k.g2);
    EXPECT_EQ(pMultiWLTotalConcVecGamma[3], 1.0);
    EXPECT_EQ(set->pMultiWLTotalConcVec[1], k.t1);
    const double weights[3][3] = {{0, 0, 0}, {0, 2, 1}, {0, 0, 3}};  // [w][L]
    for (int w = 1; w <= k.fluorophores; ++w)
      for (int L = 1; L <= 2; ++L) EXPECT_EQ(set->ppdMultiWLTotalConcsCountWeights[w][L], weights[w][L]);
  }
  bWithMultWLTotalConcReg = false;
  EXPECT_FALSE(set->MakeTotalConcContributionsWeightsFlo());
}

// The list route on the Lamm worker threads gives the serial solutions.
using FloThreadTest = FloRunTest;

TEST_F(FloThreadTest, ListSolvesOnWorkersMatchSerialSolutions) {
  CExperiment* x = AddVelocity(1, 6, 50);
  MakeFluorophores({1, 2});
  Fluorophore(2).pRateConstantsOn[1] = 2;
  flo_test::SelectModel();
  Discrete(1, 3.0f);
  MultiWLExtDisc[1][1] = MultiWLExtDisc[1][2] = 1;
  nMCDspecies1 = 6;
  MCDsmin1 = 2;
  MCDsmax1 = 8;
  MCDff01 = 1.2f;
  MultiWLExtCont1[1][1] = MultiWLExtCont1[2][2] = 1;
  flo_test::Run();
  const int n = x->MCDLammFitnmws;
  std::vector<float> serial;
  for (int L = 1; L <= n; ++L)
    for (int f = 1; f <= x->NFILES; ++f)
      for (int j = 1; j <= x->nCommonGrid; ++j) serial.push_back(x->pppAMCDLammFitData[L][f][j]);
  bWITHMULTITHREAD = true;
  iNUMBEROFLAMMTHREADS = 4;
  x->MCDNormalEquationsNeedRecalc = true;
  flo_test::Run();
  size_t i = 0;
  for (int L = 1; L <= n; ++L)
    for (int f = 1; f <= x->NFILES; ++f)
      for (int j = 1; j <= x->nCommonGrid; ++j, ++i) ASSERT_EQ(x->pppAMCDLammFitData[L][f][j], serial[i]);
}

// Case R: fluorophore 1 constant, fluorophore 2 approaching 0.3 at 2 /hour; 3 S carries
// fluorophore 1 at 0.4, 7 S fluorophore 2 at 0.6; noise 0.005.
class FloRecoveryTest : public FloRunTest {
 protected:
  void SetUp() override {
    FloRunTest::SetUp();
    x = AddVelocity(1, 30, 200);
    MakeFluorophores({1, 2});
    Fluorophore(2).pRateConstantsOn[1] = 2;
    Fluorophore(2).pInfTimeSteadyStateOn[1] = 0.3f;
    flo_test::SetData(*x, {{0.4, UnitSignal(*x, 3.0f, 1)}, {0.6, UnitSignal(*x, 7.0f, 2)}}, 0.005);
    flo_test::SelectModel();
    ui().ClearLog();
  }
  CExperiment* x = nullptr;
};

TEST_F(FloRecoveryTest, DiscreteSpecies) {
  Discrete(1, 3.0f);
  Discrete(2, 7.0f);
  MultiWLExtDisc[1][1] = 1;
  MultiWLExtDisc[2][2] = 1;
  nMCDspecies1 = nMCDspecies2 = nMCDspecies3 = 0;
  flo_test::Run();
  EXPECT_TRUE(Messages().empty());
  CmwlXSet* set = ComputedMultiWLSet(1);
  ASSERT_NE(set, nullptr);
  EXPECT_NEAR(set->MultiWLDiscConcs[1], 0.4, 0.02 * 0.4);
  EXPECT_NEAR(set->MultiWLDiscConcs[2], 0.6, 0.02 * 0.6);
  EXPECT_EQ(x->FloLocMultiWLDiscConcs[2], set->MultiWLDiscConcs[2]);
  double rms = 0;
  int n = 0;
  for (int f = 1; f <= x->NFILES; ++f)
    for (int j = x->pFitLeftLimInd[f]; j <= x->pFitRightLimInd[f]; ++j, ++n)
      rms += std::pow(x->ppAData[f][j] - x->ppAFit[f][j], 2);
  EXPECT_LT(std::sqrt(rms / n), 1.2 * 0.005);
  EXPECT_TRUE(x->bPaintFit);
}

// The total-concentration constraint at the true totals: the penalty's scale comes from the
// fluorophores' signal coefficients and the one experiment, and the totals are met.
TEST_F(FloRecoveryTest, ConstraintAtTheTrueTotals) {
  Discrete(1, 3.0f);
  Discrete(2, 7.0f);
  MultiWLExtDisc[1][1] = 1;
  MultiWLExtDisc[2][2] = 1;
  nMCDspecies1 = nMCDspecies2 = nMCDspecies3 = 0;
  bWithMultWLTotalConcReg = true;
  dMultiWLTotalConc1 = 0.4;
  dMultiWLTotalConc2 = 0.6;
  flo_test::Run();
  CmwlXSet* set = ComputedMultiWLSet(1);
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(bWithMultWLTotalConcReg);
  EXPECT_NEAR(fFoundWLTotoalConc1, 0.4, 0.02 * 0.4);
  EXPECT_NEAR(fFoundWLTotoalConc2, 0.6, 0.02 * 0.6);
  EXPECT_NEAR(set->MultiWLDiscConcs[2], 0.6, 0.02 * 0.6);
}

TEST_F(FloRecoveryTest, SegmentWithTwoSignalSlots) {
  nMCDspecies1 = 50;
  MCDsmin1 = 1;
  MCDsmax1 = 10;
  MCDff01 = 1.2f;
  MultiWLExtCont1[1][1] = 1;  // slot c carries fluorophore c
  MultiWLExtCont1[2][2] = 1;
  flo_test::Run();
  EXPECT_TRUE(Messages().empty());
  CmwlXSet* set = ComputedMultiWLSet(1);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(CmwlXSet::nMultiWLlist, 100);
  const double truth[3][2] = {{0, 0}, {0.4, 3.0}, {0.6, 7.0}};
  for (int c = 1; c <= 2; ++c) {
    SCOPED_TRACE(c);
    double area = 0, moment = 0;
    for (int j = 1; j <= 50; ++j) {
      const double v = set->MultiWLCont1Concs[c][j];
      EXPECT_EQ(x->FloLocMultiWLCont1Concs[c][j], float(v));
      area += v;
      moment += v * MCDcont1S[j];
    }
    EXPECT_NEAR(area, truth[c][0], 0.03 * truth[c][0]);
    EXPECT_NEAR(moment / area, truth[c][1], 0.1);
  }
}

}  // namespace
