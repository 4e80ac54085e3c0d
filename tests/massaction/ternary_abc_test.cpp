// Three components with the triple complex: reductions, the scaling of large constants, the
// competition form, external control, tight binding up to constants beyond the doubles' range
// (given as logarithms), and the refusal of constants that are not finite or negative.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "massaction/abc.h"
#include "massaction/state.h"
#include "massaction/ternary_abc.h"
#include "support/reference_mass_action.h"
#include "support/testing.h"

namespace {

using TernaryAbcTest = testing_support::VelcaroTest;

constexpr double kTernarySigma = 8.998345e-5, kTernaryR0 = 7.0, kTernaryMen = 6.8,
                 kTernaryBot = 7.2;
constexpr double kTernaryMa = 2700, kTernaryMb = 1500, kMc = 800;

struct Tern {
  double a, b, c, ab, ac, abc;
  double n[6];
  bool ok;
};

// One solve of the triple-complex solver (the log10 form with logK) into a Tern.
Tern SolveTern(const SpeciationProblem& p, bool logK = false) {
  Tern r{};
  double x[6];
  r.ok = logK ? MassConservationTernABCLog10(DefaultMassActionContext(), p, {x, r.n})
              : MassConservationTernABC(DefaultMassActionContext(), p, {x, r.n});
  testing_support::Unpack(x, r.a, r.b, r.c, r.ab, r.ac, r.abc);
  return r;
}

Tern Solve(double A, double B, double C, double Kab, double Kac, double Kabc,
           CENTERPIECETYPE cp = NOCENTERPIECE) {
  const double totals[3] = {A, B, C}, K[3] = {Kab, Kac, Kabc};
  const double M[6] = {kTernaryMa,          kTernaryMb,       kMc,
                       kTernaryMa + kTernaryMb, kTernaryMa + kMc, kTernaryMa + kTernaryMb + kMc};
  return SolveTern({cp, totals, K, kTernarySigma, M, kTernaryR0, kTernaryMen, kTernaryBot});
}

TEST_F(TernaryAbcTest, NoAGivesFreeBAndC) {
  const Tern r = Solve(0.0, 2e-6, 3e-6, 1e6, 1e6, 1e12, DOUBLESECTOR);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.a, 0.0);
  EXPECT_DOUBLE_EQ(r.b, 2e-6 / r.n[1]);
  EXPECT_DOUBLE_EQ(r.c, 3e-6 / r.n[2]);
  EXPECT_EQ(r.ab + r.ac + r.abc, 0.0);
}

TEST_F(TernaryAbcTest, LargeConstantsAreScaledWithoutChangingTheAnswer) {
  // Kab = 1e10 is scaled twice, to 1e4; the result obeys the unscaled constants.
  const Tern r = Solve(1e-6, 2e-6, 1.5e-6, 1e10, 3e5, 4e15);
  EXPECT_TRUE(r.ok);
  EXPECT_NEAR(r.ab, 1e10 * r.a * r.b, 1e-12 * r.ab);
  EXPECT_NEAR(r.abc, 4e15 * r.a * r.b * r.c, 1e-12 * r.abc);
  EXPECT_NEAR(r.a + r.ab + r.ac + r.abc, 1e-6, 1e-17);
  EXPECT_NEAR(r.b + r.ab + r.abc, 2e-6, 2e-17);
  EXPECT_NEAR(r.c + r.ac + r.abc, 1.5e-6, 2e-17);
}

// The reference with the factors the solver returned (plain mass action: all 1).
reference::Solution Reference(const Tern& r, double A, double B, double C, double Kab,
                              double Kac, double Kabc) {
  return reference::Solve({A, B, C}, {r.n[0], r.n[1], r.n[2]},
                          {{{1, 1, 0}, Kab, r.n[3]}, {{1, 0, 1}, Kac, r.n[4]},
                           {{1, 1, 1}, Kabc, r.n[5]}});
}

void ExpectReference(const Tern& r, const reference::Solution& ref, double tolerance) {
  ASSERT_TRUE(ref.converged);
  const double got[6] = {r.a, r.b, r.c, r.ab, r.ac, r.abc};
  const long double want[6] = {ref.free[0],        ref.free[1],        ref.free[2],
                               ref.complexes[0], ref.complexes[1], ref.complexes[2]};
  for (int s = 0; s < 6; ++s)
    EXPECT_NEAR(got[s], (double)want[s], tolerance * (double)want[s]) << "species " << s;
}

TEST_F(TernaryAbcTest, NegligibleBLeavesAPlusCAndFollowsItsFreeConcentrations) {
  // ctotb·Kab = 5e-7 and ctotc·ctotb·Kabc = 5e-7: B moves neither A nor C, so these are the
  // A + C solution to the last digit; B's own species still follow from free A and C.
  const Tern r = Solve(1e-6, 1e-9, 1e-6, 500.0, 8e5, 5e5, DOUBLESECTOR);
  double a, c, ac, na, nc, nac;
  MassConservationABC({.centerpiece = DOUBLESECTOR, .ctota = 1e-6, .ctotb = 1e-6, .Ka = 8e5,
                       .eqsigma = kTernarySigma, .buoyMa = kTernaryMa, .buoyMb = kMc,
                       .refradius = kTernaryR0, .meniscus = kTernaryMen, .bottom = kTernaryBot},
                      {.ca = &a, .cb = &c, .cab = &ac, .na = &na, .nb = &nc, .nc = &nac});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.a, a);
  EXPECT_EQ(r.c, c);
  EXPECT_EQ(r.ac, ac);
  EXPECT_GT(r.ab, 0.0);
  // B's balance holds exactly, A's and C's within B's share of them (1e-3 of 1e-6 at most).
  EXPECT_NEAR(r.n[1] * r.b + r.n[3] * r.ab + r.n[5] * r.abc, 1e-9, 1e-24);
  ExpectReference(r, Reference(r, 1e-6, 1e-9, 1e-6, 500.0, 8e5, 5e5), 2e-6);
}

TEST_F(TernaryAbcTest, TracesAreBoundByTheirPartnersFreeConcentrations) {
  struct Case {
    const char* what;
    double A, B, C, Kab, Kac, Kabc;
    CENTERPIECETYPE cp;
    double tolerance;  // relative, against the reference
  };
  const Case cases[] = {
      // Labelled B at 1e-12 M with A at 1/Kab and no C: half of B is bound.
      {"trace B, no C", 1e-5, 1e-12, 0.0, 1e5, 2e5, 1e9, NOCENTERPIECE, 1e-6},
      {"trace B with C", 1e-5, 1e-12, 2e-5, 1e5, 2e5, 1e9, NOCENTERPIECE, 1e-6},
      {"trace C with B", 1e-5, 2e-5, 1e-12, 2e5, 1e5, 1e9, NOCENTERPIECE, 1e-6},
      {"trace B in the cell", 1e-5, 1e-12, 2e-5, 1e5, 2e5, 1e9, DOUBLESECTOR, 1e-6},
      // tB·Kab and tB·tC·Kabc are 1e-7, yet ABC holds about 5 % of C (tA·tB·Kabc = 0.1): B is
      // no trace for C's balance, and the full search runs.
      {"B holds C through ABC", 1e-3, 1e-8, 1e-9, 10.0, 1e3, 1e10, NOCENTERPIECE, 1e-9},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Tern r = Solve(k.A, k.B, k.C, k.Kab, k.Kac, k.Kabc, k.cp);
    EXPECT_TRUE(r.ok);
    ExpectReference(r, Reference(r, k.A, k.B, k.C, k.Kab, k.Kac, k.Kabc), k.tolerance);
  }
  // The first case in closed form: a = tA untouched by B, so AB/tB = Kab·a/(1 + Kab·a) = 1/2.
  const Tern half = Solve(1e-5, 1e-12, 0.0, 1e5, 2e5, 1e9);
  EXPECT_NEAR(half.ab / 1e-12, 0.5, 1e-12);
  EXPECT_NEAR(half.b / 1e-12, 0.5, 1e-12);
  // The last case: ABC takes a real share of C (the reduction to A + C left it at 0).
  const Tern held = Solve(1e-3, 1e-8, 1e-9, 10.0, 1e3, 1e10);
  EXPECT_GT(held.abc, 0.04e-9);
}

TEST_F(TernaryAbcTest, CompetitionFormSharesFreeA) {
  double x[5], n[5];
  const double totals[3] = {2e-6, 1e-6, 3e-6}, K[2] = {2e6, 5e5};
  EXPECT_TRUE(MassConservationTernABCcomp(DefaultMassActionContext(), {NOCENTERPIECE, totals, K},
                                          {x, n}));
  const double a = x[0], b = x[1], c = x[2], ab = x[3], ac = x[4];
  EXPECT_NEAR(b, 1e-6 / (1 + 2e6 * a), 1e-15 * b);
  EXPECT_NEAR(c, 3e-6 / (1 + 5e5 * a), 1e-15 * c);
  EXPECT_NEAR(a + ab + ac, 2e-6, 1e-18);
}

TEST_F(TernaryAbcTest, WeakTripleCouplingIsExact) {
  // a·(Btot + Ctot)·Kabc well below 1e-4: the coupling through ABC still enters the balances.
  const Tern r = Solve(1e-6, 1e-6, 1e-6, 1e5, 1e5, 1e9);
  const reference::Solution ref = reference::Solve(
      {1e-6L, 1e-6L, 1e-6L}, {1, 1, 1},
      {{{1, 1, 0}, 1e5L}, {{1, 0, 1}, 1e5L}, {{1, 1, 1}, 1e9L}});
  EXPECT_NEAR(r.b, (double)ref.free[1], 1e-12 * r.b);
  EXPECT_NEAR(r.abc, (double)ref.complexes[2], 1e-9 * r.abc);
}

TEST_F(TernaryAbcTest, ExternalControlStartsAtTheCallersValue) {
  const Tern plain = Solve(1e-6, 2e-6, 3e-6, 1e6, 5e5, 1e11);
  bMCTernABCExtControl = true;
  MCTernABCInitial = 0.0;  // first trial ctota/Na, which already brackets the root
  Tern r = Solve(1e-6, 2e-6, 3e-6, 1e6, 5e5, 1e11);
  EXPECT_EQ(MCABBcounttrials, 0);
  EXPECT_FALSE(MCTernABCExtError);
  EXPECT_NEAR(r.a, plain.a, 1e-12 * plain.a);
  MCTernABCInitial = 0.9 * plain.a;
  r = Solve(1e-6, 2e-6, 3e-6, 1e6, 5e5, 1e11);
  EXPECT_NEAR(r.a, plain.a, 1e-12 * plain.a);
  bMCTernABCExtControl = false;
}

TEST_F(TernaryAbcTest, ConstantsThatAreNoNumberAreRefused) {
  // 10^39 as a float is infinite.
  const double inf = double(std::pow(10.0f, 39.0f));
  ASSERT_TRUE(std::isinf(inf));
  for (double K : {inf, -inf, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    const Tern r = Solve(1e-6, 2e-6, 3e-6, K, 1e6, 1e12, DOUBLESECTOR);
    EXPECT_FALSE(r.ok);
    EXPECT_DOUBLE_EQ(r.a, 1e-6 / r.n[0]);
    EXPECT_DOUBLE_EQ(r.b, 2e-6 / r.n[1]);
    EXPECT_DOUBLE_EQ(r.c, 3e-6 / r.n[2]);
    EXPECT_EQ(r.ab + r.ac + r.abc, 0.0);
  }
}

// An independent solution of A + B + C with AB, AC and ABC for any constants: nested bisections
// on the logarithms of the free concentrations in long double (range to 1e-4900): for a trial
// free A, B follows from its balance for each trial free C, and C's balance (increasing in C)
// is bisected; A's balance (increasing in A) is bisected outside.
struct Speciation {
  long double a, b, c, ab, ac, abc;
};
Speciation TernaryBisection(long double A, long double B, long double C, long double Kab,
                            long double Kac, long double Kabc) {
  constexpr int kSteps = 200;
  constexpr long double kDecades = 4000;  // natural-log span searched below each total
  Speciation r{};
  const auto inner = [&](long double a) {
    if (C <= 0) {
      r.c = 0;
      r.b = B / (1 + Kab * a);
      return;
    }
    long double lo = std::log(C) - kDecades, hi = std::log(C);
    for (int k = 0; k < kSteps; ++k) {
      const long double mid = 0.5L * (lo + hi), c = std::exp(mid);
      const long double b = B / (1 + Kab * a + Kabc * a * c);
      (c * (1 + Kac * a + Kabc * a * b) > C ? hi : lo) = mid;
    }
    r.c = std::exp(0.5L * (lo + hi));
    r.b = B / (1 + Kab * a + Kabc * a * r.c);
  };
  long double lo = std::log(A) - kDecades, hi = std::log(A);
  for (int k = 0; k < kSteps; ++k) {
    const long double mid = 0.5L * (lo + hi), a = std::exp(mid);
    inner(a);
    (a * (1 + Kab * r.b + Kac * r.c + Kabc * r.b * r.c) > A ? hi : lo) = mid;
  }
  r.a = std::exp(0.5L * (lo + hi));
  inner(r.a);
  r.ab = Kab * r.a * r.b;
  r.ac = Kac * r.a * r.c;
  r.abc = Kabc * r.a * r.b * r.c;
  return r;
}

// Every species as the bisection has it: to 1e-9 of itself (free concentrations of 1e-300 M
// included), or to 1e-14 of the largest total: a complex made of a free partner that is the
// difference of two totals is resolved no finer.
void ExpectSpeciation(const Tern& r, const Speciation& ref, double largest) {
  const double got[6] = {r.a, r.b, r.c, r.ab, r.ac, r.abc};
  const long double want[6] = {ref.a, ref.b, ref.c, ref.ab, ref.ac, ref.abc};
  for (int s = 0; s < 6; ++s)
    EXPECT_NEAR(got[s], (double)want[s], 1e-9 * (double)want[s] + 1e-14 * largest)
        << "species " << s;
}

// Each balance to 1e-12 of its total.
void ExpectBalances(const Tern& r, double A, double B, double C) {
  EXPECT_NEAR(r.a + r.ab + r.ac + r.abc, A, 1e-12 * A);
  EXPECT_NEAR(r.b + r.ab + r.abc, B, 1e-12 * B);
  EXPECT_NEAR(r.c + r.ac + r.abc, C, 1e-12 * C);
}

// Tight binding over the whole range of the doubles (log K 50 to 150 with the triple constant
// their product, the competition at 300): every species and every balance as the independent
// long-double bisection has them. Totals scaled up by the steps that scale the constants down
// would overflow the balances: from log K 90 the pair root of B and C would read 0, C's balance
// 0 of 10 uM.
TEST_F(TernaryAbcTest, TightBindingKeepsEveryBalance) {
  struct Case {
    double logK;      // log10 of Kab and Kac
    double tripleLog; // log10 of Kabc (0: no triple complex, the competition)
    double A, B, C;   // uM
  };
  const Case cases[] = {
      {50, 100, 10, 10, 10}, {70, 140, 10, 5, 8},  {90, 180, 10, 10, 10},
      {100, 200, 10, 10, 10}, {100, 200, 3, 10, 7}, {150, 300, 10, 10, 10},
      {300, 0, 10, 10, 10},  {300, 0, 10, 4, 3},    {200, 0, 2, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "log K " << c.logK << ", totals " << c.A << " " << c.B
                                    << " " << c.C);
    const double Kab = std::pow(10.0, c.logK), Kabc = c.tripleLog ? std::pow(10.0, c.tripleLog) : 0;
    const double A = 1e-6 * c.A, B = 1e-6 * c.B, C = 1e-6 * c.C;
    const Tern r = Solve(A, B, C, Kab, Kab, Kabc);
    EXPECT_TRUE(r.ok);
    ExpectBalances(r, A, B, C);
    const long double K = std::pow(10.0L, (long double)c.logK);
    const long double K3 = c.tripleLog ? std::pow(10.0L, (long double)c.tripleLog) : 0;
    ExpectSpeciation(r, TernaryBisection(A, B, C, K, K, K3), std::max({A, B, C}));
  }
}

// A triple constant beyond the doubles' range (two pair constants of log K 200 to 300: 10^400 to
// 10^600), given through its log10 as the mass-action calculator gives it: every species and
// balance as the long-double bisection has them. As a double the constant is infinite, and
// refused as such nothing would bind.
TEST_F(TernaryAbcTest, TripleConstantBeyondTheRangeThroughItsLogarithm) {
  struct Case {
    double logK;  // log10 of Kab and Kac; Kabc their product
    double A, B, C;  // uM
  };
  for (const Case& c : {Case{200, 10, 5, 8}, Case{200, 10, 10, 10}, Case{300, 3, 10, 7},
                        Case{250, 10, 10, 10}}) {
    SCOPED_TRACE(testing::Message() << "log K " << c.logK << ", totals " << c.A << " " << c.B
                                    << " " << c.C);
    const double A = 1e-6 * c.A, B = 1e-6 * c.B, C = 1e-6 * c.C;
    const double totals[3] = {A, B, C}, logK[3] = {c.logK, c.logK, 2 * c.logK};
    const Tern r = SolveTern({NOCENTERPIECE, totals, logK}, true);
    EXPECT_TRUE(r.ok);
    ExpectBalances(r, A, B, C);
    const long double K = std::pow(10.0L, (long double)c.logK);
    ExpectSpeciation(r, TernaryBisection(A, B, C, K, K, K * K), std::max({A, B, C}));
  }
}

TEST_F(TernaryAbcTest, FailedTestsWriteNoDump) {
  testing_support::TempDir temp;
  MassActionTempPath = temp.path().string() + "/";
  // A tolerance as wide as the bracket under external control: the 0.001 tests fail.
  bMCTernABCExtControl = true;
  MCTernABCInitial = 0.0;
  MCABBPrecision = 1e6;
  const Tern r = Solve(1e-6, 2e-6, 3e-6, 1e6, 5e5, 1e11);
  bMCTernABCExtControl = false;
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

}  // namespace
