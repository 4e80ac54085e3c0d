/*
 * Checks the plot's settings by calling its setters and then reading getters and public fields.
 * The curves stay owned by the tests: MakeCurve returns a smart pointer, and AddCurve gets the raw
 * pointer, which GetpData later hands back. Each test builds its own plot, but ErrorBarCaption is
 * static and so shared between plots. Calls with a bad index, length or null array are expected to
 * leave the state as it was, while limits out of range are clamped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "plot_test_util.h"
#include "support/testing.h"

namespace {

using plot_test::MakeCurve;
using PlotSettingsTest = testing_support::VelcaroTest;

TEST_F(PlotSettingsTest, StockColoursAndCurveColours) {
  CWINPlot plot;
  // A negative index gives grey, while one past 9 wraps: 23 gives the colour of 3.
  EXPECT_EQ(plot.GetStockColor(-1), 0xC8C8C8u);
  EXPECT_EQ(plot.GetStockColor(23), plot.GetStockColor(3));
  EXPECT_EQ(plot.GetStockColor(3), 0x00FF00u);
  EXPECT_EQ(plot.GetStockColor(9), 0x006464u);
  plot.SetStockColor(10, 0x123456);  // outside 0..9: ignored
  // Index 0 is read because 10 would land there if the setter wrapped as the getter does.
  EXPECT_EQ(plot.GetStockColor(0), 0x000000u);

  // Growing the vector moves the smart pointers, not the curves, so the raw pointers already given
  // to the plot stay valid.
  std::vector<std::unique_ptr<CCurve>> curves;
  for (int k = 0; k < 12; ++k) {
    curves.push_back(MakeCurve({0, 1}, {0, 1}));
    plot.AddCurve(curves.back().get());
  }
  EXPECT_EQ(plot.GetCurveColor(0), 0x0000FFu);  // curves 0 and 1 are both red
  EXPECT_EQ(plot.GetCurveColor(1), 0x0000FFu);
  EXPECT_EQ(plot.GetCurveColor(2), 0x00FFFFu);
  // Colours repeat after ten curves: 10 gets stock colour 0, black, and 11 is red like 1. Curve 0
  // is the exception, red instead of black.
  EXPECT_EQ(plot.GetCurveColor(10), 0x000000u);
  EXPECT_EQ(plot.GetCurveColor(11), 0x0000FFu);
  EXPECT_EQ(plot.GetCurveColor(12), 0u);  // out of range
  plot.SetCurveColor(2, 0xABCDEF);
  EXPECT_EQ(plot.GetCurveColor(2), 0xABCDEFu);
  EXPECT_EQ(plot.ExtColorlistSet[2], 1);
  plot.SetCurveColor(-1, 0x111111);  // ignored
  EXPECT_EQ(plot.GetCurveSymbol(0), LINE);
  EXPECT_EQ(plot.GetCurveSymbol(99), NO);
}

TEST_F(PlotSettingsTest, DefaultSymbolIndexLimitsAndLegends) {
  CWINPlot plot;
  // Pairs of number given and symbol expected; numbers outside the known range fall back to NO.
  const int cases[][2] = {{-3, NO}, {0, NO}, {1, CROSS}, {3, TRIANGLE}, {4, NUMBER}, {6, CIRCLE},
                          {8, NO}};
  for (const auto& c : cases) {
    plot.SetDefaultSymbol(c[0]);
    EXPECT_EQ(plot.defaultSymbol, c[1]) << c[0];
  }

  std::vector<float> x(200), y(200);
  for (int i = 0; i < 200; ++i) x[size_t(i)] = y[size_t(i)] = float(i);
  auto curve = MakeCurve(x, y);
  plot.AddCurve(curve.get());
  // Limits are zero-based and inclusive, so 200 points clamp -5 to 0 and 100000 to 199.
  plot.LoadIndexLimits(0, -5, 100000);
  EXPECT_EQ(plot.piUseIndexLimits[0], 1);
  EXPECT_EQ(plot.piLowerIndexLimit[0], 0);
  EXPECT_EQ(plot.piUpperIndexLimit[0], 199);
  plot.LoadIndexLimits(0, 3, -1);  // a negative last counts as beyond the end
  EXPECT_EQ(plot.piUpperIndexLimit[0], 199);
  plot.LoadIndexLimits(0, 3, 10);
  EXPECT_EQ(plot.piLowerIndexLimit[0], 3);
  EXPECT_EQ(plot.piUpperIndexLimit[0], 10);

  std::string longText(150, 'a');
  plot.AddLegendText(0, longText.c_str());
  EXPECT_EQ(plot.legend[0], std::string(99, 'a'));
  plot.AddLegendText(5, "ignored");
  plot.SetXLabel(longText.c_str());
  EXPECT_EQ(std::string(plot.xlabel), std::string(99, 'a'));
  EXPECT_EQ(plot.withxlabel, 1);
  plot.RemoveXLabel();
  EXPECT_EQ(plot.withxlabel, 0);
  EXPECT_STREQ(plot.xlabel, "");
  std::string caption(600, 'c');
  plot.AddColorDensityBarCaption(0, -10, caption.c_str());
  EXPECT_EQ(std::string(plot.ColorBarCaption).size(), 499u);
}

TEST_F(PlotSettingsTest, ErrorBarsAttachOnlyWithMatchingLength) {
  CWINPlot plot;
  // Set before the bars are added, since the caption size checked at the end is derived from it.
  plot.SetSymbolSize(7);
  auto curve = MakeCurve({1, 2, 3}, {1, 2, 3});
  plot.AddCurve(curve.get());
  // One-based input: entry 0 is unused and three points take up[1] to up[3]. The stored copy
  // counts from 0, so GetValue(2) is up[3], 4.
  float up[4] = {0, 2, 3, 4};
  plot.AddUpErrorBars(0, up, 4);  // length differs from the 3 points
  EXPECT_FALSE(plot.bWithUpErrors);
  plot.AddUpErrorBars(101, up, 3);
  EXPECT_FALSE(plot.bWithUpErrors);
  // A value other than the expected 10, so the last check proves that attaching the bars changed
  // it.
  CWINPlot::ErrorBarCaption = 8;
  plot.AddUpErrorBars(0, up, 3);
  EXPECT_TRUE(plot.bWithUpErrors);
  ASSERT_EQ(plot.ppUpErrorData.size(), 101u);
  EXPECT_EQ(plot.ppUpErrorData[0]->GetValue(2), 4.0f);
  EXPECT_EQ(CWINPlot::ErrorBarCaption, 10);  // floor(1.5 * 7)
}

TEST_F(PlotSettingsTest, ColourDensitySettings) {
  CWINPlot plot;
  // Minimum and maximum given, then expected. Equal ends are widened so the range is never empty:
  // 5, 5 becomes 5 to 10, and 0, 0 becomes 0 to 1.
  const float cases[][4] = {{0, 0, 0, 1}, {5, 5, 5, 10}, {2, 7, 2, 7}};
  for (const auto& c : cases) {
    plot.AddColorDensityFixMinMax(c[0], c[1]);
    EXPECT_EQ(plot.fColorDensityColorMin, c[2]);
    EXPECT_EQ(plot.fColorDensityColorMax, c[3]);
    EXPECT_TRUE(plot.bColorDensityFixRange);
  }
  // Reversed limits are swapped; equal ones, below, switch the fixed scale off instead of being
  // widened.
  plot.AddColorDensityFixYScale(5, 2);
  EXPECT_TRUE(plot.bwithColorDensityFixYScale);
  EXPECT_EQ(plot.ColorDensityFixYScaleMin, 2);
  EXPECT_EQ(plot.ColorDensityFixYScaleMax, 5);
  plot.AddColorDensityFixYScale(3, 3);
  EXPECT_FALSE(plot.bwithColorDensityFixYScale);
  EXPECT_EQ(plot.ColorDensityFixYScaleMax, 0);

  float values[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Both ends count, so 2 to 6 keeps 6 - 2 + 1 = 5 values, stored from index 0.
  plot.AddColorDensity(0, values, 2, 6, true);
  EXPECT_EQ(plot.ColorDensityLength, 5);
  EXPECT_EQ(plot.pColorDensity[0], 2.0f);
  EXPECT_TRUE(plot.bWithColorDensityProjections);
  plot.AddColorDensity(1, nullptr, 0, 3, false);  // without values nothing changes
  EXPECT_EQ(plot.ColorDensityCurveNb, 0);
}

TEST_F(PlotSettingsTest, ShadesMaskAndCurveList) {
  CWINPlot plot;
  CVector range(2, 1);
  // There is room for ten shades; the eleventh is dropped.
  for (int k = 0; k < 11; ++k) plot.AddShadeRange(&range);
  EXPECT_EQ(plot.ShadeZahl, 10);

  int mask[4] = {0, 1, 0, 1};
  plot.LoadExcludedPointMask(mask, 0, SQUARE, 0x123456, 4);  // n = 0: nothing
  EXPECT_EQ(plot.nExcludedPointMaskLength, 0);
  plot.LoadExcludedPointMask(mask, 3, SQUARE, 0x123456, 4);
  EXPECT_EQ(plot.nExcludedPointMaskLength, 3);
  EXPECT_EQ(plot.pExcludedPointMask[2], 0);
  EXPECT_EQ(plot.sExcludedSymbol, SQUARE);
  mask[2] = 1;  // the plot keeps a copy
  EXPECT_EQ(plot.pExcludedPointMask[2], 0);

  auto a = MakeCurve({0, 1}, {0, 1});
  auto b = MakeCurve({0, 2}, {0, 3});
  plot.SetFrame(100, 100, 900, 900);
  plot.AddCurve(a.get());
  // The scale must be nonzero first, or the zero after the deletion would prove nothing.
  ASSERT_NE(plot.abb11, 0);
  plot.DeleteLastCurve();
  EXPECT_EQ(plot.GetKurvenZahl(), 0);
  EXPECT_EQ(plot.abb11, 0);
  EXPECT_EQ(plot.abb22, 0);
  plot.AddCurve(b.get());
  EXPECT_EQ(plot.GetKurvenZahl(), 1);
  EXPECT_EQ(plot.GetpData(0), b.get());
  // Adding this curve again relies on DeleteLastCurve having only detached it, not freed it.
  plot.AddCurve(a.get());
  plot.AddLegendText(1, "a");
  plot.LegendOn();
  plot.ClearAllCurves();
  EXPECT_EQ(plot.GetKurvenZahl(), 0);
  EXPECT_EQ(plot.withlegend, 0);
  EXPECT_EQ(plot.ShadeZahl, 10);  // shades stay
  EXPECT_EQ(plot.nExcludedPointMaskLength, 3);
}

TEST_F(PlotSettingsTest, OneCurveConstructorViewsTheVectors) {
  auto curve = MakeCurve({0, 10}, {2, 4});
  CWINPlot plot(*curve);
  EXPECT_EQ(plot.GetKurvenZahl(), 1);
  EXPECT_EQ(plot.GetCurveSymbol(0), NO);
  EXPECT_EQ(plot.defaultSymbol, NO);
  EXPECT_EQ(plot.GetCurveColor(0), 0x0000FFu);
  // Unlike AddCurve, this constructor stores a different CCurve object from the one passed in.
  EXPECT_NE(plot.GetpData(0), curve.get());
  EXPECT_EQ(plot.GetpData(0)->X, curve->X);
  // The x range 0 to 10 gets a margin of a twentieth of its width: 0 - 0.05 * 10 = -0.5.
  EXPECT_FLOAT_EQ(plot.RMin, -0.5f);
}

}  // namespace
