// The parameter display drawn again (see parameter_info.h).
#include "fit/parameter_info.h"

#include "dialogs/state.h"
#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/app_window.h"

void DisplayInfo(platform::AppWindow* pWind) {
  const int slots = ppAllExperiments ? iMaxExp : 0;
  for (int slot = 1; slot <= slots; ++slot) {
    CExperiment* x = ExperimentInSlot(slot);
    if (!x) continue;
    ShowExperimentParameters(*x, pWind);
  }
  if (CommandWindow* c = Commands(pWind)) c->DisplayConcLinkButtons();
}
