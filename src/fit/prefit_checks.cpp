// Pre-fit checks and optimiser callbacks.
// Departure: the meniscus and bottom of a linked experiment come from the slot the experiment
// set's link function names; an entry naming an empty slot or a slot outside 1..iMaxExp is the
// experiment's own link, so nothing is read through it.
#include "fit/prefit_checks.h"

#include <cstdio>
#include <string>

#include "experiment/experiment.h"
#include "dialogs/meniscus_bottom_ranges.h"
#include "fit/catalogue_stand_ins.h"
#include "fit/stand_ins.h"
#include "model/state.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {

// A global floating flag that the experiments' local settings decide.
struct LocalIncompetence {
  int& globalFlag;
  bool ExperimentTitration::*localFlag;
};

struct GlobalCorrection {
  int& globalFlag;
  bool ExperimentTitration::*wanted;
};

template <class Fn>
void ForEachActive(Fn fn) {
  for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e)
    if (CExperiment* x = ppAllExperiments[e]; x && x->bIsActive) fn(e, *x);
}

bool IsCellGeometry(EXPERIMENTTYPE t) {
  return t != DLS && t != ISOTHERM && t != ITC && t != SURFBIND && t != SPRSOLCOMP &&
         t != FLUORESCENCEBIND && t != ANISOTROPY;
}

void Tell(TXLAWindow* pWind, const char* format, int e) {
  char text[128];
  std::snprintf(text, sizeof text, format, e);
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, pWind);
}

}  // namespace

void CheckGlobalLocalIncomp() {
  const LocalIncompetence incompetence[] = {
      {VaryIncompetentFractA, &ExperimentTitration::bITCLocalIncompA},
      {VaryIncompetentFractB, &ExperimentTitration::bITCLocalIncompB},
      {VaryIncompetentFractC, &ExperimentTitration::bITCLocalIncompC},
  };
  for (const LocalIncompetence& c : incompetence) {
    if (!c.globalFlag) continue;
    bool allLocal = true;
    ForEachActive([&](int, CExperiment& x) { allLocal = allLocal && x.*c.localFlag; });
    if (allLocal) c.globalFlag = 0;
  }
  const GlobalCorrection corrections[] = {
      {VaryGlobalITCSyringConcCorrection, &ExperimentTitration::bFitITCSyringConcCorrGlobal},
      {VaryGlobalITCCellConcCorrection, &ExperimentTitration::bFitITCCellConcCorrGlobal},
  };
  for (const GlobalCorrection& c : corrections) {
    bool any = false;
    ForEachActive([&](int, CExperiment& x) { any = any || x.*c.wanted; });
    c.globalFlag = any ? 1 : 0;
  }
}

bool FitCheckLimits(TXLAWindow* pWind) {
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

void EachContiSimplexItOut(TXLAWindow*, const float*) {}

void TmpSaveBestParams(TXLAWindow* pWind, bool) {
  if (pWind) pWind->TmpUpateConfig();
}
