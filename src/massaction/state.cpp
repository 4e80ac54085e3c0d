#include "massaction/state.h"

#include "platform/files.h"

namespace {
// Constant-initialised, so the references below are valid before any dynamic initialisation.
MassActionContext gDefaultContext;

}  // namespace

std::string DefaultMassActionTempPath() {
  const std::string home = platform::ProgramHomeFolder();
  return home.empty() ? std::string("temp/") : home + "temp/";
}

MassActionContext& DefaultMassActionContext() { return gDefaultContext; }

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
double& mbctot = gDefaultContext.mbctot;

std::atomic<bool> zbrenthiprecwarned{false};
std::atomic<bool> zbrenthiprecbracketwarned{false};
std::atomic<bool> centerpiecewarned{false};
std::atomic<bool> nonidealincompwarned{false};
std::atomic<bool> nonidealconvergencewarned{false};

std::string MassActionTempPath;

void ResetMassActionWarnings() {
  zbrenthiprecwarned = false;
  zbrenthiprecbracketwarned = false;
  centerpiecewarned = false;
  nonidealincompwarned = false;
  nonidealconvergencewarned = false;
}

void ResetMassActionState() {
  gDefaultContext = MassActionContext{};
  ResetMassActionWarnings();
  MassActionTempPath = DefaultMassActionTempPath();
}
