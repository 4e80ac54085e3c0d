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

// A value outside [least, most] (above least when aboveLeast) as its message names it: as "%g"
// prints it, or with all its digits where that text reads as a value inside the range
// (1.000001e15 printed "1e+15" beside a limit of 1e+15).
std::string OutOfRangeText(double v, double least, double most, bool aboveLeast);

// A temperature is held to its range also as single precision keeps it and a file writes it
// (the shortest text of that float, read back).
std::string TemperatureRangeError(const std::string& field, double celsius);
std::string VbarRangeError(const std::string& field, double vbar);
