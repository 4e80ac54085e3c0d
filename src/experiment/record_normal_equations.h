// Fields of the experiment record: the normal equations of continuous distributions and the
// species solutions they are built from. The model evaluation makes and releases this storage
// (FreeNormalEquationData, FreeContiLammFitData).
#pragma once

// Opaque memory-block handle of the solver storage of other subsystems; non-null means made.
using XPMemoryBlock = void*;

struct ExperimentNormalEquations {
  XPMemoryBlock hNormalEquations = nullptr;    // block holding the normal-equation storage
  double** ppNormalEquationsMatrix = nullptr;  // normal matrix of the distribution's amplitudes
  double** ppAlphaNormalMatrix = nullptr;      // normal matrix with the regularisation term
  double* pNormalEquationsInhomo = nullptr;    // right-hand side
  double* pNormalEquationsSolution = nullptr;  // solution (amplitudes)
  int NormalEquationnmws = 0;                  // dimension of the normal equations
  // Lamm solution of each distribution grid species on the common grid.
  float*** pppAContiLammFitData = nullptr;
  int ContiLammFitnmws = 0;  // number of those species; not 0 means the table is allocated
  double** ppAContiLammFitScanAverage = nullptr;  // scan averages of each species' solution
  double** ppAContiLammFitRadAverage = nullptr;   // radial averages of each species' solution
  double* pNEScanAvgData = nullptr;               // scan averages of the data
  double* pNERadAvgData = nullptr;                // radial averages of the data
  XPMemoryBlock hContiArrays = nullptr;           // block holding the species solutions
  double* pLammScanRadAverages = nullptr;         // overall averages of the species solutions
  double NEScanRadAvgData = 0;                    // overall average of the data
  double NormalEquationSumSquareData = 0;         // sum of the squared data
  double NormalEquationSumData = 0;               // sum of the data
  double NEntot = 0;                              // number of data points in the normal equations
};
