// Program-wide state of the global-state Lamm and reaction solvers.
// Built so far: the geometry of the centerpiece with a narrowing in front of the bottom, which
// the cell average of the speciation engine shares with these solvers, and the back-diffusion
// switches. The work storage and the run state are stand-ins (globalsolver/stand_ins.h); the
// subsystem's own state joins GlobalSolverState when it is built.
#pragma once

// Radial length of the narrowing in front of the bottom (cm); read only.
constexpr double ExtLoadCutDR = 0.0373;
// Fraction of the channel width lost over the narrowing; read only.
constexpr double ExtLoadConstriction = 0.311;

struct GlobalSolverState {
  // Radius where the narrowing starts (cm): ExtLoadCutDR at start; the cell average of the
  // speciation engine sets it to bottom − ExtLoadCutDR before every use.
  double ExtLoadOilCutR = ExtLoadCutDR;
  // Stand-in: the reacting-species work table was allocated (globalsolver/stand_ins.h).
  bool bSedReactSpecTableAllocated = false;
  // Back-diffusion from the bottom: the user allows it to be switched off (kept in the
  // configuration and the Lamm preference file); switched off for the experiment being
  // simulated (cleared by every evaluation at its start and when its back-diffusion test
  // fails); forced off for the experiment (never cleared once set).
  bool bShutOffBackDiffusion = false;
  bool bTmpShutOffBackDiffusion = false;
  bool bForceShutOffBackDiffusion = false;

  bool operator==(const GlobalSolverState&) const = default;
};

// The one instance the program-wide names refer to.
GlobalSolverState& TheGlobalSolverState();

extern double& ExtLoadOilCutR;
extern bool& bSedReactSpecTableAllocated;
extern bool &bShutOffBackDiffusion, &bTmpShutOffBackDiffusion, &bForceShutOffBackDiffusion;

// Restores every built-in default of this subsystem's program-wide state.
void ResetGlobalSolverState();
