// Time steps of reacting-system runs held during a fit. The runs choose their steps adaptively,
// so the fit values moved in jumps with the parameters (a millionth of s moved the sum of
// squares of a velocity fit by a thousandth): derivatives were noise and a step was judged
// against a sum on other steps. While a fit holds the Lamm runs (lamm/step_hold.h), the first
// run of each experiment set-up records its steps and later runs replay them, which makes the
// fit values one smooth function of the parameters. The fits renew the record at the points
// they move to, so the steps follow the parameters.
#pragma once

// Drops the recorded steps of the hold of this thread; true when there were any (the runs of
// the last evaluation were on them).
bool RenewHeldReactingSteps();
// Runs that replayed recorded steps since the hold began (0 without a hold).
long HeldReactingRuns();
