// SVG renderer: a device context that writes SVG elements in device pixels.
#pragma once
#include <sstream>
#include <string>

#include "platform/dc.h"
#include "platform/metafile.h"

namespace platform {

class SvgDC : public RenderingDC {
 public:
  explicit SvgDC(Size client, Color background = 0xFFFFFF);
  // The finished document.
  std::string Svg() const;

 protected:
  void DrawPolyline(const std::vector<DPoint>& pts, const Pen& pen, double width) override;
  void DrawPolygon(const std::vector<DPoint>& pts, const Pen& pen, double width,
                   const Brush& brush) override;
  void DrawEllipse(DPoint c, double rx, double ry, const Pen& pen, double width,
                   const Brush& brush) override;
  void DrawArc(DPoint c, double rx, double ry, double a0, double sweep, const Pen& pen,
               double width) override;
  void DrawText(DPoint p, const std::string& text, double heightPx, double angleDeg) override;
  void DrawTextClipped(DPoint p, const std::string& text, double heightPx, double angleDeg,
                       DPoint a, DPoint b) override;
  void DrawFill(DPoint a, DPoint b, Color c) override;

 private:
  // Writes a text element; clipId names a clip path (empty: none).
  void WriteText(DPoint p, const std::string& text, double heightPx, double angleDeg,
                 const std::string& clipId);
  int clip_count_ = 0;
  std::string Stroke(const Pen& pen, double width) const;
  std::string Fill(const Brush& brush) const;
  // The same, kept from the last call while pen, width and raster operation (brush) stay.
  const std::string& StrokeOf(const Pen& pen, double width);
  const std::string& FillOf(const Brush& brush);
  struct StrokeText {
    bool valid = false;
    Pen pen;
    double width = 0;
    Rop2 rop2 = Rop2::CopyPen;
    std::string text;
  } stroke_;
  struct FillText {
    bool valid = false;
    Brush brush;
    std::string text;
  } fill_;
  std::string element_;  // the element being written
  Size client_;
  std::ostringstream body_;
  Color background_;
};

// Renders a metafile in the window's mapping onto a client area of the given size.
std::string RenderMetafileToSvg(const Metafile& mf, Size client);
// Writes text to a file through a temporary name beside it; false when that fails.
bool WriteSvgFile(const std::string& path, const std::string& svg);

// "#rrggbb" for a colour.
std::string CssColor(Color c);

}  // namespace platform
