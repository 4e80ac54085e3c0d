/*
 * Puts each pair of arrays into a numbered slot, wraps it in vector views and a curve, and adds
 * that curve to the one owned plot; the destructor takes all of it down.
 */
#include "plot/adhoc_plot.h"

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/nrutil.h"
#include "plot/winplot.h"

CAdHocPlot::CAdHocPlot() : pCPlot(new CWINPlot()) {
  // A caller that wants to keep a slot's arrays must clear its flag before destruction.
  for (int k = 1; k <= ncurvesmax; ++k) deletecurves[k] = true;
}

CAdHocPlot::~CAdHocPlot() {
  // The plot goes first, while the curves it was given still exist.
  delete pCPlot;
  pCPlot = nullptr;
  for (int k = 1; k <= ncurvesmax; ++k) {
    if (pPoints[k] == 0) continue;
    if (deletecurves[k]) {
      free_vector(pX[k], 1, pPoints[k]);
      free_vector(pY[k], 1, pPoints[k]);
    }
    delete pCurves[k];
    delete pCX[k];
    delete pCY[k];
    pPoints[k] = 0;
  }
}

int CAdHocPlot::AddNRCPlot(int n, float* x, float* y) {
  if (n < 1 || x == nullptr || y == nullptr) return -1;
  for (int k = 1; k <= ncurvesmax; ++k) {
    if (pPoints[k] != 0) continue;
    pPoints[k] = n;
    pX[k] = x;
    pY[k] = y;
    pCX[k] = new CVector();
    pCY[k] = new CVector();
    pCX[k]->UseNRCArray(x, unsigned(n), 1);
    pCY[k]->UseNRCArray(y, unsigned(n), 1);
    pCurves[k] = new CCurve(pCX[k], pCY[k]);
    pCPlot->AddCurve(pCurves[k]);
    return k - 1;
  }
  return -1;
}
