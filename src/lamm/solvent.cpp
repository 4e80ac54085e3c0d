// Inhomogeneous solvent: per-node factors of the local viscosity (eta_std/eta(r), applied to s
// and D) and buoyancy ((1 - vbar rho(r))/(1 - vbar rho_std), applied to s) for a static linear
// gradient, a compressible solvent under the pressure of the spinning column, or the dynamic
// gradient of a co-sedimenting solute; and the finite-element matrices of linear hat functions
// with the factors interpolated linearly between the nodes.
#include <cmath>

#include "lamm/lamm_ideal.h"
#include "numeric/constants.h"
#include "numeric/regrid.h"

namespace {
constexpr double kEtaStd = STANDARDVISCOSITY;  // Pa s
constexpr double kRhoStd = STANDARDDENSITY;    // g/ml

// a_1 + f_2 a_2 sqrt(c) + f_3 a_3 c + f_4 a_4 c^2 + f_5 a_5 c^3 (+ f_6 a_6 c^4), the terms the
// list holds.
double SolventPolynomial(const double* a, int n, double c, int terms) {
  const double rootc = c > 0 ? std::sqrt(c) : 0;
  const double x[] = {0, 1, 1e-3 * rootc, 1e-2 * c, 1e-3 * c * c, 1e-4 * c * c * c,
                      1e-6 * c * c * c * c};
  double v = 0;
  for (int k = 1; k <= n && k <= terms; ++k) v += a[k] * x[k];
  return v;
}

// Three-point Gauss-Legendre nodes and weights on [0, 1]: exact for the quintic integrands of
// the sedimentation matrix.
constexpr double kGaussX[3] = {0.1127016653792583, 0.5, 0.8872983346207417};
constexpr double kGaussW[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
}  // namespace

double CLammIdeal::CLConcToVisc(double c) {
  if (!CLpViscosityCoefficients || CLnViscosityCoeffs < 1) return kEtaStd;
  return kEtaStd * SolventPolynomial(CLpViscosityCoefficients, CLnViscosityCoeffs, c, 5);
}

double CLammIdeal::CLConcToDens(double c) {
  if (!CLpDensityCoefficients || CLnDensityCoeffs < 1) return kRhoStd;
  return SolventPolynomial(CLpDensityCoefficients, CLnDensityCoeffs, c, 6);
}

void CLammIdeal::CLCalculateLocalDensity(double* out, const double* grid, double rho0,
                                         double kappa) {
  const int n = CLnGridSize;
  const double omega = CLOmega * kRpmToRadPerSec, m = CLMeniscus;
  for (int i = 1; i <= n; ++i) {
    if (kappa == 0) {
      out[i] = rho0;
      continue;
    }
    const double r = grid[i];
    out[i] = rho0 / (1 - 1000 * rho0 * 0.5 * omega * omega * kappa * 1e-6 * (r * r - m * m) * 1e-4);
  }
}

void CLammIdeal::CLInitializeSolvent(const double* grid) {
  const int n = CLnGridSize;
  if (n < 2 || !grid) return;
  if (CLnGridSolvent != n) ReleaseSolventVectors();
  if (!CLrelvisc) CLrelvisc = dvector(1, n);
  if (!CLrelbuoy) CLrelbuoy = dvector(1, n);
  if (!CLlocalpressuredensity) CLlocalpressuredensity = dvector(1, n);
  if (!CLC2inMacroGrid) CLC2inMacroGrid = dvector(1, n);
  CLnGridSolvent = n;
  const double buoyStd = 1 - double(CLVBAR) * kRhoStd;
  for (int i = 1; i <= n; ++i) CLC2inMacroGrid[i] = CLC2IniConc;
  if (CLbCompressibleSolvent) {
    CLCalculateLocalDensity(CLlocalpressuredensity, grid, CLbufferdensity, CLCOMPRESSIBILITY);
    for (int i = 1; i <= n; ++i) {
      CLrelvisc[i] = 1 / double(CLbufferrelviscosity);
      CLrelbuoy[i] = (1 - double(CLVBAR) * CLlocalpressuredensity[i]) / buoyStd;
    }
  } else if (CLbLinearSolventGradient) {
    const double r1 = grid[1], rn = grid[n];
    for (int i = 1; i <= n; ++i) {
      const double x = (grid[i] - r1) / (rn - r1);
      CLrelvisc[i] = kEtaStd / (CLstartvisc + (CLendvisc - CLstartvisc) * x);
      CLrelbuoy[i] = (1 - double(CLVBAR) * (CLstartdens + (CLenddens - CLstartdens) * x)) / buoyStd;
      CLlocalpressuredensity[i] = CLstartdens + (CLenddens - CLstartdens) * x;
    }
  } else if (CLbDynamicGradient) {
    const double visc = kEtaStd / CLConcToVisc(CLC2IniConc);
    const double dens = CLConcToDens(CLC2IniConc);
    if (CLbDynamicGradientWithCompressibility)
      CLCalculateLocalDensity(CLlocalpressuredensity, grid, kRhoStd, CLCOMPRESSIBILITY);
    for (int i = 1; i <= n; ++i) {
      CLrelvisc[i] = visc;
      if (CLbDynamicGradientWithCompressibility) {
        CLpressuredensinc = float(CLlocalpressuredensity[i] - kRhoStd);
        CLrelbuoy[i] = (1 - (dens + CLlocalpressuredensity[i] - kRhoStd) * double(CLVBARPHI)) / buoyStd;
      } else {
        CLlocalpressuredensity[i] = kRhoStd;
        CLrelbuoy[i] = (1 - double(CLVBARPHI) * dens) / buoyStd;
      }
    }
  } else {
    for (int i = 1; i <= n; ++i) {
      CLrelvisc[i] = CLrelbuoy[i] = 1;
      CLlocalpressuredensity[i] = kRhoStd;
    }
  }
}

void CLammIdeal::CLUpdateSolvent(const double* grid) {
  if (!CLbDynamicGradient || !CLSedimentSecondComponent || !CLC2itervecalloc || !CLC2Grid ||
      !CLC2Free || !CLrelvisc || !CLrelbuoy || !CLC2inMacroGrid || !grid)
    return;
  const int n = CLnGridSolvent;
  O1LinearMapToNewGrid(n, grid, CLC2inMacroGrid, CLC2nGridSize, CLC2Grid, CLC2Free);
  const double buoyStd = 1 - double(CLVBAR) * kRhoStd;
  for (int i = 1; i <= n; ++i) {
    const double c = CLC2inMacroGrid[i];
    double dens = CLConcToDens(c);
    if (CLbDynamicGradientWithCompressibility && CLlocalpressuredensity) {
      CLpressuredensinc = float(CLlocalpressuredensity[i] - kRhoStd);
      dens += CLlocalpressuredensity[i] - kRhoStd;
    }
    CLrelvisc[i] = kEtaStd / CLConcToVisc(c);
    CLrelbuoy[i] = (1 - double(CLVBARPHI) * dens) / buoyStd;
  }
}

double CLammIdeal::CLGetAverageSinSolvent(double s) {
  const double buoyStd = 1 - double(CLVBAR) * kRhoStd;
  double fv = 1, fb = 1;
  if (CLbLinearSolventGradient) {
    fv = (kEtaStd / CLstartvisc + kEtaStd / CLendvisc) / 2;
    fb = ((1 - double(CLVBAR) * CLstartdens) / buoyStd + (1 - double(CLVBAR) * CLenddens) / buoyStd) / 2;
  } else if (CLbCompressibleSolvent) {
    fv = 1 / double(CLbufferrelviscosity);
    fb = (1 - double(CLVBAR) * CLbufferdensity) / buoyStd;
  } else if (CLbDynamicGradient) {
    fv = 1 / double(CLbufferrelviscosity);
    fb = (1 - double(CLVBARPHI) * CLbufferdensity) / buoyStd;
  }
  return s * fb * fv;
}

double CLammIdeal::CLMHA1InhomogeneousSolvent(int i, int j, const double* grid, int n) {
  if (n > CLnGridSize) n = CLnGridSize;
  if (i < 1 || j < 1 || i > n || j > n || std::abs(i - j) > 1 || !CLrelvisc) return 0;
  const double* eta = CLrelvisc;
  // Integral of r eta over the element [p, p + 1], divided by its length squared.
  auto element = [&](int p) {
    const double a = grid[p], b = grid[p + 1];
    return (2 * eta[p] * a + eta[p] * b + eta[p + 1] * a + 2 * eta[p + 1] * b) / (6 * (b - a));
  };
  if (j == i - 1) return -element(i - 1);
  if (j == i + 1) return -element(i);
  double v = 0;
  if (i > 1) v += element(i - 1);
  if (i < n) v += element(i);
  return v;
}

double CLammIdeal::CLMHA2InhomogeneousSolvent(int i, int j, const double* grid, int n) {
  if (n > CLnGridSize) n = CLnGridSize;
  if (i < 1 || j < 1 || i > n || j > n || std::abs(i - j) > 1 || !CLrelvisc || !CLrelbuoy)
    return 0;
  const double* eta = CLrelvisc;
  const double* beta = CLrelbuoy;
  // Integral over the element [p, p + 1] of u^k eta beta phi_i' phi_j, u = r - r_i, k = 0, 1, 2:
  // r^2 = r_i^2 + 2 r_i u + u^2, so the large r_i^2 parts of the two elements of a diagonal
  // entry cancel before they are scaled.
  struct Moments {
    double m0 = 0, m1 = 0, m2 = 0;
  };
  const double ri = grid[i];
  auto element = [&](int p, Moments& out) {
    const double a = grid[p], b = grid[p + 1], h = b - a;
    const double dphi = i == p ? -1 / h : 1 / h;
    for (int q = 0; q < 3; ++q) {
      const double t = kGaussX[q], u = (a - ri) + t * h;
      const double e = eta[p] + t * (eta[p + 1] - eta[p]);
      const double f = beta[p] + t * (beta[p + 1] - beta[p]);
      const double phij = j == p ? 1 - t : t;
      const double w = kGaussW[q] * e * f * phij * h * dphi;
      out.m0 += w;
      out.m1 += w * u;
      out.m2 += w * u * u;
    }
  };
  Moments m;
  if (i > 1 && (j == i - 1 || j == i)) element(i - 1, m);
  if (i < n && (j == i + 1 || j == i)) element(i, m);
  return ri * ri * m.m0 + 2 * ri * m.m1 + m.m2;
}

double CLammIdeal::CLMHA1InhomogeneousSolventCorrBackDiff(const double* grid, int n) {
  if (n > CLnGridSize) n = CLnGridSize;
  if (n < 2 || !CLrelvisc) return 0;
  return grid[n] * CLrelvisc[n] / (grid[n] - grid[n - 1]);
}

double CLammIdeal::CLMHA2InhomogeneousSolventCorrBackDiff(const double* grid, int n) {
  if (n > CLnGridSize) n = CLnGridSize;
  if (n < 1 || !CLrelvisc || !CLrelbuoy) return 0;
  return grid[n] * grid[n] * CLrelvisc[n] * CLrelbuoy[n];
}
