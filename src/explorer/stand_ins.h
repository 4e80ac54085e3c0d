// The program-wide pointers of the interactive explorers that the application shell's painting
// and event routing read. The explorers themselves are built (explorer/plane_isotherm.h,
// explorer/volume_object.h).
#pragma once
#include "explorer/ebel_figure.h"
#include "explorer/ept_state.h"
#include "explorer/plane_isotherm.h"
#include "explorer/volume_object.h"
class CWINPlot;
class CWINPlot3d;
class CScreenButton;
class CScreenButtonBank;
class CScreenSliderDiscreteValueButton;
namespace platform {
class AppWindow;
}




extern CXConcPlaneIsotherm* pMainConcPlaneIsotherm;
extern CXConcVolumeIsotherm* pMainConcVolumeIsotherm;
extern CXEbelPlotFigure* pCEbelPlot;
// Concentration plane shown in the place of experiment slot s (1..iMaxExp); null when absent.
extern CXConcPlaneIsotherm** ppAllConcPlanes;
// The co-sedimentation movie is shown, and its plot (explorer/ept_movie_play.h).
extern bool bShowPPMovie;
extern CWINPlot* pPPMoviePlot;
// Deletes the Ebel figure of the command and the movie; also forgets the effective-particle explorer's state (ResetEPTState).
void ResetExplorerStandIns();

