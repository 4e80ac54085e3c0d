// The error-surface plot: its display objects over the map store, the buttons, the live update of
// a growing two-parameter map and the clean-up.
// Every view covers the points its array holds (the two-parameter views and lines are not stretched
// to nChiSquareMapMax entries, which an external caller may lower), and a count larger than its
// array is cut to the array.
#include "fit/error_surface_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "fit/state.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "platform/backend.h"
#include "platform/metafile.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/state.h"
#include "plot/symbol.h"
#include "plot/winplot.h"
#include "platform/app_window.h"

namespace {

// Names the y axis of a one-parameter plot and captions the colour bar of a two-parameter one; the
// external mode puts its own texts in both places.
constexpr const char* kESChiLabel = "global red chisq.";
constexpr platform::Color kESFirstLineColour = platform::Rgb(200, 0, 200);
constexpr platform::Color kESSecondLineColour = platform::Rgb(255, 0, 0);
constexpr platform::Color kESBlack = platform::Rgb(0, 0, 0);
constexpr platform::Color kESButtonOn = platform::Rgb(255, 150, 150);

// Points an array of n + 1 entries holds, at most `count`.
int ESHeld(const std::vector<float>& v, int count) {
  // Entry 0 of the 1-based arrays carries no point, so 101 entries hold 100 points: a count of 250
  // is cut to 100, while an empty vector or a negative count gives 0.
  const int held = v.empty() ? 0 : static_cast<int>(v.size()) - 1;
  return std::max(0, std::min(count, held));
}

// A view over a[1..n] (an empty vector when n is 0).
std::unique_ptr<CVector> ESView(std::vector<float>& a, int n) {
  auto v = std::make_unique<CVector>();
  if (n > 0) v->UseNRCArray(a.data(), static_cast<unsigned>(n), 1);
  return v;
}

// Destroys the plot and every view and curve, keeping the buttons and the map.
void ESDestroyDisplayObjects() {
  // Each user goes before the objects whose raw pointers it was given: the plot first, then the
  // curves, then the vectors. Once the plot pointer is null, ESLimitCurves, ESFollowMapArrays and
  // ESDrawErrorSurfacePlotNow return early.
  ErrorSurfaceState& s = TheErrorSurfaceState();
  s.pESErrorSurfacePlot.reset();
  s.pChiSquareMapCurve.reset();
  s.pC1ConfLimit.reset();
  s.pC2ConfLimit.reset();
  s.pCLineMIN.reset();
  s.pChiSquareMapParaV.reset();
  s.pChiSquareMapChiV.reset();
  s.pV1ConfLimitX.reset();
  s.pV1ConfLimitY.reset();
  s.pV2ConfLimitX.reset();
  s.pV2ConfLimitY.reset();
  s.pVLineMINX.reset();
  s.pVLineMINY.reset();
}

// The curve of a line over its held points, or null when it has no arrays.
void ESMakeLine(std::vector<float>& x, std::vector<float>& y, int count,
                std::unique_ptr<CVector>& vx, std::unique_ptr<CVector>& vy,
                std::unique_ptr<CCurve>& curve) {
  // With an empty array the curve stays null, which addLine and ESLimitCurves take as "no such
  // line". Otherwise both views get the smaller of the two point counts, so x and y stay paired.
  if (x.empty() || y.empty()) return;
  const int n = std::min(ESHeld(x, count), ESHeld(y, count));
  vx = ESView(x, n);
  vy = ESView(y, n);
  curve = std::make_unique<CCurve>(vx.get(), vy.get());
}

// When either flag is set, -1 is a marker and not a chi-square, so it must not stretch the colour
// scale: for 1.2, -1, 1.5 the scale runs from 1.2 to 1.5 instead of starting at -1.
bool ESSkipsMinus1() { return bESMinus1Black || bESMinus1Skip; }

// Smallest and largest of a[1..n], values of exactly -1 left out when skip is set; false when no
// value counts.
bool ESRange(const std::vector<float>& a, int n, bool skip, float* lo, float* hi) {
  // The first value that counts sets both ends, so the caller's initial numbers have no influence;
  // if none counts, *lo and *hi are left untouched.
  bool any = false;
  for (int i = 1; i <= n; ++i) {
    const float v = a[static_cast<size_t>(i)];
    if (skip && v == -1.0f) continue;
    if (!any || v < *lo) *lo = v;
    if (!any || v > *hi) *hi = v;
    any = true;
  }
  return any;
}

// Index limits of the two-parameter curves: map, first line, second line, minimum line.
void ESLimitCurves() {
  ErrorSurfaceState& s = TheErrorSurfaceState();
  CWINPlot* plot = s.pESErrorSurfacePlot.get();
  if (!plot) return;
  // The index k has to match the order in which MakeErrorSurfacePlot adds the curves. A null curve
  // uses up no index, so without the second line the minimum line is curve 2 and not 3.
  int k = 0;
  auto limit = [&](const CCurve* c, int count) {
    if (!c) return;
    // Limits are zero-based and inclusive, unlike the 1-based arrays: 25 points give 0 to 24.
    plot->LoadIndexLimits(k++, 0, count - 1);
  };
  limit(s.pChiSquareMapCurve.get(), nChiSquareMap);
  limit(s.pC1ConfLimit.get(), npline68);
  limit(s.pC2ConfLimit.get(), npline95);
  limit(s.pCLineMIN.get(), nplineMIN);
}

std::unique_ptr<CScreenButton> ESNewButton(platform::AppWindow* pWind, int top, int left, int bottom,
                                           int right, const char* text, platform::Color back,
                                           platform::Color on) {
  // The button starts in its off state and shows the same text in both states, so only the
  // background colour passed for each state differs. It is recorded before it is played, and a
  // null window still leaves a recording for ESDrawErrorSurfacePlotNow to play later.
  auto b = std::make_unique<CScreenButton>();
  b->nstates = 2;
  b->bonstate = false;
  b->SetFrame(static_cast<float>(top), static_cast<float>(left), static_cast<float>(bottom),
              static_cast<float>(right));
  b->SetButtonText(text, static_cast<int>(std::strlen(text)), text,
                   static_cast<int>(std::strlen(text)));
  b->ButtonBackgroundColor = back;
  b->ButtonBackgroundColorON = on;
  b->OwnMetaFile = true;
  b->DrawScreenButtonMetaFile();
  if (pWind) b->PlayButton(pWind);
  return b;
}

// A shown two-parameter plot follows map arrays that were stored anew; false without one.
bool ESFollowMapArrays() {
  ErrorSurfaceState& s = TheErrorSurfaceState();
  CWINPlot* plot = s.pESErrorSurfacePlot.get();
  if (!plot || ErrorSurfaceDim != 2 || !s.pChiSquareMapParaV || !s.pChiSquareMapChiV)
    return false;
  // The three arrays describe the same points, so the shortest one sets the count for all of them.
  const int n = std::min({ESHeld(pChiSquareMapPara, nChiSquareMap),
                          ESHeld(pChiSquareMapPara2, nChiSquareMap),
                          ESHeld(pChiSquareMapChi, nChiSquareMap)});
  if (n == 0) return false;
  // Assigning new contents to a vector can move its storage, so the addresses handed over earlier
  // have to be renewed here before the next drawing. In a two-parameter map pChiSquareMapChiV
  // views the second parameter; the chi-square itself reaches the plot only as colour data.
  s.pChiSquareMapParaV->UseNRCArray(pChiSquareMapPara.data(), static_cast<unsigned>(n), 1);
  s.pChiSquareMapChiV->UseNRCArray(pChiSquareMapPara2.data(), static_cast<unsigned>(n), 1);
  plot->AddColorDensity(0, pChiSquareMapChi.data(), 1, n, false);
  ESLimitCurves();
  return true;
}

}  // namespace

void ESSetupButtons(platform::AppWindow* pWind) {
  ErrorSurfaceState& s = TheErrorSurfaceState();
  // The texts are chosen when a button is created. One that already exists is kept with its old
  // text, so after a change of mode the new texts appear only once ESKillButtons has removed the
  // old buttons.
  const bool ext = bES_EXTERNAL;
  auto text = [&](const char* own, const char* external) { return ext ? external : own; };
  if (!s.pESErrorSurfaceSaveButton)
    s.pESErrorSurfaceSaveButton =
        ESNewButton(pWind, 50, 30, 74, 220,
                    text("SAVE error surface projection", ESExt_SaveButtonString),
                    platform::Rgb(150, 150, 250), kESButtonOn);
  if (!s.pESErrorSurfaceCopyButton)
    s.pESErrorSurfaceCopyButton =
        ESNewButton(pWind, 75, 30, 99, 220,
                    text("COPY error surface projection", ESExt_CopyButtonString),
                    platform::Rgb(200, 250, 200), kESButtonOn);
  if (!s.pESErrorSurfacePLevelButton)
    s.pESErrorSurfacePLevelButton =
        ESNewButton(pWind, 100, 30, 124, 220, text("probe P-level", ESExt_PLevelButtonString),
                    platform::Rgb(150, 250, 150), kESButtonOn);
  if (!s.pESErrorSurfaceCancelButton)
    s.pESErrorSurfaceCancelButton =
        ESNewButton(pWind, 125, 30, 149, 220,
                    text("CANCEL error surface projection", ESExt_CancelButtonString),
                    platform::Rgb(200, 200, 200), kESButtonOn);
  // Depends on ErrorSurfaceDim, which MakeErrorSurfacePlot therefore sets before it calls this
  // function.
  if (ErrorSurfaceDim == 2 && !s.pESErrorSurfaceRescaleButton) {
    // 1.4 as the canvas ratio (a float) times the frame's right edge, in double: 1119.
    const int r = static_cast<int>(static_cast<double>(xyExtentRatio) * ESFRAMEright);
    s.pESErrorSurfaceRescaleButton =
        ESNewButton(pWind, ESFRAMEtop + 10, r + 30, ESFRAMEtop + 35, r + 90,
                    text("rescale", ESExt_RescaleButtonString), platform::Rgb(200, 200, 200),
                    platform::Rgb(150, 150, 150));
  }
}

// Null pointers are what ESSetupButtons tests for, so its next call builds the buttons again with
// the texts of the mode then in force.
void ESKillButtons() {
  ErrorSurfaceState& s = TheErrorSurfaceState();
  s.pESErrorSurfaceSaveButton.reset();
  s.pESErrorSurfaceCopyButton.reset();
  s.pESErrorSurfacePLevelButton.reset();
  s.pESErrorSurfaceCancelButton.reset();
  s.pESErrorSurfaceRescaleButton.reset();
}

void MakeErrorSurfacePlot(platform::AppWindow* pWind, int dimension) {
  // Returns before anything is changed, so a plot already shown survives a call with no points or
  // with another dimension.
  if (nChiSquareMap == 0 || (dimension != 1 && dimension != 2)) return;
  ErrorSurfaceState& s = TheErrorSurfaceState();
  ErrorSurfaceDim = dimension;
  ESDestroyDisplayObjects();
  const bool two = dimension == 2;
  // The second axis is the chi-square for one held parameter and the second parameter for two,
  // where the chi-square becomes the colour.
  std::vector<float>& second = two ? pChiSquareMapPara2 : pChiSquareMapChi;
  const int n = std::min({ESHeld(pChiSquareMapPara, nChiSquareMap),
                          ESHeld(second, nChiSquareMap),
                          ESHeld(pChiSquareMapChi, nChiSquareMap)});
  if (n == 0) return;
  // The cut count is written back so that later readers stay inside the arrays: a count of 250
  // over arrays of 201 entries becomes 200.
  nChiSquareMap = n;
  s.pChiSquareMapParaV = ESView(pChiSquareMapPara, n);
  s.pChiSquareMapChiV = ESView(second, n);
  s.pChiSquareMapCurve =
      std::make_unique<CCurve>(s.pChiSquareMapParaV.get(), s.pChiSquareMapChiV.get());
  // An external two-parameter map gets no contour or minimum lines. Their curves stay null after
  // ESDestroyDisplayObjects, and the steps below pass over them.
  if (!two || !bES_EXTERNAL) {
    ESMakeLine(p1ConfLimitX, p1ConfLimitY, npline68, s.pV1ConfLimitX, s.pV1ConfLimitY,
               s.pC1ConfLimit);
    ESMakeLine(p2ConfLimitX, p2ConfLimitY, npline95, s.pV2ConfLimitX, s.pV2ConfLimitY,
               s.pC2ConfLimit);
    if (two)
      ESMakeLine(pLineMINX, pLineMINY, nplineMIN, s.pVLineMINX, s.pVLineMINY, s.pCLineMIN);
  }

  s.pESErrorSurfacePlot = std::make_unique<CWINPlot>();
  CWINPlot& plot = *s.pESErrorSurfacePlot;
  plot.SetFrame(ESFRAMEtop, ESFRAMEleft, ESFRAMEbottom, ESFRAMEright);
  // The map has to be the first curve added: the colour data, the symbol and the index limits all
  // address it as curve 0.
  plot.AddCurve(s.pChiSquareMapCurve.get());
  if (!two) {
    plot.SetSymbol(0, BOLDLINE);
    plot.SetCurveColor(0, kESBlack);
  } else {
    plot.AddColorDensity(0, pChiSquareMapChi.data(), 1, n, false);
    plot.LoadIndexLimits(0, 0, n - 1);
    plot.AddColorDensityBar(0);
    plot.AddColorDensityTicks();
    plot.MakeColorDensityStartPurple(true);
    plot.SetSymbol(0, SOLIDRECT);
    plot.SetSymbolSize(3);  // also the plot-wide error-bar caption: 4
    // Black wins when both flags are set, because the skip flag is looked at only in the else
    // branch.
    if (bESMinus1Black)
      plot.SetColorDensityMinus1BlackON();
    else if (bESMinus1Skip)
      plot.SetColorDensityMinus1SkipON();
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0, c0 = 0, c1 = 0;
    ESRange(pChiSquareMapPara, n, false, &x0, &x1);
    ESRange(pChiSquareMapPara2, n, false, &y0, &y1);
    plot.SetRange(x0, x1, y0, y1);
    // The colour range is fixed only if at least one value counts; a map made up wholly of skipped
    // -1 markers has no minimum or maximum to set.
    if (ESRange(pChiSquareMapChi, n, ESSkipsMinus1(), &c0, &c1))
      plot.AddColorDensityFixMinMax(c0, c1);
  }
  // Curve 0 is the map, so lines start at 1, and k advances only for a line that exists. Changing
  // the order of the calls below means changing ESLimitCurves too.
  int k = 1;
  auto addLine = [&](CCurve* c, SYMBOL symbol, platform::Color colour, int count) {
    if (!c) return;
    plot.AddCurve(c);
    plot.SetSymbol(k, symbol);
    plot.SetCurveColor(k, colour);
    if (two) plot.LoadIndexLimits(k, 0, count - 1);
    ++k;
  };
  addLine(s.pC1ConfLimit.get(), LINE, kESFirstLineColour, npline68);
  addLine(s.pC2ConfLimit.get(), LINE, kESSecondLineColour, npline95);
  if (two) addLine(s.pCLineMIN.get(), BOLDLINE, kESBlack, nplineMIN);

  // Held parameter names are 1-based, so name(2) needs a vector of at least three entries; a
  // missing name becomes an empty label.
  auto name = [](int i) {
    return static_cast<int>(ppConstrainedParameterNames.size()) > i
               ? ppConstrainedParameterNames[static_cast<size_t>(i)]
               : std::string();
  };
  if (bES_EXTERNAL) {
    plot.SetXLabel(ESExt_XLabel);
    plot.SetYLabel(ESExt_YLabel);
    if (two) plot.AddColorDensityBarCaption(0, -10, ESExt_Title);
  } else if (!two) {
    plot.SetXLabel(name(1).c_str());
    plot.SetYLabel(kESChiLabel);
  } else {
    plot.SetXLabel(name(1).c_str());
    plot.SetYLabel(name(2).c_str());
    plot.AddColorDensityBarCaption(0, -10, kESChiLabel);
  }
  // Recorded last, after the curves, ranges and labels have been set.
  plot.MakeMetaFile();
  bESCursor = true;
  platform::SetCursor(platform::CursorShape::Cross);
  ESSetupButtons(pWind);
  bESShowErrorSurfacePlot = true;
}

void ESDrawErrorSurfacePlotNow(platform::AppWindow* pWind, bool clearFirst) {
  ErrorSurfaceState& s = TheErrorSurfaceState();
  if (!s.pESErrorSurfacePlot) return;
  // The recording is renewed even without a window, so it reflects the current arrays and limits
  // for whoever plays it next.
  s.pESErrorSurfacePlot->MakeMetaFile();
  if (!pWind) return;
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*pWind);
  const platform::Size client = pWind->ClientSize();
  // The anisotropic mode maps the fixed paint canvas onto the whole client area, with separate
  // scales across and down, so plot and buttons keep their canvas coordinates at every window
  // size.
  dc->SetMapMode(platform::MapMode::Anisotropic);
  dc->SetWindowOrg({0, 0});
  dc->SetViewportOrg({0, 0});
  dc->SetWindowExt({kPaintCanvasWidth, kPaintCanvasHeight});
  dc->SetViewportExt({client.cx, client.cy});
  if (clearFirst)
    dc->FillRect(platform::Rect{1, 1, kPaintCanvasWidth, kPaintCanvasHeight},
                 platform::WhiteBrush());
  // The canvas extent and origin are set again after each playback, so a mapping left behind by
  // one recording cannot shift or scale the next.
  auto play = [&](const platform::Metafile* mf) {
    if (!mf) return;
    mf->Play(*dc);
    dc->SetWindowExt({kPaintCanvasWidth, kPaintCanvasHeight});
    dc->SetWindowOrg({0, 0});
  };
  play(s.pESErrorSurfacePlot->GetHMetaFile());
  // Buttons are played after the plot and so end up on top of it; those not created are passed
  // over.
  for (const CScreenButton* b :
       {s.pESErrorSurfaceSaveButton.get(), s.pESErrorSurfaceCopyButton.get(),
        s.pESErrorSurfacePLevelButton.get(), s.pESErrorSurfaceCancelButton.get(),
        s.pESErrorSurfaceRescaleButton.get()})
    if (b) play(b->GetHMetaFile());
}

void Update2dErrorSurfacePlot(platform::AppWindow* pWind, int nColumns, const int* nPerColumn,
                              const float* columnX, float* const* columnY,
                              float* const* columnChi) {
  // The total sizes the flat map store, while the tallest column later sets the height of the
  // marks. Negative column counts add nothing to the total.
  int total = 0, tallest = 0;
  for (int c = 1; c <= nColumns; ++c) {
    total += std::max(0, nPerColumn[c]);
    tallest = std::max(tallest, nPerColumn[c]);
  }
  // Points beyond the limit are dropped from the end: columns of 40, 60 and 30 points with a limit
  // of 100 keep the first two whole and lose the third. A limit of 90 would cut the second after
  // 50 points.
  const int n = std::max(0, std::min(total, nChiSquareMapMax));
  if (n == 0) return;  // nothing mapped: the map shown stays
  pChiSquareMapPara.assign(static_cast<size_t>(n) + 1, 0.0f);
  pChiSquareMapPara2.assign(static_cast<size_t>(n) + 1, 0.0f);
  pChiSquareMapChi.assign(static_cast<size_t>(n) + 1, 0.0f);
  int k = 0;
  for (int c = 1; c <= nColumns && k < n; ++c)
    for (int j = 1; j <= nPerColumn[c] && k < n; ++j) {
      ++k;
      pChiSquareMapPara[static_cast<size_t>(k)] = columnX[c];
      pChiSquareMapPara2[static_cast<size_t>(k)] = columnY[c][j];
      pChiSquareMapChi[static_cast<size_t>(k)] = columnChi[c][j];
    }
  // Must be set before ESFollowMapArrays, which takes its point count from it. Without a
  // two-parameter plot the map is still stored, but nothing is drawn.
  nChiSquareMap = n;
  if (!ESFollowMapArrays()) return;
  CWINPlot* plot = pESErrorSurfacePlot.get();
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0, c0 = 0, c1 = 0;
  ESRange(pChiSquareMapPara, n, false, &x0, &x1);
  ESRange(pChiSquareMapPara2, n, false, &y0, &y1);
  // Values of -1 are not left out here; MapArea breaks off at a negative test result instead of
  // storing it.
  ESRange(pChiSquareMapChi, n, false, &c0, &c1);
  plot->AddColorDensityFixMinMax(c0, c1);
  // Leaves a margin of 5% on each side so that marks at the edge are not centred on the frame: x
  // from 2 to 4 is shown from 1.9 to 4.1.
  const float dx = 0.05f * (x1 - x0), dy = 0.05f * (y1 - y0);
  plot->SetRange(x0 - dx, x1 + dx, y0 - dy, y1 + dy);
  // Half the width of a column in canvas units, rounded down, plus 1 against gaps: a frame 980
  // units wide with 12 columns gives 40 + 1 = 41.
  if (nColumns > 0)
    plot->AsymDataMarkSize =
        static_cast<int>(xyExtentRatio * (ESFRAMEright - ESFRAMEleft) / (2.0 * nColumns)) + 1;
  // Half the height of a row in the column with the most points; a frame 500 high with 25 points
  // gives 10. Shorter columns use the same mark size.
  if (tallest > 0)
    plot->DataMarkSize = static_cast<int>((ESFRAMEbottom - ESFRAMEtop) / (2.0 * tallest));
  // This is a static member, so the value applies to every CWINPlot. A mark size of 7 gives
  // floor(10.5) = 10.
  CWINPlot::ErrorBarCaption = static_cast<int>(std::floor(1.5 * plot->DataMarkSize));
  ESLimitCurves();
  ESDrawErrorSurfacePlotNow(pWind, true);
}

// The display objects go first because they were given addresses inside the arrays freed next.
// Swapping with an empty vector releases the memory, which clear() need not do. The external mode
// ends here too, so ESSetExternalMode has to be called again before another external plot.
void CleanUpErrorSurfacePlot(platform::AppWindow* pWind, bool withButtons) {
  ESDestroyDisplayObjects();
  for (std::vector<float>* v : {&pChiSquareMapPara, &pChiSquareMapPara2, &pChiSquareMapChi,
                                &p1ConfLimitX, &p1ConfLimitY, &p2ConfLimitX, &p2ConfLimitY,
                                &pLineMINX, &pLineMINY})
    std::vector<float>().swap(*v);
  nChiSquareMap = 0;
  bESShowErrorSurfacePlot = false;
  if (withButtons) ESKillButtons();
  bES_EXTERNAL = false;
  bESMinus1Skip = false;
  bESCursor = false;
  platform::SetCursor(platform::CursorShape::Arrow);
  if (pWind) pWind->ExPaint();
}

void ESStoreMap(int n, const float* x, const float* y, const float* chi) {
  // A negative count is treated as 0, which leaves arrays with just the unused entry 0. A null
  // source leaves its array filled with zeros at full length, so the three arrays keep equal
  // sizes.
  n = std::max(0, n);
  auto copy = [n](std::vector<float>& to, const float* from) {
    to.assign(static_cast<size_t>(n) + 1, 0.0f);
    if (from)
      for (int i = 1; i <= n; ++i) to[static_cast<size_t>(i)] = from[i];
  };
  copy(pChiSquareMapPara, x);
  copy(pChiSquareMapPara2, y);
  copy(pChiSquareMapChi, chi);
  // The limit drops to n as well: after 50 points have been stored, Update2dErrorSurfacePlot keeps
  // at most 50 of a larger map.
  nChiSquareMap = nChiSquareMapMax = n;
  // Moves a shown two-parameter plot to the new arrays, but neither recomputes its axis and colour
  // ranges nor redraws it. The result is ignored because storing a map without a plot is a normal
  // case.
  ESFollowMapArrays();
}

void ESSetExternalMode(bool minus1Skip, const char* save, const char* copy, const char* pLevel,
                       const char* cancel, const char* rescale, const char* title,
                       const char* xLabel, const char* yLabel) {
  // Call this before MakeErrorSurfacePlot, which reads the mode, the labels and, through
  // ESSetupButtons, the button texts while it builds the plot.
  bES_EXTERNAL = true;
  bESMinus1Skip = minus1Skip;
  // Taking the array by reference keeps its full size for sizeof, where a plain pointer would give
  // the pointer's size. The "%s" format copies percent signs in a caller's text literally, and
  // snprintf ends a cut text with a null.
  auto set = [](char (&to)[kESExtTextLen], const char* from) {
    std::snprintf(to, sizeof to, "%s", from ? from : "");
  };
  set(ESExt_SaveButtonString, save);
  set(ESExt_CopyButtonString, copy);
  set(ESExt_PLevelButtonString, pLevel);
  set(ESExt_CancelButtonString, cancel);
  set(ESExt_RescaleButtonString, rescale);
  set(ESExt_Title, title);
  set(ESExt_XLabel, xLabel);
  set(ESExt_YLabel, yLabel);
}
