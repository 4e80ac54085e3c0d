/*
 * Records drawing calls as a list of variant records and replays them into another device context.
 * Each RecordingDC override hands Add a small function that builds its record, and Add decides
 * whether to append it, write it over an existing one or merely count it. State calls also go to
 * the DC base so that later queries see them, whereas shape and text calls are only recorded. Play
 * then visits the records in order, which matters because a selected pen, colour or window extent
 * governs the shapes after it.
 */
#include "platform/metafile.h"

namespace platform {

namespace {
// Merges the call operators of several lambdas into one overload set for std::visit. A record type
// added to MetaOp without a lambda in Play fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
}  // namespace

void Metafile::Play(DC& dc) const {
  for (const MetaOp& o : ops) {
    std::visit(Overloaded{
                   [&](const op::SelectPen& a) { dc.SelectPen(a.pen); },
                   [&](const op::SelectBrush& a) { dc.SelectBrush(a.brush); },
                   [&](const op::SelectFont& a) { dc.SelectFont(a.font); },
                   [&](const op::SetTextColor& a) { dc.SetTextColor(a.color); },
                   [&](const op::SetBkColor& a) { dc.SetBkColor(a.color); },
                   [&](const op::SetBkMode& a) { dc.SetBkMode(a.mode); },
                   [&](const op::SetTextAlign& a) { dc.SetTextAlign(a.align); },
                   [&](const op::SetROP2& a) { dc.SetROP2(a.rop); },
                   [&](const op::SetWindowExt& a) { dc.SetWindowExt(a.ext); },
                   [&](const op::SetWindowOrg& a) { dc.SetWindowOrg(a.org); },
                   [&](const op::MoveTo& a) { dc.MoveTo(a.p.x, a.p.y); },
                   [&](const op::LineTo& a) { dc.LineTo(a.p.x, a.p.y); },
                   [&](const op::Polyline& a) { dc.Polyline(a.pts); },
                   [&](const op::Polygon& a) { dc.Polygon(a.pts); },
                   [&](const op::Rectangle& a) {
                     dc.Rectangle(a.r.left, a.r.top, a.r.right, a.r.bottom);
                   },
                   [&](const op::Ellipse& a) {
                     dc.Ellipse(a.r.left, a.r.top, a.r.right, a.r.bottom);
                   },
                   [&](const op::Arc& a) {
                     dc.Arc(a.r.left, a.r.top, a.r.right, a.r.bottom, a.start.x, a.start.y,
                            a.end.x, a.end.y);
                   },
                   [&](const op::TextOut& a) {
                     // Clipped and plain text share one record type, so the flag picks the call
                     // that draws it.
                     if (a.text.clipped())
                       dc.TextOutClipped(a.p.x, a.p.y, a.text.clip(), a.text);
                     else
                       dc.TextOut(a.p.x, a.p.y, a.text);
                   },
                   [&](const op::FillRect& a) { dc.FillRect(a.r, a.brush); },
                   [&](const op::SetPixel& a) { dc.SetPixel(a.p.x, a.p.y, a.color); },
               },
               o);
  }
}

template <class Make>
void RecordingDC::Add(Make&& make) {
  ++count_;
  // Leaving before make() runs spares a counting pass the copying of point lists and strings.
  if (counting_) return;
  if (over_ == nullptr) {
    // Appending needs mf_, which Close gives away, so nothing may be recorded in this mode after
    // Close.
    mf_->ops.emplace_back(make());
  } else if (overLeft_ > 0) {
    *over_++ = make();
    // With n = 2, a third record is counted but not written, so over_ never writes past the given
    // range. The list must not be resized meanwhile, as over_ points into it.
    --overLeft_;
  }
}

// The base's result is passed on, so drawing code that keeps it to restore the pen works as on
// another DC. The lambda may capture by reference because Add calls it, if at all, before
// returning.
Pen RecordingDC::SelectPen(const Pen& p) {
  Add([&] { return op::SelectPen{p}; });
  return DC::SelectPen(p);
}
Brush RecordingDC::SelectBrush(const Brush& b) {
  Add([&] { return op::SelectBrush{b}; });
  return DC::SelectBrush(b);
}
Font RecordingDC::SelectFont(const Font& f) {
  Add([&] { return op::SelectFont{f}; });
  return DC::SelectFont(f);
}
void RecordingDC::SetTextColor(Color c) {
  Add([&] { return op::SetTextColor{c}; });
  DC::SetTextColor(c);
}
void RecordingDC::SetBkColor(Color c) {
  Add([&] { return op::SetBkColor{c}; });
  DC::SetBkColor(c);
}
void RecordingDC::SetBkMode(BkMode m) {
  Add([&] { return op::SetBkMode{m}; });
  DC::SetBkMode(m);
}
void RecordingDC::SetTextAlign(unsigned a) {
  Add([&] { return op::SetTextAlign{a}; });
  DC::SetTextAlign(a);
}
void RecordingDC::SetROP2(Rop2 r) {
  Add([&] { return op::SetROP2{r}; });
  DC::SetROP2(r);
}
void RecordingDC::SetWindowExt(Size s) {
  Add([&] { return op::SetWindowExt{s}; });
  DC::SetWindowExt(s);
}
void RecordingDC::SetWindowOrg(Point p) {
  Add([&] { return op::SetWindowOrg{p}; });
  DC::SetWindowOrg(p);
}
void RecordingDC::MoveTo(int x, int y) { Add([&] { return op::MoveTo{{x, y}}; }); }
void RecordingDC::LineTo(int x, int y) { Add([&] { return op::LineTo{{x, y}}; }); }
void RecordingDC::Polyline(const std::vector<Point>& pts) { Add([&] { return op::Polyline{pts}; }); }
void RecordingDC::Polygon(const std::vector<Point>& pts) { Add([&] { return op::Polygon{pts}; }); }
void RecordingDC::Rectangle(int l, int t, int r, int b) {
  Add([&] { return op::Rectangle{{l, t, r, b}}; });
}
void RecordingDC::Ellipse(int l, int t, int r, int b) {
  Add([&] { return op::Ellipse{{l, t, r, b}}; });
}
void RecordingDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  Add([&] { return op::Arc{{l, t, r, b}, {x1, y1}, {x2, y2}}; });
}
void RecordingDC::TextOut(int x, int y, const std::string& text) {
  Add([&] { return op::TextOut{{x, y}, text}; });
}
void RecordingDC::TextOutClipped(int x, int y, const Rect& clip, const std::string& text) {
  // The clip rectangle is stored in the record, so replay needs no separate clipping state.
  Add([&] { return op::TextOut{{x, y}, Text(text, true, clip)}; });
}
void RecordingDC::FillRect(const Rect& r, const Brush& b) { Add([&] { return op::FillRect{r, b}; }); }
void RecordingDC::SetPixel(int x, int y, Color c) { Add([&] { return op::SetPixel{{x, y}, c}; }); }

// Sets only the device side; the recorded SetWindowExt and SetWindowOrg supply the logical side
// during Play. An extent of 1000 by 500 on a client of 800 by 600 scales x by 0.8 and y by 1.2.
// The mapping stays set in dc afterwards.
void PlayMetafileMapped(DC& dc, const Metafile& mf, Size client) {
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetViewportOrg({0, 0});
  dc.SetViewportExt(client);
  mf.Play(dc);
}

}  // namespace platform
