// The species model on sedimentation-equilibrium data against the closed form: each scan is
// c · exp(M_b σ (r² − b²)) + β with M_b = (1 − v̄ρ) M and σ = ω² / (2 R T) computed here. The
// evaluation with the true mass, automatic concentrations and an optimised baseline must
// reproduce the data and find β, with one amplitude for a single-speed experiment and one per
// scan for a multi-speed experiment.
#include <gtest/gtest.h>

#include <cmath>

#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "support/scan_experiments.h"
#include "model/state.h"

namespace {
using namespace eval_test;

constexpr double kMass = 40000;        // g/mol
constexpr double kBuoyancy = 1 - 0.73 * 0.99823;
constexpr double kBaseline = 0.05;
constexpr double kMeniscus = 6.8, kBottom = 7.2;

double Sigma(double rpm) {
  const double w = rpm * 2 * M_PI / 60;
  return w * w / (2 * 8.314472e7 * 293.15);
}

double Profile(double c, double rpm, double r) {
  return c * std::exp(kMass * kBuoyancy * Sigma(rpm) * (r * r - kBottom * kBottom)) + kBaseline;
}

class SpeciesEquilibriumTest : public EvaluationTest {
 protected:
  CExperiment* Make(EXPERIMENTTYPE kind, const std::vector<float>& rpm,
                    const std::vector<double>& amplitude) {
    ScanLayout l;
    l.kind = kind;
    l.radii = Radii(kMeniscus + 0.01, kBottom - 0.01, 96);
    l.rpm = rpm;
    l.seconds = {3600, 7200, 10800};
    l.meniscus = float(kMeniscus);
    l.bottom = float(kBottom);
    CExperiment* x = AddScanExperiment(1, l, [&](int f, int j) {
      return float(Profile(amplitude[size_t(f - 1)], rpm[size_t(f - 1)], l.radii[size_t(j - 1)]));
    });
    x->blocalAutoVaryBaseline = true;
    bFitMandS = true;
    bAutoVaryConc = true;
    pfSed[1] = 3;
    pfDiffCoeff[1] = float(kMass);
    pfConcentration[1] = 0.3f;
    return x;
  }

  static double WorstFit(const CExperiment* x) {
    double worst = 0;
    for (int f = 1; f <= x->NFILES; ++f)
      for (int j = x->pFitLeftLimInd[f]; j <= x->pFitRightLimInd[f]; ++j)
        worst = std::max(worst, double(std::fabs(x->ppAFit[f][j] - x->ppAData[f][j])));
    return worst;
  }
};

TEST_F(SpeciesEquilibriumTest, SingleSpeedScansShareOneAmplitude) {
  CExperiment* x = Make(SEDEQUILIBRIUM, {15000, 15000, 15000}, {0.8, 0.8, 0.8});
  RunAllActiveExperiments(nullptr, true);
  EXPECT_TRUE(Messages().empty());
  EXPECT_LT(WorstFit(x), 1e-5);
  EXPECT_NEAR(x->xBaseline, kBaseline, 1e-5);
}

TEST_F(SpeciesEquilibriumTest, MultiSpeedScansTakeAnAmplitudeEach) {
  CExperiment* x = Make(MULTISEDEQ, {10000, 15000, 20000}, {0.5, 0.8, 1.1});
  RunAllActiveExperiments(nullptr, true);
  EXPECT_TRUE(Messages().empty());
  EXPECT_LT(WorstFit(x), 1e-5);
  EXPECT_NEAR(x->xBaseline, kBaseline, 1e-5);
}

}  // namespace
