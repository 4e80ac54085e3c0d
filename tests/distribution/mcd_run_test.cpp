// Hybrid runs on velocity data of known samples made by the species model: recovery of a
// discrete species, a continuous segment and the second experiment's signal factor by a global
// fit (two experiments), the local run against the global one, the negative-signal species,
// and which Lamm solutions and normal-equation rows each run recomputes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_run.h"
#include "distribution/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "fit/optimize.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "shell/state.h"
#include "support/scan_experiments.h"
#include "support/velocity_sample.h"

namespace {

using distribution_test::AddSampleExperiment;

class MCDRunTest : public eval_test::EvaluationTest {
 protected:
  void TearDown() override {
    MCDSpeciesSolvedHook = nullptr;
    MCDNormalEquationsHook = nullptr;
    EvaluationTest::TearDown();
  }
  // Discrete species (s in S, M for f/f0 1.2) and segment 1 of 26 points from 5 to 10 S (7.0 S
  // is point 11).
  static void Settings(bool global, std::vector<float> discrete) {
    bNonInteract = false;
    bMixContiDisc = !global;
    bGlobMixContiDisc = global;
    for (size_t k = 0; k < discrete.size(); ++k) {
      const int i = static_cast<int>(k) + 1;
      MCDSpecExistArray[i] = 1;
      MCDglobS[i] = discrete[k];
      MCDglobM[i] = CalculateS20andff0ToM(discrete[k], 1.2f);
    }
    nMCDspecies1 = 26;
    MCDsmin1 = 5;
    MCDsmax1 = 10;
    MCDlinlog1 = 1;
    MCDff01 = 1.2f;
    MakeGlobalMCDLists();
  }
  // Solutions computed per experiment slot, and whether by the list route.
  void Count() {
    solved.clear();
    listRoute.clear();
    flagged.clear();
    MCDSpeciesSolvedHook = [this](CExperiment& x, int i, bool list) {
      solved[x.iExperimentNumber].push_back(i);
      listRoute[x.iExperimentNumber] = list;
    };
    MCDNormalEquationsHook = [this](CExperiment& x, bool full) {
      int n = 0;
      for (int i = 1; i <= nMCDlist; ++i) n += x.MCDupdate[i] == 1 ? 1 : 0;
      flagged[x.iExperimentNumber] = full ? -1 : n;
    };
  }
  static std::vector<double> Amplitudes(const CExperiment& x) {
    return std::vector<double>(x.MCDpNormalEquationsSolution + 1, x.MCDpNormalEquationsSolution + 1 + nMCDlist);
  }
  std::map<int, std::vector<int>> solved;
  std::map<int, bool> listRoute;
  std::map<int, int> flagged;  // -1 full build, else the flagged rows of an update
};

// The global fit with the default optimiser and settings floats the signal factor of experiment
// 2 (the first experiment's stays 1), started below and above its true 1.5, and the segment's
// f/f0. Each start is a suite of its own (a process of its own under CTest), on 20 scans (8000 s:
// by the last scan the 7 S boundary is near 7.0 cm, the 3 S boundary near 6.4 cm).
class MCDGlobalFitTest : public MCDRunTest, public testing::WithParamInterface<float> {};

TEST_P(MCDGlobalFitTest, RecoversDiscreteSpeciesSegmentAndSignalFactor) {
  const distribution_test::Sample sample{{{3.0f, 0.4f}, {7.0f, 0.6f}}, 0.005};
  CExperiment* a = AddSampleExperiment(1, 20, 377, sample);
  CExperiment* b = AddSampleExperiment(2, 20, 377, sample, 1.5);
  for (CExperiment* x : {a, b}) {  // bounds of meniscus and bottom outside the fitted range
    x->MAXMENISCUS = 6.01f;
    x->MINBOTTOM = 7.19f;
  }
  Settings(true, {3.0f});
  a->xConcentrationFactor = 1;
  b->xConcentrationFactor = GetParam();
  bOptiTmpSave = false;
  EXPECT_TRUE(Optimize(nullptr));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(a->xConcentrationFactor, 1.0f);
  EXPECT_NEAR(b->xConcentrationFactor, 1.5, 0.01 * 1.5);
  RunGlobMixContiDisc(nullptr);  // the amplitudes at the fitted factor
  const std::vector<double> c = Amplitudes(*a);
  ASSERT_EQ(c.size(), 27u);
  for (double v : c) EXPECT_GE(v, 0.0);
  EXPECT_NEAR(c[0], 0.4, 0.01 * 0.4);
  double area = 0, moment = 0;
  for (int j = 1; j <= 26; ++j) {
    area += c[j];
    moment += c[j] * MCDcont1S[j];
  }
  EXPECT_NEAR(area, 0.6, 0.02 * 0.6);
  EXPECT_NEAR(moment / area, 7.0, 0.05);
  // The second experiment holds its factor times the shared amplitudes, and both fits are drawn.
  for (int j = 1; j <= 27; ++j)
    EXPECT_NEAR(b->MCDpNormalEquationsSolution[j], b->xConcentrationFactor * c[j - 1], 1e-9);
  EXPECT_TRUE(a->bPaintFit && b->bPaintFit);
  EXPECT_NEAR(a->MCDlocDiscConcs[1], c[0], 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Below, MCDGlobalFitTest, testing::Values(1.2f));
INSTANTIATE_TEST_SUITE_P(Above, MCDGlobalFitTest, testing::Values(1.8f));

TEST_F(MCDRunTest, GlobalRunOfOneExperimentEqualsTheLocalRun) {
  CExperiment* x = AddSampleExperiment(1, 12, 120, {{{3.0f, 0.5f}, {6.5f, 0.5f}}, 0.003});
  x->xConcentrationFactor = 1.3f;
  x->ExperimentalNoise = 0.02f;
  Settings(true, {3.0f});
  RunGlobMixContiDisc(nullptr);
  const std::vector<double> global = Amplitudes(*x);
  bGlobMixContiDisc = false;
  bMixContiDisc = true;
  RunMixContiDiscLocal(*x, nullptr);
  const std::vector<double> local = Amplitudes(*x);
  double scale = 0;
  for (double v : local) scale = std::max(scale, std::fabs(v));
  for (size_t j = 0; j < local.size(); ++j) EXPECT_NEAR(global[j], local[j], 1e-6 * scale) << j;
}

TEST_F(MCDRunTest, NegativeSignalSpeciesKeepsANonNegativeAmplitude) {
  CExperiment* three = AddSampleExperiment(3, 12, 120, {{{3.0f, 1.0f}}, 0});
  CExperiment* x = AddSampleExperiment(1, 12, 120, {{{7.0f, 1.0f}}, 0});
  for (int f = 1; f <= x->NFILES; ++f)
    for (int j = 1; j <= x->NDAT[f]; ++j) {
      const float v = -0.2f * three->ppAData[f][j] + 0.6f * x->ppAData[f][j];
      x->ppAData[f][j] = x->ppACommonGridAbs[f][j] = v;
    }
  three->bIsActive = false;
  bMCDfloatSpec1 = true;
  Settings(false, {3.0f});
  ASSERT_EQ(nMCDnegspecies, 1);
  RunMixContiDiscLocal(*x, nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NEAR(x->MCDpNormalEquationsSolution[1], 0.2, 0.02 * 0.2);
  const std::vector<float> fit(x->ppAFit[5] + 1, x->ppAFit[5] + 1 + x->NDAT[5]);
  Count();
  RunMixContiDiscLocal(*x, nullptr);
  EXPECT_TRUE(solved.empty());
  EXPECT_EQ(std::vector<float>(x->ppAFit[5] + 1, x->ppAFit[5] + 1 + x->NDAT[5]), fit);
}

TEST_F(MCDRunTest, OnlyChangedSpeciesAreSolvedAgain) {
  const distribution_test::Sample sample{{{3.0f, 0.5f}, {6.5f, 0.5f}}, 0.003};
  CExperiment* a = AddSampleExperiment(1, 10, 100, sample);
  AddSampleExperiment(2, 10, 100, sample);
  Settings(true, {3.0f, 4.5f});
  Count();
  RunGlobMixContiDisc(nullptr);
  EXPECT_EQ(solved[1].size(), 28u);
  EXPECT_TRUE(listRoute[1]);
  EXPECT_EQ(flagged[1], -1);
  const std::vector<double> first = Amplitudes(*a);
  // Nothing changed: nothing is solved or summed again.
  Count();
  RunGlobMixContiDisc(nullptr);
  EXPECT_TRUE(solved.empty());
  EXPECT_EQ(flagged[1], 0);
  EXPECT_EQ(flagged[2], 0);
  EXPECT_EQ(Amplitudes(*a), first);
  // The meniscus of experiment 1: all of its species by the list route, none of experiment 2.
  a->Meniscus += 0.002f;
  Count();
  RunGlobMixContiDisc(nullptr);
  EXPECT_EQ(solved[1].size(), 28u);
  EXPECT_TRUE(listRoute[1]);
  EXPECT_EQ(solved.count(2), 0u);
  EXPECT_EQ(flagged[1], -1);
  EXPECT_EQ(flagged[2], 0);
  // s of discrete species 2 floated: list position 2 only, in both experiments.
  MCDglobS[2] = 4.6f;
  MakeGlobalMCDLists();
  Count();
  RunGlobMixContiDisc(nullptr);
  EXPECT_EQ(solved[1], std::vector<int>{2});
  EXPECT_EQ(solved[2], std::vector<int>{2});
  EXPECT_FALSE(listRoute[1]);
  EXPECT_EQ(flagged[1], 1);
}

// Experiments with scans and radii of their own, so that a species solved on another
// experiment's template would show.
TEST_F(MCDRunTest, ThreadedGlobalRunSolvesAllExperimentsAsOneListAndAfterAKeyAllAgain) {
  const distribution_test::Sample sample{{{3.0f, 0.5f}, {6.5f, 0.5f}}, 0.003};
  std::vector<CExperiment*> xs{AddSampleExperiment(1, 10, 100, sample),
                               AddSampleExperiment(2, 8, 120, sample, 1.5),
                               AddSampleExperiment(3, 12, 90, sample)};
  Settings(true, {3.0f, 4.5f});
  const auto result = [&xs] {
    std::vector<std::vector<float>> out;
    for (CExperiment* x : xs) {
      for (int i = 1; i <= nMCDlist; ++i) out.push_back({float(x->MCDpNormalEquationsSolution[i])});
      for (int f = 1; f <= x->NFILES; ++f) out.emplace_back(x->ppAFit[f] + 1, x->ppAFit[f] + 1 + x->NDAT[f]);
    }
    return out;
  };
  RunGlobMixContiDisc(nullptr);
  const std::vector<std::vector<float>> serial = result();
  for (CExperiment* x : xs) x->MCDNormalEquationsNeedRecalc = true;
  bWITHMULTITHREAD = true;
  iNUMBEROFLAMMTHREADS = 3;
  // A key while the list runs: no experiment keeps a solution of this run's values.
  static platform::Window win;
  win.Post(platform::KeyDownMsg(0, 'A'));
  RunGlobMixContiDisc(nullptr);
  BKBINTERRUPT = false;
  Count();
  RunGlobMixContiDisc(nullptr);
  for (int e = 1; e <= 3; ++e) {
    EXPECT_EQ(solved[e].size(), 28u) << e;
    EXPECT_TRUE(listRoute[e]) << e;
  }
  EXPECT_EQ(result(), serial);
}

// A key during the normal equations leaves rows half built: the next run builds them anew
// instead of reusing them.
TEST_F(MCDRunTest, KeyDuringTheNormalEquationsMakesTheNextRunBuildThemAnew) {
  const distribution_test::Sample sample{{{3.0f, 0.5f}, {6.5f, 0.5f}}, 0.003};
  std::vector<CExperiment*> xs{AddSampleExperiment(1, 10, 100, sample),
                               AddSampleExperiment(2, 10, 100, sample)};
  Settings(true, {3.0f, 4.5f});
  RunGlobMixContiDisc(nullptr);
  const std::vector<double> first = Amplitudes(*xs[0]);
  for (CExperiment* x : xs) x->MCDNormalEquationsNeedRecalc = true;
  // The key arrives after the last Lamm solution of experiment 2, so the first poll of the
  // normal equations finds it.
  static platform::Window win;
  MCDSpeciesSolvedHook = [](CExperiment& x, int i, bool) {
    if (x.iExperimentNumber == 2 && i == nMCDlist) win.Post(platform::KeyDownMsg(0, 'A'));
  };
  RunGlobMixContiDisc(nullptr);
  ASSERT_TRUE(BKBINTERRUPT);
  BKBINTERRUPT = false;
  Count();
  RunGlobMixContiDisc(nullptr);
  EXPECT_EQ(flagged[1], -1);
  EXPECT_EQ(flagged[2], -1);
  EXPECT_EQ(Amplitudes(*xs[0]), first);
}

TEST_F(MCDRunTest, EquilibriumExperimentTakesThePerSpeciesRoute) {
  eval_test::ScanLayout l = eval_test::CellLayout(SEDEQUILIBRIUM, 6.9f, 7.2f, 2, 15000, 20000, 40);
  CExperiment* x = eval_test::AddScanExperiment(1, l, [](int, int j) { return 0.1f + 0.01f * j; });
  Settings(false, {3.0f});
  Count();
  RunMixContiDiscLocal(*x, nullptr);
  EXPECT_EQ(solved[1].size(), 27u);
  EXPECT_FALSE(listRoute[1]);
}

}  // namespace
