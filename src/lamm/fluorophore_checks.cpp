// Whether the active fluorophores can be told apart: exact linear dependence of two signals, the
// condition number of their weighted Gram matrix over a series of scan times (cyclic Jacobi
// rotations, numeric/eigen.h), and the change test that decides which Lamm solutions are redone.
// A fluorophore whose parameters were never remembered counts as changed, also when they equal the
// defaults the reference copies start with (else its first solutions would never be computed).
#include <vector>

#include "lamm/fluorophores.h"
#include "numeric/eigen.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"

bool CFluorophore::AreLammSimParamsSameAs(const CFluorophore& o) const {
  if (nWavelengths != o.nWavelengths || nResetTimes != o.nResetTimes || bSwitching != o.bSwitching)
    return false;
  for (int w = 1; w <= nWavelengths; ++w) {
    const size_t k = size_t(w);
    if (pSpecificSignalCoeffs[k] != o.pSpecificSignalCoeffs[k] ||
        pRateConstantsOn[k] != o.pRateConstantsOn[k] ||
        pInfTimeSteadyStateOn[k] != o.pInfTimeSteadyStateOn[k])
      return false;
  }
  if (nResetTimes > 0 && ppRecoveryLevels != o.ppRecoveryLevels) return false;
  return true;
}

bool CAllFluorophores::AreFluorophoresLinearDependent() const {
  for (int i = 1; i <= nFLO; ++i) {
    const CFluorophore& fi = pFLO[size_t(i)];
    if (!IsActive[size_t(i)] || fi.bSwitching) continue;
    for (int j = 1; j <= nFLO; ++j) {
      if (j == i || !IsActive[size_t(j)]) continue;
      const CFluorophore& fj = pFLO[size_t(j)];
      if (fi.pRateConstantsOn[1] == fj.pRateConstantsOn[1] &&
          fi.pInfTimeSteadyStateOn[1] * fj.pInfTimeSteadyStateOn[1] >= 0)
        return true;
    }
  }
  return false;
}

bool CAllFluorophores::DidFluorophoreParameterChange(int i) const {
  if (nActive == 0 || ActiveToAbsoluteIndex.empty() || AbsoluteToActiveIndex.empty()) {
    ErrorMessage("ActiveIndex not defined in CFluorophore::DidFluorophoreParameterChange", 0);
    return true;
  }
  if (i < 1 || i > nFLO || size_t(i) >= pFLOREF.size()) return true;
  if (size_t(i) >= remembered_.size() || !remembered_[size_t(i)]) return true;
  return !pFLO[size_t(i)].AreLammSimParamsSameAs(pFLOREF[size_t(i)]);
}

void CAllFluorophores::RememberSimulatedFlurophoreParameters(int i) {
  if (i < 1 || i > nFLO) return;
  if (pFLOREF.size() <= size_t(i)) pFLOREF.resize(size_t(nFLO) + 1);
  if (remembered_.size() <= size_t(i)) remembered_.resize(size_t(nFLO) + 1, false);
  pFLOREF[size_t(i)] = pFLO[size_t(i)];  // an exact copy, reset counts included
  remembered_[size_t(i)] = true;
}

float CAllFluorophores::CalculateConditionNumber(int nt, const float* times, const float* weights,
                                                 float* eigenvalues, float** signals,
                                                 float** gram) {
  const int na = GetNFLOs();
  if (na == 0) return 0;
  if (na == 1) return 1;
  std::vector<std::vector<double>> T(size_t(na) + 1, std::vector<double>(size_t(nt) + 1, 0.0));
  for (int a = 1; a <= na; ++a) {
    const CFluorophore& f = pFLO[size_t(ActiveToAbsoluteIndex[size_t(a)])];
    for (int t = 1; t <= nt; ++t) T[size_t(a)][size_t(t)] = f.GetRelativeTemporalSignalLevel(1, times[t]);
  }
  double** G = dmatrix(1, na, 1, na);
  double** V = dmatrix(1, na, 1, na);
  double* d = dvector(1, na);
  for (int a = 1; a <= na; ++a)
    for (int b = 1; b <= na; ++b) {
      double sum = 0;
      for (int t = 1; t <= nt; ++t) sum += T[size_t(a)][size_t(t)] * T[size_t(b)][size_t(t)] * weights[t];
      G[a][b] = sum;
      if (gram) gram[a][b] = float(sum);
    }
  int rotations = 0;
  djacobi(G, na, d, V, &rotations);
  deigsrt(d, V, na);
  const float kappa = d[na] > 0 ? float(d[1] / d[na]) : 0.0f;
  if (eigenvalues)
    for (int a = 1; a <= na; ++a) eigenvalues[a] = float(d[a]);
  if (signals)
    for (int a = 1; a <= na; ++a)
      for (int t = 1; t <= nt; ++t) signals[a][t] = float(T[size_t(a)][size_t(t)]);
  free_dvector(d, 1, na);
  free_dmatrix(V, 1, na, 1, na);
  free_dmatrix(G, 1, na, 1, na);
  return kappa;
}
