// Small experiments for the table and exchange-file tests: data sets given value by value, placed
// in a slot of the experiment set (made when it does not exist yet).
#pragma once
#include <vector>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "experiment/set_tables.h"
#include "model/state.h"
#include "numeric/nrutil.h"

namespace table_test {

using Rows = std::vector<std::vector<float>>;

// A new 1-based float array holding v.
inline float* Vec(const std::vector<float>& v) {
  float* a = vector(1, static_cast<long>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a[i + 1] = v[i];
  return a;
}
inline int* IVec(const std::vector<int>& v) {
  int* a = ivector(1, static_cast<long>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a[i + 1] = v[i];
  return a;
}
// A new table of rows 1..n copying rows (an empty row stays null).
inline float** Table(const Rows& rows) {
  float** t = experiment_storage::NewTable<float>(static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].empty()) t[i + 1] = Vec(rows[i]);
  return t;
}
// Replaces a table of n rows by a copy of rows.
inline void SetTable(float**& t, const Rows& rows) {
  experiment_storage::FreeFloatRows(t, static_cast<int>(rows.size()));
  t = Table(rows);
}

// An experiment of kind and type in slot with x values and data per set; the fit and residual
// rows are zero and the fit limits span every point.
inline CExperiment* AddSets(int slot, EXPERIMENTTYPE kind, DATATYPE type, const Rows& x,
                            const Rows& data) {
  AllocateExperimentArray();
  auto* e = new CExperiment();
  ppAllExperiments[slot] = e;
  e->iExperimentNumber = slot;
  e->bIsActive = e->bIsLoaded = true;
  e->ExperimentType = kind;
  e->DataType = type;
  const int n = static_cast<int>(x.size());
  experiment_storage::AllocateSetTables(*e, n);
  for (int f = 1; f <= n; ++f) {
    const auto& xs = x[static_cast<size_t>(f - 1)];
    e->NDAT[f] = static_cast<int>(xs.size());
    e->ppRData[f] = Vec(xs);
    e->ppAData[f] = Vec(data[static_cast<size_t>(f - 1)]);
    experiment_storage::FinishSetRows(*e, f, false);
    for (int k = 1; k <= e->NDAT[f]; ++k) e->ppARes[f][k] = 0;
    e->pFitLeftLimInd[f] = 1;
    e->pFitRightLimInd[f] = e->NDAT[f];
  }
  return e;
}

inline void SetLimits(CExperiment* e, const std::vector<int>& left, const std::vector<int>& right) {
  for (size_t f = 0; f < left.size(); ++f) {
    e->pFitLeftLimInd[f + 1] = left[f];
    e->pFitRightLimInd[f + 1] = right[f];
  }
}

}  // namespace table_test
