// Hydrodynamic conversions: standard (water, 20 °C, VBAR20) to experimental conditions and back,
// the Svedberg equation, frictional coefficients and ratios, sphere and Stokes radii.
// Units: s in S (1e-13 s); M in g/mol; vbar in mL/g; density in g/mL; viscosity in the unit of
// STANDARDVISCOSITY; experiment temperatures in °C; the Svedberg functions give D in 1e-7 cm^2/s;
// the Stokes-radius functions take and give D in cm^2/s and radii in m; friction in g/s.
// All functions are pure: they read their arguments, the constants and the settings VBAR20,
// HYDRATION and HDExchangeMax, so worker threads may call them while the settings stay unchanged.
#pragma once

// Conditions-explicit forms of the experiment's conversions; CExperiment's members pass their
// buffer, temperature and H/D mass factor. hdFactor is the mass factor k of the macromolecule in
// the experiment's buffer (HDExchangeMassFactor), or 1 when no H/D exchange correction applies.
namespace hydro {

// Mass factor k = (HDExchangeMax - 1) * Dmolfract + 1 for a buffer with that D2O mole fraction
// (single precision).
float HDExchangeMassFactor(float HDExchangeDmolfract);
// Buoyancy term of the experiment: k (1 - (vbar / k) density); 1 - vbar density when k is 1.
double BuoyancyTerm(float vbar, float density, float hdFactor);

// mb20 * buoyancy term / (1 - vbar20 STANDARDDENSITY), and its exact inverse.
float Mbuoy20ToMbuoyapp(float mb20, float vbar, float density, float vbar20, float hdFactor);
float MbuoyappToMbuoy20(float mbapp, float vbar, float density, float vbar20, float hdFactor);
// s20 * buoyancy term * STANDARDVISCOSITY / ((1 - VBAR20 STANDARDDENSITY) viscosity), and its exact
// inverse; the sign of s is kept.
double S20ToSapp(double s20, float viscosity, float density, float vbar, float hdFactor);
double SappToS20(double sapp, float viscosity, float density, float vbar, float hdFactor);
// d20 * ((temperature + 273.15) / STANDARDTEMPERATURE) * (STANDARDVISCOSITY / viscosity), and its
// inverse; temperature in °C.
double D20ToDapp(double d20, float viscosity, float temperature);
double DappToD20(double dapp, float viscosity, float temperature);

}  // namespace hydro

// Buoyant molar mass at 20 °C in water: M20 (1 - vbar20 STANDARDDENSITY), vbar20 = VBAR20 when not
// given.
float M20ToMbuoy20(float M20);
float M20ToMbuoy20(float M20, float vbar20);

// Svedberg equation. D20 (1e-7 cm^2/s) = |s20| 1e-6 STANDARDRT / ((1 - v STANDARDDENSITY) M), v =
// VBAR20 when not given; 0 when M is 0.
float SvedbergEqS20MtoD20(float s20, float M);
float SvedbergEqS20MtoD20(float s20, float M, float v);
// M = 1e-6 s20 STANDARDRT / ((1 - VBAR20 STANDARDDENSITY) D20); 0 unless D20 > 0; s20 keeps its sign.
float SvedbergEqS20D20toM(float s20, float D20);
// The same formula; 0 only when s20 or D20 is 0, so negative values give negative masses.
float SvedbergEqS20D20toMNegOK(float s20, float D20);

// Frictional coefficient (g/s) from M and s: (1 - vbar STANDARDDENSITY) M / NA / (1e-13 s). No
// guard: callers pass s != 0.
float CalculateFrictionalCoefficient20(float Mass, float sedcoeff, float vbar);
// Radius (m) of the anhydrous sphere of volume mass / NA * vbar * 1e-6 m^3; 0 when that volume
// is not positive (mass 0 or negative).
float CalculateAnHydrousRadius(float mass, float vbar);
// Radius (m) of the hydrated sphere of volume mass / NA * (vbar + hydration / STANDARDDENSITY)
// * 1e-6 m^3; 0 when mass is not positive (or the volume is not).
double CalculateHydratedRadius(float mass, float vbar, float hydration);
// The hydrated radius with VBAR20 and HYDRATION.
float CalculateRhHyd20(float mass);
// Friction of the anhydrous sphere: 6 pi STANDARDVISCOSITY r 1000 (g/s).
float CalculateAnHydrousf0(float mass, float vbar);
// f/f0 against the hydrated and the anhydrous sphere, with VBAR20; 0 when sedcoeff or f0 is 0.
float CalculateHydratedFrictionalRatio20(float Mass, float sedcoeff);
float CalculateAnHydrousFrictionalRatio20(float Mass, float sedcoeff);
// Stokes radius (m) of D20 (cm^2/s); 0 when D is 0.
float CalculateD20toRh20(float diffcoeff);
// D20 (cm^2/s) of a Stokes radius (m). No guard: callers pass a radius != 0.
float CalculateRh20toD20(float radius);
// M from s20 and f/f0 with the anhydrous sphere of VBAR20; 0 when s20 is 0 or there is no such
// sphere (s20 and the buoyancy of opposite signs, or f/f0 not positive).
float CalculateS20andff0ToM(float s20, float ff0);
// s20 from M and f/f0 with the anhydrous sphere of VBAR20; 0 when Mass, ff0 or f0 is 0.
float CalculateM20andff0ToS20(float Mass, float ff0);
