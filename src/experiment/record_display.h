// Fields of the experiment record: its two plots and their rectangles, the vector and curve
// objects that wrap each set's rows for the plots, and the species visualisation.
#pragma once

#include "experiment/ragged_arrays.h"

class CVector;
class CCurve;
class CWINPlot;

struct ExperimentDisplay {
  CWINPlot* pDataPlot = nullptr;  // owned
  CWINPlot* pResPlot = nullptr;   // owned
  bool bShowExperiment = true;    // display flag of the experiment
  bool bPaintFit = false;         // fit curves exist and are drawn over the data

  // ---- Frame geometry (computed by CalculateXFrame) ----
  int XFrameRight = 975;       // right edge of the experiment's rectangle
  int XFrameLeft = 75;         // left edge
  int XDataFrameTop = 50;      // top of the data plot
  int XDataFrameBottom = 475;  // bottom of the data plot
  int XResFrameTop = 550;      // top of the residual plot
  int XResFrameBottom = 950;   // bottom of the residual plot

  // ---- Per-set vector and curve objects (tables of NFILES + 1, owned; they wrap the rows) ----
  CVector** ppCX = nullptr;        // x values of set i: a CVector wrapping row i of ppRData
  CVector** ppCY = nullptr;        // wraps row i of ppAData
  CVector** ppCYRef = nullptr;     // intensity scans only
  CVector** ppCYFit = nullptr;     // wraps row i of ppAFit
  CVector** ppCYRes = nullptr;     // wraps row i of ppARes
  CCurve** ppCurves = nullptr;     // curve (ppCX[i], ppCY[i])
  CCurve** ppCurvesRef = nullptr;  // intensity scans only
  CCurve** ppFitCurves = nullptr;  // curve (ppCX[i], ppCYFit[i])
  CCurve** ppResCurves = nullptr;  // curve (ppCX[i], ppCYRes[i])
  CVector** ppCXPretty = nullptr;  // x values of the isotherms' smooth curves, owned

  // ---- Species visualisation ----
  bool VisualizationDataAllocated = false;  // the visualisation arrays exist
  bool VisualizeA = false, VisualizeB = false, VisualizeC = false, VisualizeAB = false,
       VisualizeABB = false, VisualizeABBB = false, VisualizeAABB = false, VisualizeAAB = false,
       VisualizeAA = false, VisualizeBB = false, VisualizeAAAA = false, VisualizeABC = false,
       VisualizeBA = false, VisualizeBAB = false, VisualizeAC = false, VisualizeCB = false,
       VisualizeBC = false, VisualizeBCB = false, VisualizeCA = false, VisualizeCAC = false,
       VisualizeBAC = false, VisualizeCAB = false, VisualizeSyringe = false;
  float** ppRVisualize = nullptr;  // [set][1..nVisualizePoints], owned
  float** ppAVisualize = nullptr;  // values of the visualisation curves
  // Number of points of each visualisation curve (for ITC: the number of injections of set 1)
  int nVisualizePoints = 50;

  // Deletes the vector and curve objects of sets 1 .. nsets and their tables (data_wrappers.cpp).
  void ReleaseSetObjects(int nsets);
  // Deletes the data and residual plots (experiment_plots.cpp).
  void ReleasePlots();
  // Releases the visualisation rows of sets 1 .. nsets.
  void ReleaseVisualization(int nsets) {
    experiment_storage::FreeFloatRows(ppRVisualize, nsets);
    experiment_storage::FreeFloatRows(ppAVisualize, nsets);
    VisualizationDataAllocated = false;
  }
};
