/*
 * Chooses and limits the time step of an evolution. The clamps cut a trial step to end on the ramp
 * end or the pending scan time and note the event in a landing record. A trial profile is judged
 * by its largest relative change from the old one, and from that number a shorter or longer step
 * is proposed and bounded. Elapsed time, step limits and the pending-scan flag are shared
 * program-wide state.
 */
#include "globalsolver/step_rules.h"

#include <algorithm>
#include <cmath>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "lamm/local_step.h"
#include "lamm/step_control.h"

namespace {
constexpr double kNegativeTrialValue = -1e-8;
constexpr double kSignificantLevel = 1e-4;  // relative to the largest value
constexpr double kShortestStepLength = 1e-15;  // s

// The last bound wins, so the result is at least a tenth of p even above upperlimitdt: p = 20000,
// upperlimitdt = 1000 and step = 500 give 2000.
double LimitedStep(double step, double p) {
  step = std::min(step, 10 * p);
  step = std::min(step, upperlimitdt);
  step = std::max(step, kShortestStepLength);
  return std::max(step, 0.1 * p);
}

double Proposal(double p, double change, double base) {
  const double target = change == 0 ? 0 : DesiredRelativeIncrease / change * p;
  return (target - base) * AdjustMixLinFactor + base;
}

bool Reaches(double step, double event) {
  return lamm_step::Passes(ElapsedTime, step, event) || lamm_step::Lands(ElapsedTime, step, event);
}
}  // namespace

void ClampStepToRamp(double& step, StepLanding& landing) {
  if (!bRampOmega || !bAccelerating) return;
  if (step > SimRampdt) step = SimRampdt;
  if (!landing.rampHit && Reaches(step, SimRampTime)) {
    step = SimRampTime - ElapsedTime;
    landing.time = SimRampTime;
    landing.rampHit = true;
  }
}

bool ClampStepToScan(double& step, StepLanding& landing) {
  if (!timeron || !Reaches(step, timert)) return false;
  timeron = 0;
  step = timert - ElapsedTime;
  landing.time = timert;
  return true;
}

bool ClampStep(double& step, StepLanding& landing, bool& onScan) {
  ClampStepToRamp(step, landing);
  onScan = ClampStepToScan(step, landing);
  // With no time left before the event, a step of 1 s is offered, the landing is dropped and the
  // scan is made pending again so that it is not lost.
  if (step > 0) return true;
  step = 1.0;
  landing = StepLanding{};
  if (onScan) timeron = 1;
  return false;
}

double UntestedStepResult(bool onScan, double step) {
  if (onScan && NumberOfIterations != 0) return 1.0;
  if (NumberOfIterations == 0) return step;
  return -1;
}

// Returns -1 when a node before the last is below kNegativeTrialValue, otherwise the change as a
// fraction of the old value.
double LargestRelativeChange(const double* T, const double* O, int N) {
  // One pass finds the largest T over 1..N and the smallest over 1..N − 1 (which decides the
  // negative case whatever the node), four lanes at a time.
  using lamm_solve::LoadAs;
  using lamm_solve::Pair;
  double top = T[1], low = T[1];
  int k = 1;
  if (N - 1 >= 4) {
    Pair top0 = LoadAs<Pair>(T + 1), top1 = LoadAs<Pair>(T + 3), low0 = top0, low1 = top1;
    for (k = 5; k + 3 <= N - 1; k += 4) {
      const Pair v0 = LoadAs<Pair>(T + k), v1 = LoadAs<Pair>(T + k + 2);
      top0 = top0 < v0 ? v0 : top0;
      top1 = top1 < v1 ? v1 : top1;
      low0 = v0 < low0 ? v0 : low0;
      low1 = v1 < low1 ? v1 : low1;
    }
    top = std::max(std::max(top0[0], top0[1]), std::max(top1[0], top1[1]));
    low = std::min(std::min(low0[0], low0[1]), std::min(low1[0], low1[1]));
  }
  for (; k <= N - 1; ++k) {
    top = std::max(top, T[k]);
    low = std::min(low, T[k]);
  }
  top = std::max(top, T[N]);
  if (N >= 2 && low < kNegativeTrialValue) return -1;
  const double t = kSignificantLevel * top;
  double R = T[N] > t && O[N] >= t ? std::fabs(T[N] - O[N]) / O[N] : 0;
  // Where the old value is insignificant, a rising node is measured against a significant old
  // neighbour, the right one first. With t = 1e-4, O[j] = 0, T[j] = 0.002 and O[j + 1] = 0.01 the
  // change is 0.2.
  const auto node = [&](int j) {
    const double d = T[j] - O[j];
    double base;
    if (O[j] > t) base = O[j];
    else if (d > t && O[j + 1] > t) base = O[j + 1];
    else if (d > t && j >= 2 && O[j - 1] > t) base = O[j - 1];
    else return;
    // Divides only for a new largest change.
    if (std::fabs(d) > R * base) R = std::fabs(d) / base;
  };
  // Nodes k and k - 1 together: where both are significant and neither exceeds the largest
  // change so far, neither changes it (as node by node); otherwise node by node.
  for (k = N - 1; k >= 2; k -= 2) {
    const Pair o = LoadAs<Pair>(O + k - 1), d = LoadAs<Pair>(T + k - 1) - o;
    const Pair magnitude = d < 0 ? -d : d;
    const auto significant = o > t;
    if (significant[0] && significant[1]) {
      const auto larger = magnitude > R * o;
      if (!(larger[0] | larger[1])) continue;
    }
    node(k);
    node(k - 1);
  }
  if (k == 1) node(1);
  return R;
}

double ShorterStep(double p, double change) {
  double next = Proposal(p, change, p / TimestepAdjustFactor);
  // A proposal close to p would hardly alter the retry, so it is halved: p = 10 and next = 9 give
  // 4.5.
  if (next >= 0.8 * p && next <= 1.2 * p) next /= 2;
  return LimitedStep(next, p);
}

double LongerStep(double p, double change) {
  // Enlarging p first makes the floor in LimitedStep, a tenth of p, equal to the original step, so
  // an unchanged profile does not shorten it.
  if (change == 0) p *= 10;
  // Written as a negation so that a NaN change also keeps p.
  if (!(change < MinRelativeIncrease)) return p;
  double next = Proposal(p, change, p * TimestepAdjustFactor);
  if (next >= 0.9 * p && next <= 1.1 * p) next *= 2;
  return LimitedStep(next, p);
}

double NextStepWithinEvents(double step) {
  if (timeron && ElapsedTime + step > timert) step = timert - ElapsedTime;
  if (bRampOmega && bAccelerating) {
    step = std::min(step, SimRampdt);
    // The second test keeps a ramp end already passed from giving a zero or negative step.
    if (ElapsedTime + step > SimRampTime && SimRampTime > ElapsedTime)
      step = SimRampTime - ElapsedTime;
  }
  return step;
}
