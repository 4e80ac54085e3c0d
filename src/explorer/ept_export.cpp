// The effective-particle explorer hands the A + B <-> AB map to the outside 3-D map viewer: the
// map's definition on the viewer's command line (an argument list; no file, no shell).
// A viewer that cannot be started is named in a message, and the explorer goes on.
#include <cstdio>

#include "explorer/ept_explorer.h"
#include "explorer/ept_state.h"
#include "model/state.h"
#include "platform/app_window.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {
std::string PPExp(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%e", v);
  return text;
}
}  // namespace

std::string PPViewerPath() {
  const std::string& pref = TheEPTState().PPVIEWER3DFILE;
  return pref.empty() ? VELCAROPATH + "bin/ppplot3d.exe" : pref;
}

std::vector<std::string> PPViewerArguments() {
  const double K = PPModelConstants().K;
  return {kPPViewerKey,     std::to_string(PPType), PPExp(PPAmin),     PPExp(PPAmax),
          PPExp(PPBmin),    PPExp(PPBmax),          PPExp(K),          PPExp(PPSsmall),
          PPExp(PPSlarge),  PPExp(PPScomplex),      PPExp(PPExtA),     PPExp(PPExtB)};
}

void ExportPPPlot(platform::AppWindow* w) {
  if (bSwitchAB) {
    platform::MessageBox("EPT plots only implemented for sA < sB (not sB < sA)", "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error, AsPlatformWindow(w));
    return;
  }
  const std::string viewer = PPViewerPath();
  if (!platform::StartProgram(viewer, PPViewerArguments(), false))
    platform::MessageBox("the 3-D map viewer could not be started:\n" + viewer, "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error, AsPlatformWindow(w));
}

void CmPPPredict(platform::AppWindow* w, int type) {
  if (!bHetABC && !bHetABC2Site && !bHetABTrimer) {
    // Said, not silent (the command did nothing without a word).
    platform::MessageBox(kPPNeedsModel, kPPCaption, platform::Buttons::Ok,
                         platform::Icon::Information, AsPlatformWindow(w));
    return;
  }
  PPType = type;
  MakePPPlot(w);
}
