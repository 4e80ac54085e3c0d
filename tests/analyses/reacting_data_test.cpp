// The reacting monomer-dimer scans of analysis 10 loaded through the program's loader: times,
// speeds and radii as written, and the plateau of the early scans following the radial dilution
// of a cell in chemical equilibrium, d ln w / dt = -2 w^2 s_w(w), s_w the signal-weighted s of
// monomer and dimer at the total w (the plateau stays in equilibrium whatever the rate), each
// loading in both the finite-rate and the instantaneous folders.
#include <cmath>
#include <string>

#include "analysis_data.h"
#include "support/testing.h"

namespace {
using namespace analysis_data;

const char* const kReactingAnalysis = "10-reacting-velocity";
constexpr int kReactingScans = 20;
constexpr int kReactingScanPoints = 207;
constexpr double kReactingRadiusFirst = 6.02, kReactingRadiusStep = 0.005;  // cm

int ReactingPointAt(double radius) {
  return int(std::lround((radius - kReactingRadiusFirst) / kReactingRadiusStep)) + 1;
}

class ReactingDataTest : public AnalysisDataTest {
 protected:
  Truth truth{kReactingAnalysis};

  // Signal-weighted s (S) of the equilibrium mixture at the total w (M, monomer units).
  double WeightedS(double w) const {
    const double K = std::pow(10.0, truth["logK"]);
    const double monomer = 2 * w / (1 + std::sqrt(1 + 8 * K * w));
    return (truth["s1"] * monomer + truth["s2"] * (w - monomer)) / w;
  }
  // The plateau total (M) at time t from the loading c0: the dilution law integrated by the
  // classical Runge-Kutta method in steps of 1 s.
  double Plateau(double c0, double t) const {
    const double w2 = OmegaSquared(truth["rotor_speed"]);
    auto rate = [&](double lnw) { return -2 * w2 * 1e-13 * WeightedS(std::exp(lnw)); };
    double lnw = std::log(c0);
    for (double s = 0; s < t - 1e-9; s += 1) {
      const double k1 = rate(lnw), k2 = rate(lnw + k1 / 2), k3 = rate(lnw + k2 / 2),
                   k4 = rate(lnw + k3);
      lnw += (k1 + 2 * k2 + 2 * k3 + k4) / 6;
    }
    return std::exp(lnw);
  }
};

// Scans 1 to 3 (500 .. 1500 s): beyond the boundary and 0.2 cm from the bottom, 6.5 .. 7.0 cm
// (101 points, a noise of 5e-4 in their mean).
TEST_F(ReactingDataTest, ScansLoadAndTheirPlateausFollowTheDilutionLaw) {
  const double signalPerMolar = truth["extinction"] * truth["pathlength"];
  for (const char* set : {"kinetic", "instant"})
    for (const char* level : {"low", "high"}) {
      const double c0 = truth[std::string("c_") + level];
      const std::string folder = std::string(kReactingAnalysis) + "/" + set + "-" +
                                 (c0 < 1e-5 ? "4uM" : "20uM");
      SCOPED_TRACE(folder);
      CExperiment x;
      ASSERT_TRUE(Load(x, folder, ScanNames(1, kReactingScans), SEDVELOCITY));
      ASSERT_EQ(x.NFILES, kReactingScans);
      for (int i = 1; i <= kReactingScans; ++i) {
        ASSERT_EQ(x.NDAT[i], kReactingScanPoints);
        EXPECT_EQ(x.pAllParams[i].Omega, float(truth["rotor_speed"]));
        EXPECT_EQ(x.pAllParams[i].RealTime, truth["first_scan_time"] * i);
        EXPECT_FLOAT_EQ(x.ppRData[i][1], float(truth["radius_first"]));
        EXPECT_FLOAT_EQ(x.ppRData[i][kReactingScanPoints], float(truth["radius_last"]));
      }
      for (int i = 1; i <= 3; ++i) {
        double sum = 0;
        int n = 0;
        for (int j = ReactingPointAt(6.5); j <= ReactingPointAt(7.0); ++j, ++n)
          sum += x.ppAData[i][j];
        const double expected = signalPerMolar * Plateau(c0, x.pAllParams[i].RealTime);
        EXPECT_NEAR(sum / n, expected, 4 * truth["noise_sd"] / std::sqrt(n)) << "scan " << i;
      }
    }
}

}  // namespace
