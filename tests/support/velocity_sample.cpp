/*
 * Makes synthetic scans by running the program's own model on an all-zero experiment and turning
 * the resulting fit curves into data. Only the new experiment is active during that run. The model
 * globals set here stay set, so a test of another model must choose it after this call.
 */
#include "support/velocity_sample.h"

#include <random>

#include "evaluation/evaluation.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "support/scan_experiments.h"

namespace distribution_test {

CExperiment* AddSampleExperiment(int slot, int scans, int radii, const Sample& sample,
                                 double scale, const std::vector<float>& ff0) {
  eval_test::ScanLayout l = eval_test::CellLayout(SEDVELOCITY, 6.0f, 7.2f, scans, 50000, 400,
                                                  radii, 6.02, 6.02 + 0.003 * (radii - 1));
  CExperiment* x = eval_test::AddScanExperiment(slot, l, [](int, int) { return 0.0f; });
  // The species model, the other experiments set aside.
  std::vector<bool> active;
  // Slot s is kept at active[s - 1]; an empty slot stores false to keep the indices aligned.
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* o = ExperimentInSlot(s);
    active.push_back(o && o->bIsActive);
    if (o) o->bIsActive = o == x;
  }
  bContinuousSDistribution = bDiscreteDistribution = false;
  bNonInteract = true;
  bFitMandS = true;
  bAutoVaryConc = false;
  for (int c = 1; c <= NMAXCOMPONENTS; ++c) piComponentExist[c] = 0;
  // Loading concentrations in the species model's form: the first holds the total, the
  // others their share of it.
  float total = 0;
  for (auto [s, fraction] : sample.species) total += fraction;
  int c = 0;
  for (auto [s, fraction] : sample.species) {
    ++c;
    piComponentExist[c] = 1;
    pfSed[c] = s;
    pfDiffCoeff[c] = CalculateS20andff0ToM(s, ff0.empty() ? 1.2f : ff0[size_t(c - 1)]);
    // Species of 0.3 and 0.1 give a total of 0.4, stored as 0.4 and 0.25; the first one's share is
    // the remainder.
    pfConcentration[c] = c == 1 ? total : fraction / total;
  }
  RunAllActiveExperiments(nullptr, true);
  std::mt19937 gen(65 + slot);
  // The distribution needs a positive deviation, so 1 stands in when there is no noise and is
  // never drawn from.
  std::normal_distribution<double> noise(0, sample.noise > 0 ? sample.noise : 1);
  for (int f = 1; f <= x->NFILES; ++f)
    for (int j = 1; j <= x->NDAT[f]; ++j) {
      const double v = scale * x->ppAFit[f][j] + (sample.noise > 0 ? noise(gen) : 0.0);
      x->ppAData[f][j] = static_cast<float>(v);
      x->ppACommonGridAbs[f][j] = static_cast<float>(v);
      // Cleared so that the curve the data came from cannot pass for a later fit.
      x->ppAFit[f][j] = 0;
    }
  for (int s = 1; s <= iMaxExp; ++s)
    if (CExperiment* o = ExperimentInSlot(s)) o->bIsActive = active[size_t(s - 1)];
  x->bIsActive = true;
  return x;
}

}  // namespace distribution_test
