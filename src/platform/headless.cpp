/*
 * Plays the part of a desktop without a screen: dialogs, message boxes and keystrokes are answered
 * from a queue of scripted answers, while sounds, programs and the like are logged instead of
 * carried out. A modal call looks at the front of the queue through Take, falls back to a default
 * when that answer is of another kind, and reports through Add to the log and the echo stream.
 * Drawing on a window is recorded as a metafile and also queued as raster calls on a PixelSurface,
 * which Settle carries out when pixels are asked for, the size changes or the queue grows too
 * long. The backend and each surface have their own non-recursive mutex, so a lock is let go
 * before Add, Take or Settle is called.
 */
#include "platform/headless.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include "platform/clock.h"
#include "platform/command_outcome.h"
#include "platform/files.h"
#include "platform/message_queue.h"
#include "platform/services.h"
#include "platform/window.h"

namespace platform {

namespace {
// The modal interactions echoed, with the words the echo line gives them.
const char* EchoName(const std::string& kind) {
  if (kind == "messagebox") return "message box";
  if (kind == "prompt") return "prompt";
  if (kind == "openfiles") return "open dialog";
  if (kind == "savefile") return "save dialog";
  if (kind == "dialog") return "dialog";
  // Null makes Add echo nothing in the modal form; kinds such as "beep" or "savebits" go to the
  // log alone, and "shown text" has a form of its own there.
  return nullptr;
}

// Text on one line: each line break becomes " | ".
std::string OneLine(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Dropped, so that "a\r\nb" and "a\nb" both give "a | b".
    if (text[i] == '\r') continue;
    if (text[i] == '\n')
      out += " | ";
    else
      out.push_back(text[i]);
  }
  return out;
}

const char* AnswerName(Answer a) {
  switch (a) {
    case Answer::Ok: return "ok";
    case Answer::Cancel: return "cancel";
    case Answer::Yes: return "yes";
    case Answer::No: return "no";
  }
  return "";
}

}  // namespace

namespace {
// Declared ahead because PixelSurface names it in its queue and session map, while the class
// itself needs PixelSurface complete. It has to stay in the unnamed namespace, as the definition
// below is.
class SurfaceDC;
}  // namespace

// Pixels of a window's client area, row by row, white at first. The drawing of window DCs is
// kept as a list of raster calls and done when the pixels are needed (read, saved, put back,
// or the surface resized), so that a program that never looks at them (a script's fits)
// never pays for them; the calls are done in the order they came, each DC's with its own state.
class PixelSurface {
 public:
  // Defined below, after SurfaceDC: the unique_ptrs in sessions need the complete type to delete
  // their objects.
  ~PixelSurface();
  // Held for each look at size, px, pending or nextSession. The raster calls take it themselves,
  // so running them with it held would deadlock.
  std::mutex mutex;
  Size size;
  // Row-major, size.cx entries a row, colours in the low 24 bits. Empty means not made yet and
  // reads as all white.
  std::vector<Color> px;

  // A raster call of drawing session `session`; a null call ends the session. Session 0: a
  // call on the pixels themselves (saving or putting back a block).
  struct PendingCall {
    int session;
    std::function<void(SurfaceDC&)> call;
    // Set only for session 0, where call is null as well; Settle therefore has to test the session
    // before it takes a null call for the end of one.
    std::function<void(PixelSurface&)> onPixels = nullptr;
  };
  std::vector<PendingCall> pending;  // guarded by mutex
  // The state of the sessions begun and not yet ended (used while the calls are done).
  std::map<int, std::unique_ptr<SurfaceDC>> sessions;
  // Starts at 1 because 0 is taken by the calls on the pixels themselves.
  int nextSession = 1;  // guarded by mutex

  // Resizes to the client size keeping the pixels of the common part (callers hold the mutex).
  // The pixels are made at the first touch: until then the surface is white.
  void Resize(Size s) {
    if (s == size) return;
    // With no pixels made there is nothing to keep; At makes them later at whatever size holds
    // then.
    if (px.empty()) {
      size = s;
      return;
    }
    // Negative extents count as 0. The copy has to recompute each index since the row length
    // changes: going from 4x3 to 6x2 keeps columns 0..3 of rows 0..1, and pixel (3,1) moves from
    // index 7 to index 9. What the old size did not cover stays white.
    std::vector<Color> fresh(size_t(std::max(s.cx, 0)) * size_t(std::max(s.cy, 0)), 0xFFFFFF);
    for (int y = 0; y < std::min(s.cy, size.cy); ++y)
      for (int x = 0; x < std::min(s.cx, size.cx); ++x)
        fresh[size_t(y) * size_t(s.cx) + size_t(x)] = px[size_t(y) * size_t(size.cx) + size_t(x)];
    px.swap(fresh);
    size = s;
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < size.cx && y < size.cy; }
  // The point must have passed Inside, and the mutex must be held. Even a read makes the pixels if
  // there are none yet. The reference is good until the next Resize, which swaps the vector.
  Color& At(int x, int y) {
    if (px.empty()) px.assign(size_t(size.cx) * size_t(size.cy), 0xFFFFFF);
    return px[size_t(y) * size_t(size.cx) + size_t(x)];
  }
};

namespace {

// Combines a pixel with the drawing colour. The mask matters where bits are inverted, since ~
// would also set the top byte and the result would no longer compare equal to a plain colour.
// XorPen undoes itself: 0xFFFFFF with 0x0000FF gives 0xFFFF00, and a second time 0xFFFFFF again.
Color ApplyRop(Rop2 rop, Color dst, Color src) {
  switch (rop) {
    case Rop2::Black: return 0x000000;
    case Rop2::White: return 0xFFFFFF;
    case Rop2::Nop: return dst;
    case Rop2::Not: return ~dst & 0xFFFFFF;
    case Rop2::XorPen: return (dst ^ src) & 0xFFFFFF;
    case Rop2::NotXorPen: return ~(dst ^ src) & 0xFFFFFF;
    case Rop2::CopyPen: break;
  }
  return src & 0xFFFFFF;
}

// Halves go up: 2.5 gives 3 and -2.5 gives -2. The limits keep the conversion to int defined, and
// the negated comparisons also catch NaN, which fails both and so comes out as -1000000000 from
// the first test.
int Round(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (!(v < 1e9)) return 1000000000;
  return int(std::floor(v + 0.5));
}

// Rasterises device primitives onto a pixel surface by the rules the drawing code assumes:
// lines leave out their end point, rectangles cover left..right-1 by top..bottom-1,
// polygons fill the pixels whose centres lie inside (alternate rule). Text is not drawn.
class SurfaceDC : public RenderingDC {
 public:
  explicit SurfaceDC(std::shared_ptr<PixelSurface> s) : surface_(std::move(s)) {}

  void Rectangle(int left, int top, int right, int bottom) override {
    // The corners are put in order after the mapping to device points, because a mapping may turn
    // an axis round and swap left with right or top with bottom.
    DPoint a = Dev(left, top), b = Dev(right, bottom);
    int l = Round(std::min(a.x, b.x)), r = Round(std::max(a.x, b.x));
    int t = Round(std::min(a.y, b.y)), btm = Round(std::max(a.y, b.y));
    std::lock_guard<std::mutex> lock(surface_->mutex);
    if (brush_.style != BrushStyle::Hollow) FillBox(l, t, r, btm, brush_.color);
    // An empty box has no outline; r - 1 would lie left of l and the sides would be drawn outside
    // it.
    if (pen_.style == PenStyle::Null || r - l < 1 || btm - t < 1) return;
    std::vector<Point> pts;
    // Each side leaves out its end point, which the next side starts with, so the corners come
    // once. For l=0, t=0, r=3, btm=2 the sides give (0,0) (1,0), then (2,0), then (2,1) (1,1),
    // then (0,1): the six pixels of the box.
    Segment({l, t}, {r - 1, t}, pts);
    Segment({r - 1, t}, {r - 1, btm - 1}, pts);
    Segment({r - 1, btm - 1}, {l, btm - 1}, pts);
    Segment({l, btm - 1}, {l, t}, pts);
    PlotPen(pts, PenWidthPx(pen_));
  }

 protected:
  void DrawPolyline(const std::vector<DPoint>& pts, const Pen& pen, double width) override {
    if (pen.style == PenStyle::Null || pts.size() < 2) return;
    std::vector<Point> px;
    // Inner points are plotted as the start of the next segment; the last point of the whole line
    // stays out, as the end point rule asks.
    for (size_t i = 1; i < pts.size(); ++i)
      Segment({Round(pts[i - 1].x), Round(pts[i - 1].y)}, {Round(pts[i].x), Round(pts[i].y)}, px);
    std::lock_guard<std::mutex> lock(surface_->mutex);
    PlotPen(px, width);
  }

  void DrawPolygon(const std::vector<DPoint>& pts, const Pen& pen, double width,
                   const Brush& brush) override {
    if (pts.size() < 2) return;
    std::lock_guard<std::mutex> lock(surface_->mutex);
    // The inside comes first so that the outline is drawn over it.
    if (brush.style != BrushStyle::Hollow) FillPolygon(pts, brush.color);
    if (pen.style == PenStyle::Null) return;
    std::vector<Point> px;
    for (size_t i = 0; i < pts.size(); ++i) {
      const DPoint& p = pts[i];
      // The modulo joins the last point back to the first, which closes the outline; with every
      // segment leaving out its end, each corner is still plotted by the edge that starts there.
      const DPoint& q = pts[(i + 1) % pts.size()];
      Segment({Round(p.x), Round(p.y)}, {Round(q.x), Round(q.y)}, px);
    }
    PlotPen(px, width);
  }

  void DrawEllipse(DPoint c, double rx, double ry, const Pen& pen, double width,
                   const Brush& brush) override {
    std::lock_guard<std::mutex> lock(surface_->mutex);
    // Zero radii are kept out because the test below divides by them.
    if (brush.style != BrushStyle::Hollow && rx > 0 && ry > 0) {
      // Tries the pixels of the bounding box, one wider on each side against rounding, and keeps
      // those whose centre is inside. With c = (5,5) and both radii 1, pixel 5 has its centre at
      // 5.5 and u = 0.5, pixel 6 has u = 1.5; columns and rows 4 and 5 are filled.
      for (int y = Round(c.y - ry) - 1; y <= Round(c.y + ry) + 1; ++y)
        for (int x = Round(c.x - rx) - 1; x <= Round(c.x + rx) + 1; ++x) {
          double u = (x + 0.5 - c.x) / rx, v = (y + 0.5 - c.y) / ry;
          if (u * u + v * v <= 1.0) Put(x, y, brush.color);
        }
    }
    if (pen.style != PenStyle::Null) PlotPen(ArcPoints(c, rx, ry, 0, 2 * M_PI), width);
  }

  void DrawArc(DPoint c, double rx, double ry, double a0, double sweep, const Pen& pen,
               double width) override {
    if (pen.style == PenStyle::Null) return;
    std::lock_guard<std::mutex> lock(surface_->mutex);
    PlotPen(ArcPoints(c, rx, ry, a0, sweep), width);
  }

  void DrawText(DPoint, const std::string&, double, double) override {}

  void DrawFill(DPoint a, DPoint b, Color c) override {
    std::lock_guard<std::mutex> lock(surface_->mutex);
    FillBox(Round(std::min(a.x, b.x)), Round(std::min(a.y, b.y)), Round(std::max(a.x, b.x)),
            Round(std::max(a.y, b.y)), c);
  }

 private:
  // Clips to the surface, so callers may pass points anywhere, and applies the raster operation in
  // force. The caller holds the surface's mutex, as for FillBox, FillPolygon and PlotPen.
  void Put(int x, int y, Color c) {
    if (!surface_->Inside(x, y)) return;
    Color& d = surface_->At(x, y);
    d = ApplyRop(rop2_, d, c);
  }

  // A row at a time: plain copies filled, the other raster operations chosen once per box
  // (a plot's frames cover most of the window at every repaint).
  void FillBox(int l, int t, int r, int b, Color c) {
    l = std::max(l, 0), t = std::max(t, 0);
    r = std::min(r, surface_->size.cx), b = std::min(b, surface_->size.cy);
    // Needed before the loop: an empty span could start at or past the right edge, where At must
    // not be asked for a pixel. An empty height needs no test, as the loop then does not run.
    if (l >= r) return;
    const Rop2 rop = rop2_;
    for (int y = t; y < b; ++y) {
      // The pixels of a row lie side by side, so one pointer serves the whole span.
      Color* row = &surface_->At(l, y);
      if (rop == Rop2::CopyPen) {
        std::fill(row, row + (r - l), c & 0xFFFFFF);
      } else if (rop != Rop2::Nop) {
        for (int x = 0; x < r - l; ++x) row[x] = ApplyRop(rop, row[x], c);
      }
    }
  }

  // Pixel centres inside the polygon, row by row (alternate rule).
  void FillPolygon(const std::vector<DPoint>& pts, Color c) {
    double ymin = pts[0].y, ymax = pts[0].y;
    for (const DPoint& p : pts) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    // Rows off the surface are skipped before any crossing is worked out; columns are left to Put.
    int y0 = std::max(Round(ymin) - 1, 0), y1 = std::min(Round(ymax) + 1, surface_->size.cy - 1);
    std::vector<double> xs;
    for (int y = y0; y <= y1; ++y) {
      double yc = y + 0.5;
      xs.clear();
      for (size_t i = 0; i < pts.size(); ++i) {
        const DPoint& p = pts[i];
        const DPoint& q = pts[(i + 1) % pts.size()];
        // An edge counts its upper end but not its lower one, so a corner lying exactly on the
        // row's centre line is not counted twice where one edge runs on into the next. Level edges
        // satisfy neither half, which also keeps q.y - p.y from being 0 in the division.
        if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y))
          xs.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings pair up as entry and exit, and the gaps between pairs are outside. ceil(x
      // - 0.5) is the first pixel whose centre is not left of x: crossings at 2.0 and 5.0 fill
      // pixels 2, 3 and 4. Two shapes that share an edge therefore do not both fill the pixels
      // along it.
      for (size_t k = 0; k + 1 < xs.size(); k += 2)
        for (int x = int(std::ceil(xs[k] - 0.5)); x < int(std::ceil(xs[k + 1] - 0.5)); ++x)
          Put(x, y, c);
    }
  }

  // The pixels of a line from a to b without b (Bresenham).
  static void Segment(Point a, Point b, std::vector<Point>& out) {
    // dy is kept negative so that one error term serves both axes and all directions. From (0,0)
    // to (3,1): dx = 3, dy = -1, err = 2; the steps give (0,0), (1,0), (2,1) and stop at (3,1),
    // which is left out. Equal end points give no pixel at all.
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    Point p = a;
    while (!(p == b)) {
      out.push_back(p);
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, p.x += sx;
      if (e2 <= dx) err += dx, p.y += sy;
    }
  }

  static std::vector<Point> ArcPoints(DPoint c, double rx, double ry, double a0, double sweep) {
    std::vector<Point> pts;
    // Enough steps that neighbouring points lie less than a quarter of a pixel apart and the curve
    // has no gaps; the 8 covers tiny arcs. A full circle of radius 10 gives 8 + 503 = 511 steps.
    int n = 8 + int(std::ceil(4.0 * (rx + ry) * std::fabs(sweep)));
    for (int i = 0; i <= n; ++i) {
      double t = a0 + sweep * i / n;
      // Angles are in radians and run counterclockwise on the screen, hence the minus for y, which
      // grows downwards. Taking off 0.5 before rounding amounts to floor, the pixel that contains
      // the point. Neighbouring steps often give the same pixel; PlotPen copes with that.
      pts.push_back({Round(c.x + rx * std::cos(t) - 0.5), Round(c.y - ry * std::sin(t) - 0.5)});
    }
    return pts;
  }

  // Each pixel once (an inverting raster operation must not undo itself), widened to a square
  // of the pen's width.
  void PlotPen(std::vector<Point> pts, double width) {
    int w = std::max(1, Round(width));
    if (w > 1) {
      std::vector<Point> wide;
      // The square reaches w / 2 up and left and the rest down and right: width 3 covers offsets
      // -1..1, width 2 covers -1..0.
      for (const Point& p : pts)
        for (int dy = -(w / 2); dy < w - w / 2; ++dy)
          for (int dx = -(w / 2); dx < w - w / 2; ++dx) wide.push_back({p.x + dx, p.y + dy});
      pts.swap(wide);
    }
    // Copying the pen's colour (or black, white, nothing) gives the same pixels however often
    // and in whatever order a pixel is set: no need to sort the points.
    const bool idempotent = rop2_ != Rop2::Not && rop2_ != Rop2::XorPen && rop2_ != Rop2::NotXorPen;
    // unique removes only neighbours that are equal, so the points must be sorted first. Without
    // this, a pixel met twice by XorPen, as where two segments cross, would end with its old
    // colour.
    if (!idempotent) {
      auto less = [](const Point& a, const Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
      std::sort(pts.begin(), pts.end(), less);
      pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    }
    for (const Point& p : pts) Put(p.x, p.y, pen_.color);
  }

  std::shared_ptr<PixelSurface> surface_;
};

// Number of raster calls a surface keeps before it does them anyway (bounds the memory of a
// long script that never reads pixels).
constexpr size_t kMaxPendingRasterCalls = 200000;

// Does the surface's pending raster calls. Callers hold no lock of the surface.
void Settle(PixelSurface& s) {
  // The queue is taken out under the lock and run without it, since the calls lock the surface
  // again. What is queued meanwhile lands in the emptied list and waits for the next run.
  std::vector<PixelSurface::PendingCall> calls;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    calls.swap(s.pending);
  }
  // The calls lock the surface themselves; sessions are touched on the drawing thread only.
  for (PixelSurface::PendingCall& c : calls) {
    if (c.session == 0) {
      c.onPixels(s);
      continue;
    }
    // A session's DC outlives this run: its drawing may be split over several runs, and the pen,
    // brush and mapping set in an earlier one must still hold in the next.
    std::unique_ptr<SurfaceDC>& dc = s.sessions[c.session];
    if (!c.call) {
      // This destroys what dc refers to, so the loop must go on without touching it.
      s.sessions.erase(c.session);
      continue;
    }
    // The pointer refers to the surface without owning it. The DC sits in the surface's own map,
    // so an owning pointer would form a circle and neither would be freed; the surface outlives
    // the DC anyway.
    if (!dc) dc = std::make_unique<SurfaceDC>(std::shared_ptr<PixelSurface>(std::shared_ptr<PixelSurface>(), &s));
    c.call(*dc);
  }
}

// Queues a call on the pixels behind the drawing queued before it.
void DeferOnPixels(PixelSurface& s, std::function<void(PixelSurface&)> f) {
  bool full = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pending.push_back({0, nullptr, std::move(f)});
    // Noted under the lock but acted on after it, because Settle takes the same mutex.
    full = s.pending.size() > kMaxPendingRasterCalls;
  }
  if (full) Settle(s);
}

// Records into a metafile, handed to the window's direct drawing when destroyed, and queues the
// same operations for the window's pixel surface.
class HeadlessWindowDC : public RecordingDC {
 public:
  // The DC shares ownership of the surface, so its drawing still has a place to go if the window
  // is destroyed first. Its own session number keeps its pen and mapping apart from those of other
  // DCs open on the same surface.
  HeadlessWindowDC(HeadlessBackend& b, int window, std::shared_ptr<PixelSurface> surface)
      : backend_(b), window_(window), surface_(std::move(surface)) {
    std::lock_guard<std::mutex> lock(surface_->mutex);
    session_ = surface_->nextSession++;
  }
  ~HeadlessWindowDC() override {
    // The recorded operations reach the backend here, so DirectDrawing shows nothing of a DC that
    // is still open. They are moved out before the emptied handle is deleted.
    MetafileHandle mf = Close();
    backend_.AppendDirect(window_, std::move(*mf));
    DeleteMetafile(mf);
    bool full = false;
    {
      std::lock_guard<std::mutex> lock(surface_->mutex);
      // The null call ends the session. It stands behind the session's drawing, so Settle drops
      // the DC's state after the last call that needs it.
      surface_->pending.push_back({session_, nullptr});
      full = surface_->pending.size() > kMaxPendingRasterCalls;
    }
    if (full) Settle(*surface_);
  }

  // This and the overrides below do each operation twice: queued for the pixels, then recorded by
  // the base class, which also supplies the returned value. The lambdas capture by value because
  // they run long after the arguments are gone. A drawing or state call added here without its
  // Raster half would let the pixels drift from the record.
  Pen SelectPen(const Pen& p) override {
    Raster([p](SurfaceDC& d) { d.SelectPen(p); });
    return RecordingDC::SelectPen(p);
  }
  Brush SelectBrush(const Brush& b) override {
    Raster([b](SurfaceDC& d) { d.SelectBrush(b); });
    return RecordingDC::SelectBrush(b);
  }
  Font SelectFont(const Font& f) override {
    Raster([f](SurfaceDC& d) { d.SelectFont(f); });
    return RecordingDC::SelectFont(f);
  }
  void SetTextColor(Color c) override {
    Raster([c](SurfaceDC& d) { d.SetTextColor(c); });
    RecordingDC::SetTextColor(c);
  }
  void SetBkColor(Color c) override {
    Raster([c](SurfaceDC& d) { d.SetBkColor(c); });
    RecordingDC::SetBkColor(c);
  }
  void SetBkMode(BkMode m) override {
    Raster([m](SurfaceDC& d) { d.SetBkMode(m); });
    RecordingDC::SetBkMode(m);
  }
  void SetTextAlign(unsigned a) override {
    Raster([a](SurfaceDC& d) { d.SetTextAlign(a); });
    RecordingDC::SetTextAlign(a);
  }
  void SetROP2(Rop2 r) override {
    Raster([r](SurfaceDC& d) { d.SetROP2(r); });
    RecordingDC::SetROP2(r);
  }
  void SetMapMode(MapMode m) override {
    Raster([m](SurfaceDC& d) { d.SetMapMode(m); });
    RecordingDC::SetMapMode(m);
  }
  void SetWindowOrg(Point p) override {
    Raster([p](SurfaceDC& d) { d.SetWindowOrg(p); });
    RecordingDC::SetWindowOrg(p);
  }
  void SetWindowExt(Size s) override {
    Raster([s](SurfaceDC& d) { d.SetWindowExt(s); });
    RecordingDC::SetWindowExt(s);
  }
  void SetViewportOrg(Point p) override {
    Raster([p](SurfaceDC& d) { d.SetViewportOrg(p); });
    RecordingDC::SetViewportOrg(p);
  }
  void SetViewportExt(Size s) override {
    Raster([s](SurfaceDC& d) { d.SetViewportExt(s); });
    RecordingDC::SetViewportExt(s);
  }

  void MoveTo(int x, int y) override {
    Raster([x, y](SurfaceDC& d) { d.MoveTo(x, y); });
    RecordingDC::MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    Raster([x, y](SurfaceDC& d) { d.LineTo(x, y); });
    RecordingDC::LineTo(x, y);
  }
  void Polyline(const std::vector<Point>& p) override {
    Raster([p](SurfaceDC& d) { d.Polyline(p); });
    RecordingDC::Polyline(p);
  }
  void Polygon(const std::vector<Point>& p) override {
    Raster([p](SurfaceDC& d) { d.Polygon(p); });
    RecordingDC::Polygon(p);
  }
  void Rectangle(int l, int t, int r, int b) override {
    Raster([=](SurfaceDC& d) { d.Rectangle(l, t, r, b); });
    RecordingDC::Rectangle(l, t, r, b);
  }
  void Ellipse(int l, int t, int r, int b) override {
    Raster([=](SurfaceDC& d) { d.Ellipse(l, t, r, b); });
    RecordingDC::Ellipse(l, t, r, b);
  }
  void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) override {
    Raster([=](SurfaceDC& d) { d.Arc(l, t, r, b, x1, y1, x2, y2); });
    RecordingDC::Arc(l, t, r, b, x1, y1, x2, y2);
  }
  // Text is recorded and not queued: SurfaceDC draws none, so a queued call would leave no pixel.
  void TextOut(int x, int y, const std::string& s) override { RecordingDC::TextOut(x, y, s); }
  void TextOutClipped(int x, int y, const Rect& clip, const std::string& s) override {
    RecordingDC::TextOutClipped(x, y, clip, s);
  }
  void FillRect(const Rect& r, const Brush& b) override {
    Raster([r, b](SurfaceDC& d) { d.FillRect(r, b); });
    RecordingDC::FillRect(r, b);
  }
  void SetPixel(int x, int y, Color c) override {
    Raster([=](SurfaceDC& d) { d.SetPixel(x, y, c); });
    RecordingDC::SetPixel(x, y, c);
  }

 private:
  // Does not look at the queue's limit; the destructor does, so a DC held open for long may take
  // the queue past it.
  void Raster(std::function<void(SurfaceDC&)> call) {
    std::lock_guard<std::mutex> lock(surface_->mutex);
    surface_->pending.push_back({session_, std::move(call)});
  }

  HeadlessBackend& backend_;
  int window_;
  std::shared_ptr<PixelSurface> surface_;
  int session_ = 0;
};
}  // namespace

PixelSurface::~PixelSurface() = default;

void HeadlessBackend::PushAnswer(const ScriptedAnswer& a) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back(a);
}

void HeadlessBackend::PushButton(Answer a) {
  ScriptedAnswer::Kind k = ScriptedAnswer::Ok;
  switch (a) {
    case Answer::Ok: k = ScriptedAnswer::Ok; break;
    case Answer::Cancel: k = ScriptedAnswer::Cancel; break;
    case Answer::Yes: k = ScriptedAnswer::Yes; break;
    case Answer::No: k = ScriptedAnswer::No; break;
  }
  PushAnswer(ScriptedAnswer::Button(k));
}

void HeadlessBackend::PushText(const std::string& t) { PushAnswer(ScriptedAnswer::WithText(t)); }
void HeadlessBackend::PushCancel() { PushAnswer(ScriptedAnswer::Button(ScriptedAnswer::Cancel)); }

size_t HeadlessBackend::PendingAnswers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return answers_.size();
}

// Hands out a copy, as entries may be added once the lock is gone.
std::vector<LogEntry> HeadlessBackend::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

std::vector<LogEntry> HeadlessBackend::LogOf(const std::string& kind) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<LogEntry> out;
  for (const LogEntry& e : log_)
    if (e.kind == kind) out.push_back(e);
  return out;
}

void HeadlessBackend::ClearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

std::string HeadlessBackend::ClipboardText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clipboard_;
}

CursorShape HeadlessBackend::Cursor() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cursor_;
}

// A copy of what the window's closed DCs recorded; an unknown window gives an empty metafile and
// no entry is made for it.
Metafile HeadlessBackend::DirectDrawing(int windowId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = direct_.find(windowId);
  return it == direct_.end() ? Metafile{} : it->second;
}

// Drops the pixels but keeps the recorded drawing, which can still be read until
// ClearDirectDrawing. Pixel then answers kNoPixel for this window.
void HeadlessBackend::WindowDestroyed(int windowId) {
  std::lock_guard<std::mutex> lock(mutex_);
  surfaces_.erase(windowId);
}

void HeadlessBackend::ClearDirectDrawing(int windowId) {
  std::lock_guard<std::mutex> lock(mutex_);
  direct_.erase(windowId);
}

// Operations are added in the order in which the DCs are closed, not opened.
void HeadlessBackend::AppendDirect(int windowId, Metafile&& mf) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto& target = direct_[windowId].ops;
  target.insert(target.end(), std::make_move_iterator(mf.ops.begin()),
                std::make_move_iterator(mf.ops.end()));
}

// Null turns the echo off. The stream is not closed here, so it has to stay open as long as it is
// set.
void HeadlessBackend::SetEcho(std::FILE* stream) {
  std::lock_guard<std::mutex> lock(mutex_);
  echo_ = stream;
}

// With false nothing is logged, window DCs merely count their operations and saved blocks hold no
// pixels; the echo goes on as before.
void HeadlessBackend::KeepRecords(bool keep) { keep_records_ = keep; }

// Takes the backend's mutex, so no caller may hold it. An entry is echoed first and then moved
// into the log, as the echo still reads its strings.
void HeadlessBackend::Add(LogEntry e) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (e.kind == "shown text" && echo_) {
    // "velcaro: shown text [Show Last Fit Info Again]", then the lines indented
    std::string lines = "velcaro: shown text [" + OneLine(e.caption) + "]\n";
    size_t at = 0;
    // A line break at the very end adds no blank line: "a\nb\n" gives two indented lines, and an
    // empty text gives the heading alone.
    while (at < e.text.size()) {
      size_t end = e.text.find('\n', at);
      if (end == std::string::npos) end = e.text.size();
      lines += "  " + e.text.substr(at, end - at) + "\n";
      at = end + 1;
    }
    std::fputs(lines.c_str(), echo_);
    // Flushed at once, so that the lines are out before the program goes on.
    std::fflush(echo_);
  }
  if (const char* name = EchoName(e.kind); name && echo_) {
    // "velcaro: message box [LOAD ERROR] text -> ok"
    std::string line = std::string("velcaro: ") + name + " [" + OneLine(e.caption) + "] ";
    if (!e.text.empty()) line += OneLine(e.text) + " ";
    line += "-> " + OneLine(e.answer) + "\n";
    std::fputs(line.c_str(), echo_);
    std::fflush(echo_);
  }
  if (keep_records_) log_.push_back(std::move(e));
}

// Empties the queue and returns what was left in the order it would have been taken.
std::vector<ScriptedAnswer> HeadlessBackend::TakeUnusedAnswers() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ScriptedAnswer> left(answers_.begin(), answers_.end());
  answers_.clear();
  return left;
}

// The answer written as a line of script. Quotes go round a whole part when it holds a blank or a
// tab: a dialog with field 101 set to "a b" and the OK button gives dialog "101=a b" ok. Text and
// key answers run to the end of the line and are left unquoted.
std::string ScriptForm(const ScriptedAnswer& a) {
  auto quoted = [](const std::string& s) {
    return s.find_first_of(" \t") == std::string::npos ? s : "\"" + s + "\"";
  };
  switch (a.kind) {
    case ScriptedAnswer::Ok: return "ok";
    case ScriptedAnswer::Cancel: return "cancel";
    case ScriptedAnswer::Yes: return "yes";
    case ScriptedAnswer::No: return "no";
    case ScriptedAnswer::Text: return "text " + a.text;
    case ScriptedAnswer::Key: return "key " + a.text;
    case ScriptedAnswer::Files: {
      std::string s = "files";
      for (const std::string& f : a.files) s += " " + quoted(f);
      return s;
    }
    case ScriptedAnswer::Dialog: {
      std::string s = "dialog";
      for (const auto& [id, value] : a.fields) s += " " + quoted(std::to_string(id) + "=" + value);
      return s + (a.button == kIdOk       ? " ok"
                  : a.button == kIdCancel ? " cancel"
                                          : " button " + std::to_string(a.button));
    }
  }
  return "";
}

// Looks at the front answer alone. One of another kind is neither skipped nor lost: it stays in
// front, the caller uses its default, and the calls after it do the same until one comes that
// accepts it. On false, out is unchanged.
bool HeadlessBackend::Take(std::initializer_list<ScriptedAnswer::Kind> kinds, ScriptedAnswer* out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (answers_.empty()) return false;
  for (ScriptedAnswer::Kind k : kinds) {
    if (answers_.front().kind == k) {
      *out = answers_.front();
      answers_.pop_front();
      return true;
    }
  }
  return false;
}

// A chosen file that holds loaded data is replaced only after Yes to the overwrite question
// that names them (default No); No ends the dialog as Cancel does.
bool HeadlessBackend::MayReplace(Window* owner, const FileDialogSpec& spec,
                                 const std::string& file) {
  if (!FileExists(file)) return true;
  const std::string held = HeldDataOf(file);
  if (held.empty()) return true;
  const size_t sep = file.find_last_of('/');
  const std::string name = sep == std::string::npos ? file : file.substr(sep + 1);
  // Asked through the scripted message box, so a script needs a yes right behind the file name;
  // without it the answer is No. Its entry follows the "savefile" entry in the log.
  return MessageBox(owner, OverwriteQuestion(name, held), spec.title, Buttons::YesNo,
                    Icon::Warning, 2) == Answer::Yes;
}

// Without a fitting answer in front, a box that offers a choice ends on Cancel, or on No where
// there is no Cancel, so that a script has to agree explicitly. The owner, the icon and the
// default button play no part.
Answer HeadlessBackend::MessageBox(Window*, const std::string& text, const std::string& caption,
                                   Buttons buttons, Icon, int) {
  ScriptedAnswer a;
  Answer result = Answer::Ok;
  switch (buttons) {
    case Buttons::Ok:
      // The result is ignored because OK is the one way out; the call just uses up a scripted ok
      // if there is one.
      Take({ScriptedAnswer::Ok}, &a);
      result = Answer::Ok;
      break;
    case Buttons::OkCancel:
      result = Take({ScriptedAnswer::Ok, ScriptedAnswer::Cancel}, &a) && a.kind == ScriptedAnswer::Ok
                   ? Answer::Ok
                   : Answer::Cancel;
      break;
    case Buttons::YesNo:
      result = Take({ScriptedAnswer::Yes, ScriptedAnswer::No}, &a) && a.kind == ScriptedAnswer::Yes
                   ? Answer::Yes
                   : Answer::No;
      break;
    case Buttons::YesNoCancel:
      if (Take({ScriptedAnswer::Yes, ScriptedAnswer::No, ScriptedAnswer::Cancel}, &a))
        result = a.kind == ScriptedAnswer::Yes  ? Answer::Yes
                 : a.kind == ScriptedAnswer::No ? Answer::No
                                                : Answer::Cancel;
      else
        result = Answer::Cancel;
      break;
  }
  Add({"messagebox", caption, text, AnswerName(result)});
  return result;
}

bool HeadlessBackend::Prompt(Window*, const std::string& caption, const std::string& prompt,
                             std::string& text, size_t maxChars) {
  ScriptedAnswer a;
  if (Take({ScriptedAnswer::Text}, &a)) {
    // Logged before text is overwritten, so that the entry shows the proposed text beside the
    // answer, and the answer as scripted, before it is clipped to maxChars.
    Add({"prompt", caption, prompt + "\n" + text, a.text});
    text = ClipText(a.text, maxChars);
    return true;
  }
  // Uses up a scripted cancel if it is in front. With any other answer there, or none, the result
  // is the same and the queue is left alone; the file dialogs below end in this way too.
  Take({ScriptedAnswer::Cancel}, &a);
  Add({"prompt", caption, prompt + "\n" + text, "cancel"});
  return false;
}

bool HeadlessBackend::OpenFiles(Window*, const FileDialogSpec& spec,
                                std::vector<std::string>& files) {
  ScriptedAnswer a;
  if (Take({ScriptedAnswer::Files, ScriptedAnswer::Text}, &a)) {
    files = a.kind == ScriptedAnswer::Files ? a.files : std::vector<std::string>{a.text};
    // Blank-separated; a path with blanks in double quotes.
    std::string joined;
    for (const std::string& f : files) {
      const bool quote = f.find(' ') != std::string::npos;
      joined += (joined.empty() ? "" : " ") + (quote ? "\"" + f + "\"" : f);
    }
    Add({"openfiles", spec.title, spec.initialDir, joined});
    // An answer that names no file counts as cancelled, though the log shows it with an empty
    // list.
    return !files.empty();
  }
  Take({ScriptedAnswer::Cancel}, &a);
  Add({"openfiles", spec.title, spec.initialDir, "cancel"});
  return false;
}

bool HeadlessBackend::SaveFile(Window* owner, const FileDialogSpec& spec, std::string& file) {
  ScriptedAnswer a;
  if (Take({ScriptedAnswer::Text, ScriptedAnswer::Files}, &a)) {
    // A save takes one name, so a list of files gives its first, and an empty list gives "", which
    // counts as cancelled.
    file = a.kind == ScriptedAnswer::Text ? a.text : (a.files.empty() ? "" : a.files.front());
    Add({"savefile", spec.title, spec.initialName, file, {spec.initialDir}});
    return !file.empty() && MayReplace(owner, spec, file);
  }
  // OK accepts the proposed name (relative to the initial folder when it is not absolute).
  if (!spec.initialName.empty() && Take({ScriptedAnswer::Ok}, &a)) {
    file = spec.initialName;
    // With the folder "/data" and the name "a.txt" the file is "/data/a.txt"; a name that starts
    // with '/' is taken as it is.
    if (file.front() != '/' && !spec.initialDir.empty())
      file = spec.initialDir + (spec.initialDir.back() == '/' ? "" : "/") + file;
    Add({"savefile", spec.title, spec.initialName, file, {spec.initialDir}});
    return MayReplace(owner, spec, file);
  }
  Take({ScriptedAnswer::Cancel}, &a);
  Add({"savefile", spec.title, spec.initialName, "cancel", {spec.initialDir}});
  return false;
}

bool HeadlessBackend::RichText(const std::string& initial, std::string& result) {
  ScriptedAnswer a;
  // Without a text answer in front the initial text comes back unchanged and the call still
  // succeeds; a cancel in front stays there for a later call.
  result = Take({ScriptedAnswer::Text}, &a) ? a.text : initial;
  Add({"richtext", "", initial, result});
  return true;
}

Answer HeadlessBackend::RunDialog(Window*, const DialogTemplate& t,
                                  const std::vector<DialogBinding>& bindings,
                                  TransferBuffer& buffer, const DialogCallbacks& callbacks) {
  // The session lives outside the loop, so values set by one answer are still there for the next
  // when the dialog stays open or refuses to close.
  DialogSession session(t, bindings, buffer);
  for (;;) {
    ScriptedAnswer a;
    // Every pass uses up one answer, and running out of fitting ones cancels, so a dialog that
    // keeps refusing cannot hang the script.
    if (!Take({ScriptedAnswer::Dialog, ScriptedAnswer::Ok, ScriptedAnswer::Cancel}, &a)) {
      Add({"dialog", t.title, "", "cancel"});
      return Answer::Cancel;
    }
    std::string edits;
    int missing = 0;  // the first id the dialog has no control of
    for (const auto& [id, value] : a.fields) {
      edits += (edits.empty() ? "" : " ") + std::to_string(id) + "=" + value;
      if (!session.Set(id, value)) {
        edits += "(no such control)";
        if (missing == 0) missing = id;
      }
    }
    // A value for a control the dialog lacks (a mistyped id) would leave the control meant
    // unchanged: the dialog is cancelled and the command fails, naming the id.
    if (missing != 0) {
      Add({"dialog", t.title, edits, "cancel"});
      ReportCommandFailure("the dialog \"" + t.title + "\" has no control " +
                           std::to_string(missing) + " that takes a value");
      return Answer::Cancel;
    }
    int button = a.kind == ScriptedAnswer::Dialog ? a.button
                 : a.kind == ScriptedAnswer::Ok   ? kIdOk
                                                  : kIdCancel;
    ButtonAction action = button == kIdOk       ? ButtonAction::CloseOk
                          : button == kIdCancel ? ButtonAction::CloseCancel
                                                : ButtonAction::Stay;
    if (button != kIdOk && button != kIdCancel) {
      // The callback sees the values with this answer's edits in them and decides whether the
      // dialog closes. Without a callback the action remains Stay, and the next answer is taken.
      if (callbacks.onButton) action = callbacks.onButton(button, session.Values());
      Add({"dialog", t.title, edits, "button " + std::to_string(button)});
      if (action == ButtonAction::Stay) continue;
      // These edits are already logged with the button; the closing entry would otherwise list
      // them a second time.
      edits.clear();
    }
    if (action == ButtonAction::CloseCancel) {
      Add({"dialog", t.title, edits, "cancel"});
      return Answer::Cancel;
    }
    // Also reached when a button other than OK closes with CloseOk, so both ways pass the same
    // check. After a refusal the next scripted answer gets its turn.
    if (callbacks.canClose && !callbacks.canClose(session.Values())) {
      Add({"dialog", t.title, edits, "rejected"});
      continue;
    }
    // The one place in this loop that assigns buffer; the cancelled ways out return before it.
    buffer = session.Values();
    Add({"dialog", t.title, edits, "ok"});
    return Answer::Ok;
  }
}

void HeadlessBackend::Beep(BeepKind kind) {
  Add({"beep", "", "", std::to_string(static_cast<int>(kind))});
}

void HeadlessBackend::PlaySound(const std::string& path, bool async) {
  Add({"sound", async ? "async" : "sync", path, ""});
}

void HeadlessBackend::StopSound() { Add({"stopsound", "", "", ""}); }

void HeadlessBackend::SetClipboardText(const std::string& text) {
  {
    // The block ends the lock before Add, which takes the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    clipboard_ = text;
  }
  Add({"clipboard", "", text, ""});
}

bool HeadlessBackend::GetClipboardText(std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  text = clipboard_;
  return true;
}

void HeadlessBackend::SetClipboardPicture(const Metafile& mf, Size) {
  Add({"clipboardpicture", "", std::to_string(mf.ops.size()), ""});
}

bool HeadlessBackend::StartProgram(const std::string& program,
                                   const std::vector<std::string>& args, bool wait,
                                   int* exitCode) {
  std::string joined;
  for (const std::string& a : args) joined += (joined.empty() ? "" : " ") + a;
  LogEntry e{"process", program, joined, wait ? "wait" : "nowait"};
  // The joined text loses where one argument ends: "a b" as one argument reads like "a" and "b".
  // The list keeps them apart.
  e.args = args;
  Add(e);
  std::lock_guard<std::mutex> lock(mutex_);
  // Nothing is started: the request is logged whether or not it is set to fail. On failure
  // exitCode is left untouched; otherwise it gets 0, even without wait.
  if (start_fails_) return false;
  if (exitCode) *exitCode = 0;
  return true;
}

void HeadlessBackend::SetProgramStartFails(bool fails) {
  std::lock_guard<std::mutex> lock(mutex_);
  start_fails_ = fails;
}

bool HeadlessBackend::OpenInEditor(const std::string& path) {
  // Logged even when the editor is set as missing, so that the attempt can be seen.
  Add({"editor", "", path, ""});
  std::lock_guard<std::mutex> lock(mutex_);
  return !editor_missing_;
}

void HeadlessBackend::SetEditorMissing(bool missing) {
  std::lock_guard<std::mutex> lock(mutex_);
  editor_missing_ = missing;
}

bool HeadlessBackend::OpenUrl(const std::string& url) {
  Add({"url", "", url, ""});
  return true;
}

void HeadlessBackend::SetCursor(CursorShape shape) {
  std::lock_guard<std::mutex> lock(mutex_);
  cursor_ = shape;
}

void HeadlessBackend::TellShownText(const std::string& caption, const std::string& text) {
  Add({"shown text", caption, text, ""});
}

void HeadlessBackend::CaptureMouse(Window& w) {
  std::lock_guard<std::mutex> lock(mutex_);
  captured_ = w.Id();
}

void HeadlessBackend::ReleaseMouseCapture() {
  std::lock_guard<std::mutex> lock(mutex_);
  // 0 stands for no window holding the mouse.
  captured_ = 0;
}

int HeadlessBackend::CapturedWindow() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return captured_;
}

// Gives the window's surface at its present client size, made on first use. The backend's mutex is
// let go before the window is asked for its size and the surface is locked, so the two mutexes are
// not held together.
std::shared_ptr<PixelSurface> HeadlessBackend::SurfaceOf(Window& w) {
  std::shared_ptr<PixelSurface> s;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = surfaces_[w.Id()];
    if (!slot) slot = std::make_shared<PixelSurface>();
    s = slot;
  }
  const Size client = w.ClientSize();
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    // Returning here keeps the queued drawing queued; settling each time would lose the gain of
    // putting it off.
    if (s->size == client) return s;
  }
  Settle(*s);  // what was drawn at the old size first
  std::lock_guard<std::mutex> lock(s->mutex);
  s->Resize(client);
  return s;
}

// Looks up without making a surface, so that reading a window that was not drawn on leaves no
// trace.
std::shared_ptr<PixelSurface> HeadlessBackend::FindSurface(int windowId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = surfaces_.find(windowId);
  return it == surfaces_.end() ? nullptr : it->second;
}

Color HeadlessBackend::Pixel(int windowId, int x, int y) const {
  std::shared_ptr<PixelSurface> s = FindSurface(windowId);
  if (!s) return kNoPixel;
  // Carries out what is queued first, or the answer would be from before the latest drawing. It
  // must come before the lock, which Settle needs.
  Settle(*s);
  std::lock_guard<std::mutex> lock(s->mutex);
  return s->Inside(x, y) ? s->At(x, y) : kNoPixel;
}

std::vector<Color> HeadlessBackend::Pixels(int windowId, const Rect& r) const {
  std::vector<Color> out;
  // Row by row, right and bottom left out: 0 0 2 2 gives (0,0), (1,0), (0,1), (1,1). Points off
  // the surface are kNoPixel, so the result has one entry for each point of the rectangle.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.push_back(Pixel(windowId, x, y));
  return out;
}

size_t HeadlessBackend::SavedBitsCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return saved_bits_.size();
}

std::unique_ptr<DC> HeadlessBackend::WindowDC(Window& w) {
  if (!keep_records_) {  // drawn and dropped: the records only counted
    auto dc = std::make_unique<RecordingDC>();
    dc->CountOnly();
    return dc;
  }
  return std::make_unique<HeadlessWindowDC>(*this, w.Id(), SurfaceOf(w));
}

namespace {
std::string RectText(const Rect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
         " " + std::to_string(r.bottom);
}

// Copies saved pixels onto the surface with their corner at `at`.
void PutBack(PixelSurface& s, const Rect& r, const std::vector<Color>& pixels, Point at) {
  std::lock_guard<std::mutex> lock(s.mutex);
  // k follows the order in which SaveBits stored the pixels and must advance for skipped ones too.
  // Pixels that were off the surface when saved hold kNoPixel and leave the target as it is.
  size_t k = 0;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x, ++k)
      if (pixels[k] != HeadlessBackend::kNoPixel && s.Inside(at.x + x, at.y + y))
        s.At(at.x + x, at.y + y) = pixels[k];
}
}  // namespace

// Saving and putting back queue behind the drawing, so that they see and change the pixels as
// they were at the call.
int HeadlessBackend::SaveBits(Window& w, const Rect& r) {
  // Shared with the queued lambda, which may run after the token was freed or restored; the block
  // lives until the last of them lets go. The pixels are filled in when the queue reaches the
  // call, so until then the list is empty.
  auto saved = std::make_shared<SavedBits>(SavedBits{r, {}});
  if (keep_records_) {
    DeferOnPixels(*SurfaceOf(w), [saved](PixelSurface& p) {
      std::lock_guard<std::mutex> lock(p.mutex);
      const Rect& b = saved->rect;
      for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
          saved->pixels.push_back(p.Inside(x, y) ? p.At(x, y) : kNoPixel);
    });
  }
  int token;
  {
    // A token is handed out even when records are off, so that callers can restore or free it in
    // the same way.
    std::lock_guard<std::mutex> lock(mutex_);
    token = next_token_++;
    saved_bits_[token] = saved;
  }
  Add({"savebits", "", RectText(r), std::to_string(token)});
  return token;
}

void HeadlessBackend::RestoreBits(Window& w, int token) {
  std::shared_ptr<SavedBits> saved;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = saved_bits_.find(token);
    if (it == saved_bits_.end()) return;
    // The token is used up here, unlike in RestoreBitsAt, and a second restore with it does
    // nothing and logs nothing. The queued save stands before the queued restore, so the pixels
    // are there when PutBack runs.
    saved = std::move(it->second);
    saved_bits_.erase(it);
  }
  if (keep_records_) {
    DeferOnPixels(*SurfaceOf(w), [saved](PixelSurface& p) {
      PutBack(p, saved->rect, saved->pixels, {saved->rect.left, saved->rect.top});
    });
  }
  Add({"restorebits", "", RectText(saved->rect), std::to_string(token)});
}

void HeadlessBackend::RestoreBitsAt(Window& w, int token, Point at) {
  std::shared_ptr<SavedBits> saved;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = saved_bits_.find(token);
    if (it == saved_bits_.end()) return;
    // Shared and left in the map, so the same block can be put down again elsewhere until FreeBits
    // or RestoreBits takes the token.
    saved = it->second;
  }
  if (keep_records_) {
    DeferOnPixels(*SurfaceOf(w),
                  [saved, at](PixelSurface& p) { PutBack(p, saved->rect, saved->pixels, at); });
  }
  const Rect& r = saved->rect;
  // Logs where the block lands, not where it came from: a block saved from 10 20 30 50 and put at
  // (0,5) is logged as 0 5 20 35.
  Rect dest{at.x, at.y, at.x + r.Width(), at.y + r.Height()};
  Add({"restorebits", "", RectText(dest), std::to_string(token)});
}

void HeadlessBackend::FreeBits(int token) {
  std::lock_guard<std::mutex> lock(mutex_);
  saved_bits_.erase(token);
}

// Null when the backend in use is not this one, so callers have to test it.
HeadlessBackend* Headless() { return dynamic_cast<HeadlessBackend*>(&GetBackend()); }

bool HeadlessBackend::PumpInput(int) {
  // Scripted keys are given out just while a synchronous loop runs or the program polls for keys;
  // elsewhere they stay in the queue.
  if (SynchronousLoopDepth() == 0 && !InKeyPoll()) return false;
  ScriptedAnswer k;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A key waits in front until the poll count reaches its atPoll: with atPoll 3 it stays at
    // count 2 and goes at 3. While it waits, the answers behind it wait too.
    if (answers_.empty() || answers_.front().kind != ScriptedAnswer::Key ||
        answers_.front().atPoll > KeyPollCount())
      return false;
  }
  // Take locks for itself, so the look above had to let go first; the kind is therefore tested
  // again here.
  if (!Take({ScriptedAnswer::Key}, &k)) return false;
  MessageQueue& q = ThisThreadQueue();
  Message down = KeyDownMsg(k.keyWindow, k.key);
  down.modifiers = k.keyMods;
  // Posted to the calling thread's queue in the order of a real keystroke: down, the character if
  // the key has one, then up, all with the same modifiers.
  q.Post(down);
  if (k.keyChar != 0) {
    Message c = CharMsg(k.keyWindow, k.keyChar);
    c.modifiers = k.keyMods;
    q.Post(c);
  }
  Message up = KeyUpMsg(k.keyWindow, k.key);
  up.modifiers = k.keyMods;
  q.Post(up);
  Add({"key", "", k.text, ""});
  return true;
}

HeadlessBackend& InstallHeadless() {
  UseSteppedClock(true);
  auto b = std::make_unique<HeadlessBackend>();
  // Taken before the move, as b is null afterwards. The installed backend is owned elsewhere from
  // then on, and the reference is good for as long as it exists.
  HeadlessBackend& ref = *b;
  InstallBackend(std::move(b));
  return ref;
}

}  // namespace platform
