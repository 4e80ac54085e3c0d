// The concentration plane's trajectories: the right drag and its planner (titration plan,
// B-only and two-component sample series with the mixing table "ExperimentalPlan.txt"), the
// picked loading point of a sedimentation template, the loaded experiment's data trajectory,
// and the cropping of the map to what the stocks allow.
//
// - The plan file is opened in the text editor with an argument list (no shell); without an
//   editor a message names the plan file, which stays.
// - A drag raises the number of samples to at least 1; a series of one sample is the start
//   point (no division by n − 1 = 0).
#include <cmath>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/injection_concentrations.h"
#include "explorer/plane_isotherm.h"
#include "plot/winplot.h"
#include "explorer/plane_planner.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "explorer/text_files.h"
#include "explorer/volume_prompts.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {

// A factor of about 1.6 in concentration (10^0.2 = 1.58).
constexpr float kSnapTolerance = 0.2f;       // log10 units
constexpr float kNoThresholdMgml = 1000.0f;  // threshold of templates without 3 mm cells
constexpr const char* kPlanFile = "ExperimentalPlan.txt";

// Any answer other than Yes counts as no.
bool TrajYes(platform::AppWindow* w, const char* q) {
  return platform::MessageBox(q, "", platform::Buttons::YesNo, platform::Icon::None,
                              AsPlatformWindow(w)) == platform::Answer::Yes;
}
// The current value is offered as the default and the answer goes into the same variable, so a
// prompt on a global also sets the default of the next one.
bool TrajAsk(platform::AppWindow* w, float& v, const char* prompt) {
  return GetFloat(AsPlatformWindow(w), &v, v, true, prompt, "");
}
// The drag lives in globals, and GetISOPSampleTrajConc reads it from there. A line changed locally
// has to go back through StoreLine before samples are taken from it.
TrajectoryLine CurrentLine() {
  return {bPPUserMouseXStart, bPPUserMouseYStart, bPPUserMouseXEnd, bPPUserMouseYEnd};
}
void StoreLine(const TrajectoryLine& l) {
  bPPUserMouseXStart = l.xStart;
  bPPUserMouseYStart = l.yStart;
  bPPUserMouseXEnd = l.xEnd;
  bPPUserMouseYEnd = l.yEnd;
}

}  // namespace

void WriteExperimentalPlan(platform::AppWindow* w, const std::string& text) {
  const std::string path = TEMPPATH + kPlanFile;
  platform::SafeFile f;
  FILE* out = f.Open(path);
  if (out) std::fputs((text + " ").c_str(), out);
  // Commit is reached only when the file opened; either failure shows the same message and skips
  // the editor.
  if (!out || !f.Commit()) {
    platform::MessageBox("could not open file " + path + " for writing", "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error, AsPlatformWindow(w));
    return;
  }
  if (!platform::OpenInEditor(path))
    platform::MessageBox("the plan is in " + path + " (no text editor could be started)", "",
                         platform::Buttons::Ok, platform::Icon::None, AsPlatformWindow(w));
}

// ---- Samples ----

bool CXConcPlaneIsotherm::GetISOPSampleTrajConc(int nb, bool binlog, float* pcA, float* pcB) {
  // Sample 0 is accepted because a titration has a state before its first injection. A refused
  // call leaves both outputs unwritten, so callers set them beforehand.
  const int N = ISOPUserMouseNSamples;
  if (!bISOPUserMouseTraj || N < 1 || nb < 0 || nb > N) return false;
  float a = 0, b = 0;
  // In pick mode there is a single point, returned for each valid sample number.
  if (InPickMode()) {
    a = AIsoTrajMarker;
    b = BIsoTrajMarker;
    if (pcA) *pcA = a;
    if (pcB) *pcB = b;
    return true;
  }
  // Titration samples come from the injection settings, not from the drawn line, so they follow
  // the capped or hand-entered concentrations. A SimITCtype other than 2 is treated as direction
  // 1.
  if (IsTitrationTemplate()) {
    TitrationSettings t;
    t.direction = SimITCtype == 2 ? 2 : 1;
    t.cellVolume = pIsoTemplateXP->ITCcellvolume;
    t.injectionVolume = SimITCInjVols;
    t.syringeConc = SimITCsyringconc;
    t.cellConc = SimITCcellconc;
    double ca, cb;
    TitrationSample(t, nb, &ca, &cb);
    if (binlog && !(ca > 0 && cb > 0)) return false;  // no logarithm: the sample is unreadable
    a = binlog ? float(std::log10(ca)) : float(ca);
    b = binlog ? float(std::log10(cb)) : float(cb);
  } else {
    // The Job branch also refreshes PPJobConc with the total of the current line.
    if (bPPWantJob)
      JobSample(CurrentLine(), N, nb, &a, &b, &PPJobConc);
    else
      LinearSample(CurrentLine(), N, nb, &a, &b);
    if (!binlog) {
      a = std::pow(10.0f, a);
      b = std::pow(10.0f, b);
    }
  }
  if (pcA) *pcA = a;
  if (pcB) *pcB = b;
  return true;
}

// ---- The drag ----

void CXConcPlaneIsotherm::ISOPMouseTrajStart(float x, float y, platform::AppWindow*) {
  // Sets the flag without which GetISOPSampleTrajConc refuses each sample. Only the start of the
  // line is set here; ISOPMouseTrajEnd stores both ends.
  bISOPUserMouseTraj = true;
  bPPUserMouseXStart = x;
  bPPUserMouseYStart = y;
  platform::SetCursor(platform::CursorShape::Cross);
  if (ISOPUserMouseNSamples == 0) ISOPUserMouseNSamples = 1;
  bPPCursorI = true;
}

void CXConcPlaneIsotherm::ISOPMouseTrajRDblClk(float x, float y, platform::AppWindow* w) {
  if (!InPickMode()) return;
  bISOPUserMouseTraj = true;
  // The markers hold log10 molar values; the text converts them to µM, so −6 reads as 1.000.
  AIsoTrajMarker = x;
  BIsoTrajMarker = y;
  char text[128];
  std::snprintf(text, sizeof text,
                "cload(A) = %.3f uM, cload(B) = %.3f uM                     ",
                1e6 * std::pow(10.0, double(x)), 1e6 * std::pow(10.0, double(y)));
  ReadOut(w, 250, 50, text);
  if (bSEPickTrajectories) MakePickedFamily(w);
  MakeISOPPlot(w);
}

// Finishes a drag: orders and stores the line, then either plans a titration or asks for the
// series and writes its mixing table. Refusing a number prompt abandons the drag, while answering
// no to a series question only leaves the line as drawn.
void CXConcPlaneIsotherm::ISOPMouseTrajEnd(float x, float y, platform::AppWindow* w) {
  if (InPickMode()) {
    // In pick mode a drag acts as a double click at the point where the button went down, and the
    // release point is ignored.
    ISOPMouseTrajRDblClk(bPPUserMouseXStart, bPPUserMouseYStart, w);
    return;
  }
  // Clearing the flag makes the samples unavailable; the stored line and the prompts already
  // answered stay as they are.
  auto abandon = [&] { bISOPUserMouseTraj = false; };
  if (bISOPUserMouseTraj) {
    platform::SetCursor(platform::CursorShape::Arrow);
    bPPCursorI = false;
    TrajectoryLine l{bPPUserMouseXStart, bPPUserMouseYStart, x, y};
    // Swaps the ends so that A does not fall along the line. Both coordinates move together, which
    // keeps B paired with its A.
    if (l.xEnd < l.xStart) l = {l.xEnd, l.yEnd, l.xStart, l.yStart};
    StoreLine(l);
    // A press and release on one spot has no direction to plan from.
    if (l.xStart == l.xEnd && l.yStart == l.yEnd) return abandon();
    if (IsTitrationTemplate()) {
      PlanTitrationDrag(w);
    } else {
      float n = float(ISOPUserMouseNSamples);
      if (!TrajAsk(w, n, "# of samples (>= 2)")) return abandon();
      // The prompt works on floats, so the number is cut to a whole one: 7.9 becomes 7.
      n = std::floor(n);
      // The negated comparison also rejects a NaN. The upper bound keeps the conversion to int in
      // range and the tables at a million rows at most.
      if (!(n >= 2) || n > 1e6f) return abandon();
      ISOPUserMouseNSamples = int(n);
      if (pIsoTemplateXP) {
        if (!AskSampleVolume(w, PPSampleVolume, "standard sample volume", "")) return abandon();
        if (IsSurfaceBindingTemplate()) {
          // Only B varies in a surface binding series, so A is held at its start value and B is
          // put in rising order.
          l.xEnd = l.xStart;
          if (l.yEnd < l.yStart) std::swap(l.yStart, l.yEnd);
          StoreLine(l);
          if (!TrajAsk(w, PPCropBMaxMgml, "stock mg/ml conc of B")) return abandon();
          // Without this a Job choice left from an earlier drag would make GetISOPSampleTrajConc
          // split the line as a Job series.
          bPPWantJob = false;
          ISOPrintTrajBOnlyMixInformation(w);
        } else {
          if (pIsoTemplateXP->ExperimentType == ISOTHERM || pIsoTemplateXP->DataType == ABSORBANCE) {
            if (!TrajAsk(w, PPUserMouse3MMThresholdMGML,
                         "mg/ml conc threshold for 3 mm centerpieces (1/4 volume)"))
              return abandon();
          } else {
            PPUserMouse3MMThresholdMGML = kNoThresholdMgml;
          }
          if (!TrajAsk(w, PPCropAMaxMgml, "highest (stock) mg/ml conc of A")) return abandon();
          if (!TrajAsk(w, PPCropBMaxMgml, "highest (stock) mg/ml conc of B")) return abandon();
          // A nearly vertical line is offered as a titration at constant A, and the next question
          // does the same for B. Each is asked only when the line is within the tolerance.
          if (std::fabs(l.xEnd - l.xStart) < kSnapTolerance && TrajYes(w, "make titration series?"))
            l.xEnd = l.xStart;
          if (std::fabs(l.yEnd - l.yStart) < kSnapTolerance && TrajYes(w, "make titration series?"))
            l.yEnd = l.yStart;
          // A constant log B − log A means a constant ratio, as in a dilution. From (−6, −5) to
          // (−5, −4.1) the differences are 1 and 0.9, so the question is asked; yes keeps the end
          // of B and moves the end of A to −5.1.
          if (std::fabs((l.yEnd - l.xEnd) - (l.yStart - l.xStart)) < kSnapTolerance &&
              TrajYes(w, "make dilution series?"))
            l.xEnd = l.yEnd - (l.yStart - l.xStart);
          const bool opposite = (l.xStart < l.xEnd && l.yEnd < l.yStart) ||
                                (l.xEnd < l.xStart && l.yStart < l.yEnd);
          // Assigned for lines that do not qualify as well, which clears the choice of an earlier
          // drag.
          bPPWantJob = opposite && TrajYes(w, "make Job series?");
          // Must come before the mixing table, whose samples are read from the stored line.
          StoreLine(l);
          ISOPrintTrajMixInformation(w);
        }
      }
    }
  }
  MakeISOPPlot(w);
  // The flag is tested again because PlanTitrationDrag clears it when it gives up, and no preview
  // may follow then.
  if (bISOPUserMouseTraj && IsTitrationTemplate() && pISOPPlot)
    PreviewITCTitration(w, pISOPPlot->RToX(x), pISOPPlot->ODToY(y));
}

void CXConcPlaneIsotherm::PlanTitrationDrag(platform::AppWindow* w) {
  TrajectoryLine l = CurrentLine();
  // The drag decides the direction. If it differs from the current SimITCtype, the view is
  // switched on request and the drag ends either way, so no plan is made in the wrong direction.
  const int direction = TitrationDirectionOfLine(l);
  if (SimITCtype != direction) {
    const char* q = direction == 1 ? "making titration A into B - switch view?"
                                   : "making titration B into A - switch view?";
    if (TrajYes(w, q)) ISOPButtonActions(direction == 1 ? 2 : 1, w);
    bISOPUserMouseTraj = false;
    return;
  }
  TitrationLimits lim;
  // The stock limits are applied only once they have been entered through the cropping prompts.
  lim.capped = bISOPCropWasDoneOnce;
  lim.stockA = PPCropAMaxMgml;
  lim.stockB = PPCropBMaxMgml;
  lim.massA = AssocMassA;
  lim.massB = AssocMassB;
  PlanTitration(l, direction, SimITCtotinjfraction, lim, &SimITCsyringconc, &SimITCcellconc);
  StoreLine(l);
  const int N = SimITCnInjections;
  // Each injection is one sample, so both counts follow the number of injections.
  iSIMnpoints = ISOPUserMouseNSamples = N;
  if (N < 2) {
    bISOPUserMouseTraj = false;
    return;
  }
  const float V = pIsoTemplateXP->ITCcellvolume;
  // The total injected volume is divided evenly: a fraction of 0.2 of 200 µl over 20 injections is
  // 2 µl each. The check above has ruled out N = 0.
  SimITCInjVols = SimITCtotinjfraction * V / N;
  if (!bXPSimStandardParams) {
    // The prompts show µM while the settings are molar. A refused prompt keeps the planned value
    // and does not end the drag.
    float s = 1e6f * SimITCsyringconc, c = 1e6f * SimITCcellconc;
    if (TrajAsk(w, s, direction == 1 ? "syringe concentration A [uM]" : "syringe concentration B [uM]"))
      SimITCsyringconc = s * 1e-6f;
    if (TrajAsk(w, c, direction == 1 ? "cell concentration B [uM]" : "cell concentration A [uM]"))
      SimITCcellconc = c * 1e-6f;
  }
  char text[512];
  std::snprintf(text, sizeof text,
                direction == 1 ? "cell concentration B = %.3f uM\nsyringe concentration A = %.2f "
                                 "uM\n%d injections of %.2f ul each"
                               : "cell concentration A = %.3f uM\nsyringe concentration B = %.2f "
                                 "uM\n%d injections of %.2f ul each",
                1e6 * SimITCcellconc, 1e6 * SimITCsyringconc, N, double(SimITCInjVols));
  std::string message = text;
  if (bXPSimStandardParams) {
    std::snprintf(text, sizeof text,
                  "\n[using default parameters: with total %.0f ul in syringe (%.0f ul in cell)]",
                  double(SimITCtotinjfraction * V), double(V));
    message += text;
  }
  platform::MessageBox(message, "simulate ITC", platform::Buttons::Ok, platform::Icon::None,
                       AsPlatformWindow(w));
}

// ---- Mixing tables ----

void CXConcPlaneIsotherm::ISOPrintTrajMixInformation(platform::AppWindow* w) {
  // Samples count from 1 and the vectors from 0, hence the i − 1. The line, the Job choice, the
  // stocks and the threshold must be set before this call.
  const int N = ISOPUserMouseNSamples;
  std::vector<double> cA(N), cB(N);
  std::vector<bool> readable(N);
  for (int i = 1; i <= N; ++i) {
    float a = 0, b = 0;
    readable[i - 1] = GetISOPSampleTrajConc(i, false, &a, &b);
    cA[i - 1] = a;
    cB[i - 1] = b;
  }
  const std::vector<MixRow> rows =
      MixSamples(cA, cB, readable, AssocMassA, AssocMassB, PPCropAMaxMgml, PPCropBMaxMgml,
                 PPSampleVolume, PPUserMouse3MMThresholdMGML);
  WriteExperimentalPlan(w, TwoComponentPlanText(rows, PPCropAMaxMgml, PPCropBMaxMgml));
}

void CXConcPlaneIsotherm::ISOPrintTrajBOnlyMixInformation(platform::AppWindow* w) {
  const int N = ISOPUserMouseNSamples;
  std::vector<double> cB(N);
  std::vector<bool> readable(N);
  for (int i = 1; i <= N; ++i) {
    float b = 0;
    // A is not used in this table, so no output is passed for it.
    readable[i - 1] = GetISOPSampleTrajConc(i, false, nullptr, &b);
    cB[i - 1] = b;
  }
  const std::vector<MixRow> rows = MixBOnlySamples(cB, readable, AssocMassB, PPCropBMaxMgml,
                                                   PPSampleVolume, PPUserMouse3MMThresholdMGML);
  WriteExperimentalPlan(w, BOnlyPlanText(rows, PPCropBMaxMgml));
}

// ---- The experiment's data trajectory ----

void CXConcPlaneIsotherm::CreateExperimentalDataTrajectory(platform::AppWindow* w,
                                                           CExperiment* x) {
  // Sets up the plane for the loaded experiment, then rebuilds its data points as log10
  // concentrations counted from 1. Pick mode has one marker instead of a series and leaves before
  // the points are touched.
  if (!bWithGivenExpData || !x) return;
  SetupXConcPlaneIsothermGivenData(w, x, false);
  bISOPShowTrajXP = true;
  if (InPickMode() && x->pLocalConcentrations) {
    AIsoTrajXPMarker = x->pLocalConcentrations[1];
    BIsoTrajXPMarker = x->pLocalConcentrations[2];
  }
  if (bSEPickTrajectories) MakeExperimentFamily(w, x);
  if (InPickMode()) return;
  // Cleared before the data are checked, so an experiment without usable concentrations shows no
  // points instead of the previous ones.
  pAIsoTrajXP.clear();
  pBIsoTrajXP.clear();
  ntrIsoPointsXP = 0;
  if (x->DataType == TITRATION && x->ExperimentType == ITC) {
    const int N = x->NDAT ? x->NDAT[1] : 0;
    if (N < 1 || !x->ITCinjvol) return;
    // N + 2 elements make index N + 1 valid: the values for injection k are read from entry k + 1.
    std::vector<double> cell(size_t(N) + 2, 0.0), injected(size_t(N) + 2, 0.0);
    ITCCalculateConcentrations(x->bITCUnmixedNeck, x->ITCcellvolume,
                               x->ITCInicellconc * x->ITCCellConcCorrFactor,
                               x->ITCsyringconc * x->ITCSyringConcCorrFactor, x->ITCinjvol, N,
                               cell.data(), injected.data());
    pAIsoTrajXP.assign(size_t(N) + 1, 0.0f);
    pBIsoTrajXP.assign(size_t(N) + 1, 0.0f);
    for (int k = 1; k <= N; ++k) {
      // The factor turns µM into molar before the logarithm.
      const double c = cell[size_t(k) + 1] * 1e-6, inj = injected[size_t(k) + 1] * 1e-6;
      // The cell holds A when B is titrated in and B otherwise, so the two series are swapped to
      // match the axes.
      const double a = x->bITCTitrateBintoA ? c : inj, b = x->bITCTitrateBintoA ? inj : c;
      pAIsoTrajXP[k] = float(std::log10(a));
      pBIsoTrajXP[k] = float(std::log10(b));
    }
    ntrIsoPointsXP = N;
  } else if (x->ppCAData && x->ppCBData && x->NDAT && x->NFILES >= 1 && x->ppCAData[1] &&
             x->ppCBData[1]) {
    // Only the first file's data are used, and its concentrations go into the logarithm without a
    // unit factor.
    const int N = x->NDAT[1];
    pAIsoTrajXP.assign(size_t(N) + 1, 0.0f);
    pBIsoTrajXP.assign(size_t(N) + 1, 0.0f);
    for (int k = 1; k <= N; ++k) {
      pAIsoTrajXP[k] = std::log10(x->ppCAData[1][k]);
      pBIsoTrajXP[k] = std::log10(x->ppCBData[1][k]);
    }
    ntrIsoPointsXP = N;
  }
}

// ---- Cropping ----

bool CXConcPlaneIsotherm::GetISOPPlotCroppingInput(platform::AppWindow* w) {
  // Keeping the earlier limits changes nothing. The prompts write straight into the limits, so a
  // dialog refused halfway leaves the answers given up to then in place.
  if (bISOPCropWasDoneOnce && TrajYes(w, "same limits as previously?")) return true;
  if (IsSurfaceCompetitionTemplate()) {
    // These values switch off the lower limits and the signal test of CropIsoPVec: with both
    // extinctions at 0 the signal is 0, well inside ±1e10. Only the stocks then limit the plane.
    PPCropAMinMgml = PPCropBMinMgml = 0;
    PPCropMinSig = -1e10f;
    PPCropMaxSig = 1e10f;
    PPExtA = PPExtB = 0;
    if (!TrajAsk(w, PPCropAMaxMgml, "highest (stock) mg/ml conc of A")) return false;
    if (!TrajAsk(w, PPCropBMaxMgml, "highest (stock) mg/ml conc of B")) return false;
  } else if (IsTitrationTemplate()) {
    if (bXPSimStandardParams) {
      const float V = pIsoTemplateXP->ITCcellvolume;
      float volume = SimITCtotinjfraction * V;
      // On first use a default injection volume is chosen from the cell volume, with all bounds
      // exclusive: a 200 µl cell gets 40 µl, which becomes a fraction of 0.2. Cell volumes outside
      // the bands, and later uses, start from the current fraction.
      if (!bISOPCropWasDoneOnce) {
        if (V > 1300 && V < 1500) volume = 300;
        else if (V > 900 && V < 1100) volume = 100;
        else if (V > 195 && V < 250) volume = 40;
        else if (V > 180 && V < 195) volume = 50;
      }
      if (!AskSyringeVolume(w, &volume, volume, V, "maximum tot injection volume", ""))
        return false;
      SimITCtotinjfraction = volume / V;
    }
    if (!TrajAsk(w, PPCropAMaxMgml, "highest (stock) mg/ml conc of A")) return false;
    if (!TrajAsk(w, PPCropBMaxMgml, "highest (stock) mg/ml conc of B")) return false;
  } else {
    const std::pair<const char*, float*> prompts[] = {
        {"lowest desired mg/ml conc of A", &PPCropAMinMgml},
        {"highest (stock) mg/ml conc of A", &PPCropAMaxMgml},
        {"lowest desired mg/ml conc of B", &PPCropBMinMgml},
        {"highest (stock) mg/ml conc of B", &PPCropBMaxMgml},
        {"minimum signal", &PPCropMinSig},
        {"maximum signal", &PPCropMaxSig}};
    for (const auto& [text, value] : prompts)
      if (!TrajAsk(w, *value, text)) return false;
    // The signal limits are judged with the template's optics; without a template the previous
    // path length and extinctions stay.
    if (pIsoTemplateXP) {
      PPPathlength = pIsoTemplateXP->Pathlength;
      PPExtA = pIsoTemplateXP->xExtinctionCoeffA;
      PPExtB = pIsoTemplateXP->xExtinctionCoeffB;
    }
    bCropMinSet = true;
  }
  // Reached only when all prompts were answered, so a refused dialog does not count as limits
  // entered.
  bISOPCropWasDoneOnce = true;
  return true;
}

// Marks points that cannot be made by writing −1 into pPPXi and leaves the other entries as they
// are. The arrays count from 1, and the coordinates are log10 molar.
void CXConcPlaneIsotherm::CropIsoPVec(int nmax, const float* pAi, const float* pBi,
                                      float* pPPXi) const {
  const bool titration = IsTitrationTemplate();
  const float V = titration ? pIsoTemplateXP->ITCcellvolume : PPSampleVolume;
  for (int j = 1; j <= nmax; ++j) {
    const float a = std::pow(10.0f, pAi[j]), b = std::pow(10.0f, pBi[j]);
    const float mA = AssocMassA * a, mB = AssocMassB * b;
    float vA = 0, vB = 0;
    // For a titration the whole cell volume is the volume to be mixed, so the stock volumes can be
    // compared with the allowed injection volume.
    const bool mixable = IsoMixABFromStock(mA, mB, PPCropAMaxMgml, PPCropBMaxMgml, V, &vA, &vB, nullptr);
    bool crop;
    if (titration) {
      // Only the titrant has to come from the syringe. With a 200 µl cell and a fraction of 0.2
      // the limit is 40 µl: 2 mg/ml from a stock of 8 needs 50 µl and is cropped. A point that
      // cannot be mixed reports volumes of 0 and would pass this limit, so mixable is tested as
      // well.
      const float titrant = SimITCtype == 1 ? vA : SimITCtype == 2 ? vB : 0;
      crop = mA > PPCropAMaxMgml || mB > PPCropBMaxMgml || !mixable ||
             titrant > SimITCtotinjfraction * V;
    } else {
      // Absorbance of the two components at their full concentrations, compared with the wanted
      // signal range.
      const float signal = (a * PPExtA + b * PPExtB) * PPPathlength;
      crop = mA < PPCropAMinMgml || mA > PPCropAMaxMgml || mB < PPCropBMinMgml ||
             mB > PPCropBMaxMgml || !mixable || signal < PPCropMinSig || signal > PPCropMaxSig;
    }
    if (crop) pPPXi[j] = -1;
  }
}
