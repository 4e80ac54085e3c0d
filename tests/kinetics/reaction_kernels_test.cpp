// The kernels of the reacting-system solver against closed forms: the finite-rate reaction step
// at s = D = 0 against the analytic solutions of A + B <-> AB (Riccati) and of a conformational
// change (exponential), its clipping; the pair equilibrium against the exact quadratic; the
// initial equilibrium; conservation of every component by a whole step; the stored factors.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "globalsolver/tridiagonal.h"
#include "kinetics/reacting_reference.h"
#include "kinetics/reacting_system.h"
#include "support/testing.h"

namespace {

class ReactionKernelsTest : public testing_support::VelcaroTest {
 protected:
  // A state of `points` grid points between 6.0 and 7.2 cm with the given species table.
  static ReactingSystemState Make(ReactingModel model, int species, int components,
                                  int points = 5) {
    ReactingSystemState st;
    st.model = model;
    st.nSpecies = species;
    st.nComponents = components;
    st.Prepare(points, 6.0f, 7.2f);
    return st;
  }
  // Reaction steps of dt from the accepted concentrations, each as the predictor takes it.
  static void React(ReactingSystemState& st, double dt, int steps) {
    for (int k = 0; k < steps; ++k) {
      for (int i = 1; i <= st.nSpecies; ++i)
        for (int j = 1; j <= st.n; ++j) st.old[i][j] = st.test[i][j] = st.c[i][j];
      ReactAllSpecies(st, dt, true);
      for (int i = 1; i <= st.nSpecies; ++i)
        for (int j = 1; j <= st.n; ++j) st.c[i][j] = st.test[i][j];
    }
  }
  static ReactingSystemState PairState(double koff, double KD) {
    ReactingSystemState st = Make(ReactingModel::HetABC, 3, 2);
    st.content[1][1] = st.content[2][2] = st.content[3][1] = st.content[3][2] = 1;
    st.koff[3] = koff;
    st.KD[3] = KD;
    st.scale = 1;
    return st;
  }
};

// A + B <-> AB from A = B = T, AB = 0: dx/dt = kon (T − x)² − koff x with kon = koff/KD has
// x(t) = x1 x2 (1 − e^(−λt)) / (x2 − x1 e^(−λt)), λ = kon (x2 − x1), x1 < x2 the roots. The
// relaxation linearised at each step's start with the Padé exponential is of second order.
TEST_F(ReactionKernelsTest, APairRelaxesAlongTheRiccatiSolutionToSecondOrderInTheStep) {
  const double T = 1, KD = 0.5, koff = 0.2, kon = koff / KD, t = 5;
  const double p = 2 * T + KD, q = T * T;
  const double x1 = (p - std::sqrt(p * p - 4 * q)) / 2, x2 = (p + std::sqrt(p * p - 4 * q)) / 2;
  const double e = std::exp(-kon * (x2 - x1) * t);
  const double exact = x1 * x2 * (1 - e) / (x2 - x1 * e);
  double previous = 0;
  for (const int steps : {50, 100, 200, 400}) {
    ReactingSystemState st = PairState(koff, KD);
    for (int j = 1; j <= st.n; ++j) st.c[1][j] = st.c[2][j] = T, st.c[3][j] = 0;
    React(st, t / steps, steps);
    const double error = std::fabs(st.c[3][3] - exact);
    EXPECT_NEAR(st.c[1][3] + st.c[3][3], T, 1e-14);
    if (previous > 0) {
      EXPECT_NEAR(previous / error, 4.0, 0.2) << steps;
    }
    if (steps == 400) {
      EXPECT_LT(error, 1e-5 * exact) << error / exact;
    }
    previous = error;
  }
}

TEST_F(ReactionKernelsTest, AConformationalChangeRelaxesExponentially) {
  ReactingSystemState st = Make(ReactingModel::ConfChange, 2, 1);
  st.content[1][1] = st.content[2][1] = 1;
  st.KA[2] = 3;  // A : B = 3 at equilibrium
  st.koff[2] = 0.05;
  st.scale = 1;
  for (int j = 1; j <= st.n; ++j) st.c[1][j] = 0, st.c[2][j] = 4;
  const int steps = 1000;
  const double t = 40;
  React(st, t / steps, steps);
  // B − B_eq decays with the rate koff (the target moves with A + B fixed).
  const double exact = 1 + 3 * std::exp(-st.koff[2] * t);
  EXPECT_NEAR(st.c[2][2], exact, 2e-3 * exact);
  EXPECT_NEAR(st.c[1][2] + st.c[2][2], 4, 1e-13);
}

TEST_F(ReactionKernelsTest, ExtentsAreCappedSoThatNoSpeciesGoesNegative) {
  // A + B <-> AB with a target far above what B allows: B ends at 0.
  ReactingSystemState pair = PairState(1e3, 1e-9);
  pair.options.implicitRates = false;  // the caps of the explicit relaxation
  for (int j = 1; j <= pair.n; ++j) pair.c[1][j] = 1, pair.c[2][j] = 0.1, pair.c[3][j] = 0;
  React(pair, 1, 1);
  EXPECT_EQ(pair.c[2][1], 0);
  EXPECT_DOUBLE_EQ(pair.c[3][1], 0.1);
  EXPECT_DOUBLE_EQ(pair.c[1][1], 0.9);
  // Monomer-dimer, A = 1 and an extent of 0.8: cut to 0.5, A ends at 0.
  ReactingSystemState modi = Make(ReactingModel::OneStepSelf, 2, 1);
  modi.content[1][1] = 1, modi.content[2][1] = 2;
  modi.stoich1 = 2;
  modi.KA[2] = 1e6;
  modi.koff[2] = 0.8 / (1e6 - 0);  // (E − 0)·koff·dt = 0.8 with E = KA·A² = 1e6
  modi.scale = 1;
  modi.options.implicitRates = false;
  for (int j = 1; j <= modi.n; ++j) modi.c[1][j] = 1, modi.c[2][j] = 0;
  React(modi, 1, 1);
  EXPECT_EQ(modi.c[1][1], 0);
  EXPECT_DOUBLE_EQ(modi.c[2][1], 0.5);
  // Linearly implicit, a step far longer than the reaction's time steps onto the equilibrium
  // from either side (Newton's step on A + B <-> AB) instead of overshooting it.
  for (const double start : {0.0, 0.5}) {
    ReactingSystemState fast = PairState(1e3, 0.5);
    for (int j = 1; j <= fast.n; ++j) fast.c[1][j] = fast.c[2][j] = 1 - start, fast.c[3][j] = start;
    React(fast, 1, 30);
    const double x1 = (2.5 - std::sqrt(2.5 * 2.5 - 4)) / 2;  // AB of totals 1, 1 and K_D 0.5
    EXPECT_NEAR(fast.c[3][2], x1, 1e-12) << start;
  }
}

// The two-step self-association caps its first extent at A/p, p monomers to an oligomer: capped
// at A itself, the monomer would lose p·A, be zeroed and so create material.
TEST_F(ReactionKernelsTest, TheTwoStepCapKeepsTheStoichiometricFactor) {
  ReactingSystemState st = Make(ReactingModel::TwoStepSelf, 3, 1);
  st.content[1][1] = 1, st.content[2][1] = 2, st.content[3][1] = 4;
  st.stoich1 = 2;
  st.seqStep2 = 2;
  st.KA[2] = 1e6;
  st.koff[2] = 0.8 / 1e6;  // an extent of 0.8 from A = 1: more than A/2 allows
  st.scale = 1;
  st.options.implicitRates = false;
  for (int j = 1; j <= st.n; ++j) st.c[1][j] = 1, st.c[2][j] = st.c[3][j] = 0;
  React(st, 1, 1);
  EXPECT_EQ(st.c[1][1], 0);
  EXPECT_DOUBLE_EQ(st.c[2][1], 0.5);
  EXPECT_DOUBLE_EQ(st.c[1][1] + 2 * st.c[2][1] + 4 * st.c[3][1], 1);  // monomer units kept
}

// The step limit of C binding to AB (rate 7, into ABC) treats the relaxation as stiff by its own
// reactants, AB and C: large AB and C leave the step whole, while large AC and B (the reactants
// of rate 6) do not, and the step is cut to the explicit limit maxReact/(koff·|ceq/c − 1|).
TEST_F(ReactionKernelsTest, TheTripleRateSevenLimitReadsItsOwnReactants) {
  struct Case {
    double ab, c, ac, b, expected;
  };
  const double dt = 0.5, maxReact = 0.1;
  for (const Case& k : {Case{1e-6, 1e-6, 0, 0, dt}, Case{0, 0, 1e-6, 1e-6, 0.1}}) {
    ReactingSystemState st = Make(ReactingModel::HetABCTriple, 6, 3);
    st.KD[4] = st.KD[5] = 1e-6, st.KD[6] = 0.5e-12;  // AB + C <-> ABC: 1/K = 5e-7 M
    st.koff[6] = st.koff[7] = 1;  // rate 7 limits (koff6 <= koff7); rates 4 and 5 do not
    st.scale = 1;
    st.minTestCon = 1e-15;
    for (int j = 1; j <= st.n; ++j) {
      st.test[4][j] = k.ab, st.test[3][j] = k.c, st.test[5][j] = k.ac, st.test[2][j] = k.b;
      st.test[6][j] = 1e-7, st.eqTest[6][j] = 2e-7;  // |ceq/c - 1| = 1
    }
    // Stiff: koff·(1 + (AB + C)/K)·dt = 2.5 with the complex's reactants; 0.5 without.
    EXPECT_DOUBLE_EQ(LimitTimeStepForReaction(st, dt, maxReact, 1e-6, 1, st.n), k.expected)
        << k.ab << " " << k.ac;
  }
}

// Free X, free Y and XY of the pair equilibrium: exact quadratic in long double.
void ExactPair(double X, double Y, double K, double* fx, double* fy, double* xy) {
  const long double b = X + Y + 1.0L / K;
  const long double c = (b - std::sqrt(b * b - 4.0L * X * Y)) / 2;
  *xy = double(c);
  *fx = double(X - c);
  *fy = double(Y - c);
}

TEST_F(ReactionKernelsTest, PairEquilibriumMatchesTheExactQuadraticInEveryRegime) {
  struct Case {
    double X, Y, K;
  };
  const Case cases[] = {
      {1, 1e-4, 10},          // Y scarce
      {1, 0.00099, 50},       // just below the scarcity threshold
      {1e-4, 1, 10},          // X scarce
      {0.00099, 1, 3},
      {1, 1, 5e-7},           // binding negligible
      {1, 0.5, 1},            // exact quadratic
      {0.3, 2, 1e3},
      {2, 2, 1e7},            // still the quadratic
      {1e3, 10, 1e8},         // complete binding
  };
  for (const Case& c : cases) {
    double fx, fy, xy, ex, ey, exy;
    PairEquilibrium(c.X, c.Y, c.K, &fx, &fy, &xy);
    ExactPair(c.X, c.Y, c.K, &ex, &ey, &exy);
    const double scale = std::max(c.X, c.Y);
    // Negligible binding drops a complex of at most 1e-6 of the totals.
    EXPECT_NEAR(xy, exy, std::max(1e-3 * exy, 1e-6 * scale)) << c.X << " " << c.Y << " " << c.K;
    EXPECT_NEAR(fx + xy, c.X, 1e-12 * scale);
    EXPECT_NEAR(fy + xy, c.Y, 1e-12 * scale);
    if (ey > 1e-9 * scale) {
      EXPECT_NEAR(fy, ey, 1e-3 * ey);
    }
    if (ex > 1e-9 * scale) {
      EXPECT_NEAR(fx, ex, 1e-3 * ex);
    }
  }
  double fx, fy, xy;
  PairEquilibrium(1, 1e-4, 10, &fx, &fy, &xy);
  EXPECT_DOUBLE_EQ(fy, 1e-4 / 11);
  EXPECT_DOUBLE_EQ(xy, 1e-4 - 1e-4 / 11);
}

TEST_F(ReactionKernelsTest, TheInitialEquilibriumIsTheMassActionOfTheTotals) {
  ReactingSystemState st = PairState(0.01, 1.0 / 3);
  st.loading[1] = 1, st.loading[2] = 2;
  InitialEquilibrium(st, 0.001);
  EXPECT_NEAR(st.initialMolar[1], 0.215250437, 1e-9);
  EXPECT_NEAR(st.initialMolar[1] + st.initialMolar[3], 1, 1e-9);
  EXPECT_NEAR(st.initialMolar[2] + st.initialMolar[3], 2, 1e-9);
  EXPECT_DOUBLE_EQ(st.scale, 1.5);
  EXPECT_DOUBLE_EQ(st.minTestCon, 0.001 * 2 / 1.5);
  EXPECT_FALSE(st.instantaneous);
  EXPECT_DOUBLE_EQ(st.c[3][4], st.initialMolar[3] / 1.5);

  ReactingSystemState cf = Make(ReactingModel::ConfChange, 2, 1);
  cf.content[1][1] = cf.content[2][1] = 1;
  cf.KA[2] = 3;
  cf.koff[2] = 1;
  cf.loading[1] = 8;
  InitialEquilibrium(cf, 0.001);
  EXPECT_DOUBLE_EQ(cf.initialMolar[1], 6);
  EXPECT_DOUBLE_EQ(cf.initialMolar[2], 2);
  EXPECT_TRUE(cf.instantaneous);
  MakeEqMolar(cf, cf.c, cf.eq);
  EXPECT_DOUBLE_EQ(cf.eq[2][1], (cf.c[1][1] + cf.c[2][1]) / 4);
}

// The ABC triple at its initial equilibrium is at rest in a finite-rate step only when both
// paths into ABC use the constants that make it one equilibrium.
TEST_F(ReactionKernelsTest, TheTripleComplexPathsShareTheEquilibriumOfTheStart) {
  for (const bool consistent : {true, false}) {
    ReactingSystemState st = Make(ReactingModel::HetABCTriple, 6, 3);
    const int content[7][3] = {{}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                               {1, 1, 0}, {1, 0, 1}, {1, 1, 1}};
    for (int i = 1; i <= 6; ++i)
      for (int c = 0; c < 3; ++c) st.content[i][c + 1] = content[i][c];
    st.KD[4] = 1e-6, st.KD[5] = 4e-6, st.KD[6] = 0.5 * 1e-6 * 4e-6;
    st.koff[4] = st.koff[5] = st.koff[6] = st.koff[7] = 0.05;
    st.loading[1] = 2e-6, st.loading[2] = 1e-6, st.loading[3] = 3e-6;
    st.options.abcTripleConsistentPairing = consistent;
    InitialEquilibrium(st, 0.001);
    const double abc = st.c[6][2];
    React(st, 1, 20);
    if (consistent) {
      EXPECT_NEAR(st.c[6][2], abc, 1e-6 * abc);
    } else {
      EXPECT_GT(std::fabs(st.c[6][2] - abc), 1e-3 * abc);
    }
  }
}

TEST_F(ReactionKernelsTest, AWholeStepConservesEveryComponentWithoutClipping) {
  ReactingSystemState st = PairState(0.01, 1e-6);
  st.Prepare(300, 6.0f, 7.2f);
  st.s[1] = 4, st.s[2] = 3, st.s[3] = 6;
  st.D[1] = 7e-7, st.D[2] = 8e-7, st.D[3] = 5e-7;
  st.loading[1] = 1e-6, st.loading[2] = 2e-6;
  InitialEquilibrium(st, 0.001);
  BuildSedimentationMatrices(st, 50000);
  double start[4], now[4];
  ComponentAverages(st, st.c, start);
  EXPECT_NEAR(start[1], 1e-6, 1e-18);
  for (int step = 0; step < 40; ++step) {
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= st.n; ++j) st.old[i][j] = st.c[i][j];
    SedimentAllSpecies(st, 20, st.old, st.test);
    ReactAllSpecies(st, 20, true);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= st.n; ++j) st.c[i][j] = st.test[i][j];
    ComponentAverages(st, st.c, now);
    EXPECT_NEAR(now[1], start[1], 1e-9 * start[1]) << step;
    EXPECT_NEAR(now[2], start[2], 1e-9 * start[2]) << step;
  }
  EXPECT_EQ(st.factorisations, 3);  // one step length: L factorised once per species
}

TEST_F(ReactionKernelsTest, AZeroPivotKeepsTheFailingAndLaterSpeciesAtTheirStart) {
  ReactingSystemState st = Make(ReactingModel::HetABC, 3, 2, 20);
  for (int i = 1; i <= 3; ++i) st.s[i] = 4, st.D[i] = 5e-7;
  BuildSedimentationMatrices(st, 50000);
  const double dt = 10;
  st.phiDiag[2][1] = 2 * st.bDiag[1] / dt;  // L of species 2 gets a zero first pivot
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= st.n; ++j) st.old[i][j] = 1 + 0.01 * j;
  SedimentAllSpecies(st, dt, st.old, st.test);
  EXPECT_EQ(st.triDiagError, 1);
  EXPECT_EQ(st.triDiagSpecies, 2);
  EXPECT_NE(st.test[1][st.n], st.old[1][st.n]);
  for (int i = 2; i <= 3; ++i)
    for (int j = 1; j <= st.n; ++j) EXPECT_EQ(st.test[i][j], st.old[i][j]);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error 1 in tridag"});
}

// Every species' Crank-Nicolson step, however many species the table holds (they are
// eliminated together, four at a time), is the tridiagonal product R·c and the Thomas solve of
// L = B − (dt/2)Φ formed explicitly, each species with its own s, D and profile: with L
// factorised, with the stored factors of an equal step, and factorised again for a new one.
TEST_F(ReactionKernelsTest, EverySpeciesStepsAsItsOwnTridiagonalSolve) {
  for (const int species : {1, 2, 3, 5, 9}) {
    SCOPED_TRACE(species);
    ReactingSystemState st = Make(ReactingModel::HetABBCTriple, species, 3, 37);
    for (int i = 1; i <= species; ++i) st.s[i] = 2 + 1.5 * i, st.D[i] = (10 - i) * 1e-7;
    BuildSedimentationMatrices(st, 50000);
    for (int i = 1; i <= species; ++i)
      for (int j = 1; j <= st.n; ++j) st.old[i][j] = 1 + 0.3 * std::sin(0.4 * i + 0.7 * j);
    for (const double dt : {15.0, 15.0, 4.0}) {
      SCOPED_TRACE(dt);
      SedimentAllSpecies(st, dt, st.old, st.test);
      const int n = st.n;
      const size_t N = size_t(n) + 1;
      for (int i = 1; i <= species; ++i) {
        std::vector<double> rs(N), rd(N), ru(N), ls(N), ld(N), lu(N), rhs(N), u(N), gam(N);
        for (size_t j = 1; j <= size_t(n); ++j) {
          rs[j] = st.bSub[j] + dt / 2 * st.phiSub[i][j];
          rd[j] = st.bDiag[j] + dt / 2 * st.phiDiag[i][j];
          ru[j] = st.bUp[j] + dt / 2 * st.phiUp[i][j];
          ls[j] = st.bSub[j] - dt / 2 * st.phiSub[i][j];
          ld[j] = st.bDiag[j] - dt / 2 * st.phiDiag[i][j];
          lu[j] = st.bUp[j] - dt / 2 * st.phiUp[i][j];
        }
        TriMatMultVector(rs.data(), rd.data(), ru.data(), st.old[i], rhs.data(), n);
        ASSERT_EQ(SolveTridiagonal(ls.data(), ld.data(), lu.data(), rhs.data(), u.data(), n,
                                   gam.data(), nullptr),
                  0);
        for (int j = 1; j <= n; ++j)
          ASSERT_DOUBLE_EQ(st.test[i][j], u[size_t(j)]) << i << " " << j;
      }
    }
    EXPECT_EQ(st.factorisations, 2 * species);  // 15 s, its stored factors, then 4 s
  }
}

// The largest relative change of a trial step over 11 points: each point against its old
// value; a point risen from below 1e-4 of the largest trial value against the next old value,
// or the previous one when the next is low too; the last point only where both values are
// above that share; a value below −1e-8 anywhere but the last point gives −1.
TEST_F(ReactionKernelsTest, TheRelativeChangeOfATrialStepTakesEveryPointByItsRule) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> test, old;
    double expected;
  };
  const Case cases[] = {
      {"first point", {{1, 1.375}}, {}, 0.375},
      {"a point inside", {{7, 0.75}}, {}, 0.25},
      {"the last point but one", {{10, 1.3125}}, {}, 0.3125},
      {"the last point", {{11, 1.4375}}, {}, 0.4375},
      {"the largest of several", {{3, 1.125}, {8, 1.46875}, {10, 0.875}}, {}, 0.46875},
      {"risen from nothing: the next old value", {{5, 0.5}}, {{5, 0}}, 0.5},
      {"the next low too: the previous one", {{6, 0.625}, {7, 0}}, {{6, 0}, {7, 0}}, 0.625},
      {"the same at the other point of a pair", {{7, 0.34375}, {8, 0}}, {{7, 0}, {8, 0}},
       0.34375},
      {"fallen to nothing from nothing", {{4, 1.0625}, {9, 0}}, {{9, 0}}, 0.0625},
      {"a negative trial value", {{4, -2e-8}}, {}, -1},
      {"a negative last trial value", {{4, 1.015625}, {11, -2e-8}}, {}, 0.015625},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReactingSystemState st = Make(ReactingModel::OneStepSelf, 1, 1, 11);
    st.scale = 1;
    st.initialMolar[1] = 1;
    st.minTestCon = 0.001;
    for (int j = 1; j <= st.n; ++j) st.old[1][j] = st.test[1][j] = 1;
    for (const auto& [j, v] : c.old) st.old[1][j] = v;
    for (const auto& [j, v] : c.test) st.test[1][j] = v;
    EXPECT_EQ(MaxRelativeDifference(st, 0.1), c.expected);
  }
}

// The member speciation solvers of the reference files: model and species content.
struct Member {
  ReactingModel model;
  int components;
  std::vector<std::vector<int>> content;  // per species
  bool self;
};

const std::map<std::string, Member>& Members() {
  using M = ReactingModel;
  static const std::map<std::string, Member> members = {
      {"ABC", {M::HetABC, 2, {{1, 0}, {0, 1}, {1, 1}}, false}},
      {"ABB", {M::HetABC2Site, 2, {{1, 0}, {0, 1}, {1, 1}, {1, 2}}, false}},
      {"ABTrimer", {M::HetABTrimer, 2, {{1, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}, false}},
      {"AABC2Site",
       {M::HetAABC2Site, 2, {{1, 0}, {0, 1}, {2, 0}, {1, 1}, {2, 1}, {2, 2}}, false}},
      {"TernABC",
       {M::HetABCTriple, 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}},
        false}},
      {"TernABBC",
       {M::HetABBCTriple, 3,
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 0}, {1, 2, 0}, {1, 0, 1}, {1, 1, 1},
         {1, 1, 1}, {1, 2, 1}},
        false}},
      {"TernABBCC",
       {M::HetABBCCTriple, 3,
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 1, 1}, {1, 1, 1},
         {1, 1, 1}, {1, 2, 1}, {1, 2, 1}, {1, 2, 2}},
        false}},
      {"AAn", {M::OneStepSelf, 1, {{1}, {0}}, true}},
      {"Amn", {M::TwoStepSelf, 1, {{1}, {0}, {0}}, true}},
  };
  return members;
}

// The initial equilibrium of every model the solver object speciates with its members, against
// nested bisection in 40-digit arithmetic (tests/fixtures/kinetics/speciation_references.txt).
TEST_F(ReactionKernelsTest, TheInitialEquilibriumMatchesNestedBisectionForEveryMember) {
  using M = ReactingModel;
  std::string error;
  const auto rows = reacting_reference::LoadSpeciations(&error);
  ASSERT_TRUE(error.empty()) << error;
  int checked = 0;
  for (const auto& row : rows) {
    const auto it = Members().find(row.solver);
    if (it == Members().end()) continue;
    const Member& m = it->second;
    SCOPED_TRACE(row.solver + " " + std::to_string(row.in[0]));
    const int species = int(m.content.size());
    ReactingSystemState st = Make(m.model, species, m.components);
    for (int i = 1; i <= species; ++i)
      for (int c = 1; c <= m.components; ++c) st.content[i][c] = m.content[size_t(i - 1)][size_t(c - 1)];
    double largest = 0;
    for (int c = 1; c <= m.components; ++c) {
      st.loading[c] = row.in[size_t(c - 1)];
      largest = std::max(largest, st.loading[c]);
    }
    if (m.self) {
      st.KA[2] = row.in[1];
      st.content[2][1] = m.model == M::OneStepSelf ? row.in[2] : row.in[3];
      if (m.model == M::TwoStepSelf) {
        st.KA[3] = row.in[2];
        st.content[3][1] = row.in[4];
      }
    } else {
      for (int i = m.components + 1; i <= species; ++i)
        st.KD[i] = 1 / row.in[size_t(i - 1)];  // the constants follow the totals
    }
    InitialEquilibrium(st, 0.001);
    ASSERT_EQ(row.out.size(), size_t(species));
    for (int i = 1; i <= species; ++i)
      EXPECT_NEAR(st.initialMolar[i], row.out[size_t(i - 1)], 1e-3 * largest) << i;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// The instantaneous local equilibrium of every hetero model at the thresholds of its closed
// forms (a component absent, one in large excess, binding negligible or strong, the ternary
// term large or small, nothing loaded; tests/fixtures/kinetics/ladder_references.txt) against
// nested bisection: every species within 1e-3 of itself (binding below 1e-6 of the totals may
// count as none), and every total of every point kept. The points start differently bound.
TEST_F(ReactionKernelsTest, TheLocalEquilibriumFollowsNestedBisectionAtEveryThreshold) {
  std::string error;
  const auto rows = reacting_reference::LoadSpeciations(&error, "ladder_references.txt");
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    const Member& m = Members().at(row.solver);
    std::string label = row.solver;
    for (double v : row.in) label += " " + std::to_string(v);
    SCOPED_TRACE(label);
    const int species = int(m.content.size()), nc = m.components;
    ReactingSystemState st = Make(m.model, species, nc, 6);
    st.scale = 1;
    st.instantaneous = true;
    for (int i = 1; i <= species; ++i)
      for (int c = 1; c <= nc; ++c) st.content[i][c] = m.content[size_t(i - 1)][size_t(c - 1)];
    for (int i = nc + 1; i <= species; ++i) {
      st.KA[i] = row.in[size_t(i - 1)];
      st.KD[i] = st.KA[i] > 0 ? 1 / st.KA[i] : 0;
    }
    double present = 0, largest = 0;
    for (int c = 1; c <= nc; ++c) {
      const double t = row.in[size_t(c - 1)];
      largest = std::max(largest, t);
      if (t >= 1e-12) present = present > 0 ? std::min(present, t) : t;
    }
    for (int j = 1; j <= st.n; ++j) {
      const double f = (j % 3) / 3.0;
      for (int i = 1; i <= species; ++i) st.test[i][j] = i > nc ? f * row.out[size_t(i - 1)] : 0;
      for (int c = 1; c <= nc; ++c) {
        double bound = 0;
        for (int i = nc + 1; i <= species; ++i) bound += st.content[i][c] * st.test[i][j];
        st.test[c][j] = row.in[size_t(c - 1)] - bound;
      }
    }
    ReactAllSpecies(st, 1.0, true);
    const double floor = 1e-6 * present + 1e-12 * largest;
    for (int j = 1; j <= st.n; ++j) {
      for (int i = 1; i <= species; ++i) {
        const double truth = row.out[size_t(i - 1)];
        EXPECT_NEAR(st.test[i][j], truth, 1e-3 * truth + floor) << "species " << i << " point " << j;
      }
      for (int c = 1; c <= nc; ++c) {
        double total = 0;
        for (int i = 1; i <= species; ++i) total += st.content[i][c] * st.test[i][j];
        EXPECT_NEAR(total, row.in[size_t(c - 1)], 1e-12 * largest) << "component " << c;
      }
    }
  }
}

}  // namespace
