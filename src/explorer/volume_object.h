// CXConcVolumeIsotherm: the concentration-volume explorer of a three-component model. The
// template experiment's observable over a cube of log10 total molar concentrations of A, B and
// C, shown as a stack of colour-map slices (one picture each, recorded once) with a slider that
// picks the slice and four buttons that choose what a slice holds constant. Only a free-standing
// instance exists (pMainConcVolumeIsotherm), opened by the three-component generators.
// Implementation by concern: volume_object.cpp (object, generators' entry, hand-back),
// volume_grid.cpp (cube, values, slices), volume_signals.cpp (relative species signals),
// volume_controls.cpp (buttons, read-outs, slider, slice modes), volume_gestures.cpp
// (trajectory, titration set-up), itc_type_bank.cpp (injection types), volume_planner.cpp
// (mixing table); the arithmetic is in volume_coordinates.h.
#pragma once
#include <memory>
#include <vector>

#include "explorer/plane_isotherm.h"
#include "explorer/volume_coordinates.h"
#include "platform/metafile.h"
#include "explorer/state.h"

class CWINPlot3d;
class CScreenButtonBank;
class CScreenSliderDiscreteValueButton;
namespace platform {
class DC;
}

class CXConcVolumeIsotherm : public CXConcPlaneIsotherm {
 public:
  CXConcVolumeIsotherm();
  ~CXConcVolumeIsotherm() override;

  // ---- The eleven virtual operations ----
  bool MakeISOPPlot3d(platform::AppWindow* w) override;
  void SetFrame(int top, int left, int bottom, int right) override;
  void ISOPButtonActions(int whichone, platform::AppWindow* w) override;
  void ISOPMouseTrajStart(float x, float y, platform::AppWindow* w) override;
  void ISOPMouseTrajEnd(float x, float y, platform::AppWindow* w) override;
  void ISOPMouseTrajRDblClk(float x, float y, platform::AppWindow* w) override;
  void ISOPConcInfo(platform::AppWindow* w, platform::Point point) override;
  void ISOPSaveDataToFile(platform::AppWindow* w) override;
  void ISOPPlotAction(float x, float y, platform::AppWindow* w) override;
  void ISOPlotActionDBL(float x, float y, platform::AppWindow* w) override;
  bool RecalculateISOPPlot3d(platform::AppWindow* w, bool recalcall) override;

  // ---- Life cycle and hand-back (volume_object.cpp) ----
  bool SetupXConcVolumeIsothermGivenData(platform::AppWindow* w, CExperiment* pSimExp,
                                         bool withoutput);
  void ReturnSimulationConcs(platform::AppWindow* w, bool bmakeconcvecs);
  void DeleteIsoPPlot3d(bool bKillButtons);

  // ---- Values (volume_grid.cpp, volume_signals.cpp) ----
  // Values of the nmax points of log10 molar totals pAi, pBi, pCi (1-based; kLogZero: 0).
  void CalculateIsoPVec3d(platform::AppWindow* w, long nmax, float* pAi, float* pBi, float* pCi,
                          float* pPPXi);
  int SpeciesRelativeSignals3d(CExperiment* xp, long nvals, const float* cA, const float* cB,
                               const float* cC, bool logunits);
  void MakeMouseTraj(platform::AppWindow* w);

  // ---- Coordinates and cropping (volume_grid.cpp) ----
  volume_math::Slices CurrentSlices() const;
  volume_math::SliceMode Mode() const;
  float CalculateCmolarFromAandBmolar(float x, float y, int slice, bool inLog) const;
  void CalculateABCmolarFromXandY(float x, float y, int slice, float* A, float* B, float* C) const;
  void CalculateDiscreteABCmolarFromXandY(float x, float y, int slice, float* A, float* B,
                                          float* C, float* signal) const;
  bool GetISOPSampleTrajConc3d(int i, bool inLog, float* A, float* B, float* C);
  bool GetISOPPlotCroppingInput3d(platform::AppWindow* w);
  void CropIsoPVec3d(long n, const float* logA, const float* logB, const float* logC,
                     float* map) const;

  // ---- Controls (volume_controls.cpp) ----
  void SliderActionPrepareforMoving(platform::AppWindow* w);
  void SliderActionStopMoving();
  bool ChangeISOPPlot3d(platform::AppWindow* w);
  void SliderAction(platform::AppWindow* w, float fraction);
  void SliderActionMove(platform::AppWindow* w, float fraction);
  void SetupSlider(platform::AppWindow* w);
  void SetupSelectionButtons(platform::AppWindow* w);
  void RemoveSelectionButtons();
  void SelectionButtonsAction(int button, platform::AppWindow* w);
  // The user trajectory over the slice on display, when it lies on that slice.
  void PlayUserTrajectoryOverlay(platform::AppWindow* w);
  // The curves drawn over the slice shown (none unless it holds the trajectory): the user
  // trajectory, or in the pick modes the picked point and the radial paths of an equilibrium
  // pick. The caller plays and deletes them.
  std::vector<platform::MetafileHandle> TrajectoryOverlay();

  // ---- Injection-type bank (itc_type_bank.cpp) ----
  void SetupITCSelectionButtons(platform::AppWindow* w);
  void RemoveITCSelectionButtons(platform::AppWindow* w);
  void SelectITCSimType(platform::AppWindow* w, int type);

  // ---- Planner (volume_planner.cpp) ----
  void ISOPrintTrajMixInformation3d(platform::AppWindow* w);

  // ---- 1. Slice plot ----
  CWINPlot3d* pISOPPlot3d = nullptr;  // one picture per slice, owned
  int currentHMetaFilenumber = 0;     // slice on display (1-based)
  bool bShowISOPPlot3d = false;       // read by no operation
  float fnpp1dIsoC = 0;               // number of slices as a float
  // ---- 2. Slider ----
  CScreenSliderDiscreteValueButton* pSlider = nullptr;
  bool bSliderClicked = false;        // a drag of the knob is under way
  std::unique_ptr<platform::DC> HoldDCtmp;  // window context held while the slider is dragged
  // ---- 3. The cube (1-based, npptheoIso3d entries; log10 molar, kLogZero for 0) ----
  float* pAisoComp = nullptr;
  float* pBisoComp = nullptr;
  float* pCisoComp = nullptr;
  float* pSigisoComp = nullptr;       // the values shown: computed, then crop and difference
  float ABCiIsoMin = 0, ABCiIsoMax = 0;  // range of the shown values (−1 points excluded)
  // The values as computed, before crop and difference (1-based); the shown ones are made from
  // them on every redraw, so that redraws, crop and difference are idempotent.
  std::vector<float> computedValues;
  // ---- 4. Slice settings ----
  bool bfirstCvalueZero = false;      // slice 1 holds a zero amount of the slice quantity
  float IsoPlotrangeA = 2, IsoPlotrangeB = 2, IsoPlotrangeC = 2;  // half ranges (decades)
  // ---- 5. Slice mode (exactly one set) ----
  int nselectionbuttons = 4;
  bool bCisConstant = true;
  bool bCRatioAisConstant = false, bCRatioBisConstant = false, bARatioBisConstant = false;
  CScreenButton** pCSelectionButtons = nullptr;  // 1-based, owned
  // ---- 6. Sizes ----
  long npptheoIso3d = 0;              // npp1dIso² × npp1dIsoC
  int npp1dIsoC = 31;                 // slices
  int SymbolSize3d = 6;               // mark size of the slice points
  // ---- 7. Slice values (1-based, npp1dIsoC; log10 molar [C] or log10 ratio) ----
  float* pCiIso = nullptr;
  float IsoPCmin = -8, IsoPCmax = -4;
  // ---- 8. Crop limits of C ----
  float PPCropCMinMgml = 0, PPCropCMaxMgml = 10, PPExtC = 1;
  // ---- 9. Trajectory in C (log10 molar) ----
  float* pCIsoTraj = nullptr;         // ntrIsoPoints entries, owned
  float CIsoTrajMarker = 0;           // the picked point's log10 [C]
  std::vector<std::vector<float>> ppCIsoTrajFamily;  // C of the equilibrium family
  // ---- 10. Bank and trajectory slice ----
  CScreenButtonBank* pITCSelectionButtons = nullptr;  // open bank of injection types, owned
  int PlayMouseTrajMetafile = 0;      // slice of the user trajectory (0: none)

 private:
  // Crop and difference applied to the computed values into pSigisoComp.
  void ShowValues();
  void FreeCube();
  void FreePictures();
  struct Pictures;
  Pictures* pictures_ = nullptr;  // curves of the slice plot and of the trajectory overlay
  void TitrationSetUp(platform::AppWindow* w);
  void PlannerQuestions(platform::AppWindow* w);
};

// The one volume explorer is pMainConcVolumeIsotherm (explorer/state.h; null: none).

// The generators' entry for three-component models; false without a template, or (after the
// message, the generation abandoned) when the generation with the volume of the resolution
// chosen would exceed the memory budget.
bool SetupGraphic3compIsothermConcs(platform::AppWindow* w, CExperiment* pSimExp, int* pnpoints,
                                    float** ppA, float** ppB, float** ppC);
// Closes the explorer after a hand-back (or without one) and continues the generator.
void CXConcVolumeIsothermFollowUp(platform::AppWindow* w, bool withsimulation);

// Points of the generators' volume at the high or the coarse resolution (the points of a slice
// side squared, times the slices).
double ConcentrationVolumePoints(bool high);
