// The Ebel plot: for hypothetical frictional ratios f/f0 (one picture per slice, a slider steps
// through them), the curves B(vbar) of bound component on which a protein sediments at the
// lower and upper s measured in H2O and in D2O, and the region between the two bands; 19 buttons
// edit the parameters, a click reports the sphere of a point, "save data" exports the curves.
// One figure at a time, in pCEbelPlot (explorer/state.h), made by command 1020.
#pragma once
#include <memory>
#include <string>

#include "explorer/ebel_curves.h"

class CWINPlot3d;
class CVector;
class CCurve;
class CScreenButton;
class CScreenSliderDiscreteValueButton;
namespace platform {
class AppWindow;
class DC;
}  // namespace platform

// The axis titles of the figure.
inline constexpr const char* kEbelXLabel = "vbar of bound detergent [ml/g]";
inline constexpr const char* kEbelYLabel = "bound detergent B [g/g]";

// The parameters (EbelCurveModel) are a field group of the figure, so that a worker thread can
// take a copy of them.
class CXEbelPlotFigure : public EbelCurveModel {
 public:
  CXEbelPlotFigure();
  ~CXEbelPlotFigure();
  CXEbelPlotFigure(const CXEbelPlotFigure&) = delete;
  CXEbelPlotFigure& operator=(const CXEbelPlotFigure&) = delete;

  // ---- Plot and state ----
  CWINPlot3d* pISOPPlot3d = nullptr;  // one metafile per f/f0 slice
  bool bShowPlot = false;             // shown: the window paints it and routes events to it
  bool bArraysAllocated = false;
  // ---- Curve wrappers (views of the arrays below, not owning) ----
  CVector* pvvec = nullptr;
  CVector *psminHvec = nullptr, *psmaxHvec = nullptr, *psminDvec = nullptr, *psmaxDvec = nullptr;
  CCurve *psminHCurve = nullptr, *psmaxHCurve = nullptr, *psminDCurve = nullptr,
         *psmaxDCurve = nullptr;
  // ---- Buttons, 1-based ----
  int nISOPButtons = 0;
  CScreenButton** ppISOPButtons = nullptr;
  // ---- Frame of the plot, canvas units (the effective-particle explorer's) ----
  int IsoFRAMEtop, IsoFRAMEbottom, IsoFRAMEleft, IsoFRAMEright;
  int currentHMetaFilenumber = 0;  // slice shown, 1..nff0vals
  // ---- Slider ----
  CScreenSliderDiscreteValueButton* pSlider = nullptr;
  bool bSliderClicked = false;  // a left press on the slider track is under way
  std::unique_ptr<platform::DC> HoldDCtmp;  // drawing context while the slider is operated
  // ---- Curve arrays (1-based) ----
  float* BV_vvec = nullptr;  // vbar grid, ml/g
  float *BV_BsminHvec = nullptr, *BV_BsminDvec = nullptr, *BV_BsmaxHvec = nullptr,
        *BV_BsmaxDvec = nullptr;  // B (g/g) on the four curves of the current slice
  float **sminHmat = nullptr, **smaxHmat = nullptr, **sminDmat = nullptr,
        **smaxDmat = nullptr;  // the four curves of every slice
  float* ff0vec = nullptr;     // f/f0 of each slice
  // ---- Sizes (never changed) ----
  int BV_npoints = 100;
  int nff0vals = 21;
  float fnpp1dIsoC = 21.0f;
  // ---- Feasible polygon ----
  int npolyseg = 20;
  int npolytot = 81;
  float *polyv = nullptr, *polyB = nullptr;
  CVector *pCpolyv = nullptr, *pCpolyB = nullptr;
  CCurve* ppolyCurve = nullptr;

  // ---- Life cycle (ebel_figure.cpp) ----
  bool AllocateArrays();
  void RemoveArrays();
  void DeleteIsoPPlot3d(bool bAll);
  void SetupEbelPlot(platform::AppWindow* w);
  bool RecalculateISOPPlot3d(platform::AppWindow* w);
  // The four curves of every slice; on up to `workers` threads (0: the program's thread
  // setting), each with its own copy of the parameters, with the same result as one.
  void CalculateIsoPVec3d(int workers = 0);
  void CalculateBVCurves(float ff0);
  bool CalculatePolygon(float ff0);

  // ---- Display and controls (ebel_display.cpp) ----
  void ISOPSetupButtons(platform::AppWindow* w);
  void ISOPNameButtons();
  void ISOPKillButtons();
  void ISOPButtonActions(int i, platform::AppWindow* w);
  void ISOPPlotAction(float vbar, float B, platform::AppWindow* w);
  void ISOPlotActionDBL(float vbar, float B, platform::AppWindow* w);
  // The click report's text; empty where the point has no sphere.
  std::string PointReportText(float vbar, float B) const;
  void SetupSlider(platform::AppWindow* w);
  void SliderAction(platform::AppWindow* w, float fraction);
  void SliderActionPrepareforMoving(platform::AppWindow* w);
  void SliderActionMove(platform::AppWindow* w, float fraction);
  void SliderActionStopMoving();
  bool ChangeISOPPlot3d(platform::AppWindow* w);
  void ISOPSaveDataToFile(platform::AppWindow* w);

 private:
  int SliceOfFraction(float fraction) const;
  void SetSliderValues();
};

// Command 1020: a new figure at the defaults replaces the old one and is shown.
void CmEbelPlot(platform::AppWindow* w);
// Deletes the command's figure (pCEbelPlot becomes null when it held it).
void DeleteEbelFigure();
