// The species model on velocity data against independent truth: data made of the two offline
// reference solutions (5 S, 6e-7 cm²/s and 2 S, 8e-7 cm²/s at 50000 rpm, finite volumes with
// SciPy's BDF, tests/fixtures/lamm and tests/fixtures/evaluation) in the proportions 0.6 and
// 0.4, plus a time-invariant pattern and a radially-invariant offset per scan. The evaluation
// with both species at their true coefficients, TI, RI and automatic concentrations must find
// the amplitudes and fit the data to the solver's accuracy; a wrong s must fit clearly worse.
#include <gtest/gtest.h>

#include <cmath>

#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "support/scan_experiments.h"
#include "model/state.h"

namespace {
using namespace eval_test;

constexpr int kScans = 40, kRadii = 21;

float TimeInvariant(int j) { return 0.02f * std::sin(0.7f * j) + 0.005f * j; }
float RadiallyInvariant(int f) { return 0.01f * float((f * 7) % 5) - 0.015f; }

class SpeciesVelocityTest : public EvaluationTest {
 protected:
  CExperiment* MakeExperiment() {
    const auto a = LoadReferenceScans("lamm/reference_scans.txt", 'A');
    const auto e = LoadReferenceScans("evaluation/second_species_scans.txt", 'E');
    EXPECT_EQ(a.size(), size_t(kScans));
    EXPECT_EQ(e.size(), size_t(kScans));
    ScanLayout l = CellLayout(SEDVELOCITY, 6.0f, 7.2f, kScans, 50000, 300, kRadii);
    l.fitLeft = 6.05f;
    l.fitRight = 7.1f;
    CExperiment* x = AddScanExperiment(1, l, [&](int f, int j) {
      return float(0.6 * a[size_t(f - 1)][size_t(j - 1)] + 0.4 * e[size_t(f - 1)][size_t(j - 1)]) +
             TimeInvariant(j) + RadiallyInvariant(f);
    });
    x->blocalFitTimeIndepNoise = true;
    x->blocalFitRINoise = true;
    x->blocalAutoVaryBaseline = true;
    return x;
  }

  void TwoSpecies(float s2) {
    bFitMandS = false;
    bAutoVaryConc = true;
    piComponentExist[1] = piComponentExist[2] = 1;
    pfSed[1] = 5;
    pfDiffCoeff[1] = 6;  // 1e-7 cm²/s
    pfSed[2] = s2;
    pfDiffCoeff[2] = 8;
    pfConcentration[1] = 1;
    pfConcentration[2] = 0.5f;
  }

  double Rmsd(CExperiment* x) {
    x->CalculateLocalSSR();
    return x->locrmsd;
  }
};

TEST_F(SpeciesVelocityTest, TrueSpeciesFindTheirAmplitudesAndFitTheData) {
  CExperiment* x = MakeExperiment();
  TwoSpecies(2);
  RunAllActiveExperiments(nullptr, true);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NEAR(fSimCompoConcentrations[1], 0.6, 0.6 * 0.005);
  EXPECT_NEAR(fSimCompoConcentrations[2], 0.4, 0.4 * 0.005);
  // The local concentrations in C1-fraction form: the total and the share of species 2.
  EXPECT_NEAR(x->pLocalConcentrations[1], 1.0, 0.005);
  EXPECT_NEAR(x->pLocalConcentrations[2], 0.4, 0.4 * 0.005);
  const double rmsd = Rmsd(x);
  EXPECT_LE(rmsd, 1e-3);
  EXPECT_TRUE(x->bPaintFit);

  TwoSpecies(2 * 1.05f);
  RunAllActiveExperiments(nullptr, true);
  EXPECT_GE(Rmsd(x), 5 * rmsd);
}

}  // namespace
