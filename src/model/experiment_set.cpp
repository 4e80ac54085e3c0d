// The experiment set: a fixed table of iMaxExp numbered slots, each empty or holding one
// experiment the set owns, and the per-slot link tables through which one experiment takes a
// local parameter from another. Every walk over all experiments goes through this table by slot.
#include <cstdio>
#include <string>

#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "explorer/state.h"
#include "explorer/plane_isotherm.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/backend.h"
#include "platform/dc.h"
#include "platform/services.h"
#include "plot/progress_line.h"
#include "platform/app_window.h"
#include "shell/state.h"

namespace {

constexpr const char* kLoadFailedCaption = "LOADING FAILED";
constexpr const char* kSetFull = "AddExperiment: maximum # of experiments reached";
constexpr const char* kCouldNotLoad = "AddExperiment: could not load data";

// Default experimental noise by experiment type; types not listed take kOtherNoise.
struct NoiseRow {
  EXPERIMENTTYPE type;
  double noise;
};
constexpr NoiseRow kDefaultNoise[] = {
    {SEDVELOCITY, 0.01}, {DLS, 0.0003},           {ISOTHERM, 0.0001},         {ITC, 100.0},
    {SURFBIND, 1.0},     {SPRSOLCOMP, 1.0},       {FLUORESCENCEBIND, 1.0},    {ANISOTROPY, 0.01},
};
constexpr double kOtherNoise = 0.005;

// The link tables whose entries name slots (all but the multi-wavelength set and wavelength).
std::vector<int>* const kSlotLinks[] = {&iLINKCONCSA,    &iLINKCONCSB,    &iLINKCONCSC,
                                        &iLINKMENBOTS,   &iLINKEXTCOEFFA, &iLINKEXTCOEFFB,
                                        &iLINKEXTCOEFFC};

// Every table of slot links, the spectral-change rows included, visited by fn(table).
template <class Fn>
void ForEachSlotLinkTable(Fn fn) {
  for (std::vector<int>* t : kSlotLinks) fn(*t);
  for (std::vector<int>& row : ppiLINKSPECCHANGES) fn(row);
}

// Sets entry i of every slot-link table to i (spectral-change rows: every entry of row i);
// true when an entry changed.
bool ResetSlotLinks() {
  bool changed = false;
  for (std::vector<int>* t : kSlotLinks)
    for (size_t i = 1; i < t->size(); ++i) {
      changed |= (*t)[i] != static_cast<int>(i);
      (*t)[i] = static_cast<int>(i);
    }
  for (size_t i = 1; i < ppiLINKSPECCHANGES.size(); ++i)
    for (size_t k = 1; k < ppiLINKSPECCHANGES[i].size(); ++k) {
      changed |= ppiLINKSPECCHANGES[i][k] != static_cast<int>(i);
      ppiLINKSPECCHANGES[i][k] = static_cast<int>(i);
    }
  return changed;
}

int LowestEmptySlot() {
  for (int s = 1; s <= iMaxExp; ++s)
    if (!ppAllExperiments[s]) return s;
  return 0;
}

void Tell(platform::AppWindow* window, const char* text, const char* caption) {
  platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None, window);
}

// Velocity interference scans are thinned for display while bShowOnly3rdIFPoint is set.
void ApplyDisplayThinning(CExperiment* x) {
  if (x->ExperimentType != SEDVELOCITY || x->DataType != INTERFERENCE) return;
  if (bShowOnly3rdIFPoint)
    x->SetDisplayOnlyEveryNthPoint();
  else
    x->ResetDisplayOnlyEveryNthPoint();
}

// The loading text of an addition by file and its progress line beside it.
void ShowLoadingText(platform::AppWindow* window, const std::string& path, int slot) {
  if (!window) return;
  const std::string text = "loading " + path + "   ";
  const int y = 50 + 20 * slot;
  int width = -1;
  if (platform::Backend* backend = platform::InstalledBackend()) {
    auto dc = backend->WindowDC(*window);
    dc->SetBkMode(platform::BkMode::Transparent);
    dc->TextOut(50, y, text);
    // The platform's estimate of a text's width: half the font height per character.
    const int fontHeight = dc->CurrentFont().height;
    if (fontHeight != 0) width = static_cast<int>(text.size()) * std::max(1, std::abs(fontHeight) / 2);
  }
  CPLLoadingProgress = new CProgressLine();
  if (width >= 0)
    CPLLoadingProgress->Setup(window, width + 55, 60 + 20 * slot);
  else
    CPLLoadingProgress->Setup(window, 10, 10);
}

void CloseLoadingProgress(platform::AppWindow* window) {
  if (!CPLLoadingProgress) return;
  if (window) CPLLoadingProgress->Close(window);
  delete CPLLoadingProgress;
  CPLLoadingProgress = nullptr;
}

// Types whose first experiment loaded from a file offers its vbar as the global VBAR20.
bool OffersVbar(EXPERIMENTTYPE t) {
  return t == SEDVELOCITY || t == SEDEQUILIBRIUM || t == MULTISEDEQ || t == ISOTHERM ||
         t == LEBSISOTHERMXP;
}

}  // namespace

void RescaleAll() {
  if (!ppAllExperiments) return;
  for (int s = 1; s <= iMaxExp; ++s)
    if (CExperiment* x = ppAllExperiments[s]) x->RescaleToShowAllExperiments();
}

void AllocateExperimentArray() {
  if (ppAllExperiments) return;
  const size_t n = static_cast<size_t>(iMaxExp) + 1;
  ppAllExperiments = new CExperiment*[n]();
  ppAllExperimentsTEMP.assign(n, nullptr);
  ppMappedExperiments.assign(n, nullptr);
  for (std::vector<int>* t : kSlotLinks) t->assign(n, 0);
  ppiLINKSPECCHANGES.assign(n, std::vector<int>(NMAXSpectralChanges + 1, 0));
  ResetSlotLinks();
  iLINKMWLSET.assign(n, 0);
  iLINKMWLWL.assign(n, 0);
  if (!ppAllConcPlanes) ppAllConcPlanes = new CXConcPlaneIsotherm*[n]();
}

void FreeExperimentArray() {
  RemoveAllData();
  if (ppAllConcPlanes) {
    for (int s = 0; s <= iMaxExp; ++s) delete ppAllConcPlanes[s];
    delete[] ppAllConcPlanes;
    ppAllConcPlanes = nullptr;
  }
  delete[] ppAllExperiments;
  ppAllExperiments = nullptr;
}

double DefaultExperimentalNoise(EXPERIMENTTYPE type) {
  for (const NoiseRow& r : kDefaultNoise)
    if (r.type == type) return r.noise;
  return kOtherNoise;
}

int AddExperiment(platform::AppWindow* window, const char* directory, const char* names,
                  EXPERIMENTTYPE type) {
  AllocateExperimentArray();
  CExperiment* added = nullptr;
  const int s = LowestEmptySlot();
  newExperimentNumber = 0;
  if (s == 0) {
    Tell(window, kSetFull, kLoadFailedCaption);
  } else {
    auto* x = new CExperiment();
    ppAllExperiments[s] = x;
    if (!x->LoadData(window, directory ? directory : "", names ? names : "", type)) {
      Tell(window, kCouldNotLoad, kLoadFailedCaption);
      ppAllExperiments[s] = nullptr;
      delete x;
    } else {
      added = x;
      newExperimentNumber = s;
      x->ExperimentalNoise = DefaultExperimentalNoise(x->ExperimentType);
      x->MonteCarloNoise = x->ExperimentalNoise;
      if (s > 1 && ppAllExperiments[1]) {
        const CExperiment& first = *ppAllExperiments[1];
        x->VBAR = first.VBAR;
        x->fBufferDensity = first.fBufferDensity;
        x->fBufferViscosity = first.fBufferViscosity;
        x->xExtinctionCoeffA = first.xExtinctionCoeffA;
        x->xExtinctionCoeffB = first.xExtinctionCoeffB;
        x->xExtinctionCoeffC = first.xExtinctionCoeffC;
        x->Rotor = first.Rotor;
        x->bCorrectRotorStretchTI = first.bCorrectRotorStretchTI;
        x->bCorrectRotorStretchMC = first.bCorrectRotorStretchMC;
      }
      ApplyDisplayThinning(x);
      iLINKMWLSET[static_cast<size_t>(s)] = 0;
      iLINKMWLWL[static_cast<size_t>(s)] = 0;
      CommandWindow* c = Commands(window);
      if (!bLOADSILENT && c) {
        c->CmModifyExperiment(s);
        if (IsTwoComponentInteractingSystem() || IsThreeComponentInteractingSystem())
          c->AskLoadingConcentrations(s);
      }
      if (c) c->ConfigUnknown();
    }
  }
  if (!bLOADSILENT) SortExperiments();
  CheckXpTypes();
  if (window) window->UpdateXPDependentMenu();
  ResetWarningMessages();
  if (!bLOADSILENT) {
    RescaleAll();
    PlayAllExperimentButtons(window);
  }
  // The compaction keeps a new experiment in its slot (the set has no gap below it); should a
  // gap have moved it, its slot is the number the compaction gave it.
  if (added && !bLOADSILENT) newExperimentNumber = added->iExperimentNumber;
  return added ? newExperimentNumber : 0;
}

int AddExperiment(platform::AppWindow* window, const char* pathArg) {
  AllocateExperimentArray();
  const int s = LowestEmptySlot();
  if (s == 0) {
    Tell(window, kSetFull, kLoadFailedCaption);
  } else {
    std::string path = pathArg ? pathArg : "";
    if (!file_exists(path.c_str())) {
      const std::string question = "could not find " + path + " - locate manually?";
      if (platform::MessageBox(question, "RELOADING EXPERIMENT", platform::Buttons::YesNo,
                               platform::Icon::None, window) != platform::Answer::Yes)
        return 0;
      const std::string title = "locate " + path;
      if (!window || !window->GetAPath(path, title.c_str())) return 0;
    }
    const bool allTitrationsBefore = bAllXpITC;
    auto* x = new CExperiment();
    ppAllExperiments[s] = x;
    if (!bAddExperimentSILENCED) ShowLoadingText(window, path, s);
    if (!x->ReloadExperiment(window, path.c_str())) {
      Tell(window, kCouldNotLoad, kLoadFailedCaption);
      ppAllExperiments[s] = nullptr;
      delete x;
      CloseLoadingProgress(window);
      return 0;
    }
    if (GetNExpAllocated() == 1 && !bDontAskVBar20 && !allTitrationsBefore &&
        ppAllExperiments[1] && OffersVbar(ppAllExperiments[1]->ExperimentType)) {
      VBAR20 = ppAllExperiments[1]->VBAR;
      GetFloat(window, &VBAR20, VBAR20, true, "partial spec. volume at 20C (ml/g) ",
               "MACROMOLECULAR PARAMETERS at 20C");
    }
    ApplyDisplayThinning(x);
    if (CommandWindow* c = Commands(window)) c->ConfigUnknown();
    if (!bAddExperimentSILENCED) CloseLoadingProgress(window);
  }
  if (window) window->UpdateXPDependentMenu();
  CExperiment* added = ExperimentInSlot(s);
  SortExperiments();
  RescaleAll();
  if (!bAddExperimentSILENCED) PlayAllExperimentButtons(window);
  return (s != 0 && added) ? added->iExperimentNumber : 0;
}

int RemoveExperiment(platform::AppWindow* window, int n) {
  if (!ppAllExperiments) return 0;
  if (n >= 1 && n <= iMaxExp) {
    for (int s = 1; s <= iMaxExp; ++s) {
      CExperiment* x = ppAllExperiments[s];
      if (x && x->iExperimentNumber == n) {
        ppAllExperiments[s] = nullptr;
        delete x;
        DeleteSlotPlane(s);  // the plane goes with its experiment
      }
    }
  }
  if (window) window->UpdateXPDependentMenu();
  SortExperiments();
  RescaleAll();
  const int left = GetNExpAllocated();
  const bool changed = left > 0 && ResetSlotLinks();
  PlayAllExperimentButtons(window);
  if (changed)
    platform::MessageBox("Re-enter redirections (links) of concentrations, meniscus/bottom, ext coeffs",
                         "", platform::Buttons::Ok, platform::Icon::None, window);
  return left;
}

void SortExperiments() {
  if (!ppAllExperiments) return;
  ppAllExperimentsTEMP.assign(static_cast<size_t>(iMaxExp) + 1, nullptr);
  int k = 0;
  for (int s = 1; s <= iMaxExp; ++s)
    if (CExperiment* x = ppAllExperiments[s]) {
      x->iExperimentNumber = ++k;
      ppAllExperimentsTEMP[static_cast<size_t>(k)] = x;
      MoveSlotPlane(s, k);  // a plane moves with its experiment
    }
  for (int s = 1; s <= iMaxExp; ++s) ppAllExperiments[s] = ppAllExperimentsTEMP[static_cast<size_t>(s)];
  iFirstAllocatedExperiment = 1;
  if (k < 4)
    PlotRelaxedMode();
  else
    PlotTightMode();
}

void SwitchExperiments(int a, int b) {
  const int n = GetNExpAllocated();
  if (!(0 < a && a < b && b <= n)) return;
  std::swap(ppAllExperiments[a], ppAllExperiments[b]);
  MoveSlotPlane(a, b);
  for (int s : {a, b})
    if (CExperiment* x = ppAllExperiments[s]) {
      x->iExperimentNumber = s;
      x->RescaleToShowAllExperiments();
    }
  // Rows a and b change places; every entry naming a names b and the other way round.
  const auto rename = [a, b](int& entry) {
    if (entry == a)
      entry = b;
    else if (entry == b)
      entry = a;
  };
  const size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
  for (std::vector<int>* t : kSlotLinks)
    if (t->size() > ib) std::swap((*t)[ia], (*t)[ib]);
  if (ppiLINKSPECCHANGES.size() > ib) std::swap(ppiLINKSPECCHANGES[ia], ppiLINKSPECCHANGES[ib]);
  ForEachSlotLinkTable([&](std::vector<int>& t) {
    for (int& entry : t) rename(entry);
  });
}

void RemoveAllData() {
  if (!ppAllExperiments) return;
  for (int s = 1; s <= iMaxExp; ++s) {
    delete ppAllExperiments[s];
    ppAllExperiments[s] = nullptr;
    DeleteSlotPlane(s);
  }
}
