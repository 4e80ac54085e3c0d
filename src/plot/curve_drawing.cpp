// CWINPlot::DrawCurve: one curve of the plot into a drawing context — point range, thinning,
// random order, visibility runs, connecting lines, marks, excluded points, colour density, error
// bars, legends and projections. Also the two drawing facilities without callers
// (DrawErrorBars, DrawFunction).
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/messages.h"
#include "plot/state.h"
#include "plot/winplot.h"

namespace {


constexpr platform::Color kWhite = 0xFFFFFF;
constexpr int kLineLegendSpacing = 15;   // canvas units between line-legend rows
constexpr int kCurveLegendSpacing = 20;  // canvas units between curve-legend rows

}  // namespace

void CWINPlot::DrawCurve(PlotDC& DC, int nr) {
  if (nr < 0 || nr >= KurvenZahl) return;
  const CCurve* curve = ppDaten[size_t(nr)];
  if (curve == nullptr || curve->X == nullptr || curve->Y == nullptr) return;
  const float* X = curve->X->pData;
  const float* Y = curve->Y->pData;
  const int n = int(std::min(curve->X->GetSize(), curve->Y->GetSize()));

  // 1. Range first .. end - 1 (limits compared as unsigned).
  int first = 0, end = n;
  if (piUseIndexLimits[size_t(nr)] != 0) {
    unsigned up = unsigned(piUpperIndexLimit[size_t(nr)]) + 1u;
    if (up < unsigned(n)) end = int(up);
    if (unsigned(piLowerIndexLimit[size_t(nr)]) < unsigned(n)) first = piLowerIndexLimit[size_t(nr)];
  }
  if (end <= 0 || X == nullptr || Y == nullptr) return;

  // 2. Numbered line legend.
  for (int k = 0; k < nLineLegend; ++k) {
    platform::Color c = GetCurveColor(k);
    DC.SelectObject(platform::SolidPen(c));
    DC.SelectObject(platform::SolidBrush(c));
    int y = YODMax + kLineLegendSpacing * k;
    DC.MoveTo(XRMin + 5, y + 5);
    DC.LineTo(XRMin + 25, y + 5);
    DC.MoveTo(XRMin + 30, y - 3);
    DC.SetTextAlign(platform::TextAlign::UpdateCP);
    DC.TextOut(XRMin + 30, y - 3, std::to_string(k + 1));
    DC.RestorePen();
    DC.RestoreBrush();
  }

  // 3. Drawing objects.
  int symb = GetCurveSymbol(nr);
  const platform::Color color = GetCurveColor(nr);
  const platform::Pen curvePen = platform::SolidPen(color);
  const platform::Brush curveBrush = platform::SolidBrush(color);
  const platform::Pen excludedPen = platform::SolidPen(cExcludedColor);
  const MarkPens pens{curvePen, platform::SolidPen(kWhite)};
  DC.SelectObject(curvePen);
  if (symb == OPENCIRCLE)
    DC.SelectStockObject(platform::HollowBrush());
  else
    DC.SelectObject(curveBrush);

  // 4. Filled polygon through points 0 .. end - 1.
  if (symb == FILLEDPOLYGON) {
    std::vector<platform::Point> pts;
    pts.reserve(size_t(end));
    for (int i = 0; i < end; ++i) pts.push_back({RToX(X[i]), ODToY(Y[i])});
    DC.Polygon(pts);
    DC.RestorePen();
    DC.RestoreBrush();
    return;
  }

  // 5. Preparation.
  const bool isDensity = bWithColorDensity && ColorDensityCurveNb == nr;
  const bool densityFixY = isDensity && bwithColorDensityFixYScale;
  if (withlegend != 0 && symb != NO && !legend[size_t(nr)].empty()) {
    int y = YODMax + kCurveLegendSpacing * nr + 5;
    DC.MoveTo(XRMin + 5, y);
    DC.SetTextAlign(platform::TextAlign::UpdateCP);
    platform::Color old = DC.TextColor();
    DC.SetTextColor(color);
    DC.TextOut(XRMin + 5, y, legend[size_t(nr)]);
    DC.SetTextColor(old);
  }
  if (isDensity) {
    ColorDensityScale = 0;
    if (pColorDensity != nullptr && ColorDensityLength > 0) {
      ColorDensityScale = pColorDensity[0];
      for (int j = 1; j < ColorDensityLength; ++j)
        if (pColorDensity[j] > ColorDensityScale) ColorDensityScale = pColorDensity[j];
    }
  }
  if (bRandomizePlotOrder) MakeRandomPlotOrderForCurve(first, end);
  const bool useOrder = bRandomizePlotOrder && iPlotOrderSize != 0 && pPlotOrder != nullptr;
  const bool logX = bPlotXLinDataInLogScale, logY = bPlotYLinDataInLogScale;
  const int every = iDiluteDisplayEveryNth;
  const bool withUp = bWithUpErrors && nr <= ErrorDataMax && size_t(nr) < ppUpErrorData.size() &&
                      ppUpErrorData[size_t(nr)] != nullptr;
  const bool withDown = bWithDownErrors && nr <= ErrorDataMax &&
                        size_t(nr) < ppDownErrorData.size() &&
                        ppDownErrorData[size_t(nr)] != nullptr;
  bool run = false;
  float r = first < n ? X[first] : 0.0f;
  int counter = every;
  int lastX = 0, lastY = 0;

  // 6. Points.
  for (int k = first; k < end; ++k) {
    int i = k;
    if (useOrder && k + 1 <= iPlotOrderSize) i = pPlotOrder[k + 1] - 1;
    if (i < 0 || i >= n) continue;
    if (counter == every) {
      counter = 1;
    } else {
      if (counter < INT_MAX) ++counter;
      continue;
    }

    // 6.1 Colour of a colour-density point.
    const bool pointColored = isDensity && ColorDensityScale != 0 && i < ColorDensityLength;
    if (pointColored) {
      fcurrcol = RelativeColorDensityValue(i);
      currcol = CalculateRelativeColorFromMap(fcurrcol);
      DC.SelectObject(platform::SolidPen(currcol));
      DC.SelectObject(platform::SolidBrush(currcol));
    }
    // 6.2 Values.
    const float prevx = r;
    r = X[i];
    const float od = Y[i];
    const bool maskIncluded = i < nExcludedPointMaskLength &&
                              pExcludedPointMask[size_t(i) + 1] != 0;
    // 6.3 Rescale request.
    if ((ExternXRange == 0 || (RMin <= r && r <= RMax)) && !densityFixY &&
        (od > ODMax || od < ODMin) && (!bDontScaleExcluded || maskIncluded))
      RescaleNecessary = 1;
    // 6.4 Excluded point.
    const bool excluded = nExcludedPointMaskLength != 0 && i < nExcludedPointMaskLength &&
                          pExcludedPointMask[size_t(i) + 1] == 0;
    const int savedSymb = symb, savedSize = DataMarkSize;
    if (excluded) {
      DC.SelectObject(excludedPen);
      symb = sExcludedSymbol;
      DataMarkSize = iExcludedSize;
    }
    // 6.5 Visibility.
    const bool inX = RMin <= r && r <= RMax;
    const bool shown = (ODMin <= od && od <= ODMax && (inX || (logX && r == 0) || (logY && od == 0))) ||
                       (inX && densityFixY);
    if (!shown) {
      run = false;
    } else {
      // 6.6 Position and segment.
      const int xx = RToX(r);
      const int yy = densityFixY ? ODToColorDensityFixY(od) : ODToY(od);
      int px, py;
      const bool firstOfRun = !run;
      if (firstOfRun) {
        run = true;
        px = xx;
        py = yy;
        DC.MoveTo(xx, yy);
      } else {
        px = lastX;
        py = lastY;
        const bool noLine = WITHLINE == 0 || symb == NO || symb == BARGRAPH || symb == DASH ||
                            isDensity;
        if ((noLine && symb != LINE) || (bNoXBackTrack && r < prevx))
          DC.MoveTo(xx, yy);
        else
          DC.LineTo(xx, yy);
      }
      lastX = xx;
      lastY = yy;
      // 6.7 Mark.
      const bool skipMark = ColorDensityMinus1Skip && i < ColorDensityLength &&
                            pColorDensity != nullptr && pColorDensity[i] == -1.0f;
      if (!skipMark) DrawMark(DC, symb, xx, yy, px, py, nr, i, pens, firstOfRun, i == end - 1);
      // 6.8 Error bars (absolute y ends of the bars).
      const int c = ErrorBarCaption;
      if (withUp) {
        int t = ODToY(ppUpErrorData[size_t(nr)]->GetValue(i));
        DC.MoveTo(xx - c, t);
        DC.LineTo(xx + c, t);
        DC.MoveTo(xx, t);
        DC.LineTo(xx, yy);
      }
      if (withDown) {
        int t = ODToY(ppDownErrorData[size_t(nr)]->GetValue(i));
        DC.MoveTo(xx - c, t);
        DC.LineTo(xx + c, t);
        DC.MoveTo(xx, t);
        DC.LineTo(xx, yy);
      }
    }
    // 6.9 Restore.
    if (excluded) {
      symb = savedSymb;
      DataMarkSize = savedSize;
      DC.SelectObject(curvePen);
    }
    if (pointColored) {
      DC.SelectObject(curvePen);
      DC.SelectObject(curveBrush);
    }
  }

  // 7. Projections of the colour-density curve.
  if (isDensity && bWithColorDensityProjections && ColorDensityScale != 0)
    DrawProjections(DC, end, curvePen, curveBrush);

  // 8. Clean-up.
  DC.RestorePen();
  DC.RestoreBrush();
}

void CWINPlot::NumberMark(PlotDC& DC, int X, int Y, int curve, int index) {
  char buf[20] = {};
  const CCurve* c = GetpData(curve);
  if (c == nullptr || c->Y == nullptr) return;
  if (index < 0 || c->Y->WriteInString(unsigned(index), buf, int(sizeof buf), YLabelScaleFactor) == 0)
    buf[0] = '\0';
  DC.MoveTo(X, Y);
  DC.SetTextAlign(platform::TextAlign::UpdateCP);
  DC.TextOut(X, Y, buf);
}

void CWINPlot::DrawErrorBars(PlotDC& DC, int iCurve, const float* sigups, const float* sigdowns,
                             int lowind, int highind, platform::Color col) {
  if (iCurve < 0 || iCurve >= KurvenZahl || sigups == nullptr || sigdowns == nullptr) return;
  const CCurve* curve = ppDaten[size_t(iCurve)];
  if (curve == nullptr || curve->X == nullptr || curve->Y == nullptr) return;
  const int n = int(std::min(curve->X->GetSize(), curve->Y->GetSize()));
  DC.SelectObject(platform::SolidPen(col));
  const int c = ErrorBarCaption;
  int counter = iDiluteDisplayEveryNth;
  for (int i = std::max(lowind, 0); i <= std::min(highind, n); ++i) {
    int k = i - lowind;
    if (k < 0 || k >= n) continue;
    if (counter == iDiluteDisplayEveryNth) {
      counter = 1;
    } else {
      if (counter < INT_MAX) ++counter;
      continue;
    }
    int x = RToX(curve->X->pData[k]), y = ODToY(curve->Y->pData[k]);
    int u = CanvasInt(double(sigups[i]) * abb22), d = CanvasInt(double(sigdowns[i]) * abb22);
    DC.MoveTo(x - c, y - u);
    DC.LineTo(x + c, y - u);
    DC.MoveTo(x, y - u);
    DC.LineTo(x, y);
    DC.MoveTo(x - c, y + d);
    DC.LineTo(x + c, y + d);
    DC.MoveTo(x, y + d);
    DC.LineTo(x, y);
  }
  DC.RestorePen();
}

void CWINPlot::DrawFunction(PlotDC& DC, float (*func)(float), int Resolution,
                            platform::Color col) {
  if (KurvenZahl == 0) {
    ErrorMessage("Plot function without data not yet implemented", 0);
    return;
  }
  if (func == nullptr || Resolution < 1) return;
  DC.MoveTo(RToX(RMin), ODToY(func(RMin)));
  DC.SelectObject(platform::SolidPen(col));
  for (int t = 1; t <= Resolution - 1; ++t) {
    float x = float(t * double(RMax - RMin) / Resolution + RMin);
    DC.LineTo(RToX(x), ODToY(func(x)));
  }
  DC.RestorePen();
}
