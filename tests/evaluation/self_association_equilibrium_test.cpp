// The monomer-dimer model on multi-speed equilibrium data with a baseline per scan (RI noise),
// against the closed form: scan f is l ε (c1 e^{M_b σ_f (r² − b²)} + 2 K c1² e^{2 M_b σ_f (r² − b²)})
// + β_f with the monomer c1 at the bottom b. The fit must follow the model whichever species a
// species model left switched on before the monomer-dimer model was chosen.
#include <gtest/gtest.h>

#include <cmath>

#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "model/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

constexpr double kDimerMonomerMass = 50000;  // g/mol
constexpr double kDimerVbar = 0.73, kDimerDensity = 1.0;
constexpr double kDimerLogK = 5.0;             // 1/M
constexpr double kDimerMonomerAtBottom = 1e-5;  // M
constexpr double kDimerPath = 1.2, kDimerExtinction = 50000;  // cm, OD/(M cm)
constexpr double kDimerMeniscus = 6.9, kDimerBottom = 7.2;
const float kDimerSpeeds[] = {10000, 15000, 20000};
const double kDimerOffsets[] = {0.02, -0.01, 0.05};

double DimerSigma(double rpm) {
  const double w = rpm * 2 * M_PI / 60;
  return w * w / (2 * 8.314472e7 * 293.15);
}

double DimerProfile(int f, double r) {
  const double e = std::exp(kDimerMonomerMass * (1 - kDimerVbar * kDimerDensity) *
                            DimerSigma(kDimerSpeeds[f - 1]) * (r * r - kDimerBottom * kDimerBottom));
  const double c1 = kDimerMonomerAtBottom;
  const double c2 = std::pow(10.0, kDimerLogK) * c1 * c1;
  return kDimerPath * kDimerExtinction * (c1 * e + 2 * c2 * e * e) + kDimerOffsets[f - 1];
}

class SelfAssociationEquilibriumTest : public EvaluationTest {
 protected:
  CExperiment* MakeThreeSpeeds() {
    ScanLayout l;
    l.kind = MULTISEDEQ;
    l.radii = Radii(kDimerMeniscus + 0.01, kDimerBottom - 0.01, 120);
    l.rpm.assign(std::begin(kDimerSpeeds), std::end(kDimerSpeeds));
    l.seconds = {3600, 7200, 10800};
    l.meniscus = float(kDimerMeniscus);
    l.bottom = float(kDimerBottom);
    CExperiment* x = AddScanExperiment(1, l, [&](int f, int j) {
      return float(DimerProfile(f, l.radii[size_t(j - 1)]));
    });
    x->DataType = ABSORBANCE;
    x->VBAR = float(kDimerVbar);
    x->fBufferDensity = float(kDimerDensity);
    x->Pathlength = float(kDimerPath);
    x->xExtinctionCoeffA = float(kDimerExtinction);
    x->xConcentrationFactor = 1;
    x->blocalAutoVaryBaseline = true;
    x->blocalFitRINoise = true;
    for (int f = 1; f <= x->NFILES; ++f)
      x->ppMultiLocalConcentrations[f][1] = float(kDimerMonomerAtBottom);
    bNonInteract = bSpeciesAnalysis = bAutoVaryConc = false;
    bSedEqMassConservation = false;
    bMonoDimer = true;
    AssocMassA = float(kDimerMonomerMass);
    logKaMoDi = float(kDimerLogK);
    IncompetentFractA = 0;
    return x;
  }
};

TEST_F(SelfAssociationEquilibriumTest, FitFollowsTheModelWhateverSpeciesWereSwitchedOn) {
  struct LeftOver {
    const char* name;
    int exist[4];
  };
  const LeftOver cases[] = {
      {"species 1", {1, 0, 0, 0}},
      {"species 2 only", {0, 1, 0, 0}},
      {"species 3 and 4", {0, 0, 1, 1}},
  };
  for (const LeftOver& c : cases) {
    SCOPED_TRACE(c.name);
    CExperiment* x = MakeThreeSpeeds();
    for (int k = 1; k <= 4; ++k) piComponentExist[k] = c.exist[k - 1];
    RunAllActiveExperiments(nullptr, true);
    EXPECT_TRUE(Messages().empty());
    double worst = 0;
    for (int f = 1; f <= x->NFILES; ++f) {
      for (int j = x->pFitLeftLimInd[f]; j <= x->pFitRightLimInd[f]; ++j)
        worst = std::max(worst, std::fabs(double(x->ppAFit[f][j]) - x->ppAData[f][j]));
      EXPECT_NEAR(x->pCommonRIBaseline[f], kDimerOffsets[f - 1], 1e-4) << "scan " << f;
    }
    EXPECT_LT(worst, 2e-5);
    // Only the monomer-dimer signal's component takes part in the eliminations.
    EXPECT_EQ(piComponentExist[1], 1);
    EXPECT_EQ(piComponentExist[2] + piComponentExist[3] + piComponentExist[4], 0);
  }
}

}  // namespace
