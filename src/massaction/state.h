// Program-wide state of the mass action and sedimentation equilibrium subsystem.
#pragma once
#include <atomic>
#include <string>

#include "massaction/context.h"

// The context of the program-wide solver entry points (the window thread's). Callers that run
// solvers on other threads own a MassActionContext of their own instead.
MassActionContext& DefaultMassActionContext();

// The program-wide names of the default context's switches, start values and reports (see
// MassActionContext for what each means). They are references into that context.
extern bool& bMCForIsotherm;
extern bool& bMCABBExtControl;
extern double& MCABBInitial;
extern double& MCABBPrecision;
extern int& MCABBcounttrials;
extern bool& MCABBExtError;
extern bool& bMCTernABCExtControl;
extern double& MCTernABCInitial;
extern double& MCTernABBCInitial;
extern double& MCTernABBCCInitial;
extern bool& MCTernABCExtError;
extern double& ZBRENTABBCPrec;
// Total of the current monomer balance; the isodesmic mass balance shares it.
extern double& mbctot;

// Once-per-command messages, shared by every context (a message shown from a worker thread
// counts too). The run and fit commands clear them through ResetMassActionWarnings().
// "Maximum number of iterations exceeded in zbrenthiprec" has been shown.
extern std::atomic<bool> zbrenthiprecwarned;
// "Root must be bracketed in zbrenthiprec" has been shown.
extern std::atomic<bool> zbrenthiprecbracketwarned;
// "centerpiece type not implemented" has been shown.
extern std::atomic<bool> centerpiecewarned;
// The non-ideal solver's refusal of an incompetent fraction has been shown.
extern std::atomic<bool> nonidealincompwarned;
// "eq nonideality iteration not converged" has been shown.
extern std::atomic<bool> nonidealconvergencewarned;

// Folder (ending in a separator) that receives the failure dumps of the three-component
// solvers. Stand-in for the shell's temp folder path until that exists: at reset it is
// temp/ in the program's folder (platform::ProgramHomeFolder).
extern std::string MassActionTempPath;
// The built-in value of MassActionTempPath (used while it is empty).
std::string DefaultMassActionTempPath();

// Clears the once-per-command message flags above; the run and fit commands call it before
// they evaluate anything.
void ResetMassActionWarnings();

// Restores every built-in default of this subsystem's program-wide state.
void ResetMassActionState();
