// CWINPlot geometry: the frame on the canvas, the automatic and fixed data ranges with their
// margins and logarithmic axes, the data-to-canvas mapping and the hit test.
#include <algorithm>
#include <cmath>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "plot/state.h"
#include "plot/winplot.h"

namespace {

constexpr double kMarginFraction = 0.05;      // 5 % margins of automatic ranges
constexpr double kLinearDegenerateSpan = 1e-15;  // relative span below which a range is widened
constexpr double kLogDegenerateSpan = 0.01;
constexpr double kFixedRangeMinSpan = 1e-10;  // SetRange ignores narrower spans
// SetRange does not clamp to this limit: a ymax above it is replaced by 1.
constexpr float kFixedRangeYMaxLimit = 1e10f;
constexpr double kClickScale = 1.4;  // frame-scale x to canvas x in the hit test

// Widens a degenerate range (equal ends, or a relative span that is too small).
void WidenDegenerate(float& lo, float& hi, bool log) {
  // Equal ends would make the coefficient computation divide by zero. On a linear axis 5..5
  // becomes 4..6, on a logarithmic one 0.5..50.
  if (hi == lo) {
    if (log) {
      hi = float(hi * 10.0);
      lo = float(lo * 0.1);
    } else {
      hi = float(hi + 1.0);
      lo = float(lo - 1.0);
    }
  }
  // Multiplying cannot widen a logarithmic 0..0, so it arrives here unchanged; returning avoids
  // the division 0/0 below.
  if (hi == 0 && lo == 0) return;
  // The span is taken relative to the upper end, or to the lower one when the upper end is 0.
  double q = hi != 0 ? std::fabs(double(hi - lo) / hi) : std::fabs(double(hi - lo) / lo);
  if (log) {
    // A logarithmic 100..100.5 has q of about 0.005, below 0.01, and becomes 90..110.55.
    if (q < kLogDegenerateSpan) {
      hi = float(hi * 1.1);
      lo = float(lo * 0.9);
    }
  } else if (q < kLinearDegenerateSpan) {
    hi = float(hi + 1.0);
    lo = float(lo - 1.0);
  }
}

// 5 % of the span in decades on both sides of a logarithmic range.
void LogMargins(float& lo, float& hi) {
  // Both ends must be positive. For 1..100 the span is 2 decades, so each side gains 0.1 decade
  // and the range becomes about 0.794..126.
  double l = std::log10(double(lo)), h = std::log10(double(hi));
  double d = h - l;
  lo = float(std::pow(10.0, l - kMarginFraction * d));
  hi = float(std::pow(10.0, h + kMarginFraction * d));
}

}  // namespace

// Leaves the range untouched when it is empty, reversed or has a NaN end, which the negated
// comparisons catch, and when a logarithmic range does not start above 0. A linear 0..10 becomes
// -0.5..10.5.
void CWINPlot::WidenByAutoMargins(float& lo, float& hi, bool log) {
  if (!(hi > lo) || (log && !(lo > 0))) return;
  if (log) {
    LogMargins(lo, hi);
    return;
  }
  const float span = hi - lo;
  lo = float(lo - kMarginFraction * span);
  hi = float(hi + kMarginFraction * span);
}

// The value is cut before the conversion because converting a double outside the range of int is
// undefined. The negated comparison also sends NaN to the lower limit. The conversion drops the
// fraction towards zero: 12.9 gives 12 and -12.9 gives -12.
int CWINPlot::CanvasInt(double v) {
  constexpr double kLimit = 1e9;  // far outside any canvas, still inside int
  if (!(v > -kLimit)) return -int(kLimit);
  if (v > kLimit) return int(kLimit);
  return int(v);
}

// Applies the coefficients of ComputeXCoefficients, to the decimal logarithm of x on a logarithmic
// axis. Values of 0 or below have no logarithm and get a fixed place PlotLogZeroDist before XRMin.
int CWINPlot::RToX(float x) const {
  if (bPlotXLinDataInLogScale) {
    if (x <= 0) return XRMin - PlotLogZeroDist;
    return CanvasInt(abb11 * std::log10(double(x)) + abb01);
  }
  float v = abb11 * x + abb01;
  return CanvasInt(v);
}

// Canvas y grows downwards, so abb22 is negative for a rising data range. On a logarithmic axis
// values of 0 or below get a fixed place relative to YODMin.
int CWINPlot::ODToY(float y) const {
  if (bPlotYLinDataInLogScale) {
    if (y <= 0) return YODMin - PlotLogZeroDist;
    return CanvasInt(abb22 * std::log10(double(y)) + abb02);
  }
  float v = abb22 * y + abb02;
  return CanvasInt(v);
}

// Inverts RToX up to the fraction lost in the integer position; on a logarithmic axis the linear
// result is an exponent of 10. The coefficients must have been computed, since ResetMapping leaves
// abb11 at 0 and this divides by it.
float CWINPlot::XToR(int X) const {
  float v = (float(X) - abb01) / abb11;
  return bPlotXLinDataInLogScale ? float(std::pow(10.0, double(v))) : v;
}

float CWINPlot::YToOD(int Y) const {
  float v = (float(Y) - abb02) / abb22;
  return bPlotYLinDataInLogScale ? float(std::pow(10.0, double(v))) : v;
}

// This scale is separate from the y axis and its coefficients. Values beyond its ends stick to the
// frame lines. With a scale of 0..10, YODMin 900 and YODMax 100, 2.5 gives 0.25 * -800 + 900 =
// 700.
int CWINPlot::ODToColorDensityFixY(float od) const {
  if (od <= ColorDensityFixYScaleMin) return YODMin;
  if (od >= ColorDensityFixYScaleMax) return YODMax;
  return CanvasInt((od - ColorDensityFixYScaleMin) /
                       (ColorDensityFixYScaleMax - ColorDensityFixYScaleMin) * (YODMax - YODMin) +
                   YODMin);
}

// Inverse of ODToColorDensityFixY without its clamping, so a Y outside the frame gives a value
// outside the scale. Without a fixed scale the result is 0.
float CWINPlot::YToODColorDensityScale(int Y) const {
  if (!bwithColorDensityFixYScale) return 0;
  return ColorDensityFixYScaleMin + float(Y - YODMin) *
                                        (ColorDensityFixYScaleMax - ColorDensityFixYScaleMin) /
                                        float(YODMax - YODMin);
}

void CWINPlot::SetFrame(int top, int left, int bottom, int right) {
  // The product in double precision, as for the canvas width: frame x 1000 is canvas x 1399.
  XRMin = CanvasInt(left * double(xyExtentRatio));
  XRMax = CanvasInt(right * double(xyExtentRatio));
  YODMin = bottom;
  YODMax = top;
  // The frame members must be set before this point because the coefficients are derived from
  // them.
  if (KurvenZahl > 0) {
    SetAbbildungsmatrix();
    // With both ranges fixed the automatic computation would keep the coefficients of the
    // frame before; the fixed ranges are mapped onto the new one.
    if (ExternXRange && ExternYRange) {
      HasChanged = 0;
      ComputeXCoefficients();
      ComputeYCoefficients();
    }
  }
  // The used area reaches beyond the frame to make room for ticks, with 20 more units at the
  // bottom. MakeMetaFileOnce paints the background over it and later moves MinUsedx further left
  // if the tick labels need it.
  MinUsedx = bTightXFrame ? XRMin - 5 : XRMin - MajorTickSize;
  MinUsedy = bTightBottomAxis ? YODMin : YODMin + MajorTickSize + 20;
  MaxUsedx = bTightXFrame ? XRMax + 5 : XRMax + MajorTickSize;
  MaxUsedy = bTightTopAxis ? YODMax : YODMax - MajorTickSize;
  ResizeButtons();
}

// Gives inclusive indices, so an empty curve yields 0..-1 and loops over it do nothing. The two
// limits are checked separately and one outside the data is ignored: 100 points with limits 10 and
// 200 give 10..99.
void CWINPlot::PointRange(int k, int* lo, int* hi) const {
  const CCurve* c = ppDaten[size_t(k)];
  int n = c != nullptr && c->X != nullptr ? int(c->X->GetSize()) : 0;
  *lo = 0;
  *hi = n - 1;
  if (piUseIndexLimits[size_t(k)] != 0) {
    int l = piLowerIndexLimit[size_t(k)], u = piUpperIndexLimit[size_t(k)];
    if (l >= 0 && l < n) *lo = l;
    if (u >= 0 && u < n) *hi = u;
  }
}

// A coefficient of 0 means that there is no mapping yet; the coefficient functions do not report a
// change from it.
void CWINPlot::ResetMapping() {
  abb11 = abb22 = abb01 = abb02 = 0;
  RMin = ODMin = -1;
  RMax = ODMax = 1;
}

// Solves the line through (lo, XRMin) and (hi, XRMax). A range 6..7 on a frame 100..900 gives
// abb11 = 800 and abb01 = -4700, so 6.5 lands on 500. The ends must differ, and be positive on a
// logarithmic axis. HasChanged is set here but not cleared, so callers zero it first.
void CWINPlot::ComputeXCoefficients() {
  float lo = RMin, hi = RMax;
  if (bPlotXLinDataInLogScale) {
    lo = float(std::log10(double(RMin)));
    hi = float(std::log10(double(RMax)));
  }
  float n11 = float(XRMax - XRMin) / (hi - lo);
  float n01 = float(XRMin) - lo * n11;
  if (abb11 != 0 && n11 != abb11) HasChanged = 1;
  if (abb01 != 0 && n01 != abb01) HasChanged = 1;
  abb11 = n11;
  abb01 = n01;
}

// As for x, with YODMin the lower frame line: a range 0..2 on YODMin 900 and YODMax 100 gives
// abb22 = -400 and abb02 = 900, so 1 lands on 500.
void CWINPlot::ComputeYCoefficients() {
  float lo = ODMin, hi = ODMax;
  if (bPlotYLinDataInLogScale) {
    lo = float(std::log10(double(ODMin)));
    hi = float(std::log10(double(ODMax)));
  }
  float n22 = float(YODMax - YODMin) / (hi - lo);
  float n02 = float(YODMin) - lo * n22;
  if (abb22 != 0 && n22 != abb22) HasChanged = 1;
  if (abb02 != 0 && n02 != abb02) HasChanged = 1;
  abb22 = n22;
  abb02 = n02;
}

// Ranges flagged as fixed are kept, the others are gathered from the curves, widened and given
// margins; then the coefficients follow. With both fixed, the coefficients and HasChanged stay as
// they were.
void CWINPlot::SetAbbildungsmatrix() {
  if (KurvenZahl == 0) {
    ResetMapping();
    return;
  }
  if (ExternXRange && ExternYRange) return;

  auto yVec = [&](int k) -> const CVector* {
    return ppDaten[size_t(k)] != nullptr ? ppDaten[size_t(k)]->Y : nullptr;
  };
  auto xVec = [&](int k) -> const CVector* {
    return ppDaten[size_t(k)] != nullptr ? ppDaten[size_t(k)]->X : nullptr;
  };

  // A logarithmic y axis is given up for good when data below 0 appear.
  if (bPlotYLinDataInLogScale) {
    for (int k = 0; k < KurvenZahl; ++k) {
      int lo, hi;
      PointRange(k, &lo, &hi);
      if (yVec(k) != nullptr && yVec(k)->GetMinLimit(lo, hi) < 0) bPlotYLinDataInLogScale = false;
    }
  }

  if (!ExternXRange) {
    for (int k = 0; k < KurvenZahl; ++k) {
      int lo, hi;
      PointRange(k, &lo, &hi);
      const CVector* x = xVec(k);
      float mn = 0, mx = 0;
      if (x != nullptr) {
        bool failed = false;
        mn = bPlotXLinDataInLogScale ? x->GetMinLimitPositive(lo, hi, &failed)
                                     : x->GetMinLimit(lo, hi);
        mx = bPlotXLinDataInLogScale ? x->GetMaxLimitPositive(lo, hi, &failed)
                                     : x->GetMaxLimit(lo, hi);
      }
      if (k == 0 || mn < RMin) RMin = mn;
      if (k == 0 || mx > RMax) RMax = mx;
    }
    // Widening comes before the margins because 5 % of an empty span would still be empty.
    WidenDegenerate(RMin, RMax, bPlotXLinDataInLogScale);
    if (bPlotXLinDataInLogScale) {
      LogMargins(RMin, RMax);
    } else {
      float d = RMax - RMin;
      RMin = float(RMin - kMarginFraction * d);
      RMax = float(RMax + kMarginFraction * d);
    }
  }

  if (!ExternYRange) {
    const bool log = bPlotYLinDataInLogScale;
    if (nExcludedPointMaskLength != 0 && bDontScaleExcluded) {
      // Only included points count; none at all leaves the previous minimum as a point range.
      bool any = false;
      for (int k = 0; k < KurvenZahl; ++k) {
        const CVector* y = yVec(k);
        if (y == nullptr || y->pData == nullptr) continue;
        int lo, hi;
        PointRange(k, &lo, &hi);
        for (int j = lo; j <= hi; ++j) {
          // The mask is indexed from 1, so point j has its entry at j + 1, and an entry of 0
          // excludes it. Points past the end of the mask are skipped too.
          if (j >= nExcludedPointMaskLength || pExcludedPointMask[size_t(j) + 1] == 0) continue;
          float v = y->pData[j];
          if (log && v <= 0) continue;
          if (!any) {
            ODMin = ODMax = v;
            any = true;
          } else {
            ODMin = std::min(ODMin, v);
            ODMax = std::max(ODMax, v);
          }
        }
      }
      if (!any) ODMax = ODMin;
    } else {
      // A density curve on its own fixed scale must not stretch the y axis. Curve 0 is still
      // counted because it starts the minimum and maximum.
      const bool skipDensity = bWithColorDensity && bwithColorDensityFixYScale;
      for (int k = 0; k < KurvenZahl; ++k) {
        if (k > 0 && skipDensity && k == ColorDensityCurveNb) continue;
        int lo, hi;
        PointRange(k, &lo, &hi);
        const CVector* y = yVec(k);
        float mn = 0, mx = 0;
        if (y != nullptr) {
          bool failed = false;
          mn = log ? y->GetMinLimitPositive(lo, hi, &failed) : y->GetMinLimit(lo, hi);
          mx = log ? y->GetMaxLimitPositive(lo, hi, &failed) : y->GetMaxLimit(lo, hi);
        }
        if (k == 0 || mn < ODMin) ODMin = mn;
        if (k == 0 || mx > ODMax) ODMax = mx;
      }
      if (!log && ODMin > 0 && AbszissaFromZero) ODMin = 0;
    }
    WidenDegenerate(ODMin, ODMax, log);
    if (log) {
      LogMargins(ODMin, ODMax);
    } else {
      // The top is raised first, so the lower margin uses the enlarged span: 1..2 becomes
      // 0.9475..2.05. Positive data do not get an axis below 0: for 0.01..1 the lower end would be
      // about -0.042 and is set to 0.
      ODMax = float(ODMax + kMarginFraction * (ODMax - ODMin));
      if (!AbszissaFromZero && ODMin > 0) {
        float lower = float(ODMin - kMarginFraction * (ODMax - ODMin));
        ODMin = lower < 0 ? 0 : lower;
      }
    }
  }

  if (bPlotXLinDataInLogScale && (RMax < 0 || RMin < 0)) bPlotXLinDataInLogScale = false;

  HasChanged = 0;
  ComputeXCoefficients();
  ComputeYCoefficients();
}

// Changes the mapping alone; the picture follows with the next recording.
void CWINPlot::SetFullRange() {
  ExternXRange = 0;
  ExternYRange = 0;
  SetAbbildungsmatrix();
}

void CWINPlot::SetRange(float xmin, float xmax, float ymin, float ymax) {
  if (KurvenZahl == 0) {
    ResetMapping();
    return;
  }
  // Tested before the flags are set, so an ignored call leaves the earlier range and its automatic
  // or fixed state intact.
  if (std::fabs(double(ymin) - ymax) < kFixedRangeMinSpan ||
      std::fabs(double(xmin) - xmax) < kFixedRangeMinSpan)
    return;
  ExternXRange = 1;
  ExternYRange = 1;
  RMin = xmin;
  RMax = xmax;
  ODMin = ymin;
  ODMax = ymax > kFixedRangeYMaxLimit ? 1.0f : ymax;
  HasChanged = 0;
  ComputeXCoefficients();
  ComputeYCoefficients();
}

// Leaves the y range and its flag alone. There is no check for a narrow span here, so xmin and
// xmax must differ.
void CWINPlot::SetXRange(float xmin, float xmax) {
  if (KurvenZahl == 0) {
    ResetMapping();
    return;
  }
  ExternXRange = 1;
  RMin = xmin;
  RMax = xmax;
  HasChanged = 0;
  ComputeXCoefficients();
}

void CWINPlot::SetYRange(float ymin, float ymax) {
  if (KurvenZahl == 0) {
    ResetMapping();
    return;
  }
  ExternYRange = 1;
  ODMin = ymin;
  ODMax = ymax;
  HasChanged = 0;
  ComputeYCoefficients();
}

// The y range found here is not flagged as fixed, so the next SetAbbildungsmatrix computes it
// anew.
void CWINPlot::SetXAutoYRange(float xmin, float xmax, bool margins) {
  if (KurvenZahl == 0) {
    ResetMapping();
    return;
  }
  ExternXRange = 1;
  ExternYRange = 0;
  RMin = xmin;
  RMax = xmax;
  const bool log = bPlotYLinDataInLogScale;
  if (nExcludedPointMaskLength != 0 && bDontScaleExcluded) {
    bool any = false;
    for (int k = 0; k < KurvenZahl; ++k) {
      const CVector* y = ppDaten[size_t(k)] != nullptr ? ppDaten[size_t(k)]->Y : nullptr;
      if (y == nullptr || y->pData == nullptr) continue;
      int lo, hi;
      PointRange(k, &lo, &hi);
      for (int j = lo; j <= hi; ++j) {
        if (j >= nExcludedPointMaskLength || pExcludedPointMask[size_t(j) + 1] == 0) continue;
        float v = y->pData[j];
        if (log && v <= 0) continue;
        if (!any) {
          ODMin = ODMax = v;
          any = true;
        } else {
          ODMin = std::min(ODMin, v);
          ODMax = std::max(ODMax, v);
        }
      }
    }
    if (!any) ODMax = ODMin;
  } else {
    for (int k = 0; k < KurvenZahl; ++k) {
      CCurve* c = ppDaten[size_t(k)];
      if (c == nullptr) continue;
      int lo, hi;
      PointRange(k, &lo, &hi);
      float mn = c->GetYMinInXRangeLimInd(xmin, xmax, lo, hi + 1);
      float mx = c->GetYMaxInXRangeLimInd(xmin, xmax, lo, hi + 1);
      if (k == 0 || mn < ODMin) ODMin = mn;
      if (k == 0 || mx > ODMax) ODMax = mx;
    }
    if (ODMin > 0 && AbszissaFromZero) ODMin = 0;
  }
  if (ODMax == ODMin) {
    if (log) {
      ODMax = float(ODMax * 10.0);
      ODMin = float(ODMin * 0.1);
      // Multiplying leaves zeros in place, so 0..0 is turned into 0.1..1 to give the logarithm
      // positive ends.
      if (ODMax == 0) ODMax = 1;
      if (ODMin == 0) ODMin = float(0.1 * ODMax);
    } else {
      ODMax = float(ODMax + 1.0);
      ODMin = float(ODMin - 1.0);
    }
  } else if (margins && log) {
    LogMargins(ODMin, ODMax);
  } else if (margins) {
    // The points at the extremes (a residual plot's largest deviations) lie inside the frame,
    // not on its lines; a range from 0 keeps 0 at its foot.
    const float span = ODMax - ODMin;
    ODMax = float(ODMax + kMarginFraction * span);
    if (!(AbszissaFromZero && ODMin == 0)) ODMin = float(ODMin - kMarginFraction * span);
  }
  HasChanged = 0;
  ComputeXCoefficients();
  ComputeYCoefficients();
}

// Takes x in frame scale and y in canvas units. The outputs may be null and are written only on a
// hit.
bool CWINPlot::CheckClickAction(float x, float y, float* px, float* py) {
  if (XRMin == 0 && XRMax == 0 && YODMin == 0 && YODMax == 0) return false;
  double cx = kClickScale * x;
  // The strip of height nButtonSize below the top line, where the number button sits, does not
  // count as data area. With YODMax 100 and a size of 40, hits start at y = 140.
  double top = double(YODMax) + nButtonSize;
  bool inX = cx >= std::min(XRMin, XRMax) && cx <= std::max(XRMin, XRMax);
  bool inY = y >= std::min(double(YODMin), top) && y <= std::max(double(YODMin), top);
  if (!inX || !inY) return false;
  int X = CanvasInt(cx), Y = CanvasInt(y);
  if (px != nullptr) *px = XToR(X);
  if (py != nullptr) *py = YToOD(Y);
  return true;
}
