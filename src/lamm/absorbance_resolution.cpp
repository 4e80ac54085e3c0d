// Finite radial resolution of an absorbance scanner: the light reaching the detector is the
// Gaussian-weighted mean of the transmissions 10^-A over the slit, so the scan is convolved in
// transmission and turned back into absorbance. The width is taken as the full width at half
// maximum (sigma = width / 2.355); absorbances of 100 and more (no light) are left as they are.
#include <cmath>
#include <vector>

#include "lamm/absorbance_resolution.h"
#include "lamm/lamm_ideal.h"

namespace {
constexpr double kFwhmToSigma = 0.42462845010615713;  // 1/2.355
constexpr double kOpaque = 100;                        // absorbance without transmitted light

template <class T>
void ConvolveInTransmission(int n, double width, const T* r, const T* a, T* out) {
  const double sigma = width * kFwhmToSigma;
  const double reach = 2 * sigma;
  for (int i = 1; i <= n; ++i) {
    out[i] = a[i];
    if (!(a[i] < kOpaque)) continue;
    double transmitted = 0, weight = 0;
    const double ri = r[i];
    for (int j = i; j >= 1 && r[j] >= ri - reach; --j) {
      const double d = r[j] - ri;
      const double g = std::exp(-d * d / (sigma * sigma));
      transmitted += g * std::pow(10.0, -double(a[j]));
      weight += g;
    }
    for (int j = i + 1; j <= n && r[j] <= ri + reach; ++j) {
      const double d = r[j] - ri;
      const double g = std::exp(-d * d / (sigma * sigma));
      transmitted += g * std::pow(10.0, -double(a[j]));
      weight += g;
    }
    if (weight > 0 && transmitted > 0) out[i] = T(-std::log10(transmitted / weight));
  }
}
}  // namespace

void CLammIdeal::CLLogConvoluteScan(int n, double width, const double* radii,
                                    double* absorbances) {
  if (!CLconvabs || !radii || !absorbances) return;
  if (n > CLnGridSize) n = CLnGridSize;
  ConvolveInTransmission(n, width, radii, absorbances, CLconvabs);
  for (int i = 1; i <= n; ++i) absorbances[i] = CLconvabs[i];
}

void CLammIdeal::CLLogConvoluteScan(int n, float width, const float* radii, float* absorbances) {
  if (!radii || !absorbances || n < 1) return;
  std::vector<float> scratch(size_t(n) + 1);
  ConvolveInTransmission(n, double(width), radii, absorbances, scratch.data());
  for (int i = 1; i <= n; ++i) absorbances[i] = scratch[size_t(i)];
}

void LogConvoluteScan(int n, double width, const double* radii, double* absorbances) {
  if (!radii || !absorbances || n < 1) return;
  std::vector<double> scratch(size_t(n) + 1);
  ConvolveInTransmission(n, width, radii, absorbances, scratch.data());
  for (int i = 1; i <= n; ++i) absorbances[i] = scratch[size_t(i)];
}
