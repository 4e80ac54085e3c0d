// Photophysics of one fluorophore under excitation: the signal relaxes exponentially from its
// current level towards the steady state, and a reset of the excitation restarts the relaxation
// from a recovery level.
#include <cmath>

#include "lamm/fluorophores.h"

namespace {
constexpr double kSecondsPerHour = 3600;
constexpr double kRateRadius = 5.8;  // cm: radius at which the rate constants hold

struct Phase {
  double tau;    // excitation time since the last reset, s
  double level;  // level at that reset
};
}  // namespace

namespace {
Phase PhaseAt(const CFluorophore& f, int w, double t) {
  Phase p{t, 1};
  if (!f.bSwitching) return p;
  for (int j = 1; j <= f.nResetTimes && size_t(j) < f.pResetTimes.size(); ++j) {
    if (!(f.pResetTimes[size_t(j)] < t)) break;
    p.tau = t - f.pResetTimes[size_t(j)];
    p.level = size_t(w) < f.ppRecoveryLevels.size() && size_t(j) < f.ppRecoveryLevels[size_t(w)].size()
                  ? f.ppRecoveryLevels[size_t(w)][size_t(j)]
                  : 1;
  }
  return p;
}

double Level(const CFluorophore& f, int w, const Phase& p, double exposure) {
  const double k = std::fabs(double(f.pRateConstantsOn[size_t(w)])) / kSecondsPerHour;
  const double S = f.pInfTimeSteadyStateOn[size_t(w)];
  const double v = p.level * (S + (1 - S) * std::exp(-k * exposure));
  return v < 0 ? 0 : v;
}

// Mean of e^(a tau') over 0..tau.
double SedimentationExposure(double a, double tau) {
  const double x = a * tau;
  return x > 0 ? std::expm1(x) / x : 1;
}

bool ValidWavelength(const CFluorophore& f, int w) {
  return w >= 1 && size_t(w) < f.pRateConstantsOn.size() &&
         size_t(w) < f.pInfTimeSteadyStateOn.size();
}
}  // namespace

double CFluorophore::GetRelativeTemporalSignalLevel(int w, double t) const {
  if (!ValidWavelength(*this, w)) return 1;
  const Phase p = PhaseAt(*this, w, t);
  return Level(*this, w, p, p.tau);
}

double CFluorophore::GetRelativeTemporalSignalLevelRefined(int w, double t, double r,
                                                           double a) const {
  if (!ValidWavelength(*this, w)) return 1;
  const Phase p = PhaseAt(*this, w, t);
  const double radius = r > 0 ? kRateRadius / r : 1;
  return Level(*this, w, p, p.tau * radius * SedimentationExposure(a, p.tau));
}

bool CFluorophore::GetRelativeTemporalSignalLevelRefined(int w, double t, int n,
                                                         const float* radii, double* out,
                                                         double a) const {
  if (n < 1 || !radii || !out) return false;
  if (!ValidWavelength(*this, w)) {
    for (int i = 1; i <= n; ++i) out[i] = 1;
    return true;
  }
  const Phase p = PhaseAt(*this, w, t);
  const double exposure = p.tau * SedimentationExposure(a, p.tau);
  for (int i = 1; i <= n; ++i) {
    const double radius = radii[i] > 0 ? kRateRadius / radii[i] : 1;
    out[i] = Level(*this, w, p, exposure * radius);
  }
  return true;
}
