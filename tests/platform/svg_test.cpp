/*
 * Records drawing calls into a metafile, renders it to SVG text and checks the elements that come
 * out. Coordinates are recorded in logical window units and scaled separately in x and y to the
 * client size given at rendering, so expected values are the recorded ones times client size over
 * window extent. A small attribute scanner turns the SVG back into maps, which lets the tests
 * compare numbers with a tolerance instead of whole strings. Metafile handles are owned by the
 * caller: each is deleted once its content has been copied or rendered.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/metafile.h"
#include "platform/svg.h"
#include "support/testing.h"

namespace {

// The attributes of every element with the given tag, parsed from the SVG text.
std::vector<std::map<std::string, std::string>> Elements(const std::string& svg,
                                                         const std::string& tag) {
  std::vector<std::map<std::string, std::string>> out;
  // The trailing space ends the tag name, so asking for "line" does not match a longer tag that
  // merely begins with it.
  const std::string open = "<" + tag + " ";
  for (size_t pos = svg.find(open); pos != std::string::npos; pos = svg.find(open, pos + 1)) {
    std::map<std::string, std::string> a;
    size_t end = svg.find('>', pos);
    size_t p = pos + open.size();
    while (p < end) {
      size_t eq = svg.find("=\"", p);
      // After the last attribute the search runs on into a later element; a hit beyond this
      // element's '>' therefore ends the loop. A '>' inside an attribute value would cut the
      // element short.
      if (eq == std::string::npos || eq > end) break;
      size_t close = svg.find('"', eq + 2);
      std::string name = svg.substr(p, eq - p);
      name.erase(0, name.find_first_not_of(' '));
      a[name] = svg.substr(eq + 2, close - eq - 2);
      p = close + 1;
    }
    out.push_back(a);
  }
  return out;
}

// A missing attribute throws from at() and a non-numeric one from stod(), so either fails the test
// instead of reading as zero.
double Num(const std::map<std::string, std::string>& a, const std::string& k) {
  return std::stod(a.at(k));
}

platform::Metafile Picture() {
  platform::RecordingDC dc;
  dc.SetWindowExt({1399, 1000});
  dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 0, platform::Rgb(255, 0, 0)});
  dc.MoveTo(0, 0);
  dc.LineTo(1399, 1000);
  dc.SelectBrush(platform::HollowBrush());
  dc.Ellipse(100, 200, 300, 400);
  platform::Font f;
  f.height = 20;
  // Escapement counts tenths of a degree counterclockwise, so 900 is a quarter turn; SVG angles
  // run clockwise, hence the rotate(-90 expected of the text.
  f.escapement = 900;
  dc.SelectFont(f);
  dc.SetTextAlign(platform::TextAlign::Center | platform::TextAlign::Bottom);
  dc.TextOut(700, 500, "s <S>");
  platform::MetafileHandle mf = dc.Close();
  // The picture is copied out before its handle is deleted, so callers hold a plain value and have
  // nothing to free.
  platform::Metafile copy = *mf;
  platform::DeleteMetafile(mf);
  return copy;
}

TEST(SvgTest, MetafilePlaysUnderTheWindowMappingAtAnyClientSize) {
  platform::Metafile mf = Picture();
  EXPECT_EQ(mf.Count<platform::op::LineTo>(), 1u);
  // The first size maps one to one. The second scales x by about 0.5 and y by 0.25, so a renderer
  // that mixed up the axes would fail: the font height of 20 must become 5, following y.
  for (platform::Size client : {platform::Size{1399, 1000}, platform::Size{700, 250}}) {
    SCOPED_TRACE(client.cx);
    const double sx = client.cx / 1399.0, sy = client.cy / 1000.0;
    std::string svg = platform::RenderMetafileToSvg(mf, client);

    auto lines = Elements(svg, "line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(Num(lines[0], "x2"), 1399 * sx, 0.01);
    EXPECT_NEAR(Num(lines[0], "y2"), 1000 * sy, 0.01);
    EXPECT_EQ(lines[0].at("stroke"), "#ff0000");
    EXPECT_EQ(Num(lines[0], "stroke-width"), 1.0);  // width 0: one device pixel

    auto ellipses = Elements(svg, "ellipse");
    ASSERT_EQ(ellipses.size(), 1u);
    // The ellipse is given by its bounding box, 100 to 300 by 200 to 400, which makes the centre
    // (200, 300) and both radii 100 before scaling.
    EXPECT_NEAR(Num(ellipses[0], "cx"), 200 * sx, 0.01);
    EXPECT_NEAR(Num(ellipses[0], "cy"), 300 * sy, 0.01);
    EXPECT_NEAR(Num(ellipses[0], "rx"), 100 * sx, 0.01);
    EXPECT_NEAR(Num(ellipses[0], "ry"), 100 * sy, 0.01);
    EXPECT_EQ(ellipses[0].at("fill"), "none");

    auto texts = Elements(svg, "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(Num(texts[0], "x"), 700 * sx, 0.01);
    EXPECT_NEAR(Num(texts[0], "font-size"), 20 * sy, 0.01);
    EXPECT_EQ(texts[0].at("text-anchor"), "middle");
    EXPECT_EQ(texts[0].at("dy"), "-0.2em");  // bottom alignment
    EXPECT_NE(texts[0].at("transform").find("rotate(-90"), std::string::npos);
    EXPECT_NE(svg.find(">s &lt;S&gt;</text>"), std::string::npos);
  }
}

TEST(SvgTest, InvertingRasterOperationShowsAsDifference) {
  platform::RecordingDC dc;
  dc.SetROP2(platform::Rop2::Not);
  dc.MoveTo(1, 1);
  dc.LineTo(5, 5);
  platform::MetafileHandle mf = dc.Close();
  std::string svg = platform::RenderMetafileToSvg(*mf, {100, 100});
  platform::DeleteMetafile(mf);
  // A white stroke blended by difference turns each channel c into 255 - c, which is how inversion
  // is expressed in SVG.
  EXPECT_NE(svg.find("mix-blend-mode:difference"), std::string::npos);
}

// Marks drawn one after another keep their own colours whatever the previous mark had (the
// style texts are kept while pen and brush stay), and coordinates are written as "%.2f"
// without trailing zeros.
TEST(SvgTest, ConsecutivePolygonsKeepTheirOwnStyleAndPrintedCoordinates) {
  struct Mark {
    platform::Color pen, brush;
    bool invert;
  };
  // Each mark differs from the one before in a chosen way: the second in nothing, the third in the
  // brush, the fourth in the pen, the fifth in the raster operation, and the sixth in all three. A
  // style text kept too long shows up at the step that changed.
  const Mark marks[] = {{platform::Rgb(1, 2, 3), platform::Rgb(4, 5, 6), false},
                        {platform::Rgb(1, 2, 3), platform::Rgb(4, 5, 6), false},
                        {platform::Rgb(1, 2, 3), platform::Rgb(250, 5, 6), false},
                        {platform::Rgb(200, 2, 3), platform::Rgb(250, 5, 6), false},
                        {platform::Rgb(200, 2, 3), platform::Rgb(250, 5, 6), true},
                        {platform::Rgb(1, 2, 3), platform::Rgb(4, 5, 6), false}};
  platform::RecordingDC dc;
  dc.SetWindowExt({1000, 1000});
  int x = 0;
  for (const Mark& m : marks) {
    dc.SetROP2(m.invert ? platform::Rop2::Not : platform::Rop2::CopyPen);
    dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 0, m.pen});
    dc.SelectBrush(platform::Brush{platform::BrushStyle::Solid, m.brush});
    dc.Polygon({{x + 5, 7}, {x + 100, 7}, {x + 100, 999}});
    x += 1;
  }
  platform::MetafileHandle mf = dc.Close();
  const platform::Size client{333, 1000};
  const std::string svg = platform::RenderMetafileToSvg(*mf, client);
  platform::DeleteMetafile(mf);
  const auto polygons = Elements(svg, "polygon");
  ASSERT_EQ(polygons.size(), std::size(marks));
  auto printed = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    // "%.2f" leaves a decimal point in the text, so stripping zeros stops there: "100.00" becomes
    // "100." and then "100", not "1".
    std::string t(buf);
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
  };
  for (size_t i = 0; i < polygons.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(polygons[i].at("fill"), platform::CssColor(marks[i].brush));
    EXPECT_EQ(polygons[i].at("stroke"),
              marks[i].invert ? "#ffffff" : platform::CssColor(marks[i].pen));
    EXPECT_EQ(polygons[i].count("style"), marks[i].invert ? 1u : 0u);
    // Mark 1 starts at x = 6, and 6 * 0.333 = 1.998 prints as "2.00" and is expected as "2". The y
    // scale is 1, so 7 and 999 stay as they are.
    const double sx = client.cx / 1000.0, xi = double(i);
    EXPECT_EQ(polygons[i].at("points"), printed((xi + 5) * sx) + ",7 " + printed((xi + 100) * sx) +
                                            ",7 " + printed((xi + 100) * sx) + ",999");
  }
  EXPECT_EQ(platform::CssColor(platform::Rgb(0, 171, 255)), "#00abff");
}

}  // namespace
