// Finite-element sedimentation of the species of a reacting system: one Crank-Nicolson step of
// B dc/dt = Φ c per species with the factors of L = B − (dt/2)Φ kept while dt stays the same,
// the corrector that sediments the reaction's change, and the cell averages of the components;
// the grid and the longest step, chosen from the layers the species pile up in at the bottom.
//
// On an equidistant grid with steps of up to 100 s the scans would miss 2e-3 of the loading near
// the bottom: linear elements make an exponential layer's tail fall too fast by a share
// d·h²/(12 L³) at the distance d from the bottom, and the splitting of sedimentation and
// reaction lags the layer's balance when a step outlasts its relaxation. Hence:
// - The grid is refined toward the bottom (ReactingGrid) with as many points as the setting, and
//   the element rows are assembled element by element on it.
// - The step has a ceiling from the layers' relaxation and the reaction rates
//   (ReactingStepCeiling).
#include <algorithm>
#include <cmath>
#include <vector>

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

void ReactingSystemState::Prepare(int points, float meniscus, float bottom,
                                  const ReactingGridShape& shape) {
  n = points;
  const size_t N = static_cast<size_t>(n) + 1;
  r.assign(N, 0.0);
  gridShape = shape;
  ReactingGrid(n, meniscus, bottom, shape, r.data());
  for (GridVector* v : {&bSub, &bDiag, &bUp, &bGam, &bBet, &work}) v->assign(N, 0.0);
  const int S = std::min(std::max(nSpecies, ModelSpecies(model)), MAXSEDREACT);
  for (SpeciesProfiles* p : {&phiSub, &phiDiag, &phiUp, &lGam, &lBet, &c, &old, &test, &eq,
                             &eqTest, &flux, &testFlux, &ref, &sedCorrect, &half, &halfFlux})
    p->Resize(S, n);
  bFactored = false;
  oldTimeInc = 0;
  newDiffMat = true;
  mass = MassActionContext{};
  mass.bMCForIsotherm = true;
}

namespace {

// Speed of a species with s (S) at the bottom b (cm) at the rotor speed rpm (cm/s).
double BottomSpeed(double s, double rpm, double bottom) {
  const double w = rpm * 2 * M_PI / 60;
  return s * 1e-13 * w * w * bottom;
}

// Smallest of f(D, v) over the species that sediment; 0 when none does.
template <class F>
double OverSedimentingSpecies(const ReactingSystemState& st, double rpm, double bottom, F f) {
  double least = 0;
  for (int i = 1; i <= st.nSpecies; ++i) {
    const double v = BottomSpeed(st.s[i], rpm, bottom);
    if (!(v > 0) || !(st.D[i] > 0)) continue;
    const double x = f(st.D[i], v);
    if (least == 0 || x < least) least = x;
  }
  return least;
}

// The grid's spacing: at the bottom a share of the thinnest layer over a number of layers, at
// the meniscus a share of the narrowest boundary's spread at the first scan; from either it
// grows by a share of the distance (about that share an element), up to the equidistant part's.
constexpr double kFinestPerLayer = 0.15;
constexpr double kFinestLayers = 6;
constexpr double kPointsPerSpread = 4;
constexpr double kSpacingGrowth = 0.03;
// The step ceiling in shortest layer relaxation times: with instantaneous reactions, and for
// finite rates the part that stays as the rates grow (the species' separation within a step,
// undone by the reaction at its end, widens the boundaries as a dispersion that outgrows the
// reaction's own; an eighth kept analysis 10's fit at k- 0.1 /s within half a standard error
// of the instantaneous one).
constexpr double kInstantaneousCeiling = 0.4;
constexpr double kFastCeiling = 0.125;
// Samples of the element density over the cell (the nodes follow its integral).
constexpr int kDensitySamples = 1024;

// The spacing (cm) at r with the equidistant part's spacing H.
double Spacing(const ReactingGridShape& shape, double m, double b, double H, double r) {
  double h = H;
  if (shape.layer > 0) {
    const double d = std::max(0.0, b - r - kFinestLayers * shape.layer);
    h = std::min(h, kFinestPerLayer * shape.layer + kSpacingGrowth * d);
  }
  if (shape.spread > 0)
    h = std::min(h, shape.spread / kPointsPerSpread + kSpacingGrowth * (r - m));
  return h;
}

// The number of elements ∫ dr / spacing from m to b, and its running value at the samples
// (running[k] at m + k (b − m)/kDensitySamples) when asked for.
double Elements(const ReactingGridShape& shape, double m, double b, double H,
                std::vector<double>* running) {
  const double dr = (b - m) / kDensitySamples;
  double total = 0;
  if (running) running->assign(kDensitySamples + 1, 0.0);
  for (int k = 0; k < kDensitySamples; ++k) {
    total += dr / Spacing(shape, m, b, H, m + (k + 0.5) * dr);
    if (running) (*running)[static_cast<size_t>(k + 1)] = total;
  }
  return total;
}

}  // namespace

double ThinnestBottomLayer(const ReactingSystemState& st, double rpm, double bottom) {
  return OverSedimentingSpecies(st, rpm, bottom, [](double D, double v) { return D / v; });
}

double ShortestLayerRelaxation(const ReactingSystemState& st, double rpm, double bottom) {
  return OverSedimentingSpecies(st, rpm, bottom, [](double D, double v) { return D / (v * v); });
}

ReactingGridShape GridShapeOfCase(const ReactingSystemState& st, double rpm, double bottom,
                                  double firstScan) {
  ReactingGridShape shape;
  shape.layer = ThinnestBottomLayer(st, rpm, bottom);
  if (firstScan > 0)
    shape.spread = OverSedimentingSpecies(
        st, rpm, bottom, [&](double D, double) { return std::sqrt(2 * D * firstScan); });
  return shape;
}

void ReactingGrid(int n, double m, double b, const ReactingGridShape& shape, double* r) {
  const double h0 = n > 1 ? (b - m) / (n - 1) : 0.0;
  for (int j = 1; j <= n; ++j) r[j] = m + (j - 1) * h0;
  if (n > 1) r[n] = b;
  // Equidistant when nothing needs a spacing below h0, or when the fine parts alone would take
  // every element.
  if (n < 3 || !(b > m) || !(Spacing(shape, m, b, h0, m) < h0 || Spacing(shape, m, b, h0, b) < h0) ||
      Elements(shape, m, b, HUGE_VAL, nullptr) >= n - 1)
    return;
  // The equidistant part's spacing H: the elements fall as H grows, so bisection between h0
  // (too many) and the cell finds the H of n − 1 elements.
  double lo = h0, hi = b - m;
  for (int it = 0; it < 100 && hi - lo > 1e-12 * hi; ++it) {
    const double mid = (lo + hi) / 2;
    (Elements(shape, m, b, mid, nullptr) > n - 1 ? lo : hi) = mid;
  }
  std::vector<double> running;
  const double total = Elements(shape, m, b, hi, &running);
  // Node j where the running count reaches (j − 1)·total/(n − 1), linear between the samples.
  const double dr = (b - m) / kDensitySamples;
  size_t k = 0;
  for (int j = 2; j < n; ++j) {
    const double target = (j - 1) * total / (n - 1);
    while (k + 1 < running.size() - 1 && running[k + 1] < target) ++k;
    const double a = running[k], c = running[k + 1];
    r[j] = m + (k + (c > a ? (target - a) / (c - a) : 0.0)) * dr;
  }
}

double ReactingStepCeiling(const ReactingSystemState& st, double rpm, double bottom) {
  const double tau = ShortestLayerRelaxation(st, rpm, bottom);
  if (!(tau > 0)) return HUGE_VAL;
  if (st.instantaneous) return kInstantaneousCeiling * tau;
  double koff = 0;
  for (int i = 1; i <= std::min(st.nSpecies + 1, MAXSEDREACT + 1); ++i)
    koff = std::max(koff, st.koff[i]);
  return koff > 0 ? kFastCeiling * tau + 1 / (3 * koff) : HUGE_VAL;
}

void BuildSedimentationMatrices(ReactingSystemState& st, double rpm) {
  const double w = rpm * 2 * M_PI / 60;
  for (int k = 1; k <= st.nSpecies; ++k)
    SectorCellRowsOnGrid(st.r.data(), st.n, w * w * st.s[k] * 1e-13, st.D[k],
                         st.options.shutOffBackDiffusion,
                         {st.bSub.data(), st.bDiag.data(), st.bUp.data()},
                         {st.phiSub[k], st.phiDiag[k], st.phiUp[k]});
  st.newDiffMat = true;
  st.bFactored = false;
}

namespace {

// One Crank-Nicolson step of the S species first..first+S−1 together: R·from is formed on the
// fly from B and Φ, and with kFactor L = B − dΦ is factorised as it is eliminated (pivots and
// multipliers stored for later steps of the same length), otherwise the stored factors serve.
// The species are taken at once because each one's elimination is a chain of divisions: their
// chains overlap instead of following each other. Each species' arithmetic is that of a
// tridiagonal product followed by the Thomas algorithm. Returns 0, or the code of the first
// zero pivot met (1 at the first point, 2 later) with *failed its species; `to` is then
// incomplete.
template <int S, bool kFactor>
int SedimentBlock(ReactingSystemState& st, int first, double d, const SpeciesProfiles& from,
                  SpeciesProfiles& to, int* failed) {
  const int n = st.n;
  const double* bs = st.bSub.data();
  const double* bd = st.bDiag.data();
  const double* bu = st.bUp.data();
  const double *ps[S], *pd[S], *pu[S], *x[S];
  double *u[S], *gam[S], *bet[S];
  double piv[S], prev[S];
  for (int s = 0; s < S; ++s) {
    const int k = first + s;
    ps[s] = st.phiSub[k], pd[s] = st.phiDiag[k], pu[s] = st.phiUp[k];
    x[s] = from[k], u[s] = to[k], gam[s] = st.lGam[k], bet[s] = st.lBet[k];
  }
#pragma GCC unroll 4
  for (int s = 0; s < S; ++s) {
    const double rhs = (bd[1] + d * pd[s][1]) * x[s][1] + (bu[1] + d * pu[s][1]) * x[s][2];
    double b = bet[s][1];
    if constexpr (kFactor) {
      b = bd[1] - d * pd[s][1];
      if (b == 0) {
        *failed = first + s;
        return 1;
      }
      bet[s][1] = piv[s] = b;
    }
    prev[s] = u[s][1] = rhs / b;
  }
  // Row j of the forward elimination; the last row has no super-diagonal.
  auto row = [&](int j, bool last) __attribute__((always_inline)) {
#pragma GCC unroll 4
    for (int s = 0; s < S; ++s) {
      double rhs = (bs[j] + d * ps[s][j]) * x[s][j - 1] + (bd[j] + d * pd[s][j]) * x[s][j];
      if (!last) rhs += (bu[j] + d * pu[s][j]) * x[s][j + 1];
      const double ls = bs[j] - d * ps[s][j];
      double b = bet[s][j];
      if constexpr (kFactor) {
        const double g = (bu[j - 1] - d * pu[s][j - 1]) / piv[s];
        gam[s][j] = g;
        b = (bd[j] - d * pd[s][j]) - ls * g;
        bet[s][j] = piv[s] = b;
        if (b == 0) {
          *failed = first + s;
          return 2;
        }
      }
      prev[s] = u[s][j] = (rhs - ls * prev[s]) / b;
    }
    return 0;
  };
  for (int j = 2; j < n; ++j)
    if (const int code = row(j, false)) return code;
  if (n > 1)
    if (const int code = row(n, true)) return code;
  for (int j = n - 1; j >= 1; --j)
#pragma GCC unroll 4
    for (int s = 0; s < S; ++s) prev[s] = u[s][j] -= gam[s][j + 1] * prev[s];
  return 0;
}

template <bool kFactor>
int SedimentSpecies(ReactingSystemState& st, int first, int count, double d,
                    const SpeciesProfiles& from, SpeciesProfiles& to, int* failed) {
  switch (count) {
    case 1: return SedimentBlock<1, kFactor>(st, first, d, from, to, failed);
    case 2: return SedimentBlock<2, kFactor>(st, first, d, from, to, failed);
    case 3: return SedimentBlock<3, kFactor>(st, first, d, from, to, failed);
    default: return SedimentBlock<4, kFactor>(st, first, d, from, to, failed);
  }
}

constexpr int kSpeciesAtOnce = 4;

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
  }
  const double d = st.oldTimeInc / 2;
  const int N = st.nSpecies;
  auto keep = [&](int k) { std::copy(from[k] + 1, from[k] + st.n + 1, to[k] + 1); };
  if (st.triDiagError) {
    for (int k = 1; k <= N; ++k) keep(k);
    return;
  }
  int failed = 0;
  if (reuse) {
    for (int k = 1; k <= N; k += kSpeciesAtOnce)
      SedimentSpecies<false>(st, k, std::min(kSpeciesAtOnce, N - k + 1), d, from, to, &failed);
    return;
  }
  bool sound = true;
  for (int k = 1; k <= N && sound; k += kSpeciesAtOnce)
    sound = !SedimentSpecies<true>(st, k, std::min(kSpeciesAtOnce, N - k + 1), d, from, to,
                                   &failed);
  if (sound) {
    st.factorisations += N;
    return;
  }
  // A zero pivot: species by species, the failing one and every later one keep `from`.
  for (int k = 1; k <= N; ++k) {
    if (st.triDiagError) {
      keep(k);
      continue;
    }
    ++st.factorisations;
    if (const int code = SedimentSpecies<true>(st, k, 1, d, from, to, &failed)) {
      ReportZeroPivot(st, code, k);
      keep(k);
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
  const double* r = st.r.data();
  double w = 0;
  if (j > 1) {  // the element below: ∫ r (r − a)/h dr
    const double a = r[j - 1], h = r[j] - a;
    w += h * (a / 2 + h / 3);
  }
  if (j < st.n) {  // the element above: ∫ r (c − r)/h dr
    const double a = r[j], h = r[j + 1] - a;
    w += h * (a / 2 + h / 6);
  }
  return w;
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
