// Program-wide state of the mass action and sedimentation equilibrium subsystem.
#pragma once
#include <atomic>
#include <string>
#include <vector>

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

// ---- The two-step isodesmic model ----
struct IsodesmicState {
  // Step constants, set from the global parameters by IsodeSetBindingConstants: KA1 of the first
  // oligomer (M^-(n-1)), its dissociation constant KD1 (M), the second-step KD2 (M; 0 when the
  // step size m is neither 1 nor n) and KA2 of one further step.
  double tmpIsoKA1 = 0, tmpIsoKD1 = 0, tmpIsoKD2 = 0, tmpIsoKA2 = 0;
  // Relative cut-off of the series and precision of the monomer search; the series adds at most
  // IsodesIterMax + 1 further oligomers.
  double IsodesPrecision = 1e-8;
  int IsodesIterMax = 1000;
  // The monomer-from-total search: the total sought (monomer units), its absolute cut-off, the
  // convergence limit (1/KA2)^(1/m) of the monomer, KA1·c^n and KA2·c^m at the last trial.
  double IsodesIterCtotGoal = 0, Isodesccutoff = 0, IsodesIterC1Max = 0;
  double IsodesKc1nterm = 0, IsodesKc2mterm = 0;
  // Further oligomers (beyond the first) the last series needed; −1 after an overshoot.
  int IsodesNeedTerms = 0;
  // "Maximum number of iterations exceeded in zbrenthiprec" has been shown by this model.
  bool Isodeszbrenthiprecwarned = false;
  // The cell-averaged mass balance of the profile: cut-off, convergence limit of the monomer,
  // KA1·c^n and KA2·c^m at the last trial.
  double IsodesccutoffSEQ = 0, IsodesIterC1MaxSEQ = 0;
  double IsodesKc1ntermSEQ = 0, IsodesKc2mtermSEQ = 0;
  // Species list of one scan or isotherm point (1-based, nAvConcSedEqExponentials entries):
  // cell-average factor (profile), s-value (s isotherm) or scaled molar mass (mass isotherm);
  // molar concentration; size in monomers. Emptied after each use.
  std::vector<double> pAvConcSedEqExponentials, pPartialMolarConcsRefRad;
  std::vector<int> piOligomerSizes;
  int nAvConcSedEqExponentials = 0;

  bool operator==(const IsodesmicState&) const = default;
};

// The one instance the isodesmic names refer to.
IsodesmicState& TheIsodesmicState();

extern double &tmpIsoKA1, &tmpIsoKD1, &tmpIsoKD2, &tmpIsoKA2;
extern double& IsodesPrecision;
extern int& IsodesIterMax;
extern double &IsodesIterCtotGoal, &Isodesccutoff, &IsodesIterC1Max, &IsodesKc1nterm,
    &IsodesKc2mterm;
extern int& IsodesNeedTerms;
extern bool& Isodeszbrenthiprecwarned;
extern double &IsodesccutoffSEQ, &IsodesIterC1MaxSEQ, &IsodesKc1ntermSEQ, &IsodesKc2mtermSEQ;
extern std::vector<double> &pAvConcSedEqExponentials, &pPartialMolarConcsRefRad;
extern std::vector<int>& piOligomerSizes;
extern int& nAvConcSedEqExponentials;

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
// solvers: empty at start, which stands for DefaultMassActionTempPath().
extern std::string MassActionTempPath;
// The program's temp folder (TEMPPATH once it is set), where the dumps go while
// MassActionTempPath is empty.
std::string DefaultMassActionTempPath();

// Clears the once-per-command message flags above; the run and fit commands call it before
// they evaluate anything.
void ResetMassActionWarnings();

// Restores every built-in default of this subsystem's program-wide state.
void ResetMassActionState();
