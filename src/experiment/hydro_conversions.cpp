// The hydrodynamic conversions at this experiment's buffer and temperature: the free forms of
// numeric/hydrodynamics.h with the experiment's density, viscosity, temperature and, where the
// model needs it (NeedAnyHDExchange) and the buffer holds D2O, the H/D mass factor.
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/state.h"

namespace {
// The flag and the model's need are tested at each call, so a change in either reaches the next
// conversion; if one fails, the neutral factor 1 is used.
float HDFactor(const CExperiment& x) {
  if (x.bWithHDExchange && NeedAnyHDExchange()) return hydro::HDExchangeMassFactor(x.HDExchangeDmolfract);
  return 1.0f;
}
}  // namespace

// Even with vbar and density given by the caller, the result depends on this experiment through
// HDFactor.
float CExperiment::BuoyancyTerm(float vbar, float density) {
  return static_cast<float>(hydro::BuoyancyTerm(vbar, density, HDFactor(*this)));
}

float CExperiment::Mbuoy20ToMbuoyapp(float mb20, float vbar, float density, float vbar20) {
  return hydro::Mbuoy20ToMbuoyapp(mb20, vbar, density, vbar20, HDFactor(*this));
}

float CExperiment::Mbuoy20ToMbuoyapp(float mb20, float vbar, float density) {
  return Mbuoy20ToMbuoyapp(mb20, vbar, density, VBAR20);
}

// s20 serves only to pick the partial specific volume; the reference volume stays VBAR20, whatever
// s20 is.
float CExperiment::Mbuoy20ToMbuoyapp(float mb20, float s20) {
  return Mbuoy20ToMbuoyapp(mb20, GetCurrentVBAR(s20), fBufferDensity, VBAR20);
}

float CExperiment::MbuoyappToMbuoy20(float mbapp, float vbar, float density, float vbar20) {
  return hydro::MbuoyappToMbuoy20(mbapp, vbar, density, vbar20, HDFactor(*this));
}

double CExperiment::S20ToSapp(double s20, float viscosity, float density, float vbar) {
  return hydro::S20ToSapp(s20, viscosity, density, vbar, HDFactor(*this));
}

// s20 is narrowed to float for the vbar lookup alone; the conversion itself gets the full double.
double CExperiment::S20ToSapp(double s20) {
  return S20ToSapp(s20, fBufferViscosity, fBufferDensity,
                   GetCurrentVBAR(static_cast<float>(s20)));
}

// No short form here: GetCurrentVBAR is looked up by s20, which is the unknown, so the caller must
// supply vbar.
double CExperiment::SappToS20(double sapp, float viscosity, float density, float vbar) {
  return hydro::SappToS20(sapp, viscosity, density, vbar, HDFactor(*this));
}

// Diffusion takes neither density, vbar nor the H/D factor, unlike the sedimentation conversions.
double CExperiment::D20ToDapp(double d20, float viscosity, float temperature) {
  return hydro::D20ToDapp(d20, viscosity, temperature);
}

// Uses the experiment's average temperature, not that of a single scan.
double CExperiment::D20ToDapp(double d20) {
  return D20ToDapp(d20, fBufferViscosity, fAverageTemperature);
}

double CExperiment::DappToD20(double dapp, float viscosity, float temperature) {
  return hydro::DappToD20(dapp, viscosity, temperature);
}
