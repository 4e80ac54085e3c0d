/*
 * Holds one default solver context and one isodesmic state, and binds the program-wide names to
 * their members as references. Writing through a name, through the accessor or inside a solver
 * given the default context therefore changes the same storage. Solves on a context of their own
 * leave the default context's names untouched, while the message flags stay common to all
 * contexts.
 */
#include "massaction/state.h"

#include "isotherm/state.h"
#include "platform/state_init.h"
#include "shell/state.h"

namespace {
// Initialised before any dynamic initialisation (platform/state_init.h), so the references
// below are valid from the start.
VELCARO_STATE_INIT MassActionContext gDefaultContext;
VELCARO_STATE_INIT IsodesmicState gIsodesmic;

}  // namespace

// Asks for the folder on each call instead of keeping a copy, so a temp folder set later is picked
// up.
std::string DefaultMassActionTempPath() { return TempFolder(); }

MassActionContext& DefaultMassActionContext() { return gDefaultContext; }
IsodesmicState& TheIsodesmicState() { return gIsodesmic; }

bool& bMCForIsotherm = gDefaultContext.bMCForIsotherm;
bool& bMCABBExtControl = gDefaultContext.bMCABBExtControl;
double& MCABBInitial = gDefaultContext.MCABBInitial;
double& MCABBPrecision = gDefaultContext.MCABBPrecision;
int& MCABBcounttrials = gDefaultContext.MCABBcounttrials;
bool& MCABBExtError = gDefaultContext.MCABBExtError;
bool& bMCTernABCExtControl = gDefaultContext.bMCTernABCExtControl;
double& MCTernABCInitial = gDefaultContext.MCTernABCInitial;
double& MCTernABBCInitial = gDefaultContext.MCTernABBCInitial;
double& MCTernABBCCInitial = gDefaultContext.MCTernABBCCInitial;
bool& MCTernABCExtError = gDefaultContext.MCTernABCExtError;
double& ZBRENTABBCPrec = gDefaultContext.ZBRENTABBCPrec;
// A three-component solve on the default context stores C's total here, so an isodesmic balance
// has to set its own total again afterwards.
double& mbctot = gDefaultContext.mbctot;

double& tmpIsoKA1 = gIsodesmic.tmpIsoKA1;
double& tmpIsoKD1 = gIsodesmic.tmpIsoKD1;
double& tmpIsoKD2 = gIsodesmic.tmpIsoKD2;
double& tmpIsoKA2 = gIsodesmic.tmpIsoKA2;
double& IsodesPrecision = gIsodesmic.IsodesPrecision;
int& IsodesIterMax = gIsodesmic.IsodesIterMax;
double& IsodesIterCtotGoal = gIsodesmic.IsodesIterCtotGoal;
double& Isodesccutoff = gIsodesmic.Isodesccutoff;
double& IsodesIterC1Max = gIsodesmic.IsodesIterC1Max;
double& IsodesKc1nterm = gIsodesmic.IsodesKc1nterm;
double& IsodesKc2mterm = gIsodesmic.IsodesKc2mterm;
int& IsodesNeedTerms = gIsodesmic.IsodesNeedTerms;
bool& Isodeszbrenthiprecwarned = gIsodesmic.Isodeszbrenthiprecwarned;
double& IsodesccutoffSEQ = gIsodesmic.IsodesccutoffSEQ;
double& IsodesIterC1MaxSEQ = gIsodesmic.IsodesIterC1MaxSEQ;
double& IsodesKc1ntermSEQ = gIsodesmic.IsodesKc1ntermSEQ;
double& IsodesKc2mtermSEQ = gIsodesmic.IsodesKc2mtermSEQ;
std::vector<double>& pAvConcSedEqExponentials = gIsodesmic.pAvConcSedEqExponentials;
std::vector<double>& pPartialMolarConcsRefRad = gIsodesmic.pPartialMolarConcsRefRad;
std::vector<int>& piOligomerSizes = gIsodesmic.piOligomerSizes;
// A separate count, not derived from the vectors: resizing them leaves it unchanged, so both must
// be updated together.
int& nAvConcSedEqExponentials = gIsodesmic.nAvConcSedEqExponentials;

std::atomic<bool> zbrenthiprecwarned{false};
std::atomic<bool> zbrenthiprecbracketwarned{false};
std::atomic<bool> centerpiecewarned{false};
std::atomic<bool> nonidealincompwarned{false};
std::atomic<bool> nonidealconvergencewarned{false};

std::string MassActionTempPath;

// Each flag is cleared by its own atomic store, not all as one step; a worker still solving
// meanwhile can set one again.
void ResetMassActionWarnings() {
  zbrenthiprecwarned = false;
  zbrenthiprecbracketwarned = false;
  centerpiecewarned = false;
  nonidealincompwarned = false;
  nonidealconvergencewarned = false;
  // The effective-particle refusals are shown once per command too.
  ResetEffectiveParticleWarnings();
}

void ResetMassActionState() {
  // Assigning into the existing objects keeps their addresses, so the references above stay bound
  // and simply read the defaults, for example IsodesPrecision 1e-8 again after a change to 1e-6.
  // Pointers into the vectors' elements do not survive this.
  gDefaultContext = MassActionContext{};
  gIsodesmic = IsodesmicState{};
  ResetMassActionWarnings();
  MassActionTempPath.clear();  // empty: the failure dumps go to DefaultMassActionTempPath()
}
