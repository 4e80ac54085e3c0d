/*
 * Reads the program's global view, experiment and selection state, so that input handlers need not
 * follow its pointers themselves. Predicates test an object before its flags and members, and
 * short-circuiting keeps a missing object from being dereferenced. Slot lookups check the table
 * and the index first, and the pixel lookup builds on the experiment lookup. The rest change
 * something: selection flags, the ad-hoc plot or the position text.
 */
#include "shell/mouse_views.h"

#include <cstdio>
#include <memory>

#include "platform/backend.h"

#include "experiment/experiment.h"
#include "explorer/state.h"
#include "explorer/plane_isotherm.h"
#include "explorer/ept_state.h"
#include "fit/state.h"
#include "model/state.h"
#include "plot/slice_plot.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/mouse_mapping.h"
#include "shell/state.h"
#include "explorer/ebel_figure.h"
#include "explorer/volume_object.h"

bool PlaneExplorerShown(const CXConcPlaneIsotherm* e) {
  return e && e->bShowISOPPlot && e->pISOPPlot;
}

bool VolumeExplorerShown() {
  return pMainConcVolumeIsotherm && pMainConcVolumeIsotherm->bShowISOPPlot &&
         pMainConcVolumeIsotherm->pISOPPlot3d;
}

bool EbelPlotShown() { return pCEbelPlot && pCEbelPlot->bShowPlot && pCEbelPlot->pISOPPlot3d; }

bool PPMapShown() { return bShowPPPlot && pPPPlot; }

bool ErrorSurfaceShown() { return bESShowErrorSurfacePlot && pESErrorSurfacePlot; }

CXConcPlaneIsotherm* SlotPlane(int slot) {
  if (!ppAllConcPlanes || slot < 1 || slot > iMaxExp) return nullptr;
  return ppAllConcPlanes[slot];
}

bool MouseViewsPresent() {
  // Show flags are not consulted here, so a plot that exists but is hidden still counts, unlike in
  // the predicates above.
  return GetNExpAllocated() != 0 ||
         (pMainConcVolumeIsotherm && pMainConcVolumeIsotherm->pISOPPlot3d) ||
         (pMainConcPlaneIsotherm && pMainConcPlaneIsotherm->pISOPPlot) || pPPPlot ||
         pESErrorSurfacePlot;
}

CExperiment* MouseSlotExperiment(int slot) {
  if (!ppAllExperiments || slot < 1 || slot > iMaxExp) return nullptr;
  return ppAllExperiments[slot];
}

int FirstSelectRange() {
  // With several flags set the lowest slot wins; 0 can mean none because slots start at 1.
  for (int k = 1; k <= kZoomSlots; ++k)
    if (SelectRange[k]) return k;
  return 0;
}

void ClearSelectRanges() {
  for (int k = 1; k <= kZoomSlots; ++k) SelectRange[k] = false;
}

void EraseAdHocPlotFirst(TXLAWindow& w) {
  if (!bAdHocPlotShown || bDontEraseAdHocPlot) return;
  w.EraseAdHocPlot();
  w.ExPaint();
}

int SlotPixelColumn(TXLAWindow& w, int slot, float v) {
  CExperiment* x = MouseSlotExperiment(slot);
  if (!x || !x->pDataPlot) return 0;
  return PlotValueToPixelX(*x->pDataPlot, v, w.WindXExt);
}

void WriteMousePosText(TXLAWindow& w) {
  char text[32];
  // A value of 12.5 gives "12.5000" and four blanks; snprintf cuts a number too long for the 32
  // bytes.
  std::snprintf(text, sizeof text, "%1.4f    ", double(TempLim));
  xmousepostext = text;
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(w);
  dc->TextOut(10, 50, xmousepostext);
}

bool TakesNoMarkedValue(int t) {
  return t == ISOTHERM || t == SURFBIND || t == SPRSOLCOMP || t == FLUORESCENCEBIND ||
         t == ANISOTROPY;
}
