// The fit problem as the optimisers see it: a vector of floating parameters that can be counted,
// gathered from the model and scattered back into it, an evaluation that returns the global
// reduced chi-square, and, for Marquardt-Levenberg, the fitted points with their data, fit and
// weight, the derivative step multipliers and the parameter names. The model's own problem
// wraps the parameter catalogue and the evaluators; tests install analytic problems.
#pragma once
#include <limits>
#include <string>

namespace platform {
class AppWindow;
}

// Steps of a fit at which the model or the window has work of its own. The optimisers never
// touch the window themselves: repainting, the parameter texts and the progress line go
// through these notifications.
enum class FitStep {
  kBegin,                 // before counting: limit checks, evaluator output off
  kCheckLimits,           // before counting outside a fit: the limit checks alone
  kPrepareDistribution,   // the simplex optimisers prepare a discrete-distribution fit
  kScaleOn,               // scale the local concentrations for the simplex
  kScaleOff,              // back to plain concentrations
  kBeforeFinalEvaluation, // the final evaluation follows (normal equations to rebuild)
  kAfterFinalEvaluation,  // after it (a discrete distribution writes its solution back)
  kAfterRelease,          // work arrays freed: the result once more as a run at it gives it
                          // (distributions regularised, on the Lamm runs of a plain run)
  kBackup,                // write the configuration backup
  kEnd,                   // the fit is over: evaluator output restored
  kRepaint,               // repaint the window
  kShowParameters,        // redraw the parameter texts
  kProgressOpen,          // show the progress line (Progress advances it)
  kProgressClose,         // remove it
};

// Where a parameter may go, in its own units: values beyond lower or upper are not admitted; an
// open end is not admitted itself (M = 0 has no meaning), so a step towards it stops short.
struct ParameterDomain {
  double lower = -std::numeric_limits<double>::infinity();
  double upper = std::numeric_limits<double>::infinity();
  bool lowerOpen = false;
  bool upperOpen = false;
};

class FitProblem {
 public:
  virtual ~FitProblem() = default;

  // ---- Parameters: 1-based float vectors in the problem's own fixed order ----
  // Number of floating parameters in the current state.
  virtual int Count() = 0;
  // Copies the current values into p[1..Count()].
  virtual void Gather(float* p) = 0;
  // Writes p[1..Count()] into the model (clamps and constraints applied there).
  virtual void Scatter(const float* p) = 0;
  // Evaluates the model at the values last scattered; returns the global reduced chi-square.
  virtual double Evaluate(platform::AppWindow* pWind) = 0;
  // Fills rows 2..m of simplex with random perturbations of row 1 (row 1 unchanged).
  virtual void Randomize(int m, float** simplex) = 0;

  // ---- Marquardt-Levenberg ----
  // Number of fitted points of the current evaluation, in a fixed order.
  virtual int PointCount() { return 0; }
  // fit[1..PointCount()] of the last evaluation.
  virtual void FitValues(float* fit) {}
  // For point k with the reference fit value: *dy = data - reference (scaled as the point's
  // experiment asks) and *w its weight in the sum of squares.
  virtual void Residual(int k, float reference, double* dy, double* w) {
    *dy = 0;
    *w = 0;
  }
  // Derivative step multiplier of each parameter (5, 10, 50 or 100) into mult[1..n].
  virtual void StepMultipliers(int n, double* mult);
  // Display name of parameter k.
  virtual std::string Name(int k);
  // Domain of each parameter at the current values into d[1..n] (unbounded unless overridden).
  virtual void Domains(int n, ParameterDomain* d) {}

  // ---- Around a fit ----
  virtual void Notify(FitStep step, platform::AppWindow* pWind) {}
  // Advances the progress line to fraction (0..1).
  virtual void Progress(float fraction, platform::AppWindow* pWind) {}
  // During a Monte-Carlo analysis: keeps the result of one refit for the analysis.
  virtual void StoreForMonteCarlo(const float* p) {}
  // Monte-Carlo data of the active experiments: keep the measured data, fit and residuals
  // (false when there is no room), replace the data by the fit plus Gaussian noise, and bring
  // the measured data back.
  virtual bool AllocateMonteCarloData() { return true; }
  virtual void MakeMonteCarloData() {}
  virtual void FreeMonteCarloData() {}
  // Path of the current configuration (reports are written beside it).
  virtual std::string ConfigurationPath() { return {}; }
};

// The problem the optimisers work on: the one installed, else the model's own.
FitProblem& ActiveFitProblem();

// Installs a problem for the lifetime of this object (tests, analyses); the previous one returns
// afterwards.
class ScopedFitProblem {
 public:
  explicit ScopedFitProblem(FitProblem& problem);
  ~ScopedFitProblem();
  ScopedFitProblem(const ScopedFitProblem&) = delete;
  ScopedFitProblem& operator=(const ScopedFitProblem&) = delete;

 private:
  FitProblem* previous_;
};
