/*
 * Turns drawing calls into SVG text. The Draw overrides append their elements to body_ in call
 * order, which in SVG is also the stacking order, and Svg wraps what has gathered there in a
 * document with a background. Stroke and fill attributes come from the pen, the brush and the
 * current raster operation, text attributes from the font, alignment and colour set in the device
 * context. RenderMetafileToSvg runs the whole path by playing a metafile into a fresh context.
 */
#include "platform/svg.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/files.h"

namespace platform {

namespace {
// v with two decimals, trailing zeros and a trailing point dropped ("%.2f" rounding).
void AppendNum(std::string& out, double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  char* end = r.ptr;
  if (r.ec != std::errc()) {
    end = buf + std::snprintf(buf, sizeof buf, "%.2f", v);
  }
  while (end > buf && end[-1] == '0') --end;
  // Stripping zeros stops at the point, so 100.00 becomes "100." and then "100", never "1"; 12.50
  // becomes "12.5".
  if (end > buf && end[-1] == '.') --end;
  // A small negative value such as -0.001 prints as "-0.00" and is stripped to "-0"; it is written
  // as plain 0.
  if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
    out += '0';
    return;
  }
  out.append(buf, end);
}

std::string Num(double v) {
  std::string s;
  AppendNum(s, v);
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
        // The cast matters where char is signed: bytes from 0x80 up would compare as negative and
        // be dropped with the control characters. Tabs and line breaks are dropped too.
        if (static_cast<unsigned char>(c) < 0x20) break;  // control characters are not drawn
        out += c;
    }
  }
  return out;
}

void AppendPoints(std::string& s, const std::vector<RenderingDC::DPoint>& pts) {
  bool first = true;
  for (const auto& p : pts) {
    if (!first) s += ' ';
    first = false;
    AppendNum(s, p.x);
    s += ',';
    AppendNum(s, p.y);
  }
}

std::string Points(const std::vector<RenderingDC::DPoint>& pts) {
  std::string s;
  AppendPoints(s, pts);
  return s;
}
}  // namespace

// The colour holds red in its lowest byte, while CSS wants red first, so the channels are taken
// apart and written in turn: 0x00FF8000 has red 00, green 80 and blue ff and gives "#0080ff".
std::string CssColor(Color c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const unsigned v[3] = {unsigned(RedOf(c)), unsigned(GreenOf(c)), unsigned(BlueOf(c))};
  std::string s(7, '#');
  for (int i = 0; i < 3; ++i) {
    s[size_t(1 + 2 * i)] = kHex[(v[i] >> 4) & 0xF];
    s[size_t(2 + 2 * i)] = kHex[v[i] & 0xF];
  }
  return s;
}

SvgDC::SvgDC(Size client, Color background) : client_(client), background_(background) {}

// The raster operation belongs to the key because Stroke reads rop2_ besides its arguments. The
// returned reference points into the cache, so its text changes with the next call that misses.
const std::string& SvgDC::StrokeOf(const Pen& pen, double width) {
  if (!stroke_.valid || !(stroke_.pen == pen) || stroke_.width != width ||
      stroke_.rop2 != rop2_) {
    stroke_ = {true, pen, width, rop2_, Stroke(pen, width)};
  }
  return stroke_.text;
}

const std::string& SvgDC::FillOf(const Brush& brush) {
  if (!fill_.valid || !(fill_.brush == brush)) fill_ = {true, brush, Fill(brush)};
  return fill_.text;
}

// A null pen returns first and so stays invisible even under an inverting raster operation. For
// other pens such an operation replaces the whole string, so the pen's colour and dashes no longer
// count. Dash lengths are fixed and do not grow with the width.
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

// Every style but Hollow is painted as a solid area in the brush colour.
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
  // Many marks a picture: one string a mark, the style texts kept while pen and brush stay.
  std::string& e = element_;
  // assign keeps the capacity that earlier marks have grown, so later marks seldom need to
  // allocate.
  e.assign("<polygon points=\"");
  AppendPoints(e, pts);
  e += '"';
  e += FillOf(brush);
  e += StrokeOf(pen, width);
  e += "/>\n";
  body_.write(e.data(), std::streamsize(e.size()));
}

void SvgDC::DrawEllipse(DPoint c, double rx, double ry, const Pen& pen, double width,
                        const Brush& brush) {
  body_ << "<ellipse cx=\"" << Num(c.x) << "\" cy=\"" << Num(c.y) << "\" rx=\"" << Num(rx)
        << "\" ry=\"" << Num(ry) << "\"" << Fill(brush) << Stroke(pen, width) << "/>\n";
}

void SvgDC::DrawArc(DPoint c, double rx, double ry, double a0, double sweep, const Pen& pen,
                    double width) {
  // Angles are in radians and run counterclockwise; the sine is subtracted because device y grows
  // downwards. With centre (100,100), both radii 50, a0 = 0 and a quarter turn, the arc runs from
  // (150,100) to (100,50).
  double x0 = c.x + rx * std::cos(a0), y0 = c.y - ry * std::sin(a0);
  double x1 = c.x + rx * std::cos(a0 + sweep), y1 = c.y - ry * std::sin(a0 + sweep);
  // Two arcs of the same ellipse join the end points in the drawn direction's terms; this flag
  // picks the one longer than half a turn. The 0 written after it makes the path run
  // counterclockwise.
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
  // The counter gives each clip path of the document its own id (clip1, clip2 and so on), since
  // the text refers to its path by that name. The corners a and b may come in any order.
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
  // At heightPx 20 the default shifts the text 16 pixels down and Bottom shifts it 4 up; Baseline
  // writes no dy, so the point lies on the baseline itself.
  switch (text_align_ & TextAlign::VerticalMask) {
    case TextAlign::Bottom: dy = "-0.2em"; break;
    case TextAlign::Baseline: dy = nullptr; break;
    default: break;
  }
  const char* family = "serif";
  // Only the upper four bits select the family, so the bits below them cannot disturb the
  // comparison; other values keep serif.
  if ((font_.pitchAndFamily & 0xF0) == 32) family = "sans-serif";
  if ((font_.pitchAndFamily & 0xF0) == 48) family = "monospace";
  body_ << "<text x=\"" << Num(p.x) << "\" y=\"" << Num(p.y) << "\" font-size=\""
        << Num(heightPx) << "\" font-family=\"" << family << "\" text-anchor=\"" << anchor
        << "\"" << (dy ? std::string(" dy=\"") + dy + "\"" : std::string()) << " fill=\"" << CssColor(text_color_) << "\"";
  if (font_.weight >= 600) body_ << " font-weight=\"bold\"";
  if (font_.italic) body_ << " font-style=\"italic\"";
  if (!clipId.empty()) body_ << " clip-path=\"url(#" << clipId << ")\"";
  // SVG turns clockwise for positive angles, so the sign is flipped to turn the text
  // counterclockwise, about its own anchor point.
  if (angleDeg != 0)
    body_ << " transform=\"rotate(" << Num(-angleDeg) << " " << Num(p.x) << " " << Num(p.y)
          << ")\"";
  body_ << ">" << Escape(text) << "</text>\n";
}

// The corners may come in any order: the smaller coordinates give the origin and the absolute
// differences the size, as SVG allows no negative width or height.
void SvgDC::DrawFill(DPoint a, DPoint b, Color c) {
  body_ << "<rect x=\"" << Num(std::min(a.x, b.x)) << "\" y=\"" << Num(std::min(a.y, b.y))
        << "\" width=\"" << Num(std::fabs(b.x - a.x)) << "\" height=\"" << Num(std::fabs(b.y - a.y))
        << "\" fill=\"" << CssColor(c) << "\" stroke=\"none\"/>\n";
}

std::string SvgDC::Svg() const {
  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << client_.cx << "\" height=\""
      << client_.cy << "\" viewBox=\"0 0 " << client_.cx << " " << client_.cy << "\">\n";
  // The background comes before the body so that it lies beneath everything drawn. body_ is only
  // read, so the document can be taken more than once.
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
