// Line and area maps of the projected chi-square on the linear test model, against the closed
// forms: a line point is (S_min + (t − θ̂)²/(A⁻¹)_cc)/N, an area point (S_min + vᵀΣ⁻¹v)/N, the
// minimum line y = μ_y + (Σ_xy/Σ_xx)(x − μ_x), and a contour of level L the ellipse
// vᵀΣ⁻¹v = N·L − S_min.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "error_surface_fixture.h"
#include "fit/error_surface_maps.h"
#include "fit/error_surface_projection.h"
#include "fit/fit_problem.h"
#include "fit/state.h"
#include "numeric/state.h"

namespace es_test {
namespace {

using fit_test::CurveProblem;

// An area map of held parameters 2 and 3 with its column arrays.
struct AreaRun {
  static constexpr int kMax = 200;
  std::vector<float> xs = std::vector<float>(kMax + 1);
  std::vector<int> nPer = std::vector<int>(kMax + 1);
  std::vector<std::vector<float>> ysStore, chisStore;
  std::vector<float*> ys, chis;
  int nColumns = 0, status = 0;
  bool result = false;
  AreaRun() : ysStore(kMax + 1), chisStore(kMax + 1), ys(kMax + 1), chis(kMax + 1) {
    for (int c = 0; c <= kMax; ++c) {
      ysStore[c].assign(kMax + 1, 0.0f);
      chisStore[c].assign(kMax + 1, 0.0f);
      ys[c] = ysStore[c].data();
      chis[c] = chisStore[c].data();
    }
  }
  void Run(float stop, float x0, float y0, std::vector<float> start, float xStep, float yStep,
           float xHalf = 0.3f, float yHalf = 0.05f) {
    const float mx = static_cast<float>(kEsTheta[1]), my = static_cast<float>(kEsTheta[2]);
    result = MapArea(nullptr, stop, x0, y0, start.data(), 3, mx - xHalf, mx + xHalf, xStep,
                     my - yHalf, my + yHalf, yStep, xs.data(), ys.data(), chis.data(), kMax,
                     &nColumns, nPer.data(), &status);
  }
  ErrorSurfaceColumns Columns() const {
    ErrorSurfaceColumns m;
    m.nColumns = nColumns;
    m.nPerColumn = nPer.data();
    m.xs = xs.data();
    m.ys = ys.data();
    m.chis = chis.data();
    return m;
  }
};

TEST_F(ErrorSurfaceTest, LineMapFollowsTheClosedFormUpAndDown) {
  CurveProblem problem = EsQuadratic();
  ScopedFitProblem scoped(problem);
  std::vector<float> best = EsBestFit();
  EsHold(best, {2});
  const float b = best[2], step = 0.01f, c0 = static_cast<float>(kEsSmin / kEsPoints);
  std::vector<float> upV(10001), upC(10001), downV(10001), downC(10001);
  int nUp = 0, nDown = 0, status = -7;
  std::vector<float> A = best;
  ASSERT_TRUE(MapAlongLine(nullptr, c0, 1e10f, b, A.data(), 3, b + 28.5f * step, step,
                           upV.data(), upC.data(), 10000, &nUp, &status));
  EXPECT_EQ(status, 0);
  A = best;
  ASSERT_TRUE(MapAlongLine(nullptr, c0, 1e10f, b, A.data(), 3, b - 18.5f * step, -step,
                           downV.data(), downC.data(), 10000, &nDown, &status));
  ASSERT_EQ(nUp, 30);
  ASSERT_EQ(nDown, 20);
  for (int i = 1; i <= nUp; ++i)
    EXPECT_NEAR(upC[i], EsLineChi(2, upV[i]), 1e-4 * upC[i]) << i;
  for (int i = 1; i <= nDown; ++i)
    EXPECT_NEAR(downC[i], EsLineChi(2, downV[i]), 1e-4 * downC[i]) << i;

  StoreErrorSurfaceLineMap(upV.data(), upC.data(), nUp, downV.data(), downC.data(), nDown, 2, 3);
  ASSERT_EQ(nChiSquareMap, 50);
  ASSERT_EQ(pChiSquareMapPara.size(), 51u);
  EXPECT_EQ(pChiSquareMapPara[20], b);
  EXPECT_EQ(pChiSquareMapPara[21], b);
  for (int i = 2; i <= 50; ++i) EXPECT_GE(pChiSquareMapPara[i], pChiSquareMapPara[i - 1]);
  EXPECT_EQ(pChiSquareMapChi[1], downC[20]);
  EXPECT_EQ(pChiSquareMapChi[50], upC[30]);
}

TEST_F(ErrorSurfaceTest, LineMapStopsAtTheFirstPointAtOrAboveTheStopValue) {
  CurveProblem problem = EsQuadratic();
  ScopedFitProblem scoped(problem);
  std::vector<float> best = EsBestFit();
  EsHold(best, {1});
  const float b = best[1], step = 0.02f, c0 = static_cast<float>(kEsSmin / kEsPoints);
  const float stop = 1.3f * c0;
  std::vector<float> v(10001), c(10001);
  int n = 0, status = 0;
  ASSERT_TRUE(MapAlongLine(nullptr, c0, stop, b, best.data(), 3, b + 5, step, v.data(), c.data(),
                           10000, &n, &status));
  // Closed form: the first step k with chi(b + k step) >= stop.
  int k = 1;
  while (EsLineChi(1, b + k * step) < stop) ++k;
  ASSERT_EQ(n, k + 1);
  EXPECT_GE(c[n], stop);
  for (int i = 2; i < n; ++i) EXPECT_LT(c[i], stop);
}

TEST_F(ErrorSurfaceTest, LineMapRefusalsAndBounds) {
  CurveProblem problem = EsQuadratic();
  ScopedFitProblem scoped(problem);
  std::vector<float> best = EsBestFit();
  EsHold(best, {2});
  const float b = best[2];
  std::vector<float> v(11), c(11);
  struct Case {
    float limit, step;
    int maxPoints;
    int wantStatus, wantPoints;
  };
  const Case cases[] = {
      {b, 0.01f, 10, -1, -3},          // limit equal to start: untouched
      {b + 1, -0.01f, 10, -1, -3},     // step against the direction
      {b + 1, 0.01f, 1, -1, -3},       // fewer than two points
      {b + 100, 0.001f, 7, 0, 7},      // the point budget ends the map
      {b + 1, 1.0f, 10, 0, 2},         // the first step passes the stop value
  };
  for (const Case& k : cases) {
    int n = -3, status = -9;
    std::vector<float> A = best;
    MapAlongLine(nullptr, 1.687f, 5.0f, b, A.data(), 3, k.limit, k.step, v.data(), c.data(),
                 k.maxPoints, &n, &status);
    EXPECT_EQ(status, k.wantStatus) << k.limit << " " << k.step;
    EXPECT_EQ(n, k.wantPoints) << k.limit << " " << k.step;
  }
}

TEST_F(ErrorSurfaceTest, AreaMapContoursAndMinimumLineMatchTheEllipse) {
  CurveProblem problem = EsQuadratic();
  ScopedFitProblem scoped(problem);
  std::vector<float> best = EsBestFit();
  EsHold(best, {2, 3});
  const float c0 = static_cast<float>(kEsSmin / kEsPoints), xStep = 0.01f, yStep = 0.001f;
  AreaRun run;
  run.Run(2.5f * c0, best[2], best[3], best, xStep, yStep);
  ASSERT_TRUE(run.result);
  EXPECT_EQ(run.status, 0);
  ASSERT_GT(run.nColumns, 20);

  // Every point is the closed-form projection; columns ascend in y.
  int below = 0;
  for (int c = 1; c <= run.nColumns; ++c)
    for (int j = 1; j <= run.nPer[c]; ++j) {
      const double want = EsAreaChi(2, 3, run.xs[c], run.ys[c][j]);
      EXPECT_NEAR(run.chis[c][j], want, 2e-4 * want) << c << " " << j;
      if (j > 1) {
        EXPECT_GT(run.ys[c][j], run.ys[c][j - 1]);
      }
      below += run.chis[c][j] < 1.5f * c0;
    }
  EXPECT_GT(below, 50);
  // The region lies inside the map: the outer columns are above the first level.
  for (int c : {1, run.nColumns})
    for (int j = 1; j <= run.nPer[c]; ++j) EXPECT_GE(run.chis[c][j], 1.5f * c0);

  // Minimum line: each column's lowest point lies within one y step of the valley floor.
  const ErrorSurfaceColumns map = run.Columns();
  std::vector<float> mx, my;
  ASSERT_EQ(ErrorSurfaceMinimumLine(map, yStep, &mx, &my), run.nColumns);
  const double slope = kEsAinv[1][2] / kEsAinv[1][1];
  int interior = 0;
  for (int c = 1; c <= run.nColumns; ++c) {
    const float* ch = run.chis[c];
    const int j = static_cast<int>(std::min_element(ch + 1, ch + run.nPer[c] + 1) - ch);
    if (j == 1 || j == run.nPer[c]) continue;
    ++interior;
    const double floor = kEsTheta[2] + slope * (mx[c] - kEsTheta[1]);
    EXPECT_NEAR(my[c], floor, yStep) << c;
  }
  EXPECT_GT(interior, 15);

  // Contours of both levels lie within one step of their ellipses, and close.
  for (double factor : {1.5, 2.0}) {
    std::vector<float> lx, ly;
    const int n = ErrorSurfaceContour(map, static_cast<float>(factor * c0), xStep, yStep, &lx, &ly);
    ASSERT_GT(n, 10) << factor;
    ASSERT_EQ(lx.size(), static_cast<size_t>(n) + 1);
    EXPECT_EQ(lx[n], lx[1]);
    EXPECT_EQ(ly[n], ly[1]);
    EXPECT_LE(EsStepsFromEllipse(lx, ly, n, factor * c0, xStep, yStep), 1.0) << factor;
  }
}

TEST_F(ErrorSurfaceTest, AreaMapFindsTheRegionFromAStartOutsideIt) {
  CurveProblem problem = EsQuadratic();
  ScopedFitProblem scoped(problem);
  std::vector<float> best = EsBestFit();
  EsHold(best, {2, 3});
  const float c0 = static_cast<float>(kEsSmin / kEsPoints), xStep = 0.01f, yStep = 0.001f;
  // Far above the valley: the first column descends into it.
  std::vector<float> start = best;
  start[3] += 0.03f;
  AreaRun run;
  run.Run(2.5f * c0, best[2], start[3], start, xStep, yStep);
  ASSERT_TRUE(run.result);
  std::vector<float> lx, ly;
  const int n = ErrorSurfaceContour(run.Columns(), 1.5f * c0, xStep, yStep, &lx, &ly);
  ASSERT_GT(n, 10);
  EXPECT_LE(EsStepsFromEllipse(lx, ly, n, 1.5 * c0, xStep, yStep), 1.0);
}

TEST_F(ErrorSurfaceTest, AreaMapRefusesInvalidArguments) {
  CurveProblem problem = EsQuadratic();
  ScopedFitProblem scoped(problem);
  std::vector<float> best = EsBestFit();
  EsHold(best, {2, 3});
  struct Case {
    float xMin, xMax, xStep, yMin, yMax, yStep;
    int maxPoints;
  };
  const Case cases[] = {
      {0, 1, 0.1f, -1, 0, 0, 10},       // zero y step
      {0, 1, 0, -1, 0, 0.01f, 10},      // zero x step
      {1, 0, 0.1f, -1, 0, 0.01f, 10},   // reversed x range
      {0, 1, 0.1f, 0, -1, 0.01f, 10},   // reversed y range
      {0, 1, 0.1f, -1, 0, 0.01f, 1},    // fewer than two points
  };
  AreaRun run;
  for (const Case& k : cases) {
    int status = 0, nColumns = -4;
    EXPECT_FALSE(MapArea(nullptr, 5, 0.5f, -0.5f, best.data(), 3, k.xMin, k.xMax, k.xStep, k.yMin,
                         k.yMax, k.yStep, run.xs.data(), run.ys.data(), run.chis.data(),
                         k.maxPoints, &nColumns, run.nPer.data(), &status));
    EXPECT_EQ(status, -1);
  }
  EXPECT_EQ(problem.evaluations, 0);
  // With one held parameter the area test refuses too.
  EsHold(best, {2});
  float x = 0.5f, y = 0;
  EXPECT_EQ(TestAreaSearchValue(nullptr, &x, false, &y, false, best.data(), 3), -1);
}

TEST_F(ErrorSurfaceTest, AreaMapStopsAtTheTestBudgetWithItsMessage) {
  CurveProblem problem = EsQuadratic();
  ScopedFitProblem scoped(problem);
  std::vector<float> best = EsBestFit();
  EsHold(best, {2, 3});
  nChiSquareMapMax = 40;
  const float c0 = static_cast<float>(kEsSmin / kEsPoints);
  AreaRun run;
  run.Run(2.5f * c0, best[2], best[3], best, 0.01f, 0.001f);
  ASSERT_TRUE(run.result);
  const std::vector<std::string> shown = Messages();
  ASSERT_EQ(std::count(shown.begin(), shown.end(),
                       "max # of data points in 2d map exceeded - stopped further mapping"),
            1);
  EXPECT_EQ(ui().LogOf("messagebox").back().caption, "ERROR");
  int points = 0;
  for (int c = 1; c <= run.nColumns; ++c) points += run.nPer[c];
  EXPECT_GT(points, 40);   // the columns mapped so far stay
  EXPECT_LT(points, 200);  // and no further column was mapped
  EXPECT_EQ(nChiSquareMap, 40);  // the store keeps what it can hold
}

TEST_F(ErrorSurfaceTest, AreaMapDescentOverAFlatRegionEnds) {
  // Only p1 enters the model: the chi-square is the same everywhere, above the stop value, so
  // the descent to a column's start neither falls below it nor rises.
  CurveProblem problem(
      {3.5, 0, 0}, [](const std::vector<double>& p, double) { return p[0]; }, kEsX, kEsY, 0.1);
  ScopedFitProblem scoped(problem);
  std::vector<float> start = {0, 3.5f, 0, 0};
  EsHold(start, {2, 3});
  AreaRun run;
  const float yStep = 0.1f;
  const bool ok = MapArea(nullptr, 1.0f, 0, 0, start.data(), 3, 0.05f, 0.2f, 0.1f, -0.5f, 0.5f,
                          yStep, run.xs.data(), run.ys.data(), run.chis.data(), AreaRun::kMax,
                          &run.nColumns, run.nPer.data(), &run.status);
  ASSERT_TRUE(ok);
  EXPECT_GE(run.nColumns, 1);
  // Descent and both walks stay within the y range (plus the step that passes it).
  for (int c = 1; c <= run.nColumns; ++c)
    for (int j = 1; j <= run.nPer[c]; ++j) {
      EXPECT_GE(run.ys[c][j], -0.5f - yStep - 1e-5f);
      EXPECT_LE(run.ys[c][j], 0.5f + yStep + 1e-5f);
    }
  EXPECT_LT(problem.evaluations, 5000);
}

TEST_F(ErrorSurfaceTest, AKeyPressStopsBothMapsWithoutRecordingTheStoppedTest) {
  CurveProblem problem = EsQuadratic();
  ScopedFitProblem scoped(problem);
  std::vector<float> best = EsBestFit();
  EsHold(best, {2});
  problem.interruptAt = 40;
  std::vector<float> v(10001), c(10001);
  int n = 0, status = 0;
  const float b = best[2], c0 = static_cast<float>(kEsSmin / kEsPoints);
  ASSERT_TRUE(MapAlongLine(nullptr, c0, 1e10f, b, best.data(), 3, b + 1, 0.001f, v.data(),
                           c.data(), 10000, &n, &status));
  EXPECT_TRUE(bSTOPSUBDIMSEARCH);
  EXPECT_GT(n, 1);
  EXPECT_LT(n, 100);
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(c[i], EsLineChi(2, v[i]), 1e-4 * c[i]) << i;

  // The area map draws what it has; every stored point is a finished test.
  BKBINTERRUPT = false;
  bSTOPSUBDIMSEARCH = false;
  EsHold(best, {2, 3});
  problem.evaluations = 0;
  problem.interruptAt = 1505;  // after the left edge, inside the columns, during a refit
  AreaRun run;
  run.Run(2.5f * c0, best[2], best[3], best, 0.01f, 0.001f);
  ASSERT_TRUE(run.result);
  EXPECT_TRUE(bSTOPSUBDIMSEARCH);
  ASSERT_GE(run.nColumns, 1);
  for (int col = 1; col <= run.nColumns; ++col)
    for (int j = 1; j <= run.nPer[col]; ++j) {
      const double want = EsAreaChi(2, 3, run.xs[col], run.ys[col][j]);
      EXPECT_NEAR(run.chis[col][j], want, 2e-4 * want) << col << " " << j;
    }
}

}  // namespace
}  // namespace es_test
