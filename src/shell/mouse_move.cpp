// Every pointer move over the main window: the rubber-band line of an explorer trajectory, the
// explorer's slice slider, the error-surface line, a concentration-link drag, a dragged line,
// the hover cursor over the grabbable lines, and the rubber-band rectangle of a right drag.
// Only inverted lines and rectangles are drawn; the window is never repainted here.
#include <array>

#include "experiment/experiment.h"
#include "explorer/state.h"
#include "explorer/plane_isotherm.h"
#include "explorer/volume_object.h"
#include "explorer/ept_state.h"
#include "fit/error_surface_plot.h"
#include "fit/state.h"
#include "model/state.h"
#include "platform/services.h"
#include "plot/slider_discrete.h"
#include "plot/winplot.h"
#include "shell/grab_lines.h"
#include "shell/main_window.h"
#include "shell/mouse_mapping.h"
#include "shell/mouse_slide.h"
#include "shell/mouse_views.h"
#include "shell/state.h"
#include "explorer/ept_explorer.h"

namespace {

// The order in which the hover compares the pointer with the lines of the plot under it.
constexpr std::array<GrabLineIndex, kGrabLineCount> kHoverLineOrder = {
    kGrabMeniscus,  kGrabFitRightLim, kGrabMinMeniscus, kGrabMaxMeniscus,
    kGrabMinBottom, kGrabMaxBottom,   kGrabFitLeftLim,  kGrabBottom};

bool WithinGrabTolerance(int x, int column) {
  return column - bGrabPixPrecision < x && x < column + bGrabPixPrecision;
}

// Step 8: the cursor over the grabbable lines of the plot under the pointer.
void HoverOverLines(TXLAWindow& w, platform::Point p) {
  const int k = w.PointIsInPlotNb(p);
  CExperiment* x = MouseSlotExperiment(k);
  if (!x || !x->pDataPlot) return;
  const auto& lines = GrabLines();
  for (const GrabLineRow& row : lines)
    *row.refpix = PlotValueToPixelX(*x->pDataPlot, x->*row.value, w.WindXExt);
  bool onLine = false;
  for (GrabLineIndex i : kHoverLineOrder)
    if (WithinGrabTolerance(p.x, *lines[i].refpix)) {
      onLine = true;
      break;
    }
  if (!onLine && bGrabLineWaitConfirm) onLine = WithinGrabTolerance(p.x, TempLimPixx);
  if (onLine) {
    platform::SetCursor(platform::CursorShape::SizeWE);
    bCursorArrow = false;
  } else if (!bCursorArrow) {
    platform::SetCursor(platform::CursorShape::Arrow);
    bCursorArrow = true;
  }
}

}  // namespace

void TXLAWindow::EvMouseMove(const platform::Message& m) {
  const platform::Point point{m.x, m.y};
  if (!MouseViewsPresent()) return;

  // The rubber-band line from the anchor to the pointer.
  auto band = [&] {
    EndPoint = point;
    DrawMouseLine(BeginPoint, PrevEndPoint);
    DrawMouseLine(BeginPoint, EndPoint);
    PrevEndPoint = EndPoint;
  };
  if (PPMapShown() && bPPCursorI) {
    band();
    PPConcInfo(this, point);
  }
  for (int k = 1; k <= iMaxExp && ppAllConcPlanes; ++k) {
    CXConcPlaneIsotherm* e = SlotPlane(k);
    if (PlaneExplorerShown(e) && bPPCursorI) {
      band();
      e->ISOPConcInfo(this, point);
    }
  }
  if (PlaneExplorerShown(pMainConcPlaneIsotherm) && bPPCursorI) {
    band();
    pMainConcPlaneIsotherm->ISOPConcInfo(this, point);
  }
  if (VolumeExplorerShown() && bPPCursorI) {
    band();
    pMainConcVolumeIsotherm->ISOPConcInfo(this, point);
  }

  if (CXConcVolumeIsotherm* v = pMainConcVolumeIsotherm; v && v->bSliderClicked && v->pSlider) {
    const ClickPoint c = ClickScale(point, ClientSize());
    const float r = v->pSlider->CheckChangeSliderPos(this, c.x, c.y);
    if (r >= 0) {
      v->SliderActionMove(this, r);
    } else {
      v->bSliderClicked = false;
      v->SliderActionStopMoving();
      v->SliderAction(this, v->pSlider->sliderpercent);
    }
  }

  if (ErrorSurfaceShown() && bESCursor) {
    band();
    ESErrorSurfaceInfo(this, point);
  }

  if (GetNExpAllocated() == 0) return;
  if (bMouseCapturedByConcLinkButton && bShowConcLinkButtons) {
    ConcLinkMove(point.x, point.y, true);
    return;
  }
  bAnySelectRange = FirstSelectRange() != 0;

  if (bGrabLine) {
    if (!bGrabLineWaitConfirm) {
      platform::Point p = point;
      AddMouseTime(p);
    }
    InvertVertLine(point.x, true, GrabPlotNumber);
    TempLimPixx = point.x;
    if (CExperiment* x = MouseSlotExperiment(GrabPlotNumber); x && x->pDataPlot)
      TempLim = PixelXToPlotValue(*x->pDataPlot, point.x, WindXExt);
    return;
  }

  const bool choosingRange = Capturing && (bAnySelectRange || SelectDistRange);
  if (!choosingRange) {
    HoverOverLines(*this, point);
    return;
  }
  EndPoint.x = point.x;
  EndPoint.y = bIntegrateDist ? CanvasYToPixel(CONTINFRAMETOP, WindYExt) : point.y;
  DrawMouseRect(BeginPoint, PrevEndPoint);
  DrawMouseRect(BeginPoint, EndPoint);
  PrevEndPoint = EndPoint;
}
