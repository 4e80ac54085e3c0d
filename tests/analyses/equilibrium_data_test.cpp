// The equilibrium data of analysis 2: the three speeds load as one multi-speed experiment whose
// first and last radii are the meniscus and the bottom, every scan holds the loading in the
// sector-shaped cell (mass conservation), and each scan is the monomer-dimer profile of the
// true parameters plus its baseline and the noise.
#include <cmath>
#include <string>

#include "analysis_data.h"

namespace {
using namespace analysis_data;

const char* const kAnalysis = "2-equilibrium";
constexpr int kPoints = 301;
constexpr double kGasConstant = 8.314472e7;  // erg/(mol K)
constexpr double kZeroCelsius = 273.15;      // K

class EquilibriumDataTest : public AnalysisDataTest {
 protected:
  void SetUp() override {
    AnalysisDataTest::SetUp();
    ASSERT_TRUE(Load(x, kAnalysis, ScanNames(1, 3), MULTISEDEQ));
    ASSERT_EQ(x.NFILES, 3);
  }
  double Baseline(int i) const { return truth["baseline_" + std::to_string(i)]; }
  CExperiment x;
  Truth truth{kAnalysis};
};

TEST_F(EquilibriumDataTest, SpeedsLoadAsOneCell) {
  const float speeds[] = {8000, 10000, 12000};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(x.CTIMEORDER[i], i);
    EXPECT_EQ(x.pAllParams[i].Omega, speeds[i - 1]);
    EXPECT_EQ(x.pAllParams[i].Temperature, float(truth["temperature"]));
    ASSERT_EQ(x.NDAT[i], kPoints);
    EXPECT_FLOAT_EQ(x.ppRData[i][1], float(truth["meniscus"]));
    EXPECT_FLOAT_EQ(x.ppRData[i][kPoints], float(truth["bottom"]));
    EXPECT_EQ(x.fStretch[i], 0.0f);
    // The window of the least-squares optimum in the truth: 6.905 .. 7.194 cm.
    EXPECT_EQ(x.pFitLeftLimInd[i], 6);
    EXPECT_EQ(x.pFitRightLimInd[i], kPoints - 6);
  }
  EXPECT_FLOAT_EQ(x.Meniscus, float(truth["meniscus"]));
  EXPECT_FLOAT_EQ(x.Bottom, float(truth["bottom"]));
  EXPECT_EQ(x.Centerpiece, DOUBLESECTOR);
}

// The r-weighted average of signal minus baseline between meniscus and bottom (trapezoids of
// 0.001 cm) is the loading signal at every speed; the noise moves it by about 3e-4.
TEST_F(EquilibriumDataTest, EveryScanHoldsTheLoading) {
  const double m = truth["meniscus"], b = truth["bottom"];
  for (int i = 1; i <= 3; ++i) {
    const float* r = x.ppRData[i];
    const float* a = x.ppAData[i];
    double amount = 0;
    for (int j = 1; j < kPoints; ++j)
      amount += 0.5 * (r[j + 1] - r[j]) *
                ((a[j] - Baseline(i)) * r[j] + (a[j + 1] - Baseline(i)) * r[j + 1]);
    EXPECT_NEAR(amount / (0.5 * (b * b - m * m)), truth["loading_signal"], 1.5e-3) << "scan " << i;
  }
}

// Signal = l e (c1 + 2 K c1^2), c1 = c1(r0) exp(Mb sigma (r^2 - r0^2)), r0 the bottom.
TEST_F(EquilibriumDataTest, ScansAreTheMonomerDimerProfilePlusNoise) {
  const double K = std::pow(10.0, truth["logK"]);
  const double Mb = (1 - truth["vbar"] * truth["density"]) * truth["monomer_mass"];
  const double signalPerMolar = truth["pathlength"] * truth["extinction"];
  const double r0 = truth["bottom"], noise = truth["noise_sd"];
  for (int i = 1; i <= 3; ++i) {
    const XLAPARAMETER& h = x.pAllParams[i];
    const double sigma =
        OmegaSquared(h.Omega) / (2 * kGasConstant * (h.Temperature + kZeroCelsius));
    const double c1ref = truth["monomer_at_bottom_" + std::to_string(i)];
    double sum = 0, squares = 0;
    for (int j = 1; j <= kPoints; ++j) {
      const double r = x.ppRData[i][j];
      const double c1 = c1ref * std::exp(Mb * sigma * (r * r - r0 * r0));
      const double d = x.ppAData[i][j] - signalPerMolar * (c1 + 2 * K * c1 * c1) - Baseline(i);
      sum += d;
      squares += d * d;
    }
    EXPECT_NEAR(sum / kPoints, 0.0, 3 * noise / std::sqrt(kPoints)) << "scan " << i;
    EXPECT_NEAR(std::sqrt(squares / kPoints), noise, 0.1 * noise) << "scan " << i;
  }
}

}  // namespace
