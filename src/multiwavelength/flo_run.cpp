// The fluorescence multi-component run: the active fluorophores take the place of the
// wavelengths, every loaded, active velocity experiment forms a set of its own, and each set is
// solved on the multi-wavelength machinery.
//
// When the number of active fluorophores differs from the one the parameters were entered for, the
// model's own parameter dialog (the global parameter command) is opened; a run with more sets than
// ppmwlXSets holds is refused before the last run's sets are replaced; the species lists are
// rebuilt when the components switched off here changed the list length.
#include "multiwavelength/flo_run.h"

#include <cstdio>
#include <string>

#include "distribution/mcd_lists.h"
#include "distribution/search_stop.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/state.h"
#include "multiwavelength/fluorescence_channels.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "platform/app_window.h"
#include "platform/services.h"
#include "plot/winplot.h"

namespace {

constexpr int kFluorophoresOnFirstUse = 3;

// The notice in MultiWLMessageFlo, in a box owned by the window with OK only.
void FloNotice(platform::AppWindow* window, const char* text, const char* caption) {
  std::snprintf(MultiWLMessageFlo, sizeof MultiWLMessageFlo, "%s", text);
  platform::MessageBox(MultiWLMessageFlo, caption, platform::Buttons::Ok, platform::Icon::None, window);
}

bool IsVelocitySet(const CExperiment* x) { return x && x->bIsActive && x->ExperimentType == SEDVELOCITY; }

}  // namespace

double FloSignalCoefficientOfActive(int w) {
  if (!pFLUOROPHORES || w < 1 || static_cast<size_t>(w) >= pFLUOROPHORES->ActiveToAbsoluteIndex.size())
    return 1;
  const int f = pFLUOROPHORES->ActiveToAbsoluteIndex[static_cast<size_t>(w)];
  if (f < 1 || static_cast<size_t>(f) >= pFLUOROPHORES->pFLO.size()) return 1;
  const auto& c = pFLUOROPHORES->pFLO[static_cast<size_t>(f)].pSpecificSignalCoeffs;
  return c.size() > 1 ? c[1] : 1.0;
}

bool FloHasNonVelocityData() {
  for (int slot = 1; slot <= iMaxExp; ++slot)
    if (const CExperiment* x = ExperimentInSlot(slot);
        x && x->bIsActive && x->ExperimentType != SEDVELOCITY)
      return true;
  return false;
}

int GetNWLsFlo() {
  if (!pFLUOROPHORES) {
    gNMULTIWLVEL = 0;
    return -1;
  }
  gNMULTIWLVEL = pFLUOROPHORES->GetNFLOs();
  gNSETS = 0;
  for (int slot = 1; slot <= iMaxExp; ++slot) {
    CExperiment* x = ExperimentInSlot(slot);
    if (!x || !x->bIsActive) continue;
    if (x->ExperimentType == SEDVELOCITY)
      ++gNSETS;
    else
      ErrorMessage(kFloOnlyVelocity, 0);
  }
  if (gNMULTIWLVEL < 3) WithCont1Chroms[3] = WithCont2Chroms[3] = WithCont3Chroms[3] = 0;
  if (gNMULTIWLVEL < 2) WithCont1Chroms[2] = WithCont2Chroms[2] = WithCont3Chroms[2] = 0;
  gNMULTIWLCONT1 = FloSegmentComponents(WithCont1Chroms, Cont1Indx);
  gNMULTIWLCONT2 = FloSegmentComponents(WithCont2Chroms, Cont2Indx);
  gNMULTIWLCONT3 = FloSegmentComponents(WithCont3Chroms, Cont3Indx);
  const bool valid = gNMULTIWLVEL >= 1 && gNMULTIWLVEL <= 3;
  bMultiWL_1 = valid && gNMULTIWLVEL == 1;
  bMultiWL_2 = valid && gNMULTIWLVEL == 2;
  bMultiWL_3 = valid && gNMULTIWLVEL == 3;
  return valid ? gNMULTIWLVEL : -1;
}

void InitializeMonoChromFloContiDiscArrays() {
  if (!pFLUOROPHORES) {
    pFLUOROPHORES = new CAllFluorophores();
    pFLUOROPHORES->Allocate(kFluorophoresOnFirstUse);
  }
  InitializeGlobMixContiDiscArrays();
  if (!bFloFirstUseDone) {
    bFloFirstUseDone = true;
    MultiWLFirstUseDefaults();
  }
  GetNWLsFlo();
}

void RunFloMultiContiDisc(platform::AppWindow* window) {
  bExtInChromophoreMultiples = true;
  const int n = GetNWLsFlo();
  if (n == -1) {
    FloNotice(window, "this flo monochrome multi-component model is implemented only for velocity experiments",
           "ATTENTION");
    return;
  }
  if (n != nMultiWLParametersEntered) {
    FloNotice(window, "flo monochrome multi-wavelength mode has changed", "ATTENTION");
    if (CommandWindow* c = Commands(window)) c->CmFitParams();
  }
  if (gNSETS > 1 && bWithMultWLTotalConcReg) {
    FloNotice(window, "total concentration constraint only possible for single flo monochrome data set",
           "ATTENTION");
    return;
  }
  if (!pMCDPlot) return;
  pMCDPlot->nLineLegend = nMCDspecies1 + nMCDspecies2 + nMCDspecies3 > 0 ? gNSETS * n : 0;
  if (gNSETS > iMaxmwlXSets) {
    FloNotice(window, kTooManyFloSets, "ATTENTION");
    return;
  }
  if (nMCDlist != CalculateMCDnSimSpecsFlo()) MakeGlobalMCDLists();
  // What an earlier search left is said before the sets are made anew.
  SayStoppedWeightSearchesNow();
  DeleteMultiWLSets();
  int s = 0;
  for (int slot = 1; slot <= iMaxExp && s < gNSETS; ++slot) {
    CExperiment* x = ExperimentInSlot(slot);
    if (!IsVelocitySet(x)) continue;
    auto* set = new CmwlXSet;
    set->setnb = ++s;
    set->ExtScale = 1.0;
    set->ppmwlX[1] = x;
    StoreMultiWLSet(s, set);
  }
  if (s == 0) return;
  ppmwlXSets[1]->SetMWLMode(gNMULTIWLVEL, gNMULTIWLCONT1, gNMULTIWLCONT2, gNMULTIWLCONT3);
  ppmwlXSets[1]->SetNSpec();
  for (int k = 1; k <= s; ++k) ppmwlXSets[k]->RunFloMCMCXSet(window);
  if (bWithMultWLTotalConcReg) {
    fFoundWLTotoalConc1 = ToFloat(ppmwlXSets[1]->dFoundTotalConc1);
    fFoundWLTotoalConc2 = ToFloat(ppmwlXSets[1]->dFoundTotalConc2);
    fFoundWLTotoalConc3 = ToFloat(ppmwlXSets[1]->dFoundTotalConc3);
  }
  for (int slot = 1; slot <= iMaxExp; ++slot)
    if (CExperiment* x = ExperimentInSlot(slot); x && x->bIsActive) x->bPaintFit = true;
}
