/*
 * Keeps the explorer's whole state in one static EPTState and binds a global reference to most of
 * its fields, so code may use either the plain name or TheEPTState() and reach the same storage. A
 * reset assigns a default state into that same object, which keeps every reference valid. The
 * state's map store is a raw pointer, deleted by the reset or, failing that, when the program
 * ends.
 */
#include "explorer/ept_state.h"

#include "explorer/ept_explorer.h"
#include "platform/state_init.h"

namespace {
// Initialised before any dynamic initialisation, so the references below are valid from the start.
VELCARO_STATE_INIT EPTState gEPT;
}  // namespace

// The only way from outside to the fields without a reference below: PPReadOutLine, PPVIEWER3DFILE
// and pPPMapStore.
EPTState& TheEPTState() { return gEPT; }

bool& bShowPPPlot = gEPT.bShowPPPlot;
bool& bSwitchAB = gEPT.bSwitchAB;
bool& bPPCursor = gEPT.bPPCursor;
bool& bPPCursorI = gEPT.bPPCursorI;
// A reference to the pointer itself, as for the buttons below: assigning to it changes the field
// in gEPT, and a reset makes it null.
CWINPlot*& pPPPlot = gEPT.pPPPlot;
int& PPType = gEPT.PPType;
int& PPPFRAMEtop = gEPT.PPPFRAMEtop;
int& PPPFRAMEleft = gEPT.PPPFRAMEleft;
int& PPPFRAMEbottom = gEPT.PPPFRAMEbottom;
int& PPPFRAMEright = gEPT.PPPFRAMEright;
int& npp1d = gEPT.npp1d;
int& npptheo = gEPT.npptheo;
int& nphasediagsym = gEPT.nphasediagsym;
int& nEQMpoints = gEPT.nEQMpoints;
int& ntrPoints0 = gEPT.ntrPoints0;
int& ntrPoints = gEPT.ntrPoints;
float& PPAmin = gEPT.PPAmin;
float& PPAmax = gEPT.PPAmax;
float& PPBmin = gEPT.PPBmin;
float& PPBmax = gEPT.PPBmax;
float& PPPtrStartA = gEPT.PPPtrStartA;
float& PPPtrEndA = gEPT.PPPtrEndA;
float& PPPtrStartB = gEPT.PPPtrStartB;
float& PPPtrEndB = gEPT.PPPtrEndB;
bool& bPPShowTrajectory = gEPT.bPPShowTrajectory;
bool& bPPPWasDoneOnce = gEPT.bPPPWasDoneOnce;
bool& bPPUserMouseTraj = gEPT.bPPUserMouseTraj;
bool& bPPCropConc = gEPT.bPPCropConc;
bool& bPPPCropWasDoneOnce = gEPT.bPPPCropWasDoneOnce;
float& PPCropAMinMgml = gEPT.PPCropAMinMgml;
float& PPCropAMaxMgml = gEPT.PPCropAMaxMgml;
float& PPCropBMinMgml = gEPT.PPCropBMinMgml;
float& PPCropBMaxMgml = gEPT.PPCropBMaxMgml;
float& PPCropMinSig = gEPT.PPCropMinSig;
float& PPCropMaxSig = gEPT.PPCropMaxSig;
float& PPPathlength = gEPT.PPPathlength;
float& PPSampleVolume = gEPT.PPSampleVolume;
float& PPExtA = gEPT.PPExtA;
float& PPExtB = gEPT.PPExtB;
float& PPSsmall = gEPT.PPSsmall;
float& PPSlarge = gEPT.PPSlarge;
float& PPScomplex = gEPT.PPScomplex;
float& PPMlarge = gEPT.PPMlarge;
float& PPMcomplex = gEPT.PPMcomplex;
CScreenButton*& pPPSvalueButton = gEPT.pPPSvalueButton;
CScreenButton*& pPPSunvalueButton = gEPT.pPPSunvalueButton;
CScreenButton*& pPPCompositionButton = gEPT.pPPCompositionButton;
CScreenButton*& pPPMvalueButton = gEPT.pPPMvalueButton;
CScreenButton*& pPPUndistFractButton = gEPT.pPPUndistFractButton;
CScreenButton*& pPPBoundaryRatioButton = gEPT.pPPBoundaryRatioButton;
CScreenButton*& pPPSwvalueButton = gEPT.pPPSwvalueButton;
CScreenButton*& pPPConcInputButton = gEPT.pPPConcInputButton;
CScreenButton*& pPPCropConcButton = gEPT.pPPCropConcButton;
CScreenButton*& pPPParamInputButton = gEPT.pPPParamInputButton;
CScreenButton*& pPPInfoButton = gEPT.pPPInfoButton;
CScreenButton*& pPPMovieButton = gEPT.pPPMovieButton;
CScreenButton*& pPPExport3dButton = gEPT.pPPExport3dButton;
CScreenButton*& pPPSaveToFileButton = gEPT.pPPSaveToFileButton;
CScreenButton*& pPPCancelButton = gEPT.pPPCancelButton;
int& PPUserMouseNSamples = gEPT.PPUserMouseNSamples;
bool& bPPWantJob = gEPT.bPPWantJob;
float& PPJobConc = gEPT.PPJobConc;

void ResetEPTState() {
  // Must come before the assignment, which overwrites the pointer to the store with null. Deleting
  // a null pointer does nothing, so a reset without a map is fine.
  delete gEPT.pPPMapStore;  // releases only what the explorer made
  gEPT = EPTState{};
}

namespace {
// A map still shown when the program ends is released with the rest of the state.
struct ReleaseEPTMapAtExit {
  // The object is defined after gEPT, so it is destroyed first and gEPT is still alive here.
  ~ReleaseEPTMapAtExit() {
    delete gEPT.pPPMapStore;
    gEPT.pPPMapStore = nullptr;
  }
} gReleaseEPTMapAtExit;
}  // namespace
