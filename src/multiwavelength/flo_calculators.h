// The condition calculators: can the components of a mixture be told apart by their signals in a
// sedimentation-velocity run, and how far does noise in the data carry into their
// concentrations? The MSSV calculator takes chromophores that differ by their spectra over one to
// three wavelengths; the MCMC calculator fluorophores that differ by their time courses. Both
// model a boundary leaving the meniscus as r_b(t) = meniscus exp(k t), k = omega^2 s, in front of
// a plateau diluted as exp(-2 k t), with the bottom at 7.15 cm and a point every 0.002 cm.
#pragma once
#include <string>

#include "multiwavelength/state.h"

namespace platform {
class AppWindow;
class Window;
}  // namespace platform

constexpr double kCalcBottomCm = 7.15;      // bottom of the solution column, cm
constexpr double kCalcSpacingCm = 0.002;    // radial spacing of the data points, cm
constexpr double kCalcRelativeError = 0.01; // relative data error propagated (1 %)

// k = omega^2 s (1/s) for a rotor speed in rpm and s in S.
double CalcSedimentationRate(double rpm, double sSvedberg);
// Effective number of data points over times[1..n] (s): each time whose boundary lies below the
// bottom adds (bottom - r_b) exp(-2 k t) a_i / spacing; a[1..n] null means every a_i = 1.
double EffectiveDataPoints(const float* times, int n, double meniscus, double k, const double* a);
// 0.01 kappa / sqrt(N), or -1 when N is not above 0.
double PropagatedRelativeError(double kappa, double N);

// Spectral discrimination of the first n chromophore rows over n wavelengths: |det| over the
// product of the row norms (0 when a row is 0), in single precision; 1 for n = 1.
double ChromophoreDNorm(const float (&e)[NMAXWL + 1][NMAXWL + 1], int n);

// The report of one s-value of the MSSV condition part: the m x m spectra e, the eigenvalues
// eig[1..m] of their Gram matrix (descending), kappa, N and the D-norm.
std::string MSSVConditionReport(int m, const float (&e)[NMAXWL + 1][NMAXWL + 1], const float* eig,
                                double kappa, double N, double dnorm);
// The report of one s-value of the MCMC calculator for n active fluorophores: eigenvalues
// eig[1..n], the Gram matrix A[1..n][1..n] and the data noise (counts). With fewer than two
// active fluorophores only the condition-number line.
std::string MCMCConditionReport(int n, double kappa, const float* eig, float** A, double N,
                                float noise);

// The calculators' modal sequences (prompts, reports and, for MCMC, the plot of the weighted
// signals drawn at once into the window). The MSSV calculator keeps its spectra in
// MultiWLChromoExt and the D-norm in dMultiWLDNorm.
void RunDNormCalculator(platform::Window* owner);
void RunMWLConditionCalculator(platform::Window* owner, int m, float dnorm);
// The MCMC calculator forgets its plot before it returns (pCAdHocPlot, pAdHocPlot and
// bAdHocPlotShown cleared); the window then repaints.
void RunMCMCConditionCalculator(platform::AppWindow* window);
