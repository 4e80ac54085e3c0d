// The isotherm of analysis 4: the file loads as a weight-average s isotherm with A as abscissa
// and one smooth curve per series of constant B, and its values scatter about the signal-
// weighted average s of A + B <-> AB at the true parameters with the true noise.
#include <cmath>
#include <string>

#include "analysis_data.h"

namespace {
using namespace analysis_data;

const char* const kIsothermAnalysis = "4-isotherm";
constexpr int kIsothermPoints = 22;

// Absorbance-weighted average s of free A, free B and AB (AB absorbs as A plus B) at totals
// a, b (M).
double WeightAverageS(double a, double b, double K, double eA, double eB, double sA, double sB,
                      double sAB) {
  const double ab = ComplexAB(a, b, K);
  return (eA * (a - ab) * sA + eB * (b - ab) * sB + (eA + eB) * ab * sAB) / (eA * a + eB * b);
}

class IsothermDataTest : public AnalysisDataTest {
 protected:
  void SetUp() override {
    AnalysisDataTest::SetUp();
    ASSERT_TRUE(Load(x, kIsothermAnalysis, "sw.isotherm", ISOTHERM));
    ASSERT_EQ(x.NDAT[1], kIsothermPoints);
  }
  CExperiment x;
  Truth truth{kIsothermAnalysis};
};

TEST_F(IsothermDataTest, LoadsAsATwoComponentSwIsotherm) {
  EXPECT_EQ(x.DataType, SWISOTHERMDATA);
  EXPECT_EQ(x.NFILES, 1);
  EXPECT_EQ(x.PCIsoNComp, 2);
  EXPECT_TRUE(x.bAIsAbzissa);
  EXPECT_FALSE(x.bWeightWithDataConfidenceLimit);
  EXPECT_EQ(x.PrettyNDAT[1], 2 * NPRETTY);  // two series of constant B
  EXPECT_FLOAT_EQ(x.ppCAData[1][1], 0.2e-6f);
  EXPECT_FLOAT_EQ(x.ppCBData[1][1], 2e-6f);
  EXPECT_FLOAT_EQ(x.ppCAData[1][kIsothermPoints], 20e-6f);
  EXPECT_FLOAT_EQ(x.ppCBData[1][kIsothermPoints], 10e-6f);
  EXPECT_EQ(x.xExtinctionCoeffA, float(truth["extinction_A"]));
  EXPECT_EQ(x.xExtinctionCoeffB, float(truth["extinction_B"]));
}

TEST_F(IsothermDataTest, ValuesScatterAboutTheWeightAverageWithTheTrueNoise) {
  // The average reproduces the published point: log K 6, 1 uM of each, s 3.5, 5 and 6.5 S.
  ASSERT_NEAR(WeightAverageS(1e-6, 1e-6, 1e6, 1, 1, 3.5, 5, 6.5), 5.1094, 1e-4);
  const double K = std::pow(10.0, truth["logKa"]), noise = truth["noise_sd"];
  double sum = 0, squares = 0;
  for (int j = 1; j <= kIsothermPoints; ++j) {
    const double model = WeightAverageS(x.ppCAData[1][j], x.ppCBData[1][j], K,
                                        truth["extinction_A"], truth["extinction_B"],
                                        truth["sA"], truth["sB"], truth["sAB"]);
    const double z = (x.ppAData[1][j] - model) / noise;
    sum += z;
    squares += z * z;
  }
  // Mean and mean square of 22 standard normal deviates, within about three of their errors.
  EXPECT_NEAR(sum / kIsothermPoints, 0.0, 3 / std::sqrt(double(kIsothermPoints)));
  EXPECT_NEAR(squares / kIsothermPoints, 1.0, 0.9);
}

}  // namespace
