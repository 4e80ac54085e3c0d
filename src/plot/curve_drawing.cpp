// CWINPlot::DrawCurve: one curve of the plot into a drawing context — point range, thinning,
// random order, visibility runs, connecting lines, marks, excluded points, colour density, error
// bars, legends and projections. Also the two drawing facilities without callers
// (DrawErrorBars, DrawFunction).
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/messages.h"
#include "plot/state.h"
#include "plot/winplot.h"

namespace {


constexpr platform::Color kWhite = 0xFFFFFF;
constexpr int kLineLegendSpacing = 20;   // canvas units between line-legend rows
constexpr int kCurveLegendSpacing = 20;  // canvas units between curve-legend rows
// Records a coloured mark takes at most, for the usual marks (two selections, a move, the mark,
// two selections back): the reserve of a colour map's recording.
constexpr size_t kMapRecordsPerPoint = 8;
constexpr int kMinMarkBlockPoints = 2048;  // fewer points per block are not worth a thread
// Pieces of the points per thread, taken in turn (a thread the machine slows down takes fewer),
// and the fewest points of a piece.
constexpr int kMarkPiecesPerBlock = 4;
constexpr int kMinMarkPiecePoints = 512;
constexpr size_t kRecordsAfterMap = 4096;  // room for the rest of the plot (bar, axes, texts)

// Marks that only move, draw lines, rectangles and ellipses: their records depend on the point
// and the one before it only, so blocks of points can be recorded apart.
bool BlockSafeMark(int symb) {
  switch (symb) {
    case NUMBER:         // text and its alignment
    case ERASEBOLDLINE:  // selects pens of its own
    case DASH:           // the dash pattern runs on over the points
    case BARGRAPH:
    case CIRCLEDROP:
      return false;
    default:
      return true;
  }
}

}  // namespace

struct CWINPlot::CurvePass {
  // Settings of the pass.
  const float* X = nullptr;
  const float* Y = nullptr;
  int n = 0;    // points of the curve
  int nr = 0;   // curve number
  int end = 0;  // one past the last point drawn
  int every = 1;
  bool useOrder = false, isDensity = false, densityFixY = false, logX = false, logY = false;
  bool withUp = false, withDown = false;
  const MarkPens* pens = nullptr;
  platform::Pen curvePen, excludedPen;
  platform::Brush curveBrush;
  // State carried from point to point.
  int symb = 0;        // the curve's symbol (an excluded point's for its own mark)
  bool run = false;    // the previous point was shown
  float r = 0;         // x of the previous point
  int counter = 1;     // thinning counter
  int lastX = 0, lastY = 0;  // canvas position of the previous shown point
  // Results.
  bool rescale = false;       // a point lies outside the y range
  bool colored = false;       // a point got a colour of the map
  float lastRelative = 0;     // relative value and colour of the last coloured point
  platform::Color lastColor = 0;
};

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
  const int symb = GetCurveSymbol(nr);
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
  CurvePass p;
  p.X = X;
  p.Y = Y;
  p.n = n;
  p.nr = nr;
  p.end = end;
  p.every = iDiluteDisplayEveryNth;
  p.useOrder = bRandomizePlotOrder && iPlotOrderSize != 0 && pPlotOrder != nullptr;
  p.isDensity = isDensity;
  p.densityFixY = densityFixY;
  p.logX = bPlotXLinDataInLogScale;
  p.logY = bPlotYLinDataInLogScale;
  p.withUp = bWithUpErrors && nr <= ErrorDataMax && size_t(nr) < ppUpErrorData.size() &&
             ppUpErrorData[size_t(nr)] != nullptr;
  p.withDown = bWithDownErrors && nr <= ErrorDataMax && size_t(nr) < ppDownErrorData.size() &&
               ppDownErrorData[size_t(nr)] != nullptr;
  p.pens = &pens;
  p.curvePen = curvePen;
  p.curveBrush = curveBrush;
  p.excludedPen = excludedPen;
  p.symb = symb;
  p.r = first < n ? X[first] : 0.0f;
  p.counter = p.every;

  // 6. Points: a recording of a colour map reserves its records and may run in blocks.
  platform::RecordingDC* rec = dynamic_cast<platform::RecordingDC*>(&DC.dc());
  // The recording context's own metafile (not const: the context writes it).
  platform::Metafile* target =
      rec != nullptr ? &const_cast<platform::Metafile&>(rec->Recorded()) : nullptr;
  int blocks = target != nullptr && end > first ? MarkBlocks(p, first, end) : 0;
  // A first selection in a block would have been remembered by this context.
  if (blocks > 1 && !DC.RemembersPenAndBrush()) blocks = 1;
  if (blocks > 1) {
    RecordPointsInBlocks(DC, *target, p, first, end, blocks);
  } else {
    if (blocks == 1) {
      // In one pass the kept records go before the recording starts.
      const size_t before = target->ops.size();
      const size_t needed = before + kMapRecordsPerPoint * size_t(end - first) + kRecordsAfterMap;
      UseKeptStorage(target->ops, needed);
      target->ops.erase(target->ops.begin() + std::ptrdiff_t(before), target->ops.end());
      target->ops.reserve(needed);
    }
    DrawCurvePoints(DC, p, first, end);
  }
  if (p.rescale) RescaleNecessary = 1;
  if (p.colored) {
    fcurrcol = p.lastRelative;
    currcol = p.lastColor;
  }

  // 7. Projections of the colour-density curve.
  if (isDensity && bWithColorDensityProjections && ColorDensityScale != 0)
    DrawProjections(DC, end, curvePen, curveBrush);

  // 8. Clean-up.
  DC.RestorePen();
  DC.RestoreBrush();
}

bool CWINPlot::CurvePointPosition(const CurvePass& p, int i, int* xx, int* yy) const {
  const float r = p.X[i], od = p.Y[i];
  const bool inX = RMin <= r && r <= RMax;
  const bool shown =
      (ODMin <= od && od <= ODMax && (inX || (p.logX && r == 0) || (p.logY && od == 0))) ||
      (inX && p.densityFixY);
  if (!shown) return false;
  *xx = RToX(r);
  *yy = p.densityFixY ? ODToColorDensityFixY(od) : ODToY(od);
  return true;
}

void CWINPlot::DrawCurvePoints(PlotDC& DC, CurvePass& p, int from, int to) {
  for (int k = from; k < to; ++k) {
    int i = k;
    if (p.useOrder && k + 1 <= iPlotOrderSize) i = pPlotOrder[k + 1] - 1;
    if (i < 0 || i >= p.n) continue;
    if (p.counter == p.every) {
      p.counter = 1;
    } else {
      if (p.counter < INT_MAX) ++p.counter;
      continue;
    }

    // Colour of a colour-density point.
    const bool pointColored = p.isDensity && ColorDensityScale != 0 && i < ColorDensityLength;
    if (pointColored) {
      p.colored = true;
      p.lastRelative = RelativeColorDensityValue(i);
      p.lastColor = CalculateRelativeColorFromMap(p.lastRelative);
      DC.SelectObject(platform::SolidPen(p.lastColor));
      DC.SelectObject(platform::SolidBrush(p.lastColor));
    }
    // Values.
    const float prevx = p.r;
    const float r = p.r = p.X[i];
    const float od = p.Y[i];
    const bool maskIncluded = i < nExcludedPointMaskLength &&
                              pExcludedPointMask[size_t(i) + 1] != 0;
    // Rescale request.
    if ((ExternXRange == 0 || (RMin <= r && r <= RMax)) && !p.densityFixY &&
        (od > ODMax || od < ODMin) && (!bDontScaleExcluded || maskIncluded))
      p.rescale = true;
    // Excluded point.
    const bool excluded = nExcludedPointMaskLength != 0 && i < nExcludedPointMaskLength &&
                          pExcludedPointMask[size_t(i) + 1] == 0;
    const int savedSymb = p.symb, savedSize = DataMarkSize;
    if (excluded) {
      DC.SelectObject(p.excludedPen);
      p.symb = sExcludedSymbol;
      DataMarkSize = iExcludedSize;
    }
    const int symb = p.symb;
    // Visibility, position and segment.
    int xx = 0, yy = 0;
    if (!CurvePointPosition(p, i, &xx, &yy)) {
      p.run = false;
    } else {
      int px, py;
      const bool firstOfRun = !p.run;
      if (firstOfRun) {
        p.run = true;
        px = xx;
        py = yy;
        DC.MoveTo(xx, yy);
      } else {
        px = p.lastX;
        py = p.lastY;
        const bool noLine = WITHLINE == 0 || symb == NO || symb == BARGRAPH || symb == DASH ||
                            p.isDensity;
        if ((noLine && symb != LINE) || (bNoXBackTrack && r < prevx))
          DC.MoveTo(xx, yy);
        else
          DC.LineTo(xx, yy);
      }
      p.lastX = xx;
      p.lastY = yy;
      // Mark.
      const bool skipMark = ColorDensityMinus1Skip && i < ColorDensityLength &&
                            pColorDensity != nullptr && pColorDensity[i] == -1.0f;
      if (!skipMark)
        DrawMark(DC, symb, xx, yy, px, py, p.nr, i, *p.pens, firstOfRun, i == p.end - 1);
      // Error bars (absolute y ends of the bars).
      const int c = ErrorBarCaption;
      if (p.withUp) {
        int t = ODToY(ppUpErrorData[size_t(p.nr)]->GetValue(i));
        DC.MoveTo(xx - c, t);
        DC.LineTo(xx + c, t);
        DC.MoveTo(xx, t);
        DC.LineTo(xx, yy);
      }
      if (p.withDown) {
        int t = ODToY(ppDownErrorData[size_t(p.nr)]->GetValue(i));
        DC.MoveTo(xx - c, t);
        DC.LineTo(xx + c, t);
        DC.MoveTo(xx, t);
        DC.LineTo(xx, yy);
      }
    }
    // Restore.
    if (excluded) {
      p.symb = savedSymb;
      DataMarkSize = savedSize;
      DC.SelectObject(p.curvePen);
    }
    if (pointColored) {
      DC.SelectObject(p.curvePen);
      DC.SelectObject(p.curveBrush);
    }
  }
}

void CWINPlot::SetMarkRecordingBlocks(int blocks, BlockRunner runner) {
  markBlocks_ = blocks < 1 ? 1 : blocks;
  markRunner_ = std::move(runner);
}

int CWINPlot::MarkBlocks(const CurvePass& p, int from, int end) const {
  if (!p.isDensity) return 0;
  const bool blockable = markRunner_ && markBlocks_ > 1 && !p.useOrder && p.every == 1 &&
                         nExcludedPointMaskLength == 0 && !p.withUp && !p.withDown &&
                         BlockSafeMark(p.symb);
  if (!blockable) return 1;
  return std::clamp((end - from) / kMinMarkBlockPoints, 1, markBlocks_);
}

void CWINPlot::RecordPointsInBlocks(PlotDC& DC, platform::Metafile& target, CurvePass& p,
                                    int from, int end, int blocks) {
  // The points are cut into pieces that the `blocks` threads take in turn as each gets free.
  // Piece c (1-based) holds the points start(c - 1) .. start(c) - 1; it starts from the state
  // that the point before it leaves.
  const long long count = end - from;
  const int pieces =
      blocks * std::clamp(int(count / (kMarkPiecesPerBlock * kMinMarkPiecePoints)), 1,
                          kMarkPiecesPerBlock);
  auto start = [&](int c) { return from + int(c * count / pieces); };
  std::vector<CurvePass> initial(static_cast<size_t>(pieces), p);
  for (int c = 2; c <= pieces; ++c) {
    CurvePass& q = initial[size_t(c) - 1];
    const int before = start(c - 1) - 1;
    q.r = p.X[before];
    q.run = CurvePointPosition(p, before, &q.lastX, &q.lastY);
  }
  std::vector<CurvePass> passes;
  // Each piece writes its records over its place in the recording (the records before the map,
  // then piece 1, 2, ...), so that every record is written once, where it stays. The places
  // come from the records of each piece: those of the last recording of as many pieces (a
  // rebuild of a map records as many per piece), else from a counting pass. exact[c]: piece c
  // recorded as many records as its place holds; counted[c]: its records.
  std::vector<size_t> counted(static_cast<size_t>(pieces) + 1, 0);
  std::vector<char> exact(static_cast<size_t>(pieces) + 1, 0);
  const size_t before = target.ops.size();
  auto recordOver = [&](const std::vector<size_t>& at) {
    passes = initial;
    std::fill(exact.begin(), exact.end(), 0);
    std::atomic<int> next{1};
    markRunner_(blocks, [&](int) {
      for (int c = next.fetch_add(1, std::memory_order_relaxed); c <= pieces;
           c = next.fetch_add(1, std::memory_order_relaxed)) {
        platform::RecordingDC piece;
        const size_t n = at[size_t(c)] - at[size_t(c) - 1];
        piece.RecordOver(target.ops.data() + at[size_t(c) - 1], n);
        PlotDC pieceDC(piece);
        // On the worker's own stack: the passes of pieces drawn side by side share cache lines.
        CurvePass q = passes[size_t(c) - 1];
        DrawCurvePoints(pieceDC, q, start(c - 1), start(c));
        passes[size_t(c) - 1] = q;
        counted[size_t(c)] = piece.Counted();
        exact[size_t(c)] = piece.Counted() == n;
      }
    });
    return std::count(exact.begin() + 1, exact.end(), 0) == 0;
  };
  // The places of the pieces for their records: the records before the map, then the pieces.
  auto placesFor = [&](const std::vector<size_t>& records) {
    std::vector<size_t> at(static_cast<size_t>(pieces) + 1, before);
    for (int c = 1; c <= pieces; ++c) at[size_t(c)] = at[size_t(c) - 1] + records[size_t(c)];
    // A new recording takes the storage of the last large one, records and all: the records
    // before the map go to its front, the pieces write over the old records, and only the
    // difference in length is made or removed here.
    const size_t total = at[size_t(pieces)], needed = total + kRecordsAfterMap;
    UseKeptStorage(target.ops, needed);
    if (target.ops.size() > total)
      target.ops.erase(target.ops.begin() + std::ptrdiff_t(total), target.ops.end());
    target.ops.reserve(needed);
    target.ops.resize(total);
    return at;
  };
  std::vector<size_t> records = KeptPieceRecords(pieces, count);
  bool done = !records.empty() && recordOver(placesFor(records));
  if (!done) {
    if (records.empty()) {
      // Counting pass.
      std::atomic<int> next{1};
      markRunner_(blocks, [&](int) {
        for (int c = next.fetch_add(1, std::memory_order_relaxed); c <= pieces;
             c = next.fetch_add(1, std::memory_order_relaxed)) {
          platform::RecordingDC piece;
          piece.CountOnly();
          PlotDC pieceDC(piece);
          CurvePass q = initial[size_t(c) - 1];
          DrawCurvePoints(pieceDC, q, start(c - 1), start(c));
          counted[size_t(c)] = piece.Counted();
        }
      });
    }
    records = counted;
    done = recordOver(placesFor(records));
  }
  if (!done) {
    // A piece recorded otherwise than it counted (not expected): the points once more, in one
    // pass.
    target.ops.erase(target.ops.begin() + std::ptrdiff_t(before), target.ops.end());
    DrawCurvePoints(DC, p, from, end);
    return;
  }
  KeepPieceRecords(records, count);
  for (const CurvePass& q : passes) {
    p.rescale = p.rescale || q.rescale;
    if (q.colored) {
      p.colored = true;
      p.lastRelative = q.lastRelative;
      p.lastColor = q.lastColor;
    }
  }
  // The context's brush as one pass leaves it (the pen is the curve's either way).
  if (p.colored) DC.dc().platform::DC::SelectBrush(p.curveBrush);
}

namespace {
// The storage of the last large recording of a plot recorded in blocks (KeepRecordingStorage).
std::mutex keptRecordingLock;
std::vector<platform::MetaOp> keptRecording;
constexpr size_t kKeptRecordingMin = size_t(1) << 16;  // records; smaller ones are not kept
// The records of each piece of the last recording in pieces (1-based) and its points.
std::vector<size_t> keptPieceRecords;
long long keptPiecePoints = 0;
}  // namespace

std::vector<size_t> CWINPlot::KeptPieceRecords(int pieces, long long points) {
  std::lock_guard<std::mutex> guard(keptRecordingLock);
  if (points != keptPiecePoints || keptPieceRecords.size() != size_t(pieces) + 1) return {};
  return keptPieceRecords;
}

void CWINPlot::KeepPieceRecords(const std::vector<size_t>& records, long long points) {
  std::lock_guard<std::mutex> guard(keptRecordingLock);
  keptPieceRecords = records;
  keptPiecePoints = points;
}

std::vector<platform::MetaOp> CWINPlot::TakeRecordingStorage() {
  std::vector<platform::MetaOp> out;
  std::lock_guard<std::mutex> guard(keptRecordingLock);
  out.swap(keptRecording);
  return out;
}

void CWINPlot::KeepRecordingStorage(std::vector<platform::MetaOp>& ops) {
  if (ops.size() < kKeptRecordingMin) return;
  std::vector<platform::MetaOp> previous;  // freed outside the lock
  std::lock_guard<std::mutex> guard(keptRecordingLock);
  previous.swap(keptRecording);
  keptRecording.swap(ops);
}

void CWINPlot::ReleaseRecordingStorage() {
  TakeRecordingStorage();
  std::lock_guard<std::mutex> guard(keptRecordingLock);
  std::vector<size_t>().swap(keptPieceRecords);
  keptPiecePoints = 0;
}

void CWINPlot::UseKeptStorage(std::vector<platform::MetaOp>& ops, size_t needed) {
  if (ops.capacity() >= needed) return;
  std::vector<platform::MetaOp> storage = TakeRecordingStorage();
  if (storage.capacity() < needed) return;
  // The records made so far go to its front; the kept ones after them stay for the caller.
  if (storage.size() < ops.size()) storage.resize(ops.size());
  std::move(ops.begin(), ops.end(), storage.begin());
  ops.swap(storage);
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
