// CXConcPlaneIsotherm: the concentration-plane explorer of a two-component model. A colour map of
// one observable of a template experiment over a square grid of log10 total molar
// concentrations of A (x) and B (y), with ten on-plot buttons, species and signal-fraction
// buttons, a user trajectory dragged with the right button, a sample-series planner and the
// map export. One free-standing instance (pMainConcPlaneIsotherm) and one per experiment slot
// (ppAllConcPlanes). Implementation by concern: plane_isotherm.cpp (object, set-up, toggles),
// plane_map.cpp (grid, values, picture), plane_signals.cpp (relative species signals),
// plane_buttons.cpp (buttons, clicks, export), plane_trajectory.cpp (drag, planner, cropping),
// plane_family.cpp (the equilibrium paths of a picked loading point and of a loaded experiment).
#pragma once
#include <string>
#include <vector>

#include "explorer/plane_planner.h"

class CWINPlot;
class CScreenButton;
class CVector;
class CCurve;
class CExperiment;
namespace platform {
class AppWindow;
struct Point;
}  // namespace platform

class CXConcPlaneIsotherm {
 public:
  CXConcPlaneIsotherm();
  virtual ~CXConcPlaneIsotherm();
  CXConcPlaneIsotherm(const CXConcPlaneIsotherm&) = delete;
  CXConcPlaneIsotherm& operator=(const CXConcPlaneIsotherm&) = delete;

  // ---- The eleven virtual operations, in slot order ----
  virtual bool MakeISOPPlot3d(platform::AppWindow* w);
  virtual void SetFrame(int top, int left, int bottom, int right);
  virtual void ISOPButtonActions(int whichone, platform::AppWindow* w);
  virtual void ISOPMouseTrajStart(float x, float y, platform::AppWindow* w);
  virtual void ISOPMouseTrajEnd(float x, float y, platform::AppWindow* w);
  virtual void ISOPMouseTrajRDblClk(float x, float y, platform::AppWindow* w);
  virtual void ISOPConcInfo(platform::AppWindow* w, platform::Point point);
  virtual void ISOPSaveDataToFile(platform::AppWindow* w);
  virtual void ISOPPlotAction(float x, float y, platform::AppWindow* w);
  virtual void ISOPlotActionDBL(float x, float y, platform::AppWindow* w);
  virtual bool RecalculateISOPPlot3d(platform::AppWindow* w, bool recalcall);

  // ---- Set-up and life cycle ----
  bool MakeISOPPlotAny(platform::AppWindow* w);
  void SetupFromXPandShowExpData(platform::AppWindow* w, int xpnb);
  void SetAssociatedXPFrame(int top, int left, int bottom, int right);
  bool SetupXConcPlaneIsothermGivenData(platform::AppWindow* w, CExperiment* pSimExp,
                                        bool withoutput);
  void AddXpTemplate(CExperiment* xp);
  // A loaded experiment's plane becomes a generator source: the generator prepares its template
  // from the experiment and the plane waits for the hand-back; false when it was abandoned.
  bool AfterthoughtSetupGraphic2compIsothermConcs(platform::AppWindow* w);
  // The simulated heats of the planned titration drawn beside the release point (canvas units).
  void PreviewITCTitration(platform::AppWindow* w, int xclick, int yclick);

  // ---- Map ----
  bool MakeISOPPlot(platform::AppWindow* w);
  void DeleteIsoPPlot(bool bKillButtons);
  // Values of the nmax points of the grid (log10 molar pAi, pBi; 1-based) into pPPXi.
  void CalculateIsoPVec(platform::AppWindow* w, int nmax, float* pAi, float* pBi, float* pPPXi);

  // ---- Relative species signals (rows 1..nNumberRelativeSignals of nidatRelativeSignals) ----
  int SpeciesRelativeSignals(CExperiment* xp, int n, const float* cA, const float* cB,
                             bool logunits);
  bool AllocateRelativeSignals(int nspec, long nvals);
  void FreeRelativeSignals();

  // ---- Buttons ----
  void ISOPSetupButtons(platform::AppWindow* w);
  void ISOPKillButtons();
  void ISOPSetupSpeciesButtons(platform::AppWindow* w);
  void ISOPSpeciesButtonActions(int whichone, platform::AppWindow* w);
  void ISOPSpeciesKillButtons();
  void ISOPSetupSpeciesSignalButtons(platform::AppWindow* w);
  void ISOPSpeciesSignalButtonActions(int whichone, platform::AppWindow* w);
  void ISOPSpeciesSignalKillButtons();

  // ---- Trajectories, planner, cropping ----
  bool GetISOPSampleTrajConc(int nb, bool binlog, float* pcA, float* pcB);
  void CreateExperimentalDataTrajectory(platform::AppWindow* w, CExperiment* xp);
  bool GetISOPPlotCroppingInput(platform::AppWindow* w);
  // The family of paths of the picked loading point (equilibrium pick mode), replacing the last;
  // cC is the loading total of C (M), and with pathsC the paths of C are made too.
  void MakePickedFamily(platform::AppWindow* w, float cC = 0,
                        std::vector<std::vector<float>>* pathsC = nullptr);
  // The family of paths of the loaded equilibrium experiment x at its loading concentrations.
  void MakeExperimentFamily(platform::AppWindow* w, CExperiment* x);
  void FreeIsoTrajFamilyData();
  void FreeIsoTrajFamilyXPData();
  void CropIsoPVec(int nmax, const float* pAi, const float* pBi, float* pPPXi) const;
  void ISOPrintTrajMixInformation(platform::AppWindow* w);
  void ISOPrintTrajBOnlyMixInformation(platform::AppWindow* w);

  // ---- Template kinds ----
  bool IsTitrationTemplate() const;
  bool IsSurfaceBindingTemplate() const;
  bool IsComplexIsothermTemplate() const;
  bool IsSurfaceCompetitionTemplate() const;
  bool IsEffectiveParticleTemplate() const;
  bool InPickMode() const { return bSEPickTrajectories || bSVPickTrajectories; }

  // ---- 1. Kind and display ----
  bool bis3d = false;               // only the three-component explorer
  CWINPlot* pISOPPlot = nullptr;    // the map, owned
  bool bShowISOPPlot = false;       // the map exists and is shown
  bool bWithGivenExpData = false;   // plane of a loaded experiment
  // ---- 2. On-plot buttons (1-based tables, owned) ----
  int nISOPButtons = 0;
  CScreenButton** ppISOPButtons = nullptr;
  bool bISOPButtonDontShowFirstForITC = false;
  int loweredgeofISOPButtons = 0, loweredgeofSpeciesButtons = 0;
  int nISOPSpeciesButtons = 0;
  CScreenButton** ppISOPSpeciesButtons = nullptr;
  // ---- 3. Frame of the free-standing map (window logical units) ----
  int IsoFRAMEtop = 125, IsoFRAMEbottom = 900, IsoFRAMEleft = 200, IsoFRAMEright = 800;
  // ---- 4./5. Trajectories: the user's samples and the experiment's data, log10 molar ----
  int ntrIsoPoints = 100;           // samples on a drawn trajectory
  float* pAIsoTraj = nullptr;       // 1-based, ntrIsoPoints entries, owned
  float* pBIsoTraj = nullptr;
  float AIsoTrajMarker = 0, BIsoTrajMarker = 0;      // picked loading point
  int ntrIsoPointsXP = 0;                             // points of the data trajectory
  std::vector<float> pAIsoTrajXP, pBIsoTrajXP;        // 1-based (entry 0 unused)
  float AIsoTrajXPMarker = 0, BIsoTrajXPMarker = 0;  // the experiment's loading point
  // ---- 6. Families of equilibrium paths, one per scan: [1..size][1..points] (entries 0
  // unused) of log10 total molar A and B from the first to the last fitted radius ----
  int ntrIsoPointFamilySize = 0;                       // paths of the picked loading point
  std::vector<int> ntrIsoPointsFamily;                 // points of each path (0: none)
  std::vector<std::vector<float>> ppAIsoTrajFamily, ppBIsoTrajFamily;
  int ntrIsoPointFamilyXPSize = 0;                     // paths of the loaded experiment
  std::vector<int> ntrIsoPointsFamilyXP;
  std::vector<std::vector<float>> ppAIsoTrajFamilyXP, ppBIsoTrajFamilyXP;
  // ---- 7. Trajectory settings ----
  bool bISOPShowTrajXP = false;       // show the data trajectory
  bool bISOPUserMouseTraj = false;    // a user trajectory exists
  bool bISOPUserMouseTrajDoneOnce = false;
  int ISOPUserMouseNSamples = 10;     // samples along the user trajectory
  bool bSEPickTrajectories = false, bSVPickTrajectories = false;  // pick modes
  // ---- 8. Cropping and reference ----
  bool bIsoPCropConc = false;
  bool bISOPReferenceAvailable = false, bISOPShowDifference = false, bWeightDifference = false;
  std::vector<float> pIsoSignalReference;  // 1-based copy of the map; empty: none
  // ---- 9. Equimolar line ----
  int nIsoEQMpoints = 10;
  // ---- 10. Grid lines of titration maps ----
  int nGridLines = 0;
  int iGridlinelength = 10;
  // ---- 11. The grid and its values (1-based, npptheoIso entries) ----
  int npp1dIso = 86;       // points per axis (100 on an experiment's plane, 150 free-standing)
  int npptheoIso = 0;      // npp1dIso² once drawn
  float* pAiIso = nullptr;     // log10 [A] (M), owned
  float* pBiIso = nullptr;     // log10 [B] (M), owned
  float* pIsoSignal = nullptr; // value, owned
  float ABiIsoMin = 0, ABiIsoMax = 0;  // range of the values (−1 points excluded)
  // ---- 12. Species and signal fractions ----
  bool bISOPShowSpecies = false;  // map a species or signal fraction
  std::string ISOPSpeciesName;    // colour-bar caption in species mode (at most 999 characters)
  int nISOPSpeciesNumber = 0;     // species mapped (0 none)
  float** ppRelativeSignalMat = nullptr;         // rows 1..n into hMemppRelativeSignalMat
  std::vector<float> hMemppRelativeSignalMat;    // (rows + 1) × (points + 1), zero-filled
  std::vector<float*> RelativeSignalRowIndex;    // row pointers (entry 0 null)
  int nNumberRelativeSignals = 0, nidatRelativeSignals = 0;
  std::vector<std::string> RelativeSignalNames;  // 1-based
  int RelativeSignalNamesLengh = 100;
  int nISOPSpeciesSignalNumber = 0;  // signal row mapped (0 none)
  int nISOPSpeciesSignalButtons = 0;
  CScreenButton** ppISOPSpeciesSignalButtons = nullptr;
  // ---- 13. Template and hand-back ----
  CExperiment* pIsoTemplateXP = nullptr;  // owned parameter copy of the mapped experiment
  bool bISOPWaitingForReturn = false;
  int* pnReturnIsothermN = nullptr;
  float** ppReturnIsothermcA = nullptr;
  float** ppReturnIsothermcB = nullptr;
  float** ppReturnIsothermcC = nullptr;
  // Waits for the generator's hand-back into the given places (null: keep the current one).
  void AwaitReturn(int* pnpoints, float** ppA, float** ppB, float** ppC);
  // ---- 14. Axis scaling ----
  float IsoConcScale = 1e-6f;     // centre (M)
  float IsoLogConcScale = -6;     // its log10
  float IsoPAmin = -8, IsoPBmin = -8, IsoPAmax = -4, IsoPBmax = -4;
  float IsoPlogrange = 2;         // half range (decades)
  // ---- 15. Crop limits (mg/ml) and sample properties ----
  bool bISOPCropWasDoneOnce = false, bCropMinSet = false;
  float PPCropAMinMgml = 0, PPCropAMaxMgml = 10, PPCropBMinMgml = 0, PPCropBMaxMgml = 10;
  float PPCropMinSig = 0, PPCropMaxSig = 10;
  float PPPathlength = 1, PPSampleVolume = 440, PPExtA = 1, PPExtB = 1;
  // ---- 16. Values for other subsystems ----
  bool bPiggyBackSpeciesSignalsToMass = false;
  float largestcomplexmass = 0;  // Da
  bool bPPWantJob = false;       // the trajectory is a Job series
  float PPJobConc = 1;           // its total (M)
  // ---- 17. Placement beside an experiment ----
  int AssociatedXPFrameTop = 0, AssociatedXPFrameBottom = 0, AssociatedXPFrameLeft = 0,
      AssociatedXPFrameRight = 0, AssociatedXPNumber = 0;
  int XPdynamicDataMarkSize = 5;
  int buttonheight = 25;
  // ---- 18. Read-outs shown until overwritten or the map is rebuilt (client pixels) ----
  struct ReadOutLine {
    int x = 0, y = 0;
    std::string text;
  };
  std::vector<ReadOutLine> readOutLines;

 protected:
  // The species-signal buttons follow the number of signal rows (rebuilt when it changed).
  void FollowSignalRows(platform::AppWindow* w, int rows);
  // out[1..n] = the mapped species row of the population table (0 without one); a titration
  // without a species maps signal row 1.
  void CopySpeciesRow(long n, float* out);
  // A sedimentation template becomes the isotherm it is shown as, in pick mode; the message
  // that says so, or null for another template.
  const char* ConvertSedimentationTemplate(CExperiment* pSimExp);
  // Drawing objects of the current picture (released by DeleteIsoPPlot).
  struct Picture;
  Picture* picture_ = nullptr;
  // The frame of the experiment in slot AssociatedXPNumber (the plane follows its rescaling).
  void FollowExperimentFrame();
  void KillButtonRow(CScreenButton**& row, int& n);
  void PlayButton(int i, platform::AppWindow* w);
  void ReturnSimulationConcs(platform::AppWindow* w, bool bmakeconcvecs);
  void ReadOut(platform::AppWindow* w, int x, int y, const std::string& text);
  void PlanTitrationDrag(platform::AppWindow* w);
};

// ---- Free functions of the explorer ----
// Command 1018: toggles the planes of every loaded experiment (two-component models only; under
// another model or without experiments it says so).
void CmDisplaySurfCompIsoxp(platform::AppWindow* w);
inline constexpr const char* kPlanesNeedTwoComponentModel =
    "the 2d isotherms are maps over the concentrations of two components: choose a model of "
    "two interacting components (A + B <-> AB and its kin) first";
inline constexpr const char* kPlanesNeedExperiments =
    "the 2d isotherms show the loaded experiments on their concentration planes: load an "
    "experiment first";
// Number of per-experiment planes.
int NumberCXConcPlanesShown();
// The button "s" of experiment n: opens its plane, or closes it.
void ToggleExperimentPlane(platform::AppWindow* w, int n);
// Closes every per-experiment plane and switches the buttons "s" off.
void CloseAllExperimentPlanes();
// The generators' entry: opens the free-standing explorer on a template; false without one.
bool SetupGraphic2compIsothermConcs(platform::AppWindow* w, CExperiment* pSimExp, int* pnpoints,
                                    float** ppA, float** ppB, float** ppC);
// Runs the model of a working experiment of the template with nsets data sets over the points
// 1..n of the 1-based molar totals cA, cB, cC (cC null: none); values[set][k] of every point
// (values sized by the caller); false when the template takes no dummy data. With threads on,
// an isotherm template is evaluated in blocks on workers with the values of one block.
bool RunTemplateModel(platform::AppWindow* w, CExperiment* tmpl, int nsets, const float* cA,
                      const float* cB, const float* cC, int n,
                      std::vector<std::vector<float>>& values);
// Copies the crop settings of plane source to the other planes and redraws them.
void CXConcPlaneCopyCropToAll(platform::AppWindow* w, int source);
// Closes the explorer that handed back concentrations.
void CXConcPlaneIsothermFollowUp(platform::AppWindow* w, bool withsimulation);
// Writes "ExperimentalPlan.txt" in the temp folder (the text and a trailing blank) and opens it
// in the text editor; a message when it cannot be written or no editor starts.
void WriteExperimentalPlan(platform::AppWindow* w, const std::string& text);
// A slot's plane follows its experiment: removal deletes it, compaction moves it.
void DeleteSlotPlane(int slot);
void MoveSlotPlane(int from, int to);

// The map's pure parts, shared with tests and the other explorers.
namespace plane_math {
// log10 value of grid index i (1..n) between lo and hi.
float GridValue(float lo, float hi, int n, int i);
// Frame inset of a plane beside an experiment and its mark size and button height.
struct ExperimentFrame {
  int left = 0, right = 0, markSize = 0, buttonHeight = 0;
};
ExperimentFrame AssociatedFrame(int top, int left, int bottom, int right, int npp1d);
// Colour-bar caption of the observable of a template that is not a titration, by experiment
// and data type ("sw", "Mw", "sfast", "sw fast", "signal fraction fast", "RU", "signal",
// "anisotropy"; empty for others).
const char* ObservableCaption(int experimentType, int dataType);
// Titration grid lines: integers from floor(min) + 1 while below max, at least one.
std::vector<int> GridLineValues(float min, float max);
// The titration derivative of row R over an N × N grid (log10 molar pAi, pBi), 1-based arrays;
// type 1 differentiates along A, 2 along B; other types write nothing.
void TitrationDerivative(int N, const float* pAi, const float* pBi, const float* R, int type,
                         float* out);
}  // namespace plane_math
