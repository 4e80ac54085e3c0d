// The interacting models on multi-speed equilibrium data with a baseline per scan (RI noise),
// against closed forms with the free concentrations at the bottom b given (no mass
// conservation), Δ = r² − b², σ_f = ω_f² / (2 R T) and buoyant masses M_b = (1 − v̄ρ) M:
// - monomer-dimer: l ε (c1 e^{M_b σ Δ} + 2 K c1² e^{2 M_b σ Δ}) + β_f;
// - A + B <-> AB: l (ε_A a e^{M_bA σ Δ} + ε_B b e^{M_bB σ Δ} + (ε_A + ε_B) K a b
//   e^{(M_bA + M_bB) σ Δ}) + β_f.
// The fit must follow the model whichever species a species model left switched on before the
// interacting model was chosen.
#include <gtest/gtest.h>

#include <cmath>

#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "model/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

constexpr double kIaMassA = 50000, kIaMassB = 30000;  // g/mol
constexpr double kIaVbar = 0.73, kIaDensity = 1.0;
constexpr double kIaLogK = 5.0;                        // 1/M
constexpr double kIaFreeA = 1e-5, kIaFreeB = 1e-5;     // M at the bottom
constexpr double kIaPath = 1.2, kIaExtA = 50000, kIaExtB = 30000;  // cm, OD/(M cm)
constexpr double kIaMeniscus = 6.9, kIaBottom = 7.2;
const float kIaSpeeds[] = {10000, 15000, 20000};
const double kIaOffsets[] = {0.02, -0.01, 0.05};

// e^{M_b σ_f Δ} of mass m at radius r in scan f.
double IaExp(double m, int f, double r) {
  const double w = kIaSpeeds[f - 1] * 2 * M_PI / 60;
  const double sigma = w * w / (2 * 8.314472e7 * 293.15);
  return std::exp(m * (1 - kIaVbar * kIaDensity) * sigma * (r * r - kIaBottom * kIaBottom));
}

double MonomerDimerScan(int f, double r) {
  const double dimer = std::pow(10.0, kIaLogK) * kIaFreeA * kIaFreeA;
  return kIaPath * kIaExtA * (kIaFreeA * IaExp(kIaMassA, f, r) + 2 * dimer * IaExp(2 * kIaMassA, f, r)) +
         kIaOffsets[f - 1];
}

double HeteroScan(int f, double r) {
  const double ab = std::pow(10.0, kIaLogK) * kIaFreeA * kIaFreeB;
  return kIaPath * (kIaExtA * kIaFreeA * IaExp(kIaMassA, f, r) +
                    kIaExtB * kIaFreeB * IaExp(kIaMassB, f, r) +
                    (kIaExtA + kIaExtB) * ab * IaExp(kIaMassA + kIaMassB, f, r)) +
         kIaOffsets[f - 1];
}

struct InteractingCase {
  const char* name;
  double (*scan)(int f, double r);
  void (*select)(CExperiment& x);
};

const InteractingCase kInteractingCases[] = {
    {"monomer-dimer", MonomerDimerScan,
     [](CExperiment& x) {
       bMonoDimer = true;
       logKaMoDi = float(kIaLogK);
       for (int f = 1; f <= x.NFILES; ++f) x.ppMultiLocalConcentrations[f][1] = float(kIaFreeA);
     }},
    {"A + B <-> AB", HeteroScan,
     [](CExperiment& x) {
       bHetABC = true;
       logHetKa = float(kIaLogK);
       AssocMassB = float(kIaMassB);
       x.xExtinctionCoeffB = float(kIaExtB);
       for (int f = 1; f <= x.NFILES; ++f) {
         x.ppMultiLocalConcentrations[f][1] = float(kIaFreeA);
         x.ppMultiLocalConcentrations[f][2] = float(kIaFreeB);
       }
     }},
};

class InteractingEquilibriumTest : public EvaluationTest {
 protected:
  CExperiment* MakeThreeSpeeds(const InteractingCase& c) {
    RemoveAllData();
    ScanLayout l;
    l.kind = MULTISEDEQ;
    l.radii = Radii(kIaMeniscus + 0.01, kIaBottom - 0.01, 120);
    l.rpm.assign(std::begin(kIaSpeeds), std::end(kIaSpeeds));
    l.seconds = {3600, 7200, 10800};
    l.meniscus = float(kIaMeniscus);
    l.bottom = float(kIaBottom);
    CExperiment* x = AddScanExperiment(
        1, l, [&](int f, int j) { return float(c.scan(f, l.radii[size_t(j - 1)])); });
    x->DataType = ABSORBANCE;
    x->VBAR = float(kIaVbar);
    x->fBufferDensity = float(kIaDensity);
    x->Pathlength = float(kIaPath);
    x->xExtinctionCoeffA = float(kIaExtA);
    x->xConcentrationFactor = 1;
    x->blocalAutoVaryBaseline = true;
    x->blocalFitRINoise = true;
    bNonInteract = bSpeciesAnalysis = bAutoVaryConc = false;
    bMonoDimer = bHetABC = false;
    bSedEqMassConservation = false;
    AssocMassA = float(kIaMassA);
    IncompetentFractA = IncompetentFractB = 0;
    c.select(*x);
    return x;
  }
};

TEST_F(InteractingEquilibriumTest, FitFollowsTheModelWhateverSpeciesWereSwitchedOn) {
  struct LeftOver {
    const char* name;
    int exist[4];
  };
  const LeftOver leftOvers[] = {
      {"species 1", {1, 0, 0, 0}},
      {"species 2 only", {0, 1, 0, 0}},
      {"species 3 and 4", {0, 0, 1, 1}},
  };
  for (const InteractingCase& c : kInteractingCases) {
    for (const LeftOver& left : leftOvers) {
      SCOPED_TRACE(std::string(c.name) + ", " + left.name);
      CExperiment* x = MakeThreeSpeeds(c);
      for (int k = 1; k <= 4; ++k) piComponentExist[k] = left.exist[k - 1];
      RunAllActiveExperiments(nullptr, true);
      EXPECT_TRUE(Messages().empty());
      double worst = 0;
      for (int f = 1; f <= x->NFILES; ++f) {
        for (int j = x->pFitLeftLimInd[f]; j <= x->pFitRightLimInd[f]; ++j)
          worst = std::max(worst, std::fabs(double(x->ppAFit[f][j]) - x->ppAData[f][j]));
        EXPECT_NEAR(x->pCommonRIBaseline[f], kIaOffsets[f - 1], 1e-4) << "scan " << f;
      }
      EXPECT_LT(worst, 2e-5);
      // Only the component that carries the model's signal takes part in the eliminations.
      EXPECT_EQ(piComponentExist[1], 1);
      EXPECT_EQ(piComponentExist[2] + piComponentExist[3] + piComponentExist[4], 0);
    }
  }
}

}  // namespace
