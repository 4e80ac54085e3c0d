// Method and grid choice of a Lamm run: Claverie finite elements with Crank-Nicolson steps for
// slow species, the moving-hat grid for fast ones; the smallest grid that resolves the
// boundary's diffusion spread sqrt(D t) where it enters the fitted window; and whether back
// diffusion from the bottom can be left out because the equilibrium gradient
// exp(sigma (r^2 - b^2)), sigma = omega^2 M_b/(2RT), keeps it away from the fitted window.
#include <cmath>

#include "experiment/scan_file.h"
#include "lamm/lamm_ideal.h"
#include "lamm/step_hold.h"
#include "numeric/constants.h"

namespace {
constexpr double kGasConstantFits = 8.31451;  // J/(mol K), as in the stored fits
constexpr double kTwoRFits = 166289440.0;     // 2R in erg/(mol K) (R = 8.314472e7)
constexpr int kSmallestGrid = 5;              // nodes the solver and the interpolation need
constexpr double kLargestSearchedGrid = 1e6;  // start of the moving-hat reduction at most
constexpr float kSmallestSpread = 0.001f;     // cm
constexpr float kMeniscusClearance = 0.001f;  // cm
}  // namespace

int CLammIdeal::CLClampGridSize(double n) const {
  if (!(n <= CLnGridSizeUpperLimit)) n = CLnGridSizeUpperLimit;  // also catches NaN
  if (n < CLnGridSizeLowerLimit) n = CLnGridSizeLowerLimit;
  if (n < kSmallestGrid) n = kSmallestGrid;
  return int(n);
}

void CLammIdeal::CLSelectLammAlgorithm() {
  if (CLbSelfAssociation || CLbNonIdealInteract) {
    CLbClaverieCN = true;
    CLbFixedDt = false;
    CLbMovingGrid = false;
    CLbOptimizeClaverieGrid = false;
    CLbAutoDynamicGridSize = false;
    return;
  }
  if (!CLbAutoSimMethod || !pXLADataToSimulate || CLNFILES < 1) return;
  double threshold = CLSCHANGEMETHOD;
  if (CLbOptimizeClaverieGrid && CLbAutoDynamicGridSize && !CLbBandAnalysis &&
      !CLbSynthBoundStepAnalysis)
    threshold = CLSCHANGEMETHODOPT;
  if (CLSedcoeff < 0 && CLDiffcoeff < 1e-8) threshold *= 0.1;
  const XLAPARAMETER& last = pXLADataToSimulate[FileOfPosition(CLNFILES)];
  const float f = float(last.Omega * 3.3333333333333335e-05);  // speed / 30000 rpm
  if (std::fabs(CLSedcoeff) >= threshold / (double(f) * double(f))) {
    if (!CLbMovingGrid) {
      CLbMovingGrid = true;
      CLbAutoGridSed = true;
      CLbClaverieCN = false;
    }
  } else if (!CLbClaverieCN) {
    CLbClaverieCN = true;
    CLbFixedDt = false;
    CLbMovingGrid = false;
  }
}

void CLammIdeal::CLSetGridSize() {
  const double s = CLSedcoeff, D = CLDiffcoeff, m = CLMeniscus, b = CLBottom;
  if (CLbSelfAssociation || CLbNonIdealInteract) {
    CLbCantUseGridCutoffs = true;
    CLnGridSize = CLnDefaultGridSize;
    CLInitializeIterationVectors();
    if (CLTestNoBackDiffusion(CLSedCoeffMo, CLDiffcoeffMo)) CLbShutOffBackDiffusion = true;
    return;
  }
  const bool specialLoading = CLbBandAnalysis || CLbSynthBoundStepAnalysis;
  bool wantDynamic = false;
  float rmin = 0;
  if (!CLbAutoDynamicGridSize || specialLoading || D <= 0) {
    CLnGridSize = CLnDefaultGridSize;
  } else if (CLff0 < 0.5f) {
    CLbShutOffBackDiffusion = false;
    CLbCantUseGridCutoffs = true;
    CLnGridSize = CLnDefaultGridSize;
  } else {
    CLbCantUseGridCutoffs = false;
    CLbShutOffBackDiffusion = CLTestNoBackDiffusion(s, D);
    rmin = CLFitLeftLim;
    if (rmin < float(m + kMeniscusClearance)) rmin = float(m + kMeniscusClearance);
    // Distance the boundary travels during the acceleration ramp (omega = alpha t).
    const double alpha = CLRotorAcceleration * kRpmToRadPerSec;
    const double rampTravel =
        std::fabs(s) * (1.0 / 3.0) * 1e-13 * alpha * alpha * m * CLRampTime * CLRampTime * CLRampTime;
    // Time at which the boundary reaches rmin.
    double tmin;
    if (rmin - m <= rampTravel)
      tmin = (rmin - m) / (std::fabs(CLOmOmS) * rmin);
    else
      tmin = (rmin - rampTravel - m) / (std::fabs(CLOmOmS) * rmin) + CLRampTime;
    float spread = float(std::sqrt(D * tmin));
    if (!(spread >= kSmallestSpread)) spread = kSmallestSpread;
    double n0 = std::floor((b - m) * CLfGridSizePPS / spread);
    CLfMinClaverieMinr = rmin;
    // Moving hat: the fewest nodes whose first spacing still resolves the spread.
    const double q = b / m;
    const double resolution = spread / CLfGridSizePPS;
    double N = n0 < kLargestSearchedGrid ? n0 : kLargestSearchedGrid;
    while (CLnGridSizeLowerLimit < N) {
      const double firstSpacing = m * (std::pow(q, 1.5 / (N - 1)) - std::pow(q, 0.5 / (N - 1)));
      if (firstSpacing > resolution) {
        N += 1;
        break;
      }
      N -= 1;
    }
    HoldLammGridSize(*this, &n0, &N);
    CLfMinClaverieGridSize = float(n0);
    CLfMinMovingHatGridSize = float(N);
    CLnGridSize = CLClampGridSize(std::floor(CLbMovingGrid ? CLfMinMovingHatGridSize
                                                           : CLfMinClaverieGridSize));
    wantDynamic = CLbClaverieCN && !CLbMovingGrid && CLbOptimizeClaverieGrid &&
                  CLbShutOffBackDiffusion && !specialLoading;
  }
  CLInitializeIterationVectors();
  if (D == 0) {
    CLbShutOffBackDiffusion = false;
    return;
  }
  const double Mb = s * kSvedberg * kGasConstantFits * 1e7 * (CLTEMPERATURE + kKelvinAtZeroCelsius) / D;
  if (Mb < -1e7 && D < 1e-8 && s < -10)
    CLbShutOffBackDiffusion = true;
  else if (wantDynamic)
    CLMakeClaverieGridDynamic(rmin);
}

bool CLammIdeal::CLTestNoBackDiffusion(double s, double D) {
  if (CLbForceShutOffBackDiffusion) return true;
  if (!CLbSettingsMayShutOffBackDiffusion) return false;
  if (s <= 0 || D <= 0) return false;
  if (!pXLADataToSimulate || CLNFILES < 1) return false;
  const XLAPARAMETER& last = pXLADataToSimulate[FileOfPosition(CLNFILES)];
  const double T = last.Temperature + kKelvinAtZeroCelsius;
  const double w = last.Omega * kRpmToRadPerSec;
  const double Mb = kSvedberg * s * kGasConstantFits * 1e7 * T / D;
  const double a = w * w / (T * kTwoRFits);
  const double sigma = Mb * a;  // cm^-2
  const double b = CLBottom, m = CLMeniscus, Rf = CLFitRightLim;
  if (sigma > 100) return true;
  if ((b * b - Rf * Rf) * sigma > 100) return true;
  // Equilibrium concentration at the outer fit limit relative to the loading.
  const double cellAverage =
      (std::exp((b * b - Rf * Rf) * sigma) - std::exp((m * m - Rf * Rf) * sigma)) / (2 * sigma) /
      ((b * b - m * m) * 0.5);
  const double rho = 1 / cellAverage;
  return rho < CLSettingsBackDiffusionLimit;
}
