// Overlay metafiles: one curve, one vertical line (solid or dashed) or a highlight frame,
// recorded in the plot's current frame and mapping. The caller owns, plays and deletes them; the
// plot is left as it was (DataMarkSize is restored, no rescale is requested).
//
// A curve overlay draws the point range asked for, clipped to the curve: a range that starts at
// n - 1 or later keeps its start, and a range whose end lies before its start records nothing.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/nrutil.h"
#include "platform/services.h"
#include "plot/state.h"
#include "plot/winplot.h"

namespace {


// Records drawings in the plot's canvas coordinates, so that a curve, line or frame can be laid
// over it. The curve entry points check their input, bring it to 1-based float data in a CCurve
// and end in RecordCurveOverlay, where points are thinned, range-checked, joined and marked. That
// routine leaves the marks to DrawMark, which reads its size from the DataMarkSize member. The
// line and frame overlays share only OpenOverlay. For the curve methods a null handle means that
// there was nothing to record. MetaFileToClipboard works on the hMetaFile member instead.
constexpr platform::Color kOverlayWhite = 0xFFFFFF;
constexpr double kNearZero = 1e-30;
// Clipboard picture: 130 mm x 90 mm in units of 0.01 mm.
constexpr platform::Size kClipboardPictureSize{13000, 9000};

// Colour of row i of a 1-based RGB table (low eight bits of entries 1, 2, 3).
platform::Color RowColor(int** ppRGB, int i) {
  // Red lands in the low byte and blue in the third: a row of 255, 100, 0 gives 255 + 256 * 100 =
  // 25855. The mask wraps larger entries, so 300 counts as 44. Entry 0 is not read.
  const int* row = ppRGB[i];
  return platform::Color(row[1] & 0xFF) + 256u * platform::Color(row[2] & 0xFF) +
         65536u * platform::Color(row[3] & 0xFF);
}

// Opens an overlay recording: canvas extent, a pen and a brush of the colour.
std::unique_ptr<platform::RecordingDC> OpenOverlay(platform::Color col) {
  auto dc = std::make_unique<platform::RecordingDC>();
  dc->SetWindowExt(PlotCanvasExtent());
  dc->SelectPen(platform::SolidPen(col));
  dc->SelectBrush(platform::SolidBrush(col));
  return dc;
}

// Whether a symbol draws a mark in an overlay.
bool OverlayHasMark(int symb) {
  // NUMBER and BARGRAPH have a branch in DrawMark but are left out here, since both depend on a
  // curve number and an overlay passes -1 for it. A new mark kind must be listed here as well as
  // in DrawMark to show in overlays.
  switch (symb) {
    case CROSS:
    case CIRCLE:
    case TRIANGLE:
    case SQUARE:
    case FULLCIRCLE:
    case SYMPOINT:
    case CIRCLEDROP:
    case SOLIDSQUARE:
    case BOLDCROSS:
    case SOLIDRECT:
    case BOLDLINE:
    case ERASEBOLDLINE:
    case DASH:
    case OPENCIRCLE:
    case DOT:
    case BOLDLINECIRCLES:
    case EXTRABOLDLINECIRCLES:
    case SOLIDRECT2:
      return true;
    default:
      return false;
  }
}

}  // namespace

platform::MetafileHandle CWINPlot::GetExternVLineMetafile(float x, platform::Color col) {
  auto dc = OpenOverlay(col);
  const int X = RToX(x);
  // YODMin is the lower edge and has the larger canvas y. As the target pixel is left out, the
  // line keeps two pixels off both edges: with YODMin 400 and YODMax 50 it covers 398 up to 52. x
  // is not checked against the axis range here.
  dc->MoveTo(X, YODMin - 2);
  dc->LineTo(X, YODMax + 1);
  return dc->Close();
}

platform::MetafileHandle CWINPlot::GetExternVDottedLineMetafile(float x, platform::Color col) {
  auto dc = OpenOverlay(col);
  const int X = RToX(x);
  Dash(*dc, X, YODMin - 2, X, YODMax + 1);
  return dc->Close();
}

platform::MetafileHandle CWINPlot::GetHighlightFrameMetaFile(platform::Color col) {
  auto dc = OpenOverlay(col);
  // Each edge is dashed three times, on the edge and one pixel to either side, which gives a band
  // three pixels wide.
  for (int x : {XRMin, XRMin - 1, XRMin + 1, XRMax, XRMax - 1, XRMax + 1})
    Dash(*dc, x, YODMin, x, YODMax);
  for (int y : {YODMin, YODMin - 1, YODMin + 1, YODMax, YODMax - 1, YODMax + 1})
    Dash(*dc, XRMin, y, XRMax, y);
  return dc->Close();
}

// Common end of the curve overlays. Points are numbered from 1, and a non-null ppRGB switches from
// the single colour col to one colour per point. Its rows are indexed by point number in the
// curve, not by position within imin..imax, so the table must reach the last point drawn.
platform::MetafileHandle CWINPlot::RecordCurveOverlay(CCurve* pR, int imin, int imax,
                                                      platform::Color col, int** ppRGB,
                                                      SYMBOL symb, int newDataMarkSize) {
  if (pR == nullptr || pR->X == nullptr || pR->Y == nullptr) return nullptr;
  // The shorter vector sets the count, so unequal lengths never lead to a read past either end.
  const int n = int(std::min(pR->X->GetSize(), pR->Y->GetSize()));
  if (imax < imin || n == 0) return nullptr;
  // With n = 50, a request for -3..80 becomes 1..50, while 60..80 becomes 60..50 and is given up
  // on the next line.
  const int f = std::max(imin, 1), l = std::min(imax, n);
  if (f > l) return nullptr;
  const bool gradient = ppRGB != nullptr;
  const float* X = pR->X->pData;
  const float* Y = pR->Y->pData;

  platform::RecordingDC rec;
  PlotDC DC(rec);
  DC.SetWindowExt(PlotCanvasExtent());
  const platform::Pen pen = platform::SolidPen(gradient ? RowColor(ppRGB, f) : col);
  const platform::Brush brush = platform::SolidBrush(gradient ? RowColor(ppRGB, f) : col);
  DC.SelectObject(pen);
  // CIRCLE, FULLCIRCLE and OPENCIRCLE run the same code in DrawMark; the hollow brush chosen here
  // is what keeps the last one open.
  if (symb == OPENCIRCLE)
    DC.SelectStockObject(platform::HollowBrush());
  else
    DC.SelectObject(brush);
  MarkPens pens{pen, platform::SolidPen(kOverlayWhite)};
  // DrawMark takes its size from the member, not from a parameter. No path may leave the function
  // between this line and the restore after the loop, or the plot would keep the overlay's size.
  const int savedSize = DataMarkSize;
  DataMarkSize = newDataMarkSize;

  const bool logX = bPlotXLinDataInLogScale, logY = bPlotYLinDataInLogScale;
  // Marks that would touch the frame are held back only for single-colour overlays; a gradient
  // overlay draws them.
  const bool frameRule = bNoSymbolOnFrame && !gradient;
  const int size = newDataMarkSize;
  const bool marks = OverlayHasMark(symb);
  DC.MoveTo(RToX(X[f - 1]), ODToY(Y[f - 1]));
  bool run = false;
  // Starting at the full count makes the first point of the range a drawn one. With a value of 3,
  // points f, f + 3, f + 6 and so on are drawn.
  int counter = iDiluteDisplayEveryNth;
  float rPrev = X[f - 1];
  int lastX = 0, lastY = 0;
  for (int p = f; p <= l; ++p) {
    if (counter == iDiluteDisplayEveryNth) {
      counter = 1;
    } else {
      // For a setting below 1 the counter never meets it again after the first point, so it would
      // climb until it overflowed; the cap stops that.
      if (counter < INT_MAX) ++counter;
      continue;
    }
    const int k = p - 1;
    const float r = X[k], y = Y[k];
    const float rp = rPrev;
    // Updated before the range tests, so the back-track test compares with the last point that
    // survived thinning, even if that one was out of range.
    rPrev = r;
    if (gradient) {
      // DrawMark may select pens.curve itself, so it has to follow the row colour together with
      // the selected pen.
      pens.curve = platform::SolidPen(RowColor(ppRGB, p));
      DC.SelectObject(pens.curve);
    }
    const bool yOut = y < ODMin || y > ODMax;
    // Zero has no logarithm, so a zero coordinate on a logarithmic axis is excused from the x
    // limits. The y limits are tested separately and still apply.
    const bool xOut = (r < RMin || r > RMax) && !((logX && r == 0) || (logY && y == 0));
    if (yOut || xOut) {
      // Ending the run breaks the line: the next accepted point starts with a move, so nothing is
      // drawn across the gap.
      run = false;
      continue;
    }
    const int cx = RToX(r), cy = ODToY(y);
    // The mark must fit completely within the frame: with size 3 and x edges 100 and 500, cx has
    // to lie in 104..496. The y test has YODMax as its lower bound because canvas y grows
    // downwards.
    const bool inside = XRMin + size < cx && cx < XRMax - size && YODMax + size < cy &&
                        cy < YODMin - size;
    const bool skipMark = ColorDensityMinus1Skip && pColorDensity != nullptr &&
                          k < ColorDensityLength && pColorDensity[k] == -1.0f;
    if (run) {
      // A move replaces the line when lines are off, when x runs backwards and that is suppressed,
      // or for DASH, whose segments DrawMark draws from lastX, lastY.
      if ((WITHLINE == 0 && symb != LINE) || symb == DASH || (bNoXBackTrack && r < rp))
        DC.MoveTo(cx, cy);
      else
        DC.LineTo(cx, cy);
      if (marks && !(frameRule && !inside) && !skipMark)
        DrawMark(DC, symb, cx, cy, lastX, lastY, -1, k, pens, false, p == l);
    } else {
      // Under the frame rule a run cannot begin on a point too close to the frame. Once it has
      // begun, such a point still gets its line and loses only its mark.
      if (frameRule && !inside) continue;
      run = true;
      DC.MoveTo(cx, cy);
      // The point is passed as its own predecessor, so the thick-line marks see a segment of no
      // length and draw no strokes.
      if (marks && !skipMark) DrawMark(DC, symb, cx, cy, cx, cy, -1, k, pens, true, p == l);
    }
    lastX = cx;
    lastY = cy;
  }
  DataMarkSize = savedSize;
  return rec.Close();
}

platform::MetafileHandle CWINPlot::GetExternCurveMetafileLimInd(CCurve* pR, int imin, int imax,
                                                                platform::Color col, SYMBOL symb,
                                                                int newDataMarkSize) {
  return RecordCurveOverlay(pR, imin, imax, col, nullptr, symb, newDataMarkSize);
}

platform::MetafileHandle CWINPlot::GetExternCurveMetafile(CCurve* pR, platform::Color col,
                                                          SYMBOL symb, int newDataMarkSize) {
  // X is tested here because its size is read on the next line; a missing Y is caught by
  // RecordCurveOverlay.
  if (pR == nullptr || pR->X == nullptr) return nullptr;
  return RecordCurveOverlay(pR, 1, int(pR->X->GetSize()), col, nullptr, symb, newDataMarkSize);
}

platform::MetafileHandle CWINPlot::GetExternCurveMetafile(float* pX, float* pY, int ndat,
                                                          platform::Color col, SYMBOL symb,
                                                          int newDataMarkSize) {
  if (ndat < 1 || pX == nullptr || pY == nullptr) return nullptr;
  CVector vx, vy;
  vx.UseNRCArray(pX, unsigned(ndat), 1);
  vy.UseNRCArray(pY, unsigned(ndat), 1);
  CCurve curve(&vx, &vy);
  return RecordCurveOverlay(&curve, 1, ndat, col, nullptr, symb, newDataMarkSize);
}

platform::MetafileHandle CWINPlot::GetExternCurveMetafile(const double* pX, const double* pY,
                                                          int ndat, platform::Color col,
                                                          SYMBOL symb, int newDataMarkSize) {
  if (ndat < 1 || pX == nullptr || pY == nullptr) return nullptr;
  // The inputs are 1-based too: elements 1 to ndat are read, element 0 is not. The copies can be
  // freed after the call because the recording is closed by then.
  float* x = vector(1, ndat);
  float* y = vector(1, ndat);
  for (int i = 1; i <= ndat; ++i) {
    x[i] = float(pX[i]);
    y[i] = float(pY[i]);
  }
  platform::MetafileHandle h = GetExternCurveMetafile(x, y, ndat, col, symb, newDataMarkSize);
  free_vector(x, 1, ndat);
  free_vector(y, 1, ndat);
  return h;
}

platform::MetafileHandle CWINPlot::GetExternCurveMetafile(float* pX, const double* pY, int ndat,
                                                          platform::Color col, SYMBOL symb,
                                                          int newDataMarkSize) {
  if (ndat < 1 || pX == nullptr || pY == nullptr) return nullptr;
  float* y = vector(1, ndat);
  for (int i = 1; i <= ndat; ++i) y[i] = float(pY[i]);
  platform::MetafileHandle h = GetExternCurveMetafile(pX, y, ndat, col, symb, newDataMarkSize);
  free_vector(y, 1, ndat);
  return h;
}

platform::MetafileHandle CWINPlot::GetExternCurveMetafileLimInd(float* pX, float* pY, int ndat,
                                                                int imin, int imax,
                                                                platform::Color col, SYMBOL symb,
                                                                int newDataMarkSize) {
  if (ndat < 1 || pX == nullptr || pY == nullptr) return nullptr;
  const int f = std::max(imin, 1);
  int m = std::min(ndat, imax - imin + 1);
  // Cuts the count at the end of the data: with ndat = 100 and a request for 90..120, m drops from
  // 31 to 11, leaving points 90..100. A start beyond ndat gives m below 1 and no overlay.
  if (f + m - 1 > ndat) m = ndat - f + 1;
  if (m < 1) return nullptr;
  CVector vx, vy;
  vx.UseNRCArray(pX, unsigned(m), unsigned(f));
  vy.UseNRCArray(pY, unsigned(m), unsigned(f));
  CCurve curve(&vx, &vy);
  // The vectors already begin at point f, so the range is counted from 1 again.
  return RecordCurveOverlay(&curve, 1, m, col, nullptr, symb, newDataMarkSize);
}

platform::MetafileHandle CWINPlot::GetExternCurveMetafileRescaled(float* pX, const double* pY,
                                                                  int ndat, double plotmax,
                                                                  platform::Color col,
                                                                  SYMBOL symb,
                                                                  int newDataMarkSize) {
  if (ndat < 1 || pX == nullptr || pY == nullptr) return nullptr;
  double ymax = pY[1];
  for (int i = 2; i <= ndat; ++i) ymax = std::max(ymax, pY[i]);
  // A maximum of practically zero would make the factor explode; using plotmax instead makes it 1
  // and leaves the values unscaled. Otherwise the peak lands on plotmax: a maximum of 4 with
  // plotmax 10 turns 2 into 5.
  if (std::fabs(ymax) < kNearZero) ymax = plotmax;
  float* y = vector(1, ndat);
  for (int i = 1; i <= ndat; ++i) y[i] = float(plotmax / ymax * pY[i]);
  platform::MetafileHandle h = GetExternCurveMetafile(pX, y, ndat, col, symb, newDataMarkSize);
  free_vector(y, 1, ndat);
  return h;
}

platform::MetafileHandle CWINPlot::GetExternCurveMetafileRescaled(float* pX, const float* pY,
                                                                  int ndat, double plotmax,
                                                                  platform::Color col,
                                                                  SYMBOL symb,
                                                                  int newDataMarkSize) {
  if (ndat < 1 || pX == nullptr || pY == nullptr) return nullptr;
  double ymax = pY[1];
  for (int i = 2; i <= ndat; ++i) ymax = std::max(ymax, double(pY[i]));
  // Only an exact zero takes the fallback here, whereas the double overload also takes it for
  // magnitudes below 1e-30.
  if (ymax == 0) ymax = plotmax;
  float* y = vector(1, ndat);
  for (int i = 1; i <= ndat; ++i) y[i] = float(plotmax / ymax * pY[i]);
  platform::MetafileHandle h = GetExternCurveMetafile(pX, y, ndat, col, symb, newDataMarkSize);
  free_vector(y, 1, ndat);
  return h;
}

platform::MetafileHandle CWINPlot::GetExternCurveMetafileColorGradientLimInd(
    CCurve* pR, int imin, int imax, int** ppRGB, SYMBOL symb, int newDataMarkSize) {
  // RecordCurveOverlay reads a null table as a request for one colour, so without this test the
  // curve would come out in colour 0, black.
  if (ppRGB == nullptr) return nullptr;
  return RecordCurveOverlay(pR, imin, imax, 0, ppRGB, symb, newDataMarkSize);
}

// No command uses it: the colour-gradient overlay of a whole curve (the commands use the
// LimInd form).
platform::MetafileHandle CWINPlot::GetExternCurveMetafileColorGradient(float* pX, float* pY,
                                                                       int ndat, int** ppRGB,
                                                                       SYMBOL symb,
                                                                       int newDataMarkSize) {
  if (ndat < 1 || pX == nullptr || pY == nullptr || ppRGB == nullptr) return nullptr;
  CVector vx, vy;
  vx.UseNRCArray(pX, unsigned(ndat), 1);
  vy.UseNRCArray(pY, unsigned(ndat), 1);
  CCurve curve(&vx, &vy);
  return RecordCurveOverlay(&curve, 1, ndat, 0, ppRGB, symb, newDataMarkSize);
}

bool CWINPlot::MetaFileToClipboard(platform::Window* pWnd) {
  (void)pWnd;
  // Without a recorded picture the clipboard is left untouched.
  if (hMetaFile == nullptr) return false;
  platform::SetClipboardPicture(*hMetaFile, kClipboardPictureSize);
  return true;
}
