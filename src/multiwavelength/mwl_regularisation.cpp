// Regularisation of a multi-wavelength set (minimal: the plain non-negative solve).
#include "multiwavelength/mwl_set.h"

void CmwlXSet::MultiWLMakeRegularizedNormalMatrix_MC(double) {
  const int n = nMultiWLlistalloc;
  if (!ppMultiWLGlobMatrix_MC || !ppMultiWLGlobAlphaRegMatrix) return;
  for (int i = 1; i <= n; ++i) {
    pMultiWLGlobAlphaRegInhomo[i] = pMultiWLGlobInhomo_MC[i];
    for (int j = 1; j <= n; ++j) ppMultiWLGlobAlphaRegMatrix[i][j] = ppMultiWLGlobMatrix_MC[i][j];
  }
}

void CmwlXSet::MultiWLAddTikhTermsToRegularizedNormalMatrix(double) {}

void CmwlXSet::MultiWLMakeRegularizedNormalMatrix(double) {
  const int n = nMultiWLlistalloc;
  if (!ppMultiWLGlobMatrix || !ppMultiWLGlobAlphaRegMatrix) return;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) ppMultiWLGlobAlphaRegMatrix[i][j] = ppMultiWLGlobMatrix[i][j];
}

void CmwlXSet::MultiWLContiRegularization() {
  MultiWLMakeRegularizedNormalMatrix_MC(0);
  if (!MultiWLCholNNLS(ppMultiWLGlobAlphaRegMatrix, pMultiWLGlobAlphaRegInhomo)) {
    for (int i = 1; i <= nMultiWLlistalloc; ++i) MultiWLpNormalEquationsSolution[i] = 0;
    return;
  }
  MultiWLCurrentSOSQ = MultiWLCalculateSOSQ();
}

double CmwlXSet::MultiWLRegOptiSim(double) { return 0; }

double CmwlXSet::MultiWLzbrentRegOptiSim(double t1, double, double) { return t1; }
