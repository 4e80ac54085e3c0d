// The joint normal system of a set: each experiment's species normal equations expanded to the
// multi-wavelength list and weighted element by element with its local extinction matrix, summed
// over the wavelengths; its residual sum of squares; the density normalisation of the segments.
#include <cmath>
#include <vector>

#include "distribution/state.h"
#include "experiment/experiment.h"
#include "multiwavelength/mwl_list.h"
#include "multiwavelength/mwl_set.h"

void CmwlXSet::MakeGlobalMultiWLMatrix() {
  const int n = nMultiWLlistalloc;
  if (n <= 0) return;
  double** A = ppMultiWLGlobMatrix;
  double* b = pMultiWLGlobInhomo;
  double** T = TempppMultiWLGlobMatrix;
  double* t = TemppMultiWLGlobInhomo;
  for (int k = 1; k <= n; ++k) {
    b[k] = 0;
    for (int l = 1; l <= n; ++l) A[k][l] = 0;
  }
  MultiWLGlobSumSquareData = 0;
  for (int w = 1; w <= NMULTIWLVEL; ++w)
    if (ppmwlX[w]) MultiWLGlobSumSquareData += ppmwlX[w]->MCDNormalEquationSumSquareData;
  // Several list elements can refer to one species, once for each component that carries its
  // segment, so the same row and column of Ns is read repeatedly below.
  std::vector<int> species(static_cast<size_t>(n) + 1, 0);
  MultiWLSpeciesOfList(species.data());
  for (int w = 1; w <= NMULTIWLVEL; ++w) {
    CExperiment* x = ppmwlX[w];
    if (!x || !x->MCDppNormalEquationsMatrix || !x->ppMultiWLLocExtinctionMat) continue;
    double** Ns = x->MCDppNormalEquationsMatrix;
    const double* ns = x->MCDpNormalEquationsInhomo;
    for (int k = 1; k <= n; ++k) {
      const double* row = Ns[species[k]];
      t[k] = ns[species[k]];
      for (int l = 1; l <= n; ++l) T[k][l] = row[species[l]];
    }
    const double* v = x->pMultiWLLocExtinctionInh;
    double** M = x->ppMultiWLLocExtinctionMat;
    // MakeLocalExtinctionMatrix fills M[k][l] with v[k]·v[l], so the products here equal the
    // normal equations of signals already scaled by v.
    for (int k = 1; k <= n; ++k) {
      b[k] += t[k] * v[k];
      for (int l = 1; l <= n; ++l) A[k][l] += T[k][l] * M[k][l];
    }
  }
  // MultiWLCalculateSOSQ reads these copies, so its result refers to the plain sum over the
  // wavelengths whatever is later added to A and b.
  for (int k = 1; k <= n; ++k) {
    pMultiWLGlobInhomoSOSQ[k] = b[k];
    for (int l = 1; l <= n; ++l) ppMultiWLGlobMatrixSOSQ[k][l] = A[k][l];
  }
}

// Evaluates data − 2·bᵀx + xᵀAx from the stored copies instead of going back to the scans, so
// MakeGlobalMultiWLMatrix must have run for the same list. With one unknown, data 10, A = 2, b = 4
// and x = 2 it gives 10 + 2·(4 − 8) = 2.
double CmwlXSet::MultiWLCalculateSOSQ() {
  const int n = nMultiWLlistalloc;
  const double* x = MultiWLpNormalEquationsSolution;
  double sosq = MultiWLGlobSumSquareData;
  for (int k = 1; k <= n; ++k) {
    double Ax = 0;
    for (int l = 1; l <= n; ++l) Ax += ppMultiWLGlobMatrixSOSQ[k][l] * x[l];
    sosq += x[k] * (Ax - 2 * pMultiWLGlobInhomoSOSQ[k]);
  }
  return sosq;
}

// Divides each amount by the width of its grid cell: half the distance between the two neighbours
// inside, half the distance to the single neighbour at the ends. For s = 1, 2, 4 the widths are
// 0.5, 1.5 and 1. The arrays are changed in place, so a second call on the same values would
// divide again.
void CmwlXSet::MultiWLContiNormalization() {
  float** segments[3] = {MultiWLCont1Concs, MultiWLCont2Concs, MultiWLCont3Concs};
  const float* grids[3] = {MCDcont1S, MCDcont2S, MCDcont3S};
  const int counts[3] = {MultiWLncont1alloc, MultiWLncont2alloc, MultiWLncont3alloc};
  for (int g = 0; g < 3; ++g) {
    const int m = counts[g];
    const float* s = grids[g];
    if (m <= 1 || !segments[g] || !s) continue;
    for (int c = 1; c <= NMULTIWLVEL && c <= NMAXWL; ++c) {
      float* y = segments[g][c];
      y[1] *= static_cast<float>(2.0 / std::fabs(s[2] - s[1]));
      for (int j = 2; j < m; ++j) y[j] /= static_cast<float>(0.5 * std::fabs(s[j + 1] - s[j - 1]));
      y[m] *= static_cast<float>(2.0 / std::fabs(s[m] - s[m - 1]));
    }
  }
}
