// Physical constants: program-wide single-precision values that nothing changes.
// STANDARDTEMPERATURE and STANDARDRT are derived from the others, each rounded to single
// precision; they are constant expressions, so no code can read them before they are set.
#pragma once

inline constexpr float _AVOGADRO_ = 6.02214e23f;               // 1/mol
inline constexpr float _GASCONSTANT_ = 8.314472e7f;            // erg/(mol K)
inline constexpr float _GASCONSTANT_KCALMOL_ = 0.0019872156f;  // kcal/(mol K)
inline constexpr float _BOLTZMANNCONSTANT_ = 1.38065e-23f;     // J/K
inline constexpr float _PI_ = 3.1415927f;
inline constexpr float STANDARDVISCOSITY = 0.001002f;  // water at 20 °C, Pa s
inline constexpr float STANDARDRELVISCOSITY = 1.0f;    // relative viscosity of the standard solvent
inline constexpr float STANDARDDENSITY = 0.99823f;     // water at 20 °C, g/mL
inline constexpr float _ABSOLUTETEMPERATURE_ = 273.15f;  // 0 °C in K
inline constexpr float NORMALTEMPERATURECELSIUS = 20.0f;  // standard temperature, °C
// 293.15 K.
inline constexpr float STANDARDTEMPERATURE = _ABSOLUTETEMPERATURE_ + 20.0f;
// RT at 20 °C in erg/mol (2.4373875e10).
inline constexpr float STANDARDRT = STANDARDTEMPERATURE * _GASCONSTANT_;
inline constexpr float FourholeRotorStretchModule = 8.62e-6f;   // rotor stretch modulus, 4-hole rotors
inline constexpr float EightholeRotorStretchModule = 9.59e-6f;  // rotor stretch modulus, 8-hole rotors
inline constexpr float WATERCOMPRESSIBILITY = 4.59e-4f;        // compressibility of water

// ---- Unit conversions (double) ----
#include <numbers>

inline constexpr double kRpmToRadPerSec = 2 * std::numbers::pi / 60;  // rpm -> rad/s
inline constexpr double kSvedberg = 1e-13;                             // s per S
inline constexpr double kSecondsPerMinute = 60.0;
inline constexpr double kSecondsPerHour = 3600.0;
inline constexpr double kSecondsPerMillisecond = 1e-3;
inline constexpr double kSecondsPerMicrosecond = 1e-6;
inline constexpr double kKelvinAtZeroCelsius = 273.15;
inline constexpr double kPoisePerCentipoise = 0.01;
inline constexpr double kMetresPerNanometre = 1e-9;
inline constexpr double kMetresPerAngstrom = 1e-10;
