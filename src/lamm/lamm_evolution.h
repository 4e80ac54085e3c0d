// Fields of the Lamm solver: the state of the time evolution (clock, time steps, iteration
// counts, error flags, depletion and equilibrium tests, early stops). Per object: a copy from a
// template starts with the constructor's values, except CLbDepletionStopped.
#pragma once

struct LammEvolution {
  double CLElapsedTime = 0;          // time of the solution, s
  double CLPreviousElapsedTime = 0;  // time of the previous step, s
  double CLPreviousTimeInc = 0;      // length of the previous step, s
  bool CLINTERRUPT = false;          // a key press ended the evolution

  // Step landing: when a step was cut to end at a scan or rotor-speed event, the clock is set to
  // that time exactly after the step (no round-off drift past the event). Negative: none.
  double CLStepLanding = -1;

  // Time-step state.
  int CLiCountDecreaseStepSize = 0;
  long CLNumberOfIterations = 0;  // time steps taken
  double CLholddt = 0;
  double CLdt = 1;         // current time step, s
  double CLlasttrydt = 0;  // last step tried, s
  int CLrunning = 0;       // 1 while the evolution runs
  int CLnewdiffmat = 0;
  int CLiPhiCalculated = 1;
  int CLtimeron = 0;             // 1: the evolution must land on CLtimert
  double CLtimert = 0;           // time to land on, s
  double CLupperlimitdt = 1000;  // largest time step, s

  // Step-size state.
  bool CLboscillating = false;
  double CLincrease = 0;
  float CLdepletion = 1;        // threshold of the depletion test
  int CLdepletiontestindx = 1;  // node of the depletion test
  double CLoldtimeinc = 1;      // time step of the current factorisation, s
  float CLEquilibTest = 0;      // equilibrium test value
  double CLMass = 0;            // total amount in a test run

  int CLTriDiagError = 0;         // singular tridiagonal system
  int CLDiscretizationError = 0;  // discretisation error
  // The run's Claverie evolution failed and the moving hat's scans stand (the method flags then
  // name the moving hat); cleared when a run starts.
  bool CLbSwitchedToMovingHat = false;

  // Soundness check of the running evolution: its largest initial value (0: no check) and the
  // amount (integral of r c dr) at its start.
  double CLCheckLevel = 0;
  double CLCheckAmount = 0;

  bool CLbNoSed = false;             // the no-sedimentation path ran
  bool CLbDepletionStopped = false;  // the evolution stopped early (depletion, equilibrium)
  double CLStartSimTime = 0;         // start of the evolution, s
  double CLuserdefdt = 1;            // first time step, s

  bool operator==(const LammEvolution&) const = default;
};
