// Radial grids of the Lamm solver: the equidistant Claverie grid, the geometric moving-hat grid,
// cell centres, the dynamic Claverie grid that keeps the spacing fine up to a critical radius and
// coarsens it towards the bottom, and the stretch of a non-equidistant grid against back
// diffusion from the bottom (growth factor found by Brent's method, as in Numerical Recipes'
// zbrent). During a fit a held run (lamm/step_hold.h) takes the dynamic grid of its cell's
// pilot, its nodes scaled to the run's meniscus, so that the grid does not jump with it.
//
// A dynamic grid whose critical radius lies at or beyond the last inner node of the equidistant
// grid would need a node past the bottom; such a request builds the equidistant grid.
#include <cmath>

#include "lamm/lamm_ideal.h"
#include "lamm/step_hold.h"
#include "numeric/brent.h"
#include "numeric/messages.h"

namespace {
constexpr int kMinimumDynamicGrid = 50;  // nodes; smaller dynamic grids become equidistant

// Spacing of the dynamic grid at radius r beyond the critical radius rc (equal to dr0 at rc).
inline double DynamicSpacing(double dr0, double m, double rc, double r) {
  return dr0 * std::sqrt((rc / r) * (r - m) / (rc - m));
}
}  // namespace

void CLammIdeal::CLChangeBottomPos() {
  if (!CLitervecalloc) return;
  CLbClaverieGridNonEquiDistant = false;
  const double m = CLMeniscus, b = CLBottom;
  const int N = CLnGridSize;
  if (CLbMovingGrid) {
    const double q = b / m;
    const double g = std::pow(q, 1.0 / (N - 1));
    CLGrid[1] = m;
    CLGrid[2] = CLGridSedCoeff >= 0 ? m * std::pow(q, 0.5 / (N - 1)) : m * std::pow(q, 1.5 / (N - 1));
    for (int i = 3; i <= N - 1; ++i) CLGrid[i] = CLGrid[i - 1] * g;
    CLGrid[N] = b;
  } else if (const std::vector<double>* held = HeldLammGrid(); CLbClaverieCN && held &&
                                                               held->size() == size_t(N) + 1) {
    for (int i = 1; i <= N; ++i) CLGrid[i] = m + (*held)[size_t(i)] * (b - m);
    CLbClaverieGridNonEquiDistant = true;
  } else if (CLbClaverieCN && !CLbClaverieMakeDecreasingGrid) {
    for (int i = 1; i <= N; ++i) CLGrid[i] = m + (i - 1) * (b - m) / (N - 1);
  } else if (CLbClaverieCN) {
    const double rc = CLClaverieDecreasingGridRCrit, dr0 = CLClaverieDecreasingGridDR0;
    CLGrid[1] = m;
    int i = 1;
    while (i < N) {
      ++i;
      CLCBPri = m + (i - 1) * dr0;
      CLGrid[i] = CLCBPri;
      if (CLCBPri > rc) break;
    }
    double r = CLCBPri;
    for (int j = i; j < N; ++j) {
      CLCBPdr = DynamicSpacing(dr0, m, rc, r);
      if (r + CLCBPdr >= b || j == N - 1) {
        CLGrid[j + 1] = b;
        break;
      }
      r += CLCBPdr;
      CLGrid[j + 1] = r;
    }
    CLCBPri = r;
    CLbClaverieGridNonEquiDistant = true;
  } else {
    for (int i = 1; i <= N; ++i) CLGrid[i] = m + (i - 0.5) * (b - m) / N;
  }
}

int CLammIdeal::CLMakeClaverieGridDynamic(float rcf) {
  const double m = CLMeniscus, b = CLBottom, rc = rcf;
  int N = CLnGridSize;
  if (const std::vector<double>* held = HeldLammGrid()) {  // the held run's nodes (CLChangeBottomPos)
    CLRemoveIterationVectors();
    CLnGridSize = int(held->size()) - 1;
    CLInitializeIterationVectors();
    return CLnGridSize;
  }
  if (m == 0 || b == 0 || rc <= m || N < kMinimumDynamicGrid || CLbMovingGrid || !CLbClaverieCN) {
    CLChangeNGrid(N);
    return CLnGridSize;
  }
  const double dr0 = (b - m) / (N - 1);
  int k = 2;
  double r = m + dr0;
  while (k < N && !(r > rc)) {
    ++k;
    r = m + (k - 1) * dr0;
  }
  if (!(r > rc) || k >= N) {  // no inner node beyond rc: nothing to coarsen
    CLChangeNGrid(N);
    return CLnGridSize;
  }
  int n = N;
  for (int j = k; j <= N; ++j) {
    double dr = DynamicSpacing(dr0, m, rc, r);
    if (r + dr >= b) {
      n = j + 1;
      break;
    }
    r += dr;
  }
  if (n > N) n = N;
  CLRemoveIterationVectors();
  if (n < kMinimumDynamicGrid) {
    CLnGridSize = kMinimumDynamicGrid;
    CLbClaverieMakeDecreasingGrid = false;
    CLInitializeIterationVectors();
  } else {
    CLnGridSize = n;
    CLbClaverieMakeDecreasingGrid = true;
    CLClaverieDecreasingGridRCrit = rc;
    CLClaverieDecreasingGridDR0 = dr0;
    CLInitializeIterationVectors();
    CLbClaverieMakeDecreasingGrid = false;
    RecordLammGrid(*this);
  }
  return CLnGridSize;
}

bool CLammIdeal::CLAdjustClaverieNonEqDistGridBackDiff(double sigma) {
  if (!CLitervecalloc || CLbShutOffBackDiffusion || !CLbClaverieGridNonEquiDistant) return false;
  const double m = CLMeniscus, b = CLBottom;
  const int N = CLnGridSize;
  double rcrit = sigma > 10 ? b * std::sqrt(1 - 10 / (sigma * b * b)) : m + 0.1 * (b - m);
  if (rcrit < m + 0.1 * (b - m)) rcrit = m + 0.1 * (b - m);
  CLacnebackdiffRcrit = rcrit;
  int i = 2;
  for (; i <= N; ++i) {
    CLGrid[i] = m + 1.1 * (CLGrid[i] - m);
    if (CLGrid[i] > rcrit) break;
  }
  if (i > N) i = N;
  CLacnebackdiffi = i;
  CLacnebackdiffR = CLGrid[i];
  CLacnebackdiffDR = CLGrid[i] - CLGrid[i - 1];
  CLacneeqsig = 0.1 * sigma;
  CLacnebottdiffFACT = i < N ? CLzbrent(0, 10, 1e-6) : 1;
  double dr = CLacnebackdiffDR;
  for (int j = i + 1; j <= N; ++j) {
    dr *= CLacnebottdiffFACT;
    CLGrid[j] = CLGrid[j - 1] + dr;
  }
  CLGrid[N] = b;
  return true;
}

double CLammIdeal::CLACNEAdjustFun(double f) {
  const int i = CLacnebackdiffi, N = CLnGridSize;
  if (i >= N) return CLBottom;
  double r = CLGrid[i], dr = CLacnebackdiffDR;
  for (int k = 0; k < N - i; ++k) {
    dr *= f;
    r += dr;
  }
  return CLBottom - r;
}

double CLammIdeal::CLzbrent(double x1, double x2, double tol) {
  const double fa = CLACNEAdjustFun(x1), fb = CLACNEAdjustFun(x2);
  if ((fa > 0 && fb > 0) || (fa < 0 && fb < 0))
    ErrorMessage("too many iterations finding root", 0);
  BrentSettings set;
  set.tol = tol;
  set.eps = 3.0e-8;
  set.maxIterations = 200;
  BrentOutcome outcome;
  const double root =
      BrentIterate([this](double f) { return CLACNEAdjustFun(f); }, x1, x2, fa, fb, set, &outcome);
  if (outcome == BrentOutcome::Converged) return root;
  ErrorMessage("Maximum number of iterations exceeded in zbrent", 0);
  return 0.0;
}
