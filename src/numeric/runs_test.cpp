// Runs test with the normal approximation and a continuity correction of +0.5 (Wald and
// Wolfowitz 1940): R = 2 np nn / N + 1, sigma^2 = 2 np nn (2 np nn - N) / (N^2 (N - 1)),
// z = |(runs - R + 0.5) / sigma|. Counts are kept in single precision.
#include "numeric/runs_test.h"

#include <cmath>

float RunsZ(const float* const* ppData, const float* const* ppFit, int nsetstart, int nsetend,
            const int* timeorder, const int* nIndexStart, const int* nIndexEnd, int NFILES) {
  if (NFILES == 0 || nsetstart == nsetend) return 0.0f;
  float np = 0, nn = 0, runs = 0;
  for (int s = nsetstart; s <= nsetend; ++s) {
    const int f = timeorder[s];
    if (f < 1 || f > NFILES) continue;  // not a data set of this experiment
    bool positiveRun = false;
    for (int i = nIndexStart[f]; i <= nIndexEnd[f]; ++i) {
      const float residual = ppData[f][i] - ppFit[f][i];
      const bool positive = residual > 0;
      if (positive)
        np += 1;
      else
        nn += 1;
      if (i == nIndexStart[f]) {
        runs += 1;  // each set opens a run
        positiveRun = positive;
      } else if (positive && !positiveRun) {
        runs += 1;
        positiveRun = true;
      } else if (residual < 0 && positiveRun) {
        runs += 1;
        positiveRun = false;
      }
    }
  }
  const float n = np + nn;
  if (n == 0 || n == 1) return 0.0f;
  const float product = 2 * np * nn;
  const float expected = product / n + 1;
  const float sigma = std::sqrt(product * (product - np - nn) / (n * n * (n - 1)));
  if (sigma == 0) return 0.0f;
  return std::fabs((runs - expected + 0.5f) / sigma);
}
