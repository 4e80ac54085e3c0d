// Left button down and up on the main window, the line grab, and the two hit tests every mouse
// handler uses (which experiment's data plot holds a point; whether the distribution plot does).
//
// With a client area of no width or height, PointIsInPlotNb finds no plot, as it would divide
// by zero.
#include "shell/left_button.h"

#include <cmath>

#include "distribution/mcd_plot.h"
#include "experiment/experiment.h"
#include "explorer/state.h"
#include "model/state.h"
#include "plot/screen_button.h"
#include "plot/slider_discrete.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "shell/grab_lines.h"
#include "shell/main_window.h"
#include "shell/mouse_slide.h"
#include "shell/state.h"
#include "shell/yes_no_buttons.h"
#include "explorer/ebel_figure.h"

namespace {

constexpr double kDistFrameMargin = 0.95;

CExperiment* SlotExperiment(int slot) {
  if (!ppAllExperiments || slot < 1 || slot > iMaxExp) return nullptr;
  return ppAllExperiments[slot];
}

bool RightButtonChoosesRange() { return Capturing && (bAnySelectRange || SelectDistRange); }

// The end of a slider drag at the release: stop, replay, apply.
template <class Explorer>
void EndSliderDrag(Explorer* e, TXLAWindow& w, ClickPoint c) {
  if (!e || !e->bSliderClicked || !e->pSlider) return;
  const float r = e->pSlider->CheckChangeSliderPos(&w, c.x, c.y);
  e->bSliderClicked = false;
  e->SliderActionStopMoving();
  if (r != -1) {
    e->pSlider->PlaySlider(&w);
    // A release on a step pad gives the pad's code, not a fraction: the slider's own.
    e->SliderAction(&w, r >= 0 ? r : e->pSlider->sliderpercent);
  }
}

}  // namespace

bool AnySelectRange() {
  for (int s = 1; s <= kZoomSlots; ++s)
    if (SelectRange[s]) return true;
  return false;
}

bool LineGrabHit(LeftClick& c) {
  bAnySelectRange = AnySelectRange();
  const int n = c.window.PointIsInPlotNb(c.pixel);
  if (n == 0 || RightButtonChoosesRange()) return false;
  CExperiment& x = *SlotExperiment(n);
  const CWINPlot& plot = *x.pDataPlot;
  for (const GrabLineRow& row : GrabLines())
    *row.refpix = PlotValueToPixelX(plot, x.*row.value, c.window.WindXExt);
  for (const GrabLineRow& row : GrabLines()) {
    const int p = *row.refpix;
    if (p - bGrabPixPrecision < c.pixel.x && c.pixel.x < p + bGrabPixPrecision) {
      *row.flag = true;
      c.slot = n;
      return true;
    }
  }
  return false;
}

void LineGrabStart(LeftClick& c) {
  bGrabLine = true;
  GrabPlotNumber = c.slot;
  c.window.InvertVertLine(c.pixel.x, false, c.slot);
  bSelectLim[c.slot] = true;
  ResetMouseTime();
  platform::Point p = c.pixel;
  AddMouseTime(p);
}

void TXLAWindow::EvLButtonDown(const platform::Message& m) {
  RouteLeftButtonDown(*this, {m.x, m.y});
}

void TXLAWindow::EvLButtonUp(const platform::Message& m) {
  const platform::Point point{m.x, m.y};
  const ClickPoint click = ClickScale(point, ClientSize());
  if (bAdHocPlotShown && !bDontEraseAdHocPlot) {
    EraseAdHocPlot();
    ExPaint();
  }
  EndSliderDrag(pMainConcVolumeIsotherm, *this, click);
  if (pCEbelPlot && pCEbelPlot->bSliderClicked && pCEbelPlot->pSlider) {
    const float r = pCEbelPlot->pSlider->CheckChangeSliderPos(this, click.x, click.y);
    pCEbelPlot->bSliderClicked = false;
    pCEbelPlot->SliderActionStopMoving();
    if (r != -1) {
      pCEbelPlot->pSlider->PlaySlider(this);
      // A release on a step pad gives the pad's code, not a fraction: the slider's own.
      pCEbelPlot->SliderAction(this, r >= 0 ? r : pCEbelPlot->pSlider->sliderpercent);
    }
  }

  if (!bMouseCapturedByConcLinkButton || !bShowConcLinkButtons) {
    bAnySelectRange = AnySelectRange();
    if (!bGrabLine || RightButtonChoosesRange()) return;
    bGrabLine = false;
    TempLimPixx = point.x;
    CExperiment* x = SlotExperiment(GrabPlotNumber);
    TempLim = x && x->pDataPlot ? PixelXToPlotValue(*x->pDataPlot, point.x, WindXExt) : 0.0f;
    bMouseSlidingCaught = false;
    if (!bGrabLineWaitConfirm) {
      platform::Point p = point;
      AddMouseTime(p);
      MouseDecelerate();
    }
    if (!bMouseSlidingCaught) {
      bGrabLineWaitConfirm = true;
      if (GrabbedLine() >= 0) SetupYesNoButtons(this, point.x, point.y);
    } else {
      bGrabLineWaitConfirm = false;
    }
    return;
  }

  // A concentration-link drag ends: on a button of the kind it started from, or nowhere.
  struct Kind {
    int* clicked;
    CScreenButton** row;
    void (TXLAWindow::*action)(int, int, int);
  };
  const Kind kinds[] = {{&ConcLinkAClicked, ppConcAButtons, &TXLAWindow::ConcLinkAEvLAction},
                        {&ConcLinkBClicked, ppConcBButtons, &TXLAWindow::ConcLinkBEvLAction},
                        {&ConcLinkCClicked, ppConcCButtons, &TXLAWindow::ConcLinkCEvLAction}};
  for (const Kind& k : kinds) {
    if (*k.clicked <= 0 || !k.row) continue;
    for (int n = 1; n <= iMaxExp && *k.clicked > 0; ++n) {
      if (!ButtonHit(k.row[n], click)) continue;
      (this->*k.action)(n, point.x, point.y);
      bMouseCapturedByConcLinkButton = false;
    }
  }
  if (bMouseCapturedByConcLinkButton) {
    bMouseCapturedByConcLinkButton = false;
    ConcLinkCancelEv();
  }
}

int TXLAWindow::PointIsInPlotNb(platform::Point p) {
  if (GetNExpAllocated() == 0 || !bPaintData || !ppAllExperiments) return 0;
  const platform::Size client = ClientSize();
  if (client.cx <= 0 || client.cy <= 0) return 0;
  const float fx = float(p.x) / float(client.cx);
  const float fy = float(p.y) / float(client.cy);
  for (int k = 1; k <= kZoomSlots && k <= iMaxExp; ++k) {
    CExperiment* x = ppAllExperiments[k];
    if (x && x->pDataPlot && x->pDataPlot->CheckClickAction(1000 * fx, 1000 * fy, nullptr, nullptr))
      return k;
  }
  return 0;
}

bool TXLAWindow::PointIsInDistPlot(platform::Point p) {
  if (!pMCDPlot) return false;
  const int b = ClientSize().cy;
  return p.y > int(std::floor(double(b) * CONTINFRAMETOP * kDistFrameMargin * 0.001));
}
