#include "platform/qt/painter_dc.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/files.h"
#include "platform/qt/text.h"

namespace platform {

namespace {

// Dash patterns of thin pens, in pixels (on, off, ...), as the GDI draws them.
struct DashPattern {
  PenStyle style;
  QList<qreal> pattern;
};
const DashPattern kDashes[] = {
    {PenStyle::Dash, {18, 6}},
    {PenStyle::Dot, {3, 3}},
    {PenStyle::DashDot, {9, 6, 3, 6}},
    {PenStyle::DashDotDot, {9, 3, 3, 3, 3, 3}},
};

constexpr double kDegreesPerRadian = 180.0 / M_PI;
constexpr int kQtAngleUnitsPerDegree = 16;

// Device coordinates are rounded to whole pixels as the GDI does before it rasterises.
QPoint Px(const RenderingDC::DPoint& p) {
  return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
}

QPolygon ToPolygon(const std::vector<RenderingDC::DPoint>& pts) {
  QPolygon poly;
  poly.reserve(qsizetype(pts.size()));
  for (const auto& p : pts) poly << Px(p);
  return poly;
}

// The font of a platform font at a height in pixels. A positive height is the height of the
// character cell (ascent and descent), as the system's fonts are chosen by it, a negative one the
// height of the characters (Qt's pixel size): the cell height is turned into the pixel size of
// the font found, so that the desktop's texts take the room the pictures give them. Where fonts
// of the widths of the system's are installed (metric-compatible families) they come first.
QFont MakeFont(const Font& f, double heightPx) {
  QFont q;
  switch (f.pitchAndFamily & 0xF0) {
    case 16:
      q.setStyleHint(QFont::Serif);
      q.setFamilies({"Liberation Serif", "Tinos", "serif"});
      break;
    case 32:
      q.setStyleHint(QFont::SansSerif);
      q.setFamilies({"Liberation Sans", "Arimo", "sans-serif"});
      break;
    case 48:
      q.setStyleHint(QFont::Monospace);
      q.setFamilies({"Liberation Mono", "Cousine", "monospace"});
      break;
    default: break;
  }
  if (!f.face.empty()) q.setFamilies({ToQ(f.face)});
  int weight = f.weight <= 0 ? 400 : std::clamp(f.weight, 1, 1000);
  q.setWeight(QFont::Weight(weight));
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setStrikeOut(f.strikeOut);
  double pixels = heightPx;
  if (f.height > 0) {
    constexpr int kReferencePixels = 100;
    QFont reference = q;
    reference.setPixelSize(kReferencePixels);
    const QFontMetricsF fm(reference);
    const double cell = fm.ascent() + fm.descent();
    if (cell > 0) pixels = heightPx * kReferencePixels / cell;
  }
  q.setPixelSize(std::max(1, int(std::lround(pixels))));
  return q;
}

// Text without the control characters, which the system's pictures never mean to draw.
QString Printable(const std::string& text) {
  QString s = ToQ(text);
  s.removeIf([](QChar c) { return c.unicode() < 0x20; });
  return s;
}

}  // namespace

QColor ToQColor(Color c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

QPainterDC::QPainterDC(QImage* image) : QPainterDC(std::make_shared<QPainter>(image)) {}

QPainterDC::QPainterDC(std::shared_ptr<QPainter> painter) : painter_(std::move(painter)) {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

QPainterDC::~QPainterDC() { End(); }

void QPainterDC::End() { painter_.reset(); }

bool QPainterDC::Active() const { return painter_ && painter_->isActive(); }

void QPainterDC::Report(const QRectF& box, double penWidth) {
  // Half the pen on either side of the outline, and a pixel for rounding and caps.
  const double m = std::max(penWidth, 1.0) / 2 + 1;
  const QRectF grown = box.normalized().adjusted(-m, -m, m, m);
  const QTransform& t = painter_->transform();
  if (t.type() > QTransform::TxTranslate) {
    Drew(t.mapRect(grown).toAlignedRect());
    return;
  }
  // A shift only (every plot): the pixels the box touches, without a general mapping.
  const double left = std::floor(grown.left() + t.dx()), top = std::floor(grown.top() + t.dy());
  const double right = std::ceil(grown.right() + t.dx());
  const double bottom = std::ceil(grown.bottom() + t.dy());
  constexpr double kLimit = 1e9;  // beyond any canvas: left to Qt's checked rounding
  if (!(std::fabs(left) < kLimit && std::fabs(top) < kLimit && std::fabs(right) < kLimit &&
        std::fabs(bottom) < kLimit)) {
    Drew(t.mapRect(grown).toAlignedRect());
    return;
  }
  Drew(QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1)));
}

bool QPainterDC::Prepare(const Pen& pen, double width, const Brush* brush) {
  if (!Active()) return false;
  if (rop2_ == Rop2::Nop) return false;
  // A plot draws thousands of marks and pieces of line with one pen: the painter keeps the pen,
  // brush and mode set last while they are still its own (another context on the same painter
  // may have set others; the pens then compare unequal).
  const PreparedKey key{pen, width, brush != nullptr, brush ? *brush : Brush{}, rop2_};
  if (prepared_ && key == prepared_->key && painter_->pen() == prepared_->pen &&
      painter_->brush() == prepared_->brush &&
      painter_->compositionMode() == prepared_->mode)
    return true;
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  Color penColor = pen.color;
  Color brushColor = brush ? brush->color : 0;
  switch (rop2_) {
    case Rop2::Nop: return false;
    case Rop2::Black: penColor = brushColor = 0x000000; break;
    case Rop2::White: penColor = brushColor = 0xFFFFFF; break;
    case Rop2::Not: mode = QPainter::RasterOp_NotDestination; break;
    case Rop2::XorPen: mode = QPainter::RasterOp_SourceXorDestination; break;
    case Rop2::NotXorPen: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case Rop2::CopyPen: break;
  }
  painter_->setCompositionMode(mode);
  if (pen.style == PenStyle::Null) {
    painter_->setPen(Qt::NoPen);
  } else {
    QPen q(ToQColor(penColor));
    q.setWidthF(width <= 1.0 ? 0.0 : width);  // 0: Qt's cosmetic one-pixel pen
    q.setCapStyle(width <= 1.0 ? Qt::FlatCap : Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    if (width <= 1.0)  // wide pens draw solid, as the GDI's do
      for (const DashPattern& d : kDashes)
        if (d.style == pen.style) q.setDashPattern(d.pattern);
    painter_->setPen(q);
  }
  if (brush && brush->style == BrushStyle::Solid)
    painter_->setBrush(QBrush(ToQColor(brushColor)));
  else
    painter_->setBrush(Qt::NoBrush);
  prepared_ = Prepared{key, painter_->pen(), painter_->brush(), mode};
  return true;
}

void QPainterDC::DrawPolyline(const std::vector<DPoint>& pts, const Pen& pen, double width) {
  if (pts.size() < 2 || !Prepare(pen, width, nullptr)) return;
  // Most polylines of a plot are single pieces of line: those take no polygon.
  constexpr std::size_t kShort = 8;
  if (pts.size() <= kShort) {
    std::array<QPoint, kShort> q;
    for (std::size_t k = 0; k < pts.size(); ++k) q[k] = Px(pts[k]);
    // A piece of line between two pixels: Qt's line, the same pixels as its two-point polyline
    // without making a path of it.
    if (pts.size() == 2 && q[0] != q[1])
      painter_->drawLine(q[0], q[1]);
    else
      painter_->drawPolyline(q.data(), int(pts.size()));
    QRect box(q[0], q[0]);
    for (std::size_t k = 1; k < pts.size(); ++k)
      box = box.united(QRect(q[k], q[k]));
    Report(box, width);
    return;
  }
  const QPolygon poly = ToPolygon(pts);
  painter_->drawPolyline(poly);
  Report(poly.boundingRect(), width);
}

void QPainterDC::DrawPolygon(const std::vector<DPoint>& pts, const Pen& pen, double width,
                             const Brush& brush) {
  if (pts.size() < 2 || !Prepare(pen, width, &brush)) return;
  const QPolygon poly = ToPolygon(pts);
  painter_->drawPolygon(poly, Qt::OddEvenFill);
  Report(poly.boundingRect(), width);
}

void QPainterDC::DrawEllipse(DPoint centre, double rx, double ry, const Pen& pen, double width,
                             const Brush& brush) {
  if (!Prepare(pen, width, &brush)) return;
  // The box on whole pixels: Qt draws such an ellipse by its fast midpoint rule, any other by
  // flattening it to a path (some hundred times slower for the marks of a plot).
  const double left = std::round(centre.x - rx), top = std::round(centre.y - ry);
  const QRectF box(left, top, std::round(centre.x + rx) - left, std::round(centre.y + ry) - top);
  if (!DrawStamped(box)) painter_->drawEllipse(box);
  Report(box, width);
}

bool QPainterDC::DrawStamped(const QRectF& box) {
  // Where a copy gives the very pixels of the ellipse: a whole-pixel box of a mark's size at a
  // whole-pixel shift of the device, a one-pixel solid pen or none, a solid brush or none, and
  // opaque colours drawn over what is there.
  constexpr int kMargin = 2;      // pixels around the box, for the pen
  constexpr int kLargest = 64;    // the largest box stamped, in pixels
  constexpr std::size_t kLooks = 16;  // stamps kept
  const QTransform& t = painter_->transform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) ||
      t.dy() != std::round(t.dy()))
    return false;
  if (painter_->compositionMode() != QPainter::CompositionMode_SourceOver ||
      painter_->opacity() != 1.0 || painter_->testRenderHint(QPainter::Antialiasing) ||
      box.width() < 1 || box.height() < 1 ||
      box.width() > kLargest || box.height() > kLargest)
    return false;
  const QPen& pen = painter_->pen();
  const QBrush& brush = painter_->brush();
  const bool penShown = pen.style() != Qt::NoPen;
  const bool brushShown = brush.style() != Qt::NoBrush;
  if ((penShown && (pen.style() != Qt::SolidLine || !pen.isCosmetic() || pen.widthF() != 0 ||
                    pen.color().alpha() != 255)) ||
      (brushShown && (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)))
    return false;
  const Stamp::Key key{int(box.width()), int(box.height()),
                       penShown ? pen.color().rgb() : 0, penShown,
                       brushShown ? brush.color().rgb() : 0, brushShown};
  auto it = std::find_if(stamps_.begin(), stamps_.end(),
                         [&](const Stamp& st) { return st.key == key; });
  if (it == stamps_.end()) {
    if (stamps_.size() >= kLooks) stamps_.erase(stamps_.begin());
    Stamp st{key, QImage(key.width + 2 * kMargin + 1, key.height + 2 * kMargin + 1,
                         QImage::Format_ARGB32_Premultiplied)};
    st.image.fill(Qt::transparent);
    QPainter p(&st.image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    p.setBrush(brush);
    p.drawEllipse(QRectF(kMargin, kMargin, box.width(), box.height()));
    p.end();
    stamps_.push_back(std::move(st));
    it = std::prev(stamps_.end());
  }
  painter_->drawImage(QPointF(box.left() - kMargin, box.top() - kMargin), it->image);
  return true;
}

void QPainterDC::DrawArc(DPoint centre, double rx, double ry, double a0, double sweep,
                         const Pen& pen, double width) {
  if (!Prepare(pen, width, nullptr)) return;
  QRectF box(std::round(centre.x) - rx, std::round(centre.y) - ry, 2 * rx, 2 * ry);
  painter_->drawArc(box, int(std::lround(a0 * kDegreesPerRadian * kQtAngleUnitsPerDegree)),
                   int(std::lround(sweep * kDegreesPerRadian * kQtAngleUnitsPerDegree)));
  Report(box, width);
}

void QPainterDC::DrawText(DPoint p, const std::string& text, double heightPx, double angleDeg) {
  DrawTextWithin(p, text, heightPx, angleDeg, nullptr);
}

namespace {
// How far a text's extent from its reference point may be scaled to stay within the room on
// that side (1 when it fits, or when there is no room to speak of).
double FitFactor(double extent, double room) {
  if (extent <= 0 || room <= 0 || extent <= room) return 1.0;
  return room / extent;
}
}  // namespace

double QPainterDC::TextAdvance(const std::string& text, double heightPx) const {
  QString s = Printable(text);
  if (s.isEmpty() || !Active()) return 0;
  return QFontMetricsF(MakeFont(font_, heightPx), painter_->device()).horizontalAdvance(s);
}

void QPainterDC::DrawTextWithin(DPoint p, const std::string& text, double heightPx,
                                double angleDeg, const QRect* box) {
  QString s = Printable(text);
  if (s.isEmpty() || !Active()) return;
  QFont font = MakeFont(font_, heightPx);
  QFontMetricsF fm(font, painter_->device());
  double width = fm.horizontalAdvance(s);
  double dx = 0, dy = 0;
  switch (text_align_ & TextAlign::HorizontalMask) {
    case TextAlign::Right: dx = -width; break;
    case TextAlign::Center: dx = -width / 2; break;
    default: break;
  }
  switch (text_align_ & TextAlign::VerticalMask) {
    case TextAlign::Baseline: break;
    case TextAlign::Bottom: dy = -fm.descent(); break;
    default: dy = fm.ascent(); break;  // top
  }
  // Within a box (a horizontal text only): shrunk about the reference point until it fits the
  // box's height, and narrowed further until it fits its width.
  double sx = 1, sy = 1;
  if (box && angleDeg == 0) {
    constexpr double kMargin = 1;  // pixels kept free at the box's left and right
    const QPoint at = Px(p);
    // Above the reference point the glyphs' ascent, below it what reaches beyond a baseline
    // (descenders below a baseline may be cut, as the system cuts them).
    const bool onBaseline = (text_align_ & TextAlign::VerticalMask) == TextAlign::Baseline;
    sy = std::min(FitFactor(fm.ascent() - dy, at.y() - box->top()),
                  FitFactor(onBaseline ? 0 : dy + fm.descent(), box->bottom() + 1 - at.y()));
    sx = std::min({sy, FitFactor(-dx * sy, at.x() - box->left() - kMargin) * sy,
                   FitFactor((dx + width) * sy, box->right() + 1 - at.x() - kMargin) * sy});
  }
  const QRectF background(dx, dy - fm.ascent(), width, fm.ascent() + fm.descent());
  if (bk_mode_ == BkMode::Opaque && angleDeg == 0) {
    QTransform at = painter_->transform();
    at.translate(Px(p).x(), Px(p).y());
    at.scale(sx, sy);
    QRectF device = at.mapRect(background);
    if (box) device &= QRectF(*box);
    if (!device.isEmpty()) OpaqueTextBox(device);
  }
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);  // text ignores ROP2
  painter_->translate(Px(p));
  if (angleDeg != 0) painter_->rotate(-angleDeg);
  if (sx != 1 || sy != 1) painter_->scale(sx, sy);
  if (bk_mode_ == BkMode::Opaque) painter_->fillRect(background, ToQColor(bk_color_));
  painter_->setFont(font);
  painter_->setPen(ToQColor(text_color_));
  painter_->drawText(QPointF(dx, dy), s);
  // The cell of the advance, widened by a quarter of the line height for glyphs that reach
  // beyond it (italics, accents); within a box, the box clips it.
  const double overhang = fm.height() / 4;
  QRectF cell(dx, dy - fm.ascent(), width, fm.ascent() + fm.descent());
  cell.adjust(-overhang, -overhang, overhang, overhang);
  QRect area = painter_->transform().mapRect(cell).toAlignedRect().adjusted(-1, -1, 1, 1);
  if (box) area &= *box;
  painter_->restore();
  if (!area.isEmpty()) Drew(area);
}

// A text clipped to a box (a button's label) is made smaller, and narrower, where the desktop's
// font needs more room than the box gives, so that it shows whole instead of cut at its ends.
void QPainterDC::DrawTextClipped(DPoint p, const std::string& text, double heightPx,
                                 double angleDeg, DPoint a, DPoint b) {
  if (!Active()) return;
  QPoint c0 = Px(a), c1 = Px(b);
  const QRect clip(QPoint(std::min(c0.x(), c1.x()), std::min(c0.y(), c1.y())),
                   QPoint(std::max(c0.x(), c1.x()) - 1, std::max(c0.y(), c1.y()) - 1));
  painter_->save();
  painter_->setClipRect(clip);
  DrawTextWithin(p, text, heightPx, angleDeg, &clip);
  painter_->restore();
}

void QPainterDC::FillDeviceBoxes(const std::vector<QRectF>& boxes, Color c) {
  if (boxes.empty() || !Active()) return;
  painter_->save();
  painter_->resetTransform();
  painter_->setClipping(false);
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRectF& r : boxes) {
    painter_->fillRect(r, ToQColor(c));
    Drew(r.toAlignedRect());
  }
  painter_->restore();
}

void QPainterDC::DrawFill(DPoint a, DPoint b, Color c) {
  QPoint p = Px(a), q = Px(b);
  QRect r(QPoint(std::min(p.x(), q.x()), std::min(p.y(), q.y())),
          QPoint(std::max(p.x(), q.x()) - 1, std::max(p.y(), q.y()) - 1));
  if (r.isEmpty() || !Active()) return;
  painter_->setCompositionMode(QPainter::CompositionMode_Source);  // fills ignore ROP2
  painter_->fillRect(r, ToQColor(c));
  Drew(painter_->transform().mapRect(r));
}

QImage RenderMetafileToImage(const Metafile& mf, Size size) {
  QImage image(std::max(1, size.cx), std::max(1, size.cy), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainterDC dc(&image);
    PlayMetafileMapped(dc, mf, size);
  }
  return image;
}

bool WriteMetafilePng(const std::string& path, const Metafile& mf, Size size) {
  QImage image = RenderMetafileToImage(mf, size);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return false;
  return WriteFileAtomically(path, std::string(bytes.constData(), size_t(bytes.size())));
}

}  // namespace platform
