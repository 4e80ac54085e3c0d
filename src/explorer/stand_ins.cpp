// STAND-INS of the interactive explorers: no explorer is open.
#include "explorer/stand_ins.h"

#include "explorer/ept_explorer.h"

CXConcPlaneIsotherm* pMainConcPlaneIsotherm = nullptr;
CXConcVolumeIsotherm* pMainConcVolumeIsotherm = nullptr;
CXEbelPlotFigure* pCEbelPlot = nullptr;
CXConcPlaneIsotherm** ppAllConcPlanes = nullptr;
bool bShowPPMovie = false;
CWINPlot* pPPMoviePlot = nullptr;

void ResetExplorerStandIns() {
  pMainConcPlaneIsotherm = nullptr;
  pMainConcVolumeIsotherm = nullptr;
  pCEbelPlot = nullptr;
  ppAllConcPlanes = nullptr;
  bShowPPMovie = false;
  pPPMoviePlot = nullptr;
  ResetEPTState();
  PPMovieStandInStarts = 0;
}

int PPMovieStandInStarts = 0;

void SetupPPMovie(platform::AppWindow* w, double, double, double, double, double, double) {
  ++PPMovieStandInStarts;
  MakePPPlot(w);
}
