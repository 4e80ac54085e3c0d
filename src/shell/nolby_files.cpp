/*
 * Builds the text of the exchange files in memory; writing it to disk is left to the caller. The
 * experiment builders walk 1-based sets and narrow each one to its fit limits with FitRange. The
 * velocity file is one wide table padded with zeros, while the others are sequences of blocks told
 * apart by their marker lines, so the order of appending is the file format. Velocity and
 * equilibrium data get the noise subtracted earlier added back, to data and fit alike.
 */
#include "shell/nolby_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "experiment/experiment.h"
#include "numeric/regrid.h"

namespace nolby {
namespace {

// printf-style formatting into a string (the C locale's decimal point).
template <class... Args>
void Put(std::string& out, const char* format, Args... args) {
  // A piece longer than 159 characters is cut, its line end included, so formats must stay short;
  // three %e fields take about 42.
  char line[160];
  std::snprintf(line, sizeof line, format, args...);
  out += line;
}

// A missing array reads as zeros, which lets callers add optional noise terms without testing
// them; the index is not checked.
float At(const float* v, long i) { return v ? v[i] : 0.0f; }

// The point i of set f is used: no exclusions, or its mask entry is 1; the mask covers set 1's
// points only, and a point past its end counts as used.
bool PointUsed(const CExperiment& x, int i) {
  if (!x.bSomeIsothermDataPointsExcluded || !x.piMaskExcludedIsothermDataPoints) return true;
  // Without point counts n is 0, and then no point is treated as excluded.
  const int n = x.NDAT && x.NFILES > 0 ? x.NDAT[1] : 0;
  if (i < 1 || i > n) return true;
  return x.piMaskExcludedIsothermDataPoints[i] == 1;
}

// The fit-limit indices of set f, clamped to its points (an empty range when none are set).
void FitRange(const CExperiment& x, int f, int* lo, int* hi) {
  // Limits 0 and 120 on a set of 100 points give 1..100, and without limit arrays the range is the
  // whole set. A set without points gives hi below lo, so loops from lo to hi do not run.
  const int n = x.NDAT ? x.NDAT[f] : 0;
  *lo = x.pFitLeftLimInd ? std::max(1, x.pFitLeftLimInd[f]) : 1;
  *hi = x.pFitRightLimInd ? std::min(n, x.pFitRightLimInd[f]) : n;
}

// The cumulative time-independent noise (on the common grid) at the radii of set f.
std::vector<float> CumulativeTIAtScan(const CExperiment& x, int f, const float* gridNoise) {
  const int n = x.NDAT ? x.NDAT[f] : 0;
  // One element more than the points, so that y[1..n] lines up with the 1-based radii. It stays
  // zero when noise, grid or radii are missing, and callers can add it unconditionally.
  std::vector<float> y(static_cast<size_t>(n) + 1, 0.0f);
  if (gridNoise && x.pCommonDataGrid && x.nCommonGrid > 0 && x.ppRData && x.ppRData[f])
    O1LinearMapToNewGrid(n, x.ppRData[f], y.data(), x.nCommonGrid, x.pCommonDataGrid, gridNoise);
  return y;
}

// First grid index of the noise range: one left of the fit window unless that leaves the grid.
int NoiseRangeStart(const CExperiment& x) {
  // A left limit of 5 gives 4; a limit of 1 stays 1.
  return x.iCommonGridLeftLimInd <= 1 ? x.iCommonGridLeftLimInd : x.iCommonGridLeftLimInd - 1;
}

// Abscissa table of an isotherm entry: the concentrations of A, B or C, measured or smooth.
float** AbscissaOf(const CExperiment& x, int component, bool smooth) {
  // Component 1 and any value other than 2 or 3 select A. The table returned may be null, so
  // callers test it.
  switch (component) {
    case 2: return smooth ? x.ppPrettyCBData : x.ppCBData;
    case 3: return smooth ? x.ppPrettyCCData : x.ppCCData;
    default: return smooth ? x.ppPrettyCAData : x.ppCAData;
  }
}

bool HasConfidenceBand(const CExperiment& x, int f) {
  // Both limit rows of set f are checked here, so callers index them without another test.
  return x.bWeightWithDataConfidenceLimit && x.DataConfidenceLimitAverage != 0 &&
         x.ppADataConfidenceLimitUp && x.ppADataConfidenceLimitDown &&
         x.ppADataConfidenceLimitUp[f] && x.ppADataConfidenceLimitDown[f];
}

}  // namespace

std::string VelocityText(const CExperiment& x) {
  std::string out;
  // Starting from the scan count leaves a row for each scan's entry in the third noise column,
  // even when the scans are shorter than that.
  const int nf = x.NFILES;
  // Rows: the longest scan within its limits, the noise range, the number of scans.
  long rows = nf;
  std::vector<int> lo(static_cast<size_t>(nf) + 1, 1), hi(static_cast<size_t>(nf) + 1, 0);
  for (int f = 1; f <= nf; ++f) {
    FitRange(x, f, &lo[static_cast<size_t>(f)], &hi[static_cast<size_t>(f)]);
    rows = std::max<long>(rows, hi[static_cast<size_t>(f)] - lo[static_cast<size_t>(f)] + 1);
  }
  int gridLo = 1, gridCount = 0;
  if (x.pCommonDataGrid && x.nCommonGrid > 0) {
    gridLo = std::max(1, NoiseRangeStart(x));
    // The right end is widened by one point like the left, unless that leaves the grid. On a grid
    // of 500 points, limits 10 and 400 give 9..401, which is 393 rows.
    const int gridHi = std::min(x.nCommonGrid, x.iCommonGridRightLimInd >= x.nCommonGrid
                                                   ? x.iCommonGridRightLimInd
                                                   : x.iCommonGridRightLimInd + 1);
    gridCount = std::max(0, gridHi - gridLo + 1);
    rows = std::max<long>(rows, gridCount);
  }
  // Per scan: the noise already subtracted, to be added back.
  std::vector<std::vector<float>> cumTI(static_cast<size_t>(nf) + 1);
  // Mapped once per scan before the row loop, because each row takes one point from every scan.
  for (int f = 1; f <= nf; ++f) cumTI[static_cast<size_t>(f)] = CumulativeTIAtScan(x, f, x.pCumCommonTIBaseline);
  for (long j = 1; j <= rows; ++j) {
    float r = 0, ti = 0, ri = 0;
    if (j <= gridCount) {
      const long g = gridLo + j - 1;
      r = x.pCommonDataGrid[g];
      // Total noise is the part already subtracted plus the part of the current fit.
      ti = At(x.pCumCommonTIBaseline, g) + At(x.pCommonTIBaseline, g);
    }
    if (x.blocalFitRINoise && j <= nf) {
      // Row j holds the noise of the j-th scan in time, matching the order of the scan columns
      // below.
      const int f = x.CTIMEORDER ? x.CTIMEORDER[j] : static_cast<int>(j);
      ri = At(x.pCumCommonRIBaseline, f) + At(x.pCommonRIBaseline, f);
    }
    Put(out, "%e %e %e ", r, ti, ri);
    for (int p = 1; p <= nf; ++p) {
      const int f = x.CTIMEORDER ? x.CTIMEORDER[p] : p;
      // Each scan starts at its own left limit in row 1. With limits 20..80, row 61 holds point 80
      // and later rows are filled with zeros to keep the columns aligned.
      const long k = lo[static_cast<size_t>(f)] + j - 1;
      if (k > hi[static_cast<size_t>(f)] || !x.ppRData || !x.ppAData || !x.ppAFit) {
        out += "0.000000e+00 0.000000e+00 0.000000e+00 ";
        continue;
      }
      // The same offset goes on data and fit, so their difference stays the residual. Noise of the
      // current fit is not in it; that appears only in the leading columns.
      const float added = cumTI[static_cast<size_t>(f)][static_cast<size_t>(k)] + At(x.pCumCommonRIBaseline, f);
      Put(out, "%e %e %e ", x.ppRData[f][k], x.ppAData[f][k] + added, x.ppAFit[f][k] + added);
    }
    out += "\n";
  }
  return out;
}

std::string EquilibriumText(const CExperiment& x) {
  std::string out;
  const bool stretch = x.ExperimentType == MULTISEDEQ && x.bCorrectRotorStretchTI;
  for (int f = 1; f <= x.NFILES; ++f) {
    // With the rotor stretch correction each set has its own cumulative noise; otherwise all sets
    // share the common one.
    const float* gridNoise =
        stretch && x.ppCumTIBaselines ? x.ppCumTIBaselines[f] : x.pCumCommonTIBaseline;
    const std::vector<float> cum = CumulativeTIAtScan(x, f, gridNoise);
    int lo, hi;
    FitRange(x, f, &lo, &hi);
    for (float** values : {x.ppAData, x.ppAFit}) {
      for (int k = lo; values && x.ppRData && k <= hi; ++k)
        Put(out, "%f\t%f\n", x.ppRData[f][k],
            values[f][k] + cum[static_cast<size_t>(k)] + At(x.pCumCommonRIBaseline, f));
      out += values == x.ppAData ? kEndData : kEndFit;
    }
    out += kEndSet;
  }
  out += kEndScans;
  if (x.blocalFitTimeIndepNoise && x.pCommonDataGrid) {
    // The left end is widened by one point but the right end is not: limits 10 and 400 write
    // points 9 to 400.
    const int last = std::min(x.iCommonGridRightLimInd, x.nCommonGrid);
    for (int g = std::max(1, NoiseRangeStart(x)); g <= last; ++g)
      Put(out, "%f\t%f\n", x.pCommonDataGrid[g],
          At(x.pCumCommonTIBaseline, g) + At(x.pCommonTIBaseline, g));
  } else {
    out += kEmptyNoise;
  }
  out += kEndTINoise;
  out += kStartRINoise;
  if (x.blocalFitRINoise) {
    for (int f = 1; f <= x.NFILES; ++f) {
      const float ri = At(x.pCumCommonRIBaseline, f) + At(x.pCommonRIBaseline, f);
      // The first column is the set's stretch entry times 0.001, so 3000 is written as 3.000000;
      // without the correction it is 0.
      if (stretch && x.piStretch)
        Put(out, "%f\t%f\n", x.piStretch[f] * 0.001, ri);
      else
        Put(out, "0\t%f\n", ri);
    }
  } else {
    out += kEmptyNoise;
  }
  out += kEndRINoise;
  return out;
}

std::string CorrelationText(const CExperiment& x) {
  std::string out;
  for (int f = 1; f <= x.NFILES; ++f) {
    int lo, hi;
    FitRange(x, f, &lo, &hi);
    const std::pair<float**, const char*> blocks[] = {
        {x.ppAData, kEndData}, {x.ppAFit, kEndFit}, {x.ppARes, kEndResiduals}};
    // A missing table leaves its block empty but still writes the marker, so the sequence of
    // blocks stays the same for each curve.
    for (const auto& [values, marker] : blocks) {
      // The stored abscissa is a base-10 logarithm: -3 is written as 0.001000.
      for (int k = lo; values && x.ppRData && k <= hi; ++k)
        Put(out, "%f\t%f\n", std::pow(10.0, static_cast<double>(x.ppRData[f][k])), values[f][k]);
      out += marker;
    }
    out += kEndSet;
  }
  return out;
}

std::string IsothermText(const std::vector<IsothermEntry>& list, float factor, int smoothPoints) {
  std::string out;
  for (const IsothermEntry& e : list) {
    const CExperiment& x = *e.x;
    float** abscissa = AbscissaOf(x, e.component, false);
    float** smooth = AbscissaOf(x, e.component, true);
    for (int f = 1; f <= x.NFILES; ++f) {
      int lo, hi;
      FitRange(x, f, &lo, &hi);
      const bool points = abscissa && abscissa[f];
      // The exclusion mask applies to measured points and residuals, not to the smooth curve,
      // which has its own abscissa and point count.
      for (int k = lo; points && x.ppAData && k <= hi; ++k)
        if (PointUsed(x, k)) Put(out, "%e\t%e\n", factor * abscissa[f][k], x.ppAData[f][k]);
      out += kEndData;
      // The smaller count wins: 200 requested and 150 stored give 150 lines. Without stored counts
      // only the marker is written.
      const int n = x.PrettyNDAT ? std::min(smoothPoints, x.PrettyNDAT[f]) : 0;
      for (int k = 1; smooth && smooth[f] && x.ppPrettyFit && x.ppPrettyFit[f] && k <= n; ++k)
        Put(out, "%e\t%e\n", factor * smooth[f][k], x.ppPrettyFit[f][k]);
      out += kEndFit;
      for (int k = lo; points && x.ppARes && k <= hi; ++k)
        if (PointUsed(x, k)) Put(out, "%e\t%e\n", factor * abscissa[f][k], x.ppARes[f][k]);
      out += kEndResiduals;
      // Band lines carry no abscissa; they follow the order of the data lines, having the same
      // range and mask. Unlike the other markers, this one appears only when there is a band.
      if (HasConfidenceBand(x, f)) {
        for (int k = lo; k <= hi; ++k)
          if (PointUsed(x, k))
            Put(out, "%e\t%e\n", x.ppADataConfidenceLimitDown[f][k],
                x.ppADataConfidenceLimitUp[f][k]);
        out += kEndConfidence;
      }
      out += kEndSet;
    }
  }
  return out;
}

std::string TitrationText(const std::vector<const CExperiment*>& list,
                          const std::function<bool(int slot, int file)>& askThermogram) {
  std::string out;
  for (const CExperiment* px : list) {
    const CExperiment& x = *px;
    for (int f = 1; f <= x.NFILES; ++f) {
      int lo, hi;
      FitRange(x, f, &lo, &hi);
      const std::pair<float**, const char*> blocks[] = {
          {x.ppAData, kEndData}, {x.ppAFit, kEndFit}, {x.ppARes, kEndResiduals}};
      for (const auto& [values, marker] : blocks) {
        for (int k = lo; values && x.ppRData && k <= hi; ++k)
          if (PointUsed(x, k)) Put(out, "%f\t%f\n", x.ppRData[f][k], values[f][k]);
        out += marker;
      }
      if (HasConfidenceBand(x, f)) {
        for (int k = lo; k <= hi; ++k)
          if (PointUsed(x, k))
            Put(out, "%e\t%e\n", x.ppADataConfidenceLimitUp[f][k],
                x.ppADataConfidenceLimitDown[f][k]);
        out += kEndConfidence;
      }
      const bool hasThermogram = x.piThermogramInjections && x.ppiThermogramInjectionLengths &&
                                 x.ppppfThermogramData && x.ppppfThermogramData[f] &&
                                 x.ppiThermogramInjectionLengths[f] && x.NDAT &&
                                 x.piThermogramInjections[f] == x.NDAT[f];
      // Availability is tested first, so the question is not asked for a file that has no matching
      // thermogram.
      if (hasThermogram && askThermogram(x.iExperimentNumber, f)) {
        // Numbers of points cut off at the left and right: limits 3 and 18 of 20 points give 2 and
        // 2.
        Put(out, "%d\t%d\n", (x.pFitLeftLimInd ? x.pFitLeftLimInd[f] : 1) - 1,
            x.NDAT[f] - (x.pFitRightLimInd ? x.pFitRightLimInd[f] : x.NDAT[f]));
        if (x.bSomeIsothermDataPointsExcluded && x.piMaskExcludedIsothermDataPoints) {
          // The stored count comes first, then the index of each masked point within the fit
          // limits; the 0 only fills the second column.
          Put(out, "%d\t%d\n", x.nNumberExcludedIsothermDataPoints, 0);
          for (int k = lo; k <= hi; ++k)
            if (!PointUsed(x, k)) Put(out, "%d\t%d\n", k, 0);
        } else {
          out += "0\t0\n";
        }
        const int injections = x.piThermogramInjections[f];
        // Injections outside the fit limits are written too, since the line above already tells
        // how many points to leave out at each end.
        for (int k = 1; k <= injections; ++k) {
          float** samples = x.ppppfThermogramData[f][k];
          const int len = x.ppiThermogramInjectionLengths[f][k];
          for (int j = 1; samples && j <= len; ++j)
            Put(out, "%e\t%e\n", samples[1][j], samples[2][j]);
          // The separator stands between injections only, because the last one is closed by the
          // thermogram marker: three injections have two separators.
          if (k < injections) out += kEndDiscrete;
        }
        out += kEndThermogram;
      }
      out += kEndSet;
    }
  }
  return out;
}

std::string DistributionLines(const float* s, const float* c, int n) {
  std::string out;
  // Null s-values give no lines at all, while null concentrations give lines with concentration 0.
  for (int i = 1; s && i <= n; ++i) Put(out, "%e %e\n", s[i], At(c, i));
  return out;
}

std::string JointLine(float lastS, float firstS) {
  std::string out;
  // The sum is formed in double precision; s-values 4 and 6 give 5.000000e+00.
  Put(out, "%e nan\n", 0.5 * (static_cast<double>(lastS) + firstS));
  return out;
}

}  // namespace nolby
