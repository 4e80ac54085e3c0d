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
  const auto inside = [](double t) { return t > kAbsoluteZeroCelsius && t <= kMaxTemperatureCelsius; };
  if (inside(celsius)) {
    // The temperature is kept in single precision and written in the shortest text that reads
    // back as that float: the text read back must lie inside the range too (-273.1499999 is
    // kept as the float of -273.15 and written "-273.15").
    const std::string stored = ExactDecimal(static_cast<float>(celsius));
    double back = 0;
    if (!WholeDecimal(stored, &back) || inside(back)) return "";
    return PrintfText("the %s of %s C is kept as %s C, outside its range: above %g C (absolute "
                      "zero) and at most %g C",
                      field.c_str(), ExactDecimal(celsius).c_str(), stored.c_str(),
                      kAbsoluteZeroCelsius, kMaxTemperatureCelsius);
  }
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
