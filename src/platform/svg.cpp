#include "platform/svg.h"

#include <cmath>
#include <cstdio>

#include "platform/files.h"

namespace platform {

namespace {
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s(buf);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string Escape(const std::string& t) {
  std::string out;
  for (char c : t) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) break;  // control characters are not drawn
        out += c;
    }
  }
  return out;
}

std::string Points(const std::vector<RenderingDC::DPoint>& pts) {
  std::string s;
  for (const auto& p : pts) {
    if (!s.empty()) s += ' ';
    s += Num(p.x) + "," + Num(p.y);
  }
  return s;
}
}  // namespace

std::string CssColor(Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
  return buf;
}

SvgDC::SvgDC(Size client, Color background) : client_(client), background_(background) {}

std::string SvgDC::Stroke(const Pen& pen, double width) const {
  if (pen.style == PenStyle::Null) return " stroke=\"none\"";
  std::string s = " stroke=\"" + CssColor(pen.color) + "\" stroke-width=\"" + Num(width) + "\"";
  switch (pen.style) {
    case PenStyle::Dash: s += " stroke-dasharray=\"6,3\""; break;
    case PenStyle::Dot: s += " stroke-dasharray=\"1,2\""; break;
    case PenStyle::DashDot: s += " stroke-dasharray=\"6,2,1,2\""; break;
    case PenStyle::DashDotDot: s += " stroke-dasharray=\"6,2,1,2,1,2\""; break;
    default: break;
  }
  // Inverting raster operations (rubber bands) show as a difference blend.
  if (rop2_ == Rop2::Not || rop2_ == Rop2::XorPen || rop2_ == Rop2::NotXorPen)
    s = " stroke=\"#ffffff\" stroke-width=\"" + Num(width) +
        "\" style=\"mix-blend-mode:difference\"";
  return s;
}

std::string SvgDC::Fill(const Brush& brush) const {
  if (brush.style == BrushStyle::Hollow) return " fill=\"none\"";
  return " fill=\"" + CssColor(brush.color) + "\"";
}

void SvgDC::DrawPolyline(const std::vector<DPoint>& pts, const Pen& pen, double width) {
  if (pts.size() == 2) {
    body_ << "<line x1=\"" << Num(pts[0].x) << "\" y1=\"" << Num(pts[0].y) << "\" x2=\""
          << Num(pts[1].x) << "\" y2=\"" << Num(pts[1].y) << "\"" << Stroke(pen, width)
          << "/>\n";
    return;
  }
  body_ << "<polyline points=\"" << Points(pts) << "\" fill=\"none\"" << Stroke(pen, width)
        << "/>\n";
}

void SvgDC::DrawPolygon(const std::vector<DPoint>& pts, const Pen& pen, double width,
                        const Brush& brush) {
  body_ << "<polygon points=\"" << Points(pts) << "\"" << Fill(brush) << Stroke(pen, width)
        << "/>\n";
}

void SvgDC::DrawEllipse(DPoint c, double rx, double ry, const Pen& pen, double width,
                        const Brush& brush) {
  body_ << "<ellipse cx=\"" << Num(c.x) << "\" cy=\"" << Num(c.y) << "\" rx=\"" << Num(rx)
        << "\" ry=\"" << Num(ry) << "\"" << Fill(brush) << Stroke(pen, width) << "/>\n";
}

void SvgDC::DrawArc(DPoint c, double rx, double ry, double a0, double sweep, const Pen& pen,
                    double width) {
  double x0 = c.x + rx * std::cos(a0), y0 = c.y - ry * std::sin(a0);
  double x1 = c.x + rx * std::cos(a0 + sweep), y1 = c.y - ry * std::sin(a0 + sweep);
  int large = sweep > M_PI ? 1 : 0;
  body_ << "<path d=\"M " << Num(x0) << " " << Num(y0) << " A " << Num(rx) << " " << Num(ry)
        << " 0 " << large << " 0 " << Num(x1) << " " << Num(y1) << "\" fill=\"none\""
        << Stroke(pen, width) << "/>\n";
}

void SvgDC::DrawText(DPoint p, const std::string& text, double heightPx, double angleDeg) {
  WriteText(p, text, heightPx, angleDeg, "");
}

void SvgDC::DrawTextClipped(DPoint p, const std::string& text, double heightPx, double angleDeg,
                            DPoint a, DPoint b) {
  std::string id = "clip" + std::to_string(++clip_count_);
  body_ << "<clipPath id=\"" << id << "\"><rect x=\"" << Num(std::min(a.x, b.x)) << "\" y=\""
        << Num(std::min(a.y, b.y)) << "\" width=\"" << Num(std::fabs(b.x - a.x))
        << "\" height=\"" << Num(std::fabs(b.y - a.y)) << "\"/></clipPath>\n";
  WriteText(p, text, heightPx, angleDeg, id);
}

void SvgDC::WriteText(DPoint p, const std::string& text, double heightPx, double angleDeg,
                      const std::string& clipId) {
  const char* anchor = "start";
  switch (text_align_ & TextAlign::HorizontalMask) {
    case TextAlign::Right: anchor = "end"; break;
    case TextAlign::Center: anchor = "middle"; break;
    default: break;
  }
  // Vertical alignment as an offset along the text's own y axis (renderers differ in their
  // support of dominant-baseline): top puts the ascent below the point, bottom the descent above.
  const char* dy = "0.8em";
  switch (text_align_ & TextAlign::VerticalMask) {
    case TextAlign::Bottom: dy = "-0.2em"; break;
    case TextAlign::Baseline: dy = nullptr; break;
    default: break;
  }
  const char* family = "serif";
  if ((font_.pitchAndFamily & 0xF0) == 32) family = "sans-serif";
  if ((font_.pitchAndFamily & 0xF0) == 48) family = "monospace";
  body_ << "<text x=\"" << Num(p.x) << "\" y=\"" << Num(p.y) << "\" font-size=\""
        << Num(heightPx) << "\" font-family=\"" << family << "\" text-anchor=\"" << anchor
        << "\"" << (dy ? std::string(" dy=\"") + dy + "\"" : std::string()) << " fill=\"" << CssColor(text_color_) << "\"";
  if (font_.weight >= 600) body_ << " font-weight=\"bold\"";
  if (font_.italic) body_ << " font-style=\"italic\"";
  if (!clipId.empty()) body_ << " clip-path=\"url(#" << clipId << ")\"";
  if (angleDeg != 0)
    body_ << " transform=\"rotate(" << Num(-angleDeg) << " " << Num(p.x) << " " << Num(p.y)
          << ")\"";
  body_ << ">" << Escape(text) << "</text>\n";
}

void SvgDC::DrawFill(DPoint a, DPoint b, Color c) {
  body_ << "<rect x=\"" << Num(std::min(a.x, b.x)) << "\" y=\"" << Num(std::min(a.y, b.y))
        << "\" width=\"" << Num(std::fabs(b.x - a.x)) << "\" height=\"" << Num(std::fabs(b.y - a.y))
        << "\" fill=\"" << CssColor(c) << "\" stroke=\"none\"/>\n";
}

std::string SvgDC::Svg() const {
  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << client_.cx << "\" height=\""
      << client_.cy << "\" viewBox=\"0 0 " << client_.cx << " " << client_.cy << "\">\n";
  out << "<rect x=\"0\" y=\"0\" width=\"" << client_.cx << "\" height=\"" << client_.cy
      << "\" fill=\"" << CssColor(background_) << "\"/>\n";
  out << body_.str() << "</svg>\n";
  return out.str();
}

std::string RenderMetafileToSvg(const Metafile& mf, Size client) {
  SvgDC dc(client);
  PlayMetafileMapped(dc, mf, client);
  return dc.Svg();
}

bool WriteSvgFile(const std::string& path, const std::string& svg) {
  return WriteFileAtomically(path, svg);
}

}  // namespace platform
