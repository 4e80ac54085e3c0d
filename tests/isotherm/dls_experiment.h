// A light-scattering experiment built in memory for the correlation-model tests: data sets of
// the same lag-time abscissae (log10 t/s), headers of n 1.33, θ 90° and λ 632.8 nm, fits at 0,
// field autocorrelation data, loading concentrations and the per-set concentration tables.
// Optional common grid and distribution kernels; the kernels are the helper's own storage.
#pragma once
#include <memory>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "numeric/nrutil.h"

namespace dls_test {

constexpr float kRefIndex = 1.33f;
constexpr float kAngleDeg = 90.0f;
constexpr float kWavelength = 6.328e-7f;  // m
// Offline values for the header above: q (1/m) and q² (1/m²).
constexpr double kQ = 1.8675835359515257e7;
constexpr double kQ2 = 3.487868263757204e14;

class DLSExperiment {
 public:
  DLSExperiment(int nsets, const std::vector<float>& lags) : x_(std::make_unique<CExperiment>()) {
    using namespace experiment_storage;
    CExperiment& x = *x_;
    x.ExperimentType = DLS;
    x.DataType = AUTOCORRELATIONFCT;
    x.NFILES = nsets;
    x.NDAT = ivector(1, nsets);
    x.CTIMEORDER = ivector(1, nsets);
    x.pAllDLSParams = new DLSPARAMETER[nsets + 1]();
    x.ppRData = NewTable<float>(nsets);
    x.ppAFit = NewTable<float>(nsets);
    x.ppAData = NewTable<float>(nsets);
    x.ppMultiLocalConcentrations = matrix(1, nsets, 1, 8);
    x.ppMultiLocalExtraConcs = matrix(1, nsets, 1, 3);
    x.pLocalConcentrations = vector(1, 4);
    for (int j = 1; j <= 4; ++j) x.pLocalConcentrations[j] = 0;
    const int n = static_cast<int>(lags.size());
    for (int s = 1; s <= nsets; ++s) {
      x.CTIMEORDER[s] = s;
      DLSPARAMETER& h = x.pAllDLSParams[s];
      h.SolventRefractiveIndex = kRefIndex;
      h.ScatteringAngle = kAngleDeg;
      h.Wavelength = kWavelength;
      h.IsFieldACF = true;
      h.nPoints = n;
      x.NDAT[s] = n;
      x.ppRData[s] = vector(1, n);
      x.ppAFit[s] = vector(1, n);
      x.ppAData[s] = vector(1, n);
      for (int i = 1; i <= n; ++i) {
        x.ppRData[s][i] = lags[static_cast<size_t>(i - 1)];
        x.ppAFit[s][i] = 0;
        x.ppAData[s][i] = 0.5f;
      }
      for (int j = 1; j <= 8; ++j) x.ppMultiLocalConcentrations[s][j] = -1;
      for (int j = 1; j <= 3; ++j) x.ppMultiLocalExtraConcs[s][j] = 0;
    }
    x.bIsFieldACF = true;
    x.fAverageTemperature = 20;
  }
  ~DLSExperiment() {
    if (!kernelTable_.empty()) {
      x_->pppAContiLammFitData = x_->pppAMCDLammFitData = nullptr;
      x_->ContiLammFitnmws = x_->MCDLammFitnmws = 0;
    }
  }
  CExperiment& x() { return *x_; }
  CExperiment* get() { return x_.get(); }

  // A common grid of the given abscissae with zeroed per-species curves.
  void MakeCommonGrid(const std::vector<float>& grid) {
    CExperiment& x = *x_;
    const int n = static_cast<int>(grid.size());
    x.pCommonDataGrid = vector(1, n);
    x.nCommonGrid = n;
    x.bNewCommonData = true;
    for (int i = 1; i <= n; ++i) x.pCommonDataGrid[i] = grid[static_cast<size_t>(i - 1)];
    x.AllocateLammSimData();
    for (int c = 1; c <= 4; ++c)
      for (int s = 1; s <= x.NFILES; ++s)
        for (int i = 1; i <= n; ++i) x.pppACommonLammFitData[c][s][i] = 0;
  }
  // Distribution kernels of `points` grid points on the common grid, all entries `fill`.
  void MakeDistributionKernel(int points, bool hybrid, float fill) {
    CExperiment& x = *x_;
    kernelRows_.assign(static_cast<size_t>(points * x.NFILES),
                       std::vector<float>(static_cast<size_t>(x.nCommonGrid + 1), fill));
    kernelSets_.assign(static_cast<size_t>(points + 1),
                       std::vector<float*>(static_cast<size_t>(x.NFILES + 1), nullptr));
    kernelTable_.assign(static_cast<size_t>(points + 1), nullptr);
    for (int p = 1; p <= points; ++p) {
      for (int s = 1; s <= x.NFILES; ++s)
        kernelSets_[p][s] = kernelRows_[static_cast<size_t>((p - 1) * x.NFILES + s - 1)].data();
      kernelTable_[p] = kernelSets_[p].data();
    }
    (hybrid ? x.pppAMCDLammFitData : x.pppAContiLammFitData) = kernelTable_.data();
    (hybrid ? x.MCDLammFitnmws : x.ContiLammFitnmws) = points;
  }
  std::vector<float> Fit(int set) const { return Row(x_->ppAFit[set], x_->NDAT[set]); }
  std::vector<float> Row(const float* row, int n) const { return {row + 1, row + 1 + n}; }

 private:
  std::unique_ptr<CExperiment> x_;
  std::vector<std::vector<float>> kernelRows_;
  std::vector<std::vector<float*>> kernelSets_;
  std::vector<float**> kernelTable_;
};

}  // namespace dls_test
