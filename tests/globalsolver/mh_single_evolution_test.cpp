// The single-species moving-hat evolution: the Lamm references of cases A and C
// (tests/fixtures/lamm/reference_scans.txt), the whole-interval step sequence, the swap of a
// sedimenting and a floating species, the boundary-slope estimators on a quadratic profile, the
// tridiagonal errors and the damping of runaway values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/mh_elements.h"
#include "globalsolver/mh_single_evolution.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "lamm/solution_check.h"
#include "model/state.h"
#include "evolution_rig.h"
#include "lamm/standard_cases.h"

namespace {
using namespace evolution_test;

class MHSingleTest : public EvolutionRig {
 protected:
  void LoadMoving(int grid, double s, double D, double c0 = 1.0) {
    SimSedcoeff = s;
    SimDiffcoeff = D;
    Load(grid, c0);
    bClaverieCN = false;
    bMovingGrid = true;
    RemoveIterationVectors();
    ASSERT_TRUE(InitializeIterationVectors());
    for (int k = 1; k <= nGridSize; ++k) Free[k] = OldFree[k] = c0;
  }
  // The grid of a run at rpm (no scans pending).
  void Setup(double s, double D, int grid, float rpm) {
    if (!x_) Cell(6.0f, 7.2f, 40, 300, rpm);
    LoadMoving(grid, s, D);
    SimOmega = rpm;
    bAccelerating = false;
    bAutoGridSed = true;
    GridSedCoeff = s;
    ElapsedTime = 0;
    NumberOfIterations = 0;
    timeron = 0;
    InitializeGridAndMatrices();
  }
};

// Case A at the default grid; case C on 2000 nodes with the bottom letting material leave, as
// the solver object's default run of these cases decides by its back-diffusion test. Both
// against the offline reference and the solver object's moving hat.
class MHSingleCaseTest : public MHSingleTest {
 protected:
  void Check(char tag, int grid, bool outflow);
};

void MHSingleCaseTest::Check(char tag, int grid, bool outflow) {
  struct Case {
    char tag;
    int grid;
    bool outflow;
  };
  for (const Case& c : {Case{tag, grid, outflow}}) {
    const lamm_cases::CaseSpec spec = lamm_cases::Case(c.tag);
    const auto ref = Reference("lamm/reference_scans.txt", std::string(1, c.tag));
    ASSERT_FALSE(ref.empty());
    Cell(6.0f, 7.2f, 40, spec.interval, spec.rpm);
    LoadMoving(c.grid, spec.s, spec.D);
    bAutoGridSed = true;
    bShutOffBackDiffusion = bTmpShutOffBackDiffusion = c.outflow;
    const double start = SolutionAmount(Grid, Free, nGridSize);
    Run(MHCompleteEvolution);
    EXPECT_EQ(TriDiagError, 0);
    EXPECT_EQ(DiscretizationError, 0);
    EXPECT_EQ(nextcurve, 41);
    EXPECT_LT(MaxError(ref, 7.1), 2e-3);
    if (!c.outflow) {
      MapCurrentGrid();
      EXPECT_NEAR(SolutionAmount(Grid, Free, nGridSize) / start, 1.0, 5e-3);
    }
    lamm_cases::CaseRig object(spec);
    lamm_cases::Settings st;
    st.method = lamm_cases::Method::MovingHat;
    ASSERT_EQ(object.Run(st), 0);
    double e = 0;
    for (int f = 1; f <= 40; ++f)
      for (int k = 0; k <= 18; ++k)  // up to 7.08 cm
        e = std::max(e, std::fabs(double(object.rows()[f][20 * k + 1]) - x_->ppAFit[f][k + 1]));
    EXPECT_LT(e, 1e-3);
  }
}

TEST_F(MHSingleCaseTest, CaseAMatchesTheReferenceAndTheSolverObject) { Check('A', 500, false); }
TEST_F(MHSingleCaseTest, CaseCMatchesTheReferenceAndTheSolverObject) { Check('C', 2000, true); }

TEST_F(MHSingleTest, WholeIntervalModeStepSequence) {
  Setup(5, 6e-7, 200, 50000);
  MovingHatGridState& m = TheGlobalSolverState().mh;
  optifixdt = Swapdt;
  MHInitializeMaxSpeedMatrices();
  ASSERT_EQ(TriDiagError, 0);
  m.bMaxSpeed = m.bstartstep = m.bextrastart = true;
  m.boptistep = m.bstarttimerstep = m.bendtimerstep = false;
  dt = 1.0;
  const double w = Swapdt;
  const double want[] = {1.0, 1.0 + 0.1 * w, w, 2 * w, 3 * w, 4 * w};
  for (double t : want) {
    EXPECT_EQ(MHPropagateInTime(), 1.0);
    EXPECT_NEAR(ElapsedTime, t, 1e-9 * w);
  }
  EXPECT_EQ(nswaps, 4);
  EXPECT_EQ(ElapsedTime, LastSwapTime);
  // A scan inside an interval: one step ends on it, the next completes the interval.
  timeron = 1;
  timert = 4.5 * w;
  MHPropagateInTime();
  EXPECT_EQ(ElapsedTime, 4.5 * w);
  MHPropagateInTime();
  EXPECT_NEAR(ElapsedTime, 5 * w, 1e-9 * w);
  EXPECT_EQ(nswaps, 5);
}

TEST_F(MHSingleTest, SwapOfSedimentingAndFloatingSpecies) {
  struct Case {
    double s, D;
  };
  for (const Case& c : {Case{5, 6e-7}, Case{5, 0}, Case{-5, 6e-7}, Case{-5, 0}}) {
    SCOPED_TRACE(c.s);
    SCOPED_TRACE(c.D);
    Setup(c.s, c.D, 60, 50000);
    const int n = nGridSize;
    for (int k = 1; k <= n; ++k) Free[k] = OldFree[k] = 0.5 + 0.01 * k;
    ElapsedTime = Swapdt;
    const double a = MHalpha(Swapdt);
    TempUpdateMHGrid(Swapdt);
    const MovingHatGridState& m = TheGlobalSolverState().mh;
    const double bottom = a * a * (MHMass(n) * Free[n] + MHMass(n - 1) * Free[n - 1] + m.vnm2high * Free[n - 2]);
    MHSwapIndicees();
    for (int k = 1; k <= n; ++k) EXPECT_EQ(Free[k], OldFree[k]);
    EXPECT_EQ(mhr[1], double(SimMeniscus));
    EXPECT_EQ(mhr[n], double(SimBottom));
    if (c.s > 0) {
      EXPECT_NEAR(MHMass(n) * Free[n] + m.vnnm1high * Free[n - 1], bottom, 1e-12 * bottom);
      EXPECT_EQ(Free[1], c.D == 0 ? 0.0 : 0.51);
    } else {
      EXPECT_EQ(Free[n], c.D == 0 ? 0.0 : 0.5 + 0.01 * n);
      EXPECT_EQ(Free[3], 0.5 + 0.01 * 4);  // shifted towards the meniscus
    }
  }
  // A bottom value below its neighbour after the merge: both take the same value.
  Setup(5, 6e-7, 60, 50000);
  const int n = nGridSize;
  for (int k = 1; k <= n; ++k) Free[k] = OldFree[k] = k < n - 2 ? 1.0 : 0.01;
  Free[n - 2] = OldFree[n - 2] = 1.0;
  ElapsedTime = Swapdt;
  MHSwapIndicees();
  EXPECT_EQ(Free[n], Free[n - 1]);
}

TEST_F(MHSingleTest, BoundarySlopesOfAQuadraticAreExact) {
  Setup(5, 6e-7, 60, 50000);
  const int n = nGridSize;
  ElapsedTime = 0.37 * Swapdt;
  const double a = MHalpha(ElapsedTime);
  const auto f = [](double r) { return 2.0 - 0.7 * r + 0.3 * r * r; };
  const double m = SimMeniscus, b = SimBottom;
  for (int k = 2; k < n; ++k) Free[k] = f(a * mhr[k]);
  Free[1] = f(m);
  Free[n] = f(b);
  EXPECT_NEAR(BotArchiSlope(), -0.7 + 0.6 * b, 1e-12 * 3.6);
  EXPECT_NEAR(MenArchiSlope(), -0.7 + 0.6 * m, 1e-12 * 2.9);
}

TEST_F(MHSingleTest, TridiagonalErrorsAndRunawayValues) {
  Setup(5, 6e-7, 60, 50000);
  std::vector<double> sub{0, 0, 1, 1}, diag{0, 0, 2, 2}, up{0, 1, 1, 0}, r{0, 1, 1, 1}, u(4, 7);
  MHtridag(sub.data(), diag.data(), up.data(), r.data(), u.data(), 3);
  EXPECT_EQ(TriDiagError, 1);
  EXPECT_EQ(u[1], 7);  // untouched
  TriDiagError = 0;
  diag = {0, 1, 1, 2};  // second pivot 1 − 1·1 = 0
  MHtridag(sub.data(), diag.data(), up.data(), r.data(), u.data(), 3);
  EXPECT_EQ(TriDiagError, 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Error 1 in tridag", "Error 2 in tridag"}));

  const int n = nGridSize;
  struct Case {
    double s, D, seed, big;
    int first, last;  // nodes damped
  };
  const Case cases[] = {{5, 1e-8, 1e30, 1e36, n - 20, n}, {-5, 1e-8, 1e15, 2e15, 1, 20},
                        {5, 3e-8, 1e30, 1e36, 0, -1}, {5, 1e-8, 0.9e30, 1e36, 0, -1}};
  for (const Case& c : cases) {
    SimSedcoeff = c.s;
    SimDiffcoeff = c.D;
    for (int k = 1; k <= n; ++k) Free[k] = c.big;
    Free[c.s > 0 ? n : 1] = c.seed;
    CheckLimits();
    for (int k = 1; k <= n; ++k) {
      const bool end = k == (c.s > 0 ? n : 1);
      const double want = end ? (c.seed > (c.s > 0 ? 1e35 : 1e15) && k >= c.first && k <= c.last ? 0.1 * c.seed : c.seed)
                              : (k >= c.first && k <= c.last ? 0.1 * c.big : c.big);
      EXPECT_EQ(Free[k], want) << k << " s " << c.s << " D " << c.D;
    }
  }
}

}  // namespace

namespace {

// GridSedCoeff 0: a grid that stands still, no swap, steps of 0.1 s (the rule for slow grids
// lowers "max dc/c" 1 to 0.1 for good).
TEST_F(MHSingleTest, StandingGridRunsFixedStepsOfATenthSecond) {
  Cell(6.0f, 7.2f, 2, 20, 50000);
  LoadMoving(200, 5, 6e-7);
  bAutoGridSed = false;
  GridSedCoeff = 0;
  Run(MHCompleteEvolution);
  EXPECT_EQ(MaxRelativeIncrease, 0.1);
  EXPECT_EQ(Swapdt, 1e10);
  EXPECT_EQ(optifixdt, 0.1);
  EXPECT_EQ(nswaps, 0);
  EXPECT_EQ(nextcurve, 3);
  EXPECT_NEAR(double(NumberOfIterations), 400, 2);
  EXPECT_EQ(ElapsedTime, 40);
  for (int k = 2; k < nGridSize; ++k)
    EXPECT_DOUBLE_EQ(Grid[k], double(SimMeniscus) *
                                  std::pow(double(SimBottom) / double(SimMeniscus), (k - 1.5) / 199));
}

}  // namespace

namespace {

// Whole-interval mode, a negative value at the depleting end (node 1, node N for a floating
// species) after a step: the step is shortened, down to 0.1 s, where the negative content moves
// into the neighbour. The clock advances by the step whose solution stands, so that the amount
// on the grid of the clock's time is that of the start, and later steps complete the
// interval (a swap). A stored-interval step repeated shorter is a general step of that length.
TEST_F(MHSingleTest, NegativeBoundaryValueRepair) {
  struct Case {
    double s, D;
    int dry;         // nodes at the depleting end loaded with 0 (the rest with 1)
    bool stored;     // the step would be a stored whole-interval step
    bool transfer;   // the repair ends by moving the content into the neighbour
  };
  const Case cases[] = {{5, 2e-8, 1, true, true},    {5, 2e-8, 1, false, true},
                        {50, 2e-8, 1, true, true},   {5, 2e-8, 2, true, false},
                        {-5, 2e-8, 1, true, true},   {-5, 2e-8, 2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "s " << c.s << " dry " << c.dry << " stored " << c.stored);
    Setup(c.s, c.D, 200, 50000);
    MovingHatGridState& m = TheGlobalSolverState().mh;
    optifixdt = Swapdt;
    MHInitializeMaxSpeedMatrices();
    ASSERT_EQ(TriDiagError, 0);
    m.bMaxSpeed = true;
    m.bstartstep = m.bextrastart = m.bendtimerstep = false;
    m.boptistep = c.stored;
    m.bstarttimerstep = !c.stored;  // else a step to the swap
    const int n = nGridSize;
    const int end = c.s > 0 ? 1 : n, next = c.s > 0 ? 2 : n - 1;
    for (int k = 1; k <= n; ++k) {
      const int depth = c.s > 0 ? k : n + 1 - k;
      Free[k] = depth <= c.dry ? 0.0 : 1.0;
    }
    dt = Swapdt;
    const double amount = MHCalculateMass();
    MHPropagateInTime();
    EXPECT_EQ(TriDiagError, 0);
    EXPECT_GT(dt, 0.1);
    EXPECT_LT(dt, 0.5 * Swapdt);
    EXPECT_EQ(ElapsedTime, dt);
    if (c.transfer) {
      EXPECT_LE(dt, 0.2);
      EXPECT_EQ(Free[end], 0.0);
      EXPECT_EQ(OldFree[end], 0.0);
      EXPECT_EQ(OldFree[next], Free[next]);
    } else {
      EXPECT_GE(Free[end], -1e-3);
      EXPECT_LT(Free[end], 0.0);
    }
    TempUpdateMHGrid(ElapsedTime - LastSwapTime);
    EXPECT_NEAR(MHCalculateMass() / amount, 1.0, 1e-7);
    EXPECT_FALSE(m.boptistep);
    // Later steps aim at the end of the interval (repaired as needed) and land on it.
    for (int step = 0; step < 2000 && nswaps == 0 && !TriDiagError; ++step) {
      const double t = ElapsedTime;
      MHPropagateInTime();
      EXPECT_EQ(ElapsedTime, std::min(t + dt, Swapdt));
      if (nswaps == 0) {
        TempUpdateMHGrid(ElapsedTime - LastSwapTime);
        EXPECT_NEAR(MHCalculateMass() / amount, 1.0, 1e-7);
      }
    }
    EXPECT_EQ(nswaps, 1);
    EXPECT_EQ(LastSwapTime, Swapdt);
  }
}

}  // namespace
namespace {

// A zero first pivot of the step's matrix (a floating species on a standing grid, whose
// meniscus row grows, with the fixed step that cancels its diagonal): "Error 1 in tridag"
// once, the loading kept, and the run ends after that step without a scan.
TEST_F(MHSingleTest, ZeroFirstPivotEndsTheRun) {
  Cell(6.0f, 7.2f, 2, 20, 50000);
  const auto setup = [&] {
    LoadMoving(2000, -50, 0, 0.8);
    bAutoGridSed = false;
    GridSedCoeff = 0;
  };
  // The step h with B(1,1) − (h/2)·Φ_end(1,1) exactly 0, from a probe step.
  setup();
  SimOmega = 50000;
  bAccelerating = false;
  ElapsedTime = 0;
  InitializeGridAndMatrices();
  MHOneStep(0.5);
  const double b = bdiag[1], p = phiNEXTdiag[1];
  double h = 2 * b / p;
  bool found = false;
  for (int k = 0; k < 8 && !found; ++k) {
    MHOneStep(h);
    if (Ediag[1] == 0) found = true;
    else h = std::nextafter(h, Ediag[1] > 0 ? 1e9 : 0.0);
  }
  ASSERT_TRUE(found);
  ASSERT_LT(h, 1.0);  // below the slow-grid rule's reach
  Messages();
  TriDiagError = 0;

  setup();
  UserRelativeIncrease = h;
  Run(MHCompleteEvolution);
  EXPECT_EQ(optifixdt, h);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error 1 in tridag"});
  EXPECT_EQ(TriDiagError, 1);
  EXPECT_EQ(NumberOfIterations, 1);
  EXPECT_EQ(nextcurve, 1);
  for (int k = 1; k <= nGridSize; ++k) ASSERT_EQ(Free[k], 0.8) << k;
  for (int j = 1; j <= 21; ++j) EXPECT_EQ(x_->ppAFit[1][j], 0.0f);
}

}  // namespace
