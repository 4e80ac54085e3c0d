// TXLAWindow::GrabLineConfirmBoxAction: ends a pending line move. A confirm applies TempLim to
// the grabbed line of experiment GrabPlotNumber by the table of cases below (each case: its
// flag, the assignment, then its follow-ups in order), draws every change at once and recomputes
// the fitting-limit indices; a withdrawal redraws the line at its stored value.
#include <utility>

#include "experiment/experiment.h"
#include "model/state.h"
#include "plot/winplot.h"
#include "shell/grab_lines.h"
#include "shell/main_window.h"
#include "shell/mouse_mapping.h"
#include "shell/state.h"
#include "shell/yes_no_buttons.h"

namespace {

constexpr platform::Color kEraseColour = platform::Rgb(255, 255, 255);
constexpr float kBoundClearance = 0.001f;  // cm between a clamped bound and a fitting limit

// One confirm in progress: the window, the experiment (null when the slot is empty) and its slot.
struct Confirm {
  TXLAWindow& w;
  CExperiment* x;
  int slot;

  int Column(float v) const {
    return x && x->pDataPlot ? PlotValueToPixelX(*x->pDataPlot, v, w.WindXExt) : 0;
  }
  void Solid(float v, platform::Color c) const {
    if (x && x->pDataPlot) w.DrawVertLine(Column(v), c, slot);
  }
  void Dotted(float v, platform::Color c) const {
    if (x && x->pDataPlot) w.DrawDottedVertLine(Column(v), c, slot);
  }
  // A line moved from old to its new value: the old place wiped, the new drawn in its style.
  void Moved(int line, float old) const {
    const GrabLineRow& r = GrabLines()[size_t(line)];
    Solid(old, kEraseColour);
    if (r.dotted) Dotted(x->*r.value, r.colour);
    else Solid(x->*r.value, r.colour);
  }
};

using Step = void (*)(Confirm&);

// ---- Follow-ups ----
void MeniscusBoundClamp(Confirm& c) {
  CExperiment& x = *c.x;
  if (x.FitLeftLim > 0 && x.MAXMENISCUS > 0 && x.FitLeftLim < x.MAXMENISCUS) {
    const float old = x.MAXMENISCUS;
    x.MAXMENISCUS = x.FitLeftLim - kBoundClearance;
    c.Moved(kGrabMaxMeniscus, old);
  }
}

void BottomBoundClamp(Confirm& c) {
  CExperiment& x = *c.x;
  if (x.FitRightLim > 0 && x.MINBOTTOM > 0 && x.FitRightLim > x.MINBOTTOM) {
    const float old = x.MINBOTTOM;
    x.MINBOTTOM = x.FitRightLim + kBoundClearance;
    c.Moved(kGrabMinBottom, old);
  }
}

// A bound widened to the new meniscus or bottom: its old place wiped with a dotted white line.
void Widen(Confirm& c, float CExperiment::*line, int lower, int upper) {
  CExperiment& x = *c.x;
  const int bound = x.*line < x.*GrabLines()[size_t(lower)].value   ? lower
                    : x.*line > x.*GrabLines()[size_t(upper)].value ? upper
                                                                     : -1;
  if (bound < 0) return;
  const GrabLineRow& r = GrabLines()[size_t(bound)];
  c.Dotted(x.*r.value, kEraseColour);
  x.*r.value = x.*line;
  c.Dotted(x.*r.value, r.colour);
}
void WidenMeniscusBounds(Confirm& c) {
  Widen(c, &CExperiment::Meniscus, kGrabMinMeniscus, kGrabMaxMeniscus);
}
void WidenBottomBounds(Confirm& c) {
  Widen(c, &CExperiment::Bottom, kGrabMinBottom, kGrabMaxBottom);
}

// A fitting limit pushed by the moved meniscus or bottom, drawn dotted green.
void Push(Confirm& c, float CExperiment::*limit, float value) {
  c.Solid(c.x->*limit, kEraseColour);
  c.x->*limit = value;
  c.Dotted(value, FitLimColor);
}
void PushLeftLimitByMeniscus(Confirm& c) {
  if (c.x->Meniscus > c.x->FitLeftLim) Push(c, &CExperiment::FitLeftLim, c.x->Meniscus);
}
void PushRightLimitByBottom(Confirm& c) {
  if (c.x->Bottom < c.x->FitRightLim) Push(c, &CExperiment::FitRightLim, c.x->Bottom);
}

// The two bounds of a line exchanged when they cross; both drawn afresh.
void ExchangeBounds(Confirm& c, int lower, int upper, float movedOld) {
  CExperiment& x = *c.x;
  float& lo = x.*GrabLines()[size_t(lower)].value;
  float& hi = x.*GrabLines()[size_t(upper)].value;
  c.Solid(movedOld, kEraseColour);
  if (lo > hi) {
    c.Solid(lo, kEraseColour);
    c.Solid(hi, kEraseColour);
    std::swap(lo, hi);
  }
  c.Dotted(lo, MaxMeniscusColor);
  c.Dotted(hi, MaxMeniscusColor);
}

// The meniscus or bottom kept inside its bounds after a bound moved.
void KeepInside(Confirm& c, int line, bool upToBound, int bound) {
  CExperiment& x = *c.x;
  float& v = x.*GrabLines()[size_t(line)].value;
  const float b = x.*GrabLines()[size_t(bound)].value;
  if (upToBound ? b > v : b < v) {
    const float old = v;
    v = b;
    c.Moved(line, old);
  }
}
void MeniscusUpToLowerBound(Confirm& c) { KeepInside(c, kGrabMeniscus, true, kGrabMinMeniscus); }
void MeniscusDownToUpperBound(Confirm& c) {
  KeepInside(c, kGrabMeniscus, false, kGrabMaxMeniscus);
}
void BottomUpToLowerBound(Confirm& c) { KeepInside(c, kGrabBottom, true, kGrabMinBottom); }
void BottomDownToUpperBound(Confirm& c) { KeepInside(c, kGrabBottom, false, kGrabMaxBottom); }

// The fitting limits exchanged when they cross (not drawn).
void ExchangeFitLimits(Confirm& c) {
  if (c.x->FitLeftLim > c.x->FitRightLim) std::swap(c.x->FitLeftLim, c.x->FitRightLim);
}
// A dropped fitting limit kept inside the cell: its solid line stays where it was dropped, the
// meniscus or bottom it takes is marked dotted in that line's colour.
void LimitInsideCell(Confirm& c, float CExperiment::*low) {
  CExperiment& x = *c.x;
  if (x.*low < x.Meniscus && x.Meniscus > 0) {
    x.*low = x.Meniscus;
    c.Dotted(x.Meniscus, MeniscusColor);
  } else if (x.FitRightLim > x.Bottom && x.Bottom > 0) {
    x.FitRightLim = x.Bottom;
    c.Dotted(x.Bottom, BottomColor);
  }
}
void LeftLimitInsideCell(Confirm& c) { LimitInsideCell(c, &CExperiment::FitLeftLim); }
void RightLimitInsideCell(Confirm& c) { LimitInsideCell(c, &CExperiment::FitRightLim); }

// The second question: whether the bounds move along by the line's displacement.
void AskAlong(Confirm& c, bool* along) {
  *along = true;
  bAltYesNoButton = true;
  SetupYesNoButtons(&c.w, 0, 0);
  bAltYesNoButton = false;
  bGrabLineWaitConfirm = true;
}
void AskMeniscusBoundsAlong(Confirm& c) { AskAlong(c, &bGrabAlongMeniscusLimits); }
void AskBottomBoundsAlong(Confirm& c) { AskAlong(c, &bGrabAlongBottomLimits); }

// ---- Assignments ----
// Meniscus or bottom to TempLim; the bounds that would move along are proposed first.
void MoveCellLine(Confirm& c, int line, int lower, int upper) {
  CExperiment& x = *c.x;
  float& v = x.*GrabLines()[size_t(line)].value;
  TentativeMaxMeniscus = TempLim - (v - x.*GrabLines()[size_t(upper)].value);
  TentativeMinMeniscus = TempLim - (v - x.*GrabLines()[size_t(lower)].value);
  const float old = v;
  v = TempLim;
  TempLim = 0;
  c.Moved(line, old);
}
void MoveMeniscus(Confirm& c) { MoveCellLine(c, kGrabMeniscus, kGrabMinMeniscus, kGrabMaxMeniscus); }
void MoveBottom(Confirm& c) { MoveCellLine(c, kGrabBottom, kGrabMinBottom, kGrabMaxBottom); }

// The two bounds to the proposed ones (second question answered yes).
void MoveBoundsAlong(Confirm& c, int lower, int upper) {
  CExperiment& x = *c.x;
  float& lo = x.*GrabLines()[size_t(lower)].value;
  float& hi = x.*GrabLines()[size_t(upper)].value;
  c.Solid(lo, kEraseColour);
  c.Solid(hi, kEraseColour);
  lo = TentativeMinMeniscus;
  hi = TentativeMaxMeniscus;
  c.Dotted(lo, MaxMeniscusColor);
  c.Dotted(hi, MaxMeniscusColor);
}
void MeniscusBoundsAlong(Confirm& c) { MoveBoundsAlong(c, kGrabMinMeniscus, kGrabMaxMeniscus); }
void BottomBoundsAlong(Confirm& c) { MoveBoundsAlong(c, kGrabMinBottom, kGrabMaxBottom); }

// A bound to TempLim, the pair exchanged when it crosses.
void MoveBound(Confirm& c, int line, int lower, int upper) {
  float& v = c.x->*GrabLines()[size_t(line)].value;
  const float old = v;
  v = TempLim;
  TempLim = 0;
  ExchangeBounds(c, lower, upper, old);
}
void MoveMinMeniscus(Confirm& c) {
  MoveBound(c, kGrabMinMeniscus, kGrabMinMeniscus, kGrabMaxMeniscus);
}
void MoveMaxMeniscus(Confirm& c) {
  MoveBound(c, kGrabMaxMeniscus, kGrabMinMeniscus, kGrabMaxMeniscus);
}
void MoveMinBottom(Confirm& c) { MoveBound(c, kGrabMinBottom, kGrabMinBottom, kGrabMaxBottom); }
void MoveMaxBottom(Confirm& c) { MoveBound(c, kGrabMaxBottom, kGrabMinBottom, kGrabMaxBottom); }

// A fitting limit to TempLim.
void MoveLimit(Confirm& c, int line) {
  float& v = c.x->*GrabLines()[size_t(line)].value;
  const float old = v;
  v = TempLim;
  TempLim = 0;
  c.Moved(line, old);
}
void MoveFitLeftLim(Confirm& c) { MoveLimit(c, kGrabFitLeftLim); }
void MoveFitRightLim(Confirm& c) { MoveLimit(c, kGrabFitRightLim); }

// ---- The cases of a confirm, in the order in which their flags are looked at ----
struct ConfirmCase {
  bool* flag;
  bool takesTempLim;  // TempLim is used up (and 0 afterwards)
  Step assign;
  Step followUps[4];  // in order, null-terminated
};

const ConfirmCase kConfirmCases[] = {
    {&bGrabMeniscus, true, MoveMeniscus,
     {WidenMeniscusBounds, PushLeftLimitByMeniscus, MeniscusBoundClamp, AskMeniscusBoundsAlong}},
    {&bGrabAlongMeniscusLimits, false, MeniscusBoundsAlong, {MeniscusBoundClamp}},
    {&bGrabBottom, true, MoveBottom,
     {WidenBottomBounds, PushRightLimitByBottom, BottomBoundClamp, AskBottomBoundsAlong}},
    {&bGrabAlongBottomLimits, false, BottomBoundsAlong, {BottomBoundClamp}},
    {&bGrabMinMeniscus, true, MoveMinMeniscus, {MeniscusUpToLowerBound, MeniscusBoundClamp}},
    {&bGrabMaxMeniscus, true, MoveMaxMeniscus, {MeniscusDownToUpperBound, MeniscusBoundClamp}},
    {&bGrabMinBottom, true, MoveMinBottom, {BottomUpToLowerBound, BottomBoundClamp}},
    {&bGrabMaxBottom, true, MoveMaxBottom, {BottomDownToUpperBound, BottomBoundClamp}},
    {&bGrabFitLeftLim, true, MoveFitLeftLim,
     {ExchangeFitLimits, LeftLimitInsideCell, MeniscusBoundClamp, BottomBoundClamp}},
    {&bGrabFitRightLim, true, MoveFitRightLim,
     {ExchangeFitLimits, RightLimitInsideCell, BottomBoundClamp}},
};

CExperiment* ExperimentOfSlot(int slot) {
  if (!ppAllExperiments || slot < 1 || slot > iMaxExp) return nullptr;
  return ppAllExperiments[slot];
}

}  // namespace

void TXLAWindow::GrabLineConfirmBoxAction(bool confirm) {
  Confirm c{*this, ExperimentOfSlot(GrabPlotNumber), GrabPlotNumber};
  bGrabLineWaitConfirm = false;
  if (c.x) DrawVertLine(TempLimPixx, kEraseColour, GrabPlotNumber);
  TempLimPixx = 0;
  if (GrabPlotNumber >= 1 && GrabPlotNumber <= kZoomSlots) bSelectLim[GrabPlotNumber] = false;
  CleanupYesNoButtons(this);

  if (!confirm) {
    bGrabAlongMeniscusLimits = bGrabAlongBottomLimits = false;
    for (int line : GrabLineWithdrawOrder()) {
      const GrabLineRow& r = GrabLines()[size_t(line)];
      if (!*r.flag) continue;
      *r.flag = false;
      TempLim = 0;
      if (c.x && r.dotted) c.Dotted(c.x->*r.value, r.colour);
      else if (c.x) c.Solid(c.x->*r.value, r.colour);
      break;
    }
    return;
  }

  for (const ConfirmCase& k : kConfirmCases) {
    if (!*k.flag) continue;
    *k.flag = false;
    if (!c.x) {
      if (k.takesTempLim) TempLim = 0;
      break;
    }
    k.assign(c);
    for (Step s : k.followUps)
      if (s) s(c);
    break;
  }
  if (c.x) {
    c.x->SetFitLeftLimIndices();
    c.x->SetFitRightLimIndices();
  }
}
