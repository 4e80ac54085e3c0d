// What the global-state evolutions call back during a run: the per-step output of the
// experiment being simulated and the mean rotor speed over a step of the acceleration ramp.
#pragma once

// Per-step callback of the global-state solvers; forwards to pSimExperiment (nothing without
// one).
void EachIterationOutput(double relinc);

class CExperiment;
namespace evaluation {
// The solutions of the velocity species loop go to the common-grid arrays of their components
// (globalsolver/step_output.cpp, with CExperiment::EachIterationOutput, which stores them).
bool CommonGridOutput(const CExperiment& x);
}  // namespace evaluation

// Mean rotor speed (rpm) over the step from t to t + dt (s) during the acceleration ramp: the
// root mean square of the speeds at both ends, at most the final speed; the final speed (and
// bAccelerating cleared) after the ramp or for a ramp shorter than 10 s.
double AvgAccelOmega(double t, double dt);

// Soundness of a global-state run: StartRunCheck records the amount ∫ c r dr and the largest
// value of Free at the start; CheckRunAtScan (called after each scan written) sets
// DiscretizationError and ends the run when the amount drifted by more than 1 % (not checked
// with `outflow`, where material leaves on purpose) or a value fell below −1e-3 of that largest
// value. False on failure.
void StartRunCheck();
bool CheckRunAtScan(bool outflow);

// After a stop before the last scan (settled profile, depleted window): every remaining scan
// receives the profile as it stands.
void FillScansAfterEarlyStop();

// The step-size controls of a run from the user's largest relative change per step
// (UserRelativeIncrease, "max dc/c"): the maximum itself, 0.05 and 0.2 of it as the smallest
// and the desired change.
void SetStepControls();
