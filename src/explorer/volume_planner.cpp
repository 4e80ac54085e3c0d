// The sample-series planner of the concentration volume: the questions at the end of a drag on
// a template that is not a titration, and the three-component mixing table
// "ExperimentalPlan.txt" in the temp folder. A cancelled question or fewer than 2 samples ends
// the gesture without a trajectory or a table.
#include <cmath>

#include "experiment/experiment.h"
#include "explorer/state.h"
#include "explorer/volume_object.h"
#include "explorer/volume_prompts.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/app_window.h"
#include "platform/services.h"

namespace {

// A distance of 0.2 decades is a factor of about 1.6 in concentration.
constexpr float kPlannerSnap = 0.2f;           // decades
constexpr float kPlannerNoThreshold = 1000.0f;  // mg/ml: no 3 mm centerpieces
constexpr float kMaxSamples = 1e6f;

bool PlannerAsk(platform::AppWindow* w, float& v, const char* prompt) {
  return GetFloat(AsPlatformWindow(w), &v, v, true, prompt, "");
}
bool PlannerYes(platform::AppWindow* w, const char* q) {
  return platform::MessageBox(q, "", platform::Buttons::YesNo, platform::Icon::None,
                              AsPlatformWindow(w)) == platform::Answer::Yes;
}

}  // namespace

// Each refused or cancelled question clears bISOPUserMouseTraj and returns, which drops the
// gesture. Answers accepted before that stay in their members.
void CXConcVolumeIsotherm::PlannerQuestions(platform::AppWindow* w) {
  auto abandon = [&] { bISOPUserMouseTraj = false; };
  float n = float(ISOPUserMouseNSamples);
  if (!PlannerAsk(w, n, "# of samples (>= 2)")) return abandon();
  n = std::floor(n);
  // Written as a negation so that a NaN is refused too. The limits are tested before the
  // conversion to int, which is undefined for a float outside the range of int.
  if (!(n >= 2) || n > kMaxSamples) return abandon();
  ISOPUserMouseNSamples = int(n);
  if (!AskSampleVolume(w, PPSampleVolume, "standard sample volume", "")) return abandon();
  if (IsSurfaceBindingTemplate()) {
    // Putting the end of x on its start leaves y as the only coordinate that varies. The swap then
    // makes the series run upwards whichever way the mouse was dragged.
    bPPUserMouseXEnd = bPPUserMouseXStart;
    if (bPPUserMouseYEnd < bPPUserMouseYStart) std::swap(bPPUserMouseYStart, bPPUserMouseYEnd);
    if (!PlannerAsk(w, PPCropBMaxMgml, "stock mg/ml conc of B")) return abandon();
    bPPWantJob = false;
    ISOPrintTrajBOnlyMixInformation(w);
    return;
  }
  if (pIsoTemplateXP &&
      (pIsoTemplateXP->ExperimentType == ISOTHERM || pIsoTemplateXP->DataType == ABSORBANCE)) {
    if (!PlannerAsk(w, PPUserMouse3MMThresholdMGML,
                    "mg/ml conc threshold for 3 mm centerpieces (1/4 volume)"))
      return abandon();
  } else {
    // Set again on each run, so a threshold typed for an earlier template does not carry over to
    // this one.
    PPUserMouse3MMThresholdMGML = kPlannerNoThreshold;
  }
  // The first Cancel ends the chain, so the remaining stock questions are not asked.
  if (!PlannerAsk(w, PPCropAMaxMgml, "highest (stock) mg/ml conc of A") ||
      !PlannerAsk(w, PPCropBMaxMgml, "highest (stock) mg/ml conc of B") ||
      !PlannerAsk(w, PPCropCMaxMgml, "highest (stock) mg/ml conc of C"))
    return abandon();
  // These are references, so the snapping below changes the stored end points of the trajectory
  // themselves.
  float &xs = bPPUserMouseXStart, &ys = bPPUserMouseYStart, &xe = bPPUserMouseXEnd,
        &ye = bPPUserMouseYEnd;
  // With xs = -6 and xe = -5.9 the distance is 0.1, so the question appears, and Yes sets xe to
  // -6.
  if (std::fabs(xe - xs) < kPlannerSnap && PlannerYes(w, "make titration series?")) xe = xs;
  if (std::fabs(ye - ys) < kPlannerSnap && PlannerYes(w, "make titration series?")) ye = ys;
  // On log axes a constant y - x means a constant ratio. From (-6, -5) to (-5, -4.1) the
  // difference goes from 1 to 0.9, and Yes moves xe to -4.1 - 1 = -5.1, which restores 1.
  if (std::fabs((ye - xe) - (ys - xs)) < kPlannerSnap && PlannerYes(w, "make dilution series?"))
    xe = ye - (ys - xs);
  // Tested after the snapping, so an axis made constant above counts as neither rising nor falling
  // and no Job series is offered.
  const bool opposite = (xe > xs && ye < ys) || (xe < xs && ye > ys);
  bPPWantJob = opposite && PlannerYes(w, "make Job series?");
  ISOPrintTrajMixInformation3d(w);
}

void CXConcVolumeIsotherm::ISOPrintTrajMixInformation3d(platform::AppWindow* w) {
  const int N = ISOPUserMouseNSamples;
  std::vector<double> cA, cB, cC;
  for (int i = 1; i <= N; ++i) {
    float a = 0, b = 0, c = 0;
    // With false the sample comes in molar units and not as log10. Sample 1 lands at index 0 of
    // the vectors.
    GetISOPSampleTrajConc3d(i, false, &a, &b, &c);
    cA.push_back(a);
    cB.push_back(b);
    cC.push_back(c);
  }
  const std::vector<volume_math::MixRow3> rows = volume_math::MixSamples3(
      cA, cB, cC, AssocMassA, AssocMassB, AssocMassC, PPCropAMaxMgml, PPCropBMaxMgml,
      PPCropCMaxMgml, PPSampleVolume, PPUserMouse3MMThresholdMGML);
  WriteExperimentalPlan(
      w, volume_math::ThreeComponentPlanText(rows, PPCropAMaxMgml, PPCropBMaxMgml, PPCropCMaxMgml));
}
