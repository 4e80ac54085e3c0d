// The moves of the downhill simplex of Nelder and Mead, shared by the plain, the constrained and
// the weight-search simplexes: each gives its objective, its per-iteration output, its stop
// request and its evaluation limit as hooks. Vertices are rows p[1..ndim+1] of ndim coordinates
// (1-based), with their values y[1..ndim+1]; psum[j] is the sum of coordinate j over the vertices.
#pragma once
#include <functional>

// Relative spread 2|hi - lo| / (|hi| + |lo|) of two values; 0 when both are 0.
float RelativeSpread(float hi, float lo);

// psum[j] = sum of coordinate j over the ndim + 1 vertices.
void SimplexColumnSums(float** p, int ndim, float* psum);
// The trial point of factor fac on the line through vertex ihi and the centroid of the others.
void SimplexTrialPoint(float** p, const float* psum, int ndim, int ihi, float fac, float* ptry);
// Moves the trial point into vertex ihi with its value, keeping psum.
void SimplexReplaceVertex(float** p, float* y, float* psum, int ndim, int ihi, const float* ptry,
                          float ytry);

// The objective at a point x[1..ndim].
using SimplexObjective = std::function<float(float* x)>;

// Trial step: evaluates the trial point of factor fac (in ptry[1..ndim]); it replaces vertex ihi
// when it is better. Returns its value.
float SimplexTry(float** p, float* y, float* psum, int ndim, int ihi, float fac, float* ptry,
                 const SimplexObjective& evaluate);

// Best (ilo: the last of equal lowest values), worst (ihi) and next-worst (inhi) vertex.
struct SimplexRanks {
  int ilo, ihi, inhi;
};
SimplexRanks RankSimplex(const float* y, int ndim);

// One move from the ranked simplex: reflection of the worst vertex (factor -1), then expansion
// (2) when the reflection is the best point, or when it is no better than the next-worst a
// contraction (0.5), and when that does not improve on the worst value a contraction of every
// vertex halfway towards the best. Adds the evaluations made to *nfunk; ptry[1..ndim] is work
// space.
void NelderMeadStep(float** p, float* y, float* psum, float* ptry, int ndim, const SimplexRanks& r,
                    const SimplexObjective& evaluate, int* nfunk);

struct NelderMeadHooks {
  SimplexObjective evaluate;
  // Asked at the top of every iteration; true ends the run as it stands.
  std::function<bool()> stop;
  // Once per iteration after the ranking, before the convergence test (may be empty).
  std::function<void(float** p, const float* y, int ilo)> iteration;
  int maxEvaluations = 0;
  const char* notConverged = "";  // the message shown when the limit is reached
};

// Moves until the relative spread of the values is below ftol (the best vertex is then swapped
// into row 1), the stop hook says so, or *nfunk has reached the limit (message shown through
// ErrorMessage; rows stay as they are). *nfunk is not reset.
void NelderMeadRun(float** p, float* y, int ndim, float ftol, int* nfunk,
                   const NelderMeadHooks& hooks);
