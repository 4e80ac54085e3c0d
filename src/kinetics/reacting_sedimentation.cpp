// Finite-element sedimentation of the species of a reacting system: one Crank-Nicolson step of
// B dc/dt = Φ c per species with the factors of L = B − (dt/2)Φ kept while dt stays the same,
// the corrector that sediments the reaction's change, and the cell averages of the components.
#include <algorithm>
#include <cmath>

#include "globalsolver/claverie_elements.h"
#include "globalsolver/tridiagonal.h"
#include "kinetics/reacting_system.h"
#include "numeric/messages.h"

namespace {

// The species the reactions of a model name (its rows the kernels touch).
int ModelSpecies(ReactingModel m) {
  switch (m) {
    case ReactingModel::ConfChange:
    case ReactingModel::OneStepSelf: return 2;
    case ReactingModel::HetABC:
    case ReactingModel::TwoStepSelf: return 3;
    case ReactingModel::HetABC2Site: return 4;
    case ReactingModel::HetABTrimer: return 5;
    case ReactingModel::HetAABC2Site:
    case ReactingModel::HetABCTriple: return 6;
    case ReactingModel::HetABBCTriple: return 10;
    case ReactingModel::HetABBCCTriple: return 12;
    case ReactingModel::None: break;
  }
  return 0;
}

}  // namespace

void ReactingSystemState::Prepare(int points, float meniscus, float bottom) {
  n = points;
  const size_t N = static_cast<size_t>(n) + 1;
  r.assign(N, 0.0);
  const double m = meniscus, b = bottom;
  h = n > 1 ? (b - m) / (n - 1) : 0.0;
  for (int j = 1; j <= n; ++j) r[static_cast<size_t>(j)] = m + (j - 1) * h;
  if (n > 1) r[static_cast<size_t>(n)] = b;
  for (GridVector* v : {&bSub, &bDiag, &bUp, &bGam, &bBet, &work}) v->assign(N, 0.0);
  const int S = std::min(std::max(nSpecies, ModelSpecies(model)), MAXSEDREACT);
  for (SpeciesProfiles* p : {&phiSub, &phiDiag, &phiUp, &rSub, &rDiag, &rUp, &lSub, &lDiag, &lUp,
                             &lGam, &lBet, &c, &old, &test, &eq, &eqTest, &flux, &testFlux, &ref,
                             &sedCorrect})
    p->Resize(S, n);
  bFactored = false;
  oldTimeInc = 0;
  newDiffMat = true;
  mass = MassActionContext{};
  mass.bMCForIsotherm = true;
}

void BuildSedimentationMatrices(ReactingSystemState& st, double rpm) {
  const double w = rpm * 2 * M_PI / 60;
  for (int k = 1; k <= st.nSpecies; ++k)
    SectorCellRows(st.r.data(), st.n, st.h, w * w * st.s[k] * 1e-13, st.D[k],
                   st.options.shutOffBackDiffusion,
                   {st.bSub.data(), st.bDiag.data(), st.bUp.data()},
                   {st.phiSub[k], st.phiDiag[k], st.phiUp[k]});
  st.newDiffMat = true;
  st.bFactored = false;
}

namespace {

void BuildCrankNicolson(ReactingSystemState& st, double dt) {
  const double d = dt / 2;
  for (int k = 1; k <= st.nSpecies; ++k)
    for (int j = 1; j <= st.n; ++j) {
      const size_t J = static_cast<size_t>(j);
      st.rSub[k][j] = st.bSub[J] + d * st.phiSub[k][j];
      st.rDiag[k][j] = st.bDiag[J] + d * st.phiDiag[k][j];
      st.rUp[k][j] = st.bUp[J] + d * st.phiUp[k][j];
      st.lSub[k][j] = st.bSub[J] - d * st.phiSub[k][j];
      st.lDiag[k][j] = st.bDiag[J] - d * st.phiDiag[k][j];
      st.lUp[k][j] = st.bUp[J] - d * st.phiUp[k][j];
    }
}

void ReportZeroPivot(ReactingSystemState& st, int code, int species) {
  ErrorMessage(code == 1 ? "Error 1 in tridag" : "Error 2 in tridag", 0);
  st.triDiagError = code;
  st.triDiagSpecies = species;
}

}  // namespace

void SedimentAllSpecies(ReactingSystemState& st, double dt, const SpeciesProfiles& from,
                        SpeciesProfiles& to) {
  const bool reuse = dt == st.oldTimeInc && !st.newDiffMat;
  if (!reuse) {
    st.newDiffMat = false;
    st.oldTimeInc = dt;
    BuildCrankNicolson(st, dt);
  }
  double* rhs = st.work.data();
  for (int k = 1; k <= st.nSpecies; ++k) {
    if (st.triDiagError) {
      for (int j = 1; j <= st.n; ++j) to[k][j] = from[k][j];
      continue;
    }
    TriMatMultVector(st.rSub[k], st.rDiag[k], st.rUp[k], from[k], rhs, st.n);
    if (reuse) {
      SolveFactored(st.lSub[k], rhs, to[k], st.n, st.lGam[k], st.lBet[k]);
      continue;
    }
    ++st.factorisations;
    const int code =
        SolveTridiagonal(st.lSub[k], st.lDiag[k], st.lUp[k], rhs, to[k], st.n, st.lGam[k], st.lBet[k]);
    if (code) {
      ReportZeroPivot(st, code, k);
      for (int j = 1; j <= st.n; ++j) to[k][j] = from[k][j];
      st.newDiffMat = true;  // the stored factors are incomplete
    }
  }
}

void CorrectSedimentation(ReactingSystemState& st, double dt) {
  const double f = -dt / 2;
  double* w = st.work.data();
  std::vector<double> phiw(static_cast<size_t>(st.n) + 1);
  for (int k = 1; k <= st.nSpecies; ++k) {
    for (int j = 1; j <= st.n; ++j) w[j] = f * st.testFlux[k][j];
    TriMatMultVector(st.phiSub[k], st.phiDiag[k], st.phiUp[k], w, phiw.data(), st.n);
    if (!st.bFactored) {
      const int code = SolveTridiagonal(st.bSub.data(), st.bDiag.data(), st.bUp.data(),
                                        phiw.data(), st.sedCorrect[k], st.n, st.bGam.data(),
                                        st.bBet.data());
      if (code) {
        ReportZeroPivot(st, code, k);
        return;
      }
      st.bFactored = true;
    } else {
      SolveFactored(st.bSub.data(), phiw.data(), st.sedCorrect[k], st.n, st.bGam.data(),
                    st.bBet.data());
    }
  }
  for (int k = 1; k <= st.nSpecies; ++k)
    for (int j = 1; j <= st.n; ++j) st.c[k][j] = st.test[k][j] + st.sedCorrect[k][j];
}

double CellWeight(const ReactingSystemState& st, int j) {
  const double h = st.h, x = st.r[static_cast<size_t>(j)];
  if (j == 1) return h / 6 * (3 * x + h);
  if (j == st.n) return h / 6 * (3 * x - h);
  return x * h;
}

void ComponentAverages(const ReactingSystemState& st, const SpeciesProfiles& p, double* amounts) {
  double volume = 0;
  for (int j = 1; j <= st.n; ++j) volume += CellWeight(st, j);
  for (int c = 1; c <= st.nComponents; ++c) {
    double sum = 0;
    for (int k = 1; k <= st.nSpecies; ++k) {
      if (st.content[k][c] == 0) continue;
      double a = 0;
      for (int j = 1; j <= st.n; ++j) a += CellWeight(st, j) * p[k][j];
      sum += st.content[k][c] * a;
    }
    amounts[c] = volume > 0 ? st.scale * sum / volume : 0;
  }
}
