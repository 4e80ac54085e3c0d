// STAND-INS of the fitting engine for the application shell (replaced when it is built).
#pragma once
class CWINPlot;
class CScreenButton;
class TXLAWindow;

// Long computations run: repaint requests are ignored.
extern bool bDontRefreshScreen2;
// Error-surface view: shown, its plot and its buttons (null when absent).
extern bool bESShowErrorSurfacePlot;
extern CWINPlot* pESErrorSurfacePlot;
extern CScreenButton *pESErrorSurfaceSaveButton, *pESErrorSurfaceCopyButton,
    *pESErrorSurfacePLevelButton, *pESErrorSurfaceCancelButton, *pESErrorSurfaceRescaleButton;
// Experiment groups: largest size, number, members (1-based int matrix) and sizes.
extern int iGroupMaxNbXp, nActiveExptsOrGroups;
extern int** iiExptGroups;
extern int* iGroupSizes;

// Floating flags of the global titration concentration corrections (titration subsystem).
extern int VaryGlobalITCCellConcCorrection, VaryGlobalITCSyringConcCorrection;
int GetNumberOfFloatingLinearBaselineParameters();
void ResetFitStandIns();
