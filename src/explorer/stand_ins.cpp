// STAND-INS of the interactive explorers: no explorer is open.
#include "explorer/stand_ins.h"

CXConcPlaneIsotherm* pMainConcPlaneIsotherm = nullptr;
CXConcVolumeIsotherm* pMainConcVolumeIsotherm = nullptr;
CXEbelPlotFigure* pCEbelPlot = nullptr;
CXConcPlaneIsotherm** ppAllConcPlanes = nullptr;
bool bShowPPPlot = false, bShowPPMovie = false;
bool bPPCursor = false, bPPCursorI = false;
CWINPlot *pPPPlot = nullptr, *pPPMoviePlot = nullptr;
CScreenButton *pPPSvalueButton = nullptr, *pPPMvalueButton = nullptr, *pPPSwvalueButton = nullptr,
              *pPPSunvalueButton = nullptr, *pPPCompositionButton = nullptr,
              *pPPUndistFractButton = nullptr, *pPPBoundaryRatioButton = nullptr,
              *pPPConcInputButton = nullptr, *pPPParamInputButton = nullptr,
              *pPPCancelButton = nullptr, *pPPSaveToFileButton = nullptr,
              *pPPMovieButton = nullptr, *pPPExport3dButton = nullptr, *pPPInfoButton = nullptr,
              *pPPCropConcButton = nullptr;

void ResetExplorerStandIns() {
  pMainConcPlaneIsotherm = nullptr;
  pMainConcVolumeIsotherm = nullptr;
  pCEbelPlot = nullptr;
  ppAllConcPlanes = nullptr;
  bShowPPPlot = bShowPPMovie = false;
  bPPCursor = bPPCursorI = false;
  pPPPlot = pPPMoviePlot = nullptr;
  pPPSvalueButton = pPPMvalueButton = pPPSwvalueButton = pPPSunvalueButton = nullptr;
  pPPCompositionButton = pPPUndistFractButton = pPPBoundaryRatioButton = nullptr;
  pPPConcInputButton = pPPParamInputButton = pPPCancelButton = pPPSaveToFileButton = nullptr;
  pPPMovieButton = pPPExport3dButton = pPPInfoButton = pPPCropConcButton = nullptr;
}
