// STAND-INS of the interactive explorers for the application shell's painting (replaced when
// they are built): the fields the painting reads, nothing else.
#pragma once
class CWINPlot;
class CWINPlot3d;
class CScreenButton;
class CScreenButtonBank;
class CScreenSliderDiscreteValueButton;
namespace platform {
class AppWindow;
}

class CXConcPlaneIsotherm {
 public:
  virtual ~CXConcPlaneIsotherm() = default;
  // Sets the view up from experiment n and draws it (nothing in the stand-in).
  void SetupFromXPandShowExpData(platform::AppWindow* window, int n) {}
  bool bShowISOPPlot = false;
  CWINPlot* pISOPPlot = nullptr;
  int nISOPButtons = 0;
  CScreenButton** ppISOPButtons = nullptr;  // 1-based
  int nISOPSpeciesButtons = 0;
  CScreenButton** ppISOPSpeciesButtons = nullptr;
  int nISOPSpeciesSignalButtons = 0;
  CScreenButton** ppISOPSpeciesSignalButtons = nullptr;
};

class CXConcVolumeIsotherm : public CXConcPlaneIsotherm {
 public:
  CWINPlot3d* pISOPPlot3d = nullptr;
  int currentHMetaFilenumber = 1;
  bool bISOPUserMouseTraj = false;
  int PlayMouseTrajMetafile = 0;
  int ntrIsoPoints = 0;
  float* pAIsoTraj = nullptr;  // 1-based
  float* pBIsoTraj = nullptr;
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
