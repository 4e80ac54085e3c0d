// The concentration-volume explorer's controls: the ten buttons in this explorer, the read-outs
// of concentrations under the mouse, the slice slider (one recorded picture per slice: a step
// only switches the picture played), the four slice-mode buttons and the crop limits.
// - "change plotted range" refuses a centre concentration that is not above 0 (its logarithm is
//   the axes' centre) and keeps the previous one.
// - In the pick modes the third marker carries log10 [C] of the picked point (and the second
//   log10 [B], also in the [B]/[A] mode), so the hand-back gives the totals shown.
#include <chrono>
#include <cstring>
#include <cmath>
#include <thread>

#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "explorer/volume_object.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/metafile.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "plot/slider_discrete.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "shell/state.h"

namespace {

using volume_math::SliceMode;

// Turns button presses, mouse positions and slider moves into changes of the explorer's state,
// then either replays a recorded slice picture or calls RecalculateISOPPlot3d. The current slice,
// currentHMetaFilenumber, counts from 1 and is shared by slider, read-outs and trajectory overlay.
// A drag runs SliderActionPrepareforMoving, SliderActionMove and SliderActionStopMoving in that
// order, because ChangeISOPPlot3d draws only through the window DC held in HoldDCtmp. The four
// slice-mode flags decide what the y axis and the slices stand for, and so which range prompts and
// which trajectory arrays are used.
constexpr const char* kVolumeReadOut =
    "ctot(A) = %.3f uM, ctot(B) = %.3f uM, ctot(C) = %.3f uM:   %.3e   ";
constexpr int kReadOutX = 300, kReadOutY = 10, kReadOutBlanks = 69;
constexpr const char* kVolumeNoTrajectory = "to enter trajectory right click and drag a line";
constexpr platform::Color kCropOn = platform::Rgb(255, 50, 50);
constexpr platform::Color kDifferenceUsable = platform::Rgb(150, 240, 150);
constexpr platform::Color kDifferenceOff = platform::Rgb(240, 240, 240);
constexpr platform::Color kSliderColour = platform::Rgb(200, 0, 200);
constexpr platform::Color kModeOn = platform::Rgb(250, 150, 150);
constexpr platform::Color kModeOff = platform::Rgb(150, 150, 150);

// The slice-mode buttons: frame top and bottom (left 800, right 1000) and texts.
struct SliceModeButton {
  int top, bottom;
  // off is the label while another mode is active, on the label while this one is.
  const char *off, *on;
};
// Row k - 1 belongs to button k, and SelectionButtonsAction compares that button number with
// int(Mode()), so the rows must keep the order of the SliceMode values.
constexpr SliceModeButton kSliceModeButtons[4] = {
    {5, 25, "switch to constant [C]", "showing slices at constant [C]"},
    {26, 50, "switch to constant [C]/[A] ratio", "showing slices at constant [C]/[A] ratio"},
    {51, 75, "switch to constant [C]/[B] ratio", "showing slices at constant [C]/[B] ratio"},
    {76, 100, "switch to constant [B]/[A] ratio", "showing slices at constant [B]/[A] ratio"},
};
constexpr int kSliceModeLeft = 800, kSliceModeRight = 1000;

// The state is set before the picture is recorded, because the recording is what PlayButton shows.
// A null button is ignored; a null window still records the new state but plays nothing.
void VolumeRedraw(CScreenButton* b, bool on, platform::AppWindow* w) {
  if (!b) return;
  b->bonstate = on;
  b->DrawScreenButtonMetaFile();
  if (w) b->PlayButton(w);
}
bool VolumeYes(platform::AppWindow* w, const char* q) {
  return platform::MessageBox(q, "", platform::Buttons::YesNo, platform::Icon::None,
                              AsPlatformWindow(w)) == platform::Answer::Yes;
}
void VolumeTell(platform::AppWindow* w, const std::string& text) {
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, AsPlatformWindow(w));
}
// v is both the proposed answer and the destination, so a prompt opens with the current value.
// Callers stop their sequence of questions on false.
bool VolumeAsk(platform::AppWindow* w, float& v, const char* prompt) {
  return GetFloat(AsPlatformWindow(w), &v, v, true, prompt, "");
}

}  // namespace

// The frame is also stored here because SetupSlider places the slider relative to it, whether or
// not a plot exists yet.
void CXConcVolumeIsotherm::SetFrame(int top, int left, int bottom, int right) {
  IsoFRAMEtop = top;
  IsoFRAMEleft = left;
  IsoFRAMEbottom = bottom;
  IsoFRAMEright = right;
  if (pISOPPlot3d) pISOPPlot3d->SetFrame(top, left, bottom, right);
}

// ---- Buttons ----

void CXConcVolumeIsotherm::ISOPButtonActions(int which, platform::AppWindow* w) {
  // The button array is used from index 1 to 10, so a shorter array refuses every press rather
  // than reading past its end.
  if (nISOPButtons < 10 || !ppISOPButtons || which < 1 || which > 10) return;
  CScreenButton** b = ppISOPButtons;
  const bool titration = IsTitrationTemplate();
  const bool greyed = IsSurfaceBindingTemplate() || IsComplexIsothermTemplate();
  switch (which) {
    case 1:
      if (greyed || !bISOPShowSpecies) return;
      bISOPShowSpecies = false;
      VolumeRedraw(b[1], true, w);
      VolumeRedraw(b[2], false, w);
      ISOPSpeciesKillButtons();
      ISOPSpeciesSignalKillButtons();
      RecalculateISOPPlot3d(w, true);
      return;
    case 2:
      if (greyed) return;
      // This button has two roles: the first press switches to the species view, and in a
      // titration template a further press opens the choice of injection type.
      if (!bISOPShowSpecies) {
        bISOPShowSpecies = true;
        VolumeRedraw(b[1], false, w);
        VolumeRedraw(b[2], true, w);
        nISOPSpeciesNumber = 3;
        nISOPSpeciesSignalNumber = 0;
        RecalculateISOPPlot3d(w, true);
      } else if (titration) {
        const char* text = "pick injection type";
        // The same text is given for both states, so the label no longer depends on bonstate.
        b[2]->SetButtonText(text, int(std::strlen(text)), text, int(std::strlen(text)));
        VolumeRedraw(b[2], true, w);
        SetupITCSelectionButtons(w);
      }
      return;
    case 3: {
      // The centre is kept in molar units and asked for in micromolar: 2.5e-6 is offered as 2.5.
      float uM = 1e6f * IsoConcScale;
      if (!VolumeAsk(w, uM, "center plot at concentration (micromolar)")) return;
      // Written as a negation so that NaN is refused too; uM <= 0 would let it through.
      if (!(uM > 0)) {
        VolumeTell(w, "the concentration must be above 0 - kept the previous one");
        return;
      }
      // The scale and its logarithm must change together: an answer of 10 gives 1e-5 and a log
      // centre of -5.
      IsoConcScale = uM * 1e-6f;
      IsoLogConcScale = std::log10(IsoConcScale);
      if (!VolumeAsk(w, IsoPlotrangeA, "range A in +/- # of decades")) return;
      const SliceMode m = Mode();
      // In this mode the y axis is C and the slices are B/A, so IsoPlotrangeB holds the range of C
      // and IsoPlotrangeC that of the ratio. The prompts follow this swap.
      if (m == SliceMode::kBRatioA) {
        if (!VolumeAsk(w, IsoPlotrangeB, "range C in +/- # of decades")) return;
        if (!VolumeAsk(w, IsoPlotrangeC, "range B/A in +/- # of decades")) return;
      } else {
        if (!VolumeAsk(w, IsoPlotrangeB, "range B in +/- # of decades")) return;
        const char* c = m == SliceMode::kC         ? "range C in +/- # of decades"
                        : m == SliceMode::kCRatioA ? "range C/A in +/- # of decades"
                                                   : "range C/B in +/- # of decades";
        if (!VolumeAsk(w, IsoPlotrangeC, c)) return;
      }
      RecalculateISOPPlot3d(w, true);
      return;
    }
    case 4:
      if (IsSurfaceBindingTemplate()) return;
      if (!bIsoPCropConc) {
        // The button is shown in kCropOn only while the limits are being asked for. Its own colour
        // is put back before the second redraw, which leaves it lit only if
        // GetISOPPlotCroppingInput3d returned true.
        const platform::Color former = b[4]->ButtonBackgroundColorON;
        b[4]->ButtonBackgroundColorON = kCropOn;
        VolumeRedraw(b[4], true, w);
        bIsoPCropConc = GetISOPPlotCroppingInput3d(w);
        b[4]->ButtonBackgroundColorON = former;
        VolumeRedraw(b[4], bIsoPCropConc, w);
      } else {
        VolumeRedraw(b[4], false, w);
        bIsoPCropConc = false;
      }
      RecalculateISOPPlot3d(w, false);
      return;
    case 5:
      if (!bISOPUserMouseTraj) {
        // A trajectory drawn before can be shown again without a new drag. Otherwise this case
        // only explains the gesture and sets the cross cursor; bISOPUserMouseTraj stays false
        // here.
        if (bISOPUserMouseTrajDoneOnce && VolumeYes(w, "show previous?")) {
          bISOPUserMouseTraj = true;
          VolumeRedraw(b[5], true, w);
          RepaintMainWindow(w);
          return;
        }
        VolumeRedraw(b[5], true, w);
        VolumeTell(w, kVolumeNoTrajectory);
        VolumeRedraw(b[5], false, w);
        platform::SetCursor(platform::CursorShape::Cross);
      } else {
        bISOPUserMouseTraj = false;
        VolumeRedraw(b[5], false, w);
        RepaintMainWindow(w);
      }
      return;
    case 6:
      VolumeRedraw(b[6], true, w);
      // The fit parameters may change while the button is lit, so the whole plot is recalculated
      // afterwards.
      if (CommandWindow* c = Commands(w)) c->CmFitParams();
      VolumeRedraw(b[6], false, w);
      RecalculateISOPPlot3d(w, true);
      return;
    case 7:
      VolumeRedraw(b[7], true, w);
      platform::SetCursor(platform::CursorShape::Wait);
      ISOPSaveDataToFile(w);
      platform::SetCursor(platform::CursorShape::Arrow);
      // Keeps the button visibly lit for at least 100 ms before it is drawn off again.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      VolumeRedraw(b[7], false, w);
      return;
    case 8:
      if (!bISOPWaitingForReturn) return;
      if (!bISOPUserMouseTraj) {
        if (VolumeYes(w, "no trajectory for simulation - exit anyway?")) {
          DeleteIsoPPlot3d(true);
          // After this call no member may be touched; the repaint below uses only the parameter w.
          CXConcVolumeIsothermFollowUp(w, false);  // deletes this explorer
          RepaintMainWindow(w);
        } else {
          VolumeTell(w, kVolumeNoTrajectory);
        }
        return;
      }
      DeleteIsoPPlot3d(true);
      // titration was read into a local at the top, and nothing after this call uses a member,
      // since the object may be gone.
      ReturnSimulationConcs(w, !titration);  // may delete this explorer
      RepaintMainWindow(w);
      return;
    case 9:
      if (!bISOPReferenceAvailable) {
        // The signals are numbered from 1, so one element more than the count is copied and the
        // reference keeps the same indices: 8 points copy 9 floats.
        if (pSigisoComp && npptheoIso3d > 0)
          pIsoSignalReference.assign(pSigisoComp, pSigisoComp + npptheoIso3d + 1);
        bISOPReferenceAvailable = true;
        bISOPShowDifference = false;
        VolumeRedraw(b[9], true, w);
        b[10]->ButtonBackgroundColor = kDifferenceUsable;
        VolumeRedraw(b[10], false, w);
      } else {
        pIsoSignalReference.clear();
        bISOPReferenceAvailable = bISOPShowDifference = false;
        VolumeRedraw(b[9], false, w);
        b[10]->ButtonBackgroundColor = kDifferenceOff;
        VolumeRedraw(b[10], false, w);
      }
      return;
    case 10:
      if (!bISOPReferenceAvailable) {
        VolumeTell(w, "reference not set");
        return;
      }
      // Each press toggles between the plain signal and the difference, and the plot is redone to
      // show it.
      bISOPShowDifference = !bISOPShowDifference;
      VolumeRedraw(b[10], bISOPShowDifference, w);
      RecalculateISOPPlot3d(w, false);
      return;
  }
}

void CXConcVolumeIsotherm::ISOPSaveDataToFile(platform::AppWindow* w) {
  VolumeTell(w, "not implemented yet");
}

// ---- Read-outs ----

void CXConcVolumeIsotherm::ISOPPlotAction(float x, float y, platform::AppWindow* w) {
  float A = 0, B = 0, C = 0, v = 0;
  // The current slice supplies the third coordinate that x and y lack. The totals come back in
  // molar units and are printed times 1e6, so 2.5e-6 reads 2.500 uM.
  CalculateDiscreteABCmolarFromXandY(x, y, currentHMetaFilenumber, &A, &B, &C, &v);
  ReadOut(w, kReadOutX, kReadOutY,
          PrintfText(kVolumeReadOut, 1e6 * A, 1e6 * B, 1e6 * C, double(v)));
}

void CXConcVolumeIsotherm::ISOPlotActionDBL(float x, float y, platform::AppWindow* w) {
  ISOPPlotAction(x, y, w);
}

// Does nothing unless the plot is shown and its cursor is on. Outside the plot area, spaces are
// written at the read-out's position in place of the concentrations.
void CXConcVolumeIsotherm::ISOPConcInfo(platform::AppWindow* w, platform::Point point) {
  if (!w || !bShowISOPPlot || !pISOPPlot3d || !bPPCursorI) return;
  const platform::Size c = w->ClientSize();
  if (c.cx <= 0 || c.cy <= 0) return;
  // Client pixels become units of a 1000 by 1000 canvas, so hits do not depend on the window size:
  // pixel 400 of 800 gives 500. The size test above prevents a division by zero.
  const float fx = std::floor(1000.0f * point.x / c.cx), fy = std::floor(1000.0f * point.y / c.cy);
  float x = 0, y = 0;
  if (pISOPPlot3d->CheckClickAction(fx, fy, &x, &y))
    ISOPPlotAction(x, y, w);
  else
    ReadOut(w, kReadOutX, kReadOutY, std::string(kReadOutBlanks, ' '));
}

// ---- Slider ----

void CXConcVolumeIsotherm::SetupSlider(platform::AppWindow* w) {
  // Replaces any earlier slider; deleting a null pointer is harmless on the first call.
  delete pSlider;
  pSlider = new CScreenSliderDiscreteValueButton();
  pSlider->SetRight();
  // The slider sits above the plot frame: a frame with top 200 and left 100 puts it at 132 to 150
  // vertically and 200 to 400 horizontally.
  pSlider->SetFrame(float(IsoFRAMEtop - 68), float(IsoFRAMEleft + 100), float(IsoFRAMEtop - 50),
                    float(IsoFRAMEleft + 300));
  pSlider->ButtonBackgroundColor = kSliderColour;
  pSlider->SetSliderFraction(volume_math::FractionOfSlice(npp1dIsoC, currentHMetaFilenumber));
  pSlider->DrawScreenSliderMetaFile();
  if (w) pSlider->PlaySlider(w);
  bSliderClicked = false;
}

// Handles a complete move in one call: the slice is chosen, the knob snaps to that slice's exact
// position and the picture is played. With 11 slices a fraction of 0.34 selects slice 4 and the
// knob goes to 0.3. A DC is taken if none is held, and released at the end in either case.
void CXConcVolumeIsotherm::SliderAction(platform::AppWindow* w, float fraction) {
  currentHMetaFilenumber = volume_math::SliceOfFraction(npp1dIsoC, fraction);
  if (pSlider)
    pSlider->SetSliderFraction(volume_math::FractionOfSlice(npp1dIsoC, currentHMetaFilenumber));
  if (!HoldDCtmp) SliderActionPrepareforMoving(w);
  ChangeISOPPlot3d(w);
  SliderActionStopMoving();
}

void CXConcVolumeIsotherm::SliderActionMove(platform::AppWindow* w, float fraction) {
  const int s = volume_math::SliceOfFraction(npp1dIsoC, fraction);
  // Many mouse moves of a drag fall within one slice; they return here without redrawing.
  if (s == currentHMetaFilenumber) return;
  currentHMetaFilenumber = s;
  if (pSlider) {
    pSlider->SetSliderFraction(volume_math::FractionOfSlice(npp1dIsoC, s));
    if (w) pSlider->PlaySlider(w);
  }
  ChangeISOPPlot3d(w);
}

void CXConcVolumeIsotherm::SliderActionPrepareforMoving(platform::AppWindow* w) {
  // Any DC held before is released first. With a null window none is held afterwards, and
  // ChangeISOPPlot3d then draws nothing.
  HoldDCtmp.reset();
  if (w) HoldDCtmp = platform::GetBackend().WindowDC(*w);
}

void CXConcVolumeIsotherm::SliderActionStopMoving() { HoldDCtmp.reset(); }

bool CXConcVolumeIsotherm::ChangeISOPPlot3d(platform::AppWindow* w) {
  if (!HoldDCtmp || !w || !pISOPPlot3d) return false;
  // A slice without a recorded picture leaves the window as it is, and the result is still true:
  // it reports that the DC, the window and the plot exist, not that something was drawn.
  if (platform::MetafileHandle mf = pISOPPlot3d->GetHMetaFile3d(currentHMetaFilenumber)) {
    HoldDCtmp->SetWindowExt(PlotCanvasExtent());
    platform::PlayMetafileMapped(*HoldDCtmp, *mf, w->ClientSize());
  }
  return true;
}

// The caller owns the returned handles and must delete them, as PlayUserTrajectoryOverlay does.
// The list is empty unless the current slice is the one in PlayMouseTrajMetafile, because a
// trajectory belongs to a single slice.
std::vector<platform::MetafileHandle> CXConcVolumeIsotherm::TrajectoryOverlay() {
  std::vector<platform::MetafileHandle> out;
  if (!pISOPPlot3d || !bISOPUserMouseTraj || PlayMouseTrajMetafile < 1 ||
      PlayMouseTrajMetafile != currentHMetaFilenumber)
    return out;
  const platform::Color black = platform::Rgb(0, 0, 0), green = platform::Rgb(204, 255, 51);
  auto curve = [&](float* x, float* y, int n, platform::Color c, SYMBOL s) {
    if (platform::MetafileHandle mf = pISOPPlot3d->GetExternCurveMetafile(x, y, n, c, s, 5))
      out.push_back(mf);
  };
  // The y axis is C in the [B]/[A] mode.
  if (!InPickMode()) {
    float* y = bARatioBisConstant && pCIsoTraj ? pCIsoTraj : pBIsoTraj;
    if (!pAIsoTraj || !y || ntrIsoPoints < 1) return out;
    // The curve is recorded twice and the order matters: black line and circles first, then green
    // open circles played on top.
    curve(pAIsoTraj, y, ntrIsoPoints, black, BOLDLINECIRCLES);
    curve(pAIsoTraj, y, ntrIsoPoints, green, OPENCIRCLE);
    return out;
  }
  // The paths first, the picked point over them, as on the plane.
  std::vector<std::vector<float>>& Y = bARatioBisConstant ? ppCIsoTrajFamily : ppBIsoTrajFamily;
  for (int f = 1; bSEPickTrajectories && f <= ntrIsoPointFamilySize; ++f) {
    const size_t i = size_t(f);
    // Stops when a per-path vector is shorter than the family size says, as later indices would be
    // out of range too.
    if (i >= ntrIsoPointsFamily.size() || i >= ppAIsoTrajFamily.size() || i >= Y.size()) break;
    const int n = ntrIsoPointsFamily[i];
    // Points are stored from index 1, so n points need n + 1 elements: 5 points need a size of at
    // least 6. A path that fails this is skipped and the others are still drawn.
    if (n < 1 || ppAIsoTrajFamily[i].size() <= size_t(n) || Y[i].size() <= size_t(n)) continue;
    curve(ppAIsoTrajFamily[i].data(), Y[i].data(), n, black, BOLDLINECIRCLES);
    curve(ppAIsoTrajFamily[i].data(), Y[i].data(), n, green, OPENCIRCLE);
  }
  // Element 0 is filler, because the single point is at index 1.
  float x[2] = {0, AIsoTrajMarker}, y[2] = {0, bARatioBisConstant ? CIsoTrajMarker : BIsoTrajMarker};
  curve(x, y, 1, bSVPickTrajectories ? green : platform::Rgb(255, 0, 255), EXTRABOLDLINECIRCLES);
  curve(x, y, 1, black, OPENCIRCLE);
  return out;
}

void CXConcVolumeIsotherm::PlayUserTrajectoryOverlay(platform::AppWindow* w) {
  if (!w) return;
  std::vector<platform::MetafileHandle> curves = TrajectoryOverlay();
  if (curves.empty()) return;
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*w);
  if (dc) dc->SetWindowExt(PlotCanvasExtent());
  for (platform::MetafileHandle mf : curves) {
    if (dc) platform::PlayMetafileMapped(*dc, *mf, w->ClientSize());
    // Deleted even when no DC could be obtained, otherwise the recorded curves would leak.
    platform::DeleteMetafile(mf);
  }
}

// ---- Slice-mode buttons ----

void CXConcVolumeIsotherm::SetupSelectionButtons(platform::AppWindow* w) {
  // Must run before the count is set and the array replaced, since it uses both to delete the
  // earlier buttons.
  RemoveSelectionButtons();
  nselectionbuttons = 4;
  // Five slots, set to null, give indices 1 to 4; slot 0 stays unused.
  pCSelectionButtons = new CScreenButton*[5]();
  for (int k = 1; k <= 4; ++k) {
    const SliceModeButton& s = kSliceModeButtons[k - 1];
    auto* b = new CScreenButton();
    b->SetButtonText(s.off, int(std::strlen(s.off)), s.on, int(std::strlen(s.on)));
    b->SetFrame(float(s.top), float(kSliceModeLeft), float(s.bottom), float(kSliceModeRight));
    b->ButtonBackgroundColorON = kModeOn;
    b->ButtonBackgroundColor = kModeOff;
    pCSelectionButtons[k] = b;
  }
  // Setting up the buttons also returns the mode to constant [C], so that the flags agree with
  // button 1, the one drawn lit.
  bCisConstant = true;
  bCRatioAisConstant = bCRatioBisConstant = bARatioBisConstant = false;
  for (int k = 1; k <= 4; ++k) VolumeRedraw(pCSelectionButtons[k], k == 1, w);
}

// May be called repeatedly: the pointer becomes null, which is also what SelectionButtonsAction
// tests before redrawing.
void CXConcVolumeIsotherm::RemoveSelectionButtons() {
  if (pCSelectionButtons)
    for (int k = 1; k <= nselectionbuttons; ++k) delete pCSelectionButtons[k];
  delete[] pCSelectionButtons;
  pCSelectionButtons = nullptr;
}

void CXConcVolumeIsotherm::SelectionButtonsAction(int button, platform::AppWindow* w) {
  // A press on the active mode is ignored, which saves a full recalculation.
  if (button < 1 || button > 4 || int(Mode()) == button) return;
  // Exactly one of the four flags is true after these assignments.
  bCisConstant = button == 1;
  bCRatioAisConstant = button == 2;
  bCRatioBisConstant = button == 3;
  bARatioBisConstant = button == 4;
  for (int k = 1; pCSelectionButtons && k <= 4; ++k)
    VolumeRedraw(pCSelectionButtons[k], k == button, w);
  RecalculateISOPPlot3d(w, true);
}

// ---- Crop limits ----

bool CXConcVolumeIsotherm::GetISOPPlotCroppingInput3d(platform::AppWindow* w) {
  // Accepting keeps the limits already in the members and skips every prompt below.
  if (bISOPCropWasDoneOnce && VolumeYes(w, "same limits as previously?")) return true;
  const std::pair<const char*, float*> stocks[] = {
      {"highest (stock) mg/ml conc of A", &PPCropAMaxMgml},
      {"highest (stock) mg/ml conc of B", &PPCropBMaxMgml},
      {"highest (stock) mg/ml conc of C", &PPCropCMaxMgml}};
  // Asks in list order and stops at the first prompt that returns false; answers given before it
  // stay in their members.
  auto askAll = [&](std::initializer_list<std::pair<const char*, float*>> list) {
    for (const auto& [text, value] : list)
      if (!VolumeAsk(w, *value, text)) return false;
    return true;
  };
  auto askStocks = [&] { return askAll({stocks[0], stocks[1], stocks[2]}); };
  if (IsSurfaceCompetitionTemplate()) {
    // Only the stock concentrations limit this template. Minima of 0 and signal bounds of ±1e10
    // are wide open, and with extinction coefficients of 0 an absorbance computed from them is 0,
    // well inside the bounds.
    PPCropAMinMgml = PPCropBMinMgml = PPCropCMinMgml = 0;
    PPCropMinSig = -1e10f;
    PPCropMaxSig = 1e10f;
    PPExtA = PPExtB = PPExtC = 0;
    if (!askStocks()) return false;
  } else if (IsTitrationTemplate()) {
    const float V = pIsoTemplateXP->ITCcellvolume;
    float D = SimITCtotinjfraction * V;
    if (bXPSimStandardParams) {
      // Only the first time is a volume proposed from the cell size: V = 1400 offers 300 and V =
      // 200 offers 40. Later, or for a size outside these ranges, the stored fraction times V is
      // offered.
      if (!bISOPCropWasDoneOnce) {
        if (V > 1300 && V < 1500) D = 300;
        else if (V > 900 && V < 1100) D = 100;
        else if (V > 195 && V < 250) D = 40;
        else if (V > 180 && V < 195) D = 50;
      }
      if (!VolumeAsk(w, D, "maximum tot injection volume")) return false;
      // The answer is stored as a fraction of the cell volume, 300 of 1400 becoming about 0.214;
      // the test avoids dividing by zero.
      if (V > 0) SimITCtotinjfraction = D / V;
    }
    if (!askStocks()) return false;
  } else {
    if (!askAll({{"lowest desired mg/ml conc of A", &PPCropAMinMgml},
                 {"lowest desired mg/ml conc of B", &PPCropBMinMgml},
                 {"lowest desired mg/ml conc of C", &PPCropCMinMgml}}) ||
        !askStocks() ||
        !askAll({{"minimum signal", &PPCropMinSig}, {"maximum signal", &PPCropMaxSig}}))
      return false;
    if (!pIsoTemplateXP) return false;
    const CExperiment& t = *pIsoTemplateXP;
    // Path length and extinction coefficients come from the template, so that the signal limits
    // just entered can be compared with an absorbance.
    PPPathlength = t.Pathlength;
    PPExtA = t.xExtinctionCoeffA;
    PPExtB = t.xExtinctionCoeffB;
    PPExtC = t.xExtinctionCoeffC;
    bCropMinSet = true;
  }
  // Reached only when every prompt was answered, so a sequence broken off does not by itself cause
  // its limits to be offered as the previous ones.
  bISOPCropWasDoneOnce = true;
  return true;
}
