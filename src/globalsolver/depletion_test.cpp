/*
 * Detects an emptied window by comparing one grid point with a share of its starting
 * concentration.
 */
#include "globalsolver/depletion_test.h"

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "lamm/depletion_walk.h"

void InitializeDepletionTest() {
  depletiontestindx = DepletionTestIndex(Grid, nGridSize, SimSedcoeff, SimFitLeftLim,
                                         SimFitRightLim, depletiontestindx);
  depletion = float(depletionratio * Free[depletiontestindx]);
}

bool DepletionInVisibleWindow() {
  const int k = depletiontestindx;
  // Without a profile or valid index, nothing counts as depleted.
  if (!Free || k < 1 || k > nGridSize) return false;
  return Free[k] < depletion;
}
