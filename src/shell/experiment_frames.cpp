// Per-slot drawing of the experiments view: the concentration plane or the experiment's data
// frame with its lines and curves and its residual frame; the distribution plots with their
// component curves and priors; the pixel line drawers; the printer form of the slot step.
//
// With thinning (every t-th interference scan) the data plot shows the 1st, (t+1)-th, ...
// scans; the fitted curves drawn are those of the same scans, so that every shown scan carries
// its own fit (not the t-th, 2t-th, ... scans' fits over other scans' data).
// The pixel column of a line far beyond the window is held at a column far outside it, so that
// nothing converts out of the range of int.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "distribution/state.h"
#include "distribution/conti_plot.h"
#include "distribution/mcd_metafiles.h"
#include "distribution/mcd_plot.h"
#include "platform/metafile.h"
#include "experiment/experiment.h"
#include "explorer/state.h"
#include "explorer/plane_isotherm.h"
#include "model/state.h"
#include "numeric/curve.h"
#include "plot/screen_button.h"
#include "plot/state.h"
#include "plot/symbol.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/mouse_mapping.h"
#include "shell/state.h"

namespace {

// Paints one slot at a time: PaintSlot picks either a concentration plane or PaintExperiment,
// which plays the stored data picture and then lays limit lines, curves, baseline and residuals
// over it in that order. Curves are metafiles made by the experiment's data plot, while the
// vertical lines on screen are drawn in client pixels through PixelColumn and WithPixelDC.
// paintDC_ decides whether those lines join the running paint or open a window context of their
// own. PaintSlotForPrinter follows a similar sequence with metafiles alone. PaintDistributions
// works over the active experiments and not over a slot.
constexpr int kDottedParts = 61;   // a dotted line: 30 dashes on the even parts of 61
constexpr int kDottedDashes = 30;
// The farthest pixel column a line is drawn at: far outside any window, well within int.
constexpr double kFarColumn = 1e6;

// Decides whether meniscus, bottom and their bounds are drawn. A type not listed here counts as
// having them, so a new type without a cell must be added to the cases.
bool HasCell(EXPERIMENTTYPE t) {
  switch (t) {
    case DLS: case ITC: case ISOTHERM: case SURFBIND: case SPRSOLCOMP: case FLUORESCENCEBIND:
    case ANISOTROPY:
      return false;
    default:
      return true;
  }
}

// Narrower than the negation of HasCell: DLS and ITC have no cell either, but their tight fits go
// by the fit limit indices and not by a point count.
bool IsIsothermLike(EXPERIMENTTYPE t) {
  return t == ISOTHERM || t == SPRSOLCOMP || t == ANISOTROPY || t == FLUORESCENCEBIND ||
         t == SURFBIND;
}

// Slots count from 1 to iMaxExp. Slot 0, a slot out of range, a missing table and an empty slot
// all give null, so callers need a single test.
CExperiment* ExperimentIn(int slot) {
  if (!ppAllExperiments || slot < 1 || slot > iMaxExp) return nullptr;
  return ppAllExperiments[slot];
}

// Thinning step of the displayed scans of an experiment.
int ThinningStep(const CExperiment& x) {
  // The step is 1 for all other data, which makes the modulo test in PaintFitCurves pass every
  // scan.
  return (bShowOnly3rdIFPoint && x.DataType == INTERFERENCE && x.ExperimentType == SEDVELOCITY)
             ? DILUTEDISPLAYEVERYNTH
             : 1;
}

}  // namespace

// Goes from data value to canvas unit with the plot's scale, then from canvas to client pixels:
// canvas column 700 of 1400 in a window 800 wide gives 700 * 800 / 1400 = 400. The result is 0
// without a plot and for columns at or left of the window edge.
int TXLAWindow::PixelColumn(int slot, float x) const {
  CExperiment* e = ExperimentIn(slot);
  if (!e || !e->pDataPlot) return 0;
  const CWINPlot& p = *e->pDataPlot;
  double c;
  // A logarithmic axis has no place for zero or negative values, so they share one column set off
  // from XRMin by PlotLogZeroDist.
  if (p.bPlotXLinDataInLogScale)
    c = x > 0 ? std::trunc(p.abb11 * std::log10(x) + p.abb01) : p.XRMin - p.PlotLogZeroDist;
  else
    c = std::trunc(p.abb11 * x + p.abb01);
  const float canvasWidth = xyExtentRatio * MaxExtent;  // 1400 in float arithmetic
  // The comparison below is false for NaN as well, so a NaN column ends as 0 and is not converted
  // to int.
  double px = c * WindXExt / canvasWidth;
  // A column far beyond the window (data of absurd extent) stays far beyond it.
  return px > 0 ? static_cast<int>(std::floor(std::min(px, kFarColumn))) : 0;
}

template <class Fn>
void TXLAWindow::WithPixelDC(Fn fn) {
  // During a paint the lines must go to the paint's own context, in order with the metafiles
  // around them. The canvas mapping is set again afterwards because the next metafile is played on
  // the same context; left in pixel mode, it would come out at the wrong scale.
  if (paintDC_) {
    // On the paint's own context, in client pixels for the moment.
    platform::DC& dc = *paintDC_;
    dc.SetMapMode(platform::MapMode::Text);
    fn(dc);
    SetCanvasMapping(dc);
    return;
  }
  // Outside a paint, as when a line follows the mouse, a temporary window context is used and
  // released when the pointer goes out of scope.
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*this);
  fn(*dc);
}

namespace {
// The data frame's span in pixels.
void FrameSpan(const CExperiment& x, float windY, int* top, int* bottom) {
  *top = static_cast<int>(std::floor(x.XDataFrameTop * windY / MaxExtent));
  *bottom = static_cast<int>(std::floor(x.XDataFrameBottom * windY / MaxExtent));
}
}  // namespace

void TXLAWindow::DrawVertLine(int x, platform::Color colour, int slot) {
  CExperiment* e = ExperimentIn(slot);
  if (GetNExpAllocated() == 0 || !e) return;
  int top, bottom;
  FrameSpan(*e, WindYExt, &top, &bottom);
  WithPixelDC([&](platform::DC& dc) {
    dc.SetROP2(platform::Rop2::CopyPen);
    platform::Pen old = dc.SelectPen({platform::PenStyle::Solid, 0, colour});
    dc.MoveTo(x, top);
    dc.LineTo(x, bottom);
    dc.SelectPen(old);
  });
}

void TXLAWindow::DrawDottedVertLine(int x, platform::Color colour, int slot) {
  CExperiment* e = ExperimentIn(slot);
  // The dotted line also demands a slot within the allocated count, where DrawVertLine only asks
  // that some experiment is allocated.
  if (slot == 0 || slot > GetNExpAllocated() || !e) return;
  // Dash i (1..30) runs from top + (2i - 2) step to one step further, on the canvas frame.
  const double top = e->XDataFrameTop;
  // A frame from 0 to 610 gives a step of 10: dash 1 covers 0 to 10, dash 2 covers 20 to 30, and
  // dash 30 covers 580 to 590. The ends stay fractional on the canvas and are converted to pixels
  // one by one, so rounding does not add up along the line.
  const double step = (double(e->XDataFrameBottom) - top) / kDottedParts;
  WithPixelDC([&](platform::DC& dc) {
    dc.SetROP2(platform::Rop2::CopyPen);
    platform::Pen old = dc.SelectPen({platform::PenStyle::Solid, 0, colour});
    for (int i = 1; i <= kDottedDashes; ++i) {
      const double y0 = top + (2 * i - 2) * step;
      dc.MoveTo(x, CanvasYToPixel(y0, WindYExt));
      dc.LineTo(x, CanvasYToPixel(y0 + step, WindYExt));
    }
    dc.SelectPen(old);
  });
}

// Inverting the same pixels twice restores them, so a line can be moved without repainting what
// lies under it. A call with 120 draws there, a call with 130 and eraseLast removes 120 and draws
// 130, and a call with 0 and eraseLast removes 130 and leaves no line.
void TXLAWindow::InvertVertLine(int x, bool eraseLast, int slot) {
  CExperiment* e = ExperimentIn(slot);
  if (GetNExpAllocated() == 0 || !e) return;
  int top, bottom;
  FrameSpan(*e, WindYExt, &top, &bottom);
  WithPixelDC([&](platform::DC& dc) {
    platform::Rop2 oldRop = dc.GetROP2();
    dc.SetROP2(platform::Rop2::Not);
    if (eraseLast && lastInvertedColumn_ != 0) {
      dc.MoveTo(lastInvertedColumn_, top);
      dc.LineTo(lastInvertedColumn_, bottom);
    }
    // One remembered column serves all slots, and 0 stands for no line. It is stored even when
    // nothing is drawn, so that a later erase does not invert a line already gone.
    lastInvertedColumn_ = x;
    if (x != 0) {
      dc.MoveTo(x, top);
      dc.LineTo(x, bottom);
    }
    dc.SetROP2(oldRop);
  });
}

// The outline is inverted on the held context, so a second call with the same corners takes it
// away again. Without the right button down or a held context nothing happens.
void TXLAWindow::DrawMouseRect(platform::Point upperLeft, platform::Point lowerRight) {
  if (!RButtonDown || !HoldDC) return;
  platform::Rop2 oldRop = HoldDC->GetROP2();
  HoldDC->SetROP2(platform::Rop2::Not);
  HoldDC->MoveTo(upperLeft.x, upperLeft.y);
  HoldDC->LineTo(upperLeft.x, lowerRight.y);
  HoldDC->LineTo(lowerRight.x, lowerRight.y);
  HoldDC->LineTo(lowerRight.x, upperLeft.y);
  HoldDC->LineTo(upperLeft.x, upperLeft.y);
  HoldDC->SetROP2(oldRop);
}

void TXLAWindow::DrawMouseLine(platform::Point upperLeft, platform::Point lowerRight) {
  if (!RButtonDown || !HoldDC) return;
  platform::Rop2 oldRop = HoldDC->GetROP2();
  HoldDC->SetROP2(platform::Rop2::Not);
  HoldDC->MoveTo(upperLeft.x, upperLeft.y);
  HoldDC->LineTo(lowerRight.x, lowerRight.y);
  HoldDC->SetROP2(oldRop);
}

// A visible plane plot takes the whole slot and ends the paint, even when bNoScreenRedraw is set;
// that flag holds back experiments only. The slot indexes the plane table directly, so it must be
// one the table has.
void TXLAWindow::PaintSlot(platform::DC& dc, int slot) {
  if (ppAllConcPlanes) {
    CXConcPlaneIsotherm* plane = ppAllConcPlanes[slot];
    if (plane && plane->bShowISOPPlot && plane->pISOPPlot) {
      PlayMeta(dc, plane->pISOPPlot->GetHMetaFile());
      // The three button tables are optional and filled from index 1; each is painted over the
      // plot with its own count.
      for (auto [table, n] : {std::pair{plane->ppISOPButtons, plane->nISOPButtons},
                              std::pair{plane->ppISOPSpeciesButtons, plane->nISOPSpeciesButtons},
                              std::pair{plane->ppISOPSpeciesSignalButtons,
                                        plane->nISOPSpeciesSignalButtons}})
        if (table)
          for (int i = 1; i <= n; ++i) PaintButton(dc, table[i]);
      PaintPlaneReadOuts(dc, *plane);
      return;
    }
  }
  CExperiment* x = ExperimentIn(slot);
  if (bNoScreenRedraw || !x || !x->bShowExperiment) return;
  PaintExperiment(dc, slot);
}

// Requires a slot that holds an experiment, which PaintSlot has checked.
void TXLAWindow::PaintExperiment(platform::DC& dc, int slot) {
  CExperiment& x = *ExperimentIn(slot);
  // The data picture of this type is rebuilt at every paint, and this must come before the
  // metafile is fetched below.
  if (x.ExperimentType == FLUORESCENCEBIND) x.UpdateDataMF(true);
  if (platform::Metafile* data = x.GetDataMetaFile(); data && bWithDataPoints && bPaintData)
    PlayMeta(dc, data);
  // The data picture can be played without a plot object, but the lines and curves need its
  // scales. Without it the residuals are left out too.
  if (!x.pDataPlot) return;
  if (bPaintData) {
    PaintLines(dc, slot);
    // No erase is asked for here: on a freshly painted picture the old line may be gone, and
    // inverting its column would draw it instead of removing it.
    if (bSelectLim[slot]) InvertVertLine(PixelColumn(slot, TempLim), false, slot);
    if (x.bPaintFit) {
      PaintSpeciesCurves(dc, slot);
      PaintFitCurves(dc, slot);
      PaintVelBoundLines(dc, slot);
    }
    PaintTIBaseline(dc, slot);
  }
  if (bPaintResiduals) {
    // The residual picture is brought up to date before it is fetched, so that the metafile played
    // is the current one.
    x.UpdateResMF(true);
    PlayMeta(dc, x.GetResMetaFile());
  }
}

// The context is not used because the line drawers find theirs through WithPixelDC.
void TXLAWindow::PaintLines(platform::DC& /*dc*/, int slot) {
  CExperiment& x = *ExperimentIn(slot);
  const bool cell = HasCell(x.ExperimentType);
  // Adds one line per scan, shifted by that scan's stretch: base 6.0 with a stretch of 0.02 gives
  // a line at 6.02. The reference scan is skipped, and the unshifted line is drawn before each
  // call.
  auto stretched = [&](float base, platform::Color colour, bool when) {
    if (!when || !x.fStretch) return;
    for (int i = 1; i <= x.NFILES; ++i)
      if (i != x.iStretchRefSet) DrawVertLine(PixelColumn(slot, base + x.fStretch[i]), colour, slot);
  };
  // Two separate corrections govern the shifted copies: this one those of meniscus and bottom, the
  // next one those of the fit limits.
  const bool stretchMC = x.ExperimentType == MULTISEDEQ && x.bCorrectRotorStretchMC;
  const bool stretchTI =
      x.ExperimentType == MULTISEDEQ && x.bCorrectRotorStretchTI && x.blocalFitTimeIndepNoise;
  // A position of 0 means that none is set. The line is also left out while bSetMeniscus is on;
  // bottom and fit limits follow the same pattern with their own flags.
  if (x.Meniscus != 0 && cell && !bSetMeniscus) {
    DrawVertLine(PixelColumn(slot, x.Meniscus), MeniscusColor, slot);
    stretched(x.Meniscus, StretchMeniscusColor, stretchMC);
  }
  if (x.Bottom != 0 && cell && !bSetBottom) {
    DrawVertLine(PixelColumn(slot, x.Bottom), BottomColor, slot);
    stretched(x.Bottom, StretchBottomColor, stretchMC);
  }
  if (cell)
    for (float v : {x.MAXMENISCUS, x.MINMENISCUS, x.MAXBOTTOM, x.MINBOTTOM})
      if (v != 0) DrawDottedVertLine(PixelColumn(slot, v), MaxMeniscusColor, slot);
  // Fit limits apply to all experiment types, hence no test for a cell.
  if (x.FitLeftLim != 0 && !bSetFitLeftLim) {
    DrawVertLine(PixelColumn(slot, x.FitLeftLim), FitLimColor, slot);
    stretched(x.FitLeftLim, StretchFitLimColor, stretchTI);
  }
  if (x.FitRightLim != 0 && !bSetFitRightLim) {
    DrawVertLine(PixelColumn(slot, x.FitRightLim), FitLimColor, slot);
    stretched(x.FitRightLim, StretchFitLimColor, stretchTI);
  }
}

void TXLAWindow::PaintSpeciesCurves(platform::DC& dc, int slot) {
  CExperiment& x = *ExperimentIn(slot);
  if (!bVisualizeFreeComplex || !x.VisualizationDataAllocated || !x.ppRVisualize ||
      !x.ppAVisualize || !x.CTIMEORDER)
    return;
  for (int j = 1; j <= x.NFILES; ++j) {
    // j is the place in time order and k the scan's index in the arrays. Data are read with k, but
    // the colour follows j so that it runs with time.
    int k = x.CTIMEORDER[j];
    // A first position that is not above zero marks a scan without curve data; written this way,
    // the test also skips NaN.
    if (!x.ppRVisualize[k] || !(x.ppRVisualize[k][1] > 0)) continue;
    platform::Color colour =
        x.ExperimentType == ITC ? platform::Rgb(0, 0, 255) : x.XPGetCurveColor(j, x.NFILES);
    PlayAndDelete(dc, x.pDataPlot->GetExternCurveMetafile(x.ppRVisualize[k], x.ppAVisualize[k],
                                                          x.nVisualizePoints, colour, BOLDLINE, 1));
  }
}

void TXLAWindow::PaintFitCurves(platform::DC& dc, int slot) {
  CExperiment& x = *ExperimentIn(slot);
  if (!x.ppFitCurves || !x.CTIMEORDER) return;
  const int t = ThinningStep(x);
  for (int j = 1; j <= x.NFILES; ++j) {
    // The shown scans are the 1st, (t+1)-th, ... in time order, as the data plot thins.
    if ((j - 1) % t != 0) continue;
    int k = x.CTIMEORDER[j];
    CCurve* curve = x.ppFitCurves[k];
    if (!curve) continue;
    platform::Color colour = x.XPGetCurveColor(j, x.NFILES);
    platform::MetafileHandle mf = nullptr;
    // Without the tight option the whole curve is drawn. With it the range comes from the first
    // matching case: limits per scan under rotor stretch, a point count for isotherm types, else
    // the fit limit indices.
    if (!bPaintFitTight) {
      mf = x.pDataPlot->GetExternCurveMetafile(curve, colour, LINE, 1);
    } else if (x.bCorrectRotorStretchTI) {
      if (x.pStretchFitLeftLimInd && x.pStretchFitRightLimInd)
        mf = x.pDataPlot->GetExternCurveMetafileLimInd(curve, x.pStretchFitLeftLimInd[k],
                                                       x.pStretchFitRightLimInd[k], colour, LINE, 1);
    } else if (IsIsothermLike(x.ExperimentType)) {
      if (x.PrettyNDAT)
        mf = x.pDataPlot->GetExternCurveMetafileLimInd(curve, 1, x.PrettyNDAT[j], colour, LINE, 1);
    } else if (x.pFitLeftLimInd && x.pFitRightLimInd &&
               x.pFitLeftLimInd[k] < x.pFitRightLimInd[k]) {
      mf = x.pDataPlot->GetExternCurveMetafileLimInd(curve, x.pFitLeftLimInd[k],
                                                     x.pFitRightLimInd[k], colour, LINE, 1);
    }
    // The handle is still null when the needed index arrays are missing or the limits enclose no
    // range, so PlayAndDelete has to accept null.
    PlayAndDelete(dc, mf);
  }
}

void TXLAWindow::PaintVelBoundLines(platform::DC& dc, int slot) {
  CExperiment& x = *ExperimentIn(slot);
  if (!bVelBoundSlope || x.ExperimentType != SEDVELOCITY || !x.iVelBoundVisible ||
      !x.iVelBoundMin || !x.iVelBoundMax || !x.CTIMEORDER || !x.ppRData || !x.ppAData)
    return;
  // Only the first unbroken run of visible scans in time order is joined: flags 0, 1, 1, 0, 1 give
  // first = 2 and last = 3, and the fifth scan is ignored. A run of one scan draws nothing, as a
  // line needs two points.
  int first = 0;
  for (int j = 1; j <= x.NFILES && first == 0; ++j)
    if (x.iVelBoundVisible[x.CTIMEORDER[j]] != 0) first = j;
  if (first == 0) return;
  int last = first;
  while (last < x.NFILES && x.iVelBoundVisible[x.CTIMEORDER[last + 1]] != 0) ++last;
  if (last <= first) return;
  const int n = last - first + 1;
  // One element more than the run, because the curve routine is given arrays that count from 1.
  std::vector<double> rUp(n + 1), aUp(n + 1), rLow(n + 1), aLow(n + 1);
  for (int i = 1; i <= n; ++i) {
    int k = x.CTIMEORDER[first + i - 1];
    rUp[i] = x.ppRData[k][x.iVelBoundMax[k]];
    aUp[i] = x.ppAData[k][x.iVelBoundMax[k]];
    rLow[i] = x.ppRData[k][x.iVelBoundMin[k]];
    aLow[i] = x.ppAData[k][x.iVelBoundMin[k]];
  }
  PlayAndDelete(dc, x.pDataPlot->GetExternCurveMetafile(rUp.data(), aUp.data(), n, FitLimColor,
                                                        LINE, 1));
  PlayAndDelete(dc, x.pDataPlot->GetExternCurveMetafile(rLow.data(), aLow.data(), n, FitLimColor,
                                                        LINE, 1));
}

// Serves screen and printer alike, since it draws through a metafile; both callers have made sure
// of the data plot first.
void TXLAWindow::PaintTIBaseline(platform::DC& dc, int slot) {
  CExperiment& x = *ExperimentIn(slot);
  if (!x.pCommonTIBaseline || !x.blocalFitTimeIndepNoise || !x.pCommonDataGrid) return;
  PlayAndDelete(dc, x.pDataPlot->GetExternCurveMetafile(x.pCommonDataGrid, x.pCommonTIBaseline,
                                                        x.nCommonGrid, platform::Rgb(0, 0, 0),
                                                        LINE, 1));
}

void TXLAWindow::PaintDistributions(platform::DC& dc, bool printer) {
  if ((bContinuous || bDiscreteDistribution || bContinuousSDistribution || b2dDistSFFAnalysis ||
       b2dDistSRAnalysis || b2dDistMFFAnalysis) &&
      pContiMPlot)
    PlayMeta(dc, GetContiDistributionMetaFile());
  // The peak is 0 for the components themselves; only priors are given the plot's maximum.
  auto get = [&](CExperiment* x, MCDComponent c, int index, double peak) {
    PlayAndDelete(dc, GetLocalMCDMetaFile(x, c, index, peak));
  };
  auto gaussians = [&](CExperiment* x) {
    for (int m = 1; m <= MAXMIXCONTIDISC; ++m) get(x, MCDComponent::DiscGauss, m, 0);
    get(x, MCDComponent::Conti1Gauss, 0, 0);
    get(x, MCDComponent::Conti2Gauss, 0, 0);
    get(x, MCDComponent::Conti3Gauss, 0, 0);
  };
  auto continuous = [&](CExperiment* x) {
    get(x, MCDComponent::Conti1, 0, 0);
    get(x, MCDComponent::Conti2, 0, 0);
    get(x, MCDComponent::Conti3, 0, 0);
  };
  auto active = [&](auto fn) {
    if (!ppAllExperiments) return;
    for (int i = 1; i <= iMaxExp; ++i)
      if (CExperiment* x = ppAllExperiments[i]; x && x->bIsActive) fn(x);
  };
  if (bMixContiDisc || bGlobMixContiDisc) {
    PlayMeta(dc, GetMCDMetaFile());
    if (pMCDPlot) {
      const double peak = pMCDPlot->GetODMax();
      active([&](CExperiment* x) {
        gaussians(x);
        // On screen the discrete part comes before the continuous curves, in print after them, so
        // there it lies on top. The second family below keeps the same order.
        if (!printer) get(x, MCDComponent::Disc, 0, 0);
        continuous(x);
        if (printer) get(x, MCDComponent::Disc, 0, 0);
        if (bWithPriorProb1) get(x, MCDComponent::Prior1, 0, peak);
        if (bWithPriorProb2) get(x, MCDComponent::Prior2, 0, peak);
        if (bWithPriorProb3) get(x, MCDComponent::Prior3, 0, peak);
      });
    }
  }
  // On screen this family is held back while the parameter box is open; a printout ignores the
  // box.
  if ((bMultiWLContiDisc || bFloMultiContiDisc) && (printer || !bPARAMBOXOPEN)) {
    PlayMeta(dc, GetMCDMetaFile());
    active([&](CExperiment* x) {
      gaussians(x);
      if (!printer) get(x, MCDComponent::Disc, 0, 0);
      if (!bFloMultiContiDisc) {
        continuous(x);
      } else {
        for (int f = 1; f <= x->MCDLammNFlo; ++f) {
          get(x, MCDComponent::Conti1Flo, f, 0);
          get(x, MCDComponent::Conti2Flo, f, 0);
          get(x, MCDComponent::Conti3Flo, f, 0);
        }
      }
      if (printer) get(x, MCDComponent::Disc, 0, 0);
    });
    // Priors take a second pass, so they lie over the components of all active experiments,
    // whereas the first family finishes one experiment before the next.
    if (pMCDPlot) {
      const double peak = pMCDPlot->GetODMax();
      active([&](CExperiment* x) {
        if (!bFloMultiContiDisc) {
          if (x->bWithLocMultiWLPrior1) get(x, MCDComponent::Prior1, 0, peak);
          if (x->bWithLocMultiWLPrior2) get(x, MCDComponent::Prior2, 0, peak);
          if (x->bWithLocMultiWLPrior3) get(x, MCDComponent::Prior3, 0, peak);
          // Ends the work for this experiment only; the loop in active goes on with the next.
          return;
        }
        for (int f = 1; f <= x->MCDLammNFlo; ++f) {
          // A prior needs its continuous segment allocated as well as its own flag for this f.
          if (x->alloccont1 > 0 && x->FlobWithLocMultiWLPrior1 && x->FlobWithLocMultiWLPrior1[f])
            get(x, MCDComponent::Prior1Flo, f, peak);
          if (x->alloccont2 > 0 && x->FlobWithLocMultiWLPrior2 && x->FlobWithLocMultiWLPrior2[f])
            get(x, MCDComponent::Prior2Flo, f, peak);
          if (x->alloccont3 > 0 && x->FlobWithLocMultiWLPrior3 && x->FlobWithLocMultiWLPrior3[f])
            get(x, MCDComponent::Prior3Flo, f, peak);
        }
      });
    }
  }
}

// Lines go through metafiles because the pixel drawers address the window or its paint, not the
// printer's context. Planes, the selection line, stretched copies, species curves and boundary
// lines are not part of the printed slot.
void TXLAWindow::PaintSlotForPrinter(platform::DC& dc, int slot) {
  CExperiment* px = ExperimentIn(slot);
  if (!px || !px->bShowExperiment) return;
  CExperiment& x = *px;
  if (platform::Metafile* data = x.GetDataMetaFile(); data && bWithDataPoints && bPaintData)
    PlayMeta(dc, data);
  if (!x.pDataPlot) return;
  if (bPaintData) {
    const bool cell = HasCell(x.ExperimentType);
    auto line = [&](float v, platform::Color c) {
      PlayAndDelete(dc, x.pDataPlot->GetExternVLineMetafile(v, c));
    };
    if (x.Meniscus != 0 && cell && !bSetMeniscus) line(x.Meniscus, MeniscusColor);
    if (x.Bottom != 0 && cell && !bSetBottom) line(x.Bottom, BottomColor);
    if (cell)
      for (float v : {x.MAXMENISCUS, x.MINMENISCUS, x.MAXBOTTOM, x.MINBOTTOM})
        if (v != 0) PlayAndDelete(dc, x.pDataPlot->GetExternVDottedLineMetafile(v, MaxMeniscusColor));
    if (x.FitLeftLim != 0 && !bSetFitLeftLim) line(x.FitLeftLim, FitLimColor);
    if (x.FitRightLim != 0 && !bSetFitRightLim) line(x.FitRightLim, FitLimColor);
    if (x.bPaintFit && x.ppFitCurves && x.CTIMEORDER)
      for (int j = 1; j <= x.NFILES; ++j) {
        int k = x.CTIMEORDER[j];
        if (!x.ppFitCurves[k]) continue;
        platform::Color colour = x.XPGetCurveColor(j, x.NFILES);
        // Fits are cut to the fit limits here whatever bPaintFitTight says, and a curve without a
        // valid range is left out.
        if (x.pFitLeftLimInd && x.pFitRightLimInd && x.pFitLeftLimInd[k] < x.pFitRightLimInd[k])
          PlayAndDelete(dc, x.pDataPlot->GetExternCurveMetafileLimInd(
                                x.ppFitCurves[k], x.pFitLeftLimInd[k], x.pFitRightLimInd[k],
                                colour, LINE, 1));
      }
    PaintTIBaseline(dc, slot);
  }
  if (bPaintResiduals) {
    x.UpdateResMF(true);
    PlayMeta(dc, x.GetResMetaFile());
  }
}
