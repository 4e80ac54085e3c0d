// Hydrodynamic conversions: the Svedberg equation s/D = M (1 - vbar rho) / RT, Stokes' law
// f0 = 6 pi eta r, and the usual corrections of s and D to water at 20 °C (buoyancy, viscosity,
// temperature), with the H/D exchange mass factor for buffers containing D2O.
// Intermediates are double precision except where single precision is the stated rule (the sphere
// radius, f0 and f of the frictional ratios). A sphere of non-positive volume (negative mass) has
// radius 0, and a molar mass from s and f/f0 that has no sphere is 0, where the logarithm of a
// negative number would otherwise give NaN.
#include "numeric/hydrodynamics.h"

#include <cmath>

#include "numeric/constants.h"
#include "numeric/state.h"

namespace {
constexpr double kSvedbergUnits = 1e-6;  // S, g/mol, erg/(mol K) -> D in 1e-7 cm^2/s
constexpr double kPerSvedberg = 1e13;    // S per s
constexpr double kMl = 1e-6;             // m^3 per mL
constexpr double kGramsPerKg = 1000.0;   // f0 from Pa s and m (kg/s) to g/s
constexpr double kCm2PerM2 = 1e4;
constexpr double kOneThird15 = 0.333333333333333;  // cube root through the logarithm
constexpr double kOneThird12 = 0.333333333333;

double StandardBuoyancy(float vbar20) { return 1.0 - double(vbar20) * STANDARDDENSITY; }

// Radius (m) of a sphere of volume v (m^3).
double SphereRadius(double v) { return std::exp(kOneThird15 * std::log(3.0 * v / (4.0 * _PI_))); }

// Stokes friction (g/s) of a sphere of radius r (m).
float SphereFriction(float r) { return float(6.0 * _PI_ * STANDARDVISCOSITY * r * kGramsPerKg); }
}  // namespace

namespace hydro {

float HDExchangeMassFactor(float HDExchangeDmolfract) {
  return (HDExchangeMax - 1.0f) * HDExchangeDmolfract + 1.0f;
}

double BuoyancyTerm(float vbar, float density, float hdFactor) {
  if (hdFactor == 1.0f) return 1.0 - double(vbar) * density;
  return double(hdFactor) * (1.0 - double(vbar) / hdFactor * density);
}

float Mbuoy20ToMbuoyapp(float mb20, float vbar, float density, float vbar20, float hdFactor) {
  return float(mb20 / StandardBuoyancy(vbar20) * BuoyancyTerm(vbar, density, hdFactor));
}

float MbuoyappToMbuoy20(float mbapp, float vbar, float density, float vbar20, float hdFactor) {
  return float(mbapp * StandardBuoyancy(vbar20) / BuoyancyTerm(vbar, density, hdFactor));
}

double S20ToSapp(double s20, float viscosity, float density, float vbar, float hdFactor) {
  return s20 * BuoyancyTerm(vbar, density, hdFactor) * STANDARDVISCOSITY /
         (StandardBuoyancy(VBAR20) * viscosity);
}

double SappToS20(double sapp, float viscosity, float density, float vbar, float hdFactor) {
  return sapp * StandardBuoyancy(VBAR20) * viscosity /
         (BuoyancyTerm(vbar, density, hdFactor) * STANDARDVISCOSITY);
}

double D20ToDapp(double d20, float viscosity, float temperature) {
  return d20 * ((double(temperature) + _ABSOLUTETEMPERATURE_) / STANDARDTEMPERATURE) *
         (double(STANDARDVISCOSITY) / viscosity);
}

double DappToD20(double dapp, float viscosity, float temperature) {
  return dapp * (double(STANDARDTEMPERATURE) / (double(temperature) + _ABSOLUTETEMPERATURE_)) *
         (double(viscosity) / STANDARDVISCOSITY);
}

}  // namespace hydro

float M20ToMbuoy20(float M20) { return M20ToMbuoy20(M20, VBAR20); }

float M20ToMbuoy20(float M20, float vbar20) { return float(M20 * StandardBuoyancy(vbar20)); }

float SvedbergEqS20MtoD20(float s20, float M) { return SvedbergEqS20MtoD20(s20, M, VBAR20); }

float SvedbergEqS20MtoD20(float s20, float M, float v) {
  if (M == 0) return 0.0f;
  return float(std::fabs(double(s20)) * kSvedbergUnits * STANDARDRT / (StandardBuoyancy(v) * M));
}

float SvedbergEqS20D20toM(float s20, float D20) {
  if (!(D20 > 0)) return 0.0f;
  return SvedbergEqS20D20toMNegOK(s20, D20);
}

float SvedbergEqS20D20toMNegOK(float s20, float D20) {
  if (s20 == 0 || D20 == 0) return 0.0f;
  return float(kSvedbergUnits * s20 * STANDARDRT / (StandardBuoyancy(VBAR20) * D20));
}

float CalculateFrictionalCoefficient20(float Mass, float sedcoeff, float vbar) {
  return float(StandardBuoyancy(vbar) * Mass / _AVOGADRO_ / (kSvedberg * sedcoeff));
}

float CalculateAnHydrousRadius(float mass, float vbar) {
  const double v = double(mass) / _AVOGADRO_ * vbar * kMl;
  if (!(v > 0)) return 0.0f;
  return float(SphereRadius(v));
}

double CalculateHydratedRadius(float mass, float vbar, float hydration) {
  if (!(mass > 0)) return 0.0;
  const double v = double(mass) / _AVOGADRO_ * (double(vbar) + double(hydration) / STANDARDDENSITY) * kMl;
  if (!(v > 0)) return 0.0;
  return SphereRadius(v);
}

float CalculateRhHyd20(float mass) { return float(CalculateHydratedRadius(mass, VBAR20, HYDRATION)); }

float CalculateAnHydrousf0(float mass, float vbar) {
  return SphereFriction(CalculateAnHydrousRadius(mass, vbar));
}

float CalculateHydratedFrictionalRatio20(float Mass, float sedcoeff) {
  if (sedcoeff == 0) return 0.0f;
  const float r = float(CalculateHydratedRadius(Mass, VBAR20, HYDRATION));
  const float f0 = SphereFriction(r);
  if (f0 == 0) return 0.0f;
  const float f = CalculateFrictionalCoefficient20(Mass, sedcoeff, VBAR20);
  return f / f0;
}

float CalculateAnHydrousFrictionalRatio20(float Mass, float sedcoeff) {
  if (sedcoeff == 0) return 0.0f;
  const float f0 = CalculateAnHydrousf0(Mass, VBAR20);
  if (f0 == 0) return 0.0f;
  const float f = CalculateFrictionalCoefficient20(Mass, sedcoeff, VBAR20);
  return f / f0;
}

float CalculateD20toRh20(float diffcoeff) {
  const double denominator = 6.0 * _PI_ * STANDARDVISCOSITY * diffcoeff / kCm2PerM2;
  if (denominator == 0) return 0.0f;
  return float(double(STANDARDTEMPERATURE) * _BOLTZMANNCONSTANT_ / denominator);
}

float CalculateRh20toD20(float radius) {
  return float(kCm2PerM2 * STANDARDTEMPERATURE * _BOLTZMANNCONSTANT_ /
               (6.0 * _PI_ * STANDARDVISCOSITY * radius));
}

float CalculateS20andff0ToM(float s20, float ff0) {
  if (s20 == 0) return 0.0f;
  const double a = std::exp(kOneThird12 * std::log(3.0 * VBAR20 * kMl / (4.0 * _PI_)));
  const double b = a * 6.0 * _PI_ * STANDARDVISCOSITY * kGramsPerKg;
  const double c = ff0 * b / (StandardBuoyancy(VBAR20) / (s20 * kSvedberg));  // (M / NA)^(2/3)
  if (!(c > 0) || !std::isfinite(c)) return 0.0f;
  return float(_AVOGADRO_ * std::exp(1.5 * std::log(c)));
}

float CalculateM20andff0ToS20(float Mass, float ff0) {
  if (Mass == 0 || ff0 == 0) return 0.0f;
  const float f0 = CalculateAnHydrousf0(Mass, VBAR20);
  if (f0 == 0) return 0.0f;
  return float(StandardBuoyancy(VBAR20) * Mass / _AVOGADRO_ / (double(ff0) * f0) * kPerSvedberg);
}
