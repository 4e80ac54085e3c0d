// Fields of the experiment record: partial derivatives, Monte-Carlo copies and options, and the
// residual statistics and weight of the experiment.
#pragma once

#include "experiment/ragged_arrays.h"

struct ExperimentFitStatistics {
  // ---- Derivatives and Monte-Carlo copies ----
  float*** pppPartialDerivatives = nullptr;  // [set] -> matrix [1..dim][1..NDAT[set]]
  float** ppRefForPartialDif = nullptr;
  int PartialDerivativesDim = 0;
  float** ppADataMonteCarloStore = nullptr;
  float** ppAMonteCarloFitStore = nullptr;
  float** ppAMonteCarloResStore = nullptr;
  float fMonteCarloNoise = 0;  // sd of the noise added to synthetic data

  // ---- Residual statistics and weight ----
  int nlocres = 1;
  double locrmsd = 0;
  double locssr = 0;
  double WeightExperiment = 0;
  double ExperimentalNoise = 1;

  // ---- Monte-Carlo options and weighting ----
  bool bUseMonteCarloNoise = false;
  double MonteCarloNoise = 0;
  bool bUseMonteCarloResiduals = true;
  bool bMultiplyWeightSqrtNxN1 = false;
  double flocextraweightfact = 1;

  // Releases the derivatives of sets 1 .. nsets.
  void ReleaseDerivatives(int nsets) {
    using namespace experiment_storage;
    if (pppPartialDerivatives) {
      for (int i = 1; i <= nsets; ++i) FreeMat(pppPartialDerivatives[i]);
      DeleteTable(pppPartialDerivatives);
    }
    FreeFloatRows(ppRefForPartialDif, nsets);
    PartialDerivativesDim = 0;
  }
  // Releases the Monte-Carlo copies of sets 1 .. nsets.
  void ReleaseMonteCarloCopies(int nsets) {
    using namespace experiment_storage;
    FreeFloatRows(ppADataMonteCarloStore, nsets);
    FreeFloatRows(ppAMonteCarloFitStore, nsets);
    FreeFloatRows(ppAMonteCarloResStore, nsets);
  }
};
