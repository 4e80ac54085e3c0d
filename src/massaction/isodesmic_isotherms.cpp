// Isotherms of the two-step isodesmic model: the weight-average sedimentation coefficient and the
// weight-average buoyant molar mass at each total concentration of an isotherm experiment,
// Σ_k v_k·size_k·c_k over the species list plus the incompetent part, divided by the total.
// A total of 0 or below takes the zero-concentration limit (monomer and incompetent part), not 0/0;
// the signal factor, common to numerator and denominator, is left out, so an experiment without an
// extinction coefficient still has its isotherm.
#include <cmath>

#include "evaluation/state.h"
#include "fit/state.h"
#include "isotherm/state.h"
#include "massaction/isodesmic.h"
#include "massaction/sedeq_frame.h"
#include "massaction/state.h"
#include "model/state.h"

namespace {

// What one isotherm weighs each species with.
struct Weights {
  double monomerValue;     // value of the monomer (s, or buoyant molar mass)
  double incompValue;      // value of the incompetent species
  double nonideal;         // ks: the value is divided by 1 + ks·ctot
  double (*valueOf)(int size, double scale);  // value of a species of that size
  double scale;            // corr_s, or corr_M·AssocMassA
};

double SedimentationOf(int size, double corr) { return IsodesGetOligomerSedcoeff(size) * corr; }
double MassOf(int size, double corrMass) { return size * corrMass; }

// The isotherm value at the total ctot (molar, corrected).
double IsothermValue(double ctot, const Weights& w) {
  const double f = IncompetentFractA;
  if (ctot <= 0.0) return (1.0 - f) * w.monomerValue + f * w.incompValue;
  double c1, cI;
  if (f == 0.0) {
    c1 = IsodesCtotToC1(ctot);
    cI = 0.0;
  } else {
    c1 = IsodesCtotToC1((1.0 - f) * ctot);
    cI = f * ctot;
  }
  const int N = IsodesSpeciesListLength(c1);
  pAvConcSedEqExponentials.assign(N + 1, 0.0);
  pPartialMolarConcsRefRad.assign(N + 1, 0.0);
  piOligomerSizes.assign(N + 1, 0);
  nAvConcSedEqExponentials = N;
  IsodesPartialMolarConcsC1(c1, N, pPartialMolarConcsRefRad.data(), piOligomerSizes.data());
  double sum = w.incompValue * cI;
  for (int k = 1; k <= N; ++k) {
    pAvConcSedEqExponentials[k] = w.valueOf(piOligomerSizes[k], w.scale);
    sum += pAvConcSedEqExponentials[k] * piOligomerSizes[k] * pPartialMolarConcsRefRad[k];
  }
  pAvConcSedEqExponentials.clear();
  pPartialMolarConcsRefRad.clear();
  piOligomerSizes.clear();
  nAvConcSedEqExponentials = 0;
  return sum / ctot / (w.nonideal * ctot + 1.0);
}

void FillIsotherm(CExperiment* xp, const Weights& w) {
  const double ccorr = xp->bConcCorrectionLocalAllowed ? CtotHetACorrection : 1.0;
  IsodeSetBindingConstants();
  for (int j = 1; j <= xp->NFILES; ++j) {
    if (!xp->ppCAData || !xp->ppAFit || !xp->ppCAData[j] || !xp->ppAFit[j]) continue;
    for (int i = 1; i <= xp->NDAT[j]; ++i) {
      SedEqPollKeyboard();
      xp->ppAFit[j][i] = static_cast<float>(IsothermValue(ccorr * xp->ppCAData[j][i], w));
    }
  }
  if (bInOptimization || !xp->PrettyNDAT || !xp->ppPrettyCAData || !xp->ppPrettyFit) return;
  for (int j = 1; j <= xp->NFILES; ++j) {
    if (!xp->ppPrettyCAData[j] || !xp->ppPrettyFit[j]) continue;
    for (int i = 1; i <= xp->PrettyNDAT[j]; ++i)
      xp->ppPrettyFit[j][i] =
          static_cast<float>(IsothermValue(ccorr * xp->ppPrettyCAData[j][i], w));
  }
}

}  // namespace

void SwIsothermCalculate2StepIsodesmic(CExperiment* xp) {
  if (bPartialPop) return;
  const double corr = xp->bBufferCorrectionsMade ? 1.0 : xp->S20ToSapp(1.0);
  Weights w;
  w.scale = corr;
  w.valueOf = SedimentationOf;
  w.monomerValue = SedimentationOf(1, corr);
  w.incompValue = corr * SimSedcoeff;
  w.nonideal = bNonidealSelfAssoc
                   ? std::pow(10.0, static_cast<double>(logkcdepsmgml)) * AssocMassA
                   : 0.0;
  FillIsotherm(xp, w);
}

void MwIsothermCalculate2StepIsodesmic(CExperiment* xp) {
  if (bPartialPop || bWithEqNonIdeality) return;
  const double corr =
      xp->bBufferCorrectionsMade ? 1.0 : xp->Mbuoy20ToMbuoyapp(1.0f, xp->VBAR, xp->fBufferDensity);
  Weights w;
  w.scale = corr * AssocMassA;
  w.valueOf = MassOf;
  w.monomerValue = MassOf(1, w.scale);
  w.incompValue = w.scale * ihomoassocincompn;
  w.nonideal = 0.0;
  FillIsotherm(xp, w);
}
