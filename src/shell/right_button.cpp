// The right button on the main window: a drag draws a rubber band that becomes a zoom of a data
// plot (pushed on its zoom history), an isotherm point exclusion, a distribution range, or an
// explorer trajectory; the double click steps one level back in the zoom history.
//
// A press on the error-surface plot starts the effective-particle explorer's trajectory only when
// that explorer exists; Escape during a drag ends it as the release does (EndRightDrag), so
// capture, context and cursor are not left behind. A drag that selects nothing (begun outside every
// plot) is measured to the release point, since no move stretched its band: wider than 10 pixels it
// sets MouseDeterminedRanges and repaints.
#include <algorithm>

#include "distribution/mcd_plot.h"
#include "experiment/experiment.h"
#include "explorer/ept_explorer.h"
#include "explorer/state.h"
#include "explorer/plane_isotherm.h"
#include "explorer/ept_state.h"
#include "fit/state.h"
#include "model/state.h"
#include "platform/backend.h"
#include "platform/services.h"
#include "plot/slice_plot.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/mouse_mapping.h"
#include "shell/mouse_views.h"
#include "shell/state.h"
#include "explorer/volume_object.h"
#include "shell/zoom_history.h"

namespace {

// A drag narrower than this (pixels) selects nothing.
constexpr int kRightDragMinWidth = 10;

// Which right-button action an explorer receives.
enum class TrajEvent { Start, End, DblClk };

void SendPlaneTraj(TrajEvent ev, CXConcPlaneIsotherm* e, float x, float y, TXLAWindow* w) {
  if (ev == TrajEvent::Start) e->ISOPMouseTrajStart(x, y, w);
  else if (ev == TrajEvent::End) e->ISOPMouseTrajEnd(x, y, w);
  else e->ISOPMouseTrajRDblClk(x, y, w);
}

// Offers the point to the shown per-experiment explorers; true when one took it.
bool OfferToSlotPlanes(TrajEvent ev, ClickPoint c, TXLAWindow* w) {
  for (int k = 1; k <= iMaxExp; ++k) {
    CXConcPlaneIsotherm* e = SlotPlane(k);
    float x, y;
    if (PlaneExplorerShown(e) && PlotHit(e->pISOPPlot, c, &x, &y)) {
      SendPlaneTraj(ev, e, x, y, w);
      return true;
    }
  }
  return false;
}

// The data plot of a slot, null when it has none.
CWINPlot* SlotDataPlot(int slot) {
  CExperiment* x = MouseSlotExperiment(slot);
  return x ? x->pDataPlot : nullptr;
}

void RecomputePendingLineColumn(TXLAWindow& w) {
  if (bGrabLineWaitConfirm) TempLimPixx = SlotPixelColumn(w, GrabPlotNumber, TempLim);
}

void WithdrawSecondQuestion(TXLAWindow& w) {
  if (bGrabLineWaitConfirm && (bGrabAlongMeniscusLimits || bGrabAlongBottomLimits))
    w.GrabLineConfirmBoxAction(false);
}

}  // namespace

void TXLAWindow::EndRightDrag(bool eraseLine, bool eraseRect) {
  if (eraseLine) DrawMouseLine(BeginPoint, PrevEndPoint);
  else if (eraseRect) DrawMouseRect(BeginPoint, EndPoint);
  platform::ReleaseCapture();
  platform::SetCursor(platform::CursorShape::Arrow);
  delete HoldDC;
  HoldDC = nullptr;
  RButtonDown = false;
  Capturing = false;
}

void TXLAWindow::EvRButtonDown(const platform::Message& m) {
  const platform::Point point{m.x, m.y};
  EraseAdHocPlotFirst(*this);
  if (!MouseViewsPresent() || RButtonDown) return;

  BeginPoint.x = EndPoint.x = point.x;
  BeginPoint.y = EndPoint.y =
      bIntegrateDist ? CanvasYToPixel(CONTINFRAMEBOTTOM, WindYExt) : point.y;
  PrevEndPoint = EndPoint;
  RButtonDown = true;
  Capturing = true;
  platform::SetCapture(*this);
  platform::SetCursor(platform::CursorShape::Cross);
  HoldDC = platform::GetBackend().WindowDC(*this).release();

  const ClickPoint c = ClickScale(point, ClientSize());
  float x, y;
  if (OfferToSlotPlanes(TrajEvent::Start, c, this)) return;
  if (PPMapShown()) {
    if (PlotHit(pPPPlot, c, &x, &y)) PPMouseTrajStart(x, y, this);
    return;
  }
  if (PlaneExplorerShown(pMainConcPlaneIsotherm)) {
    if (PlotHit(pMainConcPlaneIsotherm->pISOPPlot, c, &x, &y))
      pMainConcPlaneIsotherm->ISOPMouseTrajStart(x, y, this);
    return;
  }
  if (VolumeExplorerShown()) {
    if (PlotHit(pMainConcVolumeIsotherm->pISOPPlot3d, c, &x, &y))
      pMainConcVolumeIsotherm->ISOPMouseTrajStart(x, y, this);
    return;
  }
  if (ErrorSurfaceShown()) {
    // The effective-particle explorer draws the trajectory; without it nothing happens.
    if (PlotHit(pESErrorSurfacePlot.get(), c, &x, &y) && pPPPlot) PPMouseTrajStart(x, y, this);
    return;
  }
  if (PointIsInDistPlot(point)) {
    bRescaleDist = bGetDistRange = SelectDistRange = true;
    return;
  }
  SelectDistRange = false;
  if (const int k = PointIsInPlotNb(point); k > 0) {
    ClearSelectRanges();
    SelectRange[k] = true;
  }
}

void TXLAWindow::EvRButtonUp(const platform::Message& m) {
  const platform::Point point{m.x, m.y};
  EraseAdHocPlotFirst(*this);
  if (!MouseViewsPresent()) return;

  if (RButtonDown) {
    const bool explorerShown = PPMapShown() || PlaneExplorerShown(pMainConcPlaneIsotherm) ||
                               VolumeExplorerShown() ||
                               [] {
                                 for (int k = 1; k <= iMaxExp; ++k)
                                   if (PlaneExplorerShown(SlotPlane(k))) return true;
                                 return false;
                               }();
    EndRightDrag(bPPCursorI && explorerShown, true);

    const ClickPoint c = ClickScale(point, ClientSize());
    float x, y;
    if (OfferToSlotPlanes(TrajEvent::End, c, this)) return;
    bool missedExplorer = false;
    if (PPMapShown()) {
      if (PlotHit(pPPPlot, c, &x, &y)) return PPMouseTrajEnd(x, y, this);
      PPMouseTrajOffMap(this);  // the drag's read-out ends
      missedExplorer = true;
    } else if (PlaneExplorerShown(pMainConcPlaneIsotherm)) {
      if (PlotHit(pMainConcPlaneIsotherm->pISOPPlot, c, &x, &y))
        return pMainConcPlaneIsotherm->ISOPMouseTrajEnd(x, y, this);
      missedExplorer = true;
    } else if (VolumeExplorerShown()) {
      if (PlotHit(pMainConcVolumeIsotherm->pISOPPlot3d, c, &x, &y))
        return pMainConcVolumeIsotherm->ISOPMouseTrajEnd(x, y, this);
      missedExplorer = true;
    }

    if (!missedExplorer) {
      // Without a selection no move stretched the band: the release point ends the drag.
      const int endX = FirstSelectRange() == 0 && !SelectDistRange ? point.x : EndPoint.x;
      const int xmin = std::min(BeginPoint.x, endX);
      const int xmax = std::max(BeginPoint.x, endX);
      const int ytop = std::min(BeginPoint.y, EndPoint.y);
      const int ybottom = std::max(BeginPoint.y, EndPoint.y);
      if (xmax - xmin > kRightDragMinWidth) {
        const int k = FirstSelectRange();
        if (k == 0) {
          if (SelectDistRange && pMCDPlot) {
            const float x1 = PixelXToPlotValue(*pMCDPlot, xmin, WindXExt);
            const float x2 = PixelXToPlotValue(*pMCDPlot, xmax, WindXExt);
            if (bIntegrateDist) FinishIntegrateDist(x1, x2);
            if (bRescaleDist) FinishRescaleDist(x1, x2);
          }
        } else if (CWINPlot* plot = SlotDataPlot(k); plot) {
          const float x1 = PixelXToPlotValue(*plot, xmin, WindXExt);
          const float x2 = PixelXToPlotValue(*plot, xmax, WindXExt);
          if (ExcludeIsothermDataPointsInXP > 0 && k == ExcludeIsothermDataPointsInXP) {
            FinishExcludeIsothermDataPoints(x1, x2);
          } else {
            const float ymin = PixelYToPlotValue(*plot, ybottom, WindYExt);
            const float ymax = PixelYToPlotValue(*plot, ytop, WindYExt);
            PushZoomRange(k, kZoomPushClamp, x1, x2, ymin, ymax);
            plot->SetRange(x1, x2, ymin, ymax);
            plot->MakeMetaFile();
          }
        }
        MouseDeterminedRanges = true;
        if (!bRescaleDist) ExPaint();
      }
      ClearSelectRanges();
      SelectDistRange = false;
      RecomputePendingLineColumn(*this);
    }
  }
  WithdrawSecondQuestion(*this);
}

void TXLAWindow::EvRButtonDblClk(const platform::Message& m) {
  const platform::Point point{m.x, m.y};
  EraseAdHocPlotFirst(*this);
  bDontRefreshScreen = false;
  if (GetNExpAllocated() == 0 || bGrabLine) return;

  SelectDistRange = false;
  WithdrawSecondQuestion(*this);
  const ClickPoint c = ClickScale(point, ClientSize());
  float x, y;
  if (OfferToSlotPlanes(TrajEvent::DblClk, c, this)) return;
  if (PlaneExplorerShown(pMainConcPlaneIsotherm)) {
    if (PlotHit(pMainConcPlaneIsotherm->pISOPPlot, c, &x, &y))
      pMainConcPlaneIsotherm->ISOPMouseTrajRDblClk(x, y, this);
    else
      ExPaint();
    return;
  }
  if (VolumeExplorerShown()) {
    if (PlotHit(pMainConcVolumeIsotherm->pISOPPlot3d, c, &x, &y))
      pMainConcVolumeIsotherm->ISOPMouseTrajRDblClk(x, y, this);
    else
      ExPaint();
    return;
  }
  if (PointIsInDistPlot(point)) {
    CmFullScaleDist();
    ExPaint();
    return;
  }
  ClearSelectRanges();
  const int k = PointIsInPlotNb(point);
  if (CWINPlot* plot = SlotDataPlot(k); plot) {
    if (!StepBackZoomLevel(k, *plot)) {
      platform::Beep(platform::BeepKind::Default);
      return;
    }
    plot->MakeMetaFile();
  }
  RecomputePendingLineColumn(*this);
  ExPaint();
}
