/*
 * Checks how density values become colours and how points are put in a random drawing order. A raw
 * value is first related to a scale or a fixed range, giving 0 to 1 or the special -1, and the
 * colour map turns that fraction into a colour. The projection tests cover the largest density at
 * each x and each y, first as plain arrays and then as profiles drawn with a plot. The order tests
 * check properties that hold for any random outcome. Several functions under test use arrays
 * counted from 1, so element 0 is spare there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "numeric/nrutil.h"
#include "plot/projections.h"
#include "plot/random_order.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "plot_test_util.h"
#include "support/testing.h"

namespace {

using ColorMapTest = testing_support::VelcaroTest;

// Colours are compared by channel, so that a failure prints three readable numbers instead of one
// packed value.
struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
  return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
Rgb Split(platform::Color c) { return {platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)}; }

// Reference colours computed independently in single precision (NumPy float32, channels
// floor(255 x fraction)); they agree with the values the map is known to give.
TEST_F(ColorMapTest, StandardAndPurpleMaps) {
  CWINPlot plot;
  // The list holds corners of the map and points between them. At 0.1, halfway from white to blue,
  // red is floor(127.5) = 127. Values above 1 take the top colour and negative ones the lowest.
  const std::pair<float, Rgb> standard[] = {
      {0.0f, {255, 255, 255}}, {0.1f, {127, 127, 255}}, {0.2f, {0, 0, 255}},
      {0.3f, {0, 127, 255}},   {0.4f, {0, 255, 255}},   {0.5f, {102, 255, 152}},
      {0.65f, {255, 255, 0}},  {0.8f, {255, 101, 0}},   {0.9f, {255, 0, 0}},
      {0.95f, {223, 0, 0}},    {1.0f, {191, 0, 0}},     {-0.5f, {255, 255, 255}},
      {3.0f, {191, 0, 0}},     {-1.0f, {255, 255, 255}},
      // Not a number: the lowest colour (its channel cast was undefined).
      {NAN, {255, 255, 255}},
  };
  for (const auto& [v, c] : standard) EXPECT_EQ(Split(plot.CalculateRelativeColorFromMap(v)), c) << v;
  plot.MakeColorDensityStartPurple(true);
  // The pair 0.05 and 0.0500001 pins a jump in the map: 0.05 itself still belongs to the lower
  // part, and the next value up already has another colour.
  const std::pair<float, Rgb> purple[] = {
      {0.0f, {100, 100, 100}}, {0.05f, {150, 0, 211}}, {0.0500001f, {112, 0, 222}},
      {0.1f, {75, 0, 233}},    {0.95f, {127, 0, 0}},   {1.0f, {0, 0, 0}},
      {-1.0f, {100, 100, 100}},
  };
  for (const auto& [v, c] : purple) EXPECT_EQ(Split(plot.CalculateRelativeColorFromMap(v)), c) << v;
  plot.SetColorDensityMinus1BlackON();
  EXPECT_EQ(Split(plot.CalculateRelativeColorFromMap(-1)), (Rgb{0, 0, 0}));
  plot.SetColorDensityMinus1BlackOFF();
  // The purple map is still on, and its lowest colour is grey (100, 100, 100), so white here can
  // come only from the flag. In the standard map the two would look the same.
  plot.SetColorDensityMinus1WhiteON();
  EXPECT_EQ(Split(plot.CalculateRelativeColorFromMap(-1)), (Rgb{255, 255, 255}));
  plot.SetColorDensityMinus1WhiteOFF();
  plot.SetColorDensityMinus1SkipON();
  EXPECT_EQ(Split(plot.CalculateRelativeColorFromMap(-1)), (Rgb{255, 255, 255}));
}

TEST_F(ColorMapTest, RelativeValues) {
  CWINPlot plot;
  float values[4] = {2, -1, 8, 4};
  plot.AddColorDensity(0, values, 0, 3, false);
  // The scale is set by hand because nothing is drawn here; drawing a density curve sets it to the
  // largest value. The first value then relates as 2 / 8 = 0.25.
  plot.ColorDensityScale = 8;
  EXPECT_FLOAT_EQ(plot.RelativeColorDensityValue(0), 0.25f);
  EXPECT_FLOAT_EQ(plot.RelativeColorDensityValue(1), 0.0f);  // -1 only special with a flag
  plot.SetColorDensityMinus1SkipON();
  EXPECT_FLOAT_EQ(plot.RelativeColorDensityValue(1), -1.0f);
  // The range 4 to 6 replaces the scale: 8 gives (8 - 4) / 2 = 2, cut to 1. The value 2 gives -1
  // before the cut and must come out as 0, since -1 would mark it as a special value.
  plot.AddColorDensityFixMinMax(4, 6);
  EXPECT_FLOAT_EQ(plot.RelativeColorDensityValue(0), 0.0f);
  EXPECT_FLOAT_EQ(plot.RelativeColorDensityValue(2), 1.0f);
  EXPECT_FLOAT_EQ(plot.RelativeColorDensityValue(3), 0.0f);
  // A value not a number, or a fixed range of no width, relates as 0 or 1, never as NaN.
  values[0] = NAN;
  EXPECT_FLOAT_EQ(plot.RelativeColorDensityValue(0), 0.0f);
  // With no width there is nothing to divide by: a value at the limit gives 0 and one above it
  // gives 1.
  plot.AddColorDensityFixMinMax(4, 4);
  EXPECT_FLOAT_EQ(plot.RelativeColorDensityValue(3), 0.0f);
  EXPECT_FLOAT_EQ(plot.RelativeColorDensityValue(2), 1.0f);
}

TEST_F(ColorMapTest, Projections) {
  // The points are elements 1 to 3. Two share x = 1 with z of 5 and 7, so the x profile keeps 7
  // there; two share y = 1 with z of 5 and 3, so the y profile keeps 5.
  float x[4] = {0, 1, 1, 2}, y[4] = {0, 1, 2, 1}, z[4] = {0, 5, 7, 3};
  float xpx[4], xpy[4], ypx[4], ypy[4];
  int nx = 0, ny = 0;
  ASSERT_TRUE(MakeProjections(3, x, y, z, &nx, xpx, xpy, &ny, ypx, ypy));
  ASSERT_EQ(nx, 2);
  EXPECT_EQ(xpx[1], 1);
  EXPECT_EQ(xpy[1], 7);
  EXPECT_EQ(xpx[2], 2);
  EXPECT_EQ(xpy[2], 3);
  ASSERT_EQ(ny, 2);
  // The y profile has its axes swapped: ypy holds the coordinate and ypx the largest z.
  EXPECT_EQ(ypy[1], 1);  // distinct y with the largest z there
  EXPECT_EQ(ypx[1], 5);
  EXPECT_EQ(ypy[2], 2);
  EXPECT_EQ(ypx[2], 7);
  EXPECT_EQ(x[2], 1);  // inputs untouched
}

TEST_F(ColorMapTest, ProjectionsAreDrawnAfterTheDensityCurve) {
  CWINPlot plot;
  auto curve = plot_test::MakeCurve({1, 1, 2}, {1, 2, 1});
  plot.SetFrame(100, 100, 900, 900);
  plot.AddCurve(curve.get());
  plot.SetSymbol(0, SOLIDSQUARE);
  // The same points as in the test above, but the density array counts from 0 and its limits, 0
  // and 2, are inclusive.
  float density[3] = {5, 7, 3};
  plot.AddColorDensity(0, density, 0, 2, true);
  ASSERT_TRUE(plot.MakeMetaFile());
  std::vector<std::string> t = plot_test::TraceOf(*plot.GetHMetaFile(), "PML");
  // The x profile is found by its blue pen, the y profile by its green one.
  auto blue = std::find(t.begin(), t.end(), "P 0000ff");
  auto green = std::find(t.begin(), t.end(), "P 00ff00");
  ASSERT_NE(blue, t.end());
  ASSERT_NE(green, t.end());
  // The x profile reaches ODMax at the overall largest value (7 at x = 1).
  EXPECT_EQ(*(blue + 1), "M " + std::to_string(plot.RToX(1)) + " " +
                             std::to_string(plot.ODToY(plot.GetODMax())));
  // The current colour stays at that of the y profile, the last one drawn.
  EXPECT_EQ(currcol, platform::Rgb(0, 255, 0));
  EXPECT_EQ(plot.pxcoordXprojections, nullptr);  // released after drawing
}

TEST_F(ColorMapTest, DiscreteRandomOrder) {
  int order[12] = {};
  // With equal limits just that one element is written; with a longer range, as below, the
  // elements before the start are filled in too.
  EXPECT_TRUE(DiscreteRandomOrderArray(order, 3, 3, 0.8f));
  EXPECT_EQ(order[3], 3);
  EXPECT_EQ(order[1], 0);  // nothing else written
  // Refused calls: start above end, start below 1, and no array. Element 4 shows that they wrote
  // nothing.
  EXPECT_FALSE(DiscreteRandomOrderArray(order, 5, 4, 0.8f));
  EXPECT_FALSE(DiscreteRandomOrderArray(order, 0, 4, 0.8f));
  EXPECT_FALSE(DiscreteRandomOrderArray(nullptr, 1, 4, 0.8f));
  EXPECT_EQ(order[4], 0);
  // The outcome is random, so the rules are checked over many rounds: elements before the start
  // keep their own number and no point is lost or doubled.
  for (int round = 0; round < 20; ++round) {
    ASSERT_TRUE(DiscreteRandomOrderArray(order, 3, 10, 0.8f));
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 2);
    std::vector<int> v(order + 1, order + 11);
    std::sort(v.begin(), v.end());
    std::vector<int> identity(10);
    std::iota(identity.begin(), identity.end(), 1);
    EXPECT_EQ(v, identity);  // a permutation of 1..10
    // After the random part (8 numbers in all) the rest follows ascending.
    EXPECT_LT(order[9], order[10]);
    // The shuffle works on an existing order and has to keep the same two rules.
    ASSERT_TRUE(DiscreteRandomOrderArrayShuffle(order, 3, 10, 0.1f));
    v.assign(order + 1, order + 11);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, identity);
    EXPECT_EQ(order[1], 1);
  }
  EXPECT_FALSE(DiscreteRandomOrderArrayShuffle(order, 0, 10, 0.1f));
}

TEST_F(ColorMapTest, PlotOrderBuiltOnceThenReshuffled) {
  CWINPlot plot;
  plot.MakeRandomPlotOrderForCurve(0, 100);
  ASSERT_EQ(plot.iPlotOrderSize, 100);
  int* first = plot.pPlotOrder;
  // Copied, because the second call reshuffles the order in place.
  std::vector<int> before(first + 1, first + 101);
  plot.MakeRandomPlotOrderForCurve(0, 100);
  EXPECT_EQ(plot.pPlotOrder, first);  // the same order, partly reshuffled
  std::vector<int> after(plot.pPlotOrder + 1, plot.pPlotOrder + 101);
  int moved = 0;
  for (size_t i = 0; i < 100; ++i) moved += before[i] != after[i] ? 1 : 0;
  // One swap moves two elements, so 10 swaps change 20 places at the most.
  EXPECT_LE(moved, 20);  // at most 10 swaps
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after.front(), 1);
  EXPECT_EQ(after.back(), 100);
  // Another point count needs a new order, since the old one would name points up to 100.
  plot.MakeRandomPlotOrderForCurve(0, 50);
  EXPECT_EQ(plot.iPlotOrderSize, 50);
}

TEST_F(ColorMapTest, CurvePalette) {
  // A global switch selects palette or ramp, so the test sets it before each half.
  bScaleColorTime = false;
  const Rgb palette[] = {{0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
                         {200, 200, 0},   {255, 0, 255},   {0, 255, 255},   {125, 125, 125},
                         {255, 40, 40},   {80, 225, 80},   {195, 120, 195}, {160, 165, 160},
                         {135, 200, 200}, {240, 105, 105}, {75, 24, 24},    {185, 0, 0},
                         {0, 185, 0},     {0, 0, 185},     {130, 130, 0},   {185, 0, 185},
                         {0, 185, 185},   {55, 55, 55},    {205, 246, 246}};
  for (int i = 0; i <= 22; ++i) EXPECT_EQ(Split(GetCurveColor(i, 10)), palette[i]) << i;
  EXPECT_EQ(Split(GetCurveColor(-3, 10)), (Rgb{0, 0, 0}));
  bScaleColorTime = true;
  // The ramp goes by i / n: 2 of 10 gives the map's colour at 0.2, blue. Index 0 is black instead
  // of the map's white, and indices above n stay at the last colour.
  const std::pair<int, Rgb> ramp[] = {{0, {0, 0, 0}},     {1, {0, 0, 127}},  {2, {0, 0, 255}},
                                      {4, {0, 255, 255}}, {9, {255, 0, 0}},  {10, {191, 0, 0}},
                                      {11, {191, 0, 0}}};
  for (const auto& [i, c] : ramp) EXPECT_EQ(Split(GetCurveColor(i, 10)), c) << i;
  EXPECT_EQ(Split(GetCurveColor(14, 0)), (Rgb{75, 24, 24}));  // n = 0: the palette
}

}  // namespace
