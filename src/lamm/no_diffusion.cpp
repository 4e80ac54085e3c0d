// Lamm equation without diffusion, solved in closed form. For an incompressible solvent the
// material moves along r(t) = r0 exp(omega^2 s t), so the boundary sits at m exp(omega^2 s t)
// and the plateau is diluted radially to c0 exp(-2 omega^2 s t). In a compressible solvent the
// density rises with pressure and the velocity falls with radius: dr/dt = A r (K - B r^2), whose
// closed-form characteristics carry the concentration. The full rotor speed applies from time 0.
//
// With the scanner time correction the plateau at radius r is diluted up to the moment the scanner
// reaches r, c0 exp(-2k (t + (r - m)/v)); it is not in addition taken at the time the scanner meets
// the boundary, which would count the time from the meniscus to the boundary twice.
#include <cmath>
#include <vector>

#include "experiment/scan_file.h"
#include "lamm/lamm_ideal.h"
#include "numeric/constants.h"
#include "numeric/messages.h"
#include "numeric/regrid.h"

namespace {
constexpr double kCmPerM = 100.0;
constexpr double kCharacteristicsReach = 0.001;  // cm beyond the last radius

// Linear interpolation of (x[1..m], y[1..m]) (ascending x) at t, constant beyond the ends.
float InterpolatePairs(const std::vector<double>& x, const std::vector<double>& y, int m,
                       double t) {
  if (t <= x[1]) return float(y[1]);
  for (int i = 2; i <= m; ++i)
    if (t <= x[size_t(i)])
      return float(y[size_t(i - 1)] + (y[size_t(i)] - y[size_t(i - 1)]) * (t - x[size_t(i - 1)]) /
                                           (x[size_t(i)] - x[size_t(i - 1)]));
  return float(y[size_t(m)]);
}
}  // namespace

bool CLammIdeal::CLSimulateNoSedNoDiff() {
  for (int f = 1; f <= CLNFILES; ++f) {
    float* row = CLTargetRow(f);
    const float* radii = CLTargetRadii(f);
    const int n = CLTargetCount(f);
    if (!row || !radii) continue;
    O1LinearMapToNewGrid(n, radii, row, CLnGridSize, CLGrid, CLFree);
    CLApplyFluorescenceCorrections(f, row, radii, n);
  }
  CLAddTemporaryRows();
  return true;
}

bool CLammIdeal::CLSimulateNoDiff() {
  bool ok = true;
  for (int f = 1; f <= CLNFILES; ++f) {
    float* row = CLTargetRow(f);
    const float* radii = CLTargetRadii(f);
    const int n = CLTargetCount(f);
    if (!row || !radii) continue;
    const double t = CLAbsOffsetTime + pXLADataToSimulate[f].ElapsedSeconds;
    if (!CLLammNoDiffvec(float(CLIniUniConc), t, radii, row, n)) ok = false;
    CLApplyFluorescenceCorrections(f, row, radii, n);
  }
  CLAddTemporaryRows();
  return ok;
}

bool CLammIdeal::CLLammNoDiffvec(float c0, double t, const float* r, float* out, int n) {
  if (CLVariableRotorSpeed) {
    ErrorMessage("\nCLLammNoDiffvec not implemented for CLVariableRotorSpeed", 0);
    return false;
  }
  const double m = CLMeniscus, b = CLBottom;
  const double k = CLOmOmS;
  const bool scannerTime = CLfAbsorbanceScanVelocity > 0 && CLbCorrectAbsorbanceTimeRes;
  const double v = CLfAbsorbanceScanVelocity / kSecondsPerMinute;  // cm/s

  if (!CLbCompressibleSolvent) {
    const double start = k > 0 ? m : b;
    double rb = start * std::exp(k * t);
    const double cp = c0 * std::exp(-2 * k * t);
    const bool twoBoundaries = CLbBandAnalysis || CLbSynthBoundStepAnalysis;
    const double edge = m + double(CLbandthickness);
    double rb2 = edge * std::exp(k * t);
    if (scannerTime) {
      // The scanner meets the boundary (rb - m) / v after the scan started; the dilution of
      // each point up to the moment the scanner reaches it is g(r) below.
      const double dt = (rb - m) / v;
      rb = start * std::exp(k * (t + dt));
      if (twoBoundaries) {
        const double dt2 = (rb2 - m) / v;
        rb2 = edge * std::exp(k * (t + dt2));
      }
    }
    const float frb = float(rb), frb2 = float(rb2);
    for (int i = 1; i <= n; ++i) {
      const float ri = r[i];
      const double g = scannerTime ? std::exp(-2 * k * (ri - m) / v) : 1.0;
      const double plateau = cp * g;
      double value;
      if (twoBoundaries) {  // band, inverted band, synthetic boundary
        const bool between = ri < frb2;
        if (ri < frb) value = 0;
        else if (CLbBandAnalysis && !CLbInvertBand) value = between ? plateau : 0;
        else if (CLbBandAnalysis) value = between ? 0 : plateau;
        else value = between ? CLpresteppercent * plateau : plateau;
      } else if (k > 0) {
        value = ri < frb ? 0 : plateau;
      } else {
        value = ri <= frb ? plateau : 0;
      }
      out[i] = float(value);
    }
  } else {
    // SI units: radii in m, density kg/m^3, vbar m^3/kg.
    const double kappa = 1e-6 * CLCOMPRESSIBILITY;
    const double rho0 = 1000.0 * CLbufferdensity;
    const double vbar = 0.001 * CLVBAR;
    const float sexp = float((1 - CLVBAR * CLbufferdensity) * (CLSedcoeff * 1e-13 / CLbufferrelviscosity) /
                             (1 - CLVBAR * STANDARDDENSITY));
    const XLAPARAMETER& last = pXLADataToSimulate[FileOfPosition(CLNFILES)];
    const double w = last.Omega * kRpmToRadPerSec;
    const double C = 1 - vbar * rho0;
    const double B = vbar * rho0 * rho0 * w * w * kappa * 0.5;
    const double A = w * w * sexp / C;
    const double mm = m / kCmPerM;
    const double K = C + B * mm * mm;
    const double dt = scannerTime ? (m * std::exp(k * t) - m) / v : 0;
    const double Y = std::exp(2 * A * K * (t + dt));
    const double rb = kCmPerM * mm * std::sqrt(K) / std::sqrt((C + B * mm * mm * Y) / Y);
    // Characteristics from the scan's own radii (and one start beyond them, so that the pairs
    // always reach past the last radius).
    std::vector<double> R(size_t(n) + 2), c(size_t(n) + 2);
    int pairs = 0;
    for (int i = 1; i <= n + 1; ++i) {
      const double r0cm = i <= n ? r[i] : r[n] + 2 * kCharacteristicsReach;
      const double r0 = r0cm / kCmPerM;
      const double q = K + B * r0 * r0 * (Y - 1);
      ++pairs;
      R[size_t(pairs)] = kCmPerM * r0 * std::sqrt(K) / std::sqrt(q / Y);
      c[size_t(pairs)] = c0 * q * q / (K * K * Y);
      if (R[size_t(pairs)] > r[n] + kCharacteristicsReach) break;
    }
    const float frb = float(rb);
    int first = n + 1;
    for (int i = 1; i <= n; ++i) {
      if (r[i] < frb) {
        out[i] = 0;
      } else {
        first = i;
        break;
      }
    }
    if (first <= n) {
      const int nt = n - first + 1;
      std::vector<float> Rf(size_t(pairs) + 1), cf(size_t(pairs) + 1);
      for (int i = 1; i <= pairs; ++i) {
        Rf[size_t(i)] = float(R[size_t(i)]);
        cf[size_t(i)] = float(c[size_t(i)]);
      }
      if (!O1LinearMapToNewGrid(nt, r + (first - 1), out + (first - 1), pairs, Rf.data(),
                                cf.data())) {
        for (int i = first; i <= n; ++i) out[i] = InterpolatePairs(R, c, pairs, r[i]);
      }
    }
  }
  if (CLbCorrectAbsorbanceRadialRes)
    CLLogConvoluteScan(n, CLfAbsorbanceScanRadialResolution, r, out);
  return true;
}
