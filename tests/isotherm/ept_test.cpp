// Effective particle theory: the boundaries of A + B <-> AB against values computed offline
// (mpmath, 30 digits) from the theory's definitions, and for every kernel the identities that
// define the boundaries: conservation of A and B, the non-primary component's constituent
// velocity in the reaction boundary equal to the boundary's, and equal constituent velocities
// of A and B at the reported critical total, which is checked against an offline bisection.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "isotherm/ept_abc.h"
#include "isotherm/ept_multisite.h"
#include "isotherm/state.h"
#include "massaction/state.h"
#include "support/testing.h"

namespace {

class EptTest : public testing_support::VelcaroTest {
 protected:
  int Errors() { return static_cast<int>(Boxes().size()); }
  std::vector<platform::LogEntry> Boxes() { return ui().LogOf("messagebox"); }
};

// A boundary result and the species it came from, in the caller's labels.
struct Boundary {
  bool ok = false, swap = false, aPrimary = false, bPrimary = false;
  double afree = -1, bfree = -1, crit = -1;
  std::array<double, 4> c{-1, -1, -1, -1};  // complexes with 1..3 of the site-bound ligand
  double vslow = -1, vfast = -1, aslow = -1, afast = -1, bslow = -1, bfast = -1;
};

// The models: which component carries the sites, how many, and the dispatcher call.
struct SiteModel {
  const char* name;
  int n;
  double vA, vB;
  std::array<double, 4> v;     // complexes with j ligands
  std::array<double, 4> Kseq;  // sequential constants (1-based)
};

Boundary Call(const SiteModel& m, double Atot, double Btot, bool withCrit) {
  Boundary r;
  const EPTSystem sys{.vA = m.vA, .vB = m.vB, .vAB = m.v[1], .vABB = m.v[2], .vABBB = m.v[3],
                      .K = m.Kseq[1], .K2seq = m.Kseq[2], .K3seq = m.Kseq[3]};
  const EPTOutputs out{.afree = &r.afree, .bfree = &r.bfree, .abcomplex = &r.c[1],
                       .abbcomplex = m.n >= 2 ? &r.c[2] : nullptr,
                       .abbbcomplex = m.n >= 3 ? &r.c[3] : nullptr,
                       .Btot_critphasetrans_atAtot = withCrit ? &r.crit : nullptr,
                       .bPhaseAPrimary = &r.aPrimary, .bPhaseBPrimary = &r.bPrimary,
                       .vslow = &r.vslow, .vfast = &r.vfast, .aslow = &r.aslow, .afast = &r.afast,
                       .bslow = &r.bslow, .bfast = &r.bfast};
  if (m.n == 1)
    r.ok = EPT_ABC(&r.swap, sys, Atot, Btot, out);
  else if (m.n == 2)
    r.ok = EPT_ABC2Site(&r.swap, sys, Atot, Btot, out);
  else
    r.ok = EPT_ABTrimer(&r.swap, sys, Atot, Btot, out);
  return r;
}

// Constituent amounts and fluxes of A and B over the species; A carries the sites (complex j
// holds one A and j B).
struct Constituents {
  double boundA = 0, boundB = 0, fluxBoundA = 0, fluxBoundB = 0;
};
Constituents Bound(const SiteModel& m, const Boundary& r) {
  Constituents k;
  for (int j = 1; j <= m.n; ++j) {
    k.boundA += r.c[j];
    k.boundB += j * r.c[j];
    k.fluxBoundA += r.c[j] * m.v[j];
    k.fluxBoundB += j * r.c[j] * m.v[j];
  }
  return k;
}

const SiteModel kModels[] = {
    {"A+B", 1, 4, 6, {0, 9, 0, 0}, {0, 1e6, 0, 0}},
    {"two sites, A slower", 2, 4, 6, {0, 9, 11, 0}, {0, 1e6, 2.5e5, 0}},
    {"two sites, B slower", 2, 6, 4, {0, 9, 11, 0}, {0, 1e6, 2.5e5, 0}},
    {"three sites, A slower", 3, 4, 6, {0, 9, 11, 12}, {0, 1e6, 3e5, 5e4}},
    {"three sites, B slower", 3, 6, 4, {0, 9, 11, 12}, {0, 1e6, 3e5, 5e4}},
};

double Rel(double x, double ref) { return std::fabs(x - ref) / std::fabs(ref); }

TEST_F(EptTest, OneToOneAgainstOfflineValues) {
  const SiteModel& m = kModels[0];
  Boundary excessB = Call(m, 1e-6, 3e-6, true);
  ASSERT_TRUE(excessB.ok);
  EXPECT_LT(Rel(excessB.crit, 1.94796963049e-6), 1e-9);
  EXPECT_TRUE(excessB.aPrimary);
  EXPECT_FALSE(excessB.bPrimary);
  EXPECT_EQ(excessB.vslow, 6.0);
  EXPECT_LT(Rel(excessB.vfast, 7.48612181134), 1e-9);
  EXPECT_LT(Rel(excessB.bfast, 1.4074708216e-6), 1e-8);
  EXPECT_LT(Rel(excessB.bslow, 1.5925291784e-6), 1e-8);
  EXPECT_EQ(excessB.afast, 1e-6);

  Boundary equal = Call(m, 1e-6, 1e-6, false);
  ASSERT_TRUE(equal.ok);
  EXPECT_TRUE(equal.bPrimary);
  EXPECT_EQ(equal.vslow, 4.0);
  EXPECT_LT(Rel(equal.vfast, 7.14589803375), 1e-9);
  EXPECT_LT(Rel(equal.afast, 6.07085810081e-7), 1e-8);
  EXPECT_LT(Rel(equal.aslow, 3.92914189919e-7), 1e-8);
  EXPECT_EQ(equal.crit, -1);  // not asked for, not written
}

// Conservation and the constituent velocity of the non-primary component, over a grid of
// compositions, for every kernel through its dispatcher.
TEST_F(EptTest, BoundariesConserveAndCarryTheNonPrimaryAtTheReactionVelocity) {
  const double totals[] = {1e-7, 5e-7, 1e-6, 3e-6, 1e-5};
  for (const SiteModel& m : kModels) {
    for (double At : totals)
      for (double Bt : totals) {
        SCOPED_TRACE(testing::Message() << m.name << " A " << At << " B " << Bt);
        const Boundary r = Call(m, At, Bt, false);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.swap, m.vB < m.vA);
        EXPECT_NE(r.aPrimary, r.bPrimary);
        EXPECT_LT(Rel(r.aslow + r.afast, At), 1e-9);
        EXPECT_LT(Rel(r.bslow + r.bfast, Bt), 1e-9);
        EXPECT_GE(r.aslow, -1e-9 * At);
        EXPECT_GE(r.bslow, -1e-9 * Bt);
        const Constituents k = Bound(m, r);
        // Primary component: all of it in the reaction boundary, the other free one slow.
        if (r.aPrimary) {
          EXPECT_EQ(r.aslow, 0.0);
          EXPECT_EQ(r.vslow, m.vB);
          const double cosed = r.bfast - k.boundB;
          EXPECT_LT(Rel((cosed * m.vB + k.fluxBoundB) / r.bfast, r.vfast), 1e-9);
          EXPECT_LT(Rel((r.afree * m.vA + k.fluxBoundA) / (r.afree + k.boundA), r.vfast), 1e-9);
        } else {
          EXPECT_EQ(r.bslow, 0.0);
          EXPECT_EQ(r.vslow, m.vA);
          const double cosed = r.afast - k.boundA;
          EXPECT_LT(Rel((cosed * m.vA + k.fluxBoundA) / r.afast, r.vfast), 1e-9);
          EXPECT_LT(Rel((r.bfree * m.vB + k.fluxBoundB) / (r.bfree + k.boundB), r.vfast), 1e-9);
        }
      }
  }
}

// At the critical total the constituent velocities of A and B agree; the totals are those of
// an offline bisection on that condition.
TEST_F(EptTest, CriticalTotalsEqualiseConstituentVelocities) {
  struct Case {
    int model;
    double Atot, reference;
  };
  // After an exchange the critical total is that of A at the given total of B.
  const Case cases[] = {
      {0, 1e-6, 1.94796963049e-6}, {1, 1e-6, 2.04854015933e-6}, {1, 1e-5, 1.73333333333e-5},
      {2, 1e-6, 1.59239812525e-6}, {2, 1e-5, 7.85591718228e-6}, {3, 1e-6, 2.0922212086e-6},
      {3, 1e-5, 1.9474856287e-5},  {4, 1e-6, 1.52788132443e-6}, {4, 1e-5, 7.14313942993e-6},
  };
  for (const Case& c : cases) {
    const SiteModel& m = kModels[c.model];
    SCOPED_TRACE(testing::Message() << m.name << " " << c.Atot);
    // The given total is the caller's A, or the caller's B after an exchange.
    const bool swap = m.vB < m.vA;
    Boundary r = Call(m, swap ? 1e-6 : c.Atot, swap ? c.Atot : 1e-6, true);
    ASSERT_TRUE(r.ok);
    EXPECT_LT(Rel(r.crit, c.reference), 2e-6);
    Boundary at = Call(m, swap ? r.crit : c.Atot, swap ? c.Atot : r.crit, false);
    const Constituents k = Bound(m, at);
    const double vA = (at.afree * m.vA + k.fluxBoundA) / (at.afree + k.boundA);
    const double vB = (at.bfree * m.vB + k.fluxBoundB) / (at.bfree + k.boundB);
    EXPECT_LT(Rel(vA, vB), 1e-5);
  }
}

TEST_F(EptTest, SwappedDispatcherEqualsTheMirroredKernel) {
  Boundary r = Call(kModels[2], 2e-6, 1e-6, true);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.swap);
  double a, b, ab, aab, crit, vs, vf, as, af, bs, bf;
  bool pa, pb;
  // The kernel's A is the caller's B; its AAB complex is the caller's ABB.
  ASSERT_TRUE(EPT_AABC({.vA = 4, .vB = 6, .vAB = 9, .vABB = 11, .K = 1e6, .K2seq = 2.5e5}, 1e-6,
                       2e-6,
                       {.afree = &a, .bfree = &b, .abcomplex = &ab, .abbcomplex = &aab,
                        .Btot_critphasetrans_atAtot = &crit, .bPhaseAPrimary = &pa,
                        .bPhaseBPrimary = &pb, .vslow = &vs, .vfast = &vf, .aslow = &as,
                        .afast = &af, .bslow = &bs, .bfast = &bf}));
  EXPECT_EQ(r.afree, b);
  EXPECT_EQ(r.bfree, a);
  EXPECT_EQ(r.c[1], ab);
  EXPECT_EQ(r.c[2], aab);
  EXPECT_EQ(r.crit, crit);
  EXPECT_EQ(r.aPrimary, pb);
  EXPECT_EQ(r.bPrimary, pa);
  EXPECT_EQ(r.vslow, vs);
  EXPECT_EQ(r.vfast, vf);
  EXPECT_EQ(r.aslow, bs);
  EXPECT_EQ(r.afast, bf);
  EXPECT_EQ(r.bslow, as);
  EXPECT_EQ(r.bfast, af);
}

TEST_F(EptTest, WeakFurtherSitesTendToTheOneToOneResult) {
  const SiteModel one = kModels[0];
  SiteModel two = kModels[1], three = kModels[3];
  two.Kseq[2] = 1e-3;
  three.Kseq[2] = 1e-3;
  for (double Bt : {5e-7, 3e-6}) {
    const Boundary r1 = Call(one, 1e-6, Bt, true);
    for (const SiteModel& m : {two, three}) {
      SCOPED_TRACE(testing::Message() << m.name << " " << Bt);
      const Boundary r = Call(m, 1e-6, Bt, true);
      EXPECT_EQ(r.aPrimary, r1.aPrimary);
      EXPECT_LT(Rel(r.vfast, r1.vfast), 1e-6);
      EXPECT_LT(Rel(r.afast, r1.afast), 1e-6);
      EXPECT_LT(Rel(r.bfast, r1.bfast), 1e-6);
      EXPECT_LT(Rel(r.crit, r1.crit), 1e-5);
    }
  }
}

// Vector and transition-line forms: log10 totals, linear species, log10 critical totals equal
// to the scalar ones; a total of A of 0 or below ends with no transition (1e10) instead of
// growing the bracket for ever.
TEST_F(EptTest, VectorAndTransitionLineForms) {
  float A[] = {0, -6.0f, -5.0f};
  float B[] = {0, -5.5f, -6.0f};
  float afree[3], crit[3], vslow[3], vfast[3], as[3], af[3], bs[3], bf[3];
  bool pa[3], pb[3], swap = true;
  const EPTSystem twoSites{.vA = 4, .vB = 6, .vAB = 9, .vABB = 11, .K = 1e6, .K2seq = 2.5e5};
  ASSERT_TRUE(EPT_ABC2Site_vec(&swap, 2, true, twoSites, A, B,
                               {.afree = afree, .Btot_critphasetrans_atAtot = crit,
                                .bPhaseAPrimary = pa, .bPhaseBPrimary = pb, .vslow = vslow,
                                .vfast = vfast, .aslow = as, .afast = af, .bslow = bs,
                                .bfast = bf}));
  EXPECT_FALSE(swap);
  for (int i = 1; i <= 2; ++i) {
    const Boundary r = Call(kModels[1], std::pow(10.0, A[i]), std::pow(10.0, B[i]), true);
    EXPECT_FLOAT_EQ(afree[i], static_cast<float>(r.afree));
    EXPECT_FLOAT_EQ(crit[i], static_cast<float>(std::log10(r.crit)));
    EXPECT_FLOAT_EQ(vfast[i], static_cast<float>(r.vfast));
    EXPECT_FLOAT_EQ(bf[i], static_cast<float>(r.bfast));
    EXPECT_EQ(pa[i], r.aPrimary);
  }
  // Transition lines of all kernels, linear totals, with a non-positive total of A.
  float lineA[] = {0, 1e-6f, 0.0f, -1e-6f};
  float line[4];
  ASSERT_TRUE(EPT_ABC2Site_transline(nullptr, 3, twoSites, lineA, line, false));
  EXPECT_NEAR(line[1], 2.04854015933e-6, 1e-11);
  EXPECT_EQ(line[2], 1e10f);
  EXPECT_EQ(line[3], 1e10f);
  const EPTSystem threeSites{.vA = 4, .vB = 6, .vAB = 9, .vABB = 11, .vABBB = 12,
                             .K = 1e6, .K2seq = 3e5, .K3seq = 5e4};
  ASSERT_TRUE(EPT_ABTrimer_transline(nullptr, 3, threeSites, lineA, line, false));
  EXPECT_NEAR(line[1], 2.0922212086e-6, 1e-11);
  EXPECT_EQ(line[2], 1e10f);
  // Exchanged: the first array receives totals of A at the totals of B in the second.
  float first[] = {0, 0.0f}, second[] = {0, 1e-6f};
  EPTSystem exchanged = threeSites;
  exchanged.vA = 6;
  exchanged.vB = 4;
  ASSERT_TRUE(EPT_ABTrimer_transline(&swap, 1, exchanged, first, second, false));
  EXPECT_TRUE(swap);
  EXPECT_NEAR(first[1], 1.52788132443e-6, 1e-11);
  float vecA[] = {0, 0.0f}, vecB[] = {0, 1e-6f}, vcrit[2];
  ASSERT_TRUE(EPT_AAABC_vec(1, false, threeSites, vecA, vecB,
                            {.Btot_critphasetrans_atAtot = vcrit, .vslow = vslow,
                             .vfast = vfast, .aslow = as, .afast = af, .bslow = bs,
                             .bfast = bf}));
  EXPECT_EQ(vcrit[1], 1e10f);
  EXPECT_EQ(vslow[1], 6.0f);
  EXPECT_EQ(bs[1], 1e-6f);
}

TEST_F(EptTest, OneComponentAndLimitingCases) {
  // Only B: one boundary of free B.
  for (const SiteModel& m : kModels) {
    SCOPED_TRACE(m.name);
    const Boundary r = Call(m, 0, 2e-6, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.vslow, m.vB);
    EXPECT_EQ(r.vfast, m.vB);
    EXPECT_EQ(r.bslow, 2e-6);
    EXPECT_EQ(r.aslow + r.afast + r.bfast, 0.0);
    const Boundary s = Call(m, 2e-6, 0, false);
    EXPECT_EQ(s.vslow, m.vA);
    EXPECT_EQ(s.aslow, 2e-6);
  }
  // Equal free velocities: the critical total of A + B is the total of A, and equal totals
  // are A primary.
  SiteModel same = kModels[0];
  same.vB = 4;
  Boundary r = Call(same, 1e-6, 1e-6, true);
  EXPECT_EQ(r.crit, 1e-6);
  EXPECT_TRUE(r.aPrimary);
  // B as fast as the complex: no finite transition, B primary, no co-sedimenting A.
  same = kModels[0];
  same.vB = 9;
  r = Call(same, 1e-6, 1e-3, true);
  EXPECT_EQ(r.crit, kNoPhaseTransition);
  EXPECT_TRUE(r.bPrimary);
  EXPECT_EQ(r.afast, r.c[1]);
  // A constant of 0 or constants too weak for a transition below 1e10.
  for (double K : {0.0, 1e-12}) {
    for (int model : {0, 1, 3}) {
      SiteModel weak = kModels[model];
      weak.Kseq = {0, K, K, K};
      r = Call(weak, 1e-6, 1e-6, true);
      ASSERT_TRUE(r.ok);
      // The closed form of A + B gives the far transition itself; the search stops at 1e10.
      if (model == 0 && K > 0)
        EXPECT_NEAR(r.crit, 2.0 / (3 * K), 1e-6 / K);
      else
        EXPECT_EQ(r.crit, kNoPhaseTransition);
      EXPECT_TRUE(r.bPrimary);
      EXPECT_NEAR(r.vfast, 6, 1e-6);
      EXPECT_TRUE(std::isfinite(r.afast));
    }
  }
  // The second complex may be slower than the first.
  SiteModel slowABB = kModels[1];
  slowABB.v[2] = 8;
  EXPECT_TRUE(Call(slowABB, 1e-6, 1e-6, false).ok);
}

// Refused calls: one box per text and command, false, outputs untouched.
TEST_F(EptTest, RefusalsShowEachTextOncePerCommand) {
  SiteModel wrong = kModels[1];
  wrong.v[2] = 5;  // ABB slower than free B
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Call(wrong, 1e-6, 1e-6, false).ok);
  SiteModel invalid = kModels[1];
  invalid.vB = 4;
  invalid.Kseq = {0, 0, 0, 0};
  const Boundary r = Call(invalid, 1e-6, 1e-6, false);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.vfast, -1);
  invalid.Kseq[2] = 1e5;  // a positive constant makes equal velocities valid
  EXPECT_TRUE(Call(invalid, 1e-6, 1e-6, false).ok);
  EXPECT_FALSE(Call(kModels[3], -1e-6, 1e-6, false).ok);
  ASSERT_EQ(Errors(), 3);
  EXPECT_EQ(Boxes()[0].text, "wrong order of velocities in EPT_ABBC");
  EXPECT_EQ(Boxes()[1].text, "invalid input in EPT_ABBC");
  EXPECT_EQ(Boxes()[2].text, "negative concentrations in EPT_ABBBC");
  // The next command shows them again.
  ResetMassActionWarnings();
  EXPECT_FALSE(Call(wrong, 1e-6, 1e-6, false).ok);
  EXPECT_EQ(Errors(), 4);
  // Missing boundary outputs: false without a message.
  double v;
  EXPECT_FALSE(EPT_ABC(nullptr, {.vA = 4, .vB = 6, .vAB = 9, .K = 1e6}, 1e-6, 1e-6,
                       {.vslow = &v, .vfast = &v, .aslow = &v, .afast = &v, .bslow = &v}));
  EXPECT_EQ(Errors(), 4);
}

TEST_F(EptTest, ApparentMassOfTheReactionBoundary) {
  // One total 0: the other component's mass, in either order of the s-values.
  EXPECT_EQ(MassReact_ABC(4, 50000, 6, 80000, 9, 0, 1e-6, 1e6), 80000);
  EXPECT_EQ(MassReact_ABC(6, 80000, 4, 50000, 9, 1e-6, 0, 1e6), 80000);
  EXPECT_EQ(MassReact_ABC(4, 50000, 6, 80000, 9, 1e-6, 1e-6, 0), 0);
  // A complex slower than B is refused.
  EXPECT_EQ(MassReact_ABC(4, 50000, 6, 80000, 5, 1e-6, 1e-6, 1e6), -1);
  EXPECT_EQ(Boxes().back().text, "wrong order of velocities in EPT_ABC");
  // Between the masses of the reaction boundary's constituents and the complex.
  const double M = MassReact_ABC(4, 50000, 6, 80000, 9, 1e-6, 3e-6, 1e6);
  EXPECT_GT(M, 50000);
  EXPECT_LT(M, 130000);
  float At[] = {0, -6.0f}, Bt[] = {0, -5.52287874f}, out[2];
  ASSERT_TRUE(MassReact_ABC_vec(1, true, out, 4, 50000, 6, 80000, 9, At, Bt, 1e6));
  EXPECT_NEAR(out[1], M, 1e-3 * M);
}

}  // namespace
