// Program-wide state of the effective-particle explorer: a colour map over log10 µM totals of
// A and B of a property of the reaction boundary of A + B <-> AB and its two- and three-site
// kin, with fifteen buttons, a typed or dragged trajectory, cropping and a sample planner. The
// explorer has no object: these values live for the run and keep their last values between
// openings. The concentration plane has members of some of the same names (its own values).
// The drag's press and release points and the 3 mm threshold are shared with the plane
// (explorer/state.h); the co-sedimentation movie keeps its own (explorer/state.h).
#pragma once
#include <string>

class CWINPlot;
class CScreenButton;
struct EPTMapStore;  // explorer/ept_explorer.h

struct EPTState {
  // ---- Display and modes ----
  bool bShowPPPlot = false;    // the map and buttons are shown; the window routes events to it
  CWINPlot* pPPPlot = nullptr;  // the map (owned by pPPMapStore)
  int PPType = 1;              // mapped quantity 1..7
  bool bSwitchAB = false;      // B is the slower ("small") component; written by every kernel call
  bool bPPCursor = false;      // movie mode: a click on the map plays the movie
  bool bPPCursorI = false;     // read-out mode (also while a trajectory is dragged; shared)

  // ---- Map geometry (canvas units) and sizes ----
  int PPPFRAMEtop = 125, PPPFRAMEleft = 200, PPPFRAMEbottom = 900, PPPFRAMEright = 800;
  int npp1d = 100;       // grid points per axis; points of the phase-transition line
  int npptheo = 0;       // map points, npp1d² once a map is built
  int nphasediagsym = 5;  // data-mark size of the map
  int nEQMpoints = 10;   // points of the equimolar line
  int ntrPoints0 = 100;  // points of a typed trajectory
  int ntrPoints = 100;   // points of the trajectory drawn

  // ---- Ranges of the map, log10 µM (rewritten by every build) ----
  float PPAmin = -2, PPAmax = 2, PPBmin = -2, PPBmax = 2;

  // ---- Typed trajectory (µM) ----
  float PPPtrStartA = 0.1f, PPPtrEndA = 10, PPPtrStartB = 1, PPPtrEndB = 1;
  bool bPPShowTrajectory = false;  // drawn, and sets the ranges
  bool bPPPWasDoneOnce = false;    // entered before: the next entry offers to reuse it
  bool bPPUserMouseTraj = false;   // a dragged trajectory is drawn instead

  // ---- Cropping and signal ----
  bool bPPCropConc = false;          // points outside the limits are black
  bool bPPPCropWasDoneOnce = false;  // limits entered before: offered again
  float PPCropAMinMgml = 0.01f, PPCropAMaxMgml = 100;  // wanted and stock mass conc. of A, mg/ml
  float PPCropBMinMgml = 0.01f, PPCropBMaxMgml = 100;  // the same of B
  float PPCropMinSig = 0.01f, PPCropMaxSig = 2;  // total signal εA·cA·l + εB·cB·l (absorbance)
  float PPPathlength = 1.2f;                     // cm
  float PPSampleVolume = 440;                    // µl
  float PPExtA = 50000, PPExtB = 100000;         // molar extinction coefficients, 1/(M cm)

  // ---- Colour-scale references, set by every value computation ----
  float PPSsmall = 0, PPSlarge = 0, PPScomplex = 0;  // S
  float PPMlarge = 0, PPMcomplex = 0;                // Da

  // ---- Buttons (null while absent; owned by pPPMapStore) ----
  CScreenButton *pPPSvalueButton = nullptr, *pPPSunvalueButton = nullptr,
                *pPPCompositionButton = nullptr, *pPPMvalueButton = nullptr,
                *pPPUndistFractButton = nullptr, *pPPBoundaryRatioButton = nullptr,
                *pPPSwvalueButton = nullptr, *pPPConcInputButton = nullptr,
                *pPPCropConcButton = nullptr, *pPPParamInputButton = nullptr,
                *pPPInfoButton = nullptr, *pPPMovieButton = nullptr,
                *pPPExport3dButton = nullptr, *pPPSaveToFileButton = nullptr,
                *pPPCancelButton = nullptr;

  // ---- Planner ----
  int PPUserMouseNSamples = 7;  // samples of a dragged series
  bool bPPWantJob = false;      // the dragged series is a Job series
  float PPJobConc = 0;          // its constant total, µM

  // The read-out line last written under the cursor (client pixel 200, 50), painted with the map
  // until the next build; empty: none.
  std::string PPReadOutLine;

  // Path of the 3-D map viewer; empty: VELCAROPATH + "bin/ppplot3d.exe".
  std::string PPVIEWER3DFILE;

  // The map's arrays, curves and plot and the buttons; made by the build, released by
  // DeletePPPlot, PPKillButtons and the reset.
  EPTMapStore* pPPMapStore = nullptr;
};

EPTState& TheEPTState();

extern bool &bShowPPPlot, &bSwitchAB, &bPPCursor, &bPPCursorI;
extern CWINPlot*& pPPPlot;
extern int &PPType, &PPPFRAMEtop, &PPPFRAMEleft, &PPPFRAMEbottom, &PPPFRAMEright;
extern int &npp1d, &npptheo, &nphasediagsym, &nEQMpoints, &ntrPoints0, &ntrPoints;
extern float &PPAmin, &PPAmax, &PPBmin, &PPBmax;
extern float &PPPtrStartA, &PPPtrEndA, &PPPtrStartB, &PPPtrEndB;
extern bool &bPPShowTrajectory, &bPPPWasDoneOnce, &bPPUserMouseTraj;
extern bool &bPPCropConc, &bPPPCropWasDoneOnce;
extern float &PPCropAMinMgml, &PPCropAMaxMgml, &PPCropBMinMgml, &PPCropBMaxMgml;
extern float &PPCropMinSig, &PPCropMaxSig, &PPPathlength, &PPSampleVolume, &PPExtA, &PPExtB;
extern float &PPSsmall, &PPSlarge, &PPScomplex, &PPMlarge, &PPMcomplex;
extern CScreenButton *&pPPSvalueButton, *&pPPSunvalueButton, *&pPPCompositionButton,
    *&pPPMvalueButton, *&pPPUndistFractButton, *&pPPBoundaryRatioButton, *&pPPSwvalueButton,
    *&pPPConcInputButton, *&pPPCropConcButton, *&pPPParamInputButton, *&pPPInfoButton,
    *&pPPMovieButton, *&pPPExport3dButton, *&pPPSaveToFileButton, *&pPPCancelButton;
extern int& PPUserMouseNSamples;
extern bool& bPPWantJob;
extern float& PPJobConc;

// Restores every built-in default; the map and buttons the explorer made are released (objects
// that others planted in the pointers are only forgotten).
void ResetEPTState();
