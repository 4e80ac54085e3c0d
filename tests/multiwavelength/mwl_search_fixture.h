// A one-wavelength set whose global normal equations are those of an explicit design: 200 points
// of Gaussian bumps over the 20 grid points of segment 1, data from a smooth distribution with
// noise 0.01 (the truth independent of the code under test). The experiment carries the fit
// range (one scan of 200 points), the design's normal equations and extinction 1 throughout.
#pragma once
#include <cmath>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/nnls.h"
#include "numeric/nrutil.h"
#include "support/normal_deviates.h"
#include "support/testing.h"

class MultiWLSetTest : public testing_support::VelcaroTest {
 protected:
  static constexpr int kPoints = 200, kGrid = 20;

  void SetUp() override {
    VelcaroTest::SetUp();
    MCDnactivedisc = 0;
    nMCDspecies1 = kGrid;
    nMCDspecies2 = nMCDspecies3 = 0;
    set.SetMWLMode(1, 1, 0, 0);
    set.SetNSpec();
    set.AllocateMultiWLGlobalData();
    set.setnb = 1;
    set.ExtScale = 1;
    testing_support::NormalDeviates noise(68);
    std::vector<double> D(size_t(kPoints + 1) * (kGrid + 1)), y(kPoints + 1);
    auto d = [&D](int p, int k) -> double& { return D[size_t(p) * (kGrid + 1) + size_t(k)]; };
    for (int k = 1; k <= kGrid; ++k) truth[k] = std::exp(-0.5 * std::pow((k - 8.0) / 2.5, 2));
    for (int p = 1; p <= kPoints; ++p) {
      double v = 0;
      for (int k = 1; k <= kGrid; ++k) {
        d(p, k) = std::exp(-std::pow((p / 10.0 - k) / 1.5, 2));
        v += d(p, k) * truth[k];
      }
      y[size_t(p)] = v + 0.01 * noise.Next();
    }
    // The experiment's species normal equations; extinction 1 for every pair of list entries.
    const int n = kGrid;
    normal = dmatrix(1, n, 1, n);
    extinction = dmatrix(1, n, 1, n);
    rhs = dvector(1, n);
    ones = dvector(1, n);
    double S = 0;
    for (int p = 1; p <= kPoints; ++p) S += y[size_t(p)] * y[size_t(p)];
    for (int i = 1; i <= n; ++i) {
      rhs[i] = 0;
      ones[i] = 1;
      for (int p = 1; p <= kPoints; ++p) rhs[i] += d(p, i) * y[size_t(p)];
      for (int j = 1; j <= n; ++j) {
        normal[i][j] = 0;
        extinction[i][j] = 1;
        for (int p = 1; p <= kPoints; ++p) normal[i][j] += d(p, i) * d(p, j);
      }
    }
    x.NFILES = 1;
    x.iCommonGridLeftLimIndVEC = ivector(1, 1);
    x.iCommonGridRightLimIndVEC = ivector(1, 1);
    x.iCommonGridLeftLimIndVEC[1] = 1;
    x.iCommonGridRightLimIndVEC[1] = kPoints;
    x.bIsActive = true;
    x.ppMultiWLLocExtinctionMat = extinction;
    x.pMultiWLLocExtinctionInh = ones;
    x.MCDppNormalEquationsMatrix = normal;
    x.MCDpNormalEquationsInhomo = rhs;
    x.MCDNormalEquationSumSquareData = S;
    set.ppmwlX[1] = &x;
    set.MakeGlobalMultiWLMatrix();
    for (int i = 1; i <= n; ++i) {
      set.pMultiWLGlobInhomo_MC[i] = set.pMultiWLGlobInhomo[i];
      for (int j = 1; j <= n; ++j) set.ppMultiWLGlobMatrix_MC[i][j] = set.ppMultiWLGlobMatrix[i][j];
    }
    for (int k = 1; k <= kGrid; ++k) s[size_t(k)] = k;
    MCDSlist = s.data();
  }
  void TearDown() override {
    MultiWLCholNNLSHook = nullptr;
    MCDSlist = nullptr;
    x.ppMultiWLLocExtinctionMat = nullptr;
    x.pMultiWLLocExtinctionInh = nullptr;
    x.MCDppNormalEquationsMatrix = nullptr;
    x.MCDpNormalEquationsInhomo = nullptr;
    free_dmatrix(extinction, 1, kGrid, 1, kGrid);
    free_dmatrix(normal, 1, kGrid, 1, kGrid);
    free_dvector(rhs, 1, kGrid);
    free_dvector(ones, 1, kGrid);
    set.DeallocateMultiWLGlobalData();
    VelcaroTest::TearDown();
  }
  // Total of the current solution.
  double Total() const {
    double t = 0;
    for (int k = 1; k <= kGrid; ++k) t += set.MultiWLpNormalEquationsSolution[k];
    return t;
  }
  // A counting double of the non-negative solver: solves as the set would, then reports the pass
  // limit as reached for the solves `atLimit` names (counted from 1).
  void CountSolves(std::function<bool(int)> atLimit) {
    MultiWLCholNNLSHook = [this, atLimit](CmwlXSet& s, double** A, double* b) {
      ++solves;
      const bool ok = CholNNLS(s.nMultiWLlistalloc, s.MultiWLNNLSpset,
                               s.MultiWLpNormalEquationsSolution, s.MultiWLNNLSgradient, b, A,
                               s.MultiWLNNLStestb, s.TempppMultiWLGlobMatrix, s.MultiWLNNLStestsol,
                               s.MultiWLNNLScholsol, s.MultiWLNNLScholdiag, nullptr, nullptr);
      s.MultiWLNNLSmaxpasses = 400;
      s.MultiWLNNLSpasses = atLimit(solves) ? 400 : 7;
      return ok;
    };
  }

  CmwlXSet set;
  CExperiment x;
  double truth[kGrid + 1] = {};
  std::vector<double> s = std::vector<double>(kGrid + 1);
  double** normal = nullptr;
  double** extinction = nullptr;
  double* rhs = nullptr;
  double* ones = nullptr;
  int solves = 0;
};
