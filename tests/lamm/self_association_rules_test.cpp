// Coefficient rules of rapid self-association, against the mass-action equations they solve:
// the monomer-trimer root and the monomer-dimer ratio by their residuals over many decades, and
// the look-up table against an independent bisection of c_tot(c1) = c.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "lamm/self_association_rules.h"

namespace {

TEST(SelfAssociationRules, MonomerTrimerRootSolvesMassActionOverAllDecades) {
  for (double c : {1e-3, 1.0, 37.0}) {
    for (double a = 1e-20; a <= 1e8 * 1.0001; a *= 10) {  // a = K c^2
      const double K = a / (c * c);
      const double c1 = CLCMONOMOTRI(c, K);
      ASSERT_GT(c1, 0);
      ASSERT_LE(c1, c);
      EXPECT_LE(std::fabs(c1 + K * c1 * c1 * c1 - c), 1e-14 * c) << "c " << c << " Kc^2 " << a;
    }
    EXPECT_EQ(CLCMONOMOTRI(c, 0), c);
    // Odd in c: a slightly negative node value gives the mirrored root.
    EXPECT_DOUBLE_EQ(CLCMONOMOTRI(-c, 2.0), -CLCMONOMOTRI(c, 2.0));
  }
}

TEST(SelfAssociationRules, MonomerDimerRatioSolvesMassAction) {
  // c = c1 + K c1^2 and x = K c1, so x (1 + x) = K c.
  for (double Kc = 1e-18; Kc <= 1e12; Kc *= 7.3) {
    const double x = selfassoc::MonomerDimerRatio(Kc, 1.0);
    EXPECT_NEAR(x * (1 + x), Kc, 1e-14 * Kc) << Kc;
  }
  EXPECT_EQ(selfassoc::MonomerDimerRatio(2.0, 0.0), 0);
  EXPECT_EQ(selfassoc::MonomerDimerRatio(2.0, -1e-4), 0);  // no NaN below zero
  EXPECT_EQ(selfassoc::MonomerDimerRatio(0.0, 5.0), 0);
  // At c = 0 the averages are the monomer's.
  EXPECT_EQ(selfassoc::OligomerAverageS(0, 4, 6), 4);
  EXPECT_EQ(selfassoc::OligomerAverageD(0, 2, 7e-7, 5.5e-7), 7e-7);
}

// The fused averages against mass action written from the monomer side: c = c1 + K c1^2, the
// signal-weighted s and the D of the rule, over many decades of K c.
TEST(SelfAssociationRules, MonomerDimerAveragesFollowMassAction) {
  const double sMo = 4, sDi = 6, DMo = 7e-7, DDi = 5.5e-7;
  for (double Kc1 = 1e-18; Kc1 <= 1e12; Kc1 *= 7.3) {
    const double K = 2.5, c1 = Kc1 / K, c = c1 + K * c1 * c1;
    const double s = (sMo * c1 + sDi * K * c1 * c1) / c;
    const double D = (DMo * c1 + 2 * DDi * K * c1 * c1) / (c1 + 2 * K * c1 * c1);
    const selfassoc::Averages a = selfassoc::MonomerDimerAverages(K, c, sMo, sDi, DMo, DDi);
    // The pair form, the total in either lane beside one without dimer.
    const selfassoc::AveragePair p =
        selfassoc::MonomerDimerAveragePair(K, c, -1e-4, sMo, sDi, DMo, DDi);
    const selfassoc::AveragePair q =
        selfassoc::MonomerDimerAveragePair(K, 0, c, sMo, sDi, DMo, DDi);
    for (const selfassoc::Averages& v : {a, p.a, q.b}) {
      EXPECT_NEAR(v.s, s, 1e-14 * s) << Kc1;
      EXPECT_NEAR(v.D, D, 1e-14 * D) << Kc1;
    }
    for (const selfassoc::Averages& v : {p.b, q.a}) {
      EXPECT_EQ(v.s, sMo);
      EXPECT_EQ(v.D, DMo);
    }
  }
  for (double c : {0.0, -1e-4}) {  // no dimer, no NaN
    const selfassoc::Averages a = selfassoc::MonomerDimerAverages(2, c, sMo, sDi, DMo, DDi);
    EXPECT_EQ(a.s, sMo);
    EXPECT_EQ(a.D, DMo);
  }
  EXPECT_EQ(selfassoc::MonomerDimerAverages(0, 5, sMo, sDi, DMo, DDi).s, sMo);
  EXPECT_EQ(selfassoc::MonomerDimerAveragePair(0, 5, NAN, sMo, sDi, DMo, DDi).a.s, sMo);
  EXPECT_EQ(selfassoc::MonomerDimerAveragePair(2, 5, NAN, sMo, sDi, DMo, DDi).b.D, DMo);
}

// The two table models as the test writes them: monomer + n2-mer + n3-mer with association
// constants Ka (c1^n2) and Kb (c1^n3).
struct Model {
  int n2, n3;
  double Ka, Kb;
  double s[3], D[3];
  double Ctot(double c1) const { return c1 + Ka * std::pow(c1, n2) + Kb * std::pow(c1, n3); }
  double S(double c1) const {
    const double a = Ka * std::pow(c1, n2 - 1), b = Kb * std::pow(c1, n3 - 1);
    return (s[0] + a * s[1] + b * s[2]) / (1 + a + b);
  }
  double Dc(double c1) const {
    const double a = Ka * std::pow(c1, n2 - 1), b = Kb * std::pow(c1, n3 - 1);
    return (D[0] + n2 * a * D[1] + n3 * b * D[2]) / (1 + n2 * a + n3 * b);
  }
  // c1 with Ctot(c1) = c by bisection in log c1.
  double Monomer(double c) const {
    double lo = 0, hi = c;
    for (int k = 0; k < 200; ++k) {
      const double mid = 0.5 * (lo + hi);
      (Ctot(mid) < c ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }
};

selfassoc::LookUpTable Build(const Model& m) {
  selfassoc::LookUpTable t;
  EXPECT_TRUE(t.Build(1000, 1e-5, 100, [&](double c) { return m.Ctot(c); },
                      [&](double c) { return m.S(c); }, [&](double c) { return m.Dc(c); }));
  return t;
}

TEST(SelfAssociationRules, TableMatchesBisectionOfTheMassAction) {
  const Model models[] = {
      {4, 8, 1e-2, 1e-9, {4, 9, 14}, {7e-7, 4.5e-7, 3.2e-7}},  // monomer-tetramer-octamer
      {2, 4, 0.5, 1e-2, {4, 6, 9}, {7e-7, 5.5e-7, 4.5e-7}},    // monomer-dimer-tetramer
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.n2);
    selfassoc::LookUpTable t = Build(m);
    ASSERT_EQ(t.Rows(), 1000);
    EXPECT_DOUBLE_EQ(t.RowAt(1).c1, 1e-5);
    EXPECT_DOUBLE_EQ(t.RowAt(1000).c1, 100);
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> logc(std::log(1e-3), std::log(30.0));
    for (int k = 0; k < 50; ++k) {
      const double c = std::exp(logc(gen));
      const double c1 = m.Monomer(c);
      const auto r = t.Look(c);
      EXPECT_NEAR(r.s, m.S(c1), 1e-4 * m.S(c1)) << c;
      EXPECT_NEAR(r.D, m.Dc(c1), 1e-4 * m.Dc(c1)) << c;
    }
    // Outside the table: the first and the last row.
    EXPECT_EQ(t.Look(0).s, t.RowAt(1).s);
    EXPECT_EQ(t.Look(t.RowAt(1).ctot).D, t.RowAt(1).D);
    EXPECT_EQ(t.Look(2 * t.RowAt(1000).ctot).s, t.RowAt(1000).s);
  }
}

// A look-up just below a previous one (within ten rows) interpolates on its own segment: the
// warm start gives what a search from row 1 gives.
TEST(SelfAssociationRules, WarmStartedSearchEqualsSearchFromTheFirstRow) {
  const Model m{2, 4, 0.5, 1e-2, {4, 6, 9}, {7e-7, 5.5e-7, 4.5e-7}};
  selfassoc::LookUpTable warm = Build(m);
  for (int p : {500, 700}) {
    for (int below = 1; below <= 12; ++below) {
      warm.Look(warm.RowAt(p).ctot);  // hint at row p
      const double c = 0.5 * (warm.RowAt(p - below).ctot + warm.RowAt(p - below + 1).ctot);
      selfassoc::LookUpTable fresh = Build(m);
      const auto a = warm.Look(c), b = fresh.Look(c);
      EXPECT_EQ(a.s, b.s) << p << " " << below;
      EXPECT_EQ(a.D, b.D) << p << " " << below;
      EXPECT_EQ(warm.Hint(), p - below + 1);
    }
  }
}

}  // namespace
