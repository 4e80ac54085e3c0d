/*
 * Turns each request into two weight lists, one per species and one per component, and passes them
 * to RunIsothermCore with the matching switches set for that call. RunObservable does the work: it
 * takes the species from CoreModel and the s-values from the table row of the same core, then
 * applies one buffer factor to all of them. Both sources are indexed by the same species number,
 * so a row must list its coefficients in the core's order. Parameters are read from the global
 * model on every run, so a changed parameter takes effect without touching the table.
 */
#include "isotherm/observable_wrappers.h"

#include <cmath>

#include "experiment/experiment.h"
#include "isotherm/core_models.h"
#include "isotherm/model_product.h"
#include "isotherm/state.h"
#include "model/state.h"

namespace {

enum class Observable { Pop, Sw, SwComplex, SwSigFractComplx, Mw };

using G = GlobalModelState;
using SwCoefficient = ModelProduct;
constexpr SwCoefficient S(float G::*s, float G::*ratio = nullptr) { return Param(s, ratio); }

// Standard sedimentation coefficients per model, in the core's species order.
struct WrapperModel {
  IsothermCoreId core;
  // Trailing entries that a row does not list keep a null value pointer, for which Get returns 0.
  SwCoefficient sw[kMaxIsothermSpecies];
};

// sBA is a product: with SHetAB = 6 and SHetAB2AB = 1.1 it yields 6.6, so changing SHetAB moves
// both singly bound complexes.
constexpr SwCoefficient sA = S(&G::SHetA), sB = S(&G::SHetB), sC = S(&G::SHetC),
                        sAB = S(&G::SHetAB), sBA = S(&G::SHetAB, &G::SHetAB2AB),
                        sABB = S(&G::SHetABB);

// A parameter's role depends on the row. SHetABC is an s-value in the triple models but multiplies
// SHetBC in the _comp and _comp2 rows; SHetAB2Cratio is a factor on SHetABC in the ABBC and ABBCC
// rows but stands alone as an s-value in the _comp, _compMACRO and _comp2 rows.
const WrapperModel kWrapperModels[] = {
    {kCoreABC, {sA, sB, sAB}},
    {kCoreABC2Site, {sA, sB, sAB, sABB}},
    {kCoreABC2Site_indep, {sA, sB, sAB, sBA, sABB}},
    {kCoreABTrimer, {sA, sB, sAB, sABB, S(&G::SHetABBB)}},
    {kCoreAABC2Site, {sA, S(&G::SHetAA), sB, sAB, S(&G::SHetAAB), S(&G::SHetAABB)}},
    {kCoreAABBCC2Site,
     {sA, S(&G::SHetAA), sB, S(&G::SHetBB), sAB, S(&G::SHetAAB), sABB, S(&G::SHetAABB)}},
    {kCoreAABBCCHomoHetero, {sA, S(&G::SHetAA), sB, S(&G::SHetBB), sAB, S(&G::SHetAABB)}},
    {kCoreHetABCTriple, {sA, sB, sC, sAB, S(&G::SHetAC), S(&G::SHetABC)}},
    {kCoreHetABCTriple_comp, {sA, sB, sC, sAB, S(&G::SHetAC)}},
    {kCoreHetABBCTriple,
     {sA, sB, sC, sAB, sBA, sABB, S(&G::SHetAC), S(&G::SHetABC), S(&G::SHetABC, &G::SHetAB2Cratio),
      S(&G::SHetBABC)}},
    {kCoreHetABBCCTriple,
     {sA, sB, sC, sAB, sBA, sABB, S(&G::SHetBC), S(&G::SHetABC), S(&G::SHetABC, &G::SHetAB2Cratio),
      S(&G::SHetBABC), S(&G::SHetBABC, &G::RSHetCBAB), S(&G::SHetCBABC)}},
    {kCoreHetABC2Site_comp,
     {sA, sB, sC, sAB, sBA, sABB, S(&G::SHetBC), S(&G::SHetBC, &G::SHetABC), S(&G::SHetAB2Cratio)}},
    {kCoreHetABC2Site_compMACRO, {sA, sB, sC, sAB, sABB, S(&G::SHetBC), S(&G::SHetAB2Cratio)}},
    {kCoreHetABC2Site_comp2,
     {sA, sB, sC, sAB, sBA, sABB, S(&G::SHetBC), S(&G::SHetBC, &G::SHetABC), S(&G::SHetAB2Cratio),
      S(&G::SHetBABC), S(&G::SHetBABC, &G::RSHetCBAB)}},
};

// A core without a row gets the ABC row, so a new core needs its own entry before s-values are
// requested for it.
const WrapperModel& ModelOf(IsothermCoreId core) {
  for (const WrapperModel& m : kWrapperModels)
    if (m.core == core) return m;
  return kWrapperModels[0];
}

double MolarMass(int nA, int nB, int nC) {
  return nA * double(AssocMassA) + nB * double(AssocMassB) + nC * double(AssocMassC);
}

void RunObservable(IsothermCoreId core, Observable obs, CExperiment* x, bool mwAlwaysBuoyant) {
  if (!x) return;
  const WrapperModel& wm = ModelOf(core);
  const IsothermCoreModel& m = CoreModel(core);
  const int ns = m.nspecies, nc = m.ncomp;
  double corrfact = 1;
  if (obs == Observable::Sw || obs == Observable::SwComplex) {
    if (!x->bBufferCorrectionsMade) corrfact = x->S20ToSapp(1.0);
  } else if (obs == Observable::Mw) {
    if (!x->bBufferCorrectionsMade || mwAlwaysBuoyant)
      corrfact = x->Mbuoy20ToMbuoyapp(1.0f, x->VBAR, x->fBufferDensity);
  }
  const SwCoefficient incS[] = {sA, sB, sC};
  // Species weights fill w[0] to w[ns-1] and component weights follow at w[ns]; with four species
  // and two components the latter are w[4] and w[5]. The three extra slots leave room for
  // components A, B and C after a full species list.
  double w[kMaxIsothermSpecies + 3] = {};
  double cdf[3] = {0, 0, 0};
  for (int s = 0; s < ns; ++s) {
    const IsothermSpecies& sp = m.species[s];
    const bool complex = !IsFreeComponent(sp);
    switch (obs) {
      case Observable::Pop:
        w[s] = 1;
        break;
      case Observable::Sw:
        w[s] = corrfact * wm.sw[s].Get();
        break;
      case Observable::SwComplex:
        w[s] = complex ? corrfact * wm.sw[s].Get() : 0;
        break;
      case Observable::SwSigFractComplx:
        w[s] = complex ? 1 : 0;
        break;
      case Observable::Mw:
        w[s] = corrfact * MolarMass(sp.nA, sp.nB, sp.nC);
        break;
    }
  }
  // The complex-only observables match none of these tests, so their component weights stay 0.
  for (int c = 0; c < nc; ++c) {
    double& wi = w[ns + c];
    if (obs == Observable::Pop) wi = 1;
    if (obs == Observable::Sw) wi = corrfact * incS[c].Get();
    // The comparisons become 0 or 1 and select one mass: c = 1 gives AssocMassB alone.
    if (obs == Observable::Mw) wi = corrfact * MolarMass(c == 0, c == 1, c == 2);
  }
  const bool sw = obs == Observable::Sw || obs == Observable::SwComplex;
  if (sw && nc == 2 && bNonidealHeteroAssoc) {
    // The exponent is a decimal logarithm and each mass scales it: logkcdepsmgml = -2 with a mass
    // of 50000 gives 500. Outside this case cdf stays zero.
    const double perMolar = std::pow(10.0, double(logkcdepsmgml));
    cdf[0] = perMolar * AssocMassA;
    cdf[1] = perMolar * AssocMassB;
  }
  // Both switches are given a value for every observable and must stay in scope until
  // RunIsothermCore returns.
  ScopedSwitch pop(bPartialPop, obs == Observable::Pop);
  ScopedSwitch complexOnly(SimComplexOnlyVisible, obs == Observable::SwComplex);
  RunIsothermCore(m, x, w, cdf);
}

}  // namespace

void PopIsothermCalculateABC(CExperiment* p) { RunObservable(kCoreABC, Observable::Pop, p, false); }
void PopIsothermCalculateABC2Site(CExperiment* p) {
  RunObservable(kCoreABC2Site, Observable::Pop, p, false);
}
void PopIsothermCalculateABTrimer(CExperiment* p) {
  RunObservable(kCoreABTrimer, Observable::Pop, p, false);
}
void PopIsothermCalculateHetABCTriple(CExperiment* p) {
  RunObservable(kCoreHetABCTriple, Observable::Pop, p, false);
}
void PopIsothermCalculateABC_comp(CExperiment* p) {
  RunObservable(kCoreHetABCTriple_comp, Observable::Pop, p, false);
}

// MwIsothermCalculateABC alone keeps the buoyancy factor whatever bBufferCorrectionsMade says.
#define VELCARO_DEFINE_HETERO_WRAPPERS(suffix, core)               \
  void SwIsothermCalculate##suffix(CExperiment* p) {               \
    RunObservable(core, Observable::Sw, p, false);                 \
  }                                                                \
  void SwComplexIsothermCalculate##suffix(CExperiment* p) {        \
    RunObservable(core, Observable::SwComplex, p, false);          \
  }                                                                \
  void SwSigFractComplxIsothermCalculate##suffix(CExperiment* p) { \
    RunObservable(core, Observable::SwSigFractComplx, p, false);   \
  }                                                                \
  void MwIsothermCalculate##suffix(CExperiment* p) {               \
    RunObservable(core, Observable::Mw, p, core == kCoreABC);      \
  }
// The header declares its functions from the same list, so one new entry there yields all four
// declarations and definitions.
VELCARO_HETERO_WRAPPERS(VELCARO_DEFINE_HETERO_WRAPPERS)
#undef VELCARO_DEFINE_HETERO_WRAPPERS
