// The incompetent species added to multi-speed equilibrium fits: per scan, its signal averaged
// over the sector-shaped cell (weight r, Simpson's rule here) is the fraction of the loading
// signal, fraction x path length x extinction x concentration factor x loading concentration.
#include <cmath>
#include <vector>

#include "model/state.h"
#include "shell_fixture.h"
#include "support/scan_experiments.h"

namespace {

class IncompetentFractionTest : public ShellTest {};

// Simpson's rule of y(r) r over evenly spaced radii (an even number of intervals), divided by
// the integral of r: the average over a sector-shaped cell.
double SectorAverage(const float* r, const std::vector<double>& y, int n) {
  const double h = (double(r[n]) - r[1]) / (n - 1);
  double sum = 0;
  for (int k = 1; k <= n; ++k) {
    const double w = (k == 1 || k == n) ? 1 : (k % 2 == 0 ? 4 : 2);
    sum += w * y[size_t(k)] * r[k];
  }
  const double integral = sum * h / 3;
  return integral / ((double(r[n]) * r[n] - double(r[1]) * r[1]) / 2);
}

TEST_F(IncompetentFractionTest, CellAverageIsTheFractionOfTheLoadingSignal) {
  Start();
  ui().ClearLog();
  eval_test::ScanLayout layout =
      eval_test::CellLayout(MULTISEDEQ, 6.8f, 7.2f, 2, 10000, 36000, 201);
  layout.type = ABSORBANCE;
  layout.rpm = {12000, 20000};
  CExperiment* x = eval_test::AddScanExperiment(1, layout, [](int, int) { return 0.0f; });
  x->VBAR = 0.73f;
  x->fBufferDensity = 1.0f;
  x->Pathlength = 1.2f;
  x->xExtinctionCoeffA = 50000;
  x->xConcentrationFactor = 1.5f;
  x->pLocalConcentrations[1] = 2e-6f;
  x->Centerpiece = DOUBLESECTOR;
  CheckXpTypes();
  ASSERT_TRUE(bXpContainEquilibrium);
  bSedEqMassConservation = true;

  ui().PushText("50");  // Mw (kDa)
  ui().PushText("10");  // percent
  ui().PushText("50");
  ui().PushText("0");   // ends
  window->CmSimulateIncompFracSE();

  const double expected = 0.10 * 1.2 * 50000 * 1.5 * 2e-6;
  for (int f = 1; f <= x->NFILES; ++f) {
    SCOPED_TRACE(f);
    std::vector<double> added(size_t(x->NDAT[f]) + 1, 0.0);
    for (int k = 1; k <= x->NDAT[f]; ++k) added[size_t(k)] = x->ppAFit[f][k];
    EXPECT_NEAR(SectorAverage(x->ppRData[f], added, x->NDAT[f]), expected, 1e-4 * expected);
    // The gradient grows toward the bottom.
    EXPECT_GT(added[size_t(x->NDAT[f])], 2 * added[1]);
  }
  auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 4u);
  EXPECT_EQ(prompts[0].caption, "Add Incompetent Species To Data");
}

// Without equilibrium experiments or without mass conservation nothing is asked.
TEST_F(IncompetentFractionTest, NeedsEquilibriumDataAndMassConservation) {
  Start();
  ui().ClearLog();
  bSedEqMassConservation = true;
  window->CmSimulateIncompFracSE();
  EXPECT_TRUE(ui().LogOf("prompt").empty());
}

}  // namespace
