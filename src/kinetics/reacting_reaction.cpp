// The reaction part of a time step: every complex relaxes toward its local equilibrium target at
// the rate of its dissociation constant (extents capped, or scaled by one common factor, so that
// no species goes negative), or the components are redistributed as their instantaneous local
// equilibrium. Both regimes record the net change of every species as its flux.
//
// The textbook relaxation, explicit and split once after the sedimentation, is of first order
// in the step and unstable for fast rates; near the bottom its error would exceed 2e-3 of the
// loading at the default steps. Hence:
// - The predictor reacts for half the step before the sedimentation and half after it
//   (symmetric splitting, SedimentPredictor and ReactPredictor).
// - Each extent follows the exponential relaxation of its reaction, linearised at the
//   concentrations the step starts from, through the (1,2) Padé form of the exponential: of
//   second order for slow rates, onto the equilibrium for fast ones, never past it.
// - The rate of an association of two reactants is linearised with the derivative of its
//   target, so that it stays stiff where a reactant is used up, and where its relaxation over
//   the step is stiff the reaction's progress sets no step (LimitTimeStepForReaction).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kinetics/equilibrium_targets.h"
#include "kinetics/reacting_system.h"

namespace {

// Scales the extents in `f` by one factor so that `have` + net ends at 0 when net would make it
// negative (net = the species' change for the unscaled extents).
template <size_t N>
void ScaleTo(double have, double net, double* const (&f)[N]) {
  if (have + net >= 0 || net >= 0) return;
  const double factor = std::max(have, 0.0) / -net;
  for (double* x : f) *x *= factor;
}

// The relaxation of a complex x toward its target E over the step: dx/dt = koff·(E − x), where
// E grows with the reactants c of stoichiometry ν that x consumes, decays at the rate
// λ = koff·g with g = 1 + Σ ν²·E/c. Its extent is (E − x)·(1 − exp(−λ dt))/g, the exponential
// taken as its (1,2) Padé form (6 − 2y)/(6 + 4y + y²) at y = λ dt, which keeps the step of
// second order and brings a fast reaction onto its equilibrium (the Newton step, (E − x)/g)
// without overshooting it: the factor on E − x is kk·(6 + y)/(6 + 4y + y²), kk = koff·dt. Each
// reactant is a pair (ν, c).
inline double StiffRelaxation(double kk, double g) {
  const double y = kk * g;
  return kk * (6 + y) / (6 + y * (4 + y));
}

struct Damping {
  bool implicit;
  double operator()(double kk) const { return implicit ? StiffRelaxation(kk, 1) : kk; }
  double operator()(double kk, double target, double nu, double conc) const {
    if (!implicit) return kk;
    double g = 1;
    if (conc > 0) g += nu * nu * target / conc;
    return StiffRelaxation(kk, g);
  }
  // A complex of two reactants whose target is c1·c2·kinv: g = 1 + E/c1 + E/c2 taken as
  // 1 + kinv·(c1 + c2), which keeps the stiffness of the association where a reactant is used
  // up (E/c → kinv·c_other as c → 0).
  double Pair(double kk, double kinv, double c1, double c2) const {
    if (!implicit) return kk;
    return StiffRelaxation(kk, 1 + kinv * (std::max(c1, 0.0) + std::max(c2, 0.0)));
  }
};

// The association constant (working units) of each two-reactant complex by its rate's index:
// the target of the rate k's complex is c1·c2·kinv[k] (0 where the model has none).
void PairConstants(const ReactingSystemState& st, double* kinv) {
  for (int i = 0; i <= MAXSEDREACT + 1; ++i) kinv[i] = 0;
  if (st.model == ReactingModel::HetABCTriple) kinv[6] = kinv[7] = 1;
  auto inverse = [&](int i, double k) { kinv[i] = k > 0 ? 1 / k : 0; };
  const double S = st.scale;
  switch (st.model) {
    case ReactingModel::HetABC:
    case ReactingModel::HetABC2Site:
    case ReactingModel::HetABTrimer:
      for (int i = 3; i <= 5; ++i) inverse(i, st.KD[i] / S);
      break;
    case ReactingModel::HetABCTriple:
      inverse(4, st.KD[4] / S), inverse(5, st.KD[5] / S);
      if (st.KD[4] > 0 && st.KD[5] > 0) {  // B on AC (rate 6) and C on AB (rate 7)
        const double alpha = st.KD[6] / (st.KD[4] * st.KD[5]);
        const double onAC = st.KD[4] * alpha / S, onAB = st.KD[5] * alpha / S;
        const bool consistent = st.options.abcTripleConsistentPairing;
        inverse(6, consistent ? onAC : onAB), inverse(7, consistent ? onAB : onAC);
      }
      break;
    default: break;
  }
}

// Finite-rate extents and fluxes of model M at point j; x: concentrations the rates use, e:
// targets, out: fluxes, kk[i] = koff[i]·dt.
template <ReactingModel M>
inline void RelaxPoint(const ReactingSystemState& st, const SpeciesProfiles& x,
                       const SpeciesProfiles& e, SpeciesProfiles& out, int j, const double* kk,
                       Damping damp, const double* kinv) {
  auto X = [&](int i) { return x[i][j]; };
  auto E = [&](int i) { return e[i][j]; };
  if constexpr (M == ReactingModel::OneStepSelf) {
    const double n = st.stoich1;
    double f = (E(2) - X(2)) * damp(kk[2], E(2), n, X(1));
    if (n * f > X(1)) f = X(1) / n;
    if (f + X(2) < 0) f = -X(2);
    out[1][j] = -n * f;
    out[2][j] = f;
  } else if constexpr (M == ReactingModel::TwoStepSelf) {
    const double p = st.stoich1, q = st.seqStep2;
    double f1 = (E(2) - X(2)) * damp(kk[2], E(2), p, X(1));
    double f2 = (E(3) - X(3)) * damp(kk[3], E(3), q, X(2));
    if (p * f1 > X(1)) f1 = X(1) / p;
    if (f2 + X(3) < 0) f2 = -X(3);
    ScaleTo(X(2), f1 - q * f2, {&f1, &f2});
    out[1][j] = -p * f1;
    out[2][j] = f1 - q * f2;
    out[3][j] = f2;
  } else if constexpr (M == ReactingModel::ConfChange) {
    double f = (E(2) - X(2)) * damp(kk[2]);
    if (f > X(1)) f = X(1);
    if (f + X(2) < 0) f = -X(2);
    out[1][j] = -f;
    out[2][j] = f;
  } else if constexpr (M == ReactingModel::HetABC) {
    double f = (E(3) - X(3)) * damp.Pair(kk[3], kinv[3], X(1), X(2));
    if (f > X(1)) f = X(1);
    if (f > X(2)) f = X(2);
    if (f + X(3) < 0) f = -X(3);
    out[1][j] = out[2][j] = -f;
    out[3][j] = f;
  } else if constexpr (M == ReactingModel::HetABC2Site) {
    double f1 = (E(3) - X(3)) * damp.Pair(kk[3], kinv[3], X(1), X(2));
    double f2 = (E(4) - X(4)) * damp.Pair(kk[4], kinv[4], X(3), X(2));
    if (f1 > X(1)) f1 = X(1);
    if (f2 + X(4) < 0) f2 = -X(4);
    ScaleTo(X(2), -(f1 + f2), {&f1, &f2});
    ScaleTo(X(3), f1 - f2, {&f1, &f2});
    out[1][j] = -f1;
    out[2][j] = -(f1 + f2);
    out[3][j] = f1 - f2;
    out[4][j] = f2;
  } else if constexpr (M == ReactingModel::HetABTrimer) {
    if (E(3) + E(4) + E(5) + X(3) + X(4) + X(5) < 1e-6) {
      for (int i = 1; i <= 5; ++i) out[i][j] = 0;
      return;
    }
    double f1 = (E(3) - X(3)) * damp.Pair(kk[3], kinv[3], X(1), X(2));
    double f2 = (E(4) - X(4)) * damp.Pair(kk[4], kinv[4], X(3), X(2));
    double f3 = (E(5) - X(5)) * damp.Pair(kk[5], kinv[5], X(4), X(2));
    if (f1 > X(1)) f1 = X(1);
    if (f2 + X(4) < 0) f2 = -X(4);
    if (f3 + X(5) < 0) f3 = -X(5);
    ScaleTo(X(2), -(f1 + f2 + f3), {&f1, &f2, &f3});
    ScaleTo(X(3), f1 - f2, {&f1, &f2});
    ScaleTo(X(4), f2 - f3, {&f2, &f3});
    out[1][j] = -f1;
    out[2][j] = -(f1 + f2 + f3);
    out[3][j] = f1 - f2;
    out[4][j] = f2 - f3;
    out[5][j] = f3;
  } else if constexpr (M == ReactingModel::HetABCTriple) {
    double f1 = (E(4) - X(4)) * damp.Pair(kk[4], kinv[4], X(1), X(2));
    double f2 = (E(5) - X(5)) * damp.Pair(kk[5], kinv[5], X(1), X(3));
    const double t3 = X(5) * X(2) * kinv[6], t4 = X(4) * X(3) * kinv[7];
    double f3 = (t3 - X(6)) * damp.Pair(kk[6], kinv[6], X(5), X(2));
    double f4 = (t4 - X(6)) * damp.Pair(kk[7], kinv[7], X(4), X(3));
    ScaleTo(X(1), -(f1 + f2), {&f1, &f2});
    ScaleTo(X(2), -(f1 + f3), {&f1, &f3});
    ScaleTo(X(3), -(f2 + f4), {&f2, &f4});
    ScaleTo(X(4), f1 - f4, {&f1, &f4});
    ScaleTo(X(5), f2 - f3, {&f2, &f3});
    ScaleTo(X(6), f3 + f4, {&f3, &f4});
    out[1][j] = -(f1 + f2);
    out[2][j] = -(f1 + f3);
    out[3][j] = -(f2 + f4);
    out[4][j] = f1 - f4;
    out[5][j] = f2 - f3;
    out[6][j] = f3 + f4;
  }
  (void)kinv;
}

#if defined(__SSE2__)
// RelaxPoint<OneStepSelf> and the clipped addition of its fluxes at two points per pass (j and
// j + 1), each lane with the same arithmetic as the scalar code; the selects stand for its
// branches. Returns the first point not taken.
int RelaxMonomerNmerPairs(const ReactingSystemState& st, const SpeciesProfiles& x,
                          const SpeciesProfiles& e, SpeciesProfiles& out, SpeciesProfiles& conc,
                          double kk, bool implicit) {
  const double n = st.stoich1;
  const __m128d vn = _mm_set1_pd(n), vnn = _mm_set1_pd(n * n), negn = _mm_set1_pd(-n);
  const __m128d one = _mm_set1_pd(1), zero = _mm_setzero_pd(), vkk = _mm_set1_pd(kk);
  const __m128d four = _mm_set1_pd(4), six = _mm_set1_pd(6);
  const __m128d sign = _mm_set1_pd(-0.0);
  auto select = [](__m128d mask, __m128d a, __m128d b) {
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
  };
  const double *x1 = x[1], *x2 = x[2], *e2 = e[2];
  double *o1 = out[1], *o2 = out[2], *c1 = conc[1], *c2 = conc[2];
  int j = 1;
  for (; j + 1 <= st.n; j += 2) {
    const __m128d a = _mm_loadu_pd(x1 + j), b = _mm_loadu_pd(x2 + j), t = _mm_loadu_pd(e2 + j);
    __m128d k = vkk;
    if (implicit) {  // StiffRelaxation
      const __m128d g = select(_mm_cmpgt_pd(a, zero),
                               _mm_add_pd(one, _mm_div_pd(_mm_mul_pd(vnn, t), a)), one);
      const __m128d y = _mm_mul_pd(vkk, g);
      k = _mm_div_pd(_mm_mul_pd(vkk, _mm_add_pd(six, y)),
                     _mm_add_pd(six, _mm_mul_pd(y, _mm_add_pd(four, y))));
    }
    __m128d f = _mm_mul_pd(_mm_sub_pd(t, b), k);
    f = select(_mm_cmpgt_pd(_mm_mul_pd(vn, f), a), _mm_div_pd(a, vn), f);
    f = select(_mm_cmplt_pd(_mm_add_pd(f, b), zero), _mm_xor_pd(b, sign), f);
    const __m128d f1 = _mm_mul_pd(negn, f);
    _mm_storeu_pd(o1 + j, f1);
    _mm_storeu_pd(o2 + j, f);
    const __m128d s1 = _mm_add_pd(_mm_loadu_pd(c1 + j), f1);
    const __m128d s2 = _mm_add_pd(_mm_loadu_pd(c2 + j), f);
    _mm_storeu_pd(c1 + j, _mm_andnot_pd(_mm_cmplt_pd(s1, zero), s1));
    _mm_storeu_pd(c2 + j, _mm_andnot_pd(_mm_cmplt_pd(s2, zero), s2));
  }
  return j;
}
#endif

// The finite-rate reaction of model M: the centred rates' concentrations (with `centred`), the
// targets, the extents and fluxes, and the concentrations moved by them (none below 0).
template <ReactingModel M>
void RelaxAll(ReactingSystemState& st, SpeciesProfiles& conc, SpeciesProfiles& eq,
              SpeciesProfiles& flux, double dt, bool centred) {
  const int N = st.nSpecies, n = st.n;
  const SpeciesProfiles& rates = centred ? st.ref : conc;
  const EquilibriumTargets targets(st, rates);
  double kk[MAXSEDREACT + 2] = {};
  for (int i = 1; i <= MAXSEDREACT + 1; ++i) kk[i] = st.koff[i] * dt;
  const Damping damp{st.options.implicitRates};
  double kinv[MAXSEDREACT + 2];
  PairConstants(st, kinv);
  // Two passes: the targets (calls into the maths library) apart from the extents (divisions),
  // so that each pass keeps its values in registers and overlaps its points.
  for (int j = 1; j <= n; ++j) {
    if (centred)
      for (int i = 1; i <= N; ++i) st.ref[i][j] = (conc[i][j] + st.old[i][j]) / 2;
    targets.At<M>(eq, j);
  }
  int j = 1;
#if defined(__SSE2__)
  if (M == ReactingModel::OneStepSelf && N == 2)
    j = RelaxMonomerNmerPairs(st, rates, eq, flux, conc, kk[2], damp.implicit);
#endif
  for (; j <= n; ++j) {
    RelaxPoint<M>(st, rates, eq, flux, j, kk, damp, kinv);
    for (int i = 1; i <= N; ++i) conc[i][j] = std::max(conc[i][j] + flux[i][j], 0.0);
  }
}

// The finite-rate reaction of the model over dt on `conc` (targets into eq, changes into
// flux); a model without finite rates only clears negative concentrations.
void Relax(ReactingSystemState& st, SpeciesProfiles& conc, SpeciesProfiles& eq,
           SpeciesProfiles& flux, double dt, bool centred) {
  const bool relaxed = WithFiniteRateModel(st.model, [&](auto model) {
    RelaxAll<decltype(model)::value>(st, conc, eq, flux, dt, centred);
  });
  if (relaxed) return;
  for (int i = 1; i <= st.nSpecies; ++i)
    for (int j = 1; j <= st.n; ++j) {
      if (centred) st.ref[i][j] = (conc[i][j] + st.old[i][j]) / 2;
      flux[i][j] = 0;
      conc[i][j] = std::max(conc[i][j], 0.0);
    }
}

}  // namespace

void ReactAllSpecies(ReactingSystemState& st, double dt, bool test) {
  SpeciesProfiles& conc = test ? st.test : st.c;
  SpeciesProfiles& flux = test ? st.testFlux : st.flux;
  const int N = st.nSpecies, n = st.n;

  if (st.instantaneous) {
    SpeciesProfiles& before = st.ref;  // work copy
    for (int i = 1; i <= N; ++i)
      for (int j = 1; j <= n; ++j) before[i][j] = conc[i][j];
    LocalEquilibrium(st, conc);
    for (int i = 1; i <= N; ++i)
      for (int j = 1; j <= n; ++j) flux[i][j] = conc[i][j] - before[i][j];
    return;
  }

  if (!test) {
    // Remove the predictor's reaction before the corrector's.
    for (int i = 1; i <= N; ++i)
      for (int j = 1; j <= n; ++j) conc[i][j] -= st.testFlux[i][j];
  }
  SpeciesProfiles& eq = test ? st.eqTest : st.eq;
  Relax(st, conc, eq, flux, dt, st.options.reactCentered);
}

void SedimentPredictor(ReactingSystemState& st, double dt) {
  if (st.instantaneous) {
    SedimentAllSpecies(st, dt, st.old, st.test);
    return;
  }
  for (int i = 1; i <= st.nSpecies; ++i) std::copy(st.old[i], st.old[i] + st.n + 1, st.half[i]);
  Relax(st, st.half, st.eqTest, st.halfFlux, dt / 2, false);
  SedimentAllSpecies(st, dt, st.half, st.test);
}

void ReactPredictor(ReactingSystemState& st, double dt) {
  if (st.instantaneous) {
    ReactAllSpecies(st, dt, true);
    return;
  }
  Relax(st, st.test, st.eqTest, st.testFlux, dt / 2, false);
  for (int i = 1; i <= st.nSpecies; ++i)
    for (int j = 1; j <= st.n; ++j) st.testFlux[i][j] += st.halfFlux[i][j];
}

namespace {

// The change of point j (1 ≤ j < n) relative to the old value, by the rules of
// MaxRelativeDifference; 0 when the point is not tested (all changes are at least 0).
inline double PointChange(const double* nw, const double* od, int j, double t) {
  const double delta = nw[j] - od[j];
  if (od[j] > t) return std::fabs(delta / od[j]);
  if (delta > t) {
    if (od[j + 1] > t) return std::fabs(delta / od[j + 1]);
    if (j > 1 && od[j - 1] > t) return std::fabs(delta / od[j - 1]);
  }
  return 0;
}

// Over points 1..n − 1 of one species: -1 when a value lies below −1e-8, otherwise the largest
// change (PointChange). A maximum does not depend on the order its values are taken in; a NaN
// change is passed over, as std::max(d, change) does.
double LargestChange(const double* nw, const double* od, int n, double t) {
  constexpr double kNegative = -1e-8;
  int j = 1;
  double d = 0;
#if defined(__SSE2__)
  if (n > 2) {
    if (nw[1] < kNegative) return -1;
    d = std::max(d, PointChange(nw, od, 1, t));
    const __m128d vt = _mm_set1_pd(t), neg = _mm_set1_pd(kNegative);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    __m128d low = _mm_setzero_pd(), top = _mm_setzero_pd();
    for (j = 2; j + 1 <= n - 1; j += 2) {
      const __m128d a = _mm_loadu_pd(nw + j), here = _mm_loadu_pd(od + j);
      const __m128d next = _mm_loadu_pd(od + j + 1), before = _mm_loadu_pd(od + j - 1);
      low = _mm_or_pd(low, _mm_cmplt_pd(a, neg));
      const __m128d delta = _mm_sub_pd(a, here);
      const __m128d mHere = _mm_cmpgt_pd(here, vt);
      const __m128d rising = _mm_andnot_pd(mHere, _mm_cmpgt_pd(delta, vt));
      const __m128d mNext = _mm_and_pd(rising, _mm_cmpgt_pd(next, vt));
      const __m128d mBefore =
          _mm_and_pd(_mm_andnot_pd(mNext, rising), _mm_cmpgt_pd(before, vt));
      const __m128d den = _mm_or_pd(_mm_or_pd(_mm_and_pd(mHere, here), _mm_and_pd(mNext, next)),
                                    _mm_and_pd(mBefore, before));
      const __m128d tested = _mm_or_pd(_mm_or_pd(mHere, mNext), mBefore);
      const __m128d change = _mm_and_pd(magnitude, _mm_div_pd(delta, den));
      top = _mm_max_pd(_mm_and_pd(tested, change), top);  // a NaN change leaves top
    }
    if (_mm_movemask_pd(low)) return -1;
    double lanes[2];
    _mm_storeu_pd(lanes, top);
    d = std::max(d, std::max(lanes[0], lanes[1]));
  }
#endif
  for (; j <= n - 1; ++j) {
    if (nw[j] < kNegative) return -1;
    d = std::max(d, PointChange(nw, od, j, t));
  }
  return d;
}

// Largest of 0 and p[1..n]; a NaN is passed over.
double LargestValue(const double* p, int n) {
  double top = 0;
  int j = 1;
#if defined(__SSE2__)
  __m128d v = _mm_setzero_pd();
  for (; j + 1 <= n; j += 2) v = _mm_max_pd(_mm_loadu_pd(p + j), v);
  double lanes[2];
  _mm_storeu_pd(lanes, v);
  top = std::max(lanes[0], lanes[1]);
#endif
  for (; j <= n; ++j) top = std::max(top, p[j]);
  return top;
}

}  // namespace

double MaxRelativeDifference(const ReactingSystemState& st, double desiredIncrease) {
  double allmax = 0;
  const int n = st.n;
  for (int i = 1; i <= st.nSpecies; ++i) {
    const double* nw = st.test[i];
    const double* od = st.old[i];
    const double top = LargestValue(nw, n);
    if (st.initialMolar[i] / st.scale < 1e-4 || top < st.minTestCon) {
      if (allmax == 0) allmax = 0.1 * desiredIncrease;
      continue;
    }
    const double t = 1e-4 * top;
    const double last = (nw[n] > t && od[n] >= t) ? std::fabs(nw[n] - od[n]) / od[n] : 0;
    const double inner = LargestChange(nw, od, n, t);
    if (inner < 0) return -1;
    allmax = std::max(allmax, std::max(last, inner));
  }
  return allmax;
}

namespace {

// The reactants of the complex s formed by the rate k: species r1 (stoichiometry nu1) and r2 (0:
// none), as the relaxation takes them.
struct LimitedRate {
  int k, s, r1 = 0, r2 = 0;
  double nu1 = 1;
};

// dt cut so that at no point of first..last the complex makes more than maxReact of its way to
// its target at the explicit rate koff·|E/c − 1|, except where the stiff relaxation (Damping)
// takes it and its own relaxation over dt is stiff (koff·g·dt ≥ kStiffRelaxation): there the
// step brings it onto its equilibrium without overshooting, and the target it is measured
// against (taken before the reaction) may be far off only because a reactant was used up.
constexpr double kStiffRelaxation = 1;

double LimitExponentialProgress(const ReactingSystemState& st, double dt, double maxReact,
                                const LimitedRate& rate, int first, int last) {
  const double koff = st.koff[rate.k];
  if (koff == 0) return dt;
  const double *x = st.test[rate.s], *e = st.eqTest[rate.s];
  const double *x1 = rate.r1 ? st.test[rate.r1] : nullptr, *x2 = rate.r2 ? st.test[rate.r2] : nullptr;
  double kinv[MAXSEDREACT + 2];
  PairConstants(st, kinv);
  if (!x2) kinv[rate.k] = 0;
  for (int j = first; j <= last; ++j) {
    const double c = x[j], ceq = e[j];
    if (!(ceq > st.minTestCon && dt * koff * ceq > st.minTestCon && ceq != c && c > 0)) continue;
    double g = 1;  // as the relaxation takes it (Damping)
    if (kinv[rate.k] > 0) g += kinv[rate.k] * (std::max(x1[j], 0.0) + std::max(x2[j], 0.0));
    else if (x1 && x1[j] > 0) g += rate.nu1 * rate.nu1 * ceq / x1[j];
    if (st.options.implicitRates && koff * g * dt >= kStiffRelaxation) continue;
    dt = std::min(dt, maxReact / (koff * std::fabs(ceq / c - 1)));
  }
  return dt;
}

}  // namespace

double LimitTimeStepForReaction(const ReactingSystemState& st, double dt, double maxReact,
                                double minDt, int first, int last) {
  if (st.instantaneous) return dt;
  const double step = dt;
  auto lim = [&](LimitedRate rate) {
    dt = LimitExponentialProgress(st, dt, maxReact, rate, first, last);
  };
  switch (st.model) {
    case ReactingModel::HetABC: lim({3, 3, 1, 2}); break;
    case ReactingModel::HetABC2Site: lim({3, 3, 1, 2}), lim({4, 4, 3, 2}); break;
    case ReactingModel::HetABTrimer:
      lim({3, 3, 1, 2}), lim({4, 4, 3, 2}), lim({5, 5, 4, 2});
      break;
    case ReactingModel::HetABCTriple:
      lim({4, 4, 1, 2}), lim({5, 5, 1, 3});
      if (st.koff[6] <= st.koff[7]) lim({7, 6, 4, 3});
      else lim({6, 6, 5, 2});
      break;
    case ReactingModel::ConfChange: lim({2, 2}); break;
    case ReactingModel::OneStepSelf: lim({2, 2, 1, 0, double(st.stoich1)}); break;
    case ReactingModel::TwoStepSelf:
      lim({2, 2, 1, 0, double(st.stoich1)}), lim({3, 3, 2, 0, st.seqStep2});
      break;
    default: break;
  }
  return dt < step && dt < minDt && minDt < step ? minDt : dt;
}

bool SedimentationPerStepOK(const ReactingSystemState& st, double maxSed, int first, int last) {
  int species = 0;
  switch (st.model) {
    case ReactingModel::ConfChange:
    case ReactingModel::OneStepSelf: species = 2; break;
    case ReactingModel::TwoStepSelf: species = 3; break;
    default:
      for (int i = st.nSpecies; i > st.nComponents && !species; --i)
        if (st.test[i][last] > st.minTestCon) species = i;
      break;
  }
  if (!species) return true;
  const double *nw = st.test[species], *od = st.old[species];
  int j = first;
#if defined(__SSE2__)
  const __m128d floor = _mm_set1_pd(st.minTestCon), limit = _mm_set1_pd(maxSed);
  const __m128d zero = _mm_setzero_pd();
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  __m128d moved = zero;
  for (; j + 1 <= last; j += 2) {
    const __m128d a = _mm_loadu_pd(nw + j), b = _mm_loadu_pd(od + j);
    const __m128d tested = _mm_and_pd(_mm_cmpgt_pd(a, floor), _mm_cmpgt_pd(b, zero));
    const __m128d change = _mm_div_pd(_mm_and_pd(magnitude, _mm_sub_pd(a, b)), b);
    moved = _mm_or_pd(moved, _mm_and_pd(tested, _mm_cmpgt_pd(change, limit)));
  }
  if (_mm_movemask_pd(moved)) return false;
#endif
  for (; j <= last; ++j)
    if (nw[j] > st.minTestCon && od[j] > 0 && std::fabs(nw[j] - od[j]) / od[j] > maxSed)
      return false;
  return true;
}
