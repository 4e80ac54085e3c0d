// Step-length rules shared by the evolutions with adaptive steps: landing on an event time, and
// the next step after a relative change r of a trial step (shorter above the maximum, longer
// below the minimum), mixing the linear estimate (desired/r) dt with the fixed factor and
// bounded to a tenfold change. The clock after an accepted step, shared by every evolution
// (the Lamm solvers, the global-state solvers and the reacting-system solver).
#pragma once
#include <cmath>

#include "lamm/lamm_settings.h"

namespace lamm_step {

constexpr double kLandingTolerance = 1e-9;  // relative, for "ends exactly at"
constexpr double kSmallestDt = 1e-15;       // s

// The step from t passes the event (beyond the landing tolerance), or ends exactly at it.
inline bool Passes(double t, double dt, double event) {
  return t + dt > event + kLandingTolerance * (std::fabs(event) + 1);
}
inline bool Lands(double t, double dt, double event) {
  return std::fabs(t + dt - event) <= kLandingTolerance * (std::fabs(event) + 1);
}

// The retry after a trial step dt whose relative change r exceeded the maximum; *floored is set
// when the result was raised to the smallest step.
inline double Shrunk(const LammSettings& S, double r, double dt, double upper, bool* floored) {
  const double p = r > 0 ? (S.CLDesiredRelativeIncrease / r) * dt : 0;
  const double q = dt / S.CLTimestepAdjustFactor;
  double next = q + (p - q) * S.CLAdjustMixLinFactor;
  if (next >= 0.8 * dt && next <= 1.2 * dt) next *= 0.5;
  if (next > 10 * dt) next = 10 * dt;
  if (next > upper) next = upper;
  if (next < kSmallestDt) {
    next = kSmallestDt;
    if (floored) *floored = true;
  }
  if (next < 0.1 * dt) next = 0.1 * dt;
  return next;
}

// The step after an accepted step dt with relative change r.
inline double Grown(const LammSettings& S, double r, double dt, double upper) {
  if (r == 0) return 10 * dt;
  if (r >= S.CLMinRelativeIncrease) return dt;
  const double p = (S.CLDesiredRelativeIncrease / r) * dt;
  const double q = dt * S.CLTimestepAdjustFactor;
  double next = q + (p - q) * S.CLAdjustMixLinFactor;
  if (next >= 0.9 * dt && next <= 1.1 * dt) next = 2 * next;
  if (next > 10 * dt) next = 10 * dt;
  if (next > upper) next = upper;
  if (next < kSmallestDt) next = kSmallestDt;
  if (next < 0.1 * dt) next = 0.1 * dt;
  return next;
}

// The clock after an accepted step of length dt: one more step, and the time advanced by dt or
// set to the landing time of a step cut to end on an event (landing < 0: none; cleared here).
inline void AdvanceClock(long& steps, double& t, double dt, double& landing) {
  ++steps;
  t = landing >= 0 ? landing : t + dt;
  landing = -1;
}
inline void AdvanceClock(long& steps, double& t, double dt) {
  double none = -1;
  AdvanceClock(steps, t, dt, none);
}

// The end of the rotor's acceleration: the first accepted step at or past rampTime sets the
// speed and the matrices of that step (endRamp) and ends the acceleration.
template <class EndRamp>
void EndRampAt(double t, double rampTime, bool& accelerating, EndRamp&& endRamp) {
  if (accelerating && t >= rampTime) {
    endRamp();
    accelerating = false;
  }
}

}  // namespace lamm_step
