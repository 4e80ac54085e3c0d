// Fields of the experiment record: the normal equations of continuous distributions and the
// species solutions they are built from. The model evaluation makes and releases this storage
// (FreeNormalEquationData, FreeContiLammFitData).
#pragma once

// Opaque memory-block handle of the solver storage of other subsystems; non-null means made.
using XPMemoryBlock = void*;

struct ExperimentNormalEquations {
  XPMemoryBlock hNormalEquations = nullptr;
  double** ppNormalEquationsMatrix = nullptr;
  double** ppAlphaNormalMatrix = nullptr;
  double* pNormalEquationsInhomo = nullptr;
  double* pNormalEquationsSolution = nullptr;
  int NormalEquationnmws = 0;
  float*** pppAContiLammFitData = nullptr;
  int ContiLammFitnmws = 0;
  double** ppAContiLammFitScanAverage = nullptr;
  double** ppAContiLammFitRadAverage = nullptr;
  double* pNEScanAvgData = nullptr;
  double* pNERadAvgData = nullptr;
  XPMemoryBlock hContiArrays = nullptr;
  double* pLammScanRadAverages = nullptr;
  double NEScanRadAvgData = 0;
  double NormalEquationSumSquareData = 0;
  double NormalEquationSumData = 0;
  double NEntot = 0;
};
