// Analytic fit problems for the optimiser tests: a function of the parameter vector (the
// objective is its value), and curve fits whose points give Marquardt-Levenberg its data, fit
// and weights. Every problem records what the optimisers asked of it.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fit/fit_problem.h"
#include "numeric/state.h"

namespace fit_test {

// Parameters x[1..n] held by the problem; the objective f(x) is the "reduced chi-square".
class FunctionProblem : public FitProblem {
 public:
  using Function = std::function<double(const std::vector<double>&)>;
  FunctionProblem(std::vector<double> start, Function f) : x(std::move(start)), f_(std::move(f)) {}

  int Count() override { return static_cast<int>(x.size()); }
  void Gather(float* p) override {
    for (size_t i = 0; i < x.size(); ++i) p[i + 1] = static_cast<float>(x[i]);
  }
  void Scatter(const float* p) override {
    ++scatters;
    for (size_t i = 0; i < x.size(); ++i) x[i] = p[i + 1];
  }
  double Evaluate(platform::AppWindow*) override {
    ++evaluations;
    evaluated.push_back(x);
    if (interruptAt > 0 && evaluations == interruptAt) BKBINTERRUPT = true;
    if (onEvaluate) onEvaluate();
    return f_(x);
  }
  // Deterministic start simplex: vertex k + 1 moves coordinate k by a tenth of its size (or 0.1).
  void Randomize(int m, float** p) override {
    const int n = Count();
    for (int i = 2; i <= m; ++i) {
      for (int j = 1; j <= n; ++j) p[i][j] = p[1][j];
      const int k = (i - 2) % n + 1;
      p[i][k] += std::fmax(0.1f * std::fabs(p[1][k]), 0.1f);
    }
  }
  void Notify(FitStep step, platform::AppWindow*) override { steps.push_back(step); }
  std::string ConfigurationPath() override { return config; }

  double Value() const { return f_(x); }
  int CountSteps(FitStep s) const {
    int k = 0;
    for (FitStep t : steps) k += t == s;
    return k;
  }

  std::vector<double> x;
  int scatters = 0;
  int evaluations = 0;
  int interruptAt = 0;  // the evaluation during which a key is pressed (0: none)
  std::function<void()> onEvaluate;
  std::vector<std::vector<double>> evaluated;
  std::vector<FitStep> steps;
  std::string config;

 private:
  Function f_;
};

// 1 + sum (x_i - c_i)².
inline FunctionProblem::Function Bowl(std::vector<double> c) {
  return [c](const std::vector<double>& x) {
    double s = 1;
    for (size_t i = 0; i < c.size(); ++i) s += (x[i] - c[i]) * (x[i] - c[i]);
    return s;
  };
}

// 1 + Rosenbrock's valley, minimum 1 at (1, 1).
inline double Rosenbrock(const std::vector<double>& x) {
  return 1 + 100 * std::pow(x[1] - x[0] * x[0], 2) + std::pow(1 - x[0], 2);
}

// Weighted least squares of y_k = model(p, x_k) with standard deviations sigma_k: points in
// float as experiments hold them, reduced chi-square as the objective.
class CurveProblem : public FitProblem {
 public:
  using Model = std::function<double(const std::vector<double>& p, double x)>;
  CurveProblem(std::vector<double> start, Model model, std::vector<double> xs,
               std::vector<double> ys, double sigma)
      : p(std::move(start)), model_(std::move(model)), xs_(std::move(xs)), ys_(std::move(ys)),
        sigma_(sigma), fit_(xs_.size() + 1) {}

  int Count() override { return static_cast<int>(p.size()); }
  void Gather(float* v) override {
    for (size_t i = 0; i < p.size(); ++i) v[i + 1] = static_cast<float>(p[i]);
  }
  void Scatter(const float* v) override {
    ++scatters;
    for (size_t i = 0; i < p.size(); ++i) p[i] = v[i + 1];
  }
  double Evaluate(platform::AppWindow*) override {
    ++evaluations;
    if (interruptAt > 0 && evaluations == interruptAt) BKBINTERRUPT = true;
    double s = 0;
    for (size_t k = 0; k < xs_.size(); ++k) {
      fit_[k + 1] = static_cast<float>(model_(p, xs_[k]) + offset);
      const double r = (fit_[k + 1] - ys_[k]) / sigma_;
      s += r * r;
    }
    return s / static_cast<double>(xs_.size());
  }
  void Randomize(int m, float** v) override {
    for (int i = 2; i <= m; ++i)
      for (int j = 1; j <= Count(); ++j) v[i][j] = v[1][j] * (1.0f + 0.02f * static_cast<float>(j));
  }
  int PointCount() override { return static_cast<int>(xs_.size()); }
  void FitValues(float* f) override {
    ++fitReads;
    for (size_t k = 1; k <= xs_.size(); ++k) f[k] = fit_[k];
  }
  void Residual(int k, float reference, double* dy, double* w) override {
    *dy = ys_[static_cast<size_t>(k - 1)] - reference;
    *w = 1.0 / (sigma_ * sigma_);
  }
  void StepMultipliers(int n, double* mult) override {
    for (int i = 1; i <= n; ++i)
      mult[i] = i <= static_cast<int>(multipliers.size()) ? multipliers[static_cast<size_t>(i - 1)] : 10;
  }
  std::string Name(int k) override {
    return k <= static_cast<int>(names.size()) ? names[static_cast<size_t>(k - 1)] : "p";
  }
  void Notify(FitStep step, platform::AppWindow*) override { steps.push_back(step); }
  std::string ConfigurationPath() override { return config; }

  // Weighted sum of squares at the current parameters.
  double SumOfSquares() {
    Evaluate(nullptr);
    --evaluations;
    double s = 0;
    for (size_t k = 0; k < xs_.size(); ++k) s += std::pow((fit_[k + 1] - ys_[k]) / sigma_, 2);
    return s;
  }

  std::vector<double> p;
  std::vector<double> multipliers;
  std::vector<std::string> names;
  std::vector<FitStep> steps;
  std::string config;
  double offset = 0;  // added to every fit value (spoils a step on purpose)
  int scatters = 0;
  int evaluations = 0;
  int fitReads = 0;
  int interruptAt = 0;

 private:
  Model model_;
  std::vector<double> xs_, ys_;
  double sigma_;
  std::vector<float> fit_;
};

// A curve problem that records, in order, its evaluations ('E') and the runs of the result
// after a fit or an analysis (kAfterRelease, 'A').
class OrderedCurveProblem : public CurveProblem {
 public:
  using CurveProblem::CurveProblem;
  double Evaluate(platform::AppWindow* w) override {
    order += 'E';
    return CurveProblem::Evaluate(w);
  }
  void Notify(FitStep step, platform::AppWindow* w) override {
    if (step == FitStep::kAfterRelease) order += 'A';
    CurveProblem::Notify(step, w);
  }
  std::string order;
};

// The straight-line data of the tests: x = 0..4, sigma 0.1; least squares a = 1.1, b = 1.96.
inline CurveProblem StraightLine(double a0, double b0) {
  return CurveProblem({a0, b0}, [](const std::vector<double>& p, double x) { return p[0] + p[1] * x; },
                      {0, 1, 2, 3, 4}, {1.1, 2.9, 5.2, 7.1, 8.8}, 0.1);
}

}  // namespace fit_test
