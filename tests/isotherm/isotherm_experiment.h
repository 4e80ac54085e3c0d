// An isotherm experiment built in memory for the calculator tests: data sets of loading
// totals (mol/l) of A, B and C, smooth-curve points, unit signal scale unless changed.
#pragma once
#include <array>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "numeric/nrutil.h"

namespace isotherm_test {

using Totals = std::array<double, 3>;
using Points = std::vector<Totals>;

// Replaces the experiment's isotherm data by nsets copies of points (and of pretty points,
// which default to the points themselves); fits start as -7 so that untouched entries show.
inline void FillIsotherm(CExperiment& x, int nsets, const Points& points,
                         const Points* pretty = nullptr) {
  using namespace experiment_storage;
  x.FreeData();
  const Points& pp = pretty ? *pretty : points;
  x.NFILES = nsets;
  x.NDAT = ivector(1, nsets);
  x.PrettyNDAT = ivector(1, nsets);
  float*** data[] = {&x.ppCAData, &x.ppCBData, &x.ppCCData, &x.ppAFit, &x.ppAData, &x.ppADataRef};
  float*** curve[] = {&x.ppPrettyCAData, &x.ppPrettyCBData, &x.ppPrettyCCData, &x.ppPrettyFit};
  for (float*** t : data) *t = NewTable<float>(nsets);
  for (float*** t : curve) *t = NewTable<float>(nsets);
  const int n = static_cast<int>(points.size()), np = static_cast<int>(pp.size());
  for (int f = 1; f <= nsets; ++f) {
    x.NDAT[f] = n;
    x.PrettyNDAT[f] = np;
    for (float*** t : data) (*t)[f] = vector(1, std::max(n, 1));
    for (float*** t : curve) (*t)[f] = vector(1, std::max(np, 1));
    for (int j = 1; j <= n; ++j) {
      for (int c = 0; c < 3; ++c) (*data[c])[f][j] = static_cast<float>(points[j - 1][c]);
      x.ppAFit[f][j] = -7;
      x.ppAData[f][j] = x.ppADataRef[f][j] = 0;
    }
    for (int j = 1; j <= np; ++j) {
      for (int c = 0; c < 3; ++c) (*curve[c])[f][j] = static_cast<float>(pp[j - 1][c]);
      x.ppPrettyFit[f][j] = -7;
    }
  }
  x.ExperimentType = ISOTHERM;
  x.DataType = SWISOTHERMDATA;
  x.Pathlength = 1;
  x.xConcentrationFactor = 1;
  x.xExtinctionCoeffA = x.xExtinctionCoeffB = x.xExtinctionCoeffC = 1;
  if (!x.pSpectralChanges) x.pSpectralChanges = vector(1, NMAXSpectralChanges);
  for (int i = 1; i <= NMAXSpectralChanges; ++i) x.pSpectralChanges[i] = 0;
}

}  // namespace isotherm_test
