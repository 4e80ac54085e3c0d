// STAND-INS of the interactive explorers for the application shell's painting (replaced when
// they are built): the fields the painting reads, nothing else. The concentration plane itself
// is built (explorer/plane_isotherm.h).
#pragma once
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

class CXEbelPlotFigure {
 public:
  bool bShowPlot = false;
  CWINPlot3d* pISOPPlot3d = nullptr;
  int currentHMetaFilenumber = 1;
  int nISOPButtons = 0;
  CScreenButton** ppISOPButtons = nullptr;
  CScreenSliderDiscreteValueButton* pSlider = nullptr;
  bool bSliderClicked = false;  // a drag of the slider's knob is under way (the main window sets it)
};

extern CXConcPlaneIsotherm* pMainConcPlaneIsotherm;
extern CXConcVolumeIsotherm* pMainConcVolumeIsotherm;
extern CXEbelPlotFigure* pCEbelPlot;
// Concentration plane shown in the place of experiment slot s (1..iMaxExp); null when absent.
extern CXConcPlaneIsotherm** ppAllConcPlanes;
// Effective-particle map and its fifteen buttons, the co-sedimentation movie.
extern bool bShowPPPlot, bShowPPMovie;
// The effective-particle explorer's movie cursor and its trajectory (info) cursor are on.
extern bool bPPCursor, bPPCursorI;
extern CWINPlot *pPPPlot, *pPPMoviePlot;
extern CScreenButton *pPPSvalueButton, *pPPMvalueButton, *pPPSwvalueButton, *pPPSunvalueButton,
    *pPPCompositionButton, *pPPUndistFractButton, *pPPBoundaryRatioButton, *pPPConcInputButton,
    *pPPParamInputButton, *pPPCancelButton, *pPPSaveToFileButton, *pPPMovieButton,
    *pPPExport3dButton, *pPPInfoButton, *pPPCropConcButton;
void ResetExplorerStandIns();
