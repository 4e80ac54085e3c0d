// Fitting windows: the window [FitLeftLim, FitRightLim] turned into point indices of each set,
// kept inside the data and the cell, narrowed per scan to the boundary positions of PBFsmin and
// PBFsmax for partial-boundary fits, shifted per scan for rotor stretch, and carried to the
// common grid with its totals. Callers set the left limit first, then the right one.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "experiment/experiment.h"
#include "experiment/owned_objects.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"

using namespace experiment_storage;

namespace {

constexpr float kCellMargin = 0.005f;     // cm between the window and meniscus or bottom

// ITC is not in this list: the window methods do not give it the full range, and the two grid
// helpers exclude it by a test of their own.
bool IsIsothermExperiment(EXPERIMENTTYPE t) {
  return t == ISOTHERM || t == SURFBIND || t == SPRSOLCOMP || t == FLUORESCENCEBIND ||
         t == ANISOTROPY;
}

// For the listed types the x values are not held between Meniscus and Bottom. A type that is not
// listed falls to the default and is clamped, so a new type without a radius axis has to be added
// here.
bool WithoutRadialClamping(DATATYPE d) {
  switch (d) {
    case SWISOTHERMDATA:
    case SURFCOMPISOTHERM:
    case FLUORQUENCHISOTHERM:
    case ANISOTROPISOTHERM:
    case TITRATION:
    case SURFTITRATION:
    case PPOPISOTHERM:
    case MWISOTHERMDATA:
    case GILBERTSWFASTISO:
    case GILBERTPOPISO:
    case SWCOMPLEXISOTHERM:
    case SIGFRACTCOMPLEXISOTHERM:
    case AUTOCORRELATIONFCT:
      return true;
    default:
      return false;
  }
}

// First j (ascending) with value <= r[j] over 1 .. n, or 0 when none.
int FirstAtOrAbove(const float* r, int n, float value) {
  // Needs r ascending from index 1. With radii 6.00, 6.01, 6.02 and value 6.005 this gives 2,
  // while LastAtOrBelow gives 1, so a window's ends lie on points inside it. The result 0 is no
  // index; callers test for it and keep the earlier one.
  for (int j = 1; j <= n; ++j)
    if (value <= r[j]) return j;
  return 0;
}

// Last j with r[j] <= value over 1 .. n, or 0 when none.
int LastAtOrBelow(const float* r, int n, float value) {
  for (int j = n; j >= 1; --j)
    if (r[j] <= value) return j;
  return 0;
}

}  // namespace

// Radius reached by the boundary of a species of coefficient s20 (S) in set i.
static double BoundaryRadius(CExperiment& x, int i, float s20) {
  // Omega is in rpm, so 60000 becomes about 6283 rad/s. The radius grows from the meniscus as
  // exp(s times omega squared times t); at zero elapsed time it is the meniscus itself. pAllParams
  // must exist, which IsPartialBoundaryFit checks before any call.
  const XLAPARAMETER& h = x.pAllParams[i];
  const double omega = (1.0 / 60.0) * h.Omega * 2.0 * _PI_;
  return x.Meniscus * std::exp(x.S20ToSapp(s20) * kSvedberg * omega * omega * h.ElapsedSeconds);
}

namespace {

// Full-range indices of isotherm experiments.
void SetFullRange(CExperiment& x) {
  for (int i = 1; i <= x.NFILES; ++i) {
    // A set without points gets 1 .. 0, which counts as an empty window.
    x.pFitLeftLimInd[i] = 1;
    x.pFitRightLimInd[i] = x.NDAT[i];
    if (x.pStretchFitLeftLimInd) x.pStretchFitLeftLimInd[i] = 1;
    if (x.pStretchFitRightLimInd) x.pStretchFitRightLimInd[i] = x.NDAT[i];
  }
}

// Rows of the species visualisation evenly over the window, shifted by the stretch of each set
// when given.
void RemakeVisualizationGrid(CExperiment& x, const float* shift) {
  if (!x.VisualizationDataAllocated || x.ExperimentType == ITC || !x.ppRVisualize) return;
  const int n = x.nVisualizePoints;
  for (int i = 1; i <= x.NFILES; ++i) {
    if (!x.ppRVisualize[i]) continue;
    const float s = shift ? shift[i] : 0.0f;
    for (int k = 1; k <= n; ++k) {
      // With 5 rows and a window of 6.0 to 7.0 the radii are 6.0, 6.25, 6.5, 6.75 and 7.0. A
      // single row sits at the left limit, which also avoids a division by zero.
      const float t = n > 1 ? static_cast<float>(k - 1) / static_cast<float>(n - 1) : 0.0f;
      x.ppRVisualize[i][k] = x.FitLeftLim + (x.FitRightLim - x.FitLeftLim) * t + s;
      // The old species values belong to the old radii, so they are cleared with each new grid.
      if (x.ppAVisualize && x.ppAVisualize[i]) x.ppAVisualize[i][k] = 0;
    }
  }
}

// Residual-plot windows of every time position: the stretch-shifted indices, or the plain ones
// for all sets when some set's stretch window is empty.
void LoadStretchResidualWindows(CExperiment& x) {
  if (!x.pResPlot || !x.bCorrectRotorStretchTI) return;
  for (int s = 1; s <= x.NFILES; ++s) {
    const int f = x.CTIMEORDER[s];
    if (x.pStretchFitLeftLimInd[f] < 1 || x.pStretchFitRightLimInd[f] < 1) {
      for (int s2 = 1; s2 <= x.NFILES; ++s2) {
        const int f2 = x.CTIMEORDER[s2];
        if (x.pFitLeftLimInd[f2] > 0 && x.pFitRightLimInd[f2] > 0)
          LoadResidualIndexLimits(x, s2 - 1, x.pFitLeftLimInd[f2] - 1, x.pFitRightLimInd[f2] - 1);
      }
    } else {
      // Sets are stored from 1, whereas the position and both indices are passed on counted from
      // 0, hence the three subtractions.
      LoadResidualIndexLimits(x, s - 1, x.pStretchFitLeftLimInd[f] - 1,
                              x.pStretchFitRightLimInd[f] - 1);
    }
  }
}

void LoadPlainResidualWindows(CExperiment& x) {
  if (!x.pResPlot) return;
  for (int s = 1; s <= x.NFILES; ++s) {
    const int f = x.CTIMEORDER[s];
    // Index 0 means that no limit has been found yet; such a set keeps the plot window it had.
    if (x.pFitLeftLimInd[f] > 0 && x.pFitRightLimInd[f] > 0)
      LoadResidualIndexLimits(x, s - 1, x.pFitLeftLimInd[f] - 1, x.pFitRightLimInd[f] - 1);
  }
}

// Guards the code that fills the per-set grid limits and scan runs. It does not test
// ppACommonGridAbs, which ComputeWindowTotals reads for every set with a nonempty window, so that
// table must exist whenever the grid does.
bool HasGridWindows(const CExperiment& x) {
  return x.ExperimentType != ITC && !IsIsothermExperiment(x.ExperimentType) &&
         x.nCommonGrid > 0 && x.pCommonDataGrid && x.iCommonGridLeftLimIndVEC &&
         x.iCommonGridRightLimIndVEC && x.iCommonGridScanMinIndVEC && x.iCommonGridScanMaxIndVEC;
}

bool IsPartialBoundaryFit(const CExperiment& x) {
  return x.bPartialBoundaryFit && x.ExperimentType == SEDVELOCITY && x.pAllParams;
}

// Every grid point's run of time positions covers all scans.
void ResetScanRuns(CExperiment& x) {
  for (int k = 1; k <= x.nCommonGrid; ++k) {
    x.iCommonGridScanMinIndVEC[k] = 1;
    x.iCommonGridScanMaxIndVEC[k] = x.NFILES;
  }
}

// For each grid point the first time position whose set's grid window holds it, extended while
// the following positions hold it too; an empty run (1 .. 0) when none does.
void ComputeScanRuns(CExperiment& x) {
  // Runs are counted in time positions, not in storage order, so each position goes through
  // CTIMEORDER to reach its set's window.
  auto holds = [&x](int s, int k) {
    const int f = x.CTIMEORDER[s];
    return x.iCommonGridLeftLimIndVEC[f] <= k && k <= x.iCommonGridRightLimIndVEC[f];
  };
  for (int k = 1; k <= x.nCommonGrid; ++k) {
    int first = 0;
    for (int s = 1; s <= x.NFILES && first == 0; ++s)
      if (holds(s, k)) first = s;
    if (first == 0) {
      x.iCommonGridScanMinIndVEC[k] = 1;
      x.iCommonGridScanMaxIndVEC[k] = 0;
      continue;
    }
    // The run ends at the first gap. If positions 2, 3 and 5 hold the point, the run is 2 .. 3 and
    // position 5 is left out.
    int last = first;
    while (last < x.NFILES && holds(last + 1, k)) ++last;
    x.iCommonGridScanMinIndVEC[k] = first;
    x.iCommonGridScanMaxIndVEC[k] = last;
  }
}

// Sum and count of the grid data inside every set's grid window, and each set's mean there.
void ComputeWindowTotals(CExperiment& x) {
  x.fFitAbsTotal = 0;
  x.nFitTotal = 0;
  for (int i = 1; i <= x.NFILES; ++i) {
    float sum = 0;
    int count = 0;
    // Limits outside the grid are cut back to it. If the left one then exceeds the right one the
    // loop does not run, and the set adds nothing to the totals and gets a mean of 0.
    const int lo = std::max(x.iCommonGridLeftLimIndVEC[i], 1);
    const int hi = std::min(x.iCommonGridRightLimIndVEC[i], x.nCommonGrid);
    for (int k = lo; k <= hi; ++k) {
      sum += x.ppACommonGridAbs[i][k];
      x.fFitAbsTotal += x.ppACommonGridAbs[i][k];
      // Counts one for each point of each set: three sets with 100 grid points each give 300.
      x.nFitTotal += 1.0f;
      ++count;
    }
    if (x.pCommonScanAvgData) x.pCommonScanAvgData[i] = count > 0 ? sum / count : 0.0f;
  }
}

}  // namespace

// Takes the left limit through clamping, point indices, stretch indices and grid indices, in that
// order, since each step reads the result of the one before. FitLeftLim itself may be changed, and
// SetFitRightLimIndices compares against the changed value.
void CExperiment::SetFitLeftLimIndices() {
  // A window of zero width counts as not set: both limit methods then leave every index and total
  // alone.
  if (FitLeftLim == FitRightLim) return;
  if (NFILES < 1 || !pFitLeftLimInd || !pFitRightLimInd || !pStretchFitLeftLimInd ||
      !pStretchFitRightLimInd || !ppRData)
    return;
  if (IsIsothermExperiment(ExperimentType)) {
    SetFullRange(*this);
    return;
  }
  // Raises the limit to the latest starting radius, so that every set with points reaches it. Sets
  // starting at 6.00 and 6.02 give at least 6.02.
  for (int i = 1; i <= NFILES; ++i)
    if (NDAT[i] > 0) FitLeftLim = std::max(FitLeftLim, ppRData[i][1]);
  if (!WithoutRadialClamping(DataType)) {
    // With a meniscus at 6.0 the lowest limit is 6.005. A limit beyond the bottom also falls back
    // to this value, not to the bottom.
    const float lowest = Meniscus + kCellMargin;
    if (FitLeftLim < lowest || FitLeftLim > Bottom) FitLeftLim = lowest;
  }
  if (NDATIni != 0) ExtrapolateIniToMeniscus();
  for (int i = 1; i <= NFILES; ++i) {
    const int j = FirstAtOrAbove(ppRData[i], NDAT[i], FitLeftLim);
    if (j > 0) pFitLeftLimInd[i] = j;
  }
  RemakeVisualizationGrid(*this, nullptr);

  if (IsPartialBoundaryFit(*this)) {
    for (int i = 1; i <= NFILES; ++i) {
      const double rb = BoundaryRadius(*this, i, PBFsmin);
      // If the boundary has passed the last point, the window starts at that last point instead of
      // keeping the index found above, which would take in points left of the boundary.
      int found = NDAT[i];
      for (int j = 1; j <= NDAT[i]; ++j) {
        if (ppRData[i][j] >= FitLeftLim && ppRData[i][j] >= rb) {
          found = j;
          break;
        }
      }
      pFitLeftLimInd[i] = found;
    }
  }

  if (ExperimentType == MULTISEDEQ) {
    // Computed here only when missing; existing shifts are used as they stand. NFILES is at least
    // 1 at this point, so the array exists after the call.
    if (!fStretch) CalculateStretch();
    for (int i = 1; i <= NFILES; ++i) {
      const int j = FirstAtOrAbove(ppRData[i], NDAT[i], FitLeftLim + fStretch[i]);
      if (j > 0) pStretchFitLeftLimInd[i] = j;
    }
    // Replaces the unshifted rows made above with rows moved by each set's stretch.
    RemakeVisualizationGrid(*this, fStretch);
    LoadStretchResidualWindows(*this);
  } else {
    for (int i = 1; i <= NFILES; ++i) pStretchFitLeftLimInd[i] = pFitLeftLimInd[i];
    LoadPlainResidualWindows(*this);
  }

  if (!HasGridWindows(*this)) return;
  int left = FirstAtOrAbove(pCommonDataGrid, nCommonGrid, FitLeftLim);
  if (left > 0) iCommonGridLeftLimInd = left;
  // The right grid limit is found here too, because the totals at the end need both ends.
  // SetFitRightLimIndices repeats it once FitRightLim has been clamped.
  int right = LastAtOrBelow(pCommonDataGrid, nCommonGrid, FitRightLim);
  if (right > 0) iCommonGridRightLimInd = right;
  for (int i = 1; i <= NFILES; ++i) {
    iCommonGridLeftLimIndVEC[i] = iCommonGridLeftLimInd;
    iCommonGridRightLimIndVEC[i] = iCommonGridRightLimInd;
  }
  ResetScanRuns(*this);
  if (IsPartialBoundaryFit(*this)) {
    for (int i = 1; i <= NFILES; ++i) {
      const double rbmin = BoundaryRadius(*this, i, PBFsmin);
      const double rbmax = BoundaryRadius(*this, i, PBFsmax);
      // Falls back to the last grid point when no point lies right of both the limit and the slow
      // boundary. The right end has no such fallback and keeps the shared index set above.
      int l = nCommonGrid;
      for (int k = 1; k <= nCommonGrid; ++k) {
        if (pCommonDataGrid[k] >= FitLeftLim && pCommonDataGrid[k] >= rbmin) {
          l = k;
          break;
        }
      }
      iCommonGridLeftLimIndVEC[i] = l;
      for (int k = nCommonGrid; k >= 1; --k) {
        if (pCommonDataGrid[k] <= FitRightLim && pCommonDataGrid[k] <= rbmax) {
          iCommonGridRightLimIndVEC[i] = k;
          break;
        }
      }
    }
    // The runs are derived from the per-set windows, so they come after the loop that narrows both
    // ends.
    ComputeScanRuns(*this);
    MakeCommonDataAvgs();
  }
  ComputeWindowTotals(*this);
}

// Mirrors the left method, and relies on it having run: it compares with the clamped FitLeftLim
// and reads the per-set left grid limits without setting them.
void CExperiment::SetFitRightLimIndices() {
  if (FitLeftLim == FitRightLim) return;
  if (NFILES < 1 || !pFitLeftLimInd || !pFitRightLimInd || !pStretchFitLeftLimInd ||
      !pStretchFitRightLimInd || !ppRData)
    return;
  if (ExperimentType == ISOTHERM && NDAT[1] >= 2) {
    const float* x = ppRData[1];
    const int n = NDAT[1];
    // Allows half the last spacing beyond the final point: points ending in 8 and 10 cap the limit
    // at 11. The cap only lowers the limit. It stands before the full-range return, since that
    // return would skip it.
    const float beyond = x[n] + 0.5f * (x[n] - x[n - 1]);
    if (beyond < FitRightLim) FitRightLim = beyond;
  }
  if (IsIsothermExperiment(ExperimentType)) {
    SetFullRange(*this);
    return;
  }
  if (!WithoutRadialClamping(DataType)) {
    for (int i = 1; i <= NFILES; ++i) {
      if (NDAT[i] < 1) continue;
      const float last = ppRData[i][NDAT[i]];
      // Each set is compared with the limit as lowered so far. From 7.15, sets ending at 7.10 and
      // 7.12 give 7.10 and one message; in the opposite order they give two messages and the same
      // limit.
      if (last >= FitRightLim) continue;
      // These flags silence the message only; the limit is lowered either way.
      if (!bNoLimitError && !bLOADSILENT) {
        // The usual text, then why: this scan ends before the limit.
        char text[800];
        std::snprintf(text, sizeof text,
                      "possible problem with right limit in file %s\nsetting right limit to %1.3f"
                      "\n(the scan ends after %d points at %1.3f cm, left of the right limit "
                      "%1.3f cm: it is shorter than the others, or its file was cut short)",
                      ppDataFileNames && ppDataFileNames[i] ? ppDataFileNames[i] : "",
                      static_cast<double>(last), NDAT[i], static_cast<double>(last),
                      static_cast<double>(FitRightLim));
        ErrorMessage(text, 0);
      }
      FitRightLim = last;
    }
    const float highest = Bottom - kCellMargin;
    // A limit left of the meniscus or of the left limit is replaced by the highest allowed radius,
    // so the window opens to the right instead of being inverted.
    if (FitRightLim < Meniscus || FitRightLim < FitLeftLim || FitRightLim > highest)
      FitRightLim = highest;
  }
  if (NDATIni != 0) ExtrapolateIniToBottom();
  for (int i = 1; i <= NFILES; ++i) {
    const int j = LastAtOrBelow(ppRData[i], NDAT[i], FitRightLim);
    if (j > 0) pFitRightLimInd[i] = j;
  }
  RemakeVisualizationGrid(*this, nullptr);

  if (IsPartialBoundaryFit(*this)) {
    for (int i = 1; i <= NFILES; ++i) {
      const double rb = BoundaryRadius(*this, i, PBFsmax);
      // Searches from the right for the last point inside both the window and the fast boundary.
      // If there is none, the index found above stays.
      for (int j = NDAT[i]; j >= 1; --j) {
        if (ppRData[i][j] <= FitRightLim && ppRData[i][j] <= rb) {
          pFitRightLimInd[i] = j;
          break;
        }
      }
    }
  }

  if (ExperimentType == MULTISEDEQ) {
    if (!fStretch) CalculateStretch();
    for (int i = 1; i <= NFILES; ++i) {
      const int j = LastAtOrBelow(ppRData[i], NDAT[i], FitRightLim + fStretch[i]);
      if (j > 0) pStretchFitRightLimInd[i] = j;
    }
    RemakeVisualizationGrid(*this, fStretch);
    LoadStretchResidualWindows(*this);
  } else {
    for (int i = 1; i <= NFILES; ++i) pStretchFitRightLimInd[i] = pFitRightLimInd[i];
  }

  if (!HasGridWindows(*this)) return;
  int right = LastAtOrBelow(pCommonDataGrid, nCommonGrid, FitRightLim);
  if (right > 0) iCommonGridRightLimInd = right;
  // Resets every set to the shared right limit first, so that narrowing from an earlier call does
  // not persist.
  for (int i = 1; i <= NFILES; ++i) iCommonGridRightLimIndVEC[i] = iCommonGridRightLimInd;
  ResetScanRuns(*this);
  if (IsPartialBoundaryFit(*this)) {
    for (int i = 1; i <= NFILES; ++i) {
      const double rbmax = BoundaryRadius(*this, i, PBFsmax);
      for (int k = nCommonGrid; k >= 1; --k) {
        if (pCommonDataGrid[k] <= FitRightLim && pCommonDataGrid[k] <= rbmax) {
          iCommonGridRightLimIndVEC[i] = k;
          break;
        }
      }
    }
    ComputeScanRuns(*this);
    MakeCommonDataAvgs();
  }
  ComputeWindowTotals(*this);
}

// Gives each set its radial shift relative to the slowest set, in cm in fStretch and in rounded
// thousandths of a cm in piStretch, together with the largest of each. The experiment types listed
// first also lose the stretch correction flag.
void CExperiment::CalculateStretch() {
  switch (ExperimentType) {
    case SPRSOLCOMP:
    case ANISOTROPY:
    case FLUORESCENCEBIND:
    case ISOTHERM:
    case SURFBIND:
    case ITC:
    case DLS:
      bCorrectRotorStretchTI = false;
      break;
    default:
      break;
  }
  if (NFILES < 1) return;
  // Both arrays are indexed from 1 to NFILES and start at zero, so without scan parameters the
  // shifts stay 0 when the method returns early below.
  if (!piStretch) {
    piStretch = ivector(1, NFILES);
    std::fill(piStretch + 1, piStretch + NFILES + 1, 0);
  }
  if (!fStretch) {
    fStretch = vector(1, NFILES);
    std::fill(fStretch + 1, fStretch + NFILES + 1, 0.0f);
  }
  if (!pAllParams) return;
  // The lowest speed is the reference, and the first such set wins a tie.
  int ref = 1;
  for (int i = 2; i <= NFILES; ++i)
    if (pAllParams[i].Omega < pAllParams[ref].Omega) ref = i;
  iStretchRefSet = ref;
  // Any other rotor value gives a module of 0 and therefore no shift at all.
  const float module = Rotor == FOURHOLE    ? FourholeRotorStretchModule
                       : Rotor == EIGHTHOLE ? EightholeRotorStretchModule
                                            : 0.0f;
  const float refK = 0.001f * pAllParams[ref].Omega;  // kilo-rpm
  for (int i = 1; i <= NFILES; ++i) {
    const float k = 0.001f * pAllParams[i].Omega;
    // Stretch grows with the square of the speed. At 20000 rpm against a reference of 10000 the
    // factor is 400 - 100 = 300 times the module; the reference set itself gets 0.
    fStretch[i] = module * (k * k - refK * refK);
    const float steps = 1000.0f * fStretch[i];
    const float fl = std::floor(steps);
    // Rounds to the nearest step with halves going up: 12.3 becomes 12, while 12.5 becomes 13.
    piStretch[i] = TruncToInt(steps - fl < 0.5f ? fl : std::ceil(steps));
  }
  // The maxima start from the first set, not from zero, so they are values that some set really
  // has.
  imaxStretch = piStretch[1];
  fmaxStretch = fStretch[1];
  for (int i = 2; i <= NFILES; ++i) {
    imaxStretch = std::max(imaxStretch, piStretch[i]);
    fmaxStretch = std::max(fmaxStretch, fStretch[i]);
  }
}
