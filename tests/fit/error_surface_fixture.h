// The linear test model of the error-surface tests: y = p1 + p2 x + p3 x² at x = 0..9 with
// sigma 0.1. Its reduced chi-square is exactly quadratic: holding parameters at t, the re-fitted
// value is (S_min + (t − θ̂)ᵀ Σ⁻¹ (t − θ̂)) / N with Σ the held block of A⁻¹ (A = JᵀWJ) and N = 10
// points. Reference values from NumPy (least squares, inverse) and SciPy (F quantiles).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fit/state.h"
#include "fit_problems.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "support/testing.h"

namespace es_test {

inline const std::vector<double> kEsX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
inline const std::vector<double> kEsY = {1.7041, 1.9944, 2.9418, 3.3932, 3.8547,
                                         4.2284, 4.298,  4.6268, 4.6135, 4.9823};
constexpr double kEsTheta[3] = {1.6068672727272764, 0.688350606060603, -0.03651666666666633};
constexpr double kEsSmin = 16.87017543030299;
constexpr double kEsPoints = 10;
// A⁻¹ (symmetric).
constexpr double kEsAinv[3][3] = {
    {6.1818181818181512e-03, -2.5909090909090682e-03, 2.2727272727272516e-04},
    {-2.5909090909090726e-03, 1.6553030303030185e-03, -1.7045454545454422e-04},
    {2.2727272727272540e-04, -1.7045454545454428e-04, 1.8939393939393817e-05}};
// Critical variance ratios for 10 points and 3 parameters at P = 0.683 and 0.95 under the
// default F-statistics: 1 + 3 F(P; 3, 7) / 7.
constexpr double kEsRatio683 = 1.6056598486161642;
constexpr double kEsRatio95 = 2.862927742817635;

inline fit_test::CurveProblem EsQuadratic() {
  return fit_test::CurveProblem(
      {kEsTheta[0], kEsTheta[1], kEsTheta[2]},
      [](const std::vector<double>& p, double x) { return p[0] + p[1] * x + p[2] * x * x; },
      kEsX, kEsY, 0.1);
}

// Projected chi-square with parameter c (1-based) held at t.
inline double EsLineChi(int c, double t) {
  const double d = t - kEsTheta[c - 1];
  return (kEsSmin + d * d / kEsAinv[c - 1][c - 1]) / kEsPoints;
}

// Projected chi-square with parameters a < b (1-based) held at (s, t).
inline double EsAreaChi(int a, int b, double s, double t) {
  const double sxx = kEsAinv[a - 1][a - 1], syy = kEsAinv[b - 1][b - 1],
               sxy = kEsAinv[a - 1][b - 1];
  const double det = sxx * syy - sxy * sxy;
  const double u = s - kEsTheta[a - 1], v = t - kEsTheta[b - 1];
  return (kEsSmin + (syy * u * u - 2 * sxy * u * v + sxx * v * v) / det) / kEsPoints;
}

// The stores of a choice holding the parameters `held` (ascending, 1-based) of the values v.
inline void EsHold(const std::vector<float>& v, const std::vector<int>& held) {
  ConstrainedStores& s = TheConstrainedStores;
  s = ConstrainedStores{};
  s.nStartingParameters = s.nStartingParameters_pluslinear = 3;
  s.pStartingParameterStore = v;
  s.ppStartingParameterNames = {"", "p1", "p2", "p3"};
  s.nConstrainedParameters = static_cast<int>(held.size());
  s.nAfterConstrainParameters = 3 - s.nConstrainedParameters;
  s.pAfterConstrainParameterStore.assign(4, 0.0f);
  s.pConstrainedParameterStore = {0};
  s.pConstrainedParameterStoreCovarErrors = {0};
  s.ppConstrainedParameterNames = {""};
  s.piConstrainedParameterPosition = {0};
  for (int c : held) {
    const size_t k = static_cast<size_t>(c);
    s.pConstrainedParameterStore.push_back(v[k]);
    s.pConstrainedParameterStoreCovarErrors.push_back(
        static_cast<float>(std::sqrt(kEsAinv[c - 1][c - 1])));
    s.ppConstrainedParameterNames.push_back(s.ppStartingParameterNames[k]);
    s.piConstrainedParameterPosition.push_back(c);
  }
  s.pCurrentTESTFitParameterStore.assign(4, 0.0f);
  s.pCurrentTESTFitParameterStore2.assign(4, 0.0f);
}

// Largest distance, in steps, from a contour point to the ellipse of level L (dense sampling).
inline double EsStepsFromEllipse(const std::vector<float>& x, const std::vector<float>& y, int n, double L,
                        double xStep, double yStep) {
  const double sxx = kEsAinv[1][1], syy = kEsAinv[2][2], sxy = kEsAinv[1][2];
  const double q = kEsPoints * L - kEsSmin;  // vᵀΣ⁻¹v on the ellipse
  // v = √q · C u over the unit circle, C the Cholesky factor of Σ.
  const double c11 = std::sqrt(sxx), c21 = sxy / c11, c22 = std::sqrt(syy - c21 * c21);
  constexpr int kSamples = 20000;
  std::vector<double> ex(kSamples), ey(kSamples);
  for (int k = 0; k < kSamples; ++k) {
    const double a = 2 * M_PI * k / kSamples, u = std::cos(a), w = std::sin(a);
    ex[k] = kEsTheta[1] + std::sqrt(q) * c11 * u;
    ey[k] = kEsTheta[2] + std::sqrt(q) * (c21 * u + c22 * w);
  }
  double worst = 0;
  for (int i = 1; i <= n; ++i) {
    double best = 1e30;
    for (int k = 0; k < kSamples; ++k)
      best = std::min(best, std::max(std::fabs(ex[k] - x[i]) / xStep,
                                     std::fabs(ey[k] - y[i]) / yStep));
    worst = std::max(worst, best);
  }
  return worst;
}

inline std::vector<float> EsBestFit() {
  return {0, static_cast<float>(kEsTheta[0]), static_cast<float>(kEsTheta[1]),
          static_cast<float>(kEsTheta[2])};
}

// Fresh state, Marquardt-Levenberg re-fits (exact on this model), trajectories in a temp folder.
class ErrorSurfaceTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    FITTOL = 0.001f;
    bAUTOCONSTRAINEDFITWITHSIMPLEX = false;
    bAlternateFStatistics = true;  // df = parameters and points - parameters
    TEMPPATH = temp.File("");
  }
  testing_support::TempDir temp;
};

}  // namespace es_test
