// The simplex's concentration scale: factors taken at switch-on, concentrations gathered
// relative to them and scattered back to true values, and the tables' shapes.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "fit/concentration_scale.h"

namespace catalogue_test {
namespace {

class ConcentrationScaleTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Select(bHetABC);
    VaryCtotHetA = VaryCtotHetB = 1;
  }
};

TEST_F(ConcentrationScaleTest, GatheredAsOneAfterSwitchOnAndScatteredBackToTrueValues) {
  CExperiment& v = Add(1, {SEDVELOCITY, ABSORBANCE, 5});
  CExperiment& q = Add(2, {SEDEQUILIBRIUM, ABSORBANCE, 2});
  v.pLocalConcentrations[1] = 5;
  v.pLocalConcentrations[2] = 0;  // stays 0 in the vector
  q.ppMultiLocalConcentrations[1][1] = 3e-10f;
  q.ppMultiLocalConcentrations[2][1] = 5e-11f;  // below tinyconc: factor 1
  q.ppMultiLocalConcentrations[1][2] = 0.7f;
  q.ppMultiLocalConcentrations[2][2] = 12;
  SimplexScaleConcs(true);
  EXPECT_TRUE(SimplexScaleConsOn);
  EXPECT_TRUE(bAllConcsScaled);
  const std::vector<float> g = Gathered();
  const std::vector<std::pair<std::string, float>> want = {
      {"ctot A (xp 1)", 1}, {"cA,1 (xp 2)", 1}, {"cA,2 (xp 2)", 5e-11f},
      {"ctot B (xp 1)", 0}, {"cB,1 (xp 2)", 1}, {"cB,2 (xp 2)", 1}};
  for (const auto& [name, value] : want) {
    const int k = SlotOf(name);
    ASSERT_GT(k, 0) << name;
    EXPECT_FLOAT_EQ(g[static_cast<size_t>(k)], value) << name;
  }
  // A relative step of 10 % in every slot reaches the model as 10 % of the true value.
  std::vector<float> stepped = g;
  for (float& x : stepped) x *= 1.1f;
  OptiParsToSimValues(stepped.data());
  EXPECT_FLOAT_EQ(v.pLocalConcentrations[1], 5.5f);
  EXPECT_EQ(v.pLocalConcentrations[2], 0);
  EXPECT_FLOAT_EQ(q.ppMultiLocalConcentrations[1][1], 3.3e-10f);
  EXPECT_FLOAT_EQ(q.ppMultiLocalConcentrations[2][1], 5.5e-11f);
  EXPECT_FLOAT_EQ(q.ppMultiLocalConcentrations[2][2], 13.2f);
  // Switched off, the tables are gone and concentrations travel as they are.
  SimplexScaleConcs(false);
  EXPECT_FALSE(SimplexScaleConsOn);
  EXPECT_EQ(SimplexLocalConcScale.rows, 0);
  EXPECT_TRUE(SimplexMultiLocalConcScale.empty());
  EXPECT_FLOAT_EQ(Gathered()[static_cast<size_t>(SlotOf("ctot A (xp 1)"))], 5.5f);
}

TEST_F(ConcentrationScaleTest, LightScatteringCurvesKeepUnitFactors) {
  CExperiment& d = Add(1, {DLS, AUTOCORRELATIONFCT, 3});
  for (int f = 1; f <= 3; ++f) d.ppMultiLocalConcentrations[f][1] = 4.0f * f;
  SimplexScaleConcs(true);
  const ConcScaleTable& t = SimplexMultiLocalConcScale[1];
  ASSERT_EQ(t.rows, 3);
  for (int f = 1; f <= 3; ++f)
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(PerFileConcScale(1, f, c), 1.0f) << f << " " << c;
  EXPECT_FLOAT_EQ(Gathered()[static_cast<size_t>(SlotOf("cA,3 (xp 1)"))], 12.0f);
}

TEST_F(ConcentrationScaleTest, ASecondSwitchOnRemakesTablesThatNoLongerFit) {
  CExperiment& q = Add(1, {SEDEQUILIBRIUM, ABSORBANCE, 2});
  SimplexScaleConcs(true);
  EXPECT_EQ(SimplexMultiLocalConcScale[1].rows, 2);
  // The experiment now holds four files and a second experiment joins.
  q.ReleasePerSetConcentrations();
  q.NFILES = 4;
  experiment_loading::MakeLocalConcentrationTables(q, false);
  for (int f = 1; f <= 4; ++f) q.ppMultiLocalConcentrations[f][1] = 2.0f * f;
  CExperiment& r = Add(2, {MULTISEDEQ, INTERFERENCE, 3});
  r.ppMultiLocalConcentrations[3][1] = 9;
  SimplexScaleConcs(true);
  EXPECT_EQ(SimplexMultiLocalConcScale[1].rows, 4);
  EXPECT_EQ(SimplexMultiLocalConcScale[2].rows, 3);
  EXPECT_EQ(PerFileConcScale(1, 4, 1), 8.0f);
  EXPECT_EQ(PerFileConcScale(2, 3, 1), 9.0f);
  EXPECT_EQ(PerFileConcScale(2, 4, 1), 1.0f);  // no such file: no factor is read
  const std::vector<float> g = Gathered();
  for (size_t k = 1; k < g.size(); ++k) EXPECT_FLOAT_EQ(g[k], 1.0f) << k;
}

TEST_F(ConcentrationScaleTest, MassConservationScalesSingleConcentrationsOfOwnLinksOnly) {
  bSedEqMassConservation = true;
  CExperiment& a = Add(1, {SEDEQUILIBRIUM, ABSORBANCE, 2});
  CExperiment& b = Add(2, {SEDEQUILIBRIUM, ABSORBANCE, 2});
  a.pLocalConcentrations[1] = 4;
  b.pLocalConcentrations[1] = 6;
  for (std::vector<int>* links : {&iLINKCONCSA, &iLINKCONCSB, &iLINKCONCSC}) (*links)[2] = 1;
  SimplexScaleConcs(true);
  EXPECT_TRUE(SimplexScaleConsOn);
  EXPECT_FALSE(bAllConcsScaled);
  EXPECT_TRUE(SimplexMultiLocalConcScale.empty());
  EXPECT_EQ(SingleConcScale(1, 1), 4.0f);
  EXPECT_EQ(SingleConcScale(2, 1), 1.0f);  // linked to experiment 1: no factor of its own
  EXPECT_EQ(Names(), std::vector<std::string>({"ctot A (xp 1)", "ctot B (xp 1)"}));
  EXPECT_FLOAT_EQ(Gathered()[1], 1.0f);
}

}  // namespace
}  // namespace catalogue_test
