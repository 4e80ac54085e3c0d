#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "platform/svg.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "plot_test_util.h"
#include "support/testing.h"

namespace {

using plot_test::MakeCurve;
using plot_test::Trace;
using plot_test::TraceOf;

using PlotMetafileTest = testing_support::VelcaroTest;

// Writes an SVG next to the test's output when VELCARO_PLOT_SVG_DIR is set (for looking at it).
void MaybeDump(const std::string& name, const std::string& svg) {
  if (const char* dir = std::getenv("VELCARO_PLOT_SVG_DIR"))
    platform::WriteSvgFile(std::string(dir) + "/" + name, svg);
}

TEST_F(PlotMetafileTest, PlotWithEverySymbolRendersToSvg) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  plot.SetXLabel("radius (cm)");
  plot.SetYLabel("signal (OD)");
  plot.AddCaptionText("every symbol");
  plot.ToggleLine();
  plot.SetSymbolSize(6);
  plot.AsymDataMarkSize = 3;
  plot.DataMarkSize2 = 4;
  plot.AsymDataMarkSize2 = 2;
  std::vector<std::unique_ptr<CCurve>> curves;
  std::vector<std::vector<float>> left, right;
  for (int s = -1; s <= 21; ++s) {
    std::vector<float> x, y;
    for (int j = 0; j < 8; ++j) {
      x.push_back(float(j));
      // The bar graph stands low so that its bars hide no other curve.
      y.push_back(s == BARGRAPH ? 0.5f + 0.1f * float(j) : float(s + 2) + 0.3f * std::sin(float(j)));
    }
    curves.push_back(MakeCurve(x, y));
    plot.AddCurve(curves.back().get());
    plot.SetSymbol(int(curves.size()) - 1, SYMBOL(s));
  }
  // Bars for the bar graph (curve of symbol 21).
  std::vector<float> l(9), r(9);
  for (int j = 1; j <= 8; ++j) {
    l[size_t(j)] = float(j - 1) - 0.1f;
    r[size_t(j)] = float(j - 1) + 0.1f;
  }
  plot.SetBarGraphLims(22, l.data(), r.data(), 8);
  std::vector<float> up(9), down(9);
  for (int j = 1; j <= 8; ++j) {
    up[size_t(j)] = curves[3]->Y->pData[j - 1] + 0.2f;
    down[size_t(j)] = curves[3]->Y->pData[j - 1] - 0.2f;
  }
  plot.AddUpErrorBars(3, up.data(), 8);
  plot.AddDownErrorBars(3, down.data(), 8);
  ASSERT_TRUE(plot.MakeMetaFile());
  ASSERT_NE(plot.GetHMetaFile(), nullptr);
  std::string svg = platform::RenderMetafileToSvg(*plot.GetHMetaFile(), {1399, 1000});
  MaybeDump("every_symbol.svg", svg);
  EXPECT_NE(svg.find("radius (cm)"), std::string::npos);
  EXPECT_NE(svg.find("every symbol"), std::string::npos);
  EXPECT_NE(svg.find("<ellipse"), std::string::npos);
  EXPECT_NE(svg.find("<polygon"), std::string::npos);
  EXPECT_NE(svg.find("rotate(-90"), std::string::npos);  // the y label reads upward
}

}  // namespace
