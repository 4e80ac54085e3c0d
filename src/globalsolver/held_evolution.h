// The time steps of the concentration-dependent Claverie evolution held during a fit. Its
// adaptive steps change in jumps with the parameters (one last-bit change moved a run from 253
// to 232 steps), so the sum of squares of a fit jumped and Marquardt-Levenberg stalled. While a
// fit holds the Lamm runs (lamm/step_hold.h, ScopedLammHold), a run of the monomer-dimer,
// monomer-trimer or non-ideal model from a uniform loading:
// - replays the steps (lengths, landings on scans and on the end of the ramp, the stop at
//   equilibrium) of a pilot run at the corner of its lattice cell (lamm/hold_lattice.h) in s,
//   D, the decadic constants, the loading and the meniscus, kept for the fit: within a cell
//   the scans are a smooth function of the parameters;
// - within kEdgeBand of a cell edge, is repeated on the neighbouring cells' steps and its
//   scans are blended with smooth weights summing to 1 (the solutions share the grid).
// The pilot of a cell depends on nothing but the cell and the run's settings, so the function
// does not depend on the order of the runs. Other runs, and every run outside a fit, take
// their own adaptive steps.
#pragma once

#include <vector>

// One iteration of a recorded run: an accepted step, or a pause (a step of length 0, as between
// two scans of the same time).
struct HeldGlobalStep {
  double dt = 0;        // s
  double landing = -1;  // time the clock was set to at its end (a scan, the end of the ramp), s
  bool pause = false;
};

// The steps of one pilot run.
struct HeldGlobalSchedule {
  std::vector<HeldGlobalStep> steps;
  bool settled = false;  // the pilot stopped at equilibrium before its last scan
  bool usable = false;   // false: the pilot failed (the cell is not held)
};

// MoDiEvolution on the held steps when a fit holds the runs and the run can be held; else
// MoDiEvolution itself.
void HeldMoDiEvolution();

// Hooks of the evolution. A pilot records its iterations; a held run asks for the next one
// (null at the end of the schedule, settled then telling whether the pilot stopped at
// equilibrium).
void RecordHeldGlobalStep(double dt, double landing);
void RecordHeldGlobalPause();
void RecordHeldGlobalSettled();
bool ReplayingHeldGlobalSteps();
const HeldGlobalStep* NextHeldGlobalStep(bool* settled);
// The per-step output of a held run (from EachIterationOutput): true when it took the call
// (the scans of pilots and neighbours are kept or passed over, the blend is written).
bool HeldGlobalScanOutput(double relinc);
