// The grids of the two-dimensional distributions (s and f/f0, s and Rh, M and f/f0) and the
// text files they share with their results: a header line "nx ny xcol ycol nongrid 0" and one
// line "M s D Rh f/f0 c" per grid point (M in Da, s in S, D in cm²/s, Rh in m), the first axis
// outer, the second inner (point (i, j) is number ny·(i − 1) + j).
#pragma once

#include <string>

struct DistributionState;

// The grid of the analysis in force (b2dDistSFFAnalysis, b2dDistSRAnalysis, b2dDistMFFAnalysis)
// from the focus and coarse settings, or from GRIDFILE2D with bUseGridFromFile. Writes the
// first-axis values into s (s-f/f0, s-Rh) or M (M-f/f0) and the second-axis values into y (f/f0,
// or Rh in nm) for points 1..nmax, into the arrays that are not null; sets grid2dnx, grid2dny,
// grid2dxcol, grid2dycol (and grid2dnongridspecs = 0 for computed grids). Returns the number of
// points (0 without a two-dimensional analysis), at most INT_MAX. Counts are made in double
// precision: a grid whose axes are too long to make (over 1e6 values) is counted but not written.
int Calculate2dGrid(float* s, float* M, float* y, int nmax);
// The number of points Calculate2dGrid would give, not limited to the int range (at most 1e30),
// without changing the grid description: what a run and the dialogs check before anything is
// taken or allocated. A grid of at most kMaxDistributionPoints is also checked point by point:
// a grid file as Read2dGridFromFile checks it, a computed grid for f/f0 from 1 to 100, M and Rh
// above 0, s above 0 on an s-Rh grid, a finite M, D and Rh at every point and axes that
// increase; a grid that fails counts 0, with the reason (the file, line and value, or the
// value, and the range) in *refusal where not null ("" otherwise). A computed axis of more than
// one value needs a step above 0 (one of 0 would repeat its first value). A grid file that
// cannot be opened shows "could not open" itself.
double Count2dGridPoints(std::string* refusal = nullptr);
// The same for the given settings (the dialog's values before they are taken).
double Count2dGridPoints(const DistributionState& settings, std::string* refusal);
// A count of grid points as a message shows it: all its digits ("4294967303 points") below
// 10^12, from there on (where counts of tiny steps are capped) "more than 10^12 points".
std::string GridPointCountText(double n);
// The grid from GRIDFILE2D: M column into M and f/f0 column into y (M-f/f0), s column into s and
// f/f0 column into y (s-f/f0), s column into s and Rh (column 4, m, converted to nm) into y
// (s-Rh). Returns the rows, or 0 for a file that cannot be opened ("could not open" message), a
// header without five numbers, a row without six, a value beyond single precision (Rh in nm for
// s-Rh), a line beyond 499 characters, a header whose nx × ny (positive whole numbers, at
// most 1e6 each) is not the number of rows, an axis value out of its range, or (for at most
// kMaxDistributionPoints rows) a point without finite M, D and Rh or an axis that does not
// increase (see Count2dGridPoints, which gives the reason); then nothing is written into the
// arrays and the grid description is left as it was. A file of more rows writes none.
int Read2dGridFromFile(float* s, float* M, float* y, int nmax);
// The current grid and distribution (pMArray, pSArray, pDArray, pRhArray, pFF0Array,
// pDistributionArray over the grid's points) into RESULTSFILE2D, written to a temporary name and
// renamed; 0 with the "could not open" message when it cannot be written, else the rows.
int Write2dResultsToFile();

// The header line of a results, grid or species file from the grid description.
std::string Grid2dHeaderLine();
// Shows "\n\aAttention: could not open %s" with the caption "ERROR".
void ShowCouldNotOpen(const std::string& path);
