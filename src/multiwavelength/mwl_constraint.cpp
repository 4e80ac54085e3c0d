// Total-concentration constraint of a multi-wavelength set (minimal: no constraint terms).
#include "multiwavelength/mwl_set.h"

namespace {
void CopySystem(int n, double** fromA, double* fromb, double** toA, double* tob) {
  if (!fromA || !fromb || !toA || !tob) return;
  for (int i = 1; i <= n; ++i) {
    tob[i] = fromb[i];
    for (int j = 1; j <= n; ++j) toA[i][j] = fromA[i][j];
  }
}
}  // namespace

bool CmwlXSet::MakeTotalConcContributionsWeights() { return false; }

void CmwlXSet::AddTotalConcConstraintsToGlobalMultiWLMatrix(double) {
  CopySystem(nMultiWLlistalloc, ppMultiWLGlobMatrix, pMultiWLGlobInhomo, ppMultiWLGlobMatrix_MC,
             pMultiWLGlobInhomo_MC);
}

void CmwlXSet::MultiWLMakeRegularizedNormalMatrixTotalConc(double) {
  CopySystem(nMultiWLlistalloc, ppMultiWLGlobMatrix, pMultiWLGlobInhomo, ppMultiWLGlobAlphaRegMatrix,
             pMultiWLGlobAlphaRegInhomo);
}

void CmwlXSet::ReportChromophoreTotalConc() {}

double CmwlXSet::ReportTotalConcDefectFromTarget() { return 0; }
