// The window's commands of the fit analyses (src/fit/: experiment groups, the VODI analyses, the
// error-surface projections) and of the titration analyses (src/itcanalysis/); each runs its
// command there.
#include "experiment/experiment.h"
#include "fit/error_surface_plot.h"
#include "fit/error_surface_projection.h"
#include "fit/experiment_groups.h"
#include "fit/state.h"
#include "fit/vodi_consistency.h"
#include "fit/vodi_information.h"
#include "fit/vodi_weights.h"
#include "itcanalysis/reference_subtraction.h"
#include "itcanalysis/serial_analysis.h"
#include "itcanalysis/simulation_roads.h"
#include "itcanalysis/thermo_report.h"
#include "shell/main_window.h"

void TXLAWindow::CmGroupExperiments() { GroupExperimentsCommand(this); }
void TXLAWindow::CmGMMMGroupExperiments() { GMMMGroupExperimentsCommand(this); }
void TXLAWindow::CmGMMMUngroupExperiments() { GMMMUngroupExperimentsCommand(); }

void TXLAWindow::CmGMMMConsistencyMat() { VODIConsistencyMatrixCommand(this); }
void TXLAWindow::CmGMMMInformationMat() { VODIInformationMatrixCommand(this); }
void TXLAWindow::CmVODIExamineRange() { VODIExamineRangeCommand(this); }
void TXLAWindow::CmGMMMAdjustWeights() { VODIAdjustWeightsCommand(this); }

void TXLAWindow::CmAutoTraceErrorProjection1Param() {
  StartTraceErrorSurfaceProjection(this);
  // Only a one-parameter map is shown as a curve (an earlier two-parameter map stays as it was).
  if (pChiSquareMapPara2.empty()) MakeErrorSurfacePlot(this, 1);
  ExPaint();
}

void TXLAWindow::CmAutoTraceErrorProjection2Param() {
  float factor = 1e10f, xStep = 0, xMax = 0, xMin = 0, yStep = 0, yMax = 0, yMin = 0;
  if (!StartTraceErrorSurfaceProjection2d(this, &factor, &xStep, &xMax, &xMin, &yStep, &yMax,
                                          &yMin))
    return;
  MakeErrorSurfacePlot(this, 2);
  ExPaint();
  FinishTraceErrorSurfaceProjection2d(this, factor, xStep, xMax, xMin, yStep, yMax, yMin);
  ExPaint();
}

void TXLAWindow::CmSubtractRefITC() { SubtractRefITCCommand(this); }
void TXLAWindow::CmSerialAnalysisSimulatedITCConfigs() {
  SerialAnalysisSimulatedITCConfigsCommand(this);
}
void TXLAWindow::CmSerialAnalysisPlot() { SerialAnalysisPlotCommand(this); }
void TXLAWindow::CmGenerateITCxpsConfig() { GenerateITCxpsConfigCommand(this); }
void TXLAWindow::CmDisplayThermoInfo() { DisplayThermoInfoCommand(this); }
