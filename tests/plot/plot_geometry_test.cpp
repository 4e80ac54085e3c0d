#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "plot_test_util.h"
#include "support/testing.h"

namespace {

using plot_test::MakeCurve;
using PlotGeometryTest = testing_support::VelcaroTest;

std::vector<float> Values(const CVector& v) {
  return std::vector<float>(v.pData, v.pData + v.GetSize());
}

std::vector<float> Ticks(int major, float min, float max, int logTicks = 0) {
  CWINPlot::TmpLogTicks = logTicks;
  CVector* t = nullptr;
  CWINPlot::ComputeTicks(major, min, max, &t);
  CWINPlot::TmpLogTicks = 0;
  std::unique_ptr<CVector> owned(t);
  return Values(*owned);
}

// Automatic ranges with their 5 % margins; expected values worked out by hand from the rules.
TEST_F(PlotGeometryTest, AutomaticRanges) {
  struct Case {
    std::vector<float> x, y;
    bool fromZero;
    float rmin, rmax, odmin, odmax;
  };
  const Case cases[] = {
      {{0, 5, 10}, {2, 3, 4}, false, -0.5f, 10.5f, 1.895f, 4.1f},
      {{0, 5, 10}, {2, 3, 4}, true, -0.5f, 10.5f, 0.0f, 4.2f},
      {{0, 1}, {-3, 5}, false, -0.05f, 1.05f, -3.0f, 5.4f},  // no margin below a negative minimum
      {{0, 1}, {7, 7}, false, -0.05f, 1.05f, 5.895f, 8.1f},  // 6..8 before the margins
      {{3, 3}, {0.5f, 1}, false, 1.9f, 4.1f, 0.47375f, 1.025f},  // degenerate x: 2..4 first
  };
  for (const Case& c : cases) {
    CWINPlot plot;
    plot.SetFrame(100, 100, 900, 900);
    if (c.fromZero) plot.ToggleAbszissaFromZero();
    auto curve = MakeCurve(c.x, c.y);
    plot.AddCurve(curve.get());
    EXPECT_FLOAT_EQ(plot.GetRMin(), c.rmin);
    EXPECT_FLOAT_EQ(plot.GetRMax(), c.rmax);
    EXPECT_FLOAT_EQ(plot.GetODMin(), c.odmin);
    EXPECT_FLOAT_EQ(plot.GetODMax(), c.odmax);
  }
}

TEST_F(PlotGeometryTest, LogarithmicRangesAndMapping) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  plot.SwitchPlotXlindataaslogON();
  plot.SwitchPlotYlindataaslogON();
  auto curve = MakeCurve({1, 10, 100, 1000}, {0, 1, 2, 3});
  plot.AddCurve(curve.get());
  EXPECT_NEAR(plot.GetRMin(), std::pow(10.0, -0.15), 1e-6);
  EXPECT_NEAR(plot.GetRMax(), std::pow(10.0, 3.15), 1e-3);
  EXPECT_TRUE(plot.IsPlotYlindataaslog());  // y = 0 is not below 0
  // The frame edges map to the range ends; 0 lies a fixed distance outside.
  EXPECT_NEAR(plot.RToX(1.0f), plot.XRMin + (plot.XRMax - plot.XRMin) * 0.15 / 3.3, 1.0);
  EXPECT_EQ(plot.RToX(0.0f), plot.XRMin - 20);
  EXPECT_EQ(plot.RToX(-1.0f), plot.XRMin - 20);
  EXPECT_EQ(plot.ODToY(0.0f), plot.YODMin - 20);
  EXPECT_NEAR(plot.XToR(plot.RToX(100.0f)), 100.0f, 1.0f);

  // Data below zero switch a logarithmic y axis off for good.
  auto negative = MakeCurve({1, 2}, {-1, 5});
  plot.AddCurve(negative.get());
  EXPECT_FALSE(plot.IsPlotYlindataaslog());
  EXPECT_FLOAT_EQ(plot.GetODMax(), 5.3f);
}

// Curves added as a batch scale once at the end: the ranges are those of the union (worked out
// by hand), and the plot records as one whose curves were added one by one.
TEST_F(PlotGeometryTest, BatchAddScalesToTheUnion) {
  struct Case {
    bool logY;
    std::vector<std::vector<float>> x, y;
    float rmin, rmax, odmin, odmax;
    bool logAfter;
  };
  const Case cases[] = {
      // x -2..10, y 0.5..4 before the 5 % margins; a later curve widens both ends.
      // The lower margin is taken from the span with the upper margin: 0.5 - 0.05 x 3.675.
      {false, {{0, 5}, {-2, 3}, {1, 10}}, {{1, 2}, {0.5f, 4}, {3, 3}}, -2.6f, 10.6f, 0.31625f,
       4.175f, false},
      // A later curve below zero gives up the logarithmic y axis: y -1..10 linear.
      {true, {{1, 2}, {1, 2}, {1, 2}}, {{1, 10}, {2, 3}, {-1, 5}}, 0.95f, 2.05f, -1.0f, 10.55f,
       false},
  };
  for (const Case& c : cases) {
    CWINPlot batch, single;
    std::vector<std::unique_ptr<CCurve>> curves;
    for (CWINPlot* p : {&batch, &single}) {
      p->SetFrame(100, 100, 900, 900);
      if (c.logY) p->SwitchPlotYlindataaslogON();
    }
    for (size_t k = 0; k < c.x.size(); ++k) {
      curves.push_back(MakeCurve(c.x[k], c.y[k]));
      batch.AddCurveInBatch(curves.back().get());
      single.AddCurve(curves.back().get());
      if (k == 0) {
        ASSERT_NE(batch.GetHMetaFile(), nullptr);  // the first curve is recorded
      }
    }
    batch.Rescale();
    EXPECT_FLOAT_EQ(batch.GetRMin(), c.rmin);
    EXPECT_FLOAT_EQ(batch.GetRMax(), c.rmax);
    EXPECT_FLOAT_EQ(batch.GetODMin(), c.odmin);
    EXPECT_FLOAT_EQ(batch.GetODMax(), c.odmax);
    EXPECT_EQ(batch.IsPlotYlindataaslog(), c.logAfter);
    ASSERT_TRUE(batch.MakeMetaFile());
    ASSERT_TRUE(single.MakeMetaFile());
    EXPECT_EQ(plot_test::Trace(*batch.GetHMetaFile()), plot_test::Trace(*single.GetHMetaFile()));
  }
}

TEST_F(PlotGeometryTest, MappingAndChangeFlag) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  EXPECT_EQ(plot.XRMin, 139);  // trunc(100 x 1.39999998)
  EXPECT_EQ(plot.XRMax, 1259);
  EXPECT_EQ(plot.YODMin, 900);
  EXPECT_EQ(plot.YODMax, 100);
  EXPECT_EQ(plot.MinUsedx, 131);
  EXPECT_EQ(plot.MinUsedy, 928);
  EXPECT_EQ(plot.MaxUsedx, 1267);
  EXPECT_EQ(plot.MaxUsedy, 92);
  auto a = MakeCurve({0, 10}, {2, 4});
  plot.AddCurve(a.get());
  EXPECT_EQ(plot.HasChanged, 0);  // a first mapping is no change
  // x = 0 lies 0.5/11 of the width right of the left edge: 139 + 1120/22 = 189.9.
  EXPECT_EQ(plot.RToX(0.0f), 189);
  EXPECT_EQ(plot.RToX(10.5f), 1259);
  EXPECT_EQ(plot.ODToY(4.1f), 100);
  auto b = MakeCurve({0, 20}, {2, 4});
  plot.AddCurve(b.get());
  EXPECT_EQ(plot.HasChanged, 1);
  plot.SetFullRange();
  EXPECT_EQ(plot.HasChanged, 0);  // recomputed to the same mapping
}

TEST_F(PlotGeometryTest, FixedRanges) {
  CWINPlot empty;
  empty.SetRange(0, 1, 0, 1);  // without curves: neutral mapping, nothing fixed
  EXPECT_EQ(empty.ExternXRange, 0);
  EXPECT_EQ(empty.GetRMin(), -1);
  EXPECT_EQ(empty.abb11, 0);

  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  std::vector<float> x, y;
  for (int i = 0; i <= 10; ++i) {
    x.push_back(float(i));
    y.push_back(float(i * i));
  }
  auto curve = MakeCurve(x, y);
  plot.AddCurve(curve.get());
  const float rmin = plot.GetRMin(), odmax = plot.GetODMax();
  plot.SetRange(3, 3, 0, 1);  // equal x ends: ignored
  plot.SetRange(0, 1, 2, 2);  // equal y ends: ignored
  EXPECT_EQ(plot.GetRMin(), rmin);
  EXPECT_EQ(plot.GetODMax(), odmax);
  EXPECT_EQ(plot.ExternXRange, 0);
  plot.SetRange(1, 5, -1, 2e10f);
  EXPECT_EQ(plot.ExternXRange, 1);
  EXPECT_EQ(plot.ExternYRange, 1);
  EXPECT_EQ(plot.GetODMax(), 1.0f);
  EXPECT_EQ(plot.RToX(1.0f), plot.XRMin);
  EXPECT_EQ(plot.RToX(5.0f), plot.XRMax);
  plot.SetAbbildungsmatrix();  // both fixed: nothing changes
  EXPECT_EQ(plot.GetRMax(), 5.0f);
  plot.SetFrame(200, 200, 800, 800);  // a new frame maps the fixed ranges onto it
  EXPECT_EQ(plot.GetRMax(), 5.0f);
  EXPECT_EQ(plot.RToX(1.0f), 279);
  EXPECT_EQ(plot.RToX(5.0f), 1119);
  EXPECT_EQ(plot.ODToY(1.0f), 200);
  plot.SetFrame(100, 100, 900, 900);

  plot.SetXAutoYRange(2, 5);  // y fitted to the points inside, no margins
  EXPECT_EQ(plot.ExternYRange, 0);
  EXPECT_EQ(plot.GetODMin(), 4.0f);
  EXPECT_EQ(plot.GetODMax(), 25.0f);
  plot.LoadIndexLimits(0, 0, 3);  // only points 0..3 count
  plot.SetXAutoYRange(2, 5);
  EXPECT_EQ(plot.GetODMax(), 9.0f);
  plot.SetXAutoYRange(2.2f, 2.8f);  // no point inside: 0..0 widened to -1..1
  EXPECT_EQ(plot.GetODMin(), -1.0f);
  EXPECT_EQ(plot.GetODMax(), 1.0f);

  plot.SetFullRange();
  EXPECT_EQ(plot.ExternXRange, 0);
  EXPECT_FLOAT_EQ(plot.GetRMax(), 3.15f);  // 0..3 with the index limits
  plot.SetYRange(0, 50);
  EXPECT_EQ(plot.ExternYRange, 1);
  EXPECT_EQ(plot.ODToY(50.0f), plot.YODMax);
}

TEST_F(PlotGeometryTest, ExcludedPointsLeftOutOfTheYRange) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  auto curve = MakeCurve({0, 1, 2}, {2, 100, 4});
  plot.AddCurve(curve.get());
  int mask[4] = {0, 1, 0, 1};
  plot.LoadExcludedPointMask(mask, 3, CROSS, 0xC8C8C8, 3);
  plot.bDontScaleExcluded = true;
  plot.Rescale();
  EXPECT_FLOAT_EQ(plot.GetODMin(), 1.895f);
  EXPECT_FLOAT_EQ(plot.GetODMax(), 4.1f);
  // Every point excluded: the previous minimum m gives m - 1 .. m + 1 before the margins.
  int none[4] = {0, 0, 0, 0};
  plot.LoadExcludedPointMask(none, 3, CROSS, 0xC8C8C8, 3);
  plot.Rescale();
  EXPECT_FLOAT_EQ(plot.GetODMax(), 2.995f);  // 2.895 + 0.05 x 2
  EXPECT_FLOAT_EQ(plot.GetODMin(), 0.79f);   // 0.895 - 0.05 x 2.1
}

TEST_F(PlotGeometryTest, HitTestOnTheFrameScale) {
  CWINPlot never;
  float px = -1, py = -1;
  EXPECT_FALSE(never.CheckClickAction(500, 500, &px, &py));

  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  auto curve = MakeCurve({0, 10}, {2, 4});
  plot.AddCurve(curve.get());
  struct Case {
    float x, y;
    bool hit;
  };
  const Case cases[] = {{500, 500, true},  {100, 900, true},  {899, 120, true},
                        {99, 500, false},  {901, 500, false}, {500, 901, false},
                        {500, 110, false},  // the strip of the corner buttons
                        {500, 119.9f, false}};
  for (const Case& c : cases) {
    px = py = -1;
    EXPECT_EQ(plot.CheckClickAction(c.x, c.y, &px, &py), c.hit) << c.x << " " << c.y;
    if (!c.hit) {
      EXPECT_EQ(px, -1);
      EXPECT_EQ(py, -1);
    }
  }
  ASSERT_TRUE(plot.CheckClickAction(500, 500, &px, &py));
  // Canvas x 700 of 139..1259 over -0.5..10.5; canvas y 500 of 900..100 over 1.895..4.1.
  EXPECT_NEAR(px, -0.5f + (700 - 139) * 11.0f / 1120, 1e-4);
  EXPECT_NEAR(py, 1.895f + 0.5f * (4.1f - 1.895f), 1e-4);
  EXPECT_TRUE(plot.CheckClickAction(500, 500, nullptr, nullptr));
}

TEST_F(PlotGeometryTest, TickPositions) {
  EXPECT_EQ(Ticks(1, 0, 1), (std::vector<float>{0, 0.5f, 1}));
  std::vector<float> minor = Ticks(0, 0, 1);
  ASSERT_EQ(minor.size(), 10u);  // 1/0.1f falls just below 10
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(minor[size_t(i)], 0.1f * float(i));
  std::vector<float> major = Ticks(1, 2, 1000);
  ASSERT_EQ(major.size(), 10u);
  EXPECT_EQ(major.front(), 100);
  EXPECT_EQ(major.back(), 1000);
  EXPECT_TRUE(Ticks(1, 3, 3).empty());
  EXPECT_TRUE(Ticks(1, 0, 1e31f).empty());
  EXPECT_EQ(Ticks(1, -0.15f, 3.15f, 1), (std::vector<float>{0, 1, 2, 3}));
  EXPECT_EQ(Ticks(1, 0, 1, 1), (std::vector<float>{0, 1}));  // no halving on a log axis

  // Minor ticks of the decades -0.15 .. 3.15: 0.9 and 0.8 below 1, 2..9 times 1, 10 and 100.
  std::vector<float> logMinor = Ticks(0, -0.15f, 3.15f, 1);
  std::vector<double> expected = {0.9, 0.8};
  for (double decade : {1.0, 10.0, 100.0})
    for (int m = 2; m <= 9; ++m) expected.push_back(m * decade);
  ASSERT_EQ(logMinor.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(std::pow(10.0, logMinor[i]), expected[i], expected[i] * 1e-5) << i;
}

TEST_F(PlotGeometryTest, FixedColourDensityScale) {
  CWINPlot plot;
  plot.YODMin = 900;
  plot.YODMax = 100;
  EXPECT_EQ(plot.YToODColorDensityScale(500), 0.0f);
  plot.AddColorDensityFixYScale(0, 10);
  EXPECT_FLOAT_EQ(plot.YToODColorDensityScale(500), 5.0f);
  EXPECT_EQ(plot.ODToColorDensityFixY(5), 500);
  EXPECT_EQ(plot.ODToColorDensityFixY(20), 100);
  EXPECT_EQ(plot.ODToColorDensityFixY(-3), 900);
}

}  // namespace
