// Command 517 "Data Range": fits the data plot of every experiment to its data and pushes that
// range on the slot's zoom history (held at level 9); command 671 "Show Experiments Stacked".
//
// An experiment without data arrays (or a common grid whose limits lie outside it) has an empty
// range, so its plot falls back to its default range like an empty or inverted computed range; that
// fallback first frees the plot of a range a zoom fixed (the rescale alone keeps a fixed range).
#include <algorithm>

#include "experiment/experiment.h"
#include "model/state.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/mouse_views.h"
#include "shell/state.h"
#include "shell/zoom_history.h"

namespace {

constexpr float kDataRangeRadialMargin = 0.01f;  // cm beyond meniscus and bottom
constexpr float kDataRangeSignalMargin = 0.01f;  // signal units beyond the extremes
constexpr float kIsothermSpanMargin = 0.1f;      // fraction of the span beyond the extremes

// Smallest and largest of the values it is shown; empty until the first.
struct DataRangeExtremes {
  bool any = false;
  float min = 0, max = 0;
  void Add(float v) {
    if (!any) {
      any = true;
      min = max = v;
    }
    min = std::min(min, v);
    max = std::max(max, v);
  }
};

// Types whose plot is an isotherm (abscissa: concentration).
bool DataRangeIsothermKind(EXPERIMENTTYPE t) {
  return t == ISOTHERM || t == ITC || t == SURFBIND || t == SPRSOLCOMP || t == FLUORESCENCEBIND ||
         t == ANISOTROPY;
}

// Adds rows 1..NFILES, points 1..count[f] of a ragged table.
void AddRaggedRows(DataRangeExtremes& e, float** rows, const int* count, int nfiles) {
  if (!rows || !count) return;
  for (int f = 1; f <= nfiles; ++f)
    if (rows[f])
      for (int j = 1; j <= count[f]; ++j) e.Add(rows[f][j]);
}

struct DataRangeBox {
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

DataRangeBox IsothermDataRange(const CExperiment& x) {
  DataRangeBox b;
  b.xmin = x.bPlotIsothermInLogUnits ? x.IsothermLogCMin : x.IsothermCMin;
  b.xmax = x.bPlotIsothermInLogUnits ? x.IsothermLogCMax : x.IsothermCMax;
  // The first and last point's marks inside the frame, as the automatic range has them.
  CWINPlot::WidenByAutoMargins(b.xmin, b.xmax, x.bPlotIsothermInLogUnits);
  DataRangeExtremes e;
  AddRaggedRows(e, x.ppAData, x.NDAT, x.NFILES);
  const bool population = x.DataType == PPOPISOTHERM || x.DataType == GILBERTPOPISO;
  if (!population && x.ExperimentType != ITC && x.bPaintFit)
    AddRaggedRows(e, x.ppPrettyFit, x.PrettyNDAT, x.NFILES);
  if (!e.any) return b;  // empty: the default range
  if (population) {
    b.ymin = 0.9f * e.min;
    b.ymax = 1.1f * e.max;
  } else {
    const float span = e.max - e.min;
    b.ymin = e.min - kIsothermSpanMargin * span;
    b.ymax = e.max + kIsothermSpanMargin * span;
  }
  return b;
}

DataRangeBox ScanDataRange(const CExperiment& x) {
  DataRangeBox b;
  b.xmin = x.Meniscus - kDataRangeRadialMargin;
  b.xmax = x.Bottom + kDataRangeRadialMargin;
  const int left = x.iCommonGridLeftLimInd, right = x.iCommonGridRightLimInd;
  DataRangeExtremes e;
  if (x.ppACommonGridAbs && x.CTIMEORDER && left >= 1 && right <= x.nCommonGrid) {
    for (int f = 1; f <= x.NFILES; ++f) {
      const int row = x.CTIMEORDER[f];
      if (row < 1 || row > x.NFILES || !x.ppACommonGridAbs[row]) continue;
      for (int i = left; i <= right; ++i) e.Add(x.ppACommonGridAbs[row][i]);
    }
    if (x.ExperimentType == MULTISEDEQ && x.pCommonTIBaseline)
      for (int i = left; i <= right; ++i) e.Add(x.pCommonTIBaseline[i]);
  }
  if (!e.any) {
    b.ymin = b.ymax = 0;  // empty: the default range
    return b;
  }
  b.ymin = e.min - kDataRangeSignalMargin;
  b.ymax = e.max + kDataRangeSignalMargin;
  return b;
}

}  // namespace

void TXLAWindow::CmDataRange() {
  if (GetNExpAllocated() == 0) return;
  for (int k = 1; k <= iMaxExp; ++k) {
    CExperiment* x = MouseSlotExperiment(k);
    if (!x) continue;
    const DataRangeBox b =
        DataRangeIsothermKind(x->ExperimentType) ? IsothermDataRange(*x) : ScanDataRange(*x);
    PushZoomRange(k, kDataRangeZoomClamp, b.xmin, b.xmax, b.ymin, b.ymax);
    if (b.ymax <= b.ymin || b.xmax <= b.xmin || !x->pDataPlot) {
      // The default range: a range a zoom fixed earlier is given up first.
      if (x->pDataPlot) x->pDataPlot->SetFullRange();
      x->UpdateDataMF(true);
    } else {
      x->pDataPlot->SetRange(b.xmin, b.xmax, b.ymin, b.ymax);
      x->pDataPlot->MakeMetaFile();
    }
    x->UpdateResMF(true);
  }
  Invalidate(true);
}

void TXLAWindow::CmToggleShowStacked() {
  bool any = false;
  for (int k = 1; k <= iMaxExp; ++k) any = any || MouseSlotExperiment(k) != nullptr;
  if (any) {
    CExperiment::bShowStacked = !CExperiment::bShowStacked;
    CheckMenuItem(671, CExperiment::bShowStacked);
  }
  for (int k = 1; k <= iMaxExp; ++k)
    if (CExperiment* x = MouseSlotExperiment(k)) x->RescaleToShowAllExperiments();
  CmDataRange();
}
