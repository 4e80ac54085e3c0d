// The effective-particle explorer: a colour map over log10 µM totals of A and B of one property
// of the reaction boundary that effective particle theory predicts for A + B <-> AB (bHetABC),
// A with two sites for B (bHetABC2Site) or three (bHetABTrimer), with the current global
// parameters. Its state is program-wide (explorer/ept_state.h). By concern: ept_values.cpp (the
// seven quantities from the kernels, in blocks on workers), ept_map.cpp (build, ranges,
// trajectory, cropping), ept_buttons.cpp (the fifteen buttons and the read-out),
// ept_clicks.cpp (clicks, drag and planner), ept_export.cpp (the 3-D viewer).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

class CWINPlot;
class CScreenButton;
class CVector;
class CCurve;
namespace platform {
class AppWindow;
}

// Caption of the explorer's prompts and message boxes.
inline constexpr const char* kPPCaption = "EFFECTIVE PARTICLE CALCULATOR";
// What the explorer's commands say under another model.
inline constexpr const char* kPPNeedsModel =
    "the Effective Particle Explorer works for the models A+B <-> AB, A+B+B <-> {AB}+B <-> ABB "
    "(2 symmetric sites) and A+B+B+B <-> ABBB (3 symmetric sites): choose one of them in the "
    "Model menu first";

// ---- Values ----

// Quantity isotype (1..7) at the nmax points (pAi[i], pBi[i]) in log10 µM into pPPXi[1..nmax];
// the phase-transition line of nLine points (the small component's vector read, the other's
// written, log10 µM); sets bSwitchAB and the colour-scale references. With none of the three
// models nothing is written; when a kernel refuses, every value is 0 (its message shows once).
// alongside (when given) runs on the window thread once bSwitchAB, the references and the line
// are set, while the workers compute the values (it must not touch them or the grid).
void CalculatePPVec(int isotype, int nmax, float* pAi, float* pBi, float* pPPXi, int nLine,
                    float* pPhaseTransLineAlog, float* pPhaseTransLineBlog,
                    const std::function<void()>& alongside = {});
// Frees the work vectors that CalculatePPVec keeps from one build to the next.
void ReleasePPWork();
// Quantity isotype at one point (A0, B0 µM; K in 1/µM; s in S); the free species and complexes
// (µM) through the pointers that are not null; 0 unless the function's model is selected, and 0
// for isotype 7 of the site models.
double PPPredictHetABC(int isotype, double A0, double B0, double K, double sa0, double sb0,
                       double sab, double* afree, double* bfree, double* abcomplex);
double PPPredictHetABBC(int isotype, double A0, double B0, double K, double K2, double sa0,
                        double sb0, double sab, double sabb, double* afree, double* bfree,
                        double* abcomplex, double* abbcomplex);
double PPPredictHetABBBC(int isotype, double A0, double B0, double K, double K2, double K3,
                         double sa0, double sb0, double sab, double sabb, double sabbb,
                         double* afree, double* bfree, double* abcomplex, double* abbcomplex,
                         double* abbbcomplex);

// The model's constants in 1/µM from the global parameters (K2, K3 0 where the model has none).
struct PPConstants {
  double K = 0, K2 = 0, K3 = 0;
};
PPConstants PPModelConstants();

// One point's boundaries as the kernels give them (µM, S).
struct PPBoundaries {
  double vslow = 0, vfast = 0, aslow = 0, afast = 0, bslow = 0, bfast = 0;
  bool aUndisturbed = false;  // the undisturbed boundary consists of A
};
// Quantity isotype (1..6; 7 is the caller's) of one point from its boundaries, with the
// extinction coefficients epsA, epsB; switched: B is the small component.
double PPQuantity(int isotype, double Atot, double Btot, const PPBoundaries& b, double epsA,
                  double epsB, bool switched);

// The seven quantities: button label, colour-bar caption (and the one under bSwitchAB).
struct PPQuantitySpec {
  const char* label;
  const char* caption;
  const char* switchedCaption;
};
const PPQuantitySpec& PPQuantityOf(int isotype);
// Colour scale of the quantity from the references and the model (sites 1..3).
void PPColourScale(int isotype, int sites, bool switched, float* lo, float* hi);

// ---- Map ----

// The map's arrays, curves, plot and buttons, owned here; pPPPlot and the button pointers of the
// state are views. 1-based arrays.
struct EPTMapStore {
  struct MapCurve {
    std::vector<float> x, y;  // own copies (empty for a view)
    std::unique_ptr<CVector> vx, vy;
    std::unique_ptr<CCurve> curve;
    MapCurve(std::vector<float> xs, std::vector<float> ys);
    // A view of arrays that outlive the curve and keep their length.
    MapCurve(const std::vector<float>* xs, const std::vector<float>* ys);
    ~MapCurve();
  };
  std::vector<float> pAi, pBi, pPPXi;                        // grid (log10 µM) and values
  std::vector<float> pAEQM, pBEQM;                           // equimolar line
  std::vector<float> pPhaseTransLineA, pPhaseTransLineB;     // phase-transition line
  std::vector<float> pATraj, pBTraj;                         // trajectory drawn
  std::unique_ptr<MapCurve> pABiCurve, pEQMCurve, pPhaseTransitionCurve, pTrajCurve;
  std::unique_ptr<CWINPlot> plot;
  std::unique_ptr<CScreenButton> buttons[16];  // 1..15 in the order of the button table
  EPTMapStore();
  ~EPTMapStore();
};
EPTMapStore& PPStore();  // made on first use

void MakePPPlot(platform::AppWindow* w);
void DeletePPPlot(platform::AppWindow* w, bool bKillButtons);
void GetPPPlotInput(platform::AppWindow* w);
bool GetPPPlotCroppingInput(platform::AppWindow* w);

// The pure steps of the build.
namespace ept_math {
// Ranges (log10 µM) of a typed trajectory from its ends in µM (ends ≤ 0 replaced by 0.01 and 100).
struct Ranges {
  float Amin = -2, Amax = 2, Bmin = -2, Bmax = 2;
};
Ranges TypedTrajectoryRanges(float startA, float endA, float startB, float endB);
// Whether a point of totals cA, cB (µM) is cropped away with the current limits (state).
bool CroppedOut(double cA, double cB, double massA, double massB);
}  // namespace ept_math

// ---- Buttons and read-out ----

void PPSetupButtons(platform::AppWindow* w);
void PPKillButtons();
// Runs the action of button i (1..15, button table order).
void PPButtonAction(int i, platform::AppWindow* w);
// The program-wide pointer of the button table's position i (1..15).
CScreenButton** PPButtonSlot(int i);
void PPSvalueButtonAction(platform::AppWindow* w);
void PPSunvalueButtonAction(platform::AppWindow* w);
void PPCompositionButtonAction(platform::AppWindow* w);
void PPMvalueButtonAction(platform::AppWindow* w);
void PPUndistFractButtonAction(platform::AppWindow* w);
void PPBoundaryRatioButtonAction(platform::AppWindow* w);
void PPSwvalueButtonAction(platform::AppWindow* w);
void PPConcInputButtonAction(platform::AppWindow* w);
void PPCropConcButtonAction(platform::AppWindow* w);
void PPParamInputButtonAction(platform::AppWindow* w);
void PPInfoButtonAction(platform::AppWindow* w);
void PPMovieButtonAction(platform::AppWindow* w);
void PPExport3dButtonAction(platform::AppWindow* w);
void PPSaveToFileButtonAction(platform::AppWindow* w);
void PPCancelButtonAction(platform::AppWindow* w);
void PPMovieButtonSwitchOff(platform::AppWindow* w);
void PPInfoButtonSwitchOff(platform::AppWindow* w);
// The read-out line at client pixel point, written at client pixel (200, 50).
inline constexpr int kPPReadOutPixelX = 200, kPPReadOutPixelY = 50;
void PPConcInfo(platform::AppWindow* w, platform::Point point);
// The text of the read-out at map point (u, v): 69 characters.
std::string PPReadOutText(bool inside, float u, float v);

// ---- Clicks, drag and planner ----

void PPPlotAction(float xclick, float yclick, platform::AppWindow* w);
void PPPlotActionDBL(float xclick, float yclick, platform::AppWindow* w);
void PPMouseTrajStart(float xclick, float yclick, platform::AppWindow* w);
void PPMouseTrajEnd(float xclick, float yclick, platform::AppWindow* w);
// The right button released off the map: the drag's read-out ends.
void PPMouseTrajOffMap(platform::AppWindow* w);
bool GetPPSampleTrajConc(int nb, bool binlog, float* pcA, float* pcB);
bool MixABFromStock(float wantAmgml, float wantBmgml, float stockAmgml, float stockBmgml,
                    float totalvol, float* needAvol, float* needBvol, float* needBuffvol);
// The click report at totals Atot, Btot (µM) for the current model; empty without one.
std::string PPClickReport(double Atot, double Btot);

// ---- 3-D viewer ----

// First argument the viewer expects.
inline constexpr const char* kPPViewerKey = "20120425";
// The viewer's executable: the preference PPVIEWER3DFILE, else VELCAROPATH + "bin/ppview3d".
std::string PPViewerPath();
// Items 2..13 of the command line, from the last build.
std::vector<std::string> PPViewerArguments();
void ExportPPPlot(platform::AppWindow* w);

// ---- Commands 334, 335, 336 ----
void CmPPPredict(platform::AppWindow* w, int type);
