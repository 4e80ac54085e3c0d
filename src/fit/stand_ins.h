// STAND-INS of the fitting engine for the application shell (replaced when it is built).
#pragma once
// The floating flags of the global titration concentration corrections are in the titration
// state.
#include "itc/state.h"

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

void ResetFitStandIns();
