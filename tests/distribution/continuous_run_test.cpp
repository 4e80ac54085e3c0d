// The global continuous distribution: the global system over the experiments' normal systems
// against sums formed directly from the data, the amplitudes, and whole runs on velocity data
// made by the species model: recovery of a known two-species sample (case R), the interrupt, the
// export questions and the refusal of multi-speed equilibrium data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "distribution/global_system.h"
#include "distribution/grid.h"
#include "distribution/grid_2d.h"
#include "distribution/run.h"
#include "distribution/ml_solver.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "evaluation/evaluation.h"
#include "lamm/step_hold.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/hydrodynamics.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "shell/state.h"
#include "solver_fixture.h"
#include "support/scan_experiments.h"
#include "support/velocity_sample.h"

namespace {

using eval_test::EvaluationTest;

// ---- The global system on normal systems made from explicit data ----

using distribution_test::SolverProblem;

// m rows of n uniform random signals, and random data.
std::vector<std::vector<double>> RandomDesign(int m, int n, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<std::vector<double>> X(static_cast<size_t>(m), std::vector<double>(static_cast<size_t>(n)));
  for (auto& row : X)
    for (double& v : row) v = u(gen);
  return X;
}
std::vector<double> RandomData(int m, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<double> y(static_cast<size_t>(m), 0.0);
  for (double& v : y) v = u(gen);
  return y;
}

using GlobalSystemTest = EvaluationTest;

TEST_F(GlobalSystemTest, SumOfSquaresEqualsTheResidualsSummedDirectly) {
  std::mt19937 gen(7);
  const int n = 5;
  SolverProblem p(n, 2);
  p.SetExperiment(1, RandomDesign(30, n, gen), RandomData(30, gen));
  p.SetExperiment(2, RandomDesign(17, n, gen), RandomData(17, gen));
  double a[] = {0, 1.0, 1.7};
  double c[] = {0, 0.2, 0.0, 0.5, 0.1, 0.9};
  const double direct = p.DirectSosq(a, c);
  EXPECT_NEAR(CalculateGlobalNormalEqSOSQ(p.w, a, c), direct, 1e-12 * direct);
}

TEST_F(GlobalSystemTest, DataTwiceAsLargeGiveTheSecondAmplitudeTwo) {
  std::mt19937 gen(11);
  const int n = 6, m = 40;
  const auto X = RandomDesign(m, n, gen);
  // Noise-free data of a known non-negative distribution.
  const double truth[] = {0, 0.3, 0.0, 0.8, 0.0, 0.2, 0.5};
  std::vector<double> y1(m, 0.0), y2(m);
  for (int r = 0; r < m; ++r) {
    for (int k = 1; k <= n; ++k) y1[size_t(r)] += X[size_t(r)][size_t(k - 1)] * truth[k];
    y2[size_t(r)] = 2 * y1[size_t(r)];
  }
  SolverProblem p(n, 2);
  p.SetExperiment(1, X, y1);
  p.SetExperiment(2, X, y2);
  double* a = p.w.ExperimentAmplitudes;
  double* c = p.w.GlobDistSolution;
  a[1] = a[2] = 1;
  CalculateDistConstantC(p.w, a, c, 0);
  SolveWithoutRegularization(p.w, a, c);
  EXPECT_EQ(a[1], 1.0);
  EXPECT_NEAR(a[2], 2.0, 1e-6);
  for (int k = 1; k <= n; ++k) EXPECT_NEAR(c[k], truth[k], 1e-6) << k;
}

TEST_F(GlobalSystemTest, ZeroDistributionGivesAmplitudeOneWithAMessage) {
  std::mt19937 gen(3);
  SolverProblem p(3, 2);
  p.SetExperiment(1, RandomDesign(10, 3, gen), RandomData(10, gen));
  p.SetExperiment(2, RandomDesign(10, 3, gen), RandomData(10, gen));
  double a[] = {0, 5, 5};
  double c[] = {0, 0, 0, 0};
  CalculateExpAmplitudeFromGlobalDistribution(p.w, a, c, false);
  EXPECT_EQ(a[1], 1.0);
  EXPECT_EQ(a[2], 1.0);
  // One message for the cause (not one per experiment and search step), and the search ends.
  EXPECT_EQ(Messages(), std::vector<std::string>(1, "error calculating xp amplitude"));
  EXPECT_TRUE(BKBINTERRUPT);
  BKBINTERRUPT = false;
}

TEST_F(GlobalSystemTest, DataAgainstEverySignalLeaveTheConcentrationsNonNegative) {
  // Signals >= 0 and data <= 0: every c >= 0 fits no better than c = 0, whose sum of squares is
  // SS; a first amplitude below 0 rescaled c into the unconstrained, negative solution.
  std::mt19937 gen(5);
  const int n = 3, m = 25;
  const auto X = RandomDesign(m, n, gen);
  std::vector<double> y = RandomData(m, gen);
  for (double& v : y) v = -v;
  SolverProblem p(n, 1);
  p.SetExperiment(1, X, y);
  double* a = p.w.ExperimentAmplitudes;
  double* c = p.w.GlobDistSolution;
  a[1] = 7;
  for (int k = 1; k <= n; ++k) c[k] = 0.5;
  CalculateExpAmplitudeFromGlobalDistribution(p.w, a, c, true);
  EXPECT_EQ(a[1], 1.0);
  for (int k = 1; k <= n; ++k) EXPECT_EQ(c[k], 0.5) << k;
  MarquardLevenbergSolveDist(p.w, a, c);
  double ss = 0;
  for (double v : y) ss += v * v;
  for (int k = 1; k <= n; ++k) EXPECT_GE(c[k], 0.0) << k;
  const double sosq = p.DirectSosq(a, c);
  EXPECT_GE(sosq, ss * (1 - 1e-12));
  EXPECT_LE(sosq, ss * (1 + 1e-6));
}

// ---- Whole runs ----

using distribution_test::Sample;

class ContinuousRunTest : public EvaluationTest {
 protected:
  CExperiment* AddExperiment(int slot, int scans, int radii, const Sample& sample,
                             double scale = 1) {
    return distribution_test::AddSampleExperiment(slot, scans, radii, sample, scale);
  }

  // c(s) on the default grid, export off.
  void CSettings() {
    bNonInteract = false;
    bContinuousSDistribution = true;
    bExportNormalEquations = false;
  }
};

// Recovery of a known sample: 0.4 of 3 S and 0.6 of 7 S with noise 0.005, 40 scans of 377
// radii, on the default grid (3 and 7 S are points 23 and 67), for no regularisation, maximum
// entropy and Tikhonov-Phillips at P = 0.9. The Tikhonov-Phillips runs end where the misfit
// ratio SOSQ/sosq0 lies in the window the F-statistics give for P in 0.88 ... 0.92 (computed
// independently): 1 + (100/14980) F^-1(P; 100, 14980) by default, (14981/14980)
// F^-1(P; 14981, 14980) with the alternate convention off.
TEST_F(ContinuousRunTest, RecoversTwoSpeciesWithAndWithoutRegularisation) {
  CExperiment* x = AddExperiment(1, 40, 377, {{{3.0f, 0.4f}, {7.0f, 0.6f}}, 0.005});
  ASSERT_EQ(x->NFILES * x->NDAT[1], 15080);
  struct Case {
    const char* name;
    bool maxEnt, tikhonov, alternateF;
    double ratioLow, ratioHigh;  // window of SOSQ/sosq0; 0: not checked
  };
  for (const Case& c :
       {Case{"none", false, false, true, 0, 0}, Case{"maximum entropy", true, false, true, 0, 0},
        Case{"Tikhonov-Phillips", false, true, true, 1.007803, 1.008048},
        Case{"Tikhonov-Phillips, alternate F-statistics off", false, true, false, 1.019454,
             1.023294}}) {
    SCOPED_TRACE(c.name);
    CSettings();
    bMaxEntRegularization = c.maxEnt;
    bTikhonovRegularization = c.tikhonov;
    bAlternateFStatistics = c.alternateF;
    x->xConcentrationFactor = 1;
    RunGlobalContinuousSDistribution(nullptr);
    ASSERT_TRUE(bDistributionDataAllocated);
    EXPECT_EQ(TheDistributionWorkSpace(), nullptr);  // freed at the end of the run
    if (c.ratioHigh > 0) {
      ASSERT_GT(LastRunSosq0, 0);
      const double ratio = LastRunSosq / LastRunSosq0;
      EXPECT_GE(ratio, c.ratioLow);
      EXPECT_LE(ratio, c.ratioHigh);
    }
    if (!c.alternateF) continue;  // the wider window smooths more; only the ratio is checked
    double area[2] = {}, moment[2] = {};
    int peak[2] = {0, 0};
    for (int k = 1; k <= nDistribSpecies; ++k) {
      EXPECT_GE(pDistributionArray[k], 0.0f) << k;
      const int part = pSArray[k] < 5 ? 0 : 1;
      area[part] += pDistributionArray[k];
      moment[part] += pDistributionArray[k] * pSArray[k];
      if (peak[part] == 0 || pDistributionArray[k] > pDistributionArray[peak[part]]) peak[part] = k;
    }
    EXPECT_NEAR(area[0], 0.4, 0.02 * 0.4);
    EXPECT_NEAR(area[1], 0.6, 0.02 * 0.6);
    EXPECT_NEAR(moment[0] / area[0], 3.0, 0.05);
    EXPECT_NEAR(moment[1] / area[1], 7.0, 0.05);
    EXPECT_NEAR(peak[0], 23, 1);
    EXPECT_NEAR(peak[1], 67, 1);
  }
}

// A key pressed after the unit signals, before the normal equations.
void PressKey() {
  static platform::Window win;
  win.Post(platform::KeyDownMsg(0, 'A'));
}

TEST_F(ContinuousRunTest, KeyDuringNormalEquationsIsAUserInterrupt) {
  AddExperiment(1, 8, 60, {{{4.0f, 1.0f}}, 0});
  CSettings();
  nDistribSpecies = 6;
  pAfterUnitSignalsHook = PressKey;
  ExperimentInSlot(1)->xConcentrationFactor = 1;
  const float fitBefore = ExperimentInSlot(1)->ppAFit[3][30];
  RunGlobalContinuousSDistribution(nullptr);
  const auto m = MessagesWithCaptions();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].first, "user interrupt");
  EXPECT_EQ(m[0].second, "ERROR");
  EXPECT_EQ(TheDistributionWorkSpace(), nullptr);
  EXPECT_FALSE(bDistributionWorkSpaceAllocated);
  EXPECT_EQ(ExperimentInSlot(1)->hNormalEquations, nullptr);
  EXPECT_EQ(ExperimentInSlot(1)->ppAFit[3][30], fitBefore);  // the previous fit stays
}

TEST_F(ContinuousRunTest, ExportWithBothQuestionsNoKeepsTheNonNegativeStartAtAmplitudesOne) {
  AddExperiment(1, 10, 80, {{{3.0f, 0.5f}, {6.0f, 0.5f}}, 0.002});
  AddExperiment(2, 10, 80, {{{3.0f, 0.5f}, {6.0f, 0.5f}}, 0.002}, 1.5);
  CSettings();
  bExportNormalEquations = true;
  testing_support::TempDir dir;
  RESULTSFILE2D = dir.File("results.2ddat");  // the export files are written beside it
  nDistribSpecies = 12;
  ui().PushAnswer(platform::ScriptedAnswer::Button(platform::ScriptedAnswer::No));
  ui().PushAnswer(platform::ScriptedAnswer::Button(platform::ScriptedAnswer::No));
  RunGlobalContinuousSDistribution(nullptr);
  const auto m = MessagesWithCaptions();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].first, "pre-calculate internally?");
  EXPECT_EQ(m[1].first, "external optimization complete?");
  EXPECT_EQ(m[1].second, "WAIT");
  // The work space stays for the export commands; amplitudes 1, and c is the non-negative
  // least-squares solution of the global system at those amplitudes (KKT conditions).
  DistributionWorkSpace* w = TheDistributionWorkSpace();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ExperimentAmplitudes[1], 1.0);
  EXPECT_EQ(w->ExperimentAmplitudes[2], 1.0);
  EXPECT_EQ(ExperimentInSlot(2)->xConcentrationFactor, 1.0f);
  MakeGlobalNormalEquations(*w, w->ExperimentAmplitudes);
  double scale = 0;
  for (int k = 1; k <= w->n; ++k) scale = std::max(scale, std::fabs(w->pGlobalNormalEquationsInhomo[k]));
  for (int k = 1; k <= w->n; ++k) {
    double grad = w->pGlobalNormalEquationsInhomo[k];
    for (int l = 1; l <= w->n; ++l) grad -= w->ppGlobalNormalEquationsMatrix[k][l] * w->GlobDistSolution[l];
    EXPECT_GE(w->GlobDistSolution[k], 0.0);
    if (w->GlobDistSolution[k] > 0) EXPECT_NEAR(grad, 0, 1e-8 * scale) << k;
    else EXPECT_LE(grad, 1e-8 * scale) << k;
    EXPECT_EQ(pDistributionArray[k], static_cast<float>(w->GlobDistSolution[k]));
  }
}

// A two-dimensional grid of more points than a run holds is refused before anything is
// allocated, with its true number of points: the message, and the last run's grid, its
// description and its distribution stay as they were (a copy of the table still reads them at
// their own size). Among the grids one of 6323 x 679261 points, whose number wraps to 7 in an
// int, and one whose s step of 1e-30 S would make an endless axis.
TEST_F(ContinuousRunTest, GridTooLargeForARunIsRefusedAndTheLastGridKept) {
  AddExperiment(1, 8, 60, {{{4.0f, 1.0f}}, 0});
  CSettings();
  nDistribSpecies = 6;
  RunGlobalContinuousSDistribution(nullptr);
  ASSERT_TRUE(bDistributionDataAllocated);
  const std::vector<float> before(pDistributionArray + 1, pDistributionArray + 7);
  const float* grid = pSArray;
  bContinuousSDistribution = false;
  b2dDistSFFAnalysis = true;
  bUse2grids2d = false;
  bUseGridFromFile = false;
  const float nx = grid2dnx, ny = grid2dny;
  const struct {
    const char* name;
    float smax, sinc, ff0max, ff0inc;
    const char* points;
  } cases[] = {
      {"100000 points", 100, 0.01f, 1.9f, 0.1f, "99010"},
      // Steps of 1/64 S and 2^-20, exact in single precision; f/f0 ends a step short of its
      // last value, which the tolerance of 1e-6 adds.
      {"6323 x 679261 points", 99.78125f, 0.015625f, 1.6477918624877930f, 9.5367431640625e-07f,
       "4294967303"},
      {"an s step of 1e-30", 100, 1e-30f, 1.9f, 0.1f, "more than 10^12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Smin2dfocus = 1, Smax2dfocus = c.smax, Sinc2dfocus = c.sinc;
    ff0min2dfocus = 1, ff0max2dfocus = c.ff0max, ff0inc2dfocus = c.ff0inc;
    RunGlobalContinuousSDistribution(nullptr);
    const auto m = MessagesWithCaptions();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].first, std::string("the distribution grid has ") + c.points +
                              " points, more than the 2000 a run can hold - the run is not started");
    EXPECT_EQ(m[0].second, "ATTENTION");
    EXPECT_EQ(nDistribSpecies, 6);
    EXPECT_EQ(pSArray, grid);
    EXPECT_EQ(std::vector<float>(pDistributionArray + 1, pDistributionArray + 7), before);
    EXPECT_EQ(grid2dnx, nx);
    EXPECT_EQ(grid2dny, ny);
    EXPECT_EQ(TheDistributionWorkSpace(), nullptr);
  }
}

TEST_F(ContinuousRunTest, MultiSpeedEquilibriumWithStretchCorrectionIsRefused) {
  CExperiment* x = AddExperiment(1, 6, 60, {{{4.0f, 1.0f}}, 0});
  CSettings();
  nDistribSpecies = 4;
  pAfterUnitSignalsHook = [] {
    // The experiment becomes multi-speed equilibrium data once its signals exist.
    CExperiment* e = ExperimentInSlot(1);
    e->ExperimentType = MULTISEDEQ;
    e->bCorrectRotorStretchMC = true;
  };
  RunGlobalContinuousSDistribution(nullptr);
  const auto m = MessagesWithCaptions();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].first, "sorry - TI correction for MULTISEDEQ data not supported in this model");
  EXPECT_EQ(m[0].second, "ATTENTION");
  EXPECT_EQ(TheDistributionWorkSpace(), nullptr);
  x->ExperimentType = SEDVELOCITY;
}

// A key pressed while the unit signals are solved on the workers (more of them than are planned
// ahead) ends the run as on the window thread: no distribution, the previous fit kept, the work
// space freed, and the next run whole.
TEST_F(ContinuousRunTest, KeyWhileUnitSignalsAreOnWorkersEndsTheRun) {
  AddExperiment(1, 10, 80, {{{3.0f, 0.5f}, {6.0f, 0.5f}}, 0.002});
  AddExperiment(2, 10, 80, {{{3.0f, 0.5f}, {6.0f, 0.5f}}, 0.002}, 1.5);
  CSettings();
  nDistribSpecies = 12;
  bWITHMULTITHREAD = true;
  iNUMBEROFLAMMTHREADS = 2;  // 24 solutions, 8 planned ahead
  for (int s = 1; s <= 2; ++s) ExperimentInSlot(s)->xConcentrationFactor = 1;
  const float fitBefore = ExperimentInSlot(1)->ppAFit[3][30];
  static platform::Window win;
  win.Post(platform::KeyDownMsg(0, 'A'));
  RunGlobalContinuousSDistribution(nullptr);
  EXPECT_EQ(TheDistributionWorkSpace(), nullptr);
  EXPECT_EQ(ExperimentInSlot(1)->ppAFit[3][30], fitBefore);
  EXPECT_FALSE(WinKbHit());  // the key was taken
  BKBINTERRUPT = false;
  const size_t messages = Messages().size();
  for (int s = 1; s <= 2; ++s) ExperimentInSlot(s)->xConcentrationFactor = 1;
  RunGlobalContinuousSDistribution(nullptr);
  EXPECT_EQ(Messages().size(), messages);
  EXPECT_GT(*std::max_element(pDistributionArray + 1, pDistributionArray + 13), 0.1f);
}

}  // namespace

namespace {

// The unit signals on worker threads give the serial run's distribution and fits, bit for bit.
TEST_F(ContinuousRunTest, UnitSignalsOnWorkerThreadsGiveTheSerialResult) {
  AddExperiment(1, 10, 80, {{{3.0f, 0.5f}, {6.0f, 0.5f}}, 0.002});
  AddExperiment(2, 10, 80, {{{3.0f, 0.5f}, {6.0f, 0.5f}}, 0.002}, 1.5);
  CSettings();
  nDistribSpecies = 12;
  auto run = [] {
    for (int s = 1; s <= 2; ++s) ExperimentInSlot(s)->xConcentrationFactor = 1;
    RunGlobalContinuousSDistribution(nullptr);
    std::vector<float> out(pDistributionArray + 1, pDistributionArray + 13);
    for (int s = 1; s <= 2; ++s)
      for (int f = 1; f <= 10; ++f)
        out.insert(out.end(), ExperimentInSlot(s)->ppAFit[f] + 1, ExperimentInSlot(s)->ppAFit[f] + 81);
    return out;
  };
  const std::vector<float> serial = run();
  bWITHMULTITHREAD = true;
  iNUMBEROFLAMMTHREADS = 3;
  const std::vector<float> threaded = run();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(serial, threaded);
  EXPECT_GT(*std::max_element(serial.begin(), serial.begin() + 12), 0.1f);
}

// Inside a fit the unit signals are solved on the fit's held discretisation, on the workers as on
// the window thread: the held serial run's distribution and fits, bit for bit, on any number of
// workers (not those of runs on their own discretisation).
TEST_F(ContinuousRunTest, UnitSignalsOnWorkerThreadsInAFitGiveTheHeldSerialResult) {
  AddExperiment(1, 10, 80, {{{3.0f, 0.5f}, {6.0f, 0.5f}}, 0.002});
  CSettings();
  nDistribSpecies = 12;
  auto run = [] {
    ExperimentInSlot(1)->xConcentrationFactor = 1;
    bInContiSimplexSim = true;
    RunGlobalContinuousSDistribution(nullptr);
    bInContiSimplexSim = false;
    std::vector<float> out(pDistributionArray + 1, pDistributionArray + 13);
    for (int f = 1; f <= 10; ++f)
      out.insert(out.end(), ExperimentInSlot(1)->ppAFit[f] + 1, ExperimentInSlot(1)->ppAFit[f] + 81);
    return out;
  };
  const std::vector<float> free = run();
  ScopedLammHold fit(true);
  const std::vector<float> held = run();
  EXPECT_NE(held, free);
  bWITHMULTITHREAD = true;
  for (int n : {2, 3, 8}) {
    iNUMBEROFLAMMTHREADS = n;
    EXPECT_EQ(run(), held) << n << " workers";
  }
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
