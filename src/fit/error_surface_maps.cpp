// Maps of the projected chi-square. The area map follows the valley of the surface: the left edge
// is found with y floating, each column starts where the previous one ended (descending into the
// region when it starts above the stop value) and walks down and up until the chi-square is above
// the stop value and still rising.
// The descent to a column's start is bounded by maxPoints steps and by yMin (a flat region above
// the stop value would re-fit forever); a descent that finds no point below the stop value leaves
// the column's walks starting from its first point and parameters; every test of the walks counts
// against nChiSquareMapMax (the map store holds at most that many points); a column cut short by a
// stop keeps the points it has.
#include "fit/error_surface_maps.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "fit/confidence_search.h"
#include "fit/constrained_optimizers.h"
#include "fit/constrained_parameters.h"
#include "fit/error_surface_plot.h"
#include "fit/fit_problem.h"
#include "fit/objective.h"
#include "fit/state.h"
#include "fit/trajectory.h"
#include "numeric/state.h"
#include "platform/backend.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

bool MapStopRequested() { return BKBINTERRUPT || bSTOPSUBDIMSEARCH; }

void MapProgressLine(platform::AppWindow* pWind, const char* text) {
  if (!pWind) return;
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*pWind);
  dc->TextOut(300, 50, text);
}

}  // namespace

bool MapAlongLine(platform::AppWindow* pWind, float bestChi, float stopChi, float start,
                  float* startParameters, int n, float limit, float step, float* values,
                  float* chis, int maxPoints, int* nPoints, int* status) {
  const bool upward = limit - start >= 0;
  if (maxPoints < 2 || nConstrainedParameters != 1 || (limit - start) * step <= 0) {
    *status = -1;
    return false;
  }
  std::vector<float>& test = pCurrentTESTFitParameterStore;
  test.resize(static_cast<size_t>(std::max(n, nStartingParameters)) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) test[static_cast<size_t>(i)] = startParameters[i];
  values[1] = start;
  chis[1] = bestChi;
  *nPoints = 1;
  *status = 0;
  float v = start;
  int i = 1;
  while (i < maxPoints && !MapStopRequested() && (upward ? v < limit : v > limit)) {
    v += step;
    ++i;
    const float c = TestLineSearchValue(pWind, v, test.data(), nStartingParameters);
    if (MapStopRequested() || c < 0) break;
    values[i] = v;
    chis[i] = c;
    *nPoints = i;
    if (c < bestChi) *status = 1;
    if (!(c < stopChi)) break;
  }
  return true;
}

float TestAreaSearchValue(platform::AppWindow* pWind, float* x, bool xFloats, float* y, bool yFloats,
                          float* parameters, int n) {
  if (MapStopRequested() || nConstrainedParameters != 2 || !parameters ||
      n != nStartingParameters || static_cast<int>(piConstrainedParameterPosition.size()) < 3)
    return -1;
  ErrorSurfaceState& es = TheErrorSurfaceState();
  ++iCountTestValues;
  char line[200];
  std::snprintf(line, sizeof line, "%u: testing %f |  %f - optimizing from %f to ",
                CountTrajectoryPointNumber, static_cast<double>(*x), static_cast<double>(*y),
                static_cast<double>(es.prevredchisqArea));
  MapProgressLine(pWind, line);
  const int px = piConstrainedParameterPosition[1], py = piConstrainedParameterPosition[2];
  std::vector<float> all(parameters, parameters + n + 1), rest(static_cast<size_t>(n) + 1, 0.0f);
  StartSavingFitTrajectory(*x, *y, pWind);
  if (!xFloats && !yFloats) {
    int positions[3] = {0, px, py};
    float held[3] = {0, *x, *y};
    ConstrainOptiParsSplitUp(n, all.data(), n - 2, rest.data(), 2, nullptr, positions);
    SimplMLOptimizeConstrained(pWind, n, all.data(), n - 2, rest.data(), 2, held, positions);
  } else if (xFloats != yFloats) {
    // One held, the other joins the remaining parameters from the caller's value.
    const int heldPos = xFloats ? py : px, freePos = xFloats ? px : py;
    float* freeValue = xFloats ? x : y;
    all[static_cast<size_t>(freePos)] = *freeValue;
    int positions[2] = {0, heldPos};
    float held[2] = {0, xFloats ? *y : *x};
    ConstrainOptiParsSplitUp(n, all.data(), n - 1, rest.data(), 1, nullptr, positions);
    SimplMLOptimizeConstrained(pWind, n, all.data(), n - 1, rest.data(), 1, held, positions);
    *freeValue = all[static_cast<size_t>(freePos)];
  } else {
    all[static_cast<size_t>(px)] = *x;
    all[static_cast<size_t>(py)] = *y;
    rest = all;
    int positions[1] = {0};
    float held[1] = {0};
    SimplMLOptimizeConstrained(pWind, n, all.data(), n, rest.data(), 0, held, positions);
    *x = all[static_cast<size_t>(px)];
    *y = all[static_cast<size_t>(py)];
  }
  FitProblem& problem = ActiveFitProblem();
  std::vector<float> current(static_cast<size_t>(std::max(problem.Count(), 0)) + 1, 0.0f);
  problem.Gather(current.data());
  if (problem.Count() == n)
    for (int i = 1; i <= n; ++i) parameters[i] = current[static_cast<size_t>(i)];
  const float chi = SimplexSim(current.data(), pWind);
  SaveFitTrajectory(current.data(), pWind);
  AddChiSquareToFitTrajectory(chi, pWind);
  std::snprintf(line, sizeof line, "%u: testing %f | %f - optimizing from %f to %f ",
                CountTrajectoryPointNumber, static_cast<double>(*x), static_cast<double>(*y),
                static_cast<double>(es.prevredchisqArea), static_cast<double>(chi));
  MapProgressLine(pWind, line);
  es.prevredchisqArea = chi;
  return chi;
}

bool MapArea(platform::AppWindow* pWind, float stopChi, float x0, float y0, float* startParameters,
             int n, float xMin, float xMax, float xStep, float yMin, float yMax, float yStep,
             float* xs, float** ys, float** chis, int maxPoints, int* nColumns, int* nPerColumn,
             int* status) {
  if (maxPoints < 2 || nConstrainedParameters != 2 || xMax < xMin || yMax < yMin ||
      !(xStep > 0) || !(yStep > 0)) {
    *status = -1;
    return false;
  }
  const int nAll = nStartingParameters;
  std::vector<float>& test = pCurrentTESTFitParameterStore;
  std::vector<float>& columnStart = pCurrentTESTFitParameterStore2;
  test.resize(static_cast<size_t>(std::max(n, nAll)) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) test[static_cast<size_t>(i)] = startParameters[i];
  float x = x0, y = y0;
  *status = 0;
  *nColumns = 0;

  // Left edge: x steps left with y floating along the valley floor.
  float lastChi = stopChi;
  for (int counter = 1; counter < maxPoints && !MapStopRequested() && !(x < xMin);) {
    ++counter;
    x -= xStep;
    const float c = TestAreaSearchValue(pWind, &x, false, &y, true, test.data(), nAll);
    if (c < 0) break;
    lastChi = c;
    if (counter == maxPoints) *status = 1;
    if (!(c < stopChi)) break;
  }

  const size_t work = static_cast<size_t>(maxPoints) + 1;
  std::vector<float> belowY(work), belowChi(work), aboveY(work), aboveChi(work);
  int column = 0, total = 0;
  x -= xStep;
  float previousMinimum = lastChi;
  auto test2 = [&](float cx, float cy) {
    float tx = cx, ty = cy;
    return TestAreaSearchValue(pWind, &tx, false, &ty, false, test.data(), nAll);
  };
  // Writes column c from its points below (reversed), its first point and its points above.
  auto storeColumn = [&](int c, float firstY, float firstChi, int nb, int na) {
    int k = 0;
    for (int j = nb; j >= 1; --j) {
      ++k;
      ys[c][k] = belowY[static_cast<size_t>(j)];
      chis[c][k] = belowChi[static_cast<size_t>(j)];
    }
    ++k;
    ys[c][k] = firstY;
    chis[c][k] = firstChi;
    for (int j = 1; j <= na; ++j) {
      ++k;
      ys[c][k] = aboveY[static_cast<size_t>(j)];
      chis[c][k] = aboveChi[static_cast<size_t>(j)];
    }
    nPerColumn[c] = k;
  };

  while (column < maxPoints && !MapStopRequested() && x <= xMax) {
    ++column;
    ++total;
    x += xStep;
    const float c0 = test2(x, y);
    if (c0 < 0 || MapStopRequested()) break;
    *nColumns = column;
    xs[column] = x;
    float firstY = y, firstChi = c0, columnMinimum = c0;
    columnStart = test;
    int nb = 0, na = 0;
    bool ended = false;

    // Descent into the region when the column starts above the stop value.
    if (c0 > stopChi) {
      float previous = c0, yd = y;
      for (int steps = 0; steps < maxPoints && !MapStopRequested() && yd >= yMin;) {
        ++steps;
        yd -= yStep;
        const float c = test2(x, yd);
        if (c < 0) break;
        if (c < stopChi) {
          firstY = yd;
          firstChi = columnMinimum = c;
          columnStart = test;
          break;
        }
        if (c > previous) break;
        previous = c;
      }
      if (MapStopRequested()) ended = true;
      // The walks start from the column's first point and its parameters.
      y = firstY;
      test = columnStart;
    }

    // Walk down, then up; each ends at the first point above the stop value that rises.
    int steps = 1;
    float previous = firstChi;
    while (!ended && steps < maxPoints && !MapStopRequested() && y >= yMin) {
      ++steps;
      ++total;
      y -= yStep;
      const float c = test2(x, y);
      if (c < 0 || MapStopRequested()) {
        ended = true;
        break;
      }
      ++nb;
      belowY[static_cast<size_t>(nb)] = y;
      belowChi[static_cast<size_t>(nb)] = c;
      columnMinimum = std::min(columnMinimum, c);
      if (steps == maxPoints) *status = 1;
      if (c >= stopChi && c > previous) break;
      previous = c;
    }
    if (!ended) {
      y = firstY;
      test = columnStart;
      previous = nb > 0 ? belowChi[static_cast<size_t>(nb)] : firstChi;
    }
    while (!ended && steps < maxPoints && !MapStopRequested() && y <= yMax) {
      ++steps;
      ++total;
      y += yStep;
      const float c = test2(x, y);
      if (c < 0 || MapStopRequested()) {
        ended = true;
        break;
      }
      ++na;
      aboveY[static_cast<size_t>(na)] = y;
      aboveChi[static_cast<size_t>(na)] = c;
      columnMinimum = std::min(columnMinimum, c);
      if (steps == maxPoints) *status = 1;
      if (c >= stopChi && c > previous) break;
      previous = c;
    }
    storeColumn(column, firstY, firstChi, nb, na);
    if (column == maxPoints) *status = 1;
    if (ended) break;
    if (columnMinimum >= stopChi && columnMinimum > previousMinimum) break;
    previousMinimum = columnMinimum;
    if (total > nChiSquareMapMax) {
      platform::MessageBox("max # of data points in 2d map exceeded - stopped further mapping",
                           "ERROR", platform::Buttons::Ok, platform::Icon::None, pWind);
      break;
    }
    Update2dErrorSurfacePlot(pWind, *nColumns, nPerColumn, xs, ys, chis);
  }
  Update2dErrorSurfacePlot(pWind, *nColumns, nPerColumn, xs, ys, chis);
  return true;
}
