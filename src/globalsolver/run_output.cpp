/*
 * Connects the global-state solvers with what surrounds a run: it passes steps on for output,
 * gives the rotor speed during the ramp, checks the profile at the scans and fills the scans left
 * after an early stop. StartRunCheck has to run on the loading profile first, because
 * CheckRunAtScan compares later profiles with the two values it leaves in the shared solver state.
 */
#include "globalsolver/run_output.h"

#include <cmath>

#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "globalsolver/held_evolution.h"
#include "globalsolver/state.h"
#include "lamm/solution_check.h"
#include "dialogs/state.h"

void EachIterationOutput(double relinc) {
  if (HeldGlobalScanOutput(relinc)) return;
  if (pSimExperiment) pSimExperiment->EachIterationOutput(relinc);
}

double AvgAccelOmega(double t, double dt) {
  constexpr double kShortestRamp = 10.0;  // s
  if (SimRampTime < kShortestRamp || t >= SimRampTime) {
    bAccelerating = false;
    return SimConstOmega;
  }
  // For example, 200 rpm/s at t = 100 s with dt = 10 s gives 20000 and 22000 rpm, so about 21024
  // rpm.
  const double w1 = SimRotorAcceleration * t, w2 = SimRotorAcceleration * (t + dt);
  const double w = std::sqrt((w1 * w1 + w2 * w2) / 2);
  return w > SimConstOmega ? SimConstOmega : w;
}

void StartRunCheck() {
  GlobalSolverState& g = TheGlobalSolverState();
  g.CheckStartLevel = 0;
  g.CheckStartAmount = 0;
  if (!Grid || !Free || nGridSize < 2) return;
  for (int i = 1; i <= nGridSize; ++i)
    if (Free[i] > g.CheckStartLevel) g.CheckStartLevel = Free[i];
  g.CheckStartAmount = SolutionAmount(Grid, Free, nGridSize);
}

bool CheckRunAtScan(bool outflow) {
  const GlobalSolverState& g = TheGlobalSolverState();
  double lowest = 0, drift = 0;
  if (SolutionIsSound(Grid, Free, nGridSize, g.CheckStartLevel, g.CheckStartAmount,
                      outflow ? 0.0 : kAmountTolerance, &lowest, &drift))
    return true;
  DiscretizationError = 1;
  running = 0;
  return false;
}

void FillScansAfterEarlyStop() {
  // The early stop may have cleared running already, and the loop would then not start.
  running = 1;
  while (running) {
    const int before = nextcurve;
    // The clock only jumps forward to the scan's time, never back.
    if (ElapsedTime < nextcurvetime) ElapsedTime = nextcurvetime;
    EachIterationOutput(EquilibTest);
    // If nextcurve did not advance, this exit prevents an endless loop.
    if (nextcurve == before) break;
  }
  running = 0;
}

void SetStepControls() {
  MaxRelativeIncrease = UserRelativeIncrease;
  MinRelativeIncrease = 0.05 * UserRelativeIncrease;
  DesiredRelativeIncrease = 0.2 * UserRelativeIncrease;
}
