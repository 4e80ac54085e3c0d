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
int iGroupMaxNbXp = 0, nActiveExptsOrGroups = 0;
int** iiExptGroups = nullptr;
int* iGroupSizes = nullptr;
int VaryGlobalITCCellConcCorrection = 0, VaryGlobalITCSyringConcCorrection = 0;

int GetNumberOfFloatingLinearBaselineParameters() { return 0; }

void ResetFitStandIns() {
  bDontRefreshScreen2 = bESShowErrorSurfacePlot = false;
  pESErrorSurfacePlot = nullptr;
  pESErrorSurfaceSaveButton = pESErrorSurfaceCopyButton = pESErrorSurfacePLevelButton = nullptr;
  pESErrorSurfaceCancelButton = pESErrorSurfaceRescaleButton = nullptr;
  iGroupMaxNbXp = nActiveExptsOrGroups = 0;
  iiExptGroups = nullptr;
  iGroupSizes = nullptr;
  VaryGlobalITCCellConcCorrection = VaryGlobalITCSyringConcCorrection = 0;
}
