// The objective: scatter the trial vector, evaluate, turn a key press into a stop request, and
// record the evaluation in the trajectory file when asked.
#include "fit/objective.h"

#include <cmath>

#include "fit/fit_problem.h"
#include "fit/state.h"
#include "fit/trajectory.h"
#include "lamm/step_hold.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "platform/app_window.h"

float SimplexSim(float* params, platform::AppWindow* pWind) {
  if (JUMPOUT) return kStoppedChiSquare;
  if (bSaveFitTrajectory) SaveFitTrajectory(params, pWind);
  FitProblem& problem = ActiveFitProblem();
  problem.Scatter(params);
  ++nOptiItTot;
  if (bSimAnnealMin) ++nOptiIt;
  const double chisq = problem.Evaluate(pWind);
  if (BKBINTERRUPT.exchange(false)) JUMPOUT = true;
  const float value = static_cast<float>(chisq);
  if (bSaveFitTrajectory) AddChiSquareToFitTrajectory(value, pWind);
  return value;
}

float SimplexSimAsRun(float* params, platform::AppWindow* pWind) {
  ScopedLammHold released(InQuietAnalysis() ? ActiveLammHold() : nullptr);
  return SimplexSim(params, pWind);
}

void EachSimplexItOut(platform::AppWindow* pWind) {
  ActiveFitProblem().Notify(FitStep::kShowParameters, pWind);
}

bool InQuietAnalysis() {
  return bInMonteCarloProc || bSearchConfidenceInterval || bTraceErrorProjection;
}

float SimplexTolerance(float fittol) { return static_cast<double>(fittol) < 0.01 ? 5e-5f : 5e-4f; }

