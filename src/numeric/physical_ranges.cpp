#include "numeric/physical_ranges.h"

#include "numeric/decimal_text.h"
#include "numeric/printf_text.h"

std::string OutOfRangeText(double v, double least, double most, bool aboveLeast) {
  const std::string shown = PrintfText("%g", v);
  double back = 0;
  const bool inside = WholeDecimal(shown, &back) && (aboveLeast ? back > least : back >= least) &&
                      back <= most;
  return inside ? ExactDecimal(v) : shown;
}

std::string TemperatureRangeError(const std::string& field, double celsius) {
  if (celsius > kAbsoluteZeroCelsius && celsius <= kMaxTemperatureCelsius) return "";
  return PrintfText("the %s of %s C is outside its range: above %g C (absolute zero) and at most "
                    "%g C",
                    field.c_str(),
                    OutOfRangeText(celsius, kAbsoluteZeroCelsius, kMaxTemperatureCelsius, true).c_str(),
                    kAbsoluteZeroCelsius, kMaxTemperatureCelsius);
}

std::string VbarRangeError(const std::string& field, double vbar) {
  if (vbar > 0 && vbar <= kMaxPartialSpecificVolume) return "";
  return PrintfText("the %s of %s ml/g is outside its range: above 0 and at most %g ml/g",
                    field.c_str(), OutOfRangeText(vbar, 0, kMaxPartialSpecificVolume, true).c_str(),
                    kMaxPartialSpecificVolume);
}
