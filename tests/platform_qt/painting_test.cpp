// Painting through the QPainter device context: metafiles in the window's mapping at two client
// sizes, saved and restored pixels, the inverting raster operation, texts of a given cell height
// and texts kept within their box, and the PNG export.
#include <QImage>
#include <functional>

#include "platform/metafile.h"
#include "platform/qt/painter_dc.h"
#include "qt_fixture.h"

namespace {

using platform::Color;
using platform::Metafile;
using platform::MsgType;
using QtPaintingTest = qt_testing::QtTest;

constexpr int kExtent = 1000;  // logical units across and down
constexpr Color kRed = platform::Rgb(255, 0, 0);
constexpr Color kBlue = platform::Rgb(0, 0, 255);

// A horizontal line at y = 500 from x = 100 to 900, a red rectangle from (200, 200) to
// (800, 800) and blue text "Velcaro" with its top at y = 100.
Metafile Picture() {
  platform::RecordingDC dc;
  dc.SetWindowExt({kExtent, kExtent});
  dc.SelectPen(platform::BlackPen());
  dc.MoveTo(100, 500);
  dc.LineTo(900, 500);
  dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 0, kRed});
  dc.SelectBrush(platform::HollowBrush());
  dc.Rectangle(200, 200, 800, 800);
  platform::Font f;
  f.height = 60;
  f.pitchAndFamily = 32;
  dc.SelectFont(f);
  dc.SetTextColor(kBlue);
  dc.SetBkMode(platform::BkMode::Transparent);
  dc.TextOut(450, 100, "Velcaro");
  platform::MetafileHandle h = dc.Close();
  Metafile mf = *h;
  platform::DeleteMetafile(h);
  return mf;
}

// Plays its picture whenever it paints, as the main window does.
class PictureWindow : public qt_testing::RecordingWindow {
 public:
  Metafile picture = Picture();
  void Dispatch(const platform::Message& m) override {
    if (m.type == MsgType::Paint) {
      auto dc = platform::GetBackend().WindowDC(*this);
      platform::PlayMetafileMapped(*dc, picture, ClientSize());
    }
  }
};

bool IsBlack(QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; }
bool IsWhite(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; }
bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

int BlueishPixels(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      QRgb p = image.pixel(x, y);
      n += qBlue(p) > qRed(p) + 60 ? 1 : 0;
    }
  return n;
}

TEST_F(QtPaintingTest, MetafileFollowsTheClientSizeInTheWindowImage) {
  PictureWindow w;
  Show(w);
  struct Case {
    int cx, cy;
  };
  for (Case c : {Case{400, 300}, Case{700, 500}}) {
    SCOPED_TRACE(c.cx);
    backend().ResizeClient(w, {c.cx, c.cy});
    Pump();
    QImage image = backend().ImageOf(w);
    ASSERT_EQ(image.size(), QSize(c.cx, c.cy));
    const int lineY = 500 * c.cy / kExtent, x0 = 100 * c.cx / kExtent, x1 = 900 * c.cx / kExtent;
    for (int x : {x0 + 1, c.cx / 2, x1 - 2}) {
      EXPECT_TRUE(IsBlack(image.pixel(x, lineY))) << x;
      EXPECT_TRUE(IsWhite(image.pixel(x, lineY - 2))) << x;
      EXPECT_TRUE(IsWhite(image.pixel(x, lineY + 2))) << x;
    }
    EXPECT_TRUE(IsWhite(image.pixel(x0 - 3, lineY)));
    EXPECT_TRUE(IsWhite(image.pixel(x1 + 3, lineY)));
    // The rectangle's left and top edges.
    const int left = 200 * c.cx / kExtent, top = 200 * c.cy / kExtent;
    EXPECT_TRUE(IsRed(image.pixel(left, c.cy / 3)));
    EXPECT_TRUE(IsRed(image.pixel(c.cx / 3, top)));
    EXPECT_TRUE(IsWhite(image.pixel(left + 3, c.cy / 3)));
    // The text hangs below y = 100 and starts at x = 450; nothing of it lies above or left.
    const int textTop = 100 * c.cy / kExtent, textLeft = 450 * c.cx / kExtent;
    const int textHeight = 60 * c.cy / kExtent;
    EXPECT_GT(BlueishPixels(image, QRect(textLeft, textTop, c.cx / 4, textHeight)), 20);
    EXPECT_EQ(BlueishPixels(image, QRect(0, 0, c.cx, textTop - 1)), 0);
    EXPECT_EQ(BlueishPixels(image, QRect(0, 0, textLeft - 1, c.cy)), 0);
    // The canvas shows exactly the backing image.
    EXPECT_EQ(backend().CanvasOf(w)->grab().toImage().convertToFormat(QImage::Format_RGB32),
              image);
  }
}

TEST_F(QtPaintingTest, ContextsOpenAtOnceShareTheWindowsOnePainter) {
  // A drawing context held while the window paints (a rubber band during a repaint): both
  // draw, outlive each other in either order, and Qt warns of nothing (the fixture checks).
  PictureWindow w;
  Show(w);
  backend().ResizeClient(w, {400, 300});
  Pump();
  for (bool outerFirst : {true, false}) {
    SCOPED_TRACE(outerFirst);
    auto outer = backend().WindowDC(w);
    auto inner = backend().WindowDC(w);
    inner->FillRect({0, 0, 20, 20}, platform::SolidBrush(kRed));
    outer->FillRect({30, 0, 50, 20}, platform::SolidBrush(kBlue));
    if (outerFirst) outer.reset();
    inner->FillRect({60, 0, 80, 20}, platform::SolidBrush(kBlue));
    inner.reset();
    outer.reset();
    QImage image = backend().ImageOf(w);
    EXPECT_TRUE(IsRed(image.pixel(10, 10)));
    EXPECT_EQ(image.pixel(40, 10), QColor(0, 0, 255).rgb());
    EXPECT_EQ(image.pixel(70, 10), QColor(0, 0, 255).rgb());
    backend().ResizeClient(w, {420, 300});  // the resize waits for no context left behind
    Pump();
    EXPECT_EQ(backend().ImageOf(w).size(), QSize(420, 300));
    backend().ResizeClient(w, {400, 300});
    Pump();
  }
}

TEST_F(QtPaintingTest, RestoredBitsAreExactlyTheSavedOnes) {
  PictureWindow w;
  Show(w);
  backend().ResizeClient(w, {400, 300});
  Pump();
  QImage before = backend().ImageOf(w);
  const platform::Rect area{30, 120, 230, 180};  // across the black line
  int token = backend().SaveBits(w, area);
  {
    auto dc = backend().WindowDC(w);
    dc->FillRect({0, 0, 400, 300}, platform::SolidBrush(platform::Rgb(0, 128, 0)));
  }
  QImage covered = backend().ImageOf(w);
  EXPECT_NE(covered, before);
  backend().RestoreBits(w, token);
  QImage after = backend().ImageOf(w);
  EXPECT_EQ(after.copy(30, 120, 200, 60), before.copy(30, 120, 200, 60));
  EXPECT_EQ(after.pixel(10, 10), covered.pixel(10, 10));  // outside the area nothing returns
  backend().RestoreBits(w, token);                        // a used token does nothing
  EXPECT_EQ(backend().ImageOf(w), after);
}

TEST_F(QtPaintingTest, SavedBitsGoBackElsewhereAsOftenAsAskedUntilFreed) {
  PictureWindow w;
  Show(w);
  backend().ResizeClient(w, {400, 300});
  Pump();
  QImage before = backend().ImageOf(w);
  // A block that reaches beyond the right edge: only its inside part is kept and put back.
  int token = backend().SaveBits(w, {360, 140, 440, 160});
  for (platform::Point at : {platform::Point{20, 20}, platform::Point{100, 250}}) {
    backend().RestoreBitsAt(w, token, at);
    QImage now = backend().ImageOf(w);
    EXPECT_EQ(now.copy(at.x, at.y, 40, 20), before.copy(360, 140, 40, 20));
    EXPECT_EQ(now.pixel(at.x + 41, at.y + 5), before.pixel(at.x + 41, at.y + 5));
  }
  backend().FreeBits(token);
  QImage freed = backend().ImageOf(w);
  backend().RestoreBitsAt(w, token, {200, 200});
  EXPECT_EQ(backend().ImageOf(w), freed);
}

TEST_F(QtPaintingTest, ClippedTextStaysInsideItsRectangle) {
  QImage image(200, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    platform::QPainterDC dc(&image);
    platform::Font f;
    f.height = 30;
    dc.SelectFont(f);
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.TextOutClipped(10, 10, {10, 10, 40, 50}, "WWWWWWWW");
  }
  int inside = 0, outside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      bool ink = !IsWhite(image.pixel(x, y));
      (x >= 10 && x < 40 && y >= 10 && y < 50 ? inside : outside) += ink ? 1 : 0;
    }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}

TEST_F(QtPaintingTest, InvertingLinesDrawnTwiceRestoreTheImage) {
  PictureWindow w;
  Show(w);
  backend().ResizeClient(w, {400, 300});
  Pump();
  QImage before = backend().ImageOf(w);
  auto rubberBand = [&] {
    auto dc = backend().WindowDC(w);
    dc->SetROP2(platform::Rop2::Not);
    dc->MoveTo(10, 150);  // along the black line, then across it
    dc->LineTo(390, 150);
    dc->Polyline({{200, 20}, {200, 280}, {300, 280}});
    dc->Rectangle(50, 50, 120, 100);
  };
  rubberBand();
  QImage once = backend().ImageOf(w);
  EXPECT_TRUE(IsWhite(once.pixel(250, 150)));   // black line inverted
  EXPECT_TRUE(IsBlack(once.pixel(200, 150)));   // inverted twice where the band crosses itself
  EXPECT_TRUE(IsBlack(once.pixel(200, 100)));   // white background inverted
  EXPECT_TRUE(IsBlack(once.pixel(20, 150)));    // line beyond the black one
  rubberBand();
  EXPECT_EQ(backend().ImageOf(w), before);
}

TEST_F(QtPaintingTest, PngExportRendersLikeTheWindow) {
  PictureWindow w;
  Show(w);
  backend().ResizeClient(w, {400, 300});
  Pump();
  testing_support::TempDir dir;
  std::string path = dir.File("picture.png");
  ASSERT_TRUE(platform::WriteMetafilePng(path, w.picture, {400, 300}));
  QImage png(QString::fromStdString(path));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), backend().ImageOf(w));
  EXPECT_FALSE(platform::WriteMetafilePng(dir.File("missing/dir/p.png"), w.picture, {40, 30}));
}

TEST_F(QtPaintingTest, PenWidthsDashesAndOpaqueText) {
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    platform::QPainterDC dc(&image);
    dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 5, 0});
    dc.MoveTo(10, 20);
    dc.LineTo(190, 20);
    dc.SelectPen(platform::Pen{platform::PenStyle::Dash, 0, 0});
    dc.MoveTo(0, 50);
    dc.LineTo(200, 50);
    dc.SetBkColor(platform::Rgb(255, 255, 0));
    platform::Font f;
    f.height = 20;
    dc.SelectFont(f);
    dc.SetTextAlign(platform::TextAlign::Right | platform::TextAlign::Bottom);
    dc.TextOut(190, 95, "x");  // opaque background: yellow box left of and above (190, 95)
  }
  for (int dy = -2; dy <= 2; ++dy) EXPECT_TRUE(IsBlack(image.pixel(100, 20 + dy))) << dy;
  EXPECT_TRUE(IsWhite(image.pixel(100, 24)));
  int on = 0;
  for (int x = 0; x < 200; ++x) on += IsBlack(image.pixel(x, 50)) ? 1 : 0;
  EXPECT_GT(on, 100);  // dashes of 18 on, 6 off
  EXPECT_LT(on, 180);
  QRgb box = image.pixel(188, 93);
  EXPECT_TRUE(qRed(box) > 200 && qGreen(box) > 200 && qBlue(box) < 60);
  EXPECT_TRUE(IsWhite(image.pixel(192, 93)));
  EXPECT_TRUE(IsWhite(image.pixel(188, 97)));
}

// What the context draws against what Qt's painter (no antialiasing) draws of the same: `draw`
// is given both, each on a white image of 160 x 120 pixels. The pixels where the two differ and
// the inked pixels of Qt's.
struct Comparison {
  int differing = 0, inked = 0;
};
Comparison CompareWithQt(const std::function<void(platform::QPainterDC&, QPainter&)>& draw) {
  QImage drawn(160, 120, QImage::Format_RGB32), truth(160, 120, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  truth.fill(Qt::white);
  {
    platform::QPainterDC dc(&drawn);
    QPainter q(&truth);
    q.setRenderHint(QPainter::Antialiasing, false);
    draw(dc, q);
  }
  Comparison c;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      c.differing += drawn.pixel(x, y) != truth.pixel(x, y);
      c.inked += !IsWhite(truth.pixel(x, y));
    }
  return c;
}

// Qt's pen for the context's one-pixel pen of that colour.
QPen ThinPen(QRgb colour) {
  QPen pen{QColor(colour)};
  pen.setWidthF(0);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// The marks of a plot are ellipses of a few sizes and looks drawn thousands of times: each one is
// pixel for pixel the ellipse Qt draws in that box with the context's pen and brush, at every
// size up to beyond the largest mark, inside the image and across its edges, with a pen or
// none, a brush or none, and after other looks and sizes were drawn in between.
TEST_F(QtPaintingTest, EllipsesArePixelForPixelQtsEllipses) {
  constexpr QRgb kPen = qRgb(200, 0, 0), kFill = qRgb(0, 60, 200);
  struct Look {
    platform::PenStyle pen;
    bool brush;
  };
  const Look looks[] = {{platform::PenStyle::Solid, true},
                        {platform::PenStyle::Solid, false},
                        {platform::PenStyle::Null, true}};
  const Comparison c = CompareWithQt([&](platform::QPainterDC& dc, QPainter& q) {
    int k = 0;
    for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 16, 40, 70})
      for (int h : {1, 2, 4, 5, 9, 40})
        for (const Look& look : looks) {
          ++k;
          // Places that step through the image and past its edges.
          const int left = (k * 37) % 190 - 20, top = (k * 23) % 150 - 20;
          dc.SelectPen(platform::Pen{look.pen, 0, platform::Rgb(200, 0, 0)});
          if (look.brush)
            dc.SelectBrush(platform::SolidBrush(platform::Rgb(0, 60, 200)));
          else
            dc.SelectBrush(platform::HollowBrush());
          dc.Ellipse(left, top, left + w, top + h);
          q.setPen(look.pen == platform::PenStyle::Null ? QPen(Qt::NoPen) : ThinPen(kPen));
          q.setBrush(look.brush ? QBrush(QColor(kFill)) : QBrush(Qt::NoBrush));
          q.drawEllipse(QRectF(left, top, w, h));
        }
  });
  EXPECT_EQ(c.differing, 0);
  EXPECT_GT(c.inked, 1000);
}

// The pieces of line of a plot are drawn one at a time: each one is pixel for pixel Qt's
// two-point polyline with the context's pen, solid and dashed, in every direction and length
// (none included), inside the image and across its edges.
TEST_F(QtPaintingTest, PiecesOfLineArePixelForPixelQtsPolylines) {
  constexpr QRgb kPen = qRgb(200, 0, 0);
  struct Look {
    platform::PenStyle pen;
    QList<qreal> dashes;  // Qt's pattern of that style (empty: solid)
  };
  const Look looks[] = {{platform::PenStyle::Solid, {}},
                        {platform::PenStyle::Dash, {18, 6}},
                        {platform::PenStyle::Dot, {3, 3}}};
  const Comparison c = CompareWithQt([&](platform::QPainterDC& dc, QPainter& q) {
    int k = 0;
    for (const Look& look : looks) {
      dc.SelectPen(platform::Pen{look.pen, 0, platform::Rgb(200, 0, 0)});
      QPen pen = ThinPen(kPen);
      if (!look.dashes.isEmpty()) pen.setDashPattern(look.dashes);
      q.setPen(pen);
      for (int dx : {-40, -7, -1, 0, 1, 3, 25, 90})
        for (int dy : {-33, -2, 0, 1, 6, 70}) {
          ++k;
          // Starts that step through the image and past its edges.
          const QPoint a((k * 37) % 200 - 20, (k * 23) % 160 - 20), b = a + QPoint(dx, dy);
          dc.MoveTo(a.x(), a.y());
          dc.LineTo(b.x(), b.y());
          const QPoint both[] = {a, b};
          q.drawPolyline(both, 2);
        }
    }
  });
  EXPECT_EQ(c.differing, 0);
  EXPECT_GT(c.inked, 1000);
}

// The ink of the image: the box holding every pixel that is not white (empty when none).
QRect Ink(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!IsWhite(image.pixel(x, y))) ink |= QRect(x, y, 1, 1);
  return ink;
}

// One text drawn on a white image of 400 x 200 pixels in a font of the given cell height; with a
// box, clipped to it.
QImage TextImage(const std::string& text, int cellHeight, const platform::Rect* box,
                 unsigned align) {
  QImage image(400, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    platform::QPainterDC dc(&image);
    platform::Font f;
    f.height = cellHeight;
    f.pitchAndFamily = 16;  // the plots' serif family
    dc.SelectFont(f);
    dc.SetTextColor(platform::Rgb(0, 0, 0));
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextAlign(align);
    if (box)
      dc.TextOutClipped((box->left + box->right) / 2, box->bottom - 1, *box, text);
    else
      dc.TextOut(20, 20, text);
  }
  return image;
}

// A positive font height is the character cell's (ascent and descent), as the system chooses
// fonts: the text with its capitals and descenders stays within it.
TEST_F(QtPaintingTest, APositiveFontHeightIsTheCellHeight) {
  namespace TA = platform::TextAlign;
  const QRect ink = Ink(TextImage("Eg|", 100, nullptr, TA::Left | TA::Top));
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.top(), 20);
  EXPECT_LE(ink.bottom(), 20 + 100);
  EXPECT_GT(ink.height(), 70);  // the glyphs fill most of the cell
}

// A button's label wider or taller than its box is made smaller to show whole within it (the
// system's font drew it narrower); one that fits is drawn as it is.
TEST_F(QtPaintingTest, ALabelClippedToItsBoxShowsWholeWithinIt) {
  namespace TA = platform::TextAlign;
  const unsigned align = TA::Center | TA::Baseline;
  const platform::Rect wide{50, 40, 250, 80}, narrow{100, 40, 160, 80}, low{50, 60, 250, 72};
  const std::string label = "value of reaction boundary";
  const QRect free = Ink(TextImage(label, 30, &wide, align));
  const QRect squeezed = Ink(TextImage(label, 30, &narrow, align));
  const QRect flat = Ink(TextImage("Sw", 30, &low, align));
  ASSERT_FALSE(free.isEmpty());
  ASSERT_FALSE(squeezed.isEmpty());
  ASSERT_FALSE(flat.isEmpty());
  // Narrowed: both ends inside the box (clipping alone would run the ink up to its edges).
  EXPECT_GT(squeezed.left(), narrow.left);
  EXPECT_LT(squeezed.right(), narrow.right - 1);
  EXPECT_GT(squeezed.width(), (narrow.right - narrow.left) * 8 / 10);
  // The same label in a box wide enough keeps its own width, wider than the narrow box.
  EXPECT_GT(free.width(), narrow.right - narrow.left);
  EXPECT_GT(free.left(), wide.left);
  // Too low a box: the letters' ascent shrinks to its height (clipping alone would cut the
  // capital at the box's top).
  EXPECT_GT(flat.top(), low.top);
}

}  // namespace
