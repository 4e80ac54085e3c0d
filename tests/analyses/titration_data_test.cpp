// The titration of analysis 3: the integrated-heat table loads with its injections and the
// volume the program gives such tables, its concentration columns follow the unmixed-neck
// dilution of the true loadings, its raw and normalised heats agree with the syringe
// concentration to be entered, and its heats scatter about the single-site closed form of the
// true parameters with the true noise. Also the truth of analysis 5, which combines 3 and 4.
#include <cmath>
#include <string>
#include <vector>

#include "analysis_data.h"

namespace {
using namespace analysis_data;

const char* const kTitrationAnalysis = "3-titration";
constexpr int kInjections = 30;

class TitrationDataTest : public AnalysisDataTest {
 protected:
  void SetUp() override {
    AnalysisDataTest::SetUp();
    ASSERT_TRUE(Load(x, kTitrationAnalysis, "titration.DAT", ITC));
    ASSERT_EQ(x.NDAT[1], kInjections);
    const double V0 = truth["cell_volume"];
    // Unmixed neck: after S uL injected, cell M0 (1 - S/2V0)/(1 + S/2V0), titrant
    // X0 (S/V0)/(1 + S/2V0) with equal injections.
    for (int j = 0; j <= kInjections; ++j) {
      const double s = 10.0 * j, f = 1 + s / (2 * V0);
      cell.push_back(truth["cell_conc"] * (1 - s / (2 * V0)) / f);
      titrant.push_back(truth["syringe_conc"] * s / V0 / f);
    }
  }
  CExperiment x;
  Truth truth{kTitrationAnalysis};
  std::vector<double> cell, titrant;  // uM, before injection 1 and after each injection
};

TEST_F(TitrationDataTest, TableLoadsWithTheConcentrationsOfTheUnmixedNeck) {
  EXPECT_EQ(x.DataType, TITRATION);
  EXPECT_FLOAT_EQ(x.ITCcellvolume, float(truth["cell_volume"]));
  EXPECT_FLOAT_EQ(x.ITCInicellconc, float(truth["cell_conc"]));
  EXPECT_EQ(x.ITCsyringconc, 0.0f);  // not in the file: entered in the experiment's dialog
  EXPECT_TRUE(x.bITCUnmixedNeck);
  EXPECT_TRUE(x.bITCTitrateBintoA);
  EXPECT_FALSE(x.bWeightWithDataConfidenceLimit);
  for (int j = 1; j <= kInjections + 1; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(x.ITCcellconc[j], cell[j - 1], 6e-3);
    EXPECT_NEAR(x.ITCinjconc[j], titrant[j - 1], 6e-3);
    if (j > kInjections) break;
    EXPECT_EQ(x.ITCinjvol[j], 10.0f);
    EXPECT_NEAR(x.ppRData[1][j], titrant[j] / cell[j], 1e-6);
  }
}

// Entering the syringe concentration compares the heats of the file with the normalised ones:
// heat (ucal) = normalised heat X0 v 1e-6 in every row, to the six decimals of the heat column (as floats).
TEST_F(TitrationDataTest, RawAndNormalisedHeatsAgreeWithTheSyringeConcentration) {
  const double perMole = truth["syringe_conc"] * 10.0 * 1e-6;
  for (int j = 1; j <= kInjections; ++j)
    EXPECT_NEAR(x.ppADataRef[1][j], x.ppAData[1][j] * perMole, 2e-6) << j;
}

// NDH = [AB_after (1 + v/2V0) - AB_before (1 - v/2V0)] 1000 dH V0 / (X0 v 1e-6) + offset.
TEST_F(TitrationDataTest, HeatsScatterAboutTheClosedFormWithTheTrueNoise) {
  const double K = std::pow(10.0, truth["logKa"]), dH = truth["dH"];
  const double active = 1 - truth["incompetent_A"], V0 = truth["cell_volume"];
  const double X0 = truth["syringe_conc"], v = 10.0, noise = truth["noise_sd"];
  double sum = 0, squares = 0;
  for (int j = 1; j <= kInjections; ++j) {
    const double before = ComplexAB(active * 1e-6 * cell[j - 1], 1e-6 * titrant[j - 1], K);
    const double after = ComplexAB(active * 1e-6 * cell[j], 1e-6 * titrant[j], K);
    const double heat = (after * (1 + 0.5 * v / V0) - before * (1 - 0.5 * v / V0)) * dH * 1000;
    const double model = heat * V0 / (X0 * v * 1e-6) + truth["offset"];
    const double z = (x.ppAData[1][j] - model) / noise;
    sum += z;
    squares += z * z;
  }
  // Mean and mean square of 30 standard normal deviates, within about three of their errors.
  EXPECT_NEAR(sum / kInjections, 0.0, 3 / std::sqrt(double(kInjections)));
  EXPECT_NEAR(squares / kInjections, 1.0, 0.75);
}

// Analysis 5 fits 3 and 4 together: its truth is theirs, and the shared logKa is expected to
// be better defined than by either alone.
TEST(CombinedAnalysisTruth, IsThatOfTheTitrationAndTheIsotherm) {
  const Truth both("5-titration-isotherm"), titration(kTitrationAnalysis), isotherm("4-isotherm");
  EXPECT_EQ(both["logKa"], titration["logKa"]);
  EXPECT_EQ(both["logKa"], isotherm["logKa"]);
  EXPECT_EQ(both["dH"], titration["dH"]);
  EXPECT_EQ(both["incompetent_A_titration"], titration["incompetent_A"]);
  EXPECT_EQ(both["offset"], titration["offset"]);
  EXPECT_EQ(both["noise_titration"], titration["noise_sd"]);
  for (const char* s : {"sA", "sB", "sAB"}) EXPECT_EQ(both[s], isotherm[s]) << s;
  EXPECT_EQ(both["noise_isotherm"], isotherm["noise_sd"]);
  EXPECT_EQ(isotherm["incompetent_A"], 0.0);
  EXPECT_LT(both["se_logKa"], titration["se_logKa"]);
  EXPECT_LT(both["se_logKa"], isotherm["se_logKa"]);
}

}  // namespace
