// A device context that renders with QPainter onto an image (a window's backing image, a PNG
// export, a clipboard picture). Drawing follows the GDI model the pictures were made for: no
// antialiasing of lines and shapes, pens of width 0 one pixel wide, dashes only on thin pens,
// opaque text backgrounds unless the background mode is transparent, and the raster operations
// of line drawing as bitwise composition modes, so that an inverting line drawn twice leaves
// the image as it was.
#pragma once
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/metafile.h"

namespace platform {

class QPainterDC : public RenderingDC {
 public:
  // Begins painting on the image (32-bit RGB); painting ends when the context is destroyed.
  explicit QPainterDC(QImage* image);
  // Paints through a painter that other contexts on the same image share (one painter per
  // device at a time); every call sets the pen, brush and mode it needs.
  explicit QPainterDC(std::shared_ptr<QPainter> painter);
  ~QPainterDC() override;
  QPainterDC(const QPainterDC&) = delete;
  QPainterDC& operator=(const QPainterDC&) = delete;
  // Leaves the painter (ending it when no other context holds it); nothing is drawn afterwards.
  void End();

 protected:
  void DrawPolyline(const std::vector<DPoint>& pts, const Pen& pen, double width) override;
  void DrawPolygon(const std::vector<DPoint>& pts, const Pen& pen, double width,
                   const Brush& brush) override;
  void DrawEllipse(DPoint centre, double rx, double ry, const Pen& pen, double width,
                   const Brush& brush) override;
  void DrawArc(DPoint centre, double rx, double ry, double a0, double sweep, const Pen& pen,
               double width) override;
  void DrawText(DPoint p, const std::string& text, double heightPx, double angleDeg) override;
  void DrawTextClipped(DPoint p, const std::string& text, double heightPx, double angleDeg,
                       DPoint a, DPoint b) override;
  void DrawFill(DPoint topLeft, DPoint bottomRight, Color c) override;
  // Told, after each drawing, a box of the device pixels it may have changed (a bound, not the
  // exact set), so that a window can show just that part again.
  virtual void Drew(const QRect& area) {}
  // Told, before an opaque level text is drawn, the box in device pixels its background fills.
  virtual void OpaqueTextBox(const QRectF& box) {}
  // Fills boxes in device pixels with a colour (outside the current mapping and clipping), each
  // over the pixels a text's background of that box covered.
  void FillDeviceBoxes(const std::vector<QRectF>& boxes, Color c);
  // The advance of a text in the current font at that height, in device pixels (0 when
  // nothing would be drawn).
  double TextAdvance(const std::string& text, double heightPx) const;

 private:
  // Sets pen, brush and composition mode for the current raster operation; false when nothing
  // is to be drawn (the no-operation mode).
  bool Prepare(const Pen& pen, double width, const Brush* brush);
  bool Active() const;
  // Draws an ellipse of that box as a copy of one drawn before with the painter's pen and
  // brush; false where a copy would not give the same pixels (the caller draws it).
  bool DrawStamped(const QRectF& box);
  // Drew with a box in the painter's current coordinates, widened by a pen of that width.
  void Report(const QRectF& box, double penWidth);
  // DrawText, and within a box (null: none) the text scaled about its reference point to fit it.
  void DrawTextWithin(DPoint p, const std::string& text, double heightPx, double angleDeg,
                      const QRect* box);
  std::shared_ptr<QPainter> painter_;
  // What Prepare last set, and the painter's pen, brush and mode it gave.
  struct PreparedKey {
    Pen pen;
    double width = 0;
    bool hasBrush = false;
    Brush brush;
    Rop2 rop2 = Rop2::CopyPen;
    friend bool operator==(const PreparedKey&, const PreparedKey&) = default;
  };
  struct Prepared {
    PreparedKey key;
    QPen pen;
    QBrush brush;
    QPainter::CompositionMode mode;
  };
  std::optional<Prepared> prepared_;
  // The ellipses drawn once for DrawStamped, by size and look.
  struct Stamp {
    struct Key {
      int width = 0, height = 0;
      QRgb pen = 0;
      bool penShown = false;
      QRgb brush = 0;
      bool brushShown = false;
      friend bool operator==(const Key&, const Key&) = default;
    } key;
    QImage image;
  };
  std::vector<Stamp> stamps_;
};

// The QColor of a platform colour.
QColor ToQColor(Color c);
// Renders a metafile in the window's mapping onto a white image of the given size.
QImage RenderMetafileToImage(const Metafile& mf, Size size);
// Writes that image as a PNG file through a temporary name; false when it cannot be written.
bool WriteMetafilePng(const std::string& path, const Metafile& mf, Size size);

}  // namespace platform
