// Component signals to unit concentration and back, the solved concentrations as a total with
// fractions (C1-fraction form), and the amplitude terms and solve shared by the eliminations.
// Only the species model scales its signals; every other model writes its whole signal at
// amplitude 1 into component 1, and these operations leave it alone.
#include <algorithm>

#include "evaluation/noise_support.h"
#include "numeric/nnls.h"

namespace noise {

Terms MappedTerms(int nc, const int* cindx, const float* newconcs) {
  Terms t;
  t.n = nc;
  for (int k = 1; k <= nc; ++k) {
    t.c[k] = cindx[k];
    t.a[k] = newconcs[k];
  }
  return t;
}

Terms ExistingTerms() {
  Terms t;
  for (int c = 1; c <= kNoiseComponents; ++c) {
    if (!Exists(c)) continue;
    ++t.n;
    t.c[t.n] = c;
    t.a[t.n] = 1.0;
  }
  return t;
}

void SolveAmplitudes(CExperiment& x, float** A, int nc) {
  NNLSSolveNormalSystem(A, x.xpbmatrix, nc, true);
}

int FirstExisting() {
  for (int c = 1; c <= kNoiseComponents; ++c)
    if (Exists(c)) return c;
  return 0;
}

void ToC1Fractions(float* concs, int first) {
  double total = 0;
  for (int c = first; c <= kNoiseComponents; ++c)
    if (Exists(c)) total += concs[c];
  concs[first] = static_cast<float>(total);
  for (int c = first + 1; c <= kNoiseComponents; ++c)
    concs[c] = (total != 0 && Exists(c)) ? static_cast<float>(concs[c] / total) : 0.0f;
}

// The other models' loadings are their own parameters (molar, not signal amplitudes): kept.
void StoreLocalConcentrations(CExperiment& x, int nc, const int* cindx, const float* a) {
  if (!SpeciesModel()) return;
  for (int k = 1; k <= nc; ++k) x.pLocalConcentrations[cindx[k]] = a[k];
}

}  // namespace noise

using namespace noise;

void CExperiment::NormalizeLammFits(int nc, int* cindx) {
  if (!SpeciesModel()) return;
  for (int k = 1; k <= nc; ++k) {
    const int c = cindx[k];
    const float s = SimCompoConcentrations()[c];
    for (int f = 1; f <= NFILES; ++f) {
      float* row = pppACommonLammFitData[c][f];
      if (s != 0)
        DivideRow(row, 1, nCommonGrid, s);
      else
        std::fill(row + 1, row + std::max(nCommonGrid, 0) + 1, 0.0f);
    }
  }
}

void CExperiment::RescaleLammFits(int nc, int* cindx, float* newconcs) {
  if (!SpeciesModel()) return;
  CheckSpeciesWriteThread();
  for (int k = 1; k <= nc; ++k) {
    const int c = cindx[k];
    for (int f = 1; f <= NFILES; ++f) MultiplyRow(pppACommonLammFitData[c][f], 1, nCommonGrid, newconcs[k]);
    SimCompoConcentrations()[c] = newconcs[k];
  }
}

// Without existing components there is no first component, and nothing changes.
void CExperiment::MakeConcsToC1Fractions() {
  if (!SpeciesModel()) return;
  const int first = FirstExisting();
  if (first == 0) return;
  CheckSpeciesWriteThread();
  FirstExistCompo() = first;
  ToC1Fractions(pLocalConcentrations, first);
}
