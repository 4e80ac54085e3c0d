// Self-association isotherm cores: per point the plain mass action of the monomer and its
// oligomers from the total of A (less the incompetent part), the signal of each species
// (monomer units × signal coefficient of A), and the weighted average over the total signal
// or, for populations, one species per data set.
// A positive total whose total signal is 0 (a zero extinction coefficient, path length or
// concentration factor) gives 0, not a non-finite value.
#include "isotherm/self_association_isotherms.h"

#include <cmath>

#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "isotherm/isotherm_core.h"
#include "isotherm/self_association_schemes.h"
#include "isotherm/state.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/state.h"

namespace {

using Scheme = SelfAssociationScheme;
using Species = SelfAssociationSpecies;

// weights: one per species, then the incompetent species.
void RunSelfAssociationCore(Scheme scheme, CExperiment* x, const double* w, double concdepfact) {
  if (!x) return;
  // Stays set until the last data set is done; a return added in between would leave it raised for
  // later callers.
  bMCForIsotherm = true;
  const Species s = SelfAssociationSpeciesOf(scheme);
  const double dincA = IncompetentFractA;
  const double corr = x->bConcCorrectionLocalAllowed ? CtotHetACorrection : 1.0;
  // The scale common to all signals. It cancels in the averages, where numerator and total both
  // carry it, but sets the size of the population signals.
  const double k =
      static_cast<double>(x->Pathlength) * x->xExtinctionCoeffA * x->xConcentrationFactor;
  const double incompetent = ihomoassocincompn;
  auto value = [&](double ctot, int set) {
    // Starting at 1 lets a total of 0 or less give 0 instead of 0/0, since the species signals
    // then stay 0.
    double sig[3] = {}, sigInc = 0, signaltot = 1;
    if (ctot > 0) {
      double c[3] = {};
      const bool split = IncompetentFractA != 0;
      // Only the competent part enters mass action: a fraction of 0.05 and a total of 1e-5 give
      // 9.5e-6 here and 5e-7 for cI. The total signal counts both.
      SpeciateSelfAssociation(scheme, s, split ? (1 - dincA) * ctot : ctot, c);
      const double cI = split ? dincA * ctot : 0;
      signaltot = k * ctot;
      for (int i = 0; i < s.count; ++i) sig[i] = w[i] * k * s.stoich[i] * c[i];
      // cI is already counted in units of A, so unlike the oligomers it takes no stoichiometry.
      sigInc = w[s.count] * k * cI;
    }
    if (!bPartialPop) {
      double sum = sigInc;
      for (int i = 0; i < s.count; ++i) sum += sig[i];
      return signaltot != 0 ? sum / signaltot / (1 + concdepfact * ctot) : 0.0;
    }
    // Data sets past the last species get 0. The incompetent signal joins the species of equal
    // stoichiometry: with monomer, dimer and tetramer a value of 2 adds it to data set 2, a value
    // of 3 to none.
    if (set < 1 || set > s.count) return 0.0;
    return sig[set - 1] + (incompetent == s.incompetentMatch[set - 1] ? sigInc : 0.0);
  };
  auto run = [&](int set, int n, float* const* cA, float* out) {
    if (!out) return;
    for (int j = 1; j <= n; ++j) {
      if (WinKbHit()) BKBINTERRUPT = true;
      // Data sets and points count from 1. A data set without concentrations is calculated at a
      // total of 0.
      const double ctot = cA && cA[set] ? corr * cA[set][j] : 0.0;
      out[j] = static_cast<float>(value(ctot, set));
    }
  };
  for (int set = 1; set <= x->NFILES; ++set) {
    if (x->NDAT && x->ppAFit) run(set, x->NDAT[set], x->ppCAData, x->ppAFit[set]);
    // Smooth curves are skipped during optimisation and keep their earlier values until a call
    // outside it.
    if (!bInOptimization && x->PrettyNDAT && x->ppPrettyFit)
      run(set, x->PrettyNDAT[set], x->ppPrettyCAData, x->ppPrettyFit[set]);
  }
  bMCForIsotherm = false;
}

enum class IsothermObservable { Pop, Sw, SwComplex, SwSigFractComplx, Mw };

void RunSelfAssociationWrapper(Scheme scheme, IsothermObservable obs, CExperiment* x) {
  if (!x) return;
  const Species s = SelfAssociationSpeciesOf(scheme);
  const bool monoN = scheme == Scheme::MonoN;
  // Converting the value 1 yields a factor that scales the s and mass weights. Populations and
  // signal fractions keep 1.
  double corrfact = 1;
  if (!x->bBufferCorrectionsMade) {
    if (obs == IsothermObservable::Sw || obs == IsothermObservable::SwComplex)
      corrfact = x->S20ToSapp(1.0);
    if (obs == IsothermObservable::Mw)
      corrfact = x->Mbuoy20ToMbuoyapp(1.0f, x->VBAR, x->fBufferDensity);
  }
  // The order is that of the species, not of the names: with monomer, dimer and tetramer,
  // SimSedCoeffTe148 weights the dimer and SimSedCoeffOct148 the tetramer. MonoN never reads the
  // third entry.
  const double sv[3] = {monoN ? SimSedCoeffMo : SimSedCoeffMo148,
                        monoN ? SimSedCoeffDi : SimSedCoeffTe148, SimSedCoeffOct148};
  double w[4] = {};
  double cdf = 0;
  const int inc = s.count;
  switch (obs) {
    case IsothermObservable::Pop:
      for (double& v : w) v = 1;
      break;
    case IsothermObservable::Sw:
    case IsothermObservable::SwComplex:
      for (int i = 0; i < s.count; ++i) w[i] = corrfact * sv[i];
      w[inc] = corrfact * SimSedcoeff;
      if (obs == IsothermObservable::SwComplex) {
        w[0] = 0;
        if (monoN) w[inc] = 0;  // the three-species schemes keep the incompetent s
      }
      // The core divides the average by 1 + cdf × total: a logarithm of -2 and an AssocMassA of
      // 50000 give 500, so a total of 1e-5 divides by 1.005.
      if (bNonidealSelfAssoc) cdf = std::pow(10.0, double(logkcdepsmgml)) * AssocMassA;
      break;
    case IsothermObservable::SwSigFractComplx:
      // Monomer and incompetent weights stay 0, which leaves the oligomers' share of the signal:
      // monomer 1 and dimer 1 make a total of 3 and a share of 2/3.
      for (int i = 1; i < s.count; ++i) w[i] = 1;
      break;
    case IsothermObservable::Mw:
      for (int i = 0; i < s.count; ++i) w[i] = corrfact * s.stoich[i] * AssocMassA;
      w[inc] = corrfact * double(ihomoassocincompn) * AssocMassA;
      if (bWithEqNonIdeality) cdf = 2.0 * AssocMassA * 0.001 * EqSecondVirialB;
      break;
  }
  // The core has no observable argument and reads bPartialPop at each point, so the switch must be
  // set before the call below.
  ScopedSwitch pop(bPartialPop, obs == IsothermObservable::Pop);
  ScopedSwitch complexOnly(SimComplexOnlyVisible, obs == IsothermObservable::SwComplex);
  RunSelfAssociationCore(scheme, x, w, cdf);
}

}  // namespace

// Weights go in species order with the incompetent one last. bPartialPop is not touched here, so
// the caller's setting decides between average and populations.
void IsothermCalculateHomoAssoc(CExperiment* pxp, double weight1, double weightN, double weightInc,
                                double concdepfact) {
  const double w[] = {weight1, weightN, weightInc};
  RunSelfAssociationCore(Scheme::MonoN, pxp, w, concdepfact);
}

void IsothermCalculateHomoAssocMoDiTe(CExperiment* pxp, double weight1, double weight2,
                                      double weight4, double weightInc, double concdepfact) {
  const double w[] = {weight1, weight2, weight4, weightInc};
  RunSelfAssociationCore(Scheme::MoDiTe, pxp, w, concdepfact);
}

void IsothermCalculateHomoMN(CExperiment* pxp, double weight1, double weightM, double weightN,
                             double weightInc, double concdepfact) {
  const double w[] = {weight1, weightM, weightN, weightInc};
  RunSelfAssociationCore(Scheme::MN, pxp, w, concdepfact);
}

// The names formed here must match those the header declares for the same suffix.
#define VELCARO_DEFINE_SELF_ASSOCIATION_WRAPPERS(suffix, scheme)        \
  void PopIsothermCalculate##suffix(CExperiment* p) {                   \
    RunSelfAssociationWrapper(scheme, IsothermObservable::Pop, p);              \
  }                                                                     \
  void SwIsothermCalculate##suffix(CExperiment* p) {                    \
    RunSelfAssociationWrapper(scheme, IsothermObservable::Sw, p);               \
  }                                                                     \
  void SwComplexIsothermCalculate##suffix(CExperiment* p) {             \
    RunSelfAssociationWrapper(scheme, IsothermObservable::SwComplex, p);        \
  }                                                                     \
  void SwSigFractComplxIsothermCalculate##suffix(CExperiment* p) {      \
    RunSelfAssociationWrapper(scheme, IsothermObservable::SwSigFractComplx, p); \
  }                                                                     \
  void MwIsothermCalculate##suffix(CExperiment* p) {                    \
    RunSelfAssociationWrapper(scheme, IsothermObservable::Mw, p);               \
  }
VELCARO_DEFINE_SELF_ASSOCIATION_WRAPPERS(HomoAssoc, Scheme::MonoN)
VELCARO_DEFINE_SELF_ASSOCIATION_WRAPPERS(HomoAssocMoDiTe, Scheme::MoDiTe)
VELCARO_DEFINE_SELF_ASSOCIATION_WRAPPERS(HomoMN, Scheme::MN)
#undef VELCARO_DEFINE_SELF_ASSOCIATION_WRAPPERS
