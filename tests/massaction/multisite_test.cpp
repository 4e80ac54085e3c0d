// Multi-site A + B solvers: the two-site example, the statistics of equivalent independent
// sites, the fallbacks to fewer sites, and the externally controlled bracket expansion.
#include <gtest/gtest.h>

#include <cmath>

#include "massaction/abc.h"
#include "massaction/cell_average.h"
#include "massaction/multisite.h"
#include "massaction/state.h"
#include "massaction/two_site_competition.h"
#include "support/testing.h"

namespace {

using MultisiteTest = testing_support::VelcaroTest;

// The reference radius lies midway between meniscus and bottom. Only the cell averages depend on
// this geometry, so cases that check nothing but concentrations leave it out.
constexpr double kMultisiteSigma = 8.998345e-5, kMultisiteR0 = 7.0, kMultisiteMen = 6.8,
                 kMultisiteBot = 7.2;

// Results of one two-site solve: a, b, ab and abb are concentrations, na to nabb the matching
// cell-average factors, ok the solver's return value.
struct Abb {
  double a, b, ab, abb, na, nb, nab, nabb;
  bool ok;
};

// Value-initialising r makes any output the solver leaves unwritten read as zero. The AB factor
// goes through the field nc, as in the one-site solver.
Abb SolveAbb(double A, double B, double K1, double K2, CENTERPIECETYPE cp = NOCENTERPIECE) {
  Abb r{};
  r.ok = MassConservationABB({.centerpiece = cp, .ctota = A, .ctotb = B, .Ka = K1, .Ka2 = K2,
                              .eqsigma = kMultisiteSigma, .buoyMa = 2700, .buoyMb = 1500,
                              .refradius = kMultisiteR0, .meniscus = kMultisiteMen,
                              .bottom = kMultisiteBot},
                             {.ca = &r.a, .cb = &r.b, .cab = &r.ab, .cabb = &r.abb, .na = &r.na,
                              .nb = &r.nb, .nc = &r.nab, .nabb = &r.nabb});
  return r;
}

TEST_F(MultisiteTest, TwoSiteExample) {
  // Values from a 40-digit solution of the two balances (mpmath findroot).
  const Abb r = SolveAbb(1e-6, 1e-6, 1e6, 2.5e5);
  EXPECT_TRUE(r.ok);
  // The four values satisfy mass action: ab = K1·a·b = 1e6 · 6.096e-7 · 5.616e-7 = 3.423e-7, and
  // abb = K2·ab·b = 2.5e5 · 3.423e-7 · 5.616e-7 = 4.806e-8.
  EXPECT_NEAR(r.a, 6.096117967977924e-7, 1e-18);
  EXPECT_NEAR(r.b, 5.615528128088303e-7, 1e-18);
  EXPECT_NEAR(r.ab, 3.423292192132454e-7, 1e-18);
  EXPECT_NEAR(r.abb, 4.805898398896216e-8, 1e-19);
  EXPECT_NEAR(r.a + r.ab + r.abb, 1e-6, 1e-12);
  // ABB holds two B, hence the factor 2: 5.616e-7 + 3.423e-7 + 2 · 0.481e-7 = 1e-6.
  EXPECT_NEAR(r.b + r.ab + 2 * r.abb, 1e-6, 1e-12);
}

// Equivalent independent sites of microscopic constant k: the fraction of empty A is
// 1/(1 + k·b)^n, whatever the model's way of writing the constants.
TEST_F(MultisiteTest, StatisticalSitesLeaveFreeAFraction) {
  const double A = 2e-6, B = 5e-6;
  // k·B runs from 0.05 through 5 to 500, from weak binding to strong. B exceeds the two-site
  // capacity of 4e-6 but not the three-site capacity of 6e-6.
  for (double k : {1e4, 1e6, 1e8}) {
    SCOPED_TRACE(k);
    // The first B can choose between two empty sites (2k), and either of two bound B can leave
    // (k/2), so 1 + 2k·b + k²·b² = (1 + k·b)².
    const Abb two = SolveAbb(A, B, 2 * k, k / 2);
    EXPECT_NEAR(two.a / A, std::pow(1 + k * two.b, -2), 1e-10);

    double a, b, ab, abb, abbb, n[5];
    EXPECT_TRUE(
        MassConservationABTrimer({.ctota = A, .ctotb = B, .Ka = 3 * k, .Ka2 = k, .Ka3 = k / 3},
                                 {&a, &b, &ab, &abb, &abbb, &n[0], &n[1], &n[2], &n[3], &n[4]}));
    EXPECT_NEAR(a / A, std::pow(1 + k * b, -3), 1e-10);

    double ba, bab;
    // KBAB is the overall constant from free A to the doubly bound species, not a stepwise one,
    // hence k·k.
    const DistinctSitesProblem distinct{.ctota = A, .ctotb = B, .KAB = k, .KBA = k, .KBAB = k * k};
    EXPECT_TRUE(MassConservationAB1B2(distinct,
                                      {&a, &b, &ab, &ba, &bab, &n[0], &n[1], &n[2], &n[3], &n[4]}));
    EXPECT_NEAR(a / A, std::pow(1 + k * b, -2), 1e-10);
    // The distinct-site and stepwise forms describe the same binding polynomial, so free B has to
    // agree as well.
    EXPECT_NEAR(b, two.b, 1e-10 * two.b);

    EXPECT_TRUE(MassConservationABBIndep(
        distinct, {&a, &b, &ab, &ba, &bab, &n[0], &n[1], &n[2], &n[3], &n[4]}));
    EXPECT_NEAR(a / A, std::pow(1 + k * b, -2), 1e-10);
  }
}

TEST_F(MultisiteTest, NegligibleLastStepFallsBackToFewerSites) {
  double a, b, ab, na, nb, nab;
  MassConservationABC({.centerpiece = DOUBLESECTOR, .ctota = 1e-6, .ctotb = 1e-6, .Ka = 1e6,
                       .eqsigma = kMultisiteSigma, .buoyMa = 2700, .buoyMb = 1500,
                       .refradius = kMultisiteR0, .meniscus = kMultisiteMen,
                       .bottom = kMultisiteBot},
                      {.ca = &a, .cb = &b, .cab = &ab, .na = &na, .nb = &nb, .nc = &nab});
  const Abb r = SolveAbb(1e-6, 1e-6, 1e6, 9e-3, DOUBLESECTOR);  // Ka2·ctotb = 9e-9
  // Exact equality is intended: once the second step is dropped, the result must be the one-site
  // result itself, not merely close to it.
  EXPECT_EQ(r.a, a);
  EXPECT_EQ(r.b, b);
  EXPECT_EQ(r.ab, ab);
  EXPECT_EQ(r.abb, 0.0);
  // The factor of the absent species is still filled in, for a buoyant mass of A plus two B (2700
  // + 2 · 1500).
  EXPECT_DOUBLE_EQ(r.nabb, AvConcSedEqExponential(DOUBLESECTOR, 1.0, kMultisiteSigma, 2700 + 3000,
                                                  kMultisiteR0, kMultisiteMen, kMultisiteBot));

  const Abb two = SolveAbb(1e-6, 3e-6, 1e6, 2e5, DOUBLESECTOR);
  double t[5], n[5];
  // Here Ka3·ctotb = 1e-3 · 3e-6 = 3e-9, so the third step is dropped and the two-site result
  // returns.
  MassConservationABTrimer({DOUBLESECTOR, 1e-6, 3e-6, 1e6, 2e5, 1e-3, kMultisiteSigma, 2700, 1500,
                            kMultisiteR0, kMultisiteMen, kMultisiteBot},
                           {&t[0], &t[1], &t[2], &t[3], &t[4], &n[0], &n[1], &n[2], &n[3], &n[4]});
  EXPECT_EQ(t[0], two.a);
  EXPECT_EQ(t[3], two.abb);
  EXPECT_EQ(t[4], 0.0);
}

TEST_F(MultisiteTest, TwoDistinctSitesWithOneConstantAreOneSite) {
  double a, b, ab, na, nb, nab;
  MassConservationABC({.ctota = 2e-6, .ctotb = 1e-6, .Ka = 3e6},
                      {.ca = &a, .cb = &b, .cab = &ab, .na = &na, .nb = &nb, .nc = &nab});
  double x[5], n[5];
  EXPECT_TRUE(MassConservationAB1B2(
      {.ctota = 2e-6, .ctotb = 1e-6, .KAB = 3e6},
      {&x[0], &x[1], &x[2], &x[3], &x[4], &n[0], &n[1], &n[2], &n[3], &n[4]}));
  EXPECT_EQ(x[0], a);
  EXPECT_EQ(x[2], ab);
  EXPECT_EQ(x[3] + x[4], 0.0);
  // Both single sites but no doubly bound species: one site of the summed constant.
  MassConservationABC({.ctota = 2e-6, .ctotb = 1e-6, .Ka = 5e6},
                      {.ca = &a, .cb = &b, .cab = &ab, .na = &na, .nb = &nb, .nc = &nab});
  // 3e6 + 2e6 = 5e6 is the single constant used above. The two singly bound species share its ab,
  // so only their sum is compared.
  EXPECT_TRUE(MassConservationAB1B2(
      {.ctota = 2e-6, .ctotb = 1e-6, .KAB = 3e6, .KBA = 2e6},
      {&x[0], &x[1], &x[2], &x[3], &x[4], &n[0], &n[1], &n[2], &n[3], &n[4]}));
  EXPECT_NEAR(x[0], a, 1e-12 * a);
  EXPECT_NEAR(x[2] + x[3], ab, 1e-12 * ab);
}

TEST_F(MultisiteTest, ThreeSiteResidualAtZeroIsTheBTotal) {
  double x[5], n[5];
  // MassImbalanceABBB takes only the trial value, so this solve must come first to set the totals
  // it reads.
  MassConservationABTrimer({.ctota = 1e-6, .ctotb = 4e-6, .Ka = 1e6, .Ka2 = 1e6, .Ka3 = 1e6},
                           {&x[0], &x[1], &x[2], &x[3], &x[4], &n[0], &n[1], &n[2], &n[3], &n[4]});
  EXPECT_EQ(MassImbalanceABBB(0.0), 4e-6);
  // A negative trial value gives the same residual as zero.
  EXPECT_EQ(MassImbalanceABBB(-1.0), 4e-6);
}

TEST_F(MultisiteTest, ExternalControlExpandsFromTheCallersStart) {
  // Solved before external control is switched on, so it is the reference from the default
  // bracket.
  const Abb plain = SolveAbb(1e-6, 1e-6, 1e6, 2.5e5);
  bMCABBExtControl = true;
  MCABBInitial = 0.0;
  // Finer than the 1e-19 allowed in the comparisons with plain.a.
  MCABBPrecision = 1e-20;
  // First trial 0.01·ctota, then doubling: 0.02, ..., 0.64·ctota > a = 0.61·ctota (6 steps).
  Abb r = SolveAbb(1e-6, 1e-6, 1e6, 2.5e5);
  EXPECT_EQ(MCABBcounttrials, 6);
  EXPECT_FALSE(MCABBExtError);
  EXPECT_NEAR(r.a, plain.a, 1e-19);
  // A start above the root: the first doubling moves away, so the factor becomes 0.5 and the
  // trials go 3a → 1.5a → 0.75a.
  MCABBInitial = 1.5 * plain.a;
  r = SolveAbb(1e-6, 1e-6, 1e6, 2.5e5);
  // The count starts afresh with each solve. The second halving gives 0.75a = 4.57e-7, below the
  // root at 6.10e-7, which completes the bracket.
  EXPECT_EQ(MCABBcounttrials, 2);
  EXPECT_NEAR(r.a, plain.a, 1e-19);
  // A start so far off that 100 halvings cannot reach the root: the default bracket.
  MCABBInitial = 1e300;
  r = SolveAbb(1e-6, 1e-6, 1e6, 2.5e5);
  // The flag reports the failed expansion only; the returned concentrations are still valid.
  EXPECT_TRUE(MCABBExtError);
  EXPECT_NEAR(r.a, plain.a, 1e-19);
  bMCABBExtControl = false;
}

}  // namespace
