// Step-size rules shared by the global-state Claverie evolutions: the clamps that make a step
// end on the end of the rotor's acceleration or on a scan time (by a flag, the landing time,
// so the clock is set to that time exactly), the largest relative change of a trial profile,
// and the proposals of the next step after a rejected or an accepted step, with their limits.
#pragma once

// Where the current step ends when a clamp cut it: the time to set the clock to, or −1.
struct StepLanding {
  double time = -1;
  bool rampHit = false;  // the end of the ramp was already clamped in this step
};

// While the rotor accelerates: at most SimRampdt, and a step that passes the end of the ramp
// ends there (once per step).
void ClampStepToRamp(double& step, StepLanding& landing);
// A pending scan that the step reaches: the step ends on it and the scan is no longer pending.
// True when it was cut.
bool ClampStepToScan(double& step, StepLanding& landing);

// Both clamps for the step that starts now; false for a step of length 0 or less (a scan that
// shares the time of the last one), which becomes 1 s without a step: the caller returns 1.
bool ClampStep(double& step, StepLanding& landing, bool& onScan);
// What an accepted step returns without the change test: 1 for a step that landed on a scan,
// its length for the first step of a run; −1 when the step is to be tested.
double UntestedStepResult(bool onScan, double step);

// Largest relative change of T against O over nodes 1..N, counting only nodes above 1e-4 of
// the largest T (a rise from below that level counts against a neighbour above it). −1 when a
// value of T lies below −1e-8.
double LargestRelativeChange(const double* T, const double* O, int N);

// The retry after a step p whose change `change` exceeded MaxRelativeIncrease, and the next
// step after an accepted step p with a change below MinRelativeIncrease (p unchanged
// otherwise); both limited to 0.1 .. 10 times p, upperlimitdt and 1e-15 s.
double ShorterStep(double p, double change);
double LongerStep(double p, double change);
// The next step cut to the pending scan and to the end of the ramp.
double NextStepWithinEvents(double step);
