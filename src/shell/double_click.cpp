// The left double click on the main window: the explorers' double-click actions, a typed slider
// value, the distribution plot's two-state button, a pending line moved to the double-clicked
// column, or a value marked on a data plot for the keyboard (Ctrl: meniscus or bottom; else a
// fitting limit).
#include "distribution/test_button.h"
#include "experiment/experiment.h"
#include "explorer/state.h"
#include "explorer/plane_isotherm.h"
#include "explorer/ept_state.h"
#include "model/state.h"
#include "plot/slice_plot.h"
#include "plot/slider_discrete.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/mouse_mapping.h"
#include "shell/mouse_views.h"
#include "shell/state.h"
#include "explorer/ebel_figure.h"
#include "explorer/ept_explorer.h"
#include "explorer/volume_object.h"

namespace {

// Key state of a double click that marks a meniscus or bottom: left button and Ctrl only.
constexpr unsigned kMarkMeniscusKeys = platform::Mod::LButton | platform::Mod::Control;

// A typed or clicked slider value ends the slider's drag and, when valid, applies it.
template <class View>
void DoubleClickSlider(View* v, TXLAWindow* w, ClickPoint c) {
  const float r = v->pSlider->CheckChangeSliderPosLButtonDblClk(c.x, c.y);
  v->bSliderClicked = false;
  v->SliderActionStopMoving();
  if (r != -1) {
    v->pSlider->PlaySlider(w);
    v->SliderAction(w, r);
  }
}

}  // namespace

void TXLAWindow::EvLButtonDblClk(const platform::Message& m) {
  const platform::Point point{m.x, m.y};
  EraseAdHocPlotFirst(*this);
  bDontRefreshScreen = false;
  if (GetNExpAllocated() == 0 && !pCEbelPlot &&
      !(pMainConcVolumeIsotherm && pMainConcVolumeIsotherm->pISOPPlot3d) &&
      !(pMainConcPlaneIsotherm && pMainConcPlaneIsotherm->pISOPPlot) && !pPPPlot)
    return;

  const ClickPoint c = ClickScale(point, ClientSize());
  float x, y;
  if (bShowPPPlot) {
    if (bPPCursor) PPMovieButtonSwitchOff(this);
    if (bPPCursorI) PPInfoButtonSwitchOff(this);
    if (PlotHit(pPPPlot, c, &x, &y)) return PPPlotActionDBL(x, y, this);
  }
  for (int k = 1; k <= iMaxExp && ppAllConcPlanes; ++k) {
    CXConcPlaneIsotherm* e = SlotPlane(k);
    if (PlaneExplorerShown(e) && PlotHit(e->pISOPPlot, c, &x, &y))
      return e->ISOPlotActionDBL(x, y, this);
  }
  if (PlaneExplorerShown(pMainConcPlaneIsotherm) &&
      PlotHit(pMainConcPlaneIsotherm->pISOPPlot, c, &x, &y))
    return pMainConcPlaneIsotherm->ISOPlotActionDBL(x, y, this);
  if (VolumeExplorerShown() && PlotHit(pMainConcVolumeIsotherm->pISOPPlot3d, c, &x, &y))
    return pMainConcVolumeIsotherm->ISOPlotActionDBL(x, y, this);
  if (pMainConcVolumeIsotherm && pMainConcVolumeIsotherm->pSlider)
    DoubleClickSlider(pMainConcVolumeIsotherm, this, c);
  if (pCEbelPlot && pCEbelPlot->bShowPlot) {
    if (PlotHit(pCEbelPlot->pISOPPlot3d, c, &x, &y)) return pCEbelPlot->ISOPlotActionDBL(x, y, this);
    if (pCEbelPlot->pSlider) DoubleClickSlider(pCEbelPlot, this, c);
  }
  // The two-state button: the double click is a further press, routed from the beginning.
  if (pTestButton && ButtonHit(pTestButton, c)) EvLButtonDown(m);

  if (bGrabLine) return;
  if (bGrabLineWaitConfirm && (bGrabAlongMeniscusLimits || bGrabAlongBottomLimits))
    GrabLineConfirmBoxAction(false);
  if (bGrabLineWaitConfirm) {
    InvertVertLine(point.x, true, GrabPlotNumber);
    TempLimPixx = point.x;
    if (CExperiment* g = MouseSlotExperiment(GrabPlotNumber); g && g->pDataPlot)
      TempLim = PixelXToPlotValue(*g->pDataPlot, point.x, WindXExt);
    return;
  }

  const int n = PointIsInPlotNb(point);
  for (int i = 1; i <= kZoomSlots; ++i) {
    CExperiment* e = i == n ? MouseSlotExperiment(i) : nullptr;
    if (!e || !e->pDataPlot || TakesNoMarkedValue(e->ExperimentType)) {
      bSelectLim[i] = false;
      continue;
    }
    const float v = PixelXToPlotValue(*e->pDataPlot, point.x, WindXExt);
    const int column = PlotValueToPixelX(*e->pDataPlot, v, WindXExt);
    InvertVertLine(column, TempLim != 0, i);
    TempLim = v;
    bSelectLim[i] = true;
    bSetMeniscus = m.modifiers == kMarkMeniscusKeys;
    bSetFitLeftLim = !bSetMeniscus;
  }
  WriteMousePosText(*this);
}
