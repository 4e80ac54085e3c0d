// The species-visualisation store: per data set a grid of x values and the values of the free
// species and complexes that the isotherm and titration calculators draw over the data.
// A grid of fewer than two points for the non-titration kinds is a single point at FitLeftLim.
#include <algorithm>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"

using namespace experiment_storage;

bool CExperiment::AllocateVisualizeFree() {
  if (VisualizationDataAllocated) return true;
  const int sets = NFILES;
  ppRVisualize = NewTable<float>(sets);
  ppAVisualize = NewTable<float>(sets);
  if (ExperimentType == ITC && NDAT && sets >= 1) nVisualizePoints = NDAT[1];
  const int n = std::max(nVisualizePoints, 1);
  for (int i = 1; i <= sets; ++i) {
    ppRVisualize[i] = vector(1, n);
    ppAVisualize[i] = vector(1, n);
    for (int k = 1; k <= n; ++k) {
      ppAVisualize[i][k] = 0;
      if (ExperimentType == ITC) {
        const bool inSet = ppRData && ppRData[i] && k <= NDAT[i];
        ppRVisualize[i][k] = inSet ? ppRData[i][k] : 0.0f;
      } else {
        ppRVisualize[i][k] =
            n < 2 ? FitLeftLim
                  : FitLeftLim + (FitRightLim - FitLeftLim) * static_cast<float>(k - 1) /
                                     static_cast<float>(n - 1);
      }
    }
  }
  VisualizationDataAllocated = true;
  return true;
}

void CExperiment::RemoveVisualizeFree() {
  ReleaseVisualization(NFILES);
  for (bool* flag :
       {&VisualizeA, &VisualizeB, &VisualizeC, &VisualizeAB, &VisualizeABB, &VisualizeABBB,
        &VisualizeAABB, &VisualizeAAB, &VisualizeAA, &VisualizeBB, &VisualizeAAAA, &VisualizeABC,
        &VisualizeBA, &VisualizeBAB, &VisualizeAC, &VisualizeCB, &VisualizeBC, &VisualizeBCB,
        &VisualizeCA, &VisualizeCAC, &VisualizeBAC, &VisualizeCAB, &VisualizeSyringe})
    *flag = false;
}
