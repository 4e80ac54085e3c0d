// TEMPORARY until the plot object is available: no plot is ever made yet, so there is nothing
// to delete or restrict.
#include "experiment/experiment.h"
#include "experiment/owned_objects.h"

namespace experiment_storage {
void DeletePlots(CExperiment& x) {
  x.pDataPlot = nullptr;
  x.pResPlot = nullptr;
}
void LoadResidualIndexLimits(CExperiment&, int, int, int) {}
}  // namespace experiment_storage
