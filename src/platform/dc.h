// Device context: the drawing interface of every plot and control. A DC either records into a
// metafile (RecordingDC) or renders onto a surface (RenderingDC subclasses: SVG, Qt painter).
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };
struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 0;  // logical units; 0 draws one device pixel
  Color color = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle { Solid, Hollow };
struct Brush {
  BrushStyle style = BrushStyle::Solid;
  Color color = 0xFFFFFF;
  friend bool operator==(const Brush&, const Brush&) = default;
};

struct Font {
  int height = 18;       // logical units
  int width = 0;         // 0: from the height
  int escapement = 0;    // text angle, tenths of a degree counter-clockwise
  int orientation = 0;
  int weight = 400;      // 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charSet = 0;
  int outPrecision = 0;
  int clipPrecision = 0;
  int quality = 0;
  int pitchAndFamily = 0;  // 16: proportional serif (Roman), 32: sans serif (Swiss), 48: modern
  std::string face;        // empty: any face of the family
  friend bool operator==(const Font&, const Font&) = default;
};

// Stock objects.
Pen BlackPen();
Pen WhitePen();
Pen NullPen();
Pen SolidPen(Color c);  // solid, width 0 (one pixel)
Brush HollowBrush();
Brush SolidBrush(Color c);
Brush WhiteBrush();

// Text alignment flags: one horizontal and one vertical flag, combined by |.
namespace TextAlign {
constexpr unsigned Left = 0, Right = 2, Center = 6, Top = 0, Bottom = 8, Baseline = 24;
// Text starts at the current position, which it advances; the coordinates passed are ignored.
constexpr unsigned UpdateCP = 1;
constexpr unsigned HorizontalMask = 6, VerticalMask = 24;
}  // namespace TextAlign

// Raster operations of line drawing.
enum class Rop2 { Black = 1, Not = 6, XorPen = 7, NotXorPen = 10, Nop = 11, CopyPen = 13, White = 16 };
enum class BkMode { Transparent = 1, Opaque = 2 };
enum class MapMode { Text = 1, Anisotropic = 8 };

// The drawing interface. Every operation is virtual so that a recording context can capture it;
// the state accessors answer from the state this base keeps.
class DC {
 public:
  virtual ~DC() = default;

  // Object selection returns the object that was current before.
  virtual Pen SelectPen(const Pen& p);
  virtual Brush SelectBrush(const Brush& b);
  virtual Font SelectFont(const Font& f);
  virtual void SetTextColor(Color c) { text_color_ = c; }
  virtual void SetBkColor(Color c) { bk_color_ = c; }
  virtual void SetBkMode(BkMode m) { bk_mode_ = m; }
  virtual void SetTextAlign(unsigned a) { text_align_ = a; }
  virtual void SetROP2(Rop2 r) { rop2_ = r; }

  // Mapping from logical to device coordinates.
  virtual void SetMapMode(MapMode m) { map_mode_ = m; }
  virtual void SetWindowOrg(Point p) { window_org_ = p; }
  virtual void SetWindowExt(Size s) { window_ext_ = s; }
  virtual void SetViewportOrg(Point p) { viewport_org_ = p; }
  virtual void SetViewportExt(Size s) { viewport_ext_ = s; }

  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void Polyline(const std::vector<Point>& pts) = 0;
  virtual void Polygon(const std::vector<Point>& pts) = 0;
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  // Arc of the ellipse in the box, counter-clockwise from the ray to (x1,y1) to the ray to (x2,y2).
  virtual void Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) = 0;
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  // Text clipped to a rectangle in logical units (captions of owner-drawn controls). Contexts
  // that cannot clip draw the text unclipped.
  virtual void TextOutClipped(int x, int y, const Rect& clip, const std::string& text) {
    TextOut(x, y, text);
  }
  virtual void FillRect(const Rect& r, const Brush& b) = 0;
  virtual void SetPixel(int x, int y, Color c) = 0;

  const Pen& CurrentPen() const { return pen_; }
  const Brush& CurrentBrush() const { return brush_; }
  const Font& CurrentFont() const { return font_; }
  Color TextColor() const { return text_color_; }
  Color BkColor() const { return bk_color_; }
  BkMode GetBkMode() const { return bk_mode_; }
  unsigned GetTextAlign() const { return text_align_; }
  Rop2 GetROP2() const { return rop2_; }
  MapMode GetMapMode() const { return map_mode_; }
  Size WindowExt() const { return window_ext_; }
  Size ViewportExt() const { return viewport_ext_; }

  // Logical to device coordinates (floating, before rounding).
  double ToDeviceX(double x) const;
  double ToDeviceY(double y) const;
  double ScaleX() const;
  double ScaleY() const;

 protected:
  Pen pen_ = BlackPen();
  Brush brush_ = WhiteBrush();
  Font font_{};
  Color text_color_ = 0;
  Color bk_color_ = 0xFFFFFF;
  BkMode bk_mode_ = BkMode::Opaque;
  unsigned text_align_ = 0;
  Rop2 rop2_ = Rop2::CopyPen;
  MapMode map_mode_ = MapMode::Text;
  Point window_org_{};
  Size window_ext_{1, 1};
  Point viewport_org_{};
  Size viewport_ext_{1, 1};
};

// A context that renders onto a device surface: it tracks the current position and turns each
// operation into device coordinates for the Draw* primitives of its subclass.
class RenderingDC : public DC {
 public:
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(const std::vector<Point>& pts) override;
  void Polygon(const std::vector<Point>& pts) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, const std::string& text) override;
  void TextOutClipped(int x, int y, const Rect& clip, const std::string& text) override;
  void FillRect(const Rect& r, const Brush& b) override;
  void SetPixel(int x, int y, Color c) override;

  struct DPoint {
    double x, y;
  };

 protected:
  // Device-space primitives; pen and brush are the current ones, widths in device pixels.
  virtual void DrawPolyline(const std::vector<DPoint>& pts, const Pen& pen, double width) = 0;
  virtual void DrawPolygon(const std::vector<DPoint>& pts, const Pen& pen, double width,
                           const Brush& brush) = 0;
  virtual void DrawEllipse(DPoint centre, double rx, double ry, const Pen& pen, double width,
                           const Brush& brush) = 0;
  // Arc from angle a0 sweeping counter-clockwise (in screen orientation) by sweep radians.
  virtual void DrawArc(DPoint centre, double rx, double ry, double a0, double sweep,
                       const Pen& pen, double width) = 0;
  // Text anchored at p; heightPx the font height in pixels, angle in degrees counter-clockwise.
  virtual void DrawText(DPoint p, const std::string& text, double heightPx, double angleDeg) = 0;
  // The same, clipped to the device rectangle with corners a and b; unclipped by default.
  virtual void DrawTextClipped(DPoint p, const std::string& text, double heightPx,
                               double angleDeg, DPoint a, DPoint b) {
    DrawText(p, text, heightPx, angleDeg);
  }
  virtual void DrawFill(DPoint topLeft, DPoint bottomRight, Color c) = 0;

  DPoint Dev(int x, int y) const { return {ToDeviceX(x), ToDeviceY(y)}; }
  double PenWidthPx(const Pen& p) const;

  Point current_{};
  std::vector<DPoint> line_;  // LineTo's two points, kept so that a piece of line allocates nothing
};

}  // namespace platform
