// Program-wide state of the moving-hat evolutions of the global-state solvers (declarations
// only; a member of GlobalSolverState, globalsolver/state.h): the reference grid's timing, the
// swap constants and weights, the end-of-step corner scalars and the phase flags of the
// single-species evolution. The reference grid itself is `mhr` in the work storage;
// GridSedCoeff and bAutoGridSed are settings owned by dialogs/state.h.
#pragma once

struct MovingHatGridState {
  // ---- Grid geometry and timing ----
  double omomSG = 0;        // ω²·GridSedCoeff·1e-13 (1/s), fixed by the grid set-up of a run
  double omomS = 0;         // ω²·s·1e-13 (1/s) of the single species at the current speed
  double MoDiomom = 0;      // ω²·1e-13 at the current rotor speed (self-association evolution)
  double LastSwapTime = 0;  // s: set-up or latest swap
  double Swapdt = 0;        // s: swap interval (1e10 when the grid stands still)
  double SwapRFact = 0;     // (b/m)^(1/(N − 1))
  double BotMenRatio = 0;   // b/m
  int nswaps = 0;           // swaps since the set-up
  double distfac = 0;       // α of the latest end-node placement
  double zeitfact = 0;      // α² of the current step or swap (scratch)
  double propag = 0;        // α at a swap (scratch)
  double oldMeniscus = 0, oldBottom = 0;  // reference end nodes saved while corners are built
  double optifixdt = 0;     // s: fixed step of the moving-hat evolutions
  // The amount the self-association evolution keeps (per radian and unit height), once known.
  bool amountKept = false;
  double keptAmount = 0;

  // ---- Swap weights (on the set-up grid) and results of the last swap ----
  double vn1 = 0, vn2 = 0, vn3 = 0, vn2low = 0, v3low = 0, vnm2high = 0, vnnm1high = 0;
  double vnnm1 = 0, vnn = 0, vonm1high = 0;
  double mold = 0, cn1 = 0, cn2 = 0, cnnm1 = 0, cnn = 0;

  // ---- End-of-step corner scalars: positions (1,1) (1,2) (2,1) (2,2) (N−1,N−1) (N−1,N)
  // (N,N−1) (N,N) of the mass, diffusion, sedimentation and grid-motion matrices ----
  double b11NEXT = 0, b12NEXT = 0, b21NEXT = 0, b22NEXT = 0;
  double bmmNEXT = 0, bmnNEXT = 0, bnmNEXT = 0, bnnNEXT = 0;
  double a111NEXT = 0, a112NEXT = 0, a121NEXT = 0, a122NEXT = 0;
  double a1mmNEXT = 0, a1mnNEXT = 0, a1nmNEXT = 0, a1nnNEXT = 0;
  double a211NEXT = 0, a212NEXT = 0, a221NEXT = 0, a222NEXT = 0;
  double a2mmNEXT = 0, a2mnNEXT = 0, a2nmNEXT = 0, a2nnNEXT = 0;
  double a3or411NEXT = 0, a3or412NEXT = 0, a3or421NEXT = 0, a3or422NEXT = 0;
  double a3or4mmNEXT = 0, a3or4mnNEXT = 0, a3or4nmNEXT = 0, a3or4nnNEXT = 0;
  // The same for the coefficient of the neighbouring node (ip: k + 1, im: k − 1) of the
  // self-association evolution's three-index integrals.
  double a111ipNEXT = 0, a112ipNEXT = 0, a121imNEXT = 0, a122imNEXT = 0, a122ipNEXT = 0;
  double a1mmimNEXT = 0, a1mmipNEXT = 0, a1mnipNEXT = 0, a1nmimNEXT = 0, a1nnimNEXT = 0;
  double a211ipNEXT = 0, a212ipNEXT = 0, a221imNEXT = 0, a222imNEXT = 0, a222ipNEXT = 0;
  double a2mmimNEXT = 0, a2mmipNEXT = 0, a2mnipNEXT = 0, a2nmimNEXT = 0, a2nnimNEXT = 0;

  // ---- Single-species evolution ----
  bool bMaxSpeed = false;        // whole-interval mode chosen at the start
  bool bstartstep = false;       // phase flags of the whole-interval mode
  bool bstarttimerstep = false;
  bool bendtimerstep = false;
  bool boptistep = false;        // the next step is a whole interval with the stored operator
  bool bextrastart = true;
  int iMHCountDecreaseStepSize = 0;  // negative interior values that halved the controls
  double mhlasttrydt = 1.0;      // s: step before the latest adjustment

  // ---- The last run (for the caller and the tests) ----
  bool handedToClaverie = false;  // a floating grid ran on the Claverie grid instead

  bool operator==(const MovingHatGridState&) const = default;
};
