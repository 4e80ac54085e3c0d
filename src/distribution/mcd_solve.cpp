// Solver matrices, residual sums, densities and the partial-boundary alternation of the hybrid
// distributions.
//
// A partial-boundary step whose residual is computed over no points returns 0, so the
// alternation ends at once and never divides by zero. The alternation is converged when the
// residual has settled (1e-6, relative or absolute) and the amplitudes changed by at most 1e-8
// of the largest one in the last pair: on the residual alone a slowly converging alternation
// would stop with amplitudes a tenth of a percent away from the least-squares solution.
#include "distribution/mcd_solve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "experiment/experiment.h"
#include "numeric/messages.h"

std::function<void(double)> PBTIRIStepHook;

double MCDPenaltyEntry(int N, int r, int c) {
  if (r == 1) return c == 1 ? 1 : c == 2 ? -2 : c == 3 ? 1 : 0;
  if (r == 2) return c == 1 ? -2 : c == 2 ? 5 : c == 3 ? -4 : c == 4 ? 1 : 0;
  if (r == N - 1)
    return c == N ? -2 : c == N - 1 ? 5 : c == N - 2 ? -4 : c == N - 3 ? 1 : 0;
  if (r == N) return c == N ? 1 : c == N - 1 ? -2 : c == N - 2 ? 1 : 0;
  const int d = c - r;
  return d == 0 ? 6 : (d == 1 || d == -1) ? -4 : (d == 2 || d == -2) ? 1 : 0;
}

void AddSegmentSmoothing(double** to, int n, int o, int N, const double* q, double alpha) {
  for (int r = 1; r <= N; ++r)
    for (int c = 1; c <= N; ++c) {
      if (o + r > n || o + c > n) continue;
      const double B = MCDPenaltyEntry(N, r, c);
      if (B == 0) continue;
      const double qr = q ? q[r] : 1.0, qc = q ? q[c] : 1.0;
      to[o + r][o + c] += alpha * B / (qr * qc);
    }
}

namespace {

void Regularize(double** from, double** to, double alpha) {
  const int n = nMCDlist;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) to[i][j] = from[i][j];
  if (alpha == 0) return;
  const int sizes[3] = {nMCDspecies1, nMCDspecies2, nMCDspecies3};
  const double* priors[3] = {PriorProb1P, PriorProb2P, PriorProb3P};
  int o = MCDnactivedisc;
  for (int k = 0; k < 3; ++k) {
    AddSegmentSmoothing(to, n, o, sizes[k], priors[k], alpha);
    o += sizes[k];
  }
}

double ResidualSOSQ(double Y, const double* b, double** A, const double* c) {
  const int n = nMCDlist;
  double s = Y;
  for (int i = 1; i <= n; ++i) {
    s -= 2 * c[i] * b[i];
    double row = 0;
    for (int j = 1; j <= n; ++j) row += A[i][j] * c[j];
    s += c[i] * row;
  }
  return s;
}

void Normalize(const float* s, float* a, int N) {
  if (!s || !a || N < 2) return;
  a[1] = static_cast<float>(a[1] * 2.0 / std::fabs(s[2] - s[1]));
  for (int j = 2; j < N; ++j) a[j] = static_cast<float>(a[j] / (0.5 * std::fabs(s[j + 1] - s[j - 1])));
  a[N] = static_cast<float>(a[N] * 2.0 / std::fabs(s[N] - s[N - 1]));
}

}  // namespace

void MCDMakeRegularizedNormalMatrix(CExperiment& x, double alpha) {
  Regularize(x.MCDppNormalEquationsMatrix, x.MCDppAlphaNormalMatrix, alpha);
}
void MCDMakeRegularizedNormalMatrix2(CExperiment& x, double alpha) {
  Regularize(x.MCDppNormalEquationsMatrix2, x.MCDppAlphaNormalMatrix2, alpha);
}
void MCDMakeRegularizedGlobNormalMatrix(CExperiment& x, double alpha) {
  Regularize(x.MCDppGlobNormalEquationsMatrix, x.MCDppAlphaGlobNormalMatrix, alpha);
}

double MCDCalculateSOSQ(const CExperiment& x) {
  return ResidualSOSQ(x.MCDNormalEquationSumSquareData, x.MCDpNormalEquationsInhomo,
              x.MCDppNormalEquationsMatrix, x.MCDpNormalEquationsSolution);
}
double MCDGlobCalculateSOSQ(const CExperiment& x) {
  return ResidualSOSQ(x.MCDGlobNormalEquationSumSquareData, x.MCDpGlobNormalEquationsInhomo,
              x.MCDppGlobNormalEquationsMatrix, x.MCDpGlobNormalEquationsSolution);
}

void MCDContiNormalization(CExperiment& x) {
  Normalize(MCDcont1S, x.MCDlocCont1Concs, nMCDspecies1);
  Normalize(MCDcont2S, x.MCDlocCont2Concs, nMCDspecies2);
  Normalize(MCDcont3S, x.MCDlocCont3Concs, nMCDspecies3);
}

bool PBTIRICholNNLS(CExperiment& x, double alpha) {
  constexpr float kTolerance = 1e-6f;
  constexpr double kAmplitudeTolerance = 1e-8;  // of the largest amplitude
  constexpr int kMaxPasses = 1000;
  const int n = nMCDlist;
  auto fail = [&x, n](const char* text) {
    ErrorMessage(text, 0);
    for (int p = 1; p <= n; ++p) x.MCDpNormalEquationsSolution[p] = 0;
    return false;
  };
  // Largest change of the amplitudes since the last pair, relative to the largest amplitude.
  std::vector<double> last(static_cast<size_t>(n) + 1, 0.0);
  auto amplitudeChange = [&x, &last, n] {
    double change = 0, size = 0;
    for (int p = 1; p <= n; ++p) {
      const double c = x.MCDpNormalEquationsSolution[p];
      change = std::max(change, std::fabs(c - last[static_cast<size_t>(p)]));
      size = std::max(size, std::fabs(c));
      last[static_cast<size_t>(p)] = c;
    }
    return size > 0 ? change / size : change;
  };
  MCDMakeRegularizedNormalMatrix(x, alpha);
  MCDMakeRegularizedNormalMatrix2(x, alpha);
  float q = static_cast<float>(PBMCDIterStepGivenRI(x));
  PBMCDIterStepGivenTI(x);
  amplitudeChange();
  float b = q;
  for (int r = 0; r <= kMaxPasses; ++r) {
    const float a = static_cast<float>(PBMCDIterStepGivenRI(x));
    b = static_cast<float>(PBMCDIterStepGivenTI(x));
    if (PBTIRIStepHook) PBTIRIStepHook(b);
    if (b - a > kTolerance)
      return fail("TI-RI iterations for partial boundary noise calculation not converging (1)");
    const bool settled = (q != 0 && std::fabs((b - q) / q) < kTolerance) || std::fabs(b - q) < kTolerance;
    if (settled && amplitudeChange() <= kAmplitudeTolerance) break;
    if (b > q) return fail("diverging TI-RI iterations for partial boundary noise calculation (2)");
    q = b;
    if (r == kMaxPasses)
      return fail("TI-RI iterations for partial boundary noise calculation not converged (3)");
  }
  x.xBaseline = 0;
  x.MCDCurrentSOSQ = b;
  return true;
}
