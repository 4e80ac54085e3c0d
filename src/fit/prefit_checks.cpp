// Pre-fit checks and optimiser callbacks.
// The meniscus and bottom of a linked experiment come from the slot the experiment set's link
// function names; an entry naming an empty slot or a slot outside 1..iMaxExp is the experiment's
// own link, so nothing is read through it.
#include "fit/prefit_checks.h"

#include <cstdio>
#include <string>

#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "evaluation/global_local_flags.h"
#include "evaluation/meniscus_bottom_ranges.h"
#include "model/state.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

bool IsCellGeometry(EXPERIMENTTYPE t) {
  return t != DLS && t != ISOTHERM && t != ITC && t != SURFBIND && t != SPRSOLCOMP &&
         t != FLUORESCENCEBIND && t != ANISOTROPY;
}

void Tell(platform::AppWindow* pWind, const char* format, int e) {
  char text[128];
  std::snprintf(text, sizeof text, format, e);
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, pWind);
}

}  // namespace

bool FitCheckLimits(platform::AppWindow* pWind) {
  ForEachActive([&](int e, CExperiment& x) {
    const int linked = LinkedSlot(iLINKMENBOTS, e);
    if (linked != x.iExperimentNumber && ppAllExperiments[linked]) {
      x.Meniscus = ppAllExperiments[linked]->Meniscus;
      x.Bottom = ppAllExperiments[linked]->Bottom;
    }
    if (!IsCellGeometry(x.ExperimentType)) return;
    if (x.FitLeftLim == 0 || x.FitLeftLim < x.Meniscus) {
      x.FitLeftLim = x.Meniscus + 0.001f;
      Tell(pWind, "xp#%d: setting left fit limit to meniscus + 0.001", e);
      x.SetFitLeftLimIndices();
    }
    if (x.FitRightLim > x.Bottom || x.FitRightLim == 0) {
      x.FitRightLim = x.Bottom - 0.001f;
      Tell(pWind, "xp#%d: setting right fit limit to bottom - 0.001", e);
      x.SetFitRightLimIndices();
    }
    if (x.FitRightLim > x.MINBOTTOM) {
      x.MINBOTTOM = x.FitRightLim + 0.001f;
      Tell(pWind, "xp#%d: setting MINBOTTOM to FitRightLim+0.001 ", e);
    }
    if (x.FitLeftLim < x.MAXMENISCUS) {
      x.MAXMENISCUS = x.FitLeftLim - 0.001f;
      Tell(pWind, "xp#%d: setting MAXMENISCUS to FitLeftLim-0.001 ", e);
    }
    const bool own = LinkedSlot(iLINKMENBOTS, e) == x.iExperimentNumber;
    if (x.MAXMENISCUS == 0 && own && (x.blocalVaryMeniscus || x.blocalVaryBottom) &&
        !x.blocalVaryMeniscusWarned) {
      CmGetMinMaxMenBot(e);
      x.blocalVaryMeniscusWarned = true;
    }
  });
  return true;
}

// The simplex loops' per-iteration output for continuous models; it does nothing, so the
// loops do not call it.
void EachContiSimplexItOut(platform::AppWindow*, const float*) {}

void TmpSaveBestParams(platform::AppWindow* pWind, bool) {
  if (CommandWindow* c = Commands(pWind)) c->TmpUpateConfig();
}
