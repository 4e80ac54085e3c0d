// STAND-INS of the fitting engine: the stores are sized, nothing is fitted.
#include "fit/stand_ins.h"

#include "shell/main_window.h"
#include "shell/state.h"

bool bDontRefreshScreen2 = false;
bool bESShowErrorSurfacePlot = false;
CWINPlot* pESErrorSurfacePlot = nullptr;
CScreenButton *pESErrorSurfaceSaveButton = nullptr, *pESErrorSurfaceCopyButton = nullptr,
              *pESErrorSurfacePLevelButton = nullptr, *pESErrorSurfaceCancelButton = nullptr,
              *pESErrorSurfaceRescaleButton = nullptr;

void ResetFitStandIns() {
  bDontRefreshScreen2 = bESShowErrorSurfacePlot = false;
  pESErrorSurfacePlot = nullptr;
  pESErrorSurfaceSaveButton = pESErrorSurfaceCopyButton = pESErrorSurfacePLevelButton = nullptr;
  pESErrorSurfaceCancelButton = pESErrorSurfaceRescaleButton = nullptr;
}
