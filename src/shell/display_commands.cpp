// The display-range commands of the main window: Set Range (207), Full Range (208), Zoom In 1
// Data Set (519), Data Mark Size (211), and the exclusion of isotherm points (566) that a right
// drag completes (FinishExcludeIsothermDataPoints).
//
// Full Range gives an isotherm plot whose computed range is empty its automatic range even when it
// showed a fixed range before (the plain rescale keeps a fixed range); a data mark size above
// kMaxDataMarkSize is held there (the mark size and the error-bar size are integers).
#include <algorithm>
#include <cmath>
#include <vector>

#include "distribution/state.h"
#include "experiment/experiment.h"
#include "distribution/conti_plot.h"
#include "model/state.h"
#include "numeric/conversions.h"
#include "numeric/cvector.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "shell/zoom_history.h"

namespace {

constexpr const char* kSetDisplayRangeCaption = "SET DISPLAY RANGE";
constexpr const char* kExcludePointsCaption = "EXCLUDE DATA POINTS";
constexpr const char* kDisplayAppCaption = "Data Analysis";
// Largest data mark size (canvas units) the mark-size command stores.
constexpr float kMaxDataMarkSize = 1000;

// The experiment slot a one-experiment display command acts on: 1 when exactly one experiment
// is allocated, else the truncated answer to "Data Set #". False when none is allocated or the
// prompt was cancelled. The slot may be empty or outside the set.
bool ChooseDisplaySlot(TXLAWindow* w, const char* caption, int* slot) {
  const int n = GetNExpAllocated();
  if (n == 0) return false;
  *slot = 1;
  if (n > 1) {
    float answer = 1;
    if (!GetCount(w, &answer, 1.0f, true, "Data Set #", caption)) return false;
    *slot = TruncToInt(answer);
  }
  return true;
}

void TellDisplay(TXLAWindow* w, const char* text) {
  platform::MessageBox(text, kDisplayAppCaption, platform::Buttons::Ok, platform::Icon::None, w);
}

// The experiment of the chosen slot (in *slot); "invalid data set #" when the slot holds none.
CExperiment* ChooseDisplayExperiment(TXLAWindow* w, const char* caption, int* slot) {
  if (!ChooseDisplaySlot(w, caption, slot)) return nullptr;
  CExperiment* x = ExperimentInSlot(*slot);
  if (!x) TellDisplay(w, "invalid data set #");
  return x;
}

bool IsIsothermPlotKind(EXPERIMENTTYPE t) {
  return t == ISOTHERM || t == SURFBIND || t == SPRSOLCOMP || t == FLUORESCENCEBIND ||
         t == ANISOTROPY;
}

// Extremes of every data point and, when the fit is painted, of every smooth fit point, starting
// from the first data point; false when the experiment holds no point.
bool IsothermValueExtremes(const CExperiment& x, float* lo, float* hi) {
  bool any = false;
  auto take = [&](float v) {
    if (!any) {
      *lo = *hi = v;
      any = true;
    }
    *lo = std::min(*lo, v);
    *hi = std::max(*hi, v);
  };
  if (!x.ppAData || !x.NDAT) return false;
  for (int f = 1; f <= x.NFILES; ++f)
    if (x.ppAData[f])
      for (int i = 1; i <= x.NDAT[f]; ++i) take(x.ppAData[f][i]);
  if (x.bPaintFit && x.ppPrettyFit && x.PrettyNDAT)
    for (int f = 1; f <= x.NFILES; ++f)
      if (x.ppPrettyFit[f])
        for (int i = 1; i <= x.PrettyNDAT[f]; ++i) take(x.ppPrettyFit[f][i]);
  return any;
}

// The full range of an isotherm plot: pushed on the zoom history and applied, or the automatic
// range when it is empty; the residual plot follows.
void SetIsothermFullRange(int slot, CExperiment& x) {
  CWINPlot& plot = *x.pDataPlot;
  const float xmin = x.bPlotIsothermInLogUnits ? x.IsothermLogCMin : x.IsothermCMin;
  const float xmax = x.bPlotIsothermInLogUnits ? x.IsothermLogCMax : x.IsothermCMax;
  float lo = 0, hi = 0;
  IsothermValueExtremes(x, &lo, &hi);
  float ymin, ymax;
  if (plot.IsPlotYlindataaslog()) {
    ymin = 0.9f * lo;
    ymax = 1.1f * hi;
  } else {
    const float margin = 0.1f * (hi - lo);
    ymin = lo - margin;
    ymax = hi + margin;
  }
  PushZoomRange(slot, kDataRangeZoomClamp, xmin, xmax, ymin, ymax);
  if (ymax <= ymin || xmax <= xmin) {
    plot.SetFullRange();
    x.UpdateDataMF(true);
  } else {
    plot.SetRange(xmin, xmax, ymin, ymax);
    plot.MakeMetaFile();
  }
  x.UpdateResMF(true);
}

// Margins of a titration's full range: of the molar-ratio span (as the automatic range has), and
// of the heat span on both sides (as an isotherm's full range has).
constexpr float kTitrationRatioMargin = 0.05f;
constexpr float kTitrationHeatMargin = 0.1f;

// The full range of a titration plot: every injection and, when the fit is painted, every point
// of the fitted heats and of the species' heats shown, with a margin on all four sides. The
// automatic range puts no margin below a negative smallest value, so that the deepest heats of an
// exothermic titration and the fitted curve beyond them would fall on or below the frame. False
// when the titration holds no point.
bool SetTitrationFullRange(int slot, CExperiment& x) {
  float xlo = 0, xhi = 0, ylo = 0, yhi = 0;
  bool any = false;
  auto take = [&](float rx, float ry) {
    if (!std::isfinite(rx) || !std::isfinite(ry)) return;
    if (!any) {
      xlo = xhi = rx;
      ylo = yhi = ry;
      any = true;
    }
    xlo = std::min(xlo, rx);
    xhi = std::max(xhi, rx);
    ylo = std::min(ylo, ry);
    yhi = std::max(yhi, ry);
  };
  if (!x.ppRData || !x.ppAData || !x.NDAT) return false;
  const bool fit = x.bPaintFit && x.ppAFit;
  for (int f = 1; f <= x.NFILES; ++f) {
    if (!x.ppRData[f] || !x.ppAData[f]) continue;
    for (int i = 1; i <= x.NDAT[f]; ++i) {
      take(x.ppRData[f][i], x.ppAData[f][i]);
      if (fit && x.ppAFit[f]) take(x.ppRData[f][i], x.ppAFit[f][i]);
    }
  }
  // The heats of the species shown (Show Individual Heat Contribution) lie in the frame too.
  if (bVisualizeFreeComplex && x.VisualizationDataAllocated && x.ppRVisualize && x.ppAVisualize)
    for (int f = 1; f <= x.NFILES; ++f)
      if (x.ppRVisualize[f] && x.ppAVisualize[f] && x.ppRVisualize[f][1] > 0)
        for (int i = 1; i <= x.nVisualizePoints; ++i)
          take(x.ppRVisualize[f][i], x.ppAVisualize[f][i]);
  if (!any || !(xhi > xlo) || !(yhi > ylo)) return false;
  const float xm = kTitrationRatioMargin * (xhi - xlo), ym = kTitrationHeatMargin * (yhi - ylo);
  const float xmin = xlo - xm, xmax = xhi + xm, ymin = ylo - ym, ymax = yhi + ym;
  PushZoomRange(slot, kDataRangeZoomClamp, xmin, xmax, ymin, ymax);
  x.pDataPlot->SetRange(xmin, xmax, ymin, ymax);
  return true;
}

// Shows experiment slot's data plot at its current zoom level (the zoom command's rule).
void ShowAtZoomLevel(int slot, CExperiment& x) {
  x.bShowExperiment = true;
  if (!x.pDataPlot) return;
  ApplyZoomLevel(slot, *x.pDataPlot, ZoomApply::AutoYUnlessMouse);
  x.pDataPlot->MakeMetaFile();
}

}  // namespace

void TXLAWindow::CmKeyboardRange() {
  int slot = 0;
  if (!ChooseDisplaySlot(this, kSetDisplayRangeCaption, &slot)) return;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  if (!GetFloat(this, &x1, 0, false, "smallest r", kSetDisplayRangeCaption) ||
      !GetFloat(this, &x2, 0, false, "highest r", kSetDisplayRangeCaption) ||
      !GetFloat(this, &y1, 0, false, "smallest absorbance", kSetDisplayRangeCaption) ||
      !GetFloat(this, &y2, 0, false, "highest absorbance", kSetDisplayRangeCaption))
    return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (CExperiment* x = ExperimentInSlot(slot)) {
    PushZoomRange(slot, kZoomPushClamp, x1, x2, y1, y2);
    if (x->pDataPlot) {
      x->pDataPlot->SetRange(x1, x2, y1, y2);
      x->pDataPlot->MakeMetaFile();
    }
  }
  MouseDeterminedRanges = true;
  ExPaint();
}

void TXLAWindow::CmFullRange() {
  const int n = GetNExpAllocated();
  if (n == 0) return;
  int chosen = 0;  // 0: every experiment
  if (n > 1) {
    float answer = 1;
    if (!GetCount(this, &answer, 1.0f, true, "Data Set # (enter 0 for all)",
                  kSetDisplayRangeCaption))
      return;
    chosen = TruncToInt(answer);
  }
  for (int k = 1; k <= kZoomSlots; ++k) {
    CExperiment* x = ExperimentInSlot(k);
    if (!x || !x->bShowExperiment || (chosen != 0 && chosen != k)) continue;
    SelectRange[k] = false;
    PrevRangeIndex[k] = 1;
    if (!x->pDataPlot) continue;
    if (IsIsothermPlotKind(x->ExperimentType))
      SetIsothermFullRange(k, *x);
    else if (x->ExperimentType != ITC || !SetTitrationFullRange(k, *x))
      x->pDataPlot->SetFullRange();
    x->pDataPlot->MakeMetaFile();
  }
  ExPaint();
}

void TXLAWindow::CmZoomInOneDataSet() {
  if (GetNExpAllocated() == 1) return;
  float proposal = 1;
  for (;;) {
    float v = proposal;
    if (!GetCount(this, &v, proposal, true, "zoom in # (0 for all)", "ZOOM IN EXPERIMENT")) return;
    if (v >= 0 && v <= float(iMaxExp)) {
      const int k = TruncToInt(std::floor(v));
      CExperiment* one = k == 0 ? nullptr : ExperimentInSlot(k);
      if (!one) {
        for (int s = 1; s <= iMaxExp; ++s) {
          CExperiment* x = ExperimentInSlot(s);
          if (!x) continue;
          x->bShowExperiment = true;
          x->RescaleToShowAllExperiments();
          ShowAtZoomLevel(s, *x);
        }
        Invalidate(true);
        return;
      }
      one->RescaleToShowThisExperimentOnly();
      ShowAtZoomLevel(k, *one);
      for (int s = 1; s <= iMaxExp; ++s)
        if (CExperiment* x = ExperimentInSlot(s); x && s != k) x->bShowExperiment = false;
    }
    ExPaint();
    // The next one, or 0 (all) after the last.
    const float next = v + 1;
    proposal = ExperimentInSlot(TruncToInt(std::floor(next))) ? next : 0;
  }
}

void TXLAWindow::CmSetDataMarkSize() {
  if (bDistributionPlotArraysAllocated) {
    float size = float(SymbolSize2d);
    if (!GetFloat(this, &size, float(SymbolSize2d), true, "2d area color mark", "SET SIZE")) return;
    SymbolSize2d = TruncToInt(std::floor(std::min(size, kMaxDataMarkSize)));
    Change2dPlot();
    ExPaint();
  }
  int slot = 0;
  CExperiment* x = ChooseDisplayExperiment(this, kSetDisplayRangeCaption, &slot);
  if (!x) return;
  if (!x->pDataPlot) return;
  CWINPlot& plot = *x->pDataPlot;
  float answer = float(plot.GetSymbolSize());
  if (!GetFloat(this, &answer, answer, true, "enter data mark size (-1 for lines):", nullptr))
    return;
  if (answer >= 0) {
    plot.SetSymbolSize(TruncToInt(std::floor(std::min(answer, kMaxDataMarkSize))));
  } else if (answer == -1.0f) {
    for (int k = 0; k < x->NFILES && k < plot.GetKurvenZahl(); ++k) plot.SetSymbol(k, LINE);
  }
  x->UpdateDataMF(false);
  ExPaint();
}

void TXLAWindow::CmExcludeIsothermDataPoints() {
  int slot = 0;
  CExperiment* x = ChooseDisplayExperiment(this, kExcludePointsCaption, &slot);
  if (!x) return;
  if (!x->XpCanExcludeInvididualDataPoints()) {
    TellDisplay(this, "excluding individual data points not implemented for this data type");
    return;
  }
  if (!x->pDataPlot) return;
  if (x->bSomeIsothermDataPointsExcluded &&
      platform::MessageBox("reset to include all data points?", kExcludePointsCaption,
                           platform::Buttons::YesNo, platform::Icon::Question,
                           this) == platform::Answer::Yes) {
    ExcludeIsothermDataPointsInXP = slot;
    FinishExcludeIsothermDataPoints(0, 0);
    return;
  }
  ExcludeIsothermDataPointsInXP = slot;
  platform::SetCursor(platform::CursorShape::Cross);
}

void TXLAWindow::FinishExcludeIsothermDataPoints(float xmin, float xmax) {
  const int n = ExcludeIsothermDataPointsInXP;
  CExperiment* x = ExperimentInSlot(n);
  if (xmin == 0 && xmax == 0) {
    PlayAllExperimentButtons(this);
    if (x) x->UpdateExcludedIsothermDataPoints(nullptr, 0, true);
    PlayAllExperimentButtons(this);
    ExPaint();
    PlayAllExperimentButtons(this);
  } else {
    if (n < 1 || n > GetNExpAllocated() || !x || !x->XpCanExcludeInvididualDataPoints()) return;
    // 1-based list of the points of set 1 within [xmin, xmax] (element 0 unused).
    std::vector<int> list(1, 0);
    if (x->NFILES >= 1 && x->ppCX && x->ppCX[1] && x->NDAT) {
      const CVector& cx = *x->ppCX[1];
      const int points = std::min<int>(x->NDAT[1], int(cx.GetSize()));
      for (int i = 1; i <= points; ++i)
        if (xmin <= cx(unsigned(i)) && cx(unsigned(i)) <= xmax) list.push_back(i);
    }
    x->UpdateExcludedIsothermDataPoints(list.data(), int(list.size()) - 1, false);
  }
  if (x) {
    if (x->pDataPlot) x->pDataPlot->MakeMetaFile();
    if (x->pResPlot) x->pResPlot->MakeMetaFile();
  }
  ExcludeIsothermDataPointsInXP = 0;
  PlayAllExperimentButtons(this);
  bWithSSROutput = true;
}
