// In-memory experiments for the tests of the experiment record: scans laid out as a load lays
// them out, without files.
#pragma once

#include <functional>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/set_tables.h"
#include "numeric/nrutil.h"

namespace experiment_test {

// nsets scans of npts points at radii r0 + dr (j - 1) with values value(i, j); the residuals
// equal the data, the fit is zero, the wrappers exist and the record is marked loaded.
inline void FillScans(CExperiment& x, int nsets, int npts, float r0, float dr,
                      const std::function<float(int, int)>& value, DATATYPE type = ABSORBANCE,
                      EXPERIMENTTYPE kind = SEDVELOCITY) {
  x.ExperimentType = kind;
  x.DataType = type;
  experiment_storage::AllocateSetTables(x, nsets);
  for (int i = 1; i <= nsets; ++i) {
    x.NDAT[i] = npts;
    x.ppRData[i] = vector(1, npts);
    x.ppAData[i] = vector(1, npts);
    for (int j = 1; j <= npts; ++j) {
      x.ppRData[i][j] = r0 + dr * static_cast<float>(j - 1);
      x.ppAData[i][j] = value(i, j);
    }
    experiment_storage::FinishSetRows(x, i, false);
  }
  x.bIsLoaded = true;
}

// Sets of different lengths: set i has npts[i - 1] points at r0 + dr (j - 1).
inline void FillScans(CExperiment& x, const std::vector<int>& npts, float r0, float dr,
                      const std::function<float(int, int)>& value, DATATYPE type = ABSORBANCE,
                      EXPERIMENTTYPE kind = SEDVELOCITY) {
  x.ExperimentType = kind;
  x.DataType = type;
  const int nsets = static_cast<int>(npts.size());
  experiment_storage::AllocateSetTables(x, nsets);
  for (int i = 1; i <= nsets; ++i) {
    const int n = npts[i - 1];
    x.NDAT[i] = n;
    x.ppRData[i] = vector(1, n);
    x.ppAData[i] = vector(1, n);
    for (int j = 1; j <= n; ++j) {
      x.ppRData[i][j] = r0 + dr * static_cast<float>(j - 1);
      x.ppAData[i][j] = value(i, j);
    }
    experiment_storage::FinishSetRows(x, i, false);
  }
  x.bIsLoaded = true;
}

}  // namespace experiment_test
