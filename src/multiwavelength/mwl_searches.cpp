// Weight searches of a multi-wavelength set: bracketing walks in steps of 1 on the natural
// logarithm of the weight, then Brent's method (numeric/brent.h, the Numerical Recipes zbrent
// form, 300 iterations, tol1 = 2e-8·|b| + tol/2).
//
// A search can run hundreds of trials, each a complete non-negative solve, so each trial polls
// the keyboard; a key ends the search at the best point so far (the smallest criterion in
// magnitude) with BKBINTERRUPT set, and the caller's last trial is made there.
#include "multiwavelength/mwl_searches.h"

#include <cmath>
#include <limits>

#include "numeric/brent.h"
#include "numeric/keypoll.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "platform/services.h"

namespace {

constexpr double kNoStart = -10;        // ln αTC where a walk starts without a positive weight
constexpr double kLowestCoupled = -20;  // the coupled downward walk accepts a point below this
constexpr int kStepsDown = 20, kStepsUp = 30, kCoupledSteps = 30, kTikhonovSteps = 100;
constexpr int kBrentIterations = 300;
constexpr double kBrentEps = 1e-8;

// The key poll of one search and its best point.
class SearchStop {
 public:
  SearchStop() : wasSet_(BKBINTERRUPT) {}
  // True when the search must end: a key now, or a stop raised since the search began (by a
  // search nested in a trial).
  bool Stop() {
    if (stopped_) return true;
    if (WinKbHit()) BKBINTERRUPT = true;
    stopped_ = BKBINTERRUPT && !wasSet_;
    return stopped_;
  }
  bool Stopped() const { return stopped_; }
  void Offer(double t, double g) {
    if (std::isnan(g)) return;
    if (!have_ || std::fabs(g) < std::fabs(bestG_)) {
      have_ = true;
      bestT_ = t;
      bestG_ = g;
    }
  }
  double Best(double fallback) const { return have_ ? bestT_ : fallback; }

 private:
  bool wasSet_;
  bool stopped_ = false;
  bool have_ = false;
  double bestT_ = 0, bestG_ = 0;
};

bool SameStrictSign(double u, double v) { return (u > 0 && v > 0) || (u < 0 && v < 0); }

// Brent on g between t1 and t2 with the system's settings; a stopped search gives NaN values,
// which end the iteration.
template <class G>
double Brent(const G& g, double t1, double t2, double tol, const char* bracketText,
             bool* limit) {
  const double g1 = g(t1), g2 = g(t2);
  if (std::fabs(g1) > tol && std::fabs(g2) > tol && SameStrictSign(g1, g2))
    ErrorMessage(bracketText, 0);
  BrentSettings settings;
  settings.tol = tol;
  settings.eps = kBrentEps;
  settings.maxIterations = kBrentIterations;
  settings.stopOnNaN = true;
  BrentOutcome outcome = BrentOutcome::Converged;
  const double root = BrentIterate(g, t1, t2, g1, g2, settings, &outcome);
  *limit = outcome == BrentOutcome::IterationLimit;
  return root;
}

}  // namespace

double ZbrentTotalConc(const TotalConcTrial& trial, double t1, double t2, double tol, int mode) {
  SearchStop stop;
  auto g = [&](double t) {
    if (stop.Stop()) return std::numeric_limits<double>::quiet_NaN();
    double chi = 0, tc = 0;  // a failed solve counts as a root
    trial(t, &chi, &tc);
    const double v = mode == 2 ? tc : chi;
    stop.Offer(t, v);
    return v;
  };
  bool limit = false;
  double root = Brent(g, t1, t2, tol, "Root must be bracketed in zbrent", &limit);
  if (stop.Stopped()) {
    root = stop.Best(t1);
  } else if (limit) {
    ErrorMessage("Maximum number of iterations exceeded in zbrent", 0);
    return 0;
  }
  double chi = 0, tc = 0;
  trial(root, &chi, &tc);  // leaves the set's solution at the result
  return root;
}

double AutoAdjustTotalConcSearch(const TotalConcTrial& trial, double alphaStart, double tol,
                                 bool withChi) {
  SearchStop stop;
  auto run = [&](double t, double* chi, double* tc) {
    if (stop.Stop()) return false;
    trial(t, chi, tc);
    stop.Offer(t, *tc);
    return true;
  };
  double t0 = alphaStart > 0 ? std::log(alphaStart) - 3 : kNoStart;
  double chi0 = 0, tc0 = 0;
  run(t0, &chi0, &tc0);
  double t1 = t0, chi1 = 0, tc1 = 0;
  bool bracketed = false;
  if (tc0 < 0 || (withChi && chi0 > 0)) {
    for (int k = 0; k < kStepsDown && !bracketed; ++k) {
      t1 = t0 - 1;
      if (!run(t1, &chi1, &tc1)) break;
      if (tc1 >= 0 || (withChi && chi1 < 0)) {
        bracketed = true;
      } else {
        t0 = t1, chi0 = chi1, tc0 = tc1;
      }
    }
  } else {
    for (int k = 0; k < kStepsUp && !bracketed; ++k) {
      t1 = t0 + 1;
      if (!run(t1, &chi1, &tc1)) break;
      if (tc1 < 0 || (withChi && chi1 > 0)) {
        bracketed = true;
      } else {
        t0 = t1, chi0 = chi1, tc0 = tc1;
      }
    }
  }
  if (stop.Stopped()) return stop.Best(t0);
  if (!bracketed) {
    platform::MessageBox("sorry, MC constraint seems impossible to satisfy",
                         "ERROR DURING REGULARIZATION");
    return t0;
  }
  int mode = 2;
  if (withChi) {
    if (chi0 * chi1 < 0 && tc0 * tc1 > 0)
      mode = 1;
    else if (tc0 * tc1 < 0 && chi0 * chi1 >= 0)
      mode = 2;
    else
      mode = 3;
  }
  return ZbrentTotalConc(trial, t0, t1, tol, mode);
}

double CoupledTotalConcSearch(const TotalConcTrial& trial, double alphaStart, double tol) {
  SearchStop stop;
  double chi = 0;
  auto run = [&](double t, double* tc) {
    if (stop.Stop()) return false;
    trial(t, &chi, tc);
    stop.Offer(t, *tc);
    return true;
  };
  double t0 = alphaStart > 0 ? std::log(alphaStart) : kNoStart;
  double tc0 = 0;
  run(t0, &tc0);
  double t1 = t0, tc1 = 0;
  bool accepted = false, bracketed = false;
  if (tc0 >= 0) {
    for (int k = 0; k < kCoupledSteps && !accepted && !bracketed; ++k) {
      t1 = t0 + 1;
      if (!run(t1, &tc1)) break;
      if (std::fabs(tc0) < tol)
        accepted = true;
      else if (tc1 < 0)
        bracketed = true;
      else
        t0 = t1, tc0 = tc1;
    }
  } else {
    for (int k = 0; k < kCoupledSteps && !accepted && !bracketed; ++k) {
      t1 = t0 - 1;
      if (!run(t1, &tc1)) break;
      if (std::fabs(tc0) < tol)
        accepted = true;
      else if (tc1 >= 0)
        bracketed = true;
      else if (t0 < kLowestCoupled)
        accepted = true;
      else
        t0 = t1, tc0 = tc1;
    }
  }
  if (stop.Stopped()) return stop.Best(t0);
  if (accepted) return t0;
  return ZbrentTotalConc(trial, t0, t1, tol, 2);
}

void TikhonovBracket(const TikhonovTrial& trial, int n, double* a, double* b) {
  SearchStop stop;
  auto f = [&](double t) {
    const double v = trial(t);
    stop.Offer(t, v);
    return v;
  };
  *a = std::log(1e-7);
  *b = *a;
  if (stop.Stop()) return;
  const double fa = f(*a);
  if (fa == 0) {
    *b = std::log(10.0 * n);
    if (!stop.Stop()) f(*b);
  } else {
    const double step = fa < 0 ? 1 : -1;
    for (int k = 0; k < kTikhonovSteps; ++k) {
      if (stop.Stop()) break;
      *b = *a + step;
      const double fb = f(*b);
      if (fa < 0 ? fb >= 0 : fb <= 0) break;
      *a = *b;
    }
  }
  if (stop.Stopped()) *a = *b = stop.Best(*a);
}

double ZbrentTikhonov(const TikhonovTrial& trial, double t1, double t2, double tol) {
  SearchStop stop;
  auto g = [&](double t) {
    if (stop.Stop()) return std::numeric_limits<double>::quiet_NaN();
    const double v = trial(t);
    stop.Offer(t, v);
    return v;
  };
  bool limit = false;
  const double root =
      Brent(g, t1, t2, tol, "Root must be bracketed in zbrent, try without Tikhonov regularization",
            &limit);
  if (stop.Stopped()) return stop.Best(t1);
  if (limit) {
    ErrorMessage("Maximum number of iterations exceeded in zbrent", 0);
    return 0;
  }
  return root;
}
