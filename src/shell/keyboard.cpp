// Keys of the main window. EvChar: Escape closes the transient views and modes in a fixed order
// (a table walked by one loop), Enter and Tab apply the value a left double click marked, or
// confirm a pending line move. EvKeyDown: the arrows nudge the marked value during a right drag
// and step the explorers' sliders.
//
// Escape during a right drag ends the drag as the release does (rubber band erased, capture
// and context freed, arrow), not merely by clearing RButtonDown.
// A marked value applied while the other line of its pair is still 0 (not set) is not swapped
// with it, so that with meniscus and bottom both 0 the first Enter sets the meniscus and the
// second the bottom (the same for the two fitting limits).
#include <cmath>
#include <utility>

#include "evaluation/meniscus_bottom_ranges.h"
#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/psp_plot.h"
#include "explorer/volume_object.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "fit/error_surface_plot.h"
#include "fit/state.h"
#include "model/state.h"
#include "platform/services.h"
#include "plot/slider_discrete.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/mouse_mapping.h"
#include "shell/mouse_views.h"
#include "shell/state.h"
#include "explorer/ebel_figure.h"
#include "explorer/ept_explorer.h"
#include "explorer/ept_movie_play.h"

namespace {

constexpr int kCharEscape = 27, kCharEnter = 13, kCharTab = 9;
constexpr float kArrowKeyStep = 0.0003f;  // cm per Left or Right during a right drag

// One step of EvChar: for which characters, when, what, and whether the handler ends after it.
struct CharStep {
  const char* name;
  bool escapeOnly;                   // only Escape; else any character
  bool (*condition)();               // null: always
  void (*action)(TXLAWindow& w);
  bool ends;
};

void CloseExplorersAndEbel(TXLAWindow& w) {
  for (int k = 1; k <= iMaxExp && ppAllConcPlanes; ++k)
    if (PlaneExplorerShown(SlotPlane(k))) ExperimentButtonAction(&w, k, 5);
  if (PlaneExplorerShown(pMainConcPlaneIsotherm)) {
    if (GenerationPending()) FinishWithoutSimulations(&w);
    pMainConcPlaneIsotherm->DeleteIsoPPlot(true);
  }
  if (VolumeExplorerShown()) {
    if (GenerationPending()) FinishWithoutSimulations(&w);
    pMainConcVolumeIsotherm->DeleteIsoPPlot3d(true);
  }
  if (EbelPlotShown()) pCEbelPlot->DeleteIsoPPlot3d(true);
  w.ExPaint();
}

// Step 11: with experiments loaded, Escape ends the link buttons, a pending move, a right drag
// and a range selection.
void EscapeWithExperiments(TXLAWindow& w) {
  w.ConcLinkButtonsKill();
  if (bGrabLineWaitConfirm) {
    w.GrabLineConfirmBoxAction(false);
    return;
  }
  const int k = FirstSelectRange();
  if (w.RButtonDown) {
    w.EndRightDrag(false, k != 0 || SelectDistRange);
    SelectDistRange = false;
  }
  w.RButtonDown = false;
  if (k == 0) return;
  ClearSelectRanges();
  TempLim = 0;
  bSetMeniscus = bSetFitLeftLim = false;
  w.InvertVertLine(SlotPixelColumn(w, k, 0.0f), false, k);
  if (ExcludeIsothermDataPointsInXP > 0) {
    ExcludeIsothermDataPointsInXP = 0;
    platform::SetCursor(platform::CursorShape::Arrow);
  }
  w.ExPaint();
}

const std::vector<CharStep>& CharSteps() {
  static const std::vector<CharStep> steps = {
      {"EraseAdHocPlot", false, [] { return bAdHocPlotShown; },
       [](TXLAWindow& w) {
         w.EraseAdHocPlot();
         w.ExPaint();
       },
       true},
      {"CmVisualizeSpecies", true, [] { return bVisualizeFreeComplex; },
       [](TXLAWindow& w) {
         w.CmVisualizeSpecies();
         w.Invalidate(true);
       },
       true},
      {"PPCursorsOff", true, nullptr,
       [](TXLAWindow& w) {
         if (bPPCursor) PPMovieButtonSwitchOff(&w);
         if (bPPCursorI) PPInfoButtonSwitchOff(&w);
       },
       false},
      {"RemoveITCSelectionButtons", false,
       [] { return pMainConcVolumeIsotherm && pMainConcVolumeIsotherm->pITCSelectionButtons; },
       [](TXLAWindow& w) { pMainConcVolumeIsotherm->RemoveITCSelectionButtons(&w); }, true},
      // The window is repainted at once: the map does not stay on the screen until the next
      // Escape.
      {"DeletePPPlot", true, PPMapShown, [](TXLAWindow& w) { DeletePPPlot(&w, true); }, true},
      {"CloseExplorers", true, nullptr, CloseExplorersAndEbel, false},
      {"CleanUpErrorSurfacePlot", true, ErrorSurfaceShown,
       [](TXLAWindow& w) { CleanUpErrorSurfacePlot(&w, true); }, true},
      {"KillPPMovie", true, [] { return bShowPPMovie && pPPMoviePlot != nullptr; },
       // A movie ends inside the click that started it and gives the map back itself; a movie
       // still shown when Escape arrives is only freed.
       [](TXLAWindow&) { ResetPPMovie(); }, true},
      {"DeletePSPPlot", true, [] { return bShowPSPPlot && pPSPPlot != nullptr; },
       [](TXLAWindow& w) { DeletePSPPlot(&w); }, true},
      {"NoExperiments", false, [] { return GetNExpAllocated() == 0; }, [](TXLAWindow&) {}, true},
      {"EscapeWithExperiments", true, nullptr, EscapeWithExperiments, true},
  };
  return steps;
}

// The permanent lines of a shown experiment drawn again at once over its data plot.
void RedrawExperimentLines(TXLAWindow& w, int k, CExperiment& x) {
  auto line = [&](float v, platform::Color colour) {
    if (v != 0) w.DrawVertLine(SlotPixelColumn(w, k, v), colour, k);
  };
  if (!bSetMeniscus) line(x.Meniscus, MeniscusColor);
  line(x.Bottom, BottomColor);
  if (!bSetFitLeftLim) line(x.FitLeftLim, FitLimColor);
  line(x.FitRightLim, FitLimColor);
  if (x.ExperimentType == MULTISEDEQ && x.fStretch) {
    for (int j = 1; j <= x.NFILES; ++j) {
      if (j == x.iStretchRefSet) continue;
      const float s = x.fStretch[j];
      if (x.bCorrectRotorStretchMC) {
        if (x.Meniscus != 0) line(x.Meniscus + s, StretchMeniscusColor);
        if (x.Bottom != 0) line(x.Bottom + s, StretchBottomColor);
      }
      if (x.bCorrectRotorStretchTI && x.blocalFitTimeIndepNoise) {
        if (x.FitLeftLim != 0) line(x.FitLeftLim + s, StretchFitLimColor);
        if (x.FitRightLim != 0) line(x.FitRightLim + s, StretchFitLimColor);
      }
    }
  }
  if (bSelectLim[k]) w.InvertVertLine(SlotPixelColumn(w, k, TempLim), false, k);
}

// The marked value becomes the meniscus or bottom: the unset one, else the nearer (a tie goes
// to the meniscus).
void ApplyMarkedMeniscusOrBottom(int k, CExperiment& x) {
  bSetMeniscus = false;
  if (x.Meniscus == 0) x.Meniscus = TempLim;
  else if (x.Bottom == 0) x.Bottom = TempLim;
  else if (TempLim - x.Meniscus <= x.Bottom - TempLim) x.Meniscus = TempLim;
  else x.Bottom = TempLim;
  if (x.Bottom != 0 && x.Meniscus > x.Bottom) std::swap(x.Meniscus, x.Bottom);
  if (x.ExperimentType == SEDVELOCITY && x.bPartialBoundaryFit) {
    x.SetFitLeftLimIndices();
    x.SetFitRightLimIndices();
    x.UpdateDataMF(true);
    x.UpdateResMF(true);
  }
  if (x.blocalVaryMeniscus || x.blocalVaryBottom) CmGetMinMaxMenBot(k);
}

// The marked value becomes a fitting limit: the unset one, else the nearer (a tie goes left);
// then the limits are kept inside meniscus and bottom.
void ApplyMarkedFitLimit(TXLAWindow& w, CExperiment& x) {
  bSetFitLeftLim = false;
  if (x.FitLeftLim == 0) x.FitLeftLim = TempLim;
  else if (x.FitRightLim == 0) x.FitRightLim = TempLim;
  else if (std::fabs(TempLim - x.FitLeftLim) <= std::fabs(x.FitRightLim - TempLim))
    x.FitLeftLim = TempLim;
  else x.FitRightLim = TempLim;
  if (x.FitRightLim != 0 && x.FitLeftLim > x.FitRightLim) std::swap(x.FitLeftLim, x.FitRightLim);
  if (x.Meniscus > 0 && x.FitLeftLim < x.Meniscus) x.FitLeftLim = x.Meniscus;
  if (x.Bottom > 0 && x.FitRightLim > x.Bottom) x.FitRightLim = x.Bottom;
  x.SetFitLeftLimIndices();
  x.SetFitRightLimIndices();
  x.UpdateResMF(true);
  w.Invalidate(true);
}

// Step 12: Enter or Tab.
void ApplyMarkedValue(TXLAWindow& w) {
  if (bGrabLineWaitConfirm) {
    w.GrabLineConfirmBoxAction(true);
    return;
  }
  for (int k = 1; k <= kZoomSlots; ++k) {
    CExperiment* x = MouseSlotExperiment(k);
    if (!x || SlotPlane(k)) continue;
    if (bSelectLim[k] && !TakesNoMarkedValue(x->ExperimentType)) {
      if (bSetMeniscus) ApplyMarkedMeniscusOrBottom(k, *x);
      else if (bSetFitLeftLim) ApplyMarkedFitLimit(w, *x);
      bSelectLim[k] = false;
      TempLim = 0;
    }
    if (x->bShowExperiment) RedrawExperimentLines(w, k, *x);
  }
}

// One step of a slider by an arrow key; the action when it moved.
template <class View>
void StepSlider(View* v, TXLAWindow& w, int key) {
  if (!v || !v->pSlider) return;
  float r = -1;
  if (key == platform::Key::Right) r = v->pSlider->MoveSliderRight();
  else if (key == platform::Key::Left) r = v->pSlider->MoveSliderLeft();
  if (r >= 0) {
    v->SliderAction(&w, v->pSlider->sliderpercent);
    v->pSlider->PlaySlider(&w);
  }
}

}  // namespace

void TXLAWindow::EvChar(const platform::Message& m) {
  const int key = m.key;
  for (const CharStep& s : CharSteps()) {
    if (s.escapeOnly && key != kCharEscape) continue;
    if (s.condition && !s.condition()) continue;
    s.action(*this);
    if (s.ends) return;
  }
  if ((key == kCharEnter || key == kCharTab) && !PlaneExplorerShown(pMainConcPlaneIsotherm) &&
      !VolumeExplorerShown() && !EbelPlotShown())
    ApplyMarkedValue(*this);
}

void TXLAWindow::EvKeyDown(const platform::Message& m) {
  if (GetNExpAllocated() == 0 && !pMainConcVolumeIsotherm && !pCEbelPlot) return;
  const int key = m.key;
  int k = 0;
  for (int s = 1; s <= kZoomSlots && k == 0; ++s) {
    CExperiment* x = MouseSlotExperiment(s);
    if (SelectRange[s] && x && !TakesNoMarkedValue(x->ExperimentType)) k = s;
  }
  if (k > 0 && (key == platform::Key::Left || key == platform::Key::Right)) {
    TempLim += key == platform::Key::Left ? -kArrowKeyStep : kArrowKeyStep;
    InvertVertLine(SlotPixelColumn(*this, k, TempLim), true, k);
    WriteMousePosText(*this);
  }
  if (CXConcVolumeIsotherm* v = pMainConcVolumeIsotherm; v && v->pSlider) {
    StepSlider(v, *this, key);
    v->PlayUserTrajectoryOverlay(this);  // when the slice now shown holds the trajectory
  }
  StepSlider(pCEbelPlot, *this, key);
}
