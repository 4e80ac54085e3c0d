// Grids, syringe rules, noise model and template naming of simulated titration series, against
// values worked out by hand from the rules (dilution factors, the Tellinghuisen ratio, the Kd
// rule's final titrant).
#include <cmath>
#include <string>

#include "experiment/experiment.h"
#include "itc/simulation_templates.h"
#include "titration_fixture.h"

namespace {

using itc_test::TitrationTest;
class SimulationDesignTest : public TitrationTest {};

TEST_F(SimulationDesignTest, GeometricGridOfCellConcentrations) {
  const std::vector<float> three = GeometricGrid(1, 100, 3);
  ASSERT_EQ(three.size(), 4u);
  EXPECT_NEAR(three[1], 1, 1e-5);
  EXPECT_NEAR(three[2], 10, 1e-4);
  EXPECT_NEAR(three[3], 100, 1e-3);
  for (int n : {1, 2}) {  // an answer of 1 gives the two limits
    const std::vector<float> two = GeometricGrid(2, 50, n);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_NEAR(two[1], 2, 1e-5);
    EXPECT_NEAR(two[2], 50, 1e-4);
  }
}

// 30 injections of 10 µL into 1400 µL: S = 300 µL.
TEST_F(SimulationDesignTest, SyringeRules) {
  struct Case {
    const char* what;
    SyringeRule rule;
    float M0, RefKd, ratio;
    float syringe, finalTitrant;
  };
  const Case cases[] = {
      {"Tellinghuisen c = 10", SyringeRule::Tellinghuisen, 10, 1, 1, 249.11f, 43.961f},
      {"Kd rule, tight: 2 M0", SyringeRule::Kd, 10, 1, 3, 113.33f, 20},
      {"Kd rule, 3 Kd above 2 M0", SyringeRule::Kd, 1, 1, 3, 17.0f, 3},
      {"Kd rule, weak: 3 Kd", SyringeRule::Kd, 1, 10, 3, 170.0f, 30},
      {"ratio rule", SyringeRule::Ratio, 10, 1, 10, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ITCSeriesSettings s;
    s.RefKd = c.RefKd;
    const SyringeDesign d = DesignSyringe(c.rule, s, c.M0, c.ratio, c.M0, 1400, 300);
    EXPECT_NEAR(d.dilutionsyrcellfactor, 5.6667, 1e-4);
    EXPECT_NEAR(d.dilutioncellfactor, 1.2143, 1e-4);
    EXPECT_NEAR(d.syringe, c.syringe, 0.01);
    if (c.finalTitrant > 0) {
      EXPECT_NEAR(d.finalTitrant, c.finalTitrant, 1e-3);
    }
  }
  ITCSeriesSettings s;
  s.RefKd = 1;
  EXPECT_NEAR(DesignSyringe(SyringeRule::Tellinghuisen, s, 10, 1, 10, 1400, 300).Rm, 5.3381,
              1e-4);
  // A ratio below the minimum is raised to it: c = 10000 gives Rm 1.16 < 1.3.
  EXPECT_NEAR(DesignSyringe(SyringeRule::Tellinghuisen, s, 10000, 1, 10000, 1400, 300).Rm, 1.3,
              1e-6);
}

TEST_F(SimulationDesignTest, TemplateSettingsNoiseAndNames) {
  auto t = MakeTitrationTemplate(100);
  EXPECT_EQ(t->DataType, TITRATION);
  EXPECT_EQ(t->ExperimentType, ITC);
  EXPECT_EQ(t->ITCsyringconc, 100);
  EXPECT_EQ(t->ITCsyingeconcIniRef, 100);
  EXPECT_EQ(t->ITCInicellconc, 10);
  EXPECT_EQ(t->ITCcellvolume, 1400);
  EXPECT_TRUE(t->bITCTitrateAintoB);
  EXPECT_TRUE(t->blocalAutoVaryBaseline);
  EXPECT_TRUE(t->bIsActive);
  EXPECT_EQ(t->ExperimentalNoise, 100);
  EXPECT_EQ(t->fAverageTemperature, 25);
  EXPECT_EQ(t->ABCMolarRatios[4], 1);
  EXPECT_EQ(t->pLocalConcentrations[4], 0);

  ITCSeriesSettings s;
  s.NoiseConstant = 100;
  s.NoiseCellConcPropFact = 2;
  s.psyrcellratios = {0, 10, 20};
  PrepareSeriesTemplate(*t, s, 10, 10, 2, 3, 6, 300);
  EXPECT_NEAR(t->ExperimentalNoise, 101.98, 0.005);
  EXPECT_EQ(std::string(t->ExperimentFileName), "simITC_xp6_rep3_scratio2");
  EXPECT_NEAR(t->ITCsyringconc, 200, 1e-3);  // ratio 2 of the list times the cell conc.
  EXPECT_EQ(t->ITCsyingeconcIniRef, t->ITCsyringconc);
  EXPECT_EQ(t->ITCInicellconc, 10);
}

}  // namespace
