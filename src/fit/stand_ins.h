// STAND-INS of the fitting engine for the application shell (replaced when it is built).
#pragma once
class CWINPlot;
class CScreenButton;
class TXLAWindow;

// Fits use the user's constraints (menu item 587).
extern bool bFitWithConstraints;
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

void StartupInitializeConstraints();
// Number of constraints (set at start).
extern int nConstraints;
int SimValuesToOptiPars(float* vector, int n);
int GetNumberOfFloatingLinearBaselineParameters();
void ResetFitStandIns();
