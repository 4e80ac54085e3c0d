// The values of generated experiments without noise, read back by the program's readers and
// compared with the model of A + B <-> AB evaluated here from the quadratic: the velocity,
// anisotropy, spectroscopy and surface-competition isotherms.
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "model/state.h"
#include "generate_fixture.h"

namespace {

// Complex AB at totals a, b (M) and association constant K (1/M): the root of the quadratic.
double Complex(double a, double b, double K) {
  const double s = a + b + 1 / K;
  return (s - std::sqrt(s * s - 4 * a * b)) / 2;
}

// Straight line through the calibration points (M, signal), extended beyond its ends, not below 0.
double Calibrated(const std::vector<std::pair<double, double>>& table, double c) {
  size_t k = 0;
  while (k + 2 < table.size() && c > table[k + 1].first) ++k;
  const auto [c0, s0] = table[k];
  const auto [c1, s1] = table[k + 1];
  return std::max(0.0, s0 + (c - c0) * (s1 - s0) / (c1 - c0));
}

struct ValueCase {
  int command;
  const char* base;
  std::string answers;  // before the command: after the save path
  // The model at totals a, b (M).
  std::function<double(double a, double b)> model;
};

class GenerateValuesTest : public GenerateTest {
 protected:
  std::string Folder() const { return TEMPPATH + "simconfig1.velcaro/"; }
};

TEST_F(GenerateValuesTest, IsothermKindsHoldTheModelAtTheHandedBackConcentrations) {
  const double K = std::pow(10.0, logHetKa);
  // The velocity isotherm: s weighted by each species' absorbance, AB absorbing as A plus B;
  // s in the kind's buffer (20 °C, 1.005 g/ml, 1.02 mPa s, v-bar 0.73 ml/g) from s20,w.
  const double eA = 40000, eB = 70000;
  const double buffer = (1 - 0.73 * 1.005) / (1 - 0.73 * 0.99823) * (1.002 / 1.02);
  auto sw = [&](double a, double b) {
    const double c = Complex(a, b, K);
    return buffer * (eA * (a - c) * SHetA + eB * (b - c) * SHetB + (eA + eB) * c * SHetAB) /
           (eA * a + eB * b);
  };
  // Anisotropy: the species' anisotropies averaged by their brightness (AB as A plus B).
  auto anisotropy = [&](double a, double b) {
    const double c = Complex(a, b, K);
    return (eA * (a - c) * AnisoA + eB * (b - c) * AnisoB + (eA + eB) * c * AnisoAB) /
           (eA * a + eB * b);
  };
  // Spectroscopy: the signal over the kind's path length of 1 cm, AB brighter than A plus B by
  // the change 30000 per M.
  auto spectroscopy = [&](double a, double b) {
    return eA * a + eB * b + 30000 * Complex(a, b, K);
  };
  // Surface competition: free A on the sensor, the signal through the calibration below.
  const std::vector<std::pair<double, double>> calibration = {
      {0.5e-6, 1.0}, {1.0e-6, 2.0}, {2.0e-6, 3.5}};
  auto competition = [&](double a, double b) {
    return Calibrated(calibration, a - Complex(a, b, K));
  };
  const std::string calibrationFile = TEMPPATH + "calibration.isotherm";
  std::ofstream(calibrationFile) << "0.1 0.5 1.0\n0.1 1.0 2.0\n0.1 2.0 3.5\n";

  const ValueCase cases[] = {
      {1013, "SimSViso", "answer dialog 471=0 737=1 473=40000 474=70000 ok\n", sw},
      {1014, "SimAnisoiso", "answer dialog 471=0 473=40000 474=70000 ok\n", anisotropy},
      {1015, "SimSpecoiso", "answer dialog 471=0 473=40000 474=70000 182=30000 ok\n", spectroscopy},
      {1017, "SimSurfCompiso",
       "answer text 1\nanswer dialog 471=0 ok\nanswer text " + calibrationFile + "\n", competition},
  };
  Run("command 1019\n");  // simulation defaults off: every kind opens its dialog
  int slot = 0;
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.base);
    Run("answer text " + Folder() + c.base + "_1.xp\n" + c.answers + "command " +
        std::to_string(c.command) + "\n");
    ASSERT_TRUE(GenerationPending());
    // Twelve samples across the plane, volume, (the velocity isotherm's 3 mm threshold),
    // stocks, no dilution series.
    const std::string threshold = c.command == 1013 ? "answer text 1\n" : "";
    Run(Drag(-7, -7.5f, -5, -5, "answer text 12\nanswer text 440\n" + threshold +
                                    "answer text 10\nanswer text 10\n"));
    Run("click " + Button(8) + "\n");
    ASSERT_FALSE(GenerationPending());
    ASSERT_EQ(GetNExpAllocated(), ++slot);
    const CExperiment& x = *ExperimentInSlot(slot);
    ASSERT_EQ(x.NDAT[1], 12);
    for (int j = 1; j <= 12; ++j) {
      const double a = x.ppCAData[1][j], b = x.ppCBData[1][j];
      const double v = c.model(a, b);
      EXPECT_NEAR(x.ppAData[1][j], v, 2e-6 * std::fabs(v) + 1e-6) << j << ": " << a << " " << b;
    }
  }
}

}  // namespace
