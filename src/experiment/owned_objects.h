// The objects the experiment record owns whose classes belong to other subsystems (vector and
// curve wrappers, plots), reached through these functions so that the record's storage and
// limit code needs only their names.
#pragma once

class CExperiment;

namespace experiment_storage {

// Makes the wrappers of set i over its rows of x, data, fit and residuals (and the reference
// row when withRef), replacing any old ones; the tables must exist (data_wrappers.cpp).
void MakeSetWrappers(CExperiment& x, int i, bool withRef);
// Restricts curve `curve` (0-based) of the residual plot to the 0-based point indices lo .. hi
// (experiment_plots.cpp); nothing without a residual plot.
void LoadResidualIndexLimits(CExperiment& x, int curve, int lo, int hi);

}  // namespace experiment_storage
