// The vector and curve objects of each set: views of the set's rows of x values, data, fit and
// residuals (and reference values of intensity scans), paired into curves for the plots.
#include "experiment/experiment.h"
#include "experiment/owned_objects.h"
#include "experiment/ragged_arrays.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"

namespace experiment_storage {

namespace {
template <class T>
void DeleteObjects(T**& table, int n) {
  if (!table) return;
  for (int i = 1; i <= n; ++i) {
    delete table[i];
    table[i] = nullptr;
  }
  DeleteTable(table);
}

CVector* View(float* row, int n) {
  CVector* v = new CVector();
  v->UseNRCArray(row, static_cast<unsigned>(n), 1);
  return v;
}
}  // namespace

void MakeSetWrappers(CExperiment& x, int i, bool withRef) {
  const int n = x.NDAT[i];
  auto replaceCurve = [i](CCurve** table, CCurve* c) {
    delete table[i];
    table[i] = c;
  };
  auto replaceVector = [i](CVector** table, CVector* v) {
    delete table[i];
    table[i] = v;
  };
  // The old curves go before the vectors they refer to.
  replaceCurve(x.ppCurves, nullptr);
  replaceCurve(x.ppFitCurves, nullptr);
  replaceCurve(x.ppResCurves, nullptr);
  if (x.ppCurvesRef) replaceCurve(x.ppCurvesRef, nullptr);
  replaceVector(x.ppCX, View(x.ppRData[i], n));
  replaceVector(x.ppCY, View(x.ppAData[i], n));
  replaceVector(x.ppCYFit, View(x.ppAFit[i], n));
  replaceVector(x.ppCYRes, View(x.ppARes[i], n));
  x.ppCurves[i] = new CCurve(x.ppCX[i], x.ppCY[i]);
  x.ppFitCurves[i] = new CCurve(x.ppCX[i], x.ppCYFit[i]);
  x.ppResCurves[i] = new CCurve(x.ppCX[i], x.ppCYRes[i]);
  if (withRef && x.ppCYRef && x.ppCurvesRef && x.ppADataRef && x.ppADataRef[i]) {
    replaceVector(x.ppCYRef, View(x.ppADataRef[i], n));
    x.ppCurvesRef[i] = new CCurve(x.ppCX[i], x.ppCYRef[i]);
  }
}

}  // namespace experiment_storage

void ExperimentDisplay::ReleaseSetObjects(int nsets) {
  using experiment_storage::DeleteObjects;
  // Curves first: they refer to the vectors.
  DeleteObjects(ppCurves, nsets);
  DeleteObjects(ppCurvesRef, nsets);
  DeleteObjects(ppFitCurves, nsets);
  DeleteObjects(ppResCurves, nsets);
  DeleteObjects(ppCX, nsets);
  DeleteObjects(ppCXPretty, nsets);
  DeleteObjects(ppCY, nsets);
  DeleteObjects(ppCYRef, nsets);
  DeleteObjects(ppCYFit, nsets);
  DeleteObjects(ppCYRes, nsets);
}
