// Spectroscopy and anisotropy wrappers over the isotherm cores.
// A point of data set 1 whose non-interacting signal S0 is 0 gets the normalised value 0; in
// signal-difference mode the difference weights are used during a Monte-Carlo analysis as well (its
// synthetic data are differences too), only the rebuild of the data is skipped there.
#include "isotherm/spectroscopy_isotherms.h"

#include "experiment/experiment.h"
#include "fit/state.h"
#include "isotherm/core_models.h"
#include "isotherm/model_product.h"
#include "model/state.h"
#include "numeric/messages.h"

namespace {

constexpr const char* kZeroBrightness2 =
    "sum of component extinction coeffs must not be zero - please replace xtA or xtB with small "
    "value";
constexpr const char* kZeroBrightness3 =
    "sum of component extinction coeffs for each species must not be zero - please replace xtA "
    "with small value";

// Weights are relative to each species' own brightness. Both the weights and the rebuilt data
// follow the same difference setting, so fit and data stay on one scale.
void RunSpectroscopy(IsothermCoreId core, CExperiment* x) {
  if (!x) return;
  const IsothermCoreModel& m = CoreModel(core);
  const int ns = m.nspecies, nc = m.ncomp;
  // A two-component model gets 0 for C, so a coefficient left in the experiment cannot enter a
  // brightness.
  const double eps[3] = {x->xExtinctionCoeffA, x->xExtinctionCoeffB,
                         nc == 3 ? x->xExtinctionCoeffC : 0.0f};
  double brightness[kMaxIsothermSpecies] = {}, change[kMaxIsothermSpecies] = {};
  for (int s = 0; s < ns; ++s) {
    const IsothermSpecies& sp = m.species[s];
    // Free components are never divided by their brightness, so one of them may have a coefficient
    // of 0.
    if (IsFreeComponent(sp)) continue;
    brightness[s] = sp.nA * eps[0] + sp.nB * eps[1] + sp.nC * eps[2];
    // The brightness is a divisor below. Returning here leaves both the data and the fit arrays as
    // they were.
    if (brightness[s] == 0) {
      ErrorMessage(nc == 2 ? kZeroBrightness2 : kZeroBrightness3, 0);
      return;
    }
    change[s] = SpectralChangeOf(m.change[s], x->pSpectralChanges);
  }
  const bool difference = !x->bDataIsOriginal;
  double w[kMaxIsothermSpecies + 3] = {};
  for (int s = 0; s < ns; ++s) {
    // A complex of brightness 3 with a change of 0.6 gets 3.6 / 3 = 1.2, or 0.6 / 3 = 0.2 in
    // difference mode, where a free component contributes nothing.
    if (IsFreeComponent(m.species[s]))
      w[s] = difference ? 0 : 1;
    else
      w[s] = ((difference ? 0 : brightness[s]) + change[s]) / brightness[s];
  }
  // The incompetent parts follow the species, one per component, and weigh the same as the free
  // components because they form no complex.
  for (int c = 0; c < nc; ++c) w[ns + c] = difference ? 0 : 1;

  // Reading the reference copy makes the rebuild repeatable: working from ppAData itself would
  // subtract or divide by S0 again at each call.
  if (!bInMonteCarloProc && x->NFILES >= 1 && x->NDAT && x->ppAData && x->ppADataRef &&
      x->ppAData[1] && x->ppADataRef[1]) {
    const bool local = x->bConcCorrectionLocalAllowed;
    // S0 uses the corrected totals, so the rebuilt data shift whenever these correction factors
    // change.
    const double cf[3] = {local ? CtotHetACorrection : 1.0, local ? CtotHetBCorrection : 1.0,
                          local ? CtotHetCCorrection : 1.0};
    float* const* conc[3] = {x->ppCAData, x->ppCBData, x->ppCCData};
    const double lk = static_cast<double>(x->Pathlength) * x->xConcentrationFactor;
    for (int j = 1; j <= x->NDAT[1]; ++j) {
      double S0 = 0;
      for (int c = 0; c < nc; ++c)
        if (conc[c] && conc[c][1]) S0 += cf[c] * conc[c][1][j] * eps[c];
      S0 *= lk;
      // The difference is taken before the division: a reference value of 0.6 with S0 = 0.5
      // becomes 0.1 and then 0.2, while normalising alone gives 1.2.
      double v = x->ppADataRef[1][j];
      if (difference) v -= S0;
      if (x->bNormalizeSpectroscopyData) v = S0 != 0 ? v / S0 : 0.0;
      x->ppAData[1][j] = static_cast<float>(v);
    }
  }
  // Set on every call, also during a Monte-Carlo analysis, and before the core runs, so that
  // averaging goes with normalised data.
  x->bNoIsothermAveragingForSpectroscopy = !x->bNormalizeSpectroscopyData;
  const double cdf[3] = {0, 0, 0};
  RunIsothermCore(m, x, w, cdf);
}

using G = GlobalModelState;

// Anisotropies of the complexes per model, in the core's species order (free ones unused).
struct AnisotropyModel {
  IsothermCoreId core;
  ModelProduct aniso[kMaxIsothermSpecies];
};

// These hold pointers to model fields, not values; the numbers are fetched by Get() at each run,
// so parameter changes during a fit take effect.
constexpr ModelProduct kNoProduct{},
    rAB = Param(&G::AnisoAB), rBA = Param(&G::AnisoAB, &G::AnisoBAABratio),
    rABB = Param(&G::AnisoABB), rCB = Param(&G::AnisoCB),
    rBC = Param(&G::AnisoCB, &G::AnisoBCCBratio), rBCB = Param(&G::AnisoBCB);

// Each row starts with one empty entry per free component, two or three, and the rest must keep
// the core's species order, because RunAnisotropy pairs them by index alone.
const AnisotropyModel kAnisotropyModels[] = {
    {kCoreABC, {kNoProduct, kNoProduct, rAB}},
    {kCoreABC2Site, {kNoProduct, kNoProduct, rAB, rABB}},
    {kCoreABC2Site_indep, {kNoProduct, kNoProduct, rAB, rBA, rABB}},
    {kCoreHetABCTriple_comp, {kNoProduct, kNoProduct, kNoProduct, rAB, Param(&G::AnisoAC)}},
    {kCoreHetABC2Site_comp, {kNoProduct, kNoProduct, kNoProduct, rAB, rBA, rABB, rCB, rBC, rBCB}},
    {kCoreHetABC2Site_compMACRO, {kNoProduct, kNoProduct, kNoProduct, rAB, rABB, rCB, rBCB}},
    {kCoreHetABC2Site_comp2,
     {kNoProduct, kNoProduct, kNoProduct, rAB, rBA, rABB, rCB, rBC, rBCB, Param(&G::AnisoBAC),
      Param(&G::AnisoBAC, &G::AnisoCABBACratio)}},
};

// Looks up the row of the core and joins it with the free components' anisotropies into one weight
// list. A core without a row returns with the fit untouched, so a new model needs a row as well as
// a wrapper.
void RunAnisotropy(IsothermCoreId core, CExperiment* x) {
  if (!x) return;
  const AnisotropyModel* am = nullptr;
  for (const AnisotropyModel& a : kAnisotropyModels)
    if (a.core == core) am = &a;
  if (!am) return;
  const IsothermCoreModel& m = CoreModel(core);
  const double free[3] = {AnisoA, AnisoB, AnisoC};
  double w[kMaxIsothermSpecies + 3] = {};
  for (int s = 0; s < m.nspecies; ++s) {
    const IsothermSpecies& sp = m.species[s];
    // The unit counts tell which component is free: nA = 0 and nB = 1 select AnisoB.
    w[s] = IsFreeComponent(sp) ? free[sp.nA ? 0 : sp.nB ? 1 : 2] : am->aniso[s].Get();
  }
  // An incompetent component keeps the anisotropy of its free form.
  for (int c = 0; c < m.ncomp; ++c) w[m.nspecies + c] = free[c];
  const double cdf[3] = {0, 0, 0};
  RunIsothermCore(m, x, w, cdf);
}

}  // namespace

void FluoroSSBindCalcABC(CExperiment* p) { RunSpectroscopy(kCoreABC, p); }
void FluoroSSBindCalcABTrimer(CExperiment* p) { RunSpectroscopy(kCoreABTrimer, p); }
void FluoroSSBindCalcABC2Site(CExperiment* p) { RunSpectroscopy(kCoreABC2Site, p); }
void FluoroSSBindCalcABC2Site_indep(CExperiment* p) { RunSpectroscopy(kCoreABC2Site_indep, p); }
void FluoroSSBindCalcABC_comp(CExperiment* p) { RunSpectroscopy(kCoreHetABCTriple_comp, p); }
void FluoroSSBindCalcABC2Site_comp(CExperiment* p) { RunSpectroscopy(kCoreHetABC2Site_comp, p); }
void FluoroSSBindCalcABC2Site_compMACRO(CExperiment* p) {
  RunSpectroscopy(kCoreHetABC2Site_compMACRO, p);
}
void FluoroSSBindCalcABC2Site_comp2(CExperiment* p) { RunSpectroscopy(kCoreHetABC2Site_comp2, p); }

void AnisotropyBindCalcABC(CExperiment* p) { RunAnisotropy(kCoreABC, p); }
void AnisotropyBindCalcABC2Site(CExperiment* p) { RunAnisotropy(kCoreABC2Site, p); }
void AnisotropyBindCalcABC2Site_indep(CExperiment* p) { RunAnisotropy(kCoreABC2Site_indep, p); }
void AnisotropyBindCalcABC_comp(CExperiment* p) { RunAnisotropy(kCoreHetABCTriple_comp, p); }
void AnisotropyBindCalcABC2Site_comp(CExperiment* p) { RunAnisotropy(kCoreHetABC2Site_comp, p); }
void AnisotropyBindCalcABC2Site_compMACRO(CExperiment* p) {
  RunAnisotropy(kCoreHetABC2Site_compMACRO, p);
}
void AnisotropyBindCalcABC2Site_comp2(CExperiment* p) { RunAnisotropy(kCoreHetABC2Site_comp2, p); }
