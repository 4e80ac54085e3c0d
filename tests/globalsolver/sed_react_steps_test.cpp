// Steps of the global-state reacting evolution on the program-wide reaction block: the initial
// equilibrium and its refusals, the reaction step against the closed-form trajectory, the
// instantaneous local equilibrium against the exact pair equilibrium, the finite-element
// matrices and their reuse, and the species profiles as scan files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "experiment/scan_file.h"
#include "kinetics/reacting_system.h"
#include "kinetics/state.h"
#include "massaction/state.h"
#include "numeric/nrutil.h"
#include "sed_react_rig.h"
#include "shell/state.h"

namespace {
using namespace sed_react_test;

class SedReactStepsTest : public SedReactRig {
 protected:
  // A + B <-> AB: s 4/3/6 S, D 7/8/5e-7 cm²/s, totals a and b (µM), K_D kd (µM), koff (1/s).
  void PairTable(double a, double b, double kd, double koff) {
    reacting_reference::Case c;
    c.model = "bHetABC";
    c.species = {"A", "B", "AB"};
    c.components = {"A", "B"};
    c.s = {4, 3, 6};
    c.D = {7e-7, 8e-7, 5e-7};
    c.K = {0, 0, kd};
    c.koff = {0, 0, koff};
    c.content = {{1, 0}, {0, 1}, {1, 1}};
    c.totals = {a, b};
    LoadTable(c);
  }
  // The block for `grid` nodes bound; the result of the initial equilibrium.
  bool Start(int grid = 50) {
    Prepare(grid, 4);
    EXPECT_TRUE(CheckSedReactMolarDistAllocation());
    BindSedReactSystem();
    return InitializeSedReactToEq();
  }
  // A + B <-> AB (1 µM each, K_D 1 µM, koff 1e-2/s) at its initial equilibrium on `grid` nodes,
  // with the start and trial profiles equal to it.
  ReactingSystemState& AtRest(int grid) {
    PairTable(1, 1, 1, 1e-2);
    EXPECT_TRUE(Start(grid));
    ReactingSystemState& st = GlobalReactingSystem();
    CopyRows(st.old, st.c);
    CopyRows(st.test, st.c);
    return st;
  }
  static void CopyRows(SpeciesProfiles& to, SpeciesProfiles& from) {
    ReactingSystemState& st = GlobalReactingSystem();
    for (int k = 1; k <= st.nSpecies; ++k)
      std::memcpy(to[k], from[k], sizeof(double) * size_t(st.n + 1));
  }
};

TEST_F(SedReactStepsTest, InitialEquilibriumScalesTheLoadingAndReproducesTheTotals) {
  PairTable(2, 4, 1, 1e-2);
  ASSERT_TRUE(Start());
  EXPECT_DOUBLE_EQ(SedReactConcScale, 3e-6);
  EXPECT_DOUBLE_EQ(MinTestCon, 0.001 * 4 / 3);
  EXPECT_FALSE(bSedReactInstantEq);
  // Exact pair equilibrium (µM): AB = ((a + b + K) − sqrt((a + b + K)² − 4ab)) / 2.
  const double ab = (7 - std::sqrt(49.0 - 32)) / 2;
  EXPECT_NEAR(SedReactIniMolarconcs[3] * 1e6, ab, 1e-9);
  EXPECT_NEAR((SedReactIniMolarconcs[1] + SedReactIniMolarconcs[3]) * 1e6, 2, 1e-9);
  EXPECT_NEAR((SedReactIniMolarconcs[2] + SedReactIniMolarconcs[3]) * 1e6, 4, 1e-9);
  EXPECT_DOUBLE_EQ(KAvecspecies[3], 1e6);
  ReactingSystemState& st = GlobalReactingSystem();
  for (int j : {1, 25, 50}) {
    EXPECT_NEAR(st.c[3][j], ab / 3, 1e-9);
    EXPECT_NEAR(Free[j], 2 + 4, 1e-8);  // signal 1e6 per molar of each part
  }
}

TEST_F(SedReactStepsTest, TheModelAndTheRatesChooseTheTreatment) {
  struct Case {
    const char* model;
    double koff;       // of every complex
    bool callerFast;   // the caller's preset
    bool runs, instantaneous;
  } cases[] = {
      {"bHetABC", 0.1, false, true, false},  {"bHetABC", 0.11, false, true, true},
      {"bHetAABC2Site", 0, false, true, true}, {"bHetABBCTriple", 0, false, true, true},
      {"bHetABBCCTriple", 0, false, true, true}, {"bMonoDimer", 0.2, true, false, true},
      {"bMonoDimer", 0.05, true, true, false}, {"bConfChangeKin", 0.2, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " koff " + std::to_string(c.koff));
    const reacting_reference::Case ab = Reference("AB_1e-2");
    LoadTable(ab);
    SetModelFlag(c.model);
    const int species = std::string(c.model) == "bHetABBCCTriple" ? 12
                        : std::string(c.model) == "bHetABBCTriple" ? 10
                        : std::string(c.model) == "bHetAABC2Site"  ? 6
                                                                  : 3;
    const bool self = std::string(c.model) == "bMonoDimer" || std::string(c.model) == "bConfChangeKin";
    NSEDREACTSPECIES = self ? 2 : species;
    NSEDREACTCOMPONENTS = self ? 1 : species > 6 ? 3 : 2;
    for (int k = 1; k <= NSEDREACTSPECIES; ++k) {
      SvecSpecies[k] = 4, DvecSpecies[k] = 6e-7, ExtivecSpecies[k] = 1e6;
      koffvecSpecies[k] = c.koff;
      KDvecspecies[k] = 1e-6;
    }
    SpeciesContentOfComponents[2][1] = self && std::string(c.model) == "bMonoDimer" ? 2 : 0;
    KAvecspecies[2] = 1e6;
    SedReactIniConcsTot[3] = NSEDREACTCOMPONENTS == 3 ? 1e-6 : 0;
    bSedReactInstantEq = c.callerFast;
    EXPECT_EQ(Start(), c.runs);
    EXPECT_EQ(bSedReactInstantEq, c.instantaneous);
  }
}

TEST_F(SedReactStepsTest, EmptyLoadingGivesAZeroSignalAndNoRun) {
  PairTable(0, 0, 1, 1e-2);
  Prepare(50, 4);
  for (int j = 1; j <= nGridSize; ++j) Free[j] = 7;
  RunGlobal();
  for (int j = 1; j <= nGridSize; ++j) ASSERT_EQ(Free[j], 0);
  EXPECT_EQ(NumberOfIterations, 0);
  EXPECT_EQ(x_->ppAFit[1][5], 0);
}

// Without transport (s = D = 0) A + B <-> AB relaxes as the Riccati equation
// dx/dt = kon (a0 − x)(b0 − x) − koff x: x(t) = (x2 − Q x1)/(1 − Q), Q = (x2/x1) e^(kon (x2 − x1) t)
// with x1 < x2 the roots of kon x² − (kon (a0 + b0) + koff) x + kon a0 b0 = 0. The steps (two
// half steps of the relaxation each) converge to it at second order.
TEST_F(SedReactStepsTest, ReactionStepsFollowTheRiccatiTrajectory) {
  PairTable(1, 1, 1, 1e-2);
  for (int k = 1; k <= 3; ++k) SvecSpecies[k] = DvecSpecies[k] = 0;
  const double T = 60, kon = 1e-2, koff = 1e-2;  // scaled units: K_D = 1 working unit
  const double p = kon * 2 + koff, disc = std::sqrt(p * p - 4 * kon * kon);
  const double x1 = (p - disc) / (2 * kon), x2 = (p + disc) / (2 * kon);
  const double Q = x2 / x1 * std::exp(kon * (x2 - x1) * T);
  const double truth = (x2 - Q * x1) / (1 - Q);
  double errors[2] = {};
  const double steps[2] = {2, 1};
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(Start(20));
    ReactingSystemState& st = GlobalReactingSystem();
    BuildSedimentationMatrices(st, SimOmega);
    for (int j = 1; j <= st.n; ++j) st.c[1][j] = st.c[2][j] = 1, st.c[3][j] = 0;
    NumberOfIterations = 1;
    for (double t = 0; t < T - 1e-9; t += steps[run]) {
      CopyRows(st.old, st.c);
      SROneStepTest(steps[run]);
      SROneStepCorrect();
    }
    errors[run] = std::fabs(st.c[3][10] - truth);
    EXPECT_NEAR(st.c[1][10] + st.c[3][10], 1, 1e-12);  // A is conserved
  }
  EXPECT_LT(errors[0], 0.002 * truth);
  EXPECT_GT(errors[1] / errors[0], 0.2);  // second order: a quarter of the error at half the step
  EXPECT_LT(errors[1] / errors[0], 0.3);
}

// The instantaneous pass against the exact pair equilibrium at the ladder's thresholds, and
// every component's total at every node kept.
TEST_F(SedReactStepsTest, InstantaneousPassGivesThePairEquilibriumAndKeepsTheTotals) {
  PairTable(1, 1, 1, 1.0);  // scale 1 µM: K = 1 per working unit
  ASSERT_TRUE(Start(20));
  ReactingSystemState& st = GlobalReactingSystem();
  struct Node {
    double tA, tB, K;
  } nodes[] = {{1, 0.0005, 1},    {1, 0.0005, 1e3},  {0.0005, 1, 1}, {1e9, 1e9, 1},
               {5e-7, 5e-7, 1},   {1, 1, 1},         {2, 0.5, 1e4},  {0, 0, 1},
               {1e-13, 1, 1},     {3, 3, 1e-7}};
  for (const Node& n : nodes) {
    SCOPED_TRACE(std::to_string(n.tA) + " " + std::to_string(n.tB) + " K " + std::to_string(n.K));
    st.KD[3] = 1e-6 / n.K;
    for (int j = 1; j <= st.n; ++j) {  // part of each total already bound, differently per node
      const double f = (j % 3) / 3.0;
      st.test[3][j] = f * std::min(n.tA, n.tB);
      st.test[1][j] = n.tA - st.test[3][j];
      st.test[2][j] = n.tB - st.test[3][j];
    }
    DefaultMassActionContext().bMCForIsotherm = true;
    ReactAllSpecies(st, 1.0, true);
    // The complex from K x = (tA − x)(tB − x) / ... in its cancellation-free form.
    const double b = 1 + n.K * (n.tA + n.tB);
    const double x = n.tA > 0 && n.tB > 0
                         ? 2 * n.K * n.tA * n.tB / (b + std::sqrt(b * b - 4 * n.K * n.K * n.tA * n.tB))
                         : 0;
    for (int j = 1; j <= st.n; ++j) {
      // Binding below 1e-6 of a total counts as none.
      EXPECT_NEAR(st.test[3][j], x, 1e-3 * x + 1e-6 * std::min(n.tA, n.tB) + 1e-12) << j;
      EXPECT_NEAR(st.test[1][j] + st.test[3][j], n.tA, 1e-12 * n.tA) << j;
      EXPECT_NEAR(st.test[2][j] + st.test[3][j], n.tB, 1e-12 * n.tB) << j;
    }
  }
}

// The reaction limit keeps koff·dt·|target/c − 1| at SRMAXREACT (here 0.02 s: koff 0.1/s, the
// complex 251 times below its target), but never cuts a step below SRMINDT (0.1 s) unless it
// was shorter already; the first step of a run is not limited.
TEST_F(SedReactStepsTest, TheReactionLimitStopsAtTheMinimumStep) {
  PairTable(1, 1, 1, 0.1);
  ASSERT_TRUE(Start(20));
  ASSERT_FALSE(bSedReactInstantEq);
  ReactingSystemState& st = GlobalReactingSystem();
  for (int j = 1; j <= st.n; ++j) st.test[3][j] = 0.125, st.eqTest[3][j] = 251 * 0.125;
  iSRMinLim = 1;
  iSRMaxLim = st.n;
  ASSERT_EQ(SRMAXREACT, 0.5);
  ASSERT_EQ(SRMINDT, 0.1);
  struct Case {
    long iterations;
    double step, limited;
  } cases[] = {{1, 1.0, 0.1},   {1, 0.5, 0.1},   {1, 0.05, 0.02}, {1, 0.1, 0.02},
               {1, 0.01, 0.01}, {0, 1.0, 1.0}};
  for (const Case& c : cases) {
    NumberOfIterations = c.iterations;
    EXPECT_NEAR(SRLimitTimeStepForReaction(c.step), c.limited, 1e-12)
        << c.step << " s, step " << c.iterations;
  }
}

// The sedimentation check watches the heaviest complex present at the end of the test range: a
// rise from 0.2 to 0.35 at one node (0.75 > SRMAXSED 0.5) fails it, to 0.29 it holds, and a
// free component's rise is not looked at. A predictor step that fails it is halved until it
// holds, at most seven times.
TEST_F(SedReactStepsTest, TheSedimentationCheckHalvesThePredictor) {
  ReactingSystemState& st = AtRest(50);
  const SedReactKernelTable& k = *SedReactKernels;
  st.old[3][10] = 0.2;
  st.test[3][10] = 0.35;
  EXPECT_FALSE(k.sedimentationOK(SRMAXSED, 1, st.n));
  st.test[3][10] = 0.29;
  EXPECT_TRUE(k.sedimentationOK(SRMAXSED, 1, st.n));
  st.test[2][10] = 10 * st.old[2][10];
  EXPECT_TRUE(k.sedimentationOK(SRMAXSED, 1, st.n));

  // A sharp step in the complex: long steps move it too far and are halved.
  BuildSedimentationMatrices(st, 50000);
  for (int j = 1; j <= st.n; ++j) st.c[3][j] = j < 25 ? 0.2 : 1.0;
  CopyRows(st.old, st.c);
  iSRMinLim = 1;
  iSRMaxLim = st.n;
  NumberOfIterations = 1;
  struct Case {
    double step;
    bool halved;
  } cases[] = {{0.05, false}, {200, true}, {1e7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SROneStepTest(c.step);
    EXPECT_EQ(bSRHadToReduceDt, c.halved);
    EXPECT_EQ(ReducedDt, PredictorDt);
    const double halvings = std::log2(c.step / PredictorDt);
    EXPECT_EQ(halvings, std::round(halvings));
    EXPECT_GE(halvings, c.halved ? 1 : 0);
  }
  EXPECT_EQ(PredictorDt, 1e7 / 128);  // the seventh halving stands whatever the check says
}

TEST_F(SedReactStepsTest, SectorCellMatricesConserveAndAreBuiltOncePerStepLength) {
  PairTable(1, 1, 1, 1e-2);
  ASSERT_TRUE(Start(40));
  ReactingSystemState& st = GlobalReactingSystem();
  BuildSedimentationMatrices(st, 50000);
  double sumB = 0;
  for (int j = 1; j <= st.n; ++j) sumB += st.bSub[size_t(j)] + st.bDiag[size_t(j)] + st.bUp[size_t(j)];
  const double r1 = Grid[1], rN = Grid[st.n];
  EXPECT_NEAR(sumB, (rN * rN - r1 * r1) / 2, 1e-12);
  for (int k = 1; k <= 3; ++k)
    for (int col = 1; col <= st.n; ++col) {  // no flux through the ends: columns sum to 0
      double sum = st.phiDiag[k][col];
      if (col > 1) sum += st.phiUp[k][col - 1];
      if (col < st.n) sum += st.phiSub[k][col + 1];
      ASSERT_NEAR(sum, 0, 1e-12) << k << " " << col;
    }
  NumberOfIterations = 1;
  CopyRows(st.old, st.c);
  const int before = st.factorisations;
  SROneStepTest(2.0);
  EXPECT_EQ(st.factorisations, before + 3);
  SROneStepTest(2.0);
  EXPECT_EQ(st.factorisations, before + 3);  // equal step: the stored factors
  SROneStepTest(1.0);
  EXPECT_EQ(st.factorisations, before + 6);
}

// A trial value below −1e-8 halves the three step targets for the rest of the run and asks for
// a retry (twice the halved largest change).
TEST_F(SedReactStepsTest, NegativeTrialValuesTightenTheStepTargets) {
  ReactingSystemState& st = AtRest(20);
  MaxRelativeIncrease = 1.0, MinRelativeIncrease = 0.05, DesiredRelativeIncrease = 0.5 / 3;
  iDecreaseStepSize = 0;
  EXPECT_LT(SRTestMaxRelativeDifference(), 1e-12);
  st.test[2][7] = -2e-8;
  EXPECT_EQ(SRTestMaxRelativeDifference(), 1.0);
  EXPECT_EQ(MaxRelativeIncrease, 0.5);
  EXPECT_EQ(MinRelativeIncrease, 0.025);
  EXPECT_EQ(DesiredRelativeIncrease, 0.5 / 6);
  EXPECT_EQ(iDecreaseStepSize, 1);
}

TEST_F(SedReactStepsTest, ZeroFirstPivotIsReportedAndKeepsTheStartProfile) {
  PairTable(1, 1, 1, 0);  // no reaction after the sedimentation
  ASSERT_TRUE(Start(20));
  ReactingSystemState& st = GlobalReactingSystem();
  BuildSedimentationMatrices(st, 50000);
  st.phiDiag[1][1] = 2 * st.bDiag[1];  // B − (dt/2) Φ has a zero first pivot at dt = 1
  for (int j = 1; j <= st.n; ++j) st.c[1][j] = 0.5 + 0.01 * j;
  CopyRows(st.old, st.c);
  Messages();
  SROneStepTest(1.0);
  EXPECT_EQ(TriDiagError, 1);
  const auto shown = Messages();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "Error 1 in tridag");
  for (int j = 1; j <= st.n; ++j) ASSERT_EQ(st.test[1][j], st.old[1][j]) << j;
}

TEST_F(SedReactStepsTest, SpeciesProfilesAreScanFilesOnlyDuringARun) {
  testing_support::TempDir dir;
  TEMPPATH = dir.path().string() + "/";
  PairTable(1, 1, 1, 1e-2);
  bIntermediateSpeciesOutput = true;
  Prepare(200, 20, 60);
  RunGlobal();
  EXPECT_EQ(DiscretizationError, 0);
  namespace fs = std::filesystem;
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 80);
  for (int f = 1; f <= 20; ++f) {
    for (int s = 1; s <= 3; ++s)
      EXPECT_TRUE(fs::exists(TEMPPATH + std::to_string(f) + ".R" + std::to_string(s))) << f << s;
    EXPECT_TRUE(fs::exists(TEMPPATH + "total" + std::to_string(f) + ".R00")) << f;
  }
  // Header of a file written at 1234.9 s and 40000.6 rpm.
  bSedReactRunning = true;
  ElapsedTime = 1234.9;
  SimOmega = 40000.6;
  OutputSedReactSpecies(33);
  XLAPARAMETER h;
  int n = 0;
  float *r = nullptr, *a = nullptr;
  ASSERT_EQ(LoadXLAFile((TEMPPATH + "33.R3").c_str(), &h, &n, &r, &a, nullptr, nullptr, 0), 1);
  EXPECT_EQ(n, 200);
  EXPECT_FLOAT_EQ(h.Omega, 40000);
  EXPECT_FLOAT_EQ(h.ElapsedSeconds, 1234);
  const double w = 2 * M_PI * 40000.6 / 60;
  EXPECT_NEAR(h.OmegaSquareT, w * w * 1234.9, 1e-4 * w * w * 1234.9);
  EXPECT_NEAR(a[100], SedReactConcScale * GlobalReactingSystem().c[3][100], 1e-5 * a[100]);
  free_vector(r, 1, n);
  free_vector(a, 1, n);
  // Outside a reacting-system run nothing is written.
  bSedReactRunning = false;
  OutputSedReactSpecies(34);
  EXPECT_FALSE(fs::exists(TEMPPATH + "total34.R00"));
}

}  // namespace
