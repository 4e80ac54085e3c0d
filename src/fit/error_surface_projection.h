// Error-surface projections (commands 577 and 578): the projected chi-square over one or two held
// parameters, its critical lines, contours and minimum line, shown in the error-surface plot.
#pragma once
#include <vector>

namespace platform {
class AppWindow;
}

// Abscissa at which the straight line through (x1, y1) and (x2, y2) reaches level; 0 when
// y1 = y2.
float LINFUNINV(float level, float x1, float y1, float x2, float y2);

// Command 577 as a whole: the choice of one parameter, then TraceErrorSurfaceProjection1d.
void StartTraceErrorSurfaceProjection(platform::AppWindow* pWind);
// Everything after the choice (the stores of the choice filled): dialogue, mapping, the map.
void TraceErrorSurfaceProjection1d(platform::AppWindow* pWind);
// Command 578, start: the choice, then TraceErrorSurfaceProjection2dStart.
bool StartTraceErrorSurfaceProjection2d(platform::AppWindow* pWind, float* factor, float* xStep,
                                        float* xMax, float* xMin, float* yStep, float* yMax,
                                        float* yMin);
// After the choice: dialogue and the initial rectangle; true when everything was given.
bool TraceErrorSurfaceProjection2dStart(platform::AppWindow* pWind, float* factor, float* xStep,
                                        float* xMax, float* xMin, float* yStep, float* yMax,
                                        float* yMin);
// The area map, the minimum line and the two contours.
void FinishTraceErrorSurfaceProjection2d(platform::AppWindow* pWind, float factor, float xStep,
                                         float xMax, float xMin, float yStep, float yMax,
                                         float yMin);

// Stores a one-parameter map: the downward points reversed, then the upward ones (both begin
// with the best fit), and the two 10-point horizontal lines at the critical values.
void StoreErrorSurfaceLineMap(const float* upValues, const float* upChis, int nUp,
                              const float* downValues, const float* downChis, int nDown,
                              float critical1, float critical2);

// A two-parameter map by columns (1-based: column c at xs[c] with nPerColumn[c] points
// ys[c][j], chis[c][j] in ascending y).
struct ErrorSurfaceColumns {
  int nColumns = 0;
  const int* nPerColumn = nullptr;
  const float* xs = nullptr;
  const float* const* ys = nullptr;
  const float* const* chis = nullptr;
};
// The line through each column's lowest point (10 y steps beyond a column's end when the lowest
// point is its first or last); x and y become 1-based vectors of the count returned.
int ErrorSurfaceMinimumLine(const ErrorSurfaceColumns& map, float yStep, std::vector<float>* x,
                            std::vector<float>* y);
// The closed contour of level: left side, top, right side, bottom, and the first point again;
// x and y become 1-based vectors of the count returned, or stay as they are (result 0) when no
// column has a point below the level. Points without a partner in the neighbouring column, on a
// column inside the run without points below the level, or between equal chi-squares take the
// column's own coordinate; at the map's edges they lie 10 steps beyond it.
int ErrorSurfaceContour(const ErrorSurfaceColumns& map, float level, float xStep, float yStep,
                        std::vector<float>* x, std::vector<float>* y);
