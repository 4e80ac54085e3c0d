// Self-association profiles: the oligomer constants of the two-step forms, the local slots, the
// concentration link of A, and the non-ideal procedure against the ideal profile and against
// each radius's own fixed point.
#include <gtest/gtest.h>

#include <cmath>

#include "massaction/sedeq_profiles.h"
#include "model/state.h"
#include "sedeq_experiment.h"
#include "sedeq_members.h"
#include "support/testing.h"

namespace {

using sedeq_test::EqExperiment;
using sedeq_test::Sigma;

class SedEqSelfAssociationTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    sedeq_test::SetComponentMasses();
    bAutoVaryConc = false;
  }
  long double MbA(CExperiment* xp) {
    return (1.0L - (long double)xp->VBAR * xp->fBufferDensity) * AssocMassA;
  }
};

TEST_F(SedEqSelfAssociationTest, SecondStepConstantsAndLocalSlots) {
  struct Row {
    void (*profile)(CExperiment*);
    float m, n;              // MoMNassocM, MoMNassocN (the 1-2-4 member ignores them)
    int q2;                  // size of the second oligomer
    long double logOverall;  // of the second oligomer
  };
  // logKaMoTe148 = 3, logKaMoOct148 = 2, second step given apart.
  const Row rows[] = {{SedEqCalculateHomoAssocMoDiTe, 0, 0, 4, 8},
                      {SedEqCalculateHomoMN, 2, 6, 6, 11}};
  for (const Row& row : rows) {
    Vary148SecondStepDiff = 1;
    logKaMoTe148 = 3;
    logKaMoOct148 = 2;
    MoMNassocM = row.m;
    MoMNassocN = row.n;
    EqExperiment xp({{12000}, {12000}}, 3);
    xp->ppMultiLocalConcentrations[1][1] = 2e-3f;
    xp->ppMultiLocalConcentrations[2][1] = 0.0f;
    row.profile(xp.get());
    const long double c1 = 2e-3f;
    EXPECT_NEAR(xp->ppMultiLocalConcentrations[1][2], 1e3L * c1 * c1, 1e-6 * 1e3 * c1 * c1);
    const long double cn = std::pow(10.0L, row.logOverall) * std::pow(c1, (long double)row.q2);
    EXPECT_NEAR(xp->ppMultiLocalConcentrations[1][3], cn, 1e-6 * cn);
    // A scan without monomer has no oligomers and no signal.
    EXPECT_EQ(xp->ppMultiLocalConcentrations[2][2], 0.0f);
    EXPECT_EQ(xp->ppMultiLocalConcentrations[2][3], 0.0f);
    for (float v : xp.Fit(2)) EXPECT_EQ(v, 0.0f);
  }
}

TEST_F(SedEqSelfAssociationTest, ReadsAndWritesTheExperimentItsALinkNames) {
  bSedEqMassConservation = true;
  ihomoassocn = 2;
  HomoAssocKa = 6;
  EqExperiment own({{15000}}, 5), master({{15000}}, 5), alone({{15000}}, 5);
  own->pLocalConcentrations[1] = 1e-6f;
  master->pLocalConcentrations[1] = 3e-6f;
  alone->pLocalConcentrations[1] = 3e-6f;
  CExperiment* set[31] = {};
  set[own->iExperimentNumber] = own.get();
  set[master->iExperimentNumber] = master.get();
  ppAllExperiments = set;
  iLINKCONCSA.assign(31, 0);
  for (int i = 1; i <= 30; ++i) iLINKCONCSA[i] = i;
  iLINKCONCSA[own->iExperimentNumber] = master->iExperimentNumber;

  SedEqCalculateHomoAssoc(own.get());
  SedEqCalculateHomoAssoc(alone.get());
  EXPECT_EQ(own.Fit(1), alone.Fit(1));  // the master's total
  EXPECT_EQ(own->ppMultiLocalConcentrations[1][1], -1.0f);
  EXPECT_EQ(master->ppMultiLocalConcentrations[1][1], alone->ppMultiLocalConcentrations[1][1]);
  for (float v : master.Fit(1)) EXPECT_EQ(v, 0.0f);

  // A record the set does not hold under its number (a template) uses its own values.
  set[own->iExperimentNumber] = alone.get();
  own.ClearFit();
  SedEqCalculateHomoAssoc(own.get());
  EXPECT_NE(own.Fit(1), alone.Fit(1));
  EXPECT_GT(own->ppMultiLocalConcentrations[1][1], 0.0f);
  ppAllExperiments = nullptr;
}

// The non-ideal profile at one radius: the root of c = Σ_q q·β·c1^q·exp(q·(x − 2·B1·c)), with
// x = M·σ·(r² − r0²), by bisection in long double.
long double FixedPoint(long double x, long double c1, long double beta2, long double B1) {
  const auto total = [&](long double c) {
    const long double y = x - 2 * B1 * c;
    return c1 * std::exp(y) + 2 * beta2 * c1 * c1 * std::exp(2 * y);
  };
  long double lo = 0, hi = total(0);
  for (int i = 0; i < 200; ++i) {
    const long double mid = (lo + hi) / 2;
    (total(mid) > mid ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

TEST_F(SedEqSelfAssociationTest, NonIdealProfileAtEachRadius) {
  bWithEqNonIdeality = true;
  ihomoassocn = 2;
  HomoAssocKa = 4;
  const long double c1 = 5e-5f, beta2 = 1e4;
  for (float B : {0.0f, 30.0f}) {
    EqExperiment xp({{12000}}, 2);
    EqExperiment ideal({{12000}}, 2);
    // Radii on the procedure's 0.001 cm grid, where its interpolation is exact.
    std::vector<float> radii;
    for (int k = 0; k <= 400; k += 50) radii.push_back(static_cast<float>(6.8f + k * 0.001));
    xp.SetRadii(1, radii);
    ideal.SetRadii(1, radii);
    xp->ppMultiLocalConcentrations[1][1] = ideal->ppMultiLocalConcentrations[1][1] = c1;
    xp->xExtinctionCoeffA = ideal->xExtinctionCoeffA = 1.0f;
    EqSecondVirialB = B;
    SedEqCalculateHomoAssoc(xp.get());
    bWithEqNonIdeality = false;
    SedEqCalculateHomoAssoc(ideal.get());
    bWithEqNonIdeality = true;
    const long double sigma = Sigma(12000, 20), M = MbA(xp.get());
    const long double B1 = 0.001L * B * AssocMassA;
    for (size_t i = 0; i < radii.size(); ++i) {
      const long double x = M * sigma * ((long double)radii[i] * radii[i] - (long double)7.2f * 7.2f);
      if (B == 0.0f) {
        EXPECT_NEAR(xp.Fit(1)[i], ideal.Fit(1)[i], 1e-6 * ideal.Fit(1)[i]) << radii[i];
      } else {
        const long double want = FixedPoint(x, c1, beta2, B1);
        EXPECT_NEAR(xp.Fit(1)[i], want, 1e-5 * want) << radii[i];
        EXPECT_LT(xp.Fit(1)[i], ideal.Fit(1)[i]);
      }
    }
  }
}

TEST_F(SedEqSelfAssociationTest, NonIdealDimerTetramerSlotsAreMolar) {
  bWithEqNonIdeality = true;
  EqSecondVirialB = 10;
  Vary148SecondStepDiff = 0;
  logKaMoTe148 = 4;
  logKaMoOct148 = 14;
  EqExperiment xp({{12000}}, 20);
  const long double c1 = 2e-5f;
  xp->ppMultiLocalConcentrations[1][1] = c1;
  SedEqCalculateHomoAssocMoDiTe(xp.get());
  EXPECT_NEAR(xp->ppMultiLocalConcentrations[1][2], 1e4L * c1 * c1, 1e-6 * 1e4 * c1 * c1);
  EXPECT_NEAR(xp->ppMultiLocalConcentrations[1][3], 1e14L * std::pow(c1, 4.0L),
              1e-6 * 1e14 * std::pow(c1, 4.0L));
  EXPECT_GT(xp.Fit(1)[19], xp.Fit(1)[0]);
}

}  // namespace
