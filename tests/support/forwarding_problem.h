// A fit problem that passes everything to another one (usually the model's own): tests and
// benchmarks derive from it to count, time or act at an evaluation of the real problem.
#pragma once

#include <string>

#include "fit/fit_problem.h"

namespace testing_support {

class ForwardingProblem : public FitProblem {
 public:
  explicit ForwardingProblem(FitProblem& inner) : inner_(inner) {}
  int Count() override { return inner_.Count(); }
  void Gather(float* p) override { inner_.Gather(p); }
  void Scatter(const float* p) override { inner_.Scatter(p); }
  double Evaluate(platform::AppWindow* w) override { return inner_.Evaluate(w); }
  void Randomize(int m, float** simplex) override { inner_.Randomize(m, simplex); }
  int PointCount() override { return inner_.PointCount(); }
  void FitValues(float* fit) override { inner_.FitValues(fit); }
  void Residual(int k, float reference, double* dy, double* w) override {
    inner_.Residual(k, reference, dy, w);
  }
  void StepMultipliers(int n, double* mult) override { inner_.StepMultipliers(n, mult); }
  std::string Name(int k) override { return inner_.Name(k); }
  void Domains(int n, ParameterDomain* d) override { inner_.Domains(n, d); }
  void Notify(FitStep step, platform::AppWindow* w) override { inner_.Notify(step, w); }
  void Progress(float fraction, platform::AppWindow* w) override { inner_.Progress(fraction, w); }
  void StoreForMonteCarlo(const float* p) override { inner_.StoreForMonteCarlo(p); }
  bool AllocateMonteCarloData() override { return inner_.AllocateMonteCarloData(); }
  void MakeMonteCarloData() override { inner_.MakeMonteCarloData(); }
  void FreeMonteCarloData() override { inner_.FreeMonteCarloData(); }
  std::string ConfigurationPath() override { return inner_.ConfigurationPath(); }

 private:
  FitProblem& inner_;
};

}  // namespace testing_support
