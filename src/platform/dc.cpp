/*
 * Maps logical coordinates to device ones and turns each drawing call into a device-space
 * primitive that a subclass draws. The base class keeps the selected objects and the mapping, and
 * the rendering class reads them at each call, so a new pen or mapping affects only later drawing.
 * The current position stays in logical units, so it follows a change of mapping too.
 */
#include "platform/dc.h"

#include <algorithm>
#include <cmath>

namespace platform {

Pen BlackPen() { return Pen{PenStyle::Solid, 0, 0x000000}; }
Pen WhitePen() { return Pen{PenStyle::Solid, 0, 0xFFFFFF}; }
Pen NullPen() { return Pen{PenStyle::Null, 0, 0}; }
Brush HollowBrush() { return Brush{BrushStyle::Hollow, 0}; }
Pen SolidPen(Color c) { return Pen{PenStyle::Solid, 0, c}; }
Brush SolidBrush(Color c) { return Brush{BrushStyle::Solid, c}; }
Brush WhiteBrush() { return SolidBrush(0xFFFFFF); }

Pen DC::SelectPen(const Pen& p) {
  Pen old = pen_;
  pen_ = p;
  return old;
}

Brush DC::SelectBrush(const Brush& b) {
  Brush old = brush_;
  brush_ = b;
  return old;
}

Font DC::SelectFont(const Font& f) {
  Font old = font_;
  font_ = f;
  return old;
}

double DC::ScaleX() const {
  // A zero window extent gives scale 1 instead of a division by zero. A viewport of 200 over a
  // window of 1000 gives 0.2; extents of opposite sign give a negative scale, which mirrors the
  // axis.
  if (map_mode_ != MapMode::Anisotropic || window_ext_.cx == 0) return 1.0;
  return double(viewport_ext_.cx) / double(window_ext_.cx);
}

double DC::ScaleY() const {
  if (map_mode_ != MapMode::Anisotropic || window_ext_.cy == 0) return 1.0;
  return double(viewport_ext_.cy) / double(window_ext_.cy);
}

double DC::ToDeviceX(double x) const {
  if (map_mode_ != MapMode::Anisotropic) return x;
  // With window origin 100, scale 0.2 and viewport origin 10, x = 600 lands on 500 * 0.2 + 10 =
  // 110.
  return (x - window_org_.x) * ScaleX() + viewport_org_.x;
}

double DC::ToDeviceY(double y) const {
  if (map_mode_ != MapMode::Anisotropic) return y;
  return (y - window_org_.y) * ScaleY() + viewport_org_.y;
}

double RenderingDC::PenWidthPx(const Pen& p) const {
  if (p.width <= 0) return 1.0;
  // The horizontal scale alone sets the width, whatever the line's direction. Width 3 at scale 0.2
  // is 0.6, raised to one pixel.
  double w = std::fabs(p.width * ScaleX());
  return w < 1.0 ? 1.0 : w;
}

void RenderingDC::MoveTo(int x, int y) { current_ = {x, y}; }

void RenderingDC::LineTo(int x, int y) {
  if (pen_.style != PenStyle::Null) {
    line_.assign({Dev(current_.x, current_.y), Dev(x, y)});
    DrawPolyline(line_, pen_, PenWidthPx(pen_));
  }
  // The position moves even under a null pen, so the next line starts at the right place.
  current_ = {x, y};
}

void RenderingDC::Polyline(const std::vector<Point>& pts) {
  if (pts.size() < 2 || pen_.style == PenStyle::Null) return;
  std::vector<DPoint> d;
  d.reserve(pts.size());
  for (const Point& p : pts) d.push_back(Dev(p.x, p.y));
  DrawPolyline(d, pen_, PenWidthPx(pen_));
}

void RenderingDC::Polygon(const std::vector<Point>& pts) {
  if (pts.size() < 2) return;
  std::vector<DPoint> d;
  d.reserve(pts.size());
  for (const Point& p : pts) d.push_back(Dev(p.x, p.y));
  // A null pen is passed on, unlike in Polyline, because the brush may still fill the shape.
  DrawPolygon(d, pen_, PenWidthPx(pen_), brush_);
}

void RenderingDC::Rectangle(int left, int top, int right, int bottom) {
  std::vector<DPoint> d{Dev(left, top), Dev(right, top), Dev(right, bottom), Dev(left, bottom)};
  DrawPolygon(d, pen_, PenWidthPx(pen_), brush_);
}

void RenderingDC::Ellipse(int left, int top, int right, int bottom) {
  DPoint a = Dev(left, top), b = Dev(right, bottom);
  // The absolute values keep the radii positive when an axis is mirrored or the corners come
  // swapped.
  DrawEllipse({(a.x + b.x) / 2, (a.y + b.y) / 2}, std::fabs(b.x - a.x) / 2,
              std::fabs(b.y - a.y) / 2, pen_, PenWidthPx(pen_), brush_);
}

void RenderingDC::Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  if (pen_.style == PenStyle::Null) return;
  DPoint a = Dev(left, top), b = Dev(right, bottom);
  DPoint c{(a.x + b.x) / 2, (a.y + b.y) / 2};
  DPoint s = Dev(x1, y1), e = Dev(x2, y2);
  // Angles measured counter-clockwise on screen (y downward, hence the minus signs).
  double a0 = std::atan2(-(s.y - c.y), s.x - c.x);
  double a1 = std::atan2(-(e.y - c.y), e.x - c.x);
  double sweep = a1 - a0;
  // Brings the sweep into (0, 2 pi]: from 90 to 0 degrees it is -90 + 360 = 270, and two equal
  // angles give the full ellipse.
  if (sweep <= 0) sweep += 2 * M_PI;
  DrawArc(c, std::fabs(b.x - a.x) / 2, std::fabs(b.y - a.y) / 2, a0, sweep, pen_,
          PenWidthPx(pen_));
}

void RenderingDC::TextOut(int x, int y, const std::string& text) {
  double h = std::fabs(font_.height * ScaleY());
  if (text_align_ & TextAlign::UpdateCP) {
    DrawText(Dev(current_.x, current_.y), text, h, font_.escapement / 10.0);
    // Advance by an estimate of the text width (half the font height per character).
    current_.x += int(text.size()) * std::max(1, std::abs(font_.height) / 2);
    return;
  }
  DrawText(Dev(x, y), text, h, font_.escapement / 10.0);
}

void RenderingDC::TextOutClipped(int x, int y, const Rect& clip, const std::string& text) {
  double h = std::fabs(font_.height * ScaleY());
  DrawTextClipped(Dev(x, y), text, h, font_.escapement / 10.0, Dev(clip.left, clip.top),
                  Dev(clip.right, clip.bottom));
}

void RenderingDC::FillRect(const Rect& r, const Brush& b) {
  if (b.style == BrushStyle::Hollow) return;
  DrawFill(Dev(r.left, r.top), Dev(r.right, r.bottom), b.color);
}

void RenderingDC::SetPixel(int x, int y, Color c) {
  DPoint p = Dev(x, y);
  // At scale 3 the pixel becomes a 3 by 3 block; a smaller or negative scale still fills one
  // device pixel.
  DrawFill(p, {p.x + std::max(1.0, ScaleX()), p.y + std::max(1.0, ScaleY())}, c);
}

}  // namespace platform
