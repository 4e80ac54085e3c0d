// The distribution grid: the species list of the global distribution models (s, D, M, f/f0, Rh
// and the concentration of every grid point) and the mapping of the active experiments a run
// works on. Arrays are 1-based over 1..nDistribSpecies, single precision; D in cm²/s, M in Da,
// Rh in m, s in S, all for standard conditions (water, 20 °C, VBAR20).
#pragma once

#include <array>
#include <string>

// Most grid points a continuous or two-dimensional run takes: its work space holds about eight
// n x n double matrices (2000 points: 32 MB each), beyond which the run would exhaust memory.
constexpr int kMaxDistributionPoints = 2000;

// The grid arrays; they exist (with the distribution plot) while bDistributionDataAllocated.
extern bool bDistributionDataAllocated;
extern float *pSArray, *pDArray, *pMArray, *pFF0Array, *pRhArray, *pDistributionArray;

// iMappedMaxExp = 0, then every existing active experiment of slots 1..iMaxExp is appended to
// ppMappedExperiments in slot order. True when at least one was mapped.
bool MapActiveExperiments();
// The six grid arrays for the current model (the first flag set of: bGenerateContiSed,
// bDiscreteDistribution, bContinuousSDistribution, the three two-dimensional analyses).
void MakeParameterDistributionTable();
// Grid points used while bGenerateContiSed is set.
int Read_nSpeciesfor_GenerateDContiSed();
// Frees an existing grid, allocates the six arrays [1..nDistribSpecies] and the plot. True.
bool AllocateDistributionData();
// Frees the six arrays and the plot and restores the experiment plots; nothing without a grid.
void FreeDistributionData();
// The grid of the result shown (its arrays), set aside while a run makes its own: put back with
// its plot when the object goes, unless Replaced() was called (the run's result stands; the
// earlier arrays are freed). Without an earlier grid, none stands after a run that does not
// complete, and the experiment plots have their full size again.
class EarlierDistributionGrid {
 public:
  EarlierDistributionGrid();
  ~EarlierDistributionGrid();
  EarlierDistributionGrid(const EarlierDistributionGrid&) = delete;
  EarlierDistributionGrid& operator=(const EarlierDistributionGrid&) = delete;
  void Replaced() { replaced_ = true; }

 private:
  std::array<float*, 6> arrays_{};  // s, D, M, f/f0, Rh, c
  int points_;                      // the points they were allocated for
  bool held_;                       // there was a grid
  bool replaced_ = false;
};
// Why the n points of a c(s) grid from smin to smax (S), made as the table makes them in single
// precision, do not all differ, or "": closer ends give points of one s twice or more (the
// second derivative of the regularisation divides by their spacing).
std::string ContinuousGridCoincidence(int n, float smin, float smax);
// A point of the two-dimensional grid of the analysis in force from its axis values (first: s
// in S, or M in Da for M-f/f0; y: f/f0, or Rh in nm for s-Rh), as the table makes it: s, D
// (cm²/s), M (Da), f/f0 and Rh (m).
struct GridPointValues {
  float s = 0, D = 0, M = 0, ff0 = 0, Rh = 0;
};
GridPointValues TwoDimensionalGridPoint(float first, float y);
// Points of the grid arrays, the size of the result they hold (0 without a grid): the run that
// made them set it, whatever the resolution set since (the tables, plots and files of the result
// take it from here).
int DistributionGridPoints();

// The arrays released (or, when a test lent its own, forgotten); the experiment plots untouched.
void ReleaseDistributionGrid();
