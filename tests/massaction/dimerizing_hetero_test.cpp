// Two-component solvers with homodimers: reductions to one self-associating component, the
// heterodimer-of-homodimers as a special case, and schemes without the quadratic term of B.
#include <gtest/gtest.h>

#include <cmath>

#include "massaction/dimerizing_hetero.h"
#include "massaction/self_association.h"
#include "massaction/state.h"
#include "model/state.h"
#include "support/reference_mass_action.h"
#include "support/testing.h"

namespace {

using DimerizingHeteroTest = testing_support::VelcaroTest;

// Sigma is the 20000 rpm, 20 °C value that the cell average tests use. The radii in cm satisfy
// kMen < kR0 < kBot, so the reference radius lies inside the solution column.
constexpr double kDimerSigma = 8.998345e-5, kR0 = 7.0, kMen = 6.8, kBot = 7.2;
constexpr double kMa = 2700, kMb = 1500;

// Field order matters to readers of x: A, AA, B, BB, AB, AAB, BBA, AABB is also the order of the
// masses in Solve2Site and of the solver's output.
struct TwoDimers {
  double a, aa, b, bb, ab, aab, bba, aabb;
  double n[8];
  bool ok;
};

// The constants are overall ones from free monomers: aab = K21·a²·b, so K21 and K12 are in M^-2
// and K22 is in M^-3. A zero constant removes its complex from the scheme.
TwoDimers Solve2Site(double A, double B, double KAA, double KBB, double KAB, double K21,
                     double K12, double K22, CENTERPIECETYPE cp = NOCENTERPIECE) {
  TwoDimers r{};
  const double totals[2] = {A, B};
  const double K[6] = {KAA, KBB, KAB, K21, K12, K22};
  // Each mass is the sum of its monomers' masses, listed in species order; swapping two entries
  // would give those species each other's cell factors.
  const double M[8] = {kMa,       2 * kMa,           kMb,           2 * kMb,
                       kMa + kMb, 2 * kMa + kMb, kMa + 2 * kMb, 2 * kMa + 2 * kMb};
  double x[8];
  r.ok = MassConservationAABBCC2Site(
      DefaultMassActionContext(), {cp, totals, K, kDimerSigma, M, kR0, kMen, kBot}, {x, r.n});
  testing_support::Unpack(x, r.a, r.aa, r.b, r.bb, r.ab, r.aab, r.bba, r.aabb);
  return r;
}

TEST_F(DimerizingHeteroTest, DimerizingAWithoutBIsTheMonomerDimerModel) {
  double a, aa, na, naa;
  MassConservationAAn({.centerpiece = DOUBLESECTOR, .ctota = 3e-6, .Ka = 1e6,
                       .eqsigma = kDimerSigma, .buoyMa = kMa, .stoichiometrie = 2, .refradius = kR0,
                       .meniscus = kMen, .bottom = kBot},
                      {.ca = &a, .ccomplex = &aa, .na = &na, .ncomplex = &naa});
  double x[6], n[6];
  // This solver has no BB species. Its constants are AA, AB, AAB, AABB and its species A, AA, B,
  // AB, AAB, AABB.
  const double K[4] = {1e6, 1e6, 1e12, 1e18};
  const double M[6] = {kMa, 2 * kMa, kMb, kMa + kMb, 2 * kMa + kMb, 2 * kMa + 2 * kMb};
  const double aOnly[2] = {3e-6, 0.0};
  EXPECT_TRUE(MassConservationAABC2Site(
      DefaultMassActionContext(), {DOUBLESECTOR, aOnly, K, kDimerSigma, M, kR0, kMen, kBot},
      {x, n}));
  // Exact equality is intended: without B the result must match the one-component solver to the
  // last bit, not merely within a tolerance.
  EXPECT_EQ(x[0], a);
  EXPECT_EQ(x[1], aa);
  EXPECT_EQ(x[2] + x[3] + x[4] + x[5], 0.0);
  EXPECT_EQ(n[1], naa);

  // Zero A with B present: B free over its factor.
  const double bOnly[2] = {0.0, 2e-6};
  // x and n still hold the A-only solution here, so the zero sum below also proves that a and aa
  // are overwritten.
  EXPECT_TRUE(MassConservationAABC2Site(
      DefaultMassActionContext(), {DOUBLESECTOR, bOnly, K, kDimerSigma, M, kR0, kMen, kBot},
      {x, n}));
  EXPECT_DOUBLE_EQ(x[2], 2e-6 / n[2]);
  EXPECT_EQ(x[0] + x[1] + x[3] + x[4] + x[5], 0.0);
}

TEST_F(DimerizingHeteroTest, MissingComponentLeavesTheOthersSelfAssociation) {
  // The one-component solver knows only an A, so B's mass and its constant 3e5 go in as buoyMa and
  // Ka.
  double b, bb, nb, nbb;
  MassConservationAAn({.centerpiece = DOUBLESECTOR, .ctota = 4e-6, .Ka = 3e5,
                       .eqsigma = kDimerSigma, .buoyMa = kMb, .stoichiometrie = 2, .refradius = kR0,
                       .meniscus = kMen, .bottom = kBot},
                      {.ca = &b, .ccomplex = &bb, .na = &nb, .ncomplex = &nbb});
  const TwoDimers r = Solve2Site(0.0, 4e-6, 1e6, 3e5, 1e6, 1e12, 1e12, 1e18, DOUBLESECTOR);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.b, b);
  EXPECT_EQ(r.bb, bb);
  EXPECT_EQ(r.a + r.aa + r.ab + r.aab + r.bba + r.aabb, 0.0);
  const TwoDimers z = Solve2Site(0.0, 0.0, 1e6, 3e5, 1e6, 1e12, 1e12, 1e18);
  EXPECT_TRUE(z.ok);
  EXPECT_EQ(z.a + z.b + z.aa + z.bb + z.ab + z.aab + z.bba + z.aabb, 0.0);
}

TEST_F(DimerizingHeteroTest, HomoHeteroIsTheTwoSiteModelWithoutMixedTrimers) {
  // K21 = K12 = 0 drops AAB and BBA, leaving the six species of the homo-hetero solver. Its x[5]
  // is therefore compared with aabb, the eighth species here.
  const TwoDimers r = Solve2Site(2e-6, 3e-6, 1e6, 5e5, 2e6, 0.0, 0.0, 4e17, DOUBLESECTOR);
  double x[6], n[6];
  const double totals[2] = {2e-6, 3e-6};
  const double K[4] = {1e6, 5e5, 2e6, 4e17};
  const double M[6] = {kMa, 2 * kMa, kMb, 2 * kMb, kMa + kMb, 2 * kMa + 2 * kMb};
  EXPECT_TRUE(MassConservationAABBCCHomoHetero(
      DefaultMassActionContext(), {DOUBLESECTOR, totals, K, kDimerSigma, M, kR0, kMen, kBot},
      {x, n}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(x[0], r.a);
  EXPECT_EQ(x[1], r.aa);
  EXPECT_EQ(x[2], r.b);
  EXPECT_EQ(x[3], r.bb);
  EXPECT_EQ(x[4], r.ab);
  EXPECT_EQ(x[5], r.aabb);
  // Both balances in plain mass action.
  const TwoDimers p = Solve2Site(2e-6, 3e-6, 1e6, 5e5, 2e6, 1e12, 3e11, 4e17);
  // Coefficients count the monomers in each species. No factors appear because without a
  // centerpiece each is 1; 1e-14 is about 5e-9 of the A total.
  EXPECT_NEAR(p.a + 2 * p.aa + p.ab + 2 * p.aab + p.bba + 2 * p.aabb, 2e-6, 1e-14);
  EXPECT_NEAR(p.b + 2 * p.bb + p.ab + p.aab + 2 * p.bba + 2 * p.aabb, 3e-6, 1e-14);
}

// Without BB, BBA and AABB the B balance is linear: it is solved, not divided by zero.
TEST_F(DimerizingHeteroTest, SchemesWithoutAQuadraticBTermAreSolved) {
  // With KBB = K12 = K22 = 0 the b² coefficient 2(KBB + K12·a + K22·a²) vanishes, leaving b = B/(1
  // + KAB·a + K21·a²). Here a is about 0.324e-6, so b = 3e-6/1.324², about 1.71e-6.
  const TwoDimers r = Solve2Site(2e-6, 3e-6, 1e6, 0.0, 2e6, 1e12, 0.0, 0.0);
  const reference::Solution ref = reference::Solve(
      {2e-6L, 3e-6L, 0}, {1, 1, 1}, {{{2, 0, 0}, 1e6L}, {{1, 1, 0}, 2e6L}, {{2, 1, 0}, 1e12L}});
  EXPECT_TRUE(r.ok);
  // Tolerances scale with the result, about 1.7e-16 for b; the complexes are indexed in the order
  // listed above, so 2 is AAB.
  EXPECT_NEAR(r.b, (double)ref.free[1], 1e-10 * r.b);
  EXPECT_NEAR(r.aab, (double)ref.complexes[2], 1e-10 * r.aab);

  double x[6], n[6];
  const double totals[2] = {2e-6, 3e-6};
  const double K[4] = {1e6, 2e6, 1e12, 0.0};
  // Sigma, masses and radii are left out, since plain mass action needs no cell average.
  EXPECT_TRUE(MassConservationAABC2Site(DefaultMassActionContext(), {NOCENTERPIECE, totals, K},
                                        {x, n}));
  EXPECT_NEAR(x[2], (double)ref.free[1], 1e-10 * x[2]);
  EXPECT_NEAR(x[4], (double)ref.complexes[2], 1e-10 * x[4]);
}

TEST_F(DimerizingHeteroTest, DerivedRatioStartsAtItsStatisticalValue) {
  // The statistical value is log10(1/4) = -0.60206, compared to float precision. Changing a model
  // constant and then resetting must give it again.
  EXPECT_NEAR(logKb2b1ratio, -0.60206f, 1e-6f);
  logHetKaBMoDi = 6.0f;
  ResetModelState();
  EXPECT_NEAR(logKb2b1ratio, -0.60206f, 1e-6f);
}

}  // namespace
