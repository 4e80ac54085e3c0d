// A fit problem that passes everything to the model's problem and counts and times its
// evaluations.
#pragma once

#include <chrono>
#include <string>

#include "fit/fit_problem.h"

namespace bench_support {

class TimedProblem final : public FitProblem {
 public:
  explicit TimedProblem(FitProblem& inner) : inner_(inner) {}
  int Count() override { return inner_.Count(); }
  void Gather(float* p) override { inner_.Gather(p); }
  void Scatter(const float* p) override { inner_.Scatter(p); }
  double Evaluate(platform::AppWindow* w) override {
    const auto t0 = std::chrono::steady_clock::now();
    const double chi2 = inner_.Evaluate(w);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++evaluations;
    return chi2;
  }
  void Randomize(int m, float** simplex) override { inner_.Randomize(m, simplex); }
  int PointCount() override { return inner_.PointCount(); }
  void FitValues(float* fit) override { inner_.FitValues(fit); }
  void Residual(int k, float reference, double* dy, double* w) override {
    inner_.Residual(k, reference, dy, w);
  }
  void StepMultipliers(int n, double* mult) override { inner_.StepMultipliers(n, mult); }
  void Domains(int n, ParameterDomain* d) override { inner_.Domains(n, d); }
  std::string Name(int k) override { return inner_.Name(k); }
  void Notify(FitStep step, platform::AppWindow* w) override { inner_.Notify(step, w); }

  long evaluations = 0;
  double seconds = 0;

 private:
  FitProblem& inner_;
};

}  // namespace bench_support
