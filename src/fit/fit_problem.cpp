/*
 * Selects the problem the optimisers work on through one global pointer, which a scope object sets
 * and later puts back.
 */
#include "fit/fit_problem.h"

#include "fit/derivative_steps.h"
#include "fit/model_problem.h"
#include "fit/state.h"

void FitProblem::StepMultipliers(int n, double* mult) {
  for (int i = 1; i <= n; ++i) mult[i] = kDefaultStepMultiplier;
}

std::string FitProblem::Name(int k) { return "parameter " + std::to_string(k); }

FitProblem& ActiveFitProblem() {
  return pInstalledFitProblem ? *pInstalledFitProblem : TheModelFitProblem();
}

ScopedFitProblem::ScopedFitProblem(FitProblem& problem) : previous_(pInstalledFitProblem) {
  pInstalledFitProblem = &problem;
}

// Nested scopes must end in reverse order, since each restores the pointer it found.
ScopedFitProblem::~ScopedFitProblem() { pInstalledFitProblem = previous_; }
