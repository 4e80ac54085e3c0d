// Program-wide state of the global-state Lamm and reaction solvers.
// Stand-in: only the geometry of the centerpiece with a narrowing in front of the bottom, which
// the cell average of the speciation engine shares with these solvers. The subsystem's own
// state joins GlobalSolverState when it is built.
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

  bool operator==(const GlobalSolverState&) const = default;
};

// The one instance the program-wide names refer to.
GlobalSolverState& TheGlobalSolverState();

extern double& ExtLoadOilCutR;
extern bool& bSedReactSpecTableAllocated;

// Restores every built-in default of this subsystem's program-wide state.
void ResetGlobalSolverState();
