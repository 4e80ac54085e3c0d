// CAdHocPlot: a transient plot that takes over up to 100 curves given as 1-based float arrays
// (quick result plots shown over the window until the next click).
#pragma once
#include <memory>

class CWINPlot;
class CVector;
class CCurve;

class CAdHocPlot {
 public:
  CAdHocPlot();
  // Deletes the plot, then frees the arrays of every used slot and its views and curve.
  ~CAdHocPlot();
  CAdHocPlot(const CAdHocPlot&) = delete;
  CAdHocPlot& operator=(const CAdHocPlot&) = delete;

  // Takes over x[1..n] and y[1..n] (from vector(1, n)) into the first free slot k and appends
  // their curve to the plot. Returns k - 1, the curve's number in the plot; -1 when all slots
  // are taken (the arrays then stay the caller's).
  int AddNRCPlot(int n, float* x, float* y);

  CWINPlot* pCPlot = nullptr;  // the plot, owned
  static constexpr int ncurvesmax = 100;
  // Slots 1..ncurvesmax (entry 0 unused).
  int pPoints[ncurvesmax + 1] = {};  // points per slot, 0 = free
  float* pX[ncurvesmax + 1] = {};
  float* pY[ncurvesmax + 1] = {};
  CVector* pCX[ncurvesmax + 1] = {};
  CVector* pCY[ncurvesmax + 1] = {};
  CCurve* pCurves[ncurvesmax + 1] = {};
  bool deletecurves[ncurvesmax + 1] = {};  // the object frees the slot's arrays
};
