// The effective-particle explorer's mouse: the click report at a point (and the offer of the
// co-sedimentation movie), the double click, and the right drag with its sample-series planner,
// which reuses the concentration plane's planner arithmetic (explorer/plane_planner.h) in µM.
// Rules of the mouse, with their reasons:
// - A plan file that cannot be written shows "could not open file %s for writing" and keeps
//   everything; an editor that cannot be started is named in a message (platform::OpenInEditor);
//   the editor is started with an argument list, never through a shell.
// - The stocks asked for the "small" and the "large partner" are stored for the partner asked,
//   also when B is the small one (bSwitchAB).
// - A series of one sample is its start point (no division by N − 1 = 0).
#include <cmath>
#include <cstdio>
#include <vector>

#include "explorer/ept_explorer.h"
#include "explorer/ept_movie_play.h"
#include "explorer/ept_state.h"
#include "explorer/plane_planner.h"
#include "explorer/state.h"
#include "explorer/volume_prompts.h"
#include "isotherm/ept_abc.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/services.h"
#include "plot/winplot.h"
#include "shell/state.h"

namespace {

// On the log10 axes 0.2 is a factor of about 1.58 in concentration.
constexpr float kPPSnapTolerance = 0.2f;  // log10 units
constexpr const char* kPPPlanFile = "ExperimentalPlan.txt";
constexpr double kPPMolarPerMicromolar = 1e-6;

// defaultButton is 1-based; 2 preselects the second answer, so that a hasty Enter does not accept.
bool PPClickYes(platform::AppWindow* w, const char* q, int defaultButton = 1) {
  return platform::MessageBox(q, kPPCaption, platform::Buttons::YesNo, platform::Icon::None,
                              AsPlatformWindow(w), defaultButton) == platform::Answer::Yes;
}
bool PPClickAsk(platform::AppWindow* w, float& v, const char* prompt) {
  return GetFloat(AsPlatformWindow(w), &v, v, true, prompt, kPPCaption);
}

// Totals (µM) of map point (x, y): the small component on the horizontal axis.
void PPTotalsAt(float x, float y, double* Atot, double* Btot) {
  // Map coordinates are log10 µM. The point (0, 1) gives A = 1 and B = 10, or A = 10 and B = 1
  // with bSwitchAB. Both output pointers must be valid.
  const double h = std::pow(10.0, double(x)), v = std::pow(10.0, double(y));
  *Atot = bSwitchAB ? v : h;
  *Btot = bSwitchAB ? h : v;
}

// Reads the shared end points afresh at each call, in map coordinates and before any exchange of A
// and B.
TrajectoryLine PPCurrentLine() {
  return {bPPUserMouseXStart, bPPUserMouseYStart, bPPUserMouseXEnd, bPPUserMouseYEnd};
}

// Takes the explorer's buttons and plot off the window before the movie is set up, and repaints
// last. It passes the constants of the one-site model alone, so callers check bHetABC first.
void PPStartMovie(platform::AppWindow* w, double Atot, double Btot) {
  PPKillButtons();
  bShowPPPlot = false;
  SetupPPMovie(w, Atot, Btot, PPModelConstants().K, SHetA, SHetB, SHetAB);
  RepaintMainWindow(w);
}

// Writes the plan; false (nothing lost) after the message when it cannot be written.
bool PPWritePlan(platform::AppWindow* w, const std::string& text) {
  const std::string path = TEMPPATH + kPPPlanFile;
  platform::SafeFile f;
  FILE* out = f.Open(path);
  if (out) std::fputs((text + " ").c_str(), out);
  // Commit is tried only when the file was opened; either failure gives the same message.
  if (!out || !f.Commit()) {
    platform::MessageBox(PrintfText("could not open file %s for writing", path.c_str()), "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error, AsPlatformWindow(w));
    return false;
  }
  // Started after the commit, so that the editor opens the finished file.
  platform::OpenInEditor(path, AsPlatformWindow(w));
  return true;
}

}  // namespace

bool MixABFromStock(float wantAmgml, float wantBmgml, float stockAmgml, float stockBmgml,
                    float totalvol, float* needAvol, float* needBvol, float* needBuffvol) {
  return IsoMixABFromStock(wantAmgml, wantBmgml, stockAmgml, stockBmgml, totalvol, needAvol,
                           needBvol, needBuffvol);
}

bool GetPPSampleTrajConc(int nb, bool binlog, float* pcA, float* pcB) {
  const int N = PPUserMouseNSamples;
  // On false the outputs are left untouched. Sample numbers from 0 to N are accepted; the planner
  // below uses 1 to N.
  if (!bPPUserMouseTraj || N < 1 || nb < 0 || nb > N) return false;
  float h = 0, v = 0;  // horizontal and vertical partner, log10 µM
  // Both branches work along the line in log10 coordinates. The Job branch also hands over
  // PPJobConc by address, so asking for a sample can update that shared value.
  if (bPPWantJob) {
    JobSample(PPCurrentLine(), N, nb, &h, &v, &PPJobConc);
  } else {
    LinearSample(PPCurrentLine(), N, nb, &h, &v);
  }
  // The exchange follows the sampling, because the line is stored by axis and not by partner.
  float a = bSwitchAB ? v : h, b = bSwitchAB ? h : v;
  // With binlog the values stay log10 µM; otherwise a coordinate of 1 comes back as 10 µM. Either
  // output pointer may be null.
  if (!binlog) {
    a = std::pow(10.0f, a);
    b = std::pow(10.0f, b);
  }
  if (pcA) *pcA = a;
  if (pcB) *pcB = b;
  return true;
}

std::string PPClickReport(double Atot, double Btot) {
  const PPConstants c = PPModelConstants();
  double a = 0, b = 0, ab = 0, abb = 0, abbb = 0;
  // Indexed by the quantity number that PPType uses, hence 8 entries with index 0 unused. The
  // branches fill 1, 2, 4, 5 and 6, the ones the report prints.
  double q[8] = {};
  std::string species;
  // The flags are tested in this order and the first one set decides the model.
  if (bHetABC) {
    // The species concentrations are collected in the pass for quantity 1 alone; the other passes
    // get null pointers, as they would be asking for the same equilibrium again.
    for (int t : {1, 5, 6, 4, 2})
      q[t] = PPPredictHetABC(t, Atot, Btot, c.K, SHetA, SHetB, SHetAB, t == 1 ? &a : nullptr,
                             t == 1 ? &b : nullptr, t == 1 ? &ab : nullptr);
    species = PrintfText(
        "equilibrium species distribution:\na(free) = %.3f uM, \nb(free) = %.3f uM, \nab complex "
        "= %.3f uM\n",
        a, b, ab);
  } else if (bHetABC2Site) {
    for (int t : {1, 5, 6, 4, 2})
      q[t] = PPPredictHetABBC(t, Atot, Btot, c.K, c.K2, SHetA, SHetB, SHetAB, SHetABB,
                              t == 1 ? &a : nullptr, t == 1 ? &b : nullptr,
                              t == 1 ? &ab : nullptr, t == 1 ? &abb : nullptr);
    species = PrintfText(
        "equilibrium species distribution:\na(free) = %.3f uM, \nb(free) = %.3f uM, \nab complex "
        "= %.3f uM,\nabb complex = %.3f uM",
        a, b, ab, abb);
  } else if (bHetABTrimer) {
    for (int t : {1, 5, 6, 4, 2})
      q[t] = PPPredictHetABBBC(t, Atot, Btot, c.K, c.K2, c.K3, SHetA, SHetB, SHetAB, SHetABB,
                               SHetABBB, t == 1 ? &a : nullptr, t == 1 ? &b : nullptr,
                               t == 1 ? &ab : nullptr, t == 1 ? &abb : nullptr,
                               t == 1 ? &abbb : nullptr);
    species = PrintfText(
        "equilibrium species distribution:\na(free) = %.3f uM, \nb(free) = %.3f uM, \nab complex "
        "= %.3f uM,\nabb complex = %.3f uM,\nabbb complex = %.3f uM",
        a, b, ab, abb, abbb);
  } else {
    // The empty text tells PPPlotAction that there is no model to report on.
    return "";
  }
  std::string r = PrintfText("ctot(A) = %.3f uM, ctot(B) = %.3f uM\n", Atot, Btot) + species;
  r += PrintfText(
      "\nweight-average:  sw = %.3f S, \nslow boundary: s-undist = %.3f S,\nfast boundary: "
      "s-react = %.3f S\n",
      q[5], q[6], q[1]);
  r += PrintfText("signal ratio undist/reaction boundary = %.3f\n", q[4]);
  // Only the label depends on bSwitchAB; the number printed is q[2] either way.
  r += PrintfText(bSwitchAB ? "molar ratio B/A (small/large) in reaction boundary = %.3f\n"
                            : "molar ratio A/B (small/large) in reaction boundary = %.3f\n",
                  q[2]);
  if (bHetABC)
    r += PrintfText("Mapp of the reaction boundary = %.0f\n",
                    MassReact_ABC(SHetA, AssocMassA, SHetB, AssocMassB, SHetAB, Atot, Btot, c.K));
  return r;
}

void PPPlotAction(float xclick, float yclick, platform::AppWindow* w) {
  double Atot, Btot;
  PPTotalsAt(xclick, yclick, &Atot, &Btot);
  const std::string report = PPClickReport(Atot, Btot);
  // Without a supported model the click ends here, before any movie is offered.
  if (report.empty()) return;
  // The report box belongs to the read-out mode. The plot's picture is recorded again and the
  // window repainted once the box is closed.
  if (bPPCursorI) {
    platform::MessageBox(report, kPPCaption, platform::Buttons::Ok, platform::Icon::None,
                         AsPlatformWindow(w));
    if (pPPPlot) pPPPlot->MakeMetaFile();
    RepaintMainWindow(w);
  }
  if (!bHetABC) return;
  // In movie mode the question is skipped and the movie starts at once. Otherwise the user is
  // asked, with the second answer preselected, also right after a report.
  if (bPPCursor ||
      PPClickYes(w, "show movie of co-sedimentation pattern in reaction boundary?", 2))
    PPStartMovie(w, Atot, Btot);
}

// Goes straight to the movie, with neither report nor question.
void PPPlotActionDBL(float xclick, float yclick, platform::AppWindow* w) {
  if (!bHetABC) return;
  double Atot, Btot;
  PPTotalsAt(xclick, yclick, &Atot, &Btot);
  PPStartMovie(w, Atot, Btot);
}

void PPMouseTrajStart(float xclick, float yclick, platform::AppWindow*) {
  // Set before an end point exists; PPMouseTrajEnd relies on it to tell a real drag from a stray
  // release and clears it when the drag is abandoned.
  bPPUserMouseTraj = true;
  bPPUserMouseXStart = xclick;
  bPPUserMouseYStart = yclick;
  platform::SetCursor(platform::CursorShape::Cross);
  // Turns on the read-out of PPConcInfo for the duration of the drag.
  bPPCursorI = true;
}

void PPMouseTrajOffMap(platform::AppWindow* w) {
  // Ends the read-out but leaves bPPUserMouseTraj set, so the drag itself is still open.
  if (bPPCursorI) PPInfoButtonSwitchOff(w);
}

// Turns the finished drag into a sample series: asks for the settings, snaps the line, computes
// the mixing table, writes the plan and rebuilds the plot. A release without a started drag just
// rebuilds.
void PPMouseTrajEnd(float xclick, float yclick, platform::AppWindow* w) {
  if (!bPPUserMouseTraj) return MakePPPlot(w);
  platform::SetCursor(platform::CursorShape::Arrow);
  bPPCursorI = false;
  bPPUserMouseXEnd = xclick;
  bPPUserMouseYEnd = yclick;
  // Clears the trajectory flag and nothing else: answers already given stay stored as defaults for
  // the next drag, and the plot is not rebuilt.
  auto abandon = [] { bPPUserMouseTraj = false; };
  if (bPPUserMouseXStart == xclick && bPPUserMouseYStart == yclick) return abandon();

  float n = float(PPUserMouseNSamples);
  if (!PPClickAsk(w, n, "# of samples (>= 2)")) return abandon();
  n = std::floor(n);
  // Written as a negation so that NaN is refused too. The upper limit keeps the conversion to int
  // and the vectors below within bounds. An entry of 5.7 has already been floored to 5.
  if (!(n >= 2) || n > 1e6f) return abandon();
  PPUserMouseNSamples = int(n);
  if (!AskSampleVolume(w, PPSampleVolume, "standard sample volume", kPPCaption)) return abandon();
  if (!PPClickAsk(w, PPUserMouse3MMThresholdMGML,
                  "mg/ml conc threshold for 3 mm centerpieces (1/4 volume)"))
    return abandon();
  if (!bPPPCropWasDoneOnce) {
    // References, so that each answer lands in the variable of the partner meant. The same two
    // variables serve below as the stock concentrations for MixSamples and the plan text.
    float& small = bSwitchAB ? PPCropBMaxMgml : PPCropAMaxMgml;
    float& large = bSwitchAB ? PPCropAMaxMgml : PPCropBMaxMgml;
    if (!PPClickAsk(w, small, "highest (stock) mg/ml conc of small partner")) return abandon();
    if (!PPClickAsk(w, large, "highest (stock) mg/ml conc of large partner")) return abandon();
  }

  // Snapping in map coordinates.
  TrajectoryLine l = PPCurrentLine();
  // A nearly vertical line can be made exact, which holds the horizontal partner constant. Going
  // from x = 1.0 to 1.1 means 10 to 12.6 µM; after a yes both ends are at 10 µM.
  if (std::fabs(l.xEnd - l.xStart) < kPPSnapTolerance && PPClickYes(w, "make titration series?"))
    l.xEnd = l.xStart;
  if (std::fabs(l.yEnd - l.yStart) < kPPSnapTolerance && PPClickYes(w, "make titration series?"))
    l.yEnd = l.yStart;
  // On log axes a constant y - x is a constant ratio of the partners. From (0, 1) to (0.9, 2) the
  // differences are 1 and 1.1, within the tolerance, and a yes moves xEnd to 1, so the ratio is 10
  // at both ends.
  if (std::fabs((l.yEnd - l.xEnd) - (l.yStart - l.xStart)) < kPPSnapTolerance &&
      PPClickYes(w, "make dilution series?"))
    l.xEnd = l.yEnd - (l.yStart - l.xStart);
  // One partner must rise while the other falls. The comparisons are strict, so a line snapped to
  // a titration does not qualify.
  const bool opposite =
      (l.xStart < l.xEnd && l.yEnd < l.yStart) || (l.xEnd < l.xStart && l.yStart < l.yEnd);
  // Also resets the flag to false when the line does not qualify, so a choice from an earlier drag
  // cannot linger.
  bPPWantJob = opposite && PPClickYes(w, "make Job series?");
  // The snapped end has to be stored before the loop below, because GetPPSampleTrajConc reads the
  // line from the shared variables.
  bPPUserMouseXEnd = l.xEnd;
  bPPUserMouseYEnd = l.yEnd;

  // The mixing table, in molar units for the shared arithmetic.
  const int N = PPUserMouseNSamples;
  std::vector<double> cA(static_cast<size_t>(N)), cB(static_cast<size_t>(N));
  std::vector<bool> readable(static_cast<size_t>(N));
  for (int i = 1; i <= N; ++i) {
    float a = 0, b = 0;
    // Samples are numbered from 1 and the vectors from 0. MixSamples receives this flag beside the
    // concentrations, which stay 0 for a sample that could not be read.
    readable[size_t(i - 1)] = GetPPSampleTrajConc(i, false, &a, &b);
    // 50 µM is stored as 5e-5 M.
    cA[size_t(i - 1)] = kPPMolarPerMicromolar * a;
    cB[size_t(i - 1)] = kPPMolarPerMicromolar * b;
  }
  const std::vector<MixRow> rows =
      MixSamples(cA, cB, readable, AssocMassA, AssocMassB, PPCropAMaxMgml, PPCropBMaxMgml,
                 PPSampleVolume, PPUserMouse3MMThresholdMGML);
  // When writing fails the plot is not rebuilt, while the line and the settings stay stored.
  if (!PPWritePlan(w, TwoComponentPlanText(rows, PPCropAMaxMgml, PPCropBMaxMgml))) return;
  MakePPPlot(w);
}
