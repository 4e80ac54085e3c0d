// The isotherm core frame shared by every hetero-association model: corrected totals, the
// competent/incompetent split, one plain mass-action solve per point, species signals
// (signal coefficient = sum of the components' extinction coefficients over the species'
// units, times path length and concentration factor), weights from the caller, and the first
// applicable rule of: A-invisible average, population, surface sum, plain sum, anisotropy
// average, signal-weighted average with the non-ideality term.
// An average whose denominator is 0 (zero total signal, an A-invisible point without B, C or
// complex) is stored as 0, not as a non-finite value; in the models whose components also form
// homodimers a point with only one component is solved (its dimer forms), as taking it as free
// totals would give the monomer's value.
#include "isotherm/isotherm_core.h"

#include <cmath>

#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "isotherm/state.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/state.h"

namespace {
constexpr int kMaxComponents = 3;
}  // namespace

// Everything that is fixed for one core call.
struct IsothermCoreFrame {
  const IsothermCoreModel* m = nullptr;
  double w[kMaxIsothermSpecies] = {};
  double winc[kMaxComponents] = {};
  double cdf[kMaxComponents] = {};
  double dinc[kMaxComponents] = {};
  bool split = false;  // some incompetent fraction is not exactly 0
  double corr[kMaxComponents] = {1, 1, 1};
  double K[kMaxIsothermSpecies] = {};
  double e[kMaxComponents] = {};
  double coef[kMaxIsothermSpecies] = {};    // signal coefficient of each species
  double change[kMaxIsothermSpecies] = {};  // spectral change of each complex
  bool isFree[kMaxIsothermSpecies] = {};
  int freeIndex[kMaxComponents] = {-1, -1, -1};
  int complexes[kMaxIsothermSpecies] = {};  // indices of the complexes in species order
  int ncomplex = 0;
  double lk = 0;  // path length × concentration factor
  bool aInvisible = false, population = false, surface = false, plain = false, anisotropy = false,
       complexOnly = false;

  double Value(MassActionContext& ctx, const double* totals, int set) const;
};

namespace {

using Frame = IsothermCoreFrame;

double Quotient(double num, double den) { return den != 0 ? num / den : 0.0; }

}  // namespace

double IsothermCoreFrame::Value(MassActionContext& ctx, const double* tot, int set) const {
  const int nc = m->ncomp, ns = m->nspecies;
  double conc[kMaxIsothermSpecies] = {};
  double inc[kMaxComponents] = {};
  bool solvable = tot[0] > 0 && (nc == 2 ? tot[1] > 0 : (tot[1] > 0 || tot[2] > 0));
  if (m->selfAssociating) solvable = (tot[0] > 0 && tot[1] >= 0) || (tot[0] >= 0 && tot[1] > 0);
  if (!solvable) {
    for (int c = 0; c < nc; ++c)
      if (freeIndex[c] >= 0) conc[freeIndex[c]] = std::fabs(tot[c]);
  } else if (!split) {
    m->solve(ctx, tot, K, conc);
  } else {
    double competent[kMaxComponents] = {};
    for (int c = 0; c < nc; ++c) {
      competent[c] = (1 - dinc[c]) * tot[c];
      inc[c] = dinc[c] * tot[c];
    }
    m->solve(ctx, competent, K, conc);
  }

  if (aInvisible) {  // molar concentrations, free A and the incompetent parts left out
    double num = 0, den = 0;
    for (int s = 0; s < ns; ++s) {
      if (s == freeIndex[0]) continue;
      num += conc[s] * w[s];
      den += conc[s];
    }
    return Quotient(num, den);
  }

  double sig[kMaxIsothermSpecies], sigInc[kMaxComponents] = {};
  double signaltot = 0, complexSignal = 0;
  for (int c = 0; c < nc; ++c) signaltot += e[c] * tot[c];
  signaltot *= lk;
  for (int s = 0; s < ns; ++s) {
    const double raw = conc[s] * coef[s] * lk;
    if (!isFree[s]) complexSignal += raw;
    sig[s] = raw * w[s];
  }
  for (int c = 0; c < nc; ++c) sigInc[c] = inc[c] * e[c] * lk * winc[c];
  if (complexOnly) signaltot = complexSignal;

  double freeSum = 0, complexSum = 0, incSum = 0;
  for (int s = 0; s < ns; ++s) (isFree[s] ? freeSum : complexSum) += sig[s];
  for (int c = 0; c < nc; ++c) incSum += sigInc[c];

  if (population) {
    if (set >= 1 && set <= nc)
      return (freeIndex[set - 1] >= 0 ? sig[freeIndex[set - 1]] : 0) + sigInc[set - 1];
    const int k = set - nc;
    return k >= 1 && k <= ncomplex ? sig[complexes[k - 1]] : 0;
  }
  if (surface) return freeSum + complexSum + (m->surfaceWithIncompetent ? incSum : 0);
  if (plain) return freeSum + complexSum + incSum;
  if (anisotropy) {
    double num = freeSum + incSum, den = signaltot;
    for (int k = 0; k < ncomplex; ++k) {
      const int s = complexes[k];
      num += conc[s] * w[s] * (coef[s] + change[s]) * lk;
      den += conc[s] * change[s] * lk;
    }
    return Quotient(num, den);
  }
  double nonideal = 1;
  for (int c = 0; c < nc; ++c) nonideal += cdf[c] * tot[c];
  return Quotient(freeSum + complexSum + incSum, signaltot) / nonideal;
}

namespace {

Frame MakeFrame(const IsothermCoreModel& m, const CExperiment& x, const double* weights,
                const double* concdepfact) {
  Frame f;
  f.m = &m;
  const int nc = m.ncomp, ns = m.nspecies;
  for (int s = 0; s < ns; ++s) f.w[s] = weights[s];
  const float fractions[kMaxComponents] = {IncompetentFractA, IncompetentFractB, IncompetentFractC};
  const double corrections[kMaxComponents] = {CtotHetACorrection, CtotHetBCorrection,
                                              CtotHetCCorrection};
  const float coefficients[kMaxComponents] = {x.xExtinctionCoeffA, x.xExtinctionCoeffB,
                                              x.xExtinctionCoeffC};
  for (int c = 0; c < nc; ++c) {
    f.winc[c] = weights[ns + c];
    f.cdf[c] = concdepfact[c];
    f.dinc[c] = std::fabs(fractions[c]);
    f.split = f.split || fractions[c] != 0;
    f.corr[c] = x.bConcCorrectionLocalAllowed ? corrections[c] : 1.0;
    f.e[c] = coefficients[c];
    f.freeIndex[c] = FreeSpeciesIndex(m, c);
  }
  m.constants(f.K);
  f.lk = static_cast<double>(x.Pathlength) * x.xConcentrationFactor;
  for (int s = 0; s < ns; ++s) {
    const IsothermSpecies& sp = m.species[s];
    f.coef[s] = sp.nA * f.e[0] + sp.nB * f.e[1] + sp.nC * f.e[2];
    f.isFree[s] = IsFreeComponent(sp);
    if (!f.isFree[s]) {
      f.complexes[f.ncomplex++] = s;
      f.change[s] = SpectralChangeOf(m.change[s], x.pSpectralChanges);
    }
  }
  f.aInvisible = SimSwAInvisible && (m.rules & kRuleAInvisible);
  f.population = !f.aInvisible && bPartialPop && (m.rules & kRulePopulation);
  f.surface = (x.SurfCompBindFreeA || x.SurfCompBindFreeB || x.SurfCompBindFreeC) &&
              (m.rules & kRuleSurface);
  f.plain = x.bNoIsothermAveragingForSpectroscopy && (m.rules & kRulePlainSum);
  f.anisotropy = x.bAnisotropyIsothermAveraging && (m.rules & kRuleAnisotropy);
  f.complexOnly = SimComplexOnlyVisible;
  return f;
}

// Loading concentration of row r at point j, 0 where the column is absent.
double Loading(float* const* rows, int set, int j) {
  return rows && rows[set] ? static_cast<double>(rows[set][j]) : 0.0;
}

// Points first..last; the window thread looks at the keyboard at every point (other threads
// leave that to the window thread).
void EvaluatePoints(const Frame& f, MassActionContext& ctx, int set, int first, int last,
                    float* const* cA, float* const* cB, float* const* cC, float* out,
                    bool pollKeyboard) {
  if (!out) return;
  for (int j = first; j <= last; ++j) {
    if (pollKeyboard && WinKbHit()) BKBINTERRUPT = true;
    const double tot[kMaxComponents] = {f.corr[0] * Loading(cA, set, j),
                                        f.corr[1] * Loading(cB, set, j),
                                        f.corr[2] * Loading(cC, set, j)};
    out[j] = static_cast<float>(f.Value(ctx, tot, set));
  }
}

}  // namespace

DeferredIsothermCore* pDeferredIsothermCore = nullptr;

void EvaluateIsothermCoreRange(const DeferredIsothermCore& d, MassActionContext& ctx, int set,
                               int first, int last, float* const* cA, float* const* cB,
                               float* const* cC, float* out) {
  if (!d.frame) return;
  ctx.bMCForIsotherm = true;
  EvaluatePoints(*d.frame, ctx, set, first, last, cA, cB, cC, out, false);
  ctx.bMCForIsotherm = false;
}

double SpectralChangeOf(const SpectralChange& d, const float* changes) {
  if (d.first == 0 || !changes) return 0;
  double v = d.factor * changes[d.first];
  if (d.second) v *= changes[d.second];
  return v;
}

bool IsFreeComponent(const IsothermSpecies& s) { return s.nA + s.nB + s.nC == 1; }

int FreeSpeciesIndex(const IsothermCoreModel& m, int c) {
  for (int s = 0; s < m.nspecies; ++s) {
    const IsothermSpecies& sp = m.species[s];
    if (IsFreeComponent(sp) && (c == 0 ? sp.nA : c == 1 ? sp.nB : sp.nC) == 1) return s;
  }
  return -1;
}

void RunIsothermCore(const IsothermCoreModel& m, CExperiment* pxp, const double* weights,
                     const double* concdepfact) {
  if (!pxp) return;
  const CExperiment& x = *pxp;
  bMCForIsotherm = true;
  if (m.clearsExternalStart) bMCABBExtControl = false;
  const Frame f = MakeFrame(m, x, weights, concdepfact);
  if (pDeferredIsothermCore) {
    pDeferredIsothermCore->frame = std::make_shared<const IsothermCoreFrame>(f);
    bMCForIsotherm = false;
    return;
  }
  MassActionContext& ctx = DefaultMassActionContext();
  for (int set = 1; set <= x.NFILES; ++set) {
    if (x.NDAT && x.ppAFit)
      EvaluatePoints(f, ctx, set, 1, x.NDAT[set], x.ppCAData, x.ppCBData, x.ppCCData,
                     x.ppAFit[set], true);
    if (!bInOptimization && x.PrettyNDAT && x.ppPrettyFit)
      EvaluatePoints(f, ctx, set, 1, x.PrettyNDAT[set], x.ppPrettyCAData, x.ppPrettyCBData,
                     x.ppPrettyCCData, x.ppPrettyFit[set], true);
  }
  bMCForIsotherm = false;
}
