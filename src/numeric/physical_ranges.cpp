#include "numeric/physical_ranges.h"

#include "numeric/printf_text.h"

std::string TemperatureRangeError(const std::string& field, double celsius) {
  if (celsius > kAbsoluteZeroCelsius && celsius <= kMaxTemperatureCelsius) return "";
  return PrintfText("the %s of %g C is outside its range: above %g C (absolute zero) and at most "
                    "%g C",
                    field.c_str(), celsius, kAbsoluteZeroCelsius, kMaxTemperatureCelsius);
}

std::string VbarRangeError(const std::string& field, double vbar) {
  if (vbar > 0 && vbar <= kMaxPartialSpecificVolume) return "";
  return PrintfText("the %s of %g ml/g is outside its range: above 0 and at most %g ml/g",
                    field.c_str(), vbar, kMaxPartialSpecificVolume);
}
