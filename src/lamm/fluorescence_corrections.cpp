// Fluorescence signal corrections of the simulated scans: the radial magnification gradient,
// the temporal drift (the fluorophore's photophysics and the laser power), the shadow of the
// excitation cone at the cell bottom and the radial blur of the optics (a Gaussian kernel over
// the scan's radii; points outside the cell carry weight but no signal).
//
// The kernel's length follows the data spacing and is capped at the number of radii, so a fine
// spacing cannot make an unbounded kernel; the general path stops at the reach or, on a scan
// without spacing, does nothing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "experiment/scan_file.h"
#include "lamm/fluorophores.h"
#include "lamm/lamm_ideal.h"
#include "numeric/constants.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"

namespace {
constexpr double kSecondsPerHourFlo = 3600;
// This tolerance is far above the single-precision step of radii near 6 cm (about 5e-7 cm), so
// rounding of the stored radii does not make the shared grid count as uneven.
constexpr double kCommonSpacingTolerance = 1e-5;  // cm
constexpr double kScanSpacingTolerance = 1e-8;    // cm
constexpr float kPiSingle = 3.1415927f;
constexpr double kNegligibleDrift = 1e-8;         // per hour
constexpr double kNegligibleGradient = 1e-5;      // magnification - 1
constexpr float kNegligibleWidth = 0.001f;  // cm, single precision: 0.001 itself is off
}  // namespace

// The object owns its copy and deletes the old one before filling the new, so tmpl must not be
// pFlo itself. A null tmpl leaves no fluorophore.
void CLammIdeal::CLCopyFluorophoreFrom(const CFluorophore* tmpl) {
  CLReleaseFluorophore();
  if (!tmpl) return;
  pFlo = new CFluorophore;
  tmpl->CopyFloTo(pFlo);
}

void CLammIdeal::CLReleaseFluorophore() {
  delete pFlo;
  pFlo = nullptr;
}

// The index i is 1-based. One outside the set changes nothing. Gradient, shadow and blur are only
// switched on here; a negligible value leaves the earlier setting in place.
void CLammIdeal::CLExtractAllFluorophoreParameters(const CAllFluorophores& set, int i) {
  if (i < 1 || i > set.nFLO || size_t(i) >= set.pFLO.size()) return;
  const double drift = set.LaserPowerTimeDrift;
  // Called even when the laser drift is negligible, because the fluorophore's own signal change
  // must still be loaded; only the linear part is then left out.
  CLSetFloMagDrift(&set.pFLO[size_t(i)], 1, std::fabs(drift) > kNegligibleDrift,
                   set.LaserPowerTimeDrift);
  if (std::fabs(set.RadialSigMagDrift - 1.0) > kNegligibleGradient)
    CLSetFloMagGradient(true, set.RadialSigMagDrift);
  const float cone = set.LaserConeDiameter, blur = set.ConvolutionRadius;
  // The shadow matters only if the fitted window reaches into the zone it and the blur can affect.
  // With bottom 7.2, cone 0.2 and blur 0.05 the zone starts at 6.95, so a right limit of 7.0
  // enables it and 6.9 does not.
  if (std::fabs(cone) > kNegligibleWidth && CLBottom - (double(cone) + blur) < CLFitRightLim)
    CLSetFloMagShadow(true, std::fabs(set.LaserConeDiameter));
  if (std::fabs(blur) > kNegligibleWidth)
    CLSetFloConvolution(true, std::fabs(set.ConvolutionRadius), set.FloMagConvolLevel);
}

// All arguments are checked before anything is stored, so a rejected call keeps the previous
// fluorophore and drift settings.
void CLammIdeal::CLSetFloMagDrift(const CFluorophore* tmpl, int wavelength, bool linear,
                                  float linearDriftPerHour) {
  if (!tmpl) {
    ErrorMessage("Error pFlotmpl ==0 in CLammIdeal", 0);
    return;
  }
  if (wavelength < 1) {
    ErrorMessage("Error loading wl < 1 in CLammIdeal", 0);
    return;
  }
  if (wavelength > tmpl->nWavelengths) {
    ErrorMessage("Error loading wl > max in CLammIdeal", 0);
    return;
  }
  CLCopyFluorophoreFrom(tmpl);
  iFloWl = wavelength;
  bFloMagDriftLinear = linear;
  CLFloMagDriftLinearPerSec = linearDriftPerHour / kSecondsPerHourFlo;
  bCLwithFloMagDrift = true;
}

// This overload leaves pFlo alone. While a fluorophore is loaded, its signal is used in place of
// the exponential set here.
void CLammIdeal::CLSetFloMagDrift(bool on, bool linear, float linearDriftPerHour,
                                  bool exponential, float expRatePerHour, float plateau) {
  if (!on) {
    bCLwithFloMagDrift = false;
    return;
  }
  bCLwithFloMagDrift = true;
  bFloMagDriftLinear = linear;
  CLFloMagDriftLinearPerSec = linearDriftPerHour / kSecondsPerHourFlo;
  bFloMagDriftExponential = exponential;
  CLFloMagDriftExpFactorPerSec = expRatePerHour / kSecondsPerHourFlo;
  // A plateau of 1 makes the exponential constant at 1, which is the neutral value.
  CLFloMagDriftExpMaxAmp = exponential ? plateau : 1;
}

// Stored as the gain per cm from the meniscus: magnification 1.02 gives 0.02, hence a factor of
// 1.01 at 0.5 cm.
void CLammIdeal::CLSetFloMagGradient(bool on, float magnification) {
  bCLwithFloMagGradient = on;
  CLFloMagGradientDelta = on ? double(magnification) - 1 : 0;
}

void CLammIdeal::CLSetFloMagShadow(bool on, float R) {
  bCLWithFloMagShadow = on;
  CLFloMagShadow = on ? R : 0;
}

void CLammIdeal::CLSetFloConvolution(bool on, float width, float reach) {
  if (!on || width <= kNegligibleWidth) {
    bCLwithFloConvolution = false;
    CLFloMagConvolution = 0;
    return;
  }
  bCLwithFloConvolution = true;
  CLFloMagConvolution = width;
  CLFloMagConvolutionDistFactor = reach;
  // A new width makes the old kernel stale. If the output grid is not loaded yet, the state stays
  // 0 and FloConvolution takes its general path.
  iCheckedDataEquidistant = 0;
  if (bCLOutputParamsLoadOK) {
    // The spacing check must come first, since SetUpConvolVector builds a kernel only when the
    // state is 1.
    CheckAreDataEquidistant();
    SetUpConvolVector();
  }
}

namespace {
// Falls from 1 at t = 0 towards the plateau A, whatever the sign of the rate. With A = 0.4 the
// value is 0.7 once the exponential has halved (0.6 * 0.5 + 0.4). A negative plateau cannot push
// the factor below 0.
double ExponentialDrift(const CLammIdeal& L, double t) {
  if (!L.bFloMagDriftExponential) return 1;
  const double A = L.CLFloMagDriftExpMaxAmp;
  const double v = (1 - A) * std::exp(-std::fabs(L.CLFloMagDriftExpFactorPerSec) * t) + A;
  return v < 0 ? 0 : v;
}
}  // namespace

double CLammIdeal::CLCalculateMagDriftFactor(double t) {
  if (!bCLwithFloMagDrift) return 1;
  const double P = bFloMagDriftLinear ? 1 + t * CLFloMagDriftLinearPerSec : 1;
  return P * (pFlo ? pFlo->GetRelativeTemporalSignalLevel(iFloWl, t) : ExponentialDrift(*this, t));
}

// Fills tmpMagDriftFactorVec[1..n] with one factor per radius. When it returns false for valid n
// and radii, the vector holds ones; with invalid arguments the old vector is left untouched.
bool CLammIdeal::CLCalculateMagDriftFactorVecRefined(double t, int n, const float* radii,
                                                     double rpm, double s) {
  if (n < 1 || !radii) return false;
  // Freed with the old length, so this has to precede the update of ntmpMagDriftFactorVec.
  free_dvector(tmpMagDriftFactorVec, 1, ntmpMagDriftFactorVec);
  tmpMagDriftFactorVec = dvector(1, n);
  ntmpMagDriftFactorVec = n;
  double* f = tmpMagDriftFactorVec;
  auto ones = [f, n] {
    for (int i = 1; i <= n; ++i) f[i] = 1;
  };
  if (!bCLwithFloMagDrift) {
    ones();
    return false;
  }
  const double P = bFloMagDriftLinear ? 1 + t * CLFloMagDriftLinearPerSec : 1;
  if (pFlo) {
    const double omega = rpm * kRpmToRadPerSec;
    // The last argument is omega² s, with the speed converted from rpm and s from svedbergs. On
    // failure, whatever was written to f is replaced by ones.
    if (!pFlo->GetRelativeTemporalSignalLevelRefined(iFloWl, t, n, radii, f,
                                                     omega * omega * s * kSvedberg)) {
      ones();
      return false;
    }
  } else {
    const double v = ExponentialDrift(*this, t);
    for (int i = 1; i <= n; ++i) f[i] = v;
  }
  for (int i = 1; i <= n; ++i) f[i] *= P;
  return true;
}

// Leaves the state at 1 for even spacing or 2 for uneven or unusable grids; the -1 is overwritten
// on every path.
void CLammIdeal::CheckAreDataEquidistant() {
  iCheckedDataEquidistant = -1;
  if (!bCLWithVariableOutputGrid) {
    const float* g = CLpOutputGrid;
    const int n = CLpnout;
    if (!g || n < 2) {
      iCheckedDataEquidistant = 2;
      return;
    }
    // Each interval is compared with the first one, not with its neighbour, so a slow change of
    // spacing cannot pass unnoticed.
    const double d0 = double(g[2]) - g[1];
    iCheckedDataEquidistant = 1;
    for (int i = 3; i <= n; ++i)
      if (std::fabs((double(g[i]) - g[i - 1]) - d0) > kCommonSpacingTolerance) {
        iCheckedDataEquidistant = 2;
        break;
      }
    return;
  }
  if (!CLppVarOutputGrid || !CLpVarnout || CLNFILES < 1 || !CLppVarOutputGrid[1] ||
      CLpVarnout[1] < 2) {
    iCheckedDataEquidistant = 2;
    return;
  }
  // The first scan's first interval is the reference for all scans, because they must share one
  // spacing. Null scans are skipped.
  const double d0 = double(CLppVarOutputGrid[1][2]) - CLppVarOutputGrid[1][1];
  iCheckedDataEquidistant = 1;
  for (int f = 1; f <= CLNFILES; ++f) {
    const float* g = CLppVarOutputGrid[f];
    if (!g) continue;
    for (int i = 2; i <= CLpVarnout[f]; ++i)
      if (std::fabs((double(g[i]) - g[i - 1]) - d0) > kScanSpacingTolerance) {
        iCheckedDataEquidistant = 2;
        return;
      }
  }
}

// Builds one half of the symmetric kernel; the centre weight 1 is implied. Any early return leaves
// no kernel and zero cell limits, which sends FloConvolution to its general path.
void CLammIdeal::SetUpConvolVector() {
  free_vector(pFloMagConvolutionVector, 1, iFloMagConvolutionVector);
  pFloMagConvolutionVector = nullptr;
  iFloMagConvolutionVector = 0;
  iConvolutionMen = iConvolutionBot = 0;
  if (iCheckedDataEquidistant != 1) return;
  const float* g = bCLWithVariableOutputGrid ? (CLppVarOutputGrid ? CLppVarOutputGrid[1] : nullptr)
                                             : CLpOutputGrid;
  const int n = bCLWithVariableOutputGrid ? (CLpVarnout ? CLpVarnout[1] : 0) : CLpnout;
  if (!g || n < 2) return;
  const double dx = double(g[2]) - g[1];
  if (!(dx > 0)) return;
  const double w = CLFloMagConvolution, reach = w * CLFloMagConvolutionDistFactor;
  // Smallest L with L dx >= reach, plus one; never longer than the scan.
  const double steps = std::ceil(reach / dx);
  // With reach 0.03 and dx 0.004, steps is 8 and the length 9. Comparing as double before the cast
  // keeps a huge step count from overflowing int.
  int length = steps < n ? int(steps) + 1 : n;
  if (length < 1) length = 1;
  pFloMagConvolutionVector = vector(1, length);
  iFloMagConvolutionVector = length;
  FloMagConvolutionVectorWidth = float(w);
  for (int j = 1; j <= length; ++j) {
    const double x = j * dx;
    // The exponent has no factor 1/2, so the weight at x = w is exp(-1), about 0.37.
    pFloMagConvolutionVector[j] = float(std::exp(-x * x / (w * w)));
  }
  if (bCLWithVariableOutputGrid) return;
  // First grid index at or beyond the meniscus. It stays 0 when the whole grid lies before it,
  // which disables the fast path.
  if (g[1] > CLMeniscus) {
    iConvolutionMen = 1;
  } else {
    for (int i = 1; i <= n; ++i)
      if (g[i] >= CLMeniscus) {
        iConvolutionMen = i;
        break;
      }
  }
  // Last grid index at or before the bottom, likewise 0 if there is none.
  if (g[n] < CLBottom) {
    iConvolutionBot = n;
  } else {
    for (int i = n; i >= 1; --i)
      if (g[i] <= CLBottom) {
        iConvolutionBot = i;
        break;
      }
  }
}

void CLammIdeal::FloMagShadow(float* values, const float* radii, int n, float bottom, float R) {
  if (!(R > 0) || !values || !radii) return;
  for (int i = 1; i <= n; ++i) {
    // x is the distance to the bottom, negative beyond it. Points farther away than R are
    // unaffected and those at least R beyond it become 0, which also keeps the acos argument
    // within -1..1.
    const float x = bottom - radii[i];
    if (x > R) continue;
    if (x <= -R) {
      values[i] = 0;
      continue;
    }
    const float theta = std::acos(x / R);
    // The hidden fraction is 0 at x = R, one half at x = 0 and approaches 1 at x = -R, so it joins
    // both outer cases without a jump.
    const float hidden = (2 * R * R * theta - x * R * std::sin(theta)) / (2 * kPiSingle * R * R);
    values[i] *= 1 - hidden;
  }
}

void CLammIdeal::FloConvolution(float* values, const float* radii, int n, float w, float k,
                                float meniscus, float bottom) {
  if (!values || !radii || n < 2 || !(w > 0)) return;
  const double delta = (double(radii[n]) - radii[1]) / (n - 1);
  if (!(delta > 0)) return;
  std::vector<double> out(size_t(n) + 1);
  const float* kernel = pFloMagConvolutionVector;
  // The cell limits are indices into CLpOutputGrid, so the fast path relies on radii being that
  // same grid.
  const bool fast = kernel && iCheckedDataEquidistant == 1 && iConvolutionMen != 0 &&
                    iConvolutionBot != 0 && !bCLWithVariableOutputGrid;
  if (fast) {
    // For reach 0.03 and spacing 0.004 this gives 7 neighbours per side. The cap prevents reading
    // past the kernel.
    int M = int(std::floor(double(k) * w / delta));
    if (M > iFloMagConvolutionVector) M = iFloMagConvolutionVector;
    // Every point carries the whole kernel's weight; only the neighbours inside the cell add.
    double W = 1;
    for (int j = 1; j <= M; ++j) W += 2 * double(kernel[j]);
    const int lo = iConvolutionMen, hi = iConvolutionBot;
    std::vector<double> v(values, values + n + 1);
    for (int i = 1; i <= n; ++i) {
      double S = v[size_t(i)];
      if (i - M >= lo && i + M <= hi) {
        // Both sides whole: the symmetric pairs, in two sums that do not wait on each other.
        double a = 0, b = 0;
        int j = 1;
        for (; j < M; j += 2) {
          a += kernel[j] * (v[size_t(i + j)] + v[size_t(i - j)]);
          b += kernel[j + 1] * (v[size_t(i + j + 1)] + v[size_t(i - j - 1)]);
        }
        // The loop takes two j at a time, so an odd M leaves one pair: M = 7 handles 1 to 6 above
        // and 7 here.
        if (j == M) a += kernel[j] * (v[size_t(i + j)] + v[size_t(i - j)]);
        S += a + b;
      } else {
        // The bounds keep i + j within lo..hi even for a point before the meniscus: i = 3, lo = 5,
        // M = 7 starts at j = 2.
        for (int j = std::max(1, lo - i), e = std::min(M, hi - i); j <= e; ++j)
          S += kernel[j] * v[size_t(i + j)];
        for (int j = std::max(1, i - hi), e = std::min(M, i - lo); j <= e; ++j)
          S += kernel[j] * v[size_t(i - j)];
      }
      out[size_t(i)] = S / W;
    }
  } else {
    const double reach = double(k) * w, w2 = double(w) * w;
    // Radii past either end are extrapolated with the mean spacing, so the kernel's weight there
    // still counts in W and the walk is sure to reach its end.
    auto radius = [&](int j) {
      if (j > n) return double(radii[n]) + (j - n) * delta;
      if (j < 1) return double(radii[1]) - (1 - j) * delta;
      return double(radii[j]);
    };
    for (int i = 1; i <= n; ++i) {
      const double rho = radii[i];
      double S = values[i], W = 1;
      for (int step : {1, -1}) {
        for (int j = i + step;; j += step) {
          const double x = radius(j);
          const double g = std::exp(-(x - rho) * (x - rho) / w2);
          W += g;
          if (j >= 1 && j <= n && x >= meniscus && x <= bottom) S += g * values[j];
          // Tested after adding, so the first point at or beyond the reach is still included.
          if (step > 0 ? x >= rho + reach : x <= rho - reach) break;
        }
      }
      out[size_t(i)] = S / W;
    }
  }
  // Written back only now, because every sum needs the unblurred neighbours.
  for (int i = 1; i <= n; ++i) values[i] = float(out[size_t(i)]);
}

// Gradient and drift scale each point first, then the shadow, and the blur comes last so that it
// mixes values already corrected.
void CLammIdeal::CLApplyFluorescenceCorrections(int f, float* row, const float* radii, int n) {
  if (!row || !radii || n < 1) return;
  if (!bCLwithFloMagGradient && !bCLwithFloMagDrift && !bCLWithFloMagShadow &&
      !bCLwithFloConvolution)
    return;
  // Drift needs the scan's time and speed; without them it is skipped and the other corrections
  // still run.
  if (bCLwithFloMagDrift && pXLADataToSimulate && f >= 1 && f <= CLNFILES) {
    const XLAPARAMETER& h = pXLADataToSimulate[f];
    tmpMagDriftFactorVecOK = CLCalculateMagDriftFactorVecRefined(
        CLAbsOffsetTime + h.RealTime, n, radii, h.Omega, CLSedcoeff);
  } else {
    tmpMagDriftFactorVecOK = false;
  }
  const bool drift = bCLwithFloMagDrift && tmpMagDriftFactorVecOK && ntmpMagDriftFactorVec >= n;
  for (int i = 1; i <= n; ++i) {
    if (bCLwithFloMagGradient)
      row[i] = float(row[i] * (1 + (radii[i] - CLMeniscus) * CLFloMagGradientDelta));
    if (drift) row[i] = float(row[i] * tmpMagDriftFactorVec[i]);
  }
  if (bCLWithFloMagShadow) FloMagShadow(row, radii, n, float(CLBottom), float(CLFloMagShadow));
  if (bCLwithFloConvolution)
    FloConvolution(row, radii, n, float(CLFloMagConvolution), float(CLFloMagConvolutionDistFactor),
                   float(CLMeniscus), float(CLBottom));
}
