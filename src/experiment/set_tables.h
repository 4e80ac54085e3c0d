// Storage of the data sets of a scan-like experiment: the per-set tables a load makes once from
// the number of sets, and the fit, residual and wrapper rows of one set after its data are read.
#pragma once

#include "experiment/text_sizes.h"

class CExperiment;

namespace experiment_storage {

// Makes, for n sets, the name table and buffers, NDAT (0) and CTIMEORDER (identity), the row
// tables of x, data, fit, scratch fit, residuals and reference values, the wrapper and curve
// tables, n + 1 zeroed scan headers, and the zeroed per-set index arrays of the fitting windows
// and boundary ranges. The confidence-limit tables and pAllDLSParams stay null. Sets NFILES.
void AllocateSetTables(CExperiment& x, int n);
// For set i whose x and data rows hold NDAT[i] points: residual rows equal to the data, fit and
// scratch fit zero, and the wrappers (with the reference wrappers when withRef).
void FinishSetRows(CExperiment& x, int i, bool withRef);

}  // namespace experiment_storage
