// A + B <-> AB in closed form: the golden-ratio case, the limiting cases, constants beyond
// 1e20 and constants that are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "massaction/abc.h"
#include "massaction/state.h"
#include "support/testing.h"

namespace {

using AbcTest = testing_support::VelcaroTest;

struct Abc {
  double a, b, ab, na, nb, nab;
  bool ok;
};

Abc Solve(double A, double B, double K, CENTERPIECETYPE cp = NOCENTERPIECE) {
  Abc r{};
  r.ok = MassConservationABC({.centerpiece = cp, .ctota = A, .ctotb = B, .Ka = K,
                              .eqsigma = 8.998345e-5, .buoyMa = 2700, .buoyMb = 1500,
                              .refradius = 7.0, .meniscus = 6.8, .bottom = 7.2},
                             {.ca = &r.a, .cb = &r.b, .cab = &r.ab, .na = &r.na, .nb = &r.nb,
                              .nc = &r.nab});
  return r;
}

TEST_F(AbcTest, EqualTotalsGiveTheGoldenRatio) {
  // a = b = (√5 − 1)/2 · 1e-6 solves a + 1e6·a² = 1e-6.
  const Abc r = Solve(1e-6, 1e-6, 1e6);
  EXPECT_TRUE(r.ok);
  EXPECT_NEAR(r.a, 6.180339887498948e-7, 1e-21);
  EXPECT_NEAR(r.b, 6.180339887498948e-7, 1e-21);
  EXPECT_NEAR(r.ab, 3.819660112501052e-7, 1e-21);
  EXPECT_EQ(r.na, 1.0);
  EXPECT_EQ(r.nab, 1.0);
}

TEST_F(AbcTest, LimitingCases) {
  Abc r = Solve(0.0, 2e-6, 1e6, DOUBLESECTOR);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.a, 0.0);
  EXPECT_DOUBLE_EQ(r.b, 2e-6 / r.nb);
  EXPECT_EQ(r.ab, 0.0);

  r = Solve(1e-9, 1e-9, 1e-7);  // K·total below 1e-15: no complex
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.a, 1e-9);
  EXPECT_EQ(r.ab, 0.0);

  r = Solve(0.0, 0.0, 1e6);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.a + r.b + r.ab, 0.0);
}

TEST_F(AbcTest, TracesAreBoundAtTheirPartnersFreeConcentration) {
  // A total of 1e-20 or less leaves its partner free at its total, K·partner of it bound:
  // half of it at the partner's 1/K.
  struct Case {
    double A, B, K;
    double a, b, ab;
  };
  const Case cases[] = {
      {1e-21, 1e-6, 1e6, 0.5e-21, 1e-6, 0.5e-21},
      {1e-6, 1e-21, 3e6, 1e-6, 0.25e-21, 0.75e-21},
      {1e-21, 1e-21, 1e6, 1e-21, 1e-21, 1e-36},  // both traces: hardly any complex
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.A + 2 * c.B);
    const Abc r = Solve(c.A, c.B, c.K);
    EXPECT_TRUE(r.ok);
    EXPECT_NEAR(r.a, c.a, 1e-12 * c.a);
    EXPECT_NEAR(r.b, c.b, 1e-12 * c.b);
    EXPECT_NEAR(r.ab, c.ab, 1e-6 * c.ab);
  }
  // In the cell each total is its species' factor-weighted sum.
  const Abc r = Solve(1e-21, 1e-6, 1e6, DOUBLESECTOR);
  EXPECT_NEAR(r.na * r.a + r.nab * r.ab, 1e-21, 1e-34);
  EXPECT_GT(r.ab, 0.0);
  // A constant that is not a number binds no trace.
  const Abc u = Solve(1e-21, 1e-6, std::nan(""));
  EXPECT_EQ(u.ab, 0.0);
}

TEST_F(AbcTest, ConstantsAbove1e20AreSolvedNotZeroed) {
  // The smaller total is bound all but √(A/K): a = b = 3.1622776e-14 of 1e-6.
  const Abc r = Solve(1e-6, 1e-6, 1e21);
  EXPECT_TRUE(r.ok);
  EXPECT_NEAR(r.a, 3.1622776101683797e-14, 1e-26);
  EXPECT_NEAR(r.ab + r.a, 1e-6, 1e-20);
  EXPECT_NEAR(r.ab, 1e21 * r.a * r.b, 1e-20);

  const Abc u = Solve(2e-6, 1e-6, 1e30, DOUBLESECTOR);
  EXPECT_TRUE(u.ok);
  EXPECT_NEAR(u.na * u.a + u.nab * u.ab, 2e-6, 1e-20);
  EXPECT_NEAR(u.nb * u.b + u.nab * u.ab, 1e-6, 1e-20);
  EXPECT_GT(u.b, 0.0);
}

TEST_F(AbcTest, InfiniteOrUndefinedConstantsFail) {
  const double inf = std::numeric_limits<double>::infinity();
  Abc r = Solve(2e-6, 1e-6, inf);
  EXPECT_FALSE(r.ok);  // the tight-binding limit, which mass action cannot hold
  EXPECT_EQ(r.b, 0.0);
  EXPECT_DOUBLE_EQ(r.ab, 1e-6);
  EXPECT_DOUBLE_EQ(r.a, 1e-6);

  r = Solve(2e-6, 1e-6, std::nan(""));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.ab, 0.0);
  EXPECT_EQ(r.a, 2e-6);
}

TEST_F(AbcTest, ProgramWideNamesAreTheDefaultContext) {
  bMCForIsotherm = true;
  EXPECT_TRUE(DefaultMassActionContext().bMCForIsotherm);
  MCABBPrecision = 1e-3;
  EXPECT_EQ(DefaultMassActionContext().MCABBPrecision, 1e-3);
  // Plain mass action: every factor is 1 even with a centerpiece.
  const Abc r = Solve(1e-6, 1e-6, 1e6, DOUBLESECTOR);
  EXPECT_EQ(r.na, 1.0);
  EXPECT_EQ(r.nab, 1.0);
  ResetMassActionState();
  EXPECT_FALSE(bMCForIsotherm);
  EXPECT_EQ(MCABBPrecision, 1e-12);
}

}  // namespace
