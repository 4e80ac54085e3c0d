// A fit problem that passes everything to the model's problem and counts and times its
// evaluations.
#pragma once

#include <chrono>

#include "support/forwarding_problem.h"

namespace bench_support {

class TimedProblem final : public testing_support::ForwardingProblem {
 public:
  using ForwardingProblem::ForwardingProblem;
  double Evaluate(platform::AppWindow* w) override {
    const auto t0 = std::chrono::steady_clock::now();
    const double chi2 = ForwardingProblem::Evaluate(w);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++evaluations;
    return chi2;
  }

  long evaluations = 0;
  double seconds = 0;
};

}  // namespace bench_support
