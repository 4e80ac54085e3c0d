// The physical ranges of values that a person or a file gives: the check of each returns "" for
// a value inside its range, else the message that names the field, the value and the range.
#pragma once

#include <string>

// Temperatures in °C: above absolute zero, at most kMaxTemperatureC (a solution's measurement).
constexpr double kAbsoluteZeroCelsius = -273.15;
constexpr double kMaxTemperatureCelsius = 200;
// Partial specific volumes in ml/g: above 0, at most kMaxPartialSpecificVolume (proteins lie near
// 0.73, lipids and detergents below 1.3).
constexpr double kMaxPartialSpecificVolume = 2;

std::string TemperatureRangeError(const std::string& field, double celsius);
std::string VbarRangeError(const std::string& field, double vbar);
