// The five buttons on each experiment's data plot (number, "X", "i", "e", "s") kept in step with
// the experiment set and their actions, and the set-wide display operations: the two plot
// layouts, room for a distribution plot, thinned interference scans.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "platform/app_window.h"
#include "shell/state.h"
#include "explorer/plane_isotherm.h"

namespace {

// Positions in a plot's ppButtons, counted from 1; ExperimentButtonAction switches on the same
// numbers.
enum ButtonIndex { kNumber = 1, kRemove = 2, kSwitch = 3, kEditor = 4, kPlane = 5 };

// Button b of the experiment's data plot, null when it has none.
CScreenButton* Button(CExperiment* x, int b) {
  if (!x || !x->pDataPlot) return nullptr;
  CWINPlot& p = *x->pDataPlot;
  // Entry b sits at index b, so a plot with nButtons = 5 needs a vector of at least 6 entries;
  // both limits are tested. The b < 1 test comes first, so a negative b is never cast to size_t.
  if (b < 1 || b > p.nButtons || static_cast<size_t>(b) >= p.ppButtons.size()) return nullptr;
  return p.ppButtons[static_cast<size_t>(b)];
}

// ToggleState only flips, so the comparison makes this safe to repeat: a button already in the
// wanted state stays as it is. Nothing is drawn here.
void SetState(CScreenButton* b, bool on) {
  if (b && b->bonstate != on) b->ToggleState();
}

void ToggleAndPlay(CScreenButton* b, platform::AppWindow* window) {
  if (!b) return;
  b->ToggleState();
  if (window) b->PlayButton(window);
}

// Y-axis labels of the relaxed layout by data type; null leaves the label as it is.
struct YLabel {
  DATATYPE type;
  const char* label;
};
constexpr YLabel kYLabels[] = {
    {INTENSITY, "intensity"},
    {ELECTROPHORESISDATA, "intensity"},
    {INTERFERENCE, "fringes"},
    {SWISOTHERMDATA, "sw isotherm"},
    {MWISOTHERMDATA, "Mw isotherm"},
    {PPOPISOTHERM, "partial conc. isotherm"},
    {SURFTITRATION, "surface binding"},
    {SURFCOMPISOTHERM, "surface binding signal"},
    {ANISOTROPISOTHERM, "anisotropy"},
    {FLUORQUENCHISOTHERM, "spectral signal"},
};

// Titration labels: the first direction flag set decides.
struct TitrationDirection {
  // A member pointer, applied as x.*flag to the experiment itself, so a new direction needs only a
  // new table row.
  bool ExperimentTitration::*flag;
  const char* label;
};
// Row order matters when several flags are set, because RelaxedYLabel returns at the first match.
constexpr TitrationDirection kTitrationLabels[] = {
    {&ExperimentTitration::bITCTitrateBintoA, "heat B into A [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateAintoB, "heat A into B [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateBCintoAC, "heat B+C into A+C [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateBintoAC, "heat B into A+C [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateACintoB, "heat A+C into B [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateAintoBC, "heat A into B+C [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateBCintoA, "heat B+C into A [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateCintoAB, "heat C into A+B [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateABintoC, "heat A+B into C [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateCintoA, "heat C into A [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateAintoC, "heat A into C [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateBintoC, "heat B into C [kcal/mol]"},
    {&ExperimentTitration::bITCTitrateCintoB, "heat C into B [kcal/mol]"},
};

// The relaxed layout's label of an experiment; empty when it keeps its label.
std::string RelaxedYLabel(const CExperiment& x) {
  switch (x.DataType) {
    case ABSORBANCE: {
      const float nm = (x.pAllParams && x.NFILES >= 1) ? x.pAllParams[1].Wavelength : 0.0f;
      char text[64];
      // Converting a NaN or an out-of-range float to int is undefined, so such wavelengths print
      // as 0. A wavelength of 280.7 gives "absorbance [OD280]", and an experiment without
      // parameters gives "absorbance [OD0]".
      std::snprintf(text, sizeof text, "absorbance [OD%d]",
                    std::isfinite(nm) && std::fabs(nm) < 1e9f ? static_cast<int>(std::floor(nm)) : 0);
      return text;
    }
    case AUTOCORRELATIONFCT:
      return x.bIsFieldACF ? "g(1) field autocorrelation fct" : "g(2)-1 intensity autocorrelation fct";
    case TITRATION:
      for (const TitrationDirection& d : kTitrationLabels)
        if (x.*d.flag) return d.label;
      return "";
    default:
      for (const YLabel& l : kYLabels)
        if (l.type == x.DataType) return l.label;
      return "";
  }
}

// Calls fn(experiment, slot) for the occupied slots in ascending order, skipping gaps; before the
// table is allocated it does nothing.
template <class Fn>
void ForEachExperiment(Fn fn) {
  for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s)
    if (CExperiment* x = ppAllExperiments[s]) fn(*x, s);
}

// "e": one data file of the experiment opened in the text editor (no shell involved).
void OpenDataFileInEditor(platform::AppWindow* window, CExperiment& x) {
  if (x.NFILES < 1 || !x.ppDataFileNames) return;
  int k = 1;
  if (x.NFILES > 1) {
    char question[64];
    std::snprintf(question, sizeof question, "open data set #: (1 - %d)", x.NFILES);
    float answer = 1;
    // When GetCount returns false, whatever is in answer is dropped and data set 1 is opened.
    if (!GetCount(window, &answer, 1, true, question, "OPEN DATA FILE")) answer = 1;
    // Clamped as a float first, so that no value leaves the int range.
    const float clamped = std::fmin(std::fmax(std::floor(answer), 1.0f), static_cast<float>(x.NFILES));
    k = std::isfinite(clamped) ? static_cast<int>(clamped) : 1;
  }
  // The number asked for counts in CTIMEORDER's order when that table exists, and it is translated
  // here to the index of the file name.
  const int f = x.CTIMEORDER ? x.CTIMEORDER[k] : k;
  // Directory and name are joined without a separator, so pDataDirectory has to bring its own; a
  // null part counts as empty.
  const std::string path = std::string(x.pDataDirectory ? x.pDataDirectory : "") +
                           (x.ppDataFileNames[f] ? x.ppDataFileNames[f] : "");
  if (!platform::TryOpenInEditor(path))
    platform::MessageBox("could not open " + path + " in a text editor", "OPEN DATA FILE",
                         platform::Buttons::Ok, platform::Icon::None, window);
}

}  // namespace

// Brings button states and numbers in line with the table, then draws them. While additions are
// silenced even the states are left alone, so a caller that silences them has to call this
// afterwards. With a null window the states and texts are still updated.
void PlayAllExperimentButtons(platform::AppWindow* window) {
  if (bAddExperimentSILENCED) return;
  ForEachExperiment([&](CExperiment& x, int s) {
    if (!x.pDataPlot || x.pDataPlot->nButtons < 1) return;
    // The switch button is on while its experiment is inactive, the reverse of bIsActive.
    if (CScreenButton* b = Button(&x, kSwitch); b && !x.bIsActive && !b->bonstate) b->ToggleState();
    if (CScreenButton* b = Button(&x, kPlane); b && !x.bIsActive)
      SetState(b, IsTwoComponentInteractingSystem());
    char number[16];
    std::snprintf(number, sizeof number, "%d", s);
    for (int i = 1; i <= x.pDataPlot->nButtons; ++i) {
      CScreenButton* b = Button(&x, i);
      if (!b) continue;
      // Slots change when the set is compacted or experiments swap places, so the number is
      // written anew on each pass, and its metafile is rebuilt before the button is played.
      if (i == kNumber) {
        const int len = static_cast<int>(std::strlen(number));
        b->SetButtonText(number, len, number, len);
        b->DrawScreenButtonMetaFile();
      }
      if (window) b->PlayButton(window);
    }
  });
}

// Flips the number button of slot n, so a second call restores it; an empty slot is ignored.
void ToggleExperimentButton(platform::AppWindow* window, int n) {
  ToggleAndPlay(Button(ExperimentInSlot(n), kNumber), window);
}

void ExperimentButtonAction(platform::AppWindow* window, int n, int b) {
  CExperiment* x = ExperimentInSlot(n);
  if (!x) return;
  switch (b) {
    case kNumber:
      if (CommandWindow* c = Commands(window)) c->CmModifyExperiment(n);
      break;
    case kRemove:
      // The button has to be toggled and shown before the removal: RemoveExperiment deletes the
      // experiment, and x must not be used after it. The remaining experiments are renumbered
      // there too, so n may then name another one.
      ToggleAndPlay(Button(x, kRemove), window);
      DelaySecs(0.05f);
      RemoveExperiment(window, n);
      if (CommandWindow* c = Commands(window)) {
        c->ConfigUnknown();
        c->CmDataRange();
      }
      break;
    case kSwitch: {
      ToggleAndPlay(Button(x, kSwitch), window);
      // The new state comes from bIsActive, not from the button, and both flags take it together:
      // a click on an active experiment makes it inactive and hides it. They are set before the
      // repaint and the menu update, which follow only with a window.
      const bool on = !x->bIsActive;
      x->bIsActive = x->bShowExperiment = on;
      if (window) {
        window->ExPaint();
        window->UpdateXPDependentMenu();
      }
      break;
    }
    case kEditor:
      OpenDataFileInEditor(window, *x);
      break;
    case kPlane:
      ToggleExperimentPlane(window, n);
      break;
    default:
      break;
  }
}

// Applies the current bShowOnly3rdIFPoint to the loaded velocity interference experiments, as
// ApplyDisplayThinning does for one just added. It does not repaint, and the result is true even
// when no experiment qualifies.
bool ChangeAllDisplayNth() {
  ForEachExperiment([](CExperiment& x, int) {
    if (x.ExperimentType != SEDVELOCITY || x.DataType != INTERFERENCE) return;
    if (bShowOnly3rdIFPoint)
      x.SetDisplayOnlyEveryNthPoint();
    else
      x.ResetDisplayOnlyEveryNthPoint();
  });
  return true;
}

// SortExperiments picks this layout from four experiments on and PlotRelaxedMode below that. The
// frame spacing is one value shared by all experiments, and an empty set leaves it unchanged.
void PlotTightMode() {
  ForEachExperiment([](CExperiment& x, int) {
    if (x.pDataPlot) x.pDataPlot->RemoveYLabel();
  });
  if (GetNExpAllocated() > 0) CExperiment::AllXFrameHorSpacing = 30;
}

void PlotRelaxedMode() {
  ForEachExperiment([](CExperiment& x, int) {
    if (!x.pDataPlot) return;
    const std::string label = RelaxedYLabel(x);
    // An empty label means the type has no entry, or a titration has no direction flag set; the
    // plot then keeps the label it has.
    if (!label.empty()) x.pDataPlot->SetYLabel(label.c_str());
  });
  if (GetNExpAllocated() > 0) CExperiment::AllXFrameHorSpacing = 60;
}
