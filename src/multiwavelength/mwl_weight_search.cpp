// Weight search of the total-concentration constraint (minimal: returns at once).
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"

bool CmwlXSet::MultiWLRegTotalConcSim(double, double* chiCriterion, double* constraintCriterion) {
  if (chiCriterion) *chiCriterion = 0;
  if (constraintCriterion) *constraintCriterion = 0;
  return true;
}

double CmwlXSet::MultiWLzbrentRegTotalConcSim(double t1, double, double, int) { return t1; }

double CmwlXSet::AutoAdjustWLTotalConcRegularization() { return dMultiWLTotalConcRegAlpha; }

double CmwlXSet::AdjustTotalConcRegGivenTikhonovReg(double) { return dMultiWLTotalConcRegAlpha; }
