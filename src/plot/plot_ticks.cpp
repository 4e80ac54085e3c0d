// Tick positions of a plot axis: decimal steps 10^floor(log10 span), halved when fewer than
// MinimalNumberOfLabels major ticks result; minor ticks at a fifth (or tenth) of the major step,
// or at log10(2..9) within each decade on a logarithmic axis. Step and first tick are held in
// single precision, the quotients taken in double precision.
#include <cmath>
#include <vector>

#include "numeric/cvector.h"
#include "plot/winplot.h"

namespace {

constexpr float kTickRangeLimit = 1e30f;  // larger magnitudes give no ticks
constexpr int kMaxTicks = 10000;
constexpr int kLastDigit = 9;  // log10(2..9) within a decade

// First tick s (a multiple of d not below min) and the count of ticks up to max.
void FirstAndCount(float min, float max, float d, float* s, int* n) {
  double q = std::floor(double(min) / double(d));
  *s = (q * d == double(min)) ? min : float((q + 1) * d);
  double c = std::floor((double(max) - double(*s)) / double(d)) + 1;
  *n = c > kMaxTicks ? kMaxTicks : (c < 0 ? 0 : int(c));
}

}  // namespace

void CWINPlot::ComputeTicks(int major, float min, float max, CVector** ticks) {
  if (ticks == nullptr) return;
  std::vector<float> t;
  if (std::fabs(min) > kTickRangeLimit || std::fabs(max) > kTickRangeLimit || min == max ||
      !std::isfinite(min) || !std::isfinite(max)) {
    *ticks = new CVector();
    return;
  }
  float d = float(std::pow(10.0, std::floor(std::log10(std::fabs(double(max) - min)))));
  float s;
  int n;
  FirstAndCount(min, max, d, &s, &n);
  if (TmpLogTicks && major == 0) {
    // Minor ticks of a logarithmic axis: log10(m) steps within each decade.
    for (int i = 1; i <= kLastDigit; ++i) {
      double v = s - (1 - std::log10(10.0 - i)) * d;
      if (!(v > min)) break;
      t.push_back(float(v));
    }
    for (int j = 0; j + 1 < n; ++j)
      for (int m = 2; m <= kLastDigit; ++m)
        t.push_back(float(double(s) + j * double(d) + std::log10(double(m)) * d));
    if (n > 0) {
      double last = double(s) + (n - 1) * double(d);
      for (int m = 2; m <= kLastDigit; ++m) {
        double v = last + std::log10(double(m)) * d;
        if (!(v < max)) break;
        t.push_back(float(v));
      }
    }
  } else {
    if (TmpLogTicks == 0 && n < MinimalNumberOfLabels) {
      d = float(d * 0.5);
      FirstAndCount(min, max, d, &s, &n);
    }
    if (major == 0) {
      d = n > 2 ? float(d * 0.2) : float(d * 0.1);
      FirstAndCount(min, max, d, &s, &n);
    }
    t.reserve(size_t(n));
    for (int i = 0; i < n; ++i) t.push_back(float(double(s) + i * double(d)));
  }
  *ticks = t.empty() ? new CVector() : new CVector(unsigned(t.size()), t.data(), 1);
}
