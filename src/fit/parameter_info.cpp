// The parameter display drawn again (see parameter_info.h).
#include "fit/parameter_info.h"

#include "dialogs/state.h"
#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/app_window.h"
#include "plot/state.h"

void DisplayInfo(platform::AppWindow* pWind) {
  // A repaint already asked for would erase the texts drawn now: it draws them again.
  if (pWind && pWind->PaintPending()) bWithSSROutput = true;
  if (pWind) bParameterTextsShown = true;
  const int slots = ppAllExperiments ? iMaxExp : 0;
  for (int slot = 1; slot <= slots; ++slot) {
    CExperiment* x = ExperimentInSlot(slot);
    if (!x) continue;
    ShowExperimentParameters(*x, pWind);
  }
  if (CommandWindow* c = Commands(pWind)) c->DisplayConcLinkButtons();
}
