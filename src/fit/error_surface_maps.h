// Line and area maps of the projected chi-square: the held parameter(s) step over a range while
// every other adjustable parameter is re-fitted (constrained optimisers), each test starting
// from the parameters of the previous one.
#pragma once

namespace platform {
class AppWindow;
}

// Line map of the single held parameter from start toward limit: values[1..] and chis[1..]
// (at most maxPoints; entry 1 is the start with bestChi) until a chi-square reaches stopChi.
// status -1: nothing mapped (false); 0 mapped; 1 mapped, a point below bestChi was met.
bool MapAlongLine(platform::AppWindow* pWind, float bestChi, float stopChi, float start,
                  float* startParameters, int n, float limit, float step, float* values,
                  float* chis, int maxPoints, int* nPoints, int* status);

// Area map of the two held parameters (x the first, y the second), column by column: xs[c], and
// ys[c][1..nPerColumn[c]], chis[c][...] in ascending y, for c = 1..*nColumns (each dimension at
// most maxPoints; the arrays hold maxPoints + 1 entries). The plot is updated after each column.
// status -1: nothing mapped (false); 0 mapped; 1 mapped, but some walk stopped at maxPoints.
bool MapArea(platform::AppWindow* pWind, float stopChi, float x0, float y0, float* startParameters,
             int n, float xMin, float xMax, float xStep, float yMin, float yMax, float yStep,
             float* xs, float** ys, float** chis, int maxPoints, int* nColumns, int* nPerColumn,
             int* status);

// Re-fitted chi-square at one point of the area; a coordinate that floats is re-fitted with the
// others and its fitted value written back. parameters[1..n] receive the result. -1 without
// work after a stop, without exactly two held parameters, for null parameters or when n is not
// nStartingParameters.
float TestAreaSearchValue(platform::AppWindow* pWind, float* x, bool xFloats, float* y, bool yFloats,
                          float* parameters, int n);
