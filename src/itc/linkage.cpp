// Linkage of the binding constant and enthalpy to the conditions of each titration.
// Temperature: the integrated van't Hoff relation with a temperature-independent ΔCp. Protons:
// one group, protonated in the free state and in the complex with their own pKa, ΔH and ΔCp,
// and a buffer that takes up or delivers the protons with its ionisation enthalpy. Co-solvent:
// log10 K linear in the natural logarithm of the co-solvent concentration. Buffer: ΔH grows by
// the protons taken up times the buffer's ionisation enthalpy.
// The temperature conversion forms log10 K(T) from the exponent directly, so a constant beyond
// the range of a 32-bit float keeps a finite logarithm (only its underflow to 0 is refused); a
// co-solvent or reference concentration that is not positive has no logarithm and refuses the
// experiment (RefuseTitration), so that no infinite constant is fitted.
#include "itc/linkage.h"

#include <cmath>

#include "experiment/experiment.h"
#include "itc/heat_calculators.h"
#include "itc/heat_skeleton.h"
#include "model/state.h"
#include "numeric/constants.h"

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr float kMilli = 0.001f;  // mM → M

float Kelvin(float celsius) { return celsius + _ABSOLUTETEMPERATURE_; }

}  // namespace

float GibbsHelmholtz(float targetT, float refT, float log10Ka_refT, float deltaH_refT,
                     float deltacp_refT, float* plog10KaT, float* pdeltaHT) {
  const double T = targetT, Tref = refT, R = _GASCONSTANT_KCALMOL_;
  const double exponent = (std::log(T / Tref) + Tref / T - 1.0) * deltacp_refT / R -
                          (deltaH_refT / R) * (1.0 / T - 1.0 / Tref);
  const double log10K = log10Ka_refT + exponent / kLn10;
  if (static_cast<float>(std::pow(10.0, log10K)) == 0.0f) return 0.0f;
  const float result = static_cast<float>(log10K);
  if (plog10KaT) *plog10KaT = result;
  if (pdeltaHT) *pdeltaHT = static_cast<float>((T - Tref) * deltacp_refT + deltaH_refT);
  return result;
}

void ITCCalcABCGlobalTemperature(CExperiment* x) {
  if (!bHetABCGlobalITCTemp || !x) return;
  float logKa = logKa25, deltaH = deltaH25;
  GibbsHelmholtz(Kelvin(x->fAverageTemperature), Kelvin(ITC_REFTEMPERATURE), logKa25, deltaH25,
                 HeatCapacity25, &logKa, &deltaH);
  ITCCalcABC_forglobal(x, logKa, deltaH);
  x->deltaHapplocal = deltaH;
  x->logKapplocal = logKa;
}

void ITCCalcABCGlobalSalt(CExperiment* x) {
  if (!bHetABCGlobalITCSalt || !x) return;
  if (!(x->fCosolventConc > 0) || !(ReferenceSaltConc > 0)) {
    itc::RefuseTitration(*x, "the co-solvent concentrations must be greater than 0");
    return;
  }
  const double logKaref = std::log(kMilli * ReferenceSaltConc) * nlinkedion + logKa25;
  const float logKa = static_cast<float>(logKaref - std::log(x->fCosolventConc) * nlinkedion);
  ITCCalcABC_forglobal(x, logKa, x->deltaHapplocal);
  x->logKapplocal = logKa;
}

void ITCCalcABCGlobalProtonation(CExperiment* x) {
  if (!bHetABCGlobalITCTempPHBuffer || !x) return;
  const double aH = std::pow(10.0, -static_cast<double>(x->fpH));
  const float T = Kelvin(x->fAverageTemperature), Tref = Kelvin(ITC_REFTEMPERATURE);

  float logKint = logKa25, dHint = deltaH25;
  GibbsHelmholtz(T, Tref, logKa25, deltaH25, HeatCapacity25, &logKint, &dHint);
  float logKpfree = pKafree, dHpfree = deltaHprotonationfree;
  GibbsHelmholtz(T, Tref, pKafree, deltaHprotonationfree, deltaCpprotonationfree, &logKpfree,
                 &dHpfree);
  const float pKacomplex = pKafree + deltapKacomplex_free;
  const float dHcomplex = deltaHprotonationfree + deltadeltaHHprotonationcomplex_free;
  float logKpcomplex = pKacomplex, dHpcomplex = dHcomplex;
  GibbsHelmholtz(T, Tref, pKacomplex, dHcomplex,
                 deltaCpprotonationfree + deltadeltaCpprotonationcomplex_free, &logKpcomplex,
                 &dHpcomplex);

  const double Kpfree = std::pow(10.0, static_cast<double>(logKpfree));
  const double Kpcomplex = std::pow(10.0, static_cast<double>(logKpcomplex));
  const double logKobs = logKint + std::log10((1 + Kpcomplex * aH) / (1 + Kpfree * aH));
  const double Hfree = Kpfree * aH / (Kpfree * aH + 1);
  const double Hcomplex = Kpcomplex * aH / (Kpcomplex * aH + 1);
  const double Nprot = Hcomplex - Hfree;
  const double deltaHT = Hcomplex * dHpcomplex + dHint - Hfree * dHpfree;
  const double deltaHbufferT =
      (static_cast<double>(T) - Tref) * x->fBufferIonizationHeatCapacity +
      x->fBufferIonizationEnthalpy;
  const double deltaH = Nprot * deltaHbufferT + deltaHT;

  ITCCalcABC_forglobal(x, static_cast<float>(logKobs), static_cast<float>(deltaH));
  x->deltaHapplocal = static_cast<float>(deltaH);
  x->logKapplocal = static_cast<float>(logKobs);
  x->nProtonslocal = static_cast<float>(Nprot);
}

void ITCCalcABCGlobalBuffer(CExperiment* x) {
  if (!bHetABCGlobalITCBuffer || !x) return;
  const float logKa = logKa25;
  const float deltaH = pKafree * x->fBufferIonizationEnthalpy + deltaH25;
  ITCCalcABC_forglobal(x, logKa, deltaH);
  x->deltaHapplocal = deltaH;
  x->logKapplocal = logKa;
}
