// Fields of the experiment record: the common radial grid of the scans (MakeCommonData), the
// fitting-window totals and windows on it, and the simulated Lamm solutions on it.
#pragma once

#include "experiment/ragged_arrays.h"

struct ExperimentCommonGrid {
  float* pCommonDataGrid = nullptr;     // owned when bNewCommonData, else the time-first x row
  int nCommonGrid = 0;                  // 0: no common data
  float* pCommonAvgData = nullptr;      // owned
  float* pCommonScanAvgData = nullptr;  // owned, per set
  float** ppACommonGridAbs = nullptr;   // table owned; rows owned only when bNewCommonData
  // The common grid and the rows of ppACommonGridAbs were made by interpolation and belong to the
  // record.
  bool bNewCommonData = false;

  // ---- Fitting-window totals and windows on the common grid ----
  float fFitAbsTotal = 0;  // sum of the common-grid data inside the fitting windows of all sets
  float nFitTotal = 0;     // a count kept as a float
  int iCommonGridLeftLimInd = 0;             // first grid point inside the fitting window
  int iCommonGridRightLimInd = 0;            // last grid point inside the fitting window
  int* iCommonGridLeftLimIndVEC = nullptr;   // per set
  int* iCommonGridRightLimIndVEC = nullptr;  // per set
  int* iCommonGridScanMinIndVEC = nullptr;   // per grid point: first time position
  int* iCommonGridScanMaxIndVEC = nullptr;   // per grid point: last time position of the run

  // ---- Simulated Lamm solutions on the common grid, components c = 1 .. 4 (slot 0 empty) ----
  static constexpr int kLammComponents = 4;
  // Simulated signal of component c for each set on the common grid.
  float** pppACommonLammFitData[5] = {};
  float* ppACommonLammFitAvg[5] = {};      // mean over the sets of component c at each grid point
  float* ppACommonLammFitScanAvg[5] = {};  // mean over the grid of component c for each set

  // Releases the simulated solutions of sets 1 .. nsets.
  void ReleaseLammSolutions(int nsets) {
    using namespace experiment_storage;
    for (int c = 1; c <= kLammComponents; ++c) {
      FreeFloatRows(pppACommonLammFitData[c], nsets);
      FreeVec(ppACommonLammFitAvg[c]);
      FreeVec(ppACommonLammFitScanAvg[c]);
    }
  }
  // Releases the grid, its windows and totals and the simulated solutions of sets 1 .. nsets:
  // no common data.
  void ReleaseCommonGrid(int nsets) {
    using namespace experiment_storage;
    if (ppACommonGridAbs) {
      if (bNewCommonData) {
        FreeFloatRows(ppACommonGridAbs, nsets);
      } else {
        DeleteTable(ppACommonGridAbs);
      }
    }
    if (bNewCommonData) FreeVec(pCommonDataGrid);
    pCommonDataGrid = nullptr;
    FreeVec(pCommonAvgData);
    FreeVec(pCommonScanAvgData);
    FreeIVec(iCommonGridLeftLimIndVEC);
    FreeIVec(iCommonGridRightLimIndVEC);
    FreeIVec(iCommonGridScanMinIndVEC);
    FreeIVec(iCommonGridScanMaxIndVEC);
    nCommonGrid = 0;
    fFitAbsTotal = 0;
    nFitTotal = 0;
    iCommonGridLeftLimInd = 0;
    iCommonGridRightLimInd = 0;
    ReleaseLammSolutions(nsets);
    bNewCommonData = false;
  }
};
