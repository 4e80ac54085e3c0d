// Checked narrowing of numbers: every conversion of a double (from a file, a person or a
// computation that may overflow) to an integer or a float goes through these. Values beyond the
// target's range saturate, NaN gives 0 for integers, and the conversion itself is never undefined.
#pragma once
#include <cfloat>
#include <climits>
#include <cmath>

// Truncation toward zero, held within the range of long.
inline long TruncToLong(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(LONG_MAX)) return LONG_MAX;
  if (v <= double(LONG_MIN)) return LONG_MIN;
  return long(v);
}

// Truncation toward zero, held within the range of int.
inline int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}

// Rounding down, held within the range of int.
inline int FloorToInt(double v) { return TruncToInt(std::floor(v)); }

// Float of a double; beyond the float range infinity of the same sign, as the hardware narrows.
inline float ToFloat(double v) {
  if (std::isnan(v)) return float(v);
  if (std::fabs(v) > double(FLT_MAX)) return v > 0 ? HUGE_VALF : -HUGE_VALF;
  return float(v);
}
