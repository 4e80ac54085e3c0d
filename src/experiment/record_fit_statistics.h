// Fields of the experiment record: partial derivatives, Monte-Carlo copies and options, and the
// residual statistics and weight of the experiment.
#pragma once

#include "experiment/ragged_arrays.h"

struct ExperimentFitStatistics {
  // ---- Derivatives and Monte-Carlo copies ----
  float*** pppPartialDerivatives = nullptr;  // [set] -> matrix [1..dim][1..NDAT[set]]
  float** ppRefForPartialDif = nullptr;  // reference fit of each point for the difference quotients
  int PartialDerivativesDim = 0;         // number of parameters of the derivative matrices
  // The measured data, kept during a Monte-Carlo analysis.
  float** ppADataMonteCarloStore = nullptr;
  float** ppAMonteCarloFitStore = nullptr;  // the best fit, kept during a Monte-Carlo analysis
  // The best-fit residuals, kept during a Monte-Carlo analysis.
  float** ppAMonteCarloResStore = nullptr;
  // The raw heats of a titration (from which each evaluation makes its heats per mole), kept
  // during a Monte-Carlo analysis.
  float** ppADataRefMonteCarloStore = nullptr;
  float fMonteCarloNoise = 0;  // sd of the noise added to synthetic data

  // ---- Residual statistics and weight ----
  int nlocres = 1;               // number of residuals counted
  double locrmsd = 0;            // rms deviation of the residuals
  double locssr = 0;             // sum of squared residuals
  double WeightExperiment = 0;   // weight factor of the experiment
  double ExperimentalNoise = 1;  // expected noise of the data

  // ---- Monte-Carlo options and weighting ----
  bool bUseMonteCarloNoise = false;  // synthetic data use MonteCarloNoise
  double MonteCarloNoise = 0;        // noise given by the user for synthetic data
  // Synthetic data use the rms deviation of the best fit (locrmsd)
  bool bUseMonteCarloResiduals = true;
  bool bMultiplyWeightSqrtNxN1 = false;  // weighting option of the experiment
  double flocextraweightfact = 1;        // extra weight factor of the experiment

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
    FreeFloatRows(ppADataRefMonteCarloStore, nsets);
  }
};
