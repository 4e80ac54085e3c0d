// Trajectory gestures on a slice of the concentration volume: the right drag and its end (the
// titration set-up of the drawn corner, or the sample-series planner), and the right double
// click (the corner's titration at once, or a loading point in the pick modes).
// - Without an injection type (SimITCtype 0) the titration set-up computes nothing: it opens the
//   bank of injection types and ends the gesture, so that the user picks one first.
// - The pick modes store the picked point's log10 totals of A, B and C in the three markers (the
//   third one too, not the y coordinate), so the hand-back gives the totals shown.
// - The equilibrium pick mode's radial paths of the picked point are evaluated as on the plane:
//   on a working experiment outside the experiment set (a full set gets them too), with mass
//   conservation, the picked totals as loading concentrations.
#include <cmath>

#include "experiment/experiment.h"
#include "explorer/ept_state.h"
#include "explorer/itc_type_bank.h"
#include "explorer/state.h"
#include "explorer/volume_object.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/services.h"
#include "plot/slice_plot.h"
#include "shell/state.h"

namespace {

constexpr int kGestureReadOutX = 300, kGestureReadOutY = 10;

}  // namespace

void CXConcVolumeIsotherm::ISOPMouseTrajStart(float x, float y, platform::AppWindow* w) {
  CXConcPlaneIsotherm::ISOPMouseTrajStart(x, y, w);
}

void CXConcVolumeIsotherm::ISOPMouseTrajEnd(float x, float y, platform::AppWindow* w) {
  if (InPickMode()) {
    ISOPMouseTrajRDblClk(bPPUserMouseXStart, bPPUserMouseYStart, w);
    return;
  }
  if (!bISOPUserMouseTraj) {
    RepaintMainWindow(w);
    return;
  }
  platform::SetCursor(platform::CursorShape::Arrow);
  bPPCursorI = false;
  bPPUserMouseXEnd = x;
  bPPUserMouseYEnd = y;
  if (bPPUserMouseXEnd < bPPUserMouseXStart) {
    std::swap(bPPUserMouseXStart, bPPUserMouseXEnd);
    std::swap(bPPUserMouseYStart, bPPUserMouseYEnd);
  }
  if (!bUserDoubleClickPassedThroughToTraj && bPPUserMouseXStart == bPPUserMouseXEnd &&
      bPPUserMouseYStart == bPPUserMouseYEnd) {
    bISOPUserMouseTraj = false;
    return;
  }
  bUserDoubleClickPassedThroughToTraj = false;
  PlayMouseTrajMetafile = currentHMetaFilenumber;
  const bool titration = IsTitrationTemplate();
  if (titration)
    TitrationSetUp(w);
  else
    PlannerQuestions(w);
  if (!bISOPUserMouseTraj) return;
  MakeMouseTraj(w);
  if (bISOPUserMouseTraj && titration && pISOPPlot3d)
    PreviewITCTitration(w, pISOPPlot3d->RToX(x), pISOPPlot3d->ODToY(y));
  RepaintMainWindow(w);
}

void CXConcVolumeIsotherm::TitrationSetUp(platform::AppWindow* w) {
  if (!volume_math::InjectionTypeRow(SimITCtype)) {
    bISOPUserMouseTraj = false;
    SetupITCSelectionButtons(w);
    return;
  }
  // The corner: the larger x and the larger y (the start's on a tie).
  const float cx = std::pow(10.0f, bPPUserMouseXEnd) > std::pow(10.0f, bPPUserMouseXStart)
                       ? bPPUserMouseXEnd
                       : bPPUserMouseXStart;
  const float cy = std::pow(10.0f, bPPUserMouseYEnd) > std::pow(10.0f, bPPUserMouseYStart)
                       ? bPPUserMouseYEnd
                       : bPPUserMouseYStart;
  CalculateABCmolarFromXandY(cx, cy, currentHMetaFilenumber, &AIsoTrajMarker, &BIsoTrajMarker,
                             &CIsoTrajMarker);
  const double corner[3] = {AIsoTrajMarker, BIsoTrajMarker, CIsoTrajMarker};
  SimITCmixcellratio = SimITCmixsyringeratio = 0;
  const float f = SimITCtotinjfraction;
  if (const itc_types::TypeSwitch* s = itc_types::OfferedSwitch(SimITCtype, corner))
    if (platform::MessageBox(s->question, "", platform::Buttons::YesNo, platform::Icon::None,
                             AsPlatformWindow(w)) == platform::Answer::Yes)
      SimITCtype = s->to;
  volume_math::Titration t;
  if (!itc_types::PlanFromCorner(SimITCtype, corner, f, &t)) {
    bISOPUserMouseTraj = false;
    return;
  }
  SimITCsyringconc = t.syringeConc;
  SimITCcellconc = t.cellConc;
  SimITCmixcellratio = t.cellRatio;
  SimITCmixsyringeratio = t.syringeRatio;
  ISOPUserMouseNSamples = SimITCnInjections;
  if (ISOPUserMouseNSamples < 2) {
    bISOPUserMouseTraj = false;
    return;
  }
  const float V = pIsoTemplateXP->ITCcellvolume;
  SimITCInjVols = f * V / float(SimITCnInjections);
  if (!bXPSimStandardParams) {
    for (const itc_types::Prompt& p : itc_types::PromptsOf(SimITCtype)) {
      const bool conc = p.field == itc_types::PromptField::kSyringe ||
                        p.field == itc_types::PromptField::kCell;
      float* field = p.field == itc_types::PromptField::kSyringe        ? &SimITCsyringconc
                     : p.field == itc_types::PromptField::kCell         ? &SimITCcellconc
                     : p.field == itc_types::PromptField::kSyringeRatio ? &SimITCmixsyringeratio
                                                                        : &SimITCmixcellratio;
      float shown = conc ? 1e6f * *field : *field;
      if (GetFloat(AsPlatformWindow(w), &shown, shown, true, p.text.c_str(), ""))
        *field = conc ? shown * 1e-6f : shown;
    }
  }
  t.syringeConc = SimITCsyringconc;
  t.cellConc = SimITCcellconc;
  t.cellRatio = SimITCmixcellratio;
  t.syringeRatio = SimITCmixsyringeratio;
  t.injectionVolume = SimITCInjVols;
  std::string report = itc_types::TitrationReport(t, ISOPUserMouseNSamples);
  if (bXPSimStandardParams)
    report += PrintfText("\n[using default parameters: with total %.0f ul in syringe (%.0f ul in cell)]",
                         double(f) * V, double(V));
  platform::MessageBox(report, "simulate ITC", platform::Buttons::Ok, platform::Icon::None,
                       AsPlatformWindow(w));
}

void CXConcVolumeIsotherm::ISOPMouseTrajRDblClk(float x, float y, platform::AppWindow* w) {
  if (!InPickMode()) {
    if (!IsTitrationTemplate()) return;
    bISOPUserMouseTraj = true;
    bPPUserMouseXStart = x;
    bPPUserMouseYStart = y;
    bUserDoubleClickPassedThroughToTraj = true;
    ISOPMouseTrajEnd(x, y, w);
    return;
  }
  bISOPUserMouseTraj = true;
  PlayMouseTrajMetafile = currentHMetaFilenumber;  // the point and its paths are drawn on it
  double A = 0, B = 0, C = 0;
  volume_math::TotalsOfPoint(CurrentSlices(), x, y, currentHMetaFilenumber, &A, &B, &C);
  auto logOf = [](double v) { return v > 0 ? float(std::log10(v)) : 0.0f; };
  AIsoTrajMarker = logOf(A);
  BIsoTrajMarker = logOf(B);
  CIsoTrajMarker = logOf(C);
  ReadOut(w, kGestureReadOutX, kGestureReadOutY,
          PrintfText("cload(A) = %.3f uM, cload(B) = %.3f uM, cload(C) = %.3f uM"
                     "                      ",
                     1e6 * A, 1e6 * B, 1e6 * C));
  // The loading the hand-back gives: the totals as their markers hold them.
  MakePickedFamily(w, C > 0 ? std::pow(10.0f, CIsoTrajMarker) : 0.0f, &ppCIsoTrajFamily);
  RepaintMainWindow(w);
}
