/*
 * Holds the single isotherm state object and binds the program-wide names to its fields, so a
 * write through either is seen through both. A separate set remembers which message texts were
 * shown, and clearing it lets them appear again.
 */
#include "isotherm/state.h"

#include <set>

#include "numeric/messages.h"
#include "platform/state_init.h"

namespace {
// Initialised before any dynamic initialisation (platform/state_init.h), so the references
// below are valid from the start.
VELCARO_STATE_INIT IsothermState g;

// Once-per-command texts shown since the last reset (window thread only).
std::set<std::string>& ShownOncePerCommandTexts() {
  // Built on first use, so it does not depend on initialisation order.
  static std::set<std::string> shown;
  return shown;
}
}  // namespace

IsothermState& TheIsothermState() { return g; }

bool& bPartialPop = g.bPartialPop;
bool& SimComplexOnlyVisible = g.SimComplexOnlyVisible;
bool& bPseudoParticleIsotherm = g.bPseudoParticleIsotherm;
bool& bGilbertOutputToDisk = g.bGilbertOutputToDisk;
int& GilbertFilenameCount = g.GilbertFilenameCount;

double& zbAtot = g.ept.zbAtot;
double& zbK = g.ept.zbK;
double& zbK2seq = g.ept.zbK2seq;
double& zbK2cum = g.ept.zbK2cum;
double& zbK3seq = g.ept.zbK3seq;
double& zbK3cum = g.ept.zbK3cum;
double& zbva = g.ept.zbva;
double& zbvb = g.ept.zbvb;
double& zbvab = g.ept.zbvab;
double& zbvabb = g.ept.zbvabb;
double& zbvabbb = g.ept.zbvabbb;
double& zbvaab = g.ept.zbvaab;
double& zbvaaab = g.ept.zbvaaab;

float& DLSrefindex = g.dls.DLSrefindex;
float& DLSscatangle = g.dls.DLSscatangle;
float& DLSwavelength = g.dls.DLSwavelength;
float& DLSscatvect = g.dls.DLSscatvect;

void ErrorMessageOncePerCommand(const std::string& text) {
  // The whole text is the key: a message with a changing number in it is shown again for each new
  // number.
  if (ShownOncePerCommandTexts().insert(text).second) ErrorMessage(text, 0);
}

void EffectiveParticleError(const std::string& text) { ErrorMessageOncePerCommand(text); }

void ResetEffectiveParticleWarnings() { ShownOncePerCommandTexts().clear(); }

void ResetIsothermState() {
  // Assigning into the same object keeps its address, so the references above stay bound and see
  // the defaults.
  g = IsothermState{};
  ResetEffectiveParticleWarnings();
}
