// STAND-INS of the interactive explorers for the application shell's painting (replaced when
// they are built): the fields the painting reads, nothing else. The concentration plane itself
// is built (explorer/plane_isotherm.h).
#pragma once
#include "explorer/ebel_figure.h"
#include "explorer/ept_state.h"
#include "explorer/plane_isotherm.h"
class CWINPlot;
class CWINPlot3d;
class CScreenButton;
class CScreenButtonBank;
class CScreenSliderDiscreteValueButton;
namespace platform {
class AppWindow;
}

class CXConcVolumeIsotherm : public CXConcPlaneIsotherm {
 public:
  CWINPlot3d* pISOPPlot3d = nullptr;
  int currentHMetaFilenumber = 1;
  int PlayMouseTrajMetafile = 0;
  int nselectionbuttons = 0;
  CScreenButton** pCSelectionButtons = nullptr;
  CScreenButtonBank* pITCSelectionButtons = nullptr;
  CScreenSliderDiscreteValueButton* pSlider = nullptr;
  bool bSliderClicked = false;  // a drag of the slider's knob is under way (the main window sets it)
};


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

