// Tikhonov-Phillips regularisation of the continuous distributions: the penalty
// TikhAlpha c'Qc with Q = L'L, L a discrete second-derivative operator on the grid, its weight
// found by the search of max_entropy.h over x = ln(TikhAlpha / alphascale).
#pragma once

struct DistributionWorkSpace;

// The whole regularised solution (always true); refuses as MaxEntRegularization does.
bool TikhonovRegularization(DistributionWorkSpace& w, double* a, double* c);
// The root function of the search: misfit (without the penalty) / sosq0 minus the target.
double TikhOptiSim(DistributionWorkSpace& w, double x, double* a, double* c);
// Best amplitudes and non-negative distribution for the current TikhAlpha.
void TikhonovRegSolveExpAmpandGlobDist(DistributionWorkSpace& w, double* a, double* c);
// The global sum of squares plus TikhAlpha c'Qc.
double TikhCalculateSOSQ(DistributionWorkSpace& w, double* a, double* c);
// Q = L'L into ppSquareSecondDerivMatrix for the grid of the current analysis.
void CalculateSecondDerivativeMatrix(DistributionWorkSpace& w);
// Position of grid point (i, j) of a two-dimensional grid: int(grid2dny) (i - 1) + j.
int index1d(int i, int j);

// L (1-based, nx ny square, overwritten) on a grid of nx points along the first axis and ny
// along the second (the second runs fastest): v1[k], v2[k] the axis values of point k, s1, s2
// the axis scales. End rows: 10 s / spacing times the first difference; inner rows: s^2 times
// the second difference on the non-uniform spacing; both axes add into a point's row.
void SecondDerivativeOperator(int nx, int ny, const float* v1, double s1, const float* v2,
                              double s2, double** L);
