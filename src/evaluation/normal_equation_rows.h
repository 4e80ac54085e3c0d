// The row builder shared by the normal equations of the continuous and of the hybrid
// distributions: centred sums over a point set, the lower triangle row by row (spread over
// worker threads when bWITHMULTITHREAD is set), the averages the centring removes, and an
// update mode that recomputes only the rows and columns of flagged species. Internal to
// src/evaluation/.
#pragma once

#include <vector>

#include "evaluation/noise_support.h"
#include "experiment/experiment.h"

namespace ne {

// The storage one build works on: the species signals, the equations and the averages, of the
// continuous distributions or of the hybrid model.
struct Arrays {
  int M = 0;                     // species
  float*** L = nullptr;          // signals L_m(f, i)
  double** A = nullptr;          // normal matrix, both triangles
  double* b = nullptr;           // right-hand side; null: not built
  double* Y = nullptr;           // sum of squared centred data; null: not built
  double** scanAvg = nullptr;    // T_m(f)
  double** radAvg = nullptr;     // R_m(i)
  double* grandAvg = nullptr;    // G_m
  double* dataScanAvg = nullptr; // T(f)
  double* dataRadAvg = nullptr;  // R(i)
  double* dataGrand = nullptr;   // G
  // Update flags u(m) (1 = recompute); null: every entry is built.
  const int* update = nullptr;
  // Factor of every entry built (1 unweighted).
  double weight = 1;
  bool Flagged(int m) const { return !update || update[m] == 1; }
};

// Which averages the centred values remove: v(f, i) = y(f, i) − scan(f) − grid(i) + grand, the
// grid term only at the partial-boundary positions of i when pbMask is set.
struct CentringPlan {
  noise::Region region = noise::Region::Fitted;
  bool scan = false, grid = false, grand = false, pbMask = false;
  double grandSign = 0;  // −1: the grand average subtracted (baseline), +1: added (TI and RI)
};

// Rows of A (and b, Y when they are given) over the plan; mirrors the lower triangle.
void BuildRows(CExperiment& x, const Arrays& a, const CentringPlan& plan);

// One build of BuildRowsTogether; its arrays and plan are kept by value.
struct RowJob {
  CExperiment* x = nullptr;
  Arrays a;
  CentringPlan plan;
};
// Several builds as BuildRows each (the same bits): the rows of the full builds on one run of
// the workers, the costliest first over all of them; updates one after the other.
void BuildRowsTogether(const std::vector<RowJob>& jobs);

// Averages of the data (when data is set) and of the flagged species.
// Grand averages over the region; the data's sum and count into *sum and *count when given.
void GrandAverages(CExperiment& x, const Arrays& a, noise::Region region, bool data,
                   double* sum = nullptr, double* count = nullptr);
// Scan averages over lo_f..hi_f (Fitted) or lo..hi (Common), 0 for an empty range.
void ScanAverages(CExperiment& x, const Arrays& a, noise::Region region, bool data);
// Radial averages over all scans at every grid point, or over the partial-boundary positions.
void RadialAverages(CExperiment& x, const Arrays& a, bool partialBoundary, bool data);

// Fit, offset and noise from the amplitudes c (the record's flags choose the noise terms);
// keepNoise: TI and RI stand as they are (offset 0); a TI above tiCap (when positive) enters the
// fit as tiCap.
void CalculateFit(CExperiment& x, const Arrays& a, const double* c, bool keepNoise, double tiCap);
// Several fits as CalculateFit each (the same bits), their scans on one run of the workers.
struct FitJob {
  CExperiment* x = nullptr;
  Arrays a;
  const double* c = nullptr;
  bool keepNoise = false;
  double tiCap = 0;
};
void CalculateFits(const std::vector<FitJob>& jobs);

// Points of the region (V or C).
double RegionCount(const CExperiment& x, noise::Region region);

}  // namespace ne
