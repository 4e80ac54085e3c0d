// Downhill simplex (Nelder and Mead, after Press et al., Numerical Recipes in C, 2nd ed.,
// section 10.4, amoeba): reflection -1, expansion 2, one-dimensional contraction 0.5 and
// contraction of the whole simplex towards its best vertex; single-precision vertices.
#include "fit/nelder_mead_step.h"

#include <cmath>
#include <utility>
#include <vector>

#include "numeric/messages.h"

// Minimises a function of ndim variables by moving a simplex of ndim + 1 vertices. NelderMeadRun
// loops: it ranks the vertices, tests the relative spread of their values and hands the ranks to
// NelderMeadStep, which replaces the worst vertex or shrinks the simplex. The arrays p, y and psum
// are shared by these functions and must stay in step, psum holding the column sums of p. Indices
// start at 1.
float RelativeSpread(float hi, float lo) {
  const double h = hi, l = lo;
  const double denominator = std::fabs(h) + std::fabs(l);
  if (denominator == 0) return 0;
  return static_cast<float>(2.0 * std::fabs(h - l) / denominator);
}

void SimplexColumnSums(float** p, int ndim, float* psum) {
  for (int j = 1; j <= ndim; ++j) {
    float sum = 0;
    for (int i = 1; i <= ndim + 1; ++i) sum += p[i][j];
    psum[j] = sum;
  }
}

void SimplexTrialPoint(float** p, const float* psum, int ndim, int ihi, float fac, float* ptry) {
  // The result is (1 - fac) times the centroid of the other vertices plus fac times the worst one.
  // For ndim = 2, fac = -1, a column sum of 6 and a worst value of 4, the factors are 1 and 2 and
  // the trial is 6 - 8 = -2, the mirror image of 4 about 1.
  const float fac1 = (1.0f - fac) / static_cast<float>(ndim);
  const float fac2 = fac1 - fac;
  for (int j = 1; j <= ndim; ++j) ptry[j] = psum[j] * fac1 - p[ihi][j] * fac2;
}

void SimplexReplaceVertex(float** p, float* y, float* psum, int ndim, int ihi, const float* ptry,
                          float ytry) {
  y[ihi] = ytry;
  for (int j = 1; j <= ndim; ++j) {
    // The sum must be adjusted before the old coordinate is overwritten, since it needs the
    // difference.
    psum[j] += ptry[j] - p[ihi][j];
    p[ihi][j] = ptry[j];
  }
}

float SimplexTry(float** p, float* y, float* psum, int ndim, int ihi, float fac, float* ptry,
                 const SimplexObjective& evaluate) {
  SimplexTrialPoint(p, psum, ndim, ihi, fac, ptry);
  const float ytry = evaluate(ptry);
  if (ytry < y[ihi]) SimplexReplaceVertex(p, y, psum, ndim, ihi, ptry, ytry);
  // The trial value is returned even when the vertex was not replaced, so the caller can choose
  // its next move from it.
  return ytry;
}

SimplexRanks RankSimplex(const float* y, int ndim) {
  SimplexRanks r{1, 2, 1};
  if (y[1] > y[2]) std::swap(r.ihi, r.inhi);
  for (int i = 1; i <= ndim + 1; ++i) {
    if (y[i] <= y[r.ilo]) r.ilo = i;
    if (y[i] > y[r.ihi]) {
      r.inhi = r.ihi;
      // The former worst becomes second worst. The check on i below keeps one vertex from holding
      // both ranks.
      r.ihi = i;
    } else if (y[i] > y[r.inhi] && i != r.ihi) {
      r.inhi = i;
    }
  }
  return r;
}

void NelderMeadStep(float** p, float* y, float* psum, float* ptry, int ndim, const SimplexRanks& r,
                    const SimplexObjective& evaluate, int* nfunk) {
  *nfunk += 2;
  float ytry = SimplexTry(p, y, psum, ndim, r.ihi, -1.0f, ptry, evaluate);
  if (ytry <= y[r.ilo]) {
    // An accepted reflection already sits in the worst slot, so factor 2 goes further the same
    // way, and a failed expansion keeps the reflection.
    SimplexTry(p, y, psum, ndim, r.ihi, 2.0f, ptry, evaluate);
  } else if (ytry >= y[r.inhi]) {
    const float ysave = y[r.ihi];
    ytry = SimplexTry(p, y, psum, ndim, r.ihi, 0.5f, ptry, evaluate);
    if (ytry >= ysave) {
      for (int i = 1; i <= ndim + 1; ++i) {
        if (i == r.ilo) continue;
        for (int j = 1; j <= ndim; ++j) p[i][j] = 0.5f * (p[i][j] + p[r.ilo][j]);
        y[i] = evaluate(p[i]);
      }
      *nfunk += ndim;
      // The shrink moved every vertex but the best, so the sums are rebuilt from scratch.
      SimplexColumnSums(p, ndim, psum);
    }
  } else {
    // Only the reflection was evaluated, so one of the two calls counted in advance is taken back.
    --*nfunk;
  }
}

void NelderMeadRun(float** p, float* y, int ndim, float ftol, int* nfunk,
                   const NelderMeadHooks& hooks) {
  std::vector<float> psum(static_cast<size_t>(ndim) + 1), ptry(psum.size());
  SimplexColumnSums(p, ndim, psum.data());
  for (;;) {
    if (hooks.stop && hooks.stop()) return;
    const SimplexRanks r = RankSimplex(y, ndim);
    if (hooks.iteration) hooks.iteration(p, y, r.ilo);
    if (RelativeSpread(y[r.ihi], y[r.ilo]) < ftol) {
      // Convergence puts the best vertex in slot 1; the other two exits leave the order as it is.
      std::swap(y[1], y[r.ilo]);
      for (int j = 1; j <= ndim; ++j) std::swap(p[1][j], p[r.ilo][j]);
      return;
    }
    // The limit is tested between steps, so a shrinking step can overshoot it by up to ndim + 1.
    if (*nfunk >= hooks.maxEvaluations) {
      ErrorMessage(hooks.notConverged, 0);
      return;
    }
    NelderMeadStep(p, y, psum.data(), ptry.data(), ndim, r, hooks.evaluate, nfunk);
  }
}
