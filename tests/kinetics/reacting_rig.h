// Test rig of the reacting-system solver object: the A + B <-> AB case (50000 rpm, meniscus 6.0,
// bottom 7.2 cm, a scan every 300 s), the solver loaded with the program's default Lamm options,
// and the ideal single-species solutions the reacting runs are compared with.
#pragma once
#include <cmath>
#include <memory>
#include <vector>

#include "dialogs/state.h"
#include "kinetics/csed_kinetix.h"
#include "lamm/lamm_rig.h"

namespace kinetics_test {

// A + B <-> AB with s 4/3/6 S, D 7/8/5e-7 cm²/s, totals 1 and 1 µM, K_D 1 µM; signal 1e6 per
// molar A and B (the loading signal is 2).
struct ReactingCase {
  int species = 3, components = 2;
  double s[MAXSEDREACT + 1] = {0, 4, 3, 6};
  double D[MAXSEDREACT + 1] = {0, 7e-7, 8e-7, 5e-7};
  double M[MAXSEDREACT + 1] = {};
  double signal[MAXSEDREACT + 1] = {0, 1e6, 1e6, 2e6};
  double koff[MAXSEDREACT + 1] = {0, 0, 0, 1e-2};
  double KD[MAXSEDREACT + 1] = {0, 0, 0, 1e-6};
  double KA[MAXSEDREACT + 1] = {};
  double totals[MAXSEDREACTCOMPONENTS + 1] = {0, 1e-6, 1e-6, 0};
  double content[MAXSEDREACT + 1][MAXSEDREACTCOMPONENTS + 1] = {
      {}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 1, 1, 0}};
  double into[MAXSEDREACT + 1][MAXSEDREACT + 1] = {};
  ReactingModel model = ReactingModel::HetABC;

  void Load(CSedKinetix& k) const {
    const double* c[MAXSEDREACT + 1];
    const double* t[MAXSEDREACT + 1];
    for (int i = 0; i <= MAXSEDREACT; ++i) c[i] = content[i], t[i] = into[i];
    k.CKXSetReactSystemParams(species, components, MAXSEDREACT, MAXSEDREACTCOMPONENTS, s, D, M,
                              signal, koff, KD, KA, totals, c, t);
    k.st.model = model;
  }
};

inline std::vector<lamm_test::ScanSpec> CaseAScans(int n = 8, float rpm = 50000,
                                                   double every = 300) {
  std::vector<lamm_test::ScanSpec> scans;
  for (int i = 1; i <= n; ++i) scans.push_back({every * i, rpm});
  return scans;
}

// Loads the solver through the setters in the callers' order with the program's Lamm options
// (back-diffusion left open, so that nothing leaves the cell).
inline void LoadDefaults(CSedKinetix& k, lamm_test::LammRig& rig, double meniscus = 6.0,
                         double bottom = 7.2) {
  k.CKXSetSimParams(3, 0, meniscus, bottom, float(meniscus), float(bottom));
  k.CKXSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), rig.radii(),
                           rig.points(), nullptr, nullptr, false, nullptr, rig.scans(), 1, false,
                           0, false, 0, false, 0, 0);
  k.CKXLSetLammDiscParams(bRampOmega, bSRFixedDt, TESTRUN, EquilibriumCond, MaxRelativeIncrease,
                          MinRelativeIncrease, DesiredRelativeIncrease, nGridSize,
                          depletionratio, AdjustMixLinFactor, TimestepAdjustFactor, false,
                          SettingsBackDiffusionLimit, false);
  k.LoadSedReactDiscParams(SRMAXSED, SRMAXREACT, SRLIMITRANGE, SRTESTING, SRCORRLEVEL,
                           MINTESTCONFACT, SRMINDT, SRDTMIN);
}

// The reacting run's scans [scan][point] on the rig's radii; its code in *code.
inline std::vector<std::vector<float>> RunReacting(const ReactingCase& c,
                                                   const std::vector<lamm_test::ScanSpec>& scans,
                                                   int points, int* code,
                                                   const ReactingKernelOptions* options = nullptr) {
  lamm_test::LammRig rig(scans, points, 6.0f, 7.2f);
  CSedKinetix k;
  c.Load(k);
  if (options) k.st.options = *options;
  LoadDefaults(k, rig);
  *code = k.CKXRunSedimentationReact();
  std::vector<std::vector<float>> out(size_t(rig.scans()) + 1,
                                      std::vector<float>(size_t(points) + 1));
  for (int f = 1; f <= rig.scans(); ++f)
    for (int j = 1; j <= points; ++j) out[size_t(f)][size_t(j)] = rig.rows()[f][j];
  return out;
}

// One ideal species (s, D, amplitude) on the same scans and radii, back-diffusion open.
inline std::vector<std::vector<float>> RunIdeal(double s, double D, double c0,
                                                const std::vector<lamm_test::ScanSpec>& scans,
                                                int points) {
  lamm_test::LammRig rig(scans, points, 6.0f, 7.2f);
  auto L = std::make_unique<CLammIdeal>();
  L->CLSetGlobalModelNonIAIdeal();
  L->CLSetSimParams(s, D, 6.0, 7.2, c0, 6.0f, 7.2f);
  L->CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), rig.radii(), points,
                           nullptr, nullptr, false, nullptr, rig.scans(), 1, true, true, false, 0,
                           false, 0, false);
  LammSettings lamm;
  lamm.CLbSettingsMayShutOffBackDiffusion = false;
  lamm.CLbRampOmega = false;
  L->CLSetLammDiscParams(lamm, 1.0f);
  L->CLCalculateFF0(20.0, 0.73, 0.99823, 1.0);
  L->CLRunSedimentation();
  std::vector<std::vector<float>> out(size_t(rig.scans()) + 1,
                                      std::vector<float>(size_t(points) + 1));
  for (int f = 1; f <= rig.scans(); ++f)
    for (int j = 1; j <= points; ++j) out[size_t(f)][size_t(j)] = rig.rows()[f][j];
  return out;
}

// Largest |a − b| over every scan at radii up to `rmax` of the rig's equidistant radii.
inline double MaxDifference(const std::vector<std::vector<float>>& a,
                            const std::vector<std::vector<float>>& b, int points,
                            double rmax = 7.15) {
  double worst = 0;
  for (size_t f = 1; f < a.size(); ++f)
    for (int j = 1; j <= points; ++j) {
      const double r = 6.0 + 1.2 * (j - 1) / (points - 1);
      if (r > rmax) continue;
      worst = std::max(worst, std::fabs(double(a[f][size_t(j)]) - b[f][size_t(j)]));
    }
  return worst;
}

}  // namespace kinetics_test
