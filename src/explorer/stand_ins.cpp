// STAND-INS of the interactive explorers: no explorer is open.
#include "explorer/stand_ins.h"

#include "explorer/ept_explorer.h"
#include "explorer/ept_movie_play.h"

CXConcPlaneIsotherm* pMainConcPlaneIsotherm = nullptr;
CXConcVolumeIsotherm* pMainConcVolumeIsotherm = nullptr;
CXEbelPlotFigure* pCEbelPlot = nullptr;
CXConcPlaneIsotherm** ppAllConcPlanes = nullptr;

// The plane and volume pointers and the slot table are only set to null, nothing they point to is
// deleted here; the other views go through their own functions.
void ResetExplorerStandIns() {
  pMainConcPlaneIsotherm = nullptr;
  pMainConcVolumeIsotherm = nullptr;
  DeleteEbelFigure();
  ppAllConcPlanes = nullptr;
  ResetPPMovie();
  ResetEPTState();
}
