// The effective-particle explorer's map: ranges from the typed trajectory, the 100 × 100 grid of
// log10 µM totals, the values (ept_values.cpp), cropping to what the stocks and the signal
// allow, and the picture: colour map with its bar, trajectory, equimolar line and
// phase-transition line, the small component on the horizontal axis.
// The cropping limits asked for the "small" and the "large partner" are stored for the partner
// asked, also when B is the small one (bSwitchAB).
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include "explorer/ept_explorer.h"
#include "explorer/ept_state.h"
#include "explorer/plane_blocks.h"
#include "explorer/plane_planner.h"
#include "model/state.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/messages.h"
#include "platform/app_window.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"

namespace {

constexpr float kPPLowestTyped = 0.001f;  // µM, the lowest typed start of a trajectory
constexpr float kPPSabRaise = 0.001f;     // S added to a degenerate sAB
constexpr const char* kPPDegenerate =
    "error - PP model not applicable here.\nsab must be greater than both sa and sb\nincreasing "
    "sab by 0.001";

constexpr platform::Color PPRGB(int r, int g, int b) {
  return platform::Color(r) | (platform::Color(g) << 8) | (platform::Color(b) << 16);
}

std::vector<float> PPLine(float lo, float hi, int n) {
  std::vector<float> v(size_t(n) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) v[size_t(i)] = n > 1 ? lo + (hi - lo) * (i - 1) / (n - 1) : lo;
  return v;
}

bool PPYes(platform::AppWindow* w, const std::string& q) {
  return platform::MessageBox(q, kPPCaption, platform::Buttons::YesNo, platform::Icon::None,
                              AsPlatformWindow(w)) == platform::Answer::Yes;
}
bool PPAsk(platform::AppWindow* w, float& v, const char* prompt) {
  return GetFloat(AsPlatformWindow(w), &v, v, true, prompt, kPPCaption);
}

// Releases the map's arrays, curves and plot (the buttons stay).
void PPReleaseMap() {
  EPTMapStore& s = PPStore();
  s.pTrajCurve.reset();
  s.pEQMCurve.reset();
  s.pPhaseTransitionCurve.reset();
  s.pABiCurve.reset();
  if (pPPPlot == s.plot.get()) pPPPlot = nullptr;
  s.plot.reset();
  for (auto* v : {&s.pAi, &s.pBi, &s.pPPXi, &s.pAEQM, &s.pBEQM, &s.pPhaseTransLineA,
                  &s.pPhaseTransLineB, &s.pATraj, &s.pBTraj})
    v->clear();
  pPPPlot = nullptr;
}

// Steps 11.-14.: the curves (the small component on x) and the plot, all but its recording.
// The grid's curve is made already.
void SetUpPPPlot(EPTMapStore& s, const ept_math::Ranges& r, bool trajectory) {
  auto curve = [](const std::vector<float>& a, const std::vector<float>& b) {
    return bSwitchAB ? std::make_unique<EPTMapStore::MapCurve>(b, a)
                     : std::make_unique<EPTMapStore::MapCurve>(a, b);
  };
  s.pPhaseTransitionCurve = curve(s.pPhaseTransLineA, s.pPhaseTransLineB);
  if (trajectory) s.pTrajCurve = curve(s.pATraj, s.pBTraj);
  s.pEQMCurve = std::make_unique<EPTMapStore::MapCurve>(s.pAEQM, s.pBEQM);

  s.plot = std::make_unique<CWINPlot>();
  CWINPlot& plot = *s.plot;
  pPPPlot = &plot;
  plot.SetFrame(PPPFRAMEtop, PPPFRAMEleft, PPPFRAMEbottom, PPPFRAMEright);
  // The first curve records the plot at once; the map is recorded when the plot is complete
  // (step 15), so this first recording leaves out the curve.
  plot.MetaFileNoData = true;
  plot.AddCurve(s.pABiCurve->curve.get());
  plot.MetaFileNoData = false;
  // The ranges as they end up (step 14), so that the curves added next do not scan the map for
  // ranges that are replaced anyway.
  const auto setRanges = [&] {
    if (bSwitchAB)
      plot.SetRange(r.Bmin, r.Bmax, r.Amin, r.Amax);
    else
      plot.SetRange(r.Amin, r.Amax, r.Bmin, r.Bmax);
  };
  setRanges();
  plot.SetMarkRecordingBlocks(plane_blocks::BlockCount(npptheo),
                              [](int n, const std::function<void(int)>& body) {
                                plane_blocks::RunOnWorkers(n, body);
                              });
  plot.AddColorDensity(0, s.pPPXi.data(), 1, npptheo, false);
  plot.AddColorDensityBar(50);
  if (bPPCropConc)
    plot.SetColorDensityMinus1BlackON();
  else
    plot.SetColorDensityMinus1BlackOFF();
  plot.AddColorDensityTicks();
  const PPQuantitySpec& q = PPQuantityOf(PPType);
  plot.AddColorDensityBarCaption(0, -10, bSwitchAB ? q.switchedCaption : q.caption);
  float lo = 0, hi = 1;
  PPColourScale(PPType, bHetABC ? 1 : bHetABC2Site ? 2 : bHetABTrimer ? 3 : 1, bSwitchAB, &lo, &hi);
  plot.AddColorDensityFixMinMax(lo, hi);
  plot.SetSymbol(0, SOLIDSQUARE);
  if (nphasediagsym >= 0) plot.SetSymbolSize(nphasediagsym);
  int index = 1;
  auto add = [&](EPTMapStore::MapCurve& c, SYMBOL sym, platform::Color colour) {
    plot.AddCurve(c.curve.get());
    plot.SetSymbol(index, sym);
    plot.SetCurveColor(index, colour);
    ++index;
  };
  if (s.pTrajCurve)
    add(*s.pTrajCurve, bPPUserMouseTraj ? BOLDLINECIRCLES : BOLDLINE, PPRGB(0, 0, 0));
  add(*s.pEQMCurve, DASH, PPRGB(100, 100, 100));
  add(*s.pPhaseTransitionCurve, BOLDLINE, PPRGB(0, 0, 255));
  setRanges();
  if (bSwitchAB) {
    plot.SetXLabel("log10([B]/uM) (small component)");
    plot.SetYLabel("log10([A]/uM) (large component)");
  } else {
    plot.SetXLabel("log10([A]/uM) (small component)");
    plot.SetYLabel("log10([B]/uM) (large component)");
  }
}

}  // namespace

EPTMapStore::MapCurve::MapCurve(std::vector<float> xs, std::vector<float> ys)
    : x(std::move(xs)), y(std::move(ys)), vx(std::make_unique<CVector>()),
      vy(std::make_unique<CVector>()) {
  const unsigned n = static_cast<unsigned>(x.size() - 1);
  vx->UseNRCArray(x.data(), n, 1);
  vy->UseNRCArray(y.data(), n, 1);
  curve = std::make_unique<CCurve>(vx.get(), vy.get());
}
EPTMapStore::MapCurve::MapCurve(const std::vector<float>* xs, const std::vector<float>* ys)
    : vx(std::make_unique<CVector>()), vy(std::make_unique<CVector>()) {
  const unsigned n = static_cast<unsigned>(xs->size() - 1);
  vx->UseNRCArray(const_cast<float*>(xs->data()), n, 1);
  vy->UseNRCArray(const_cast<float*>(ys->data()), n, 1);
  curve = std::make_unique<CCurve>(vx.get(), vy.get());
}
EPTMapStore::MapCurve::~MapCurve() = default;
EPTMapStore::EPTMapStore() = default;
EPTMapStore::~EPTMapStore() {
  // The program-wide views of what goes.
  if (pPPPlot == plot.get()) pPPPlot = nullptr;
  for (int i = 1; i <= 15; ++i)
    if (buttons[i] && *PPButtonSlot(i) == buttons[i].get()) *PPButtonSlot(i) = nullptr;
}

EPTMapStore& PPStore() {
  EPTState& e = TheEPTState();
  if (!e.pPPMapStore) e.pPPMapStore = new EPTMapStore;
  return *e.pPPMapStore;
}

ept_math::Ranges ept_math::TypedTrajectoryRanges(float startA, float endA, float startB,
                                                 float endB) {
  if (startA <= 0) startA = 0.01f;
  if (startB <= 0) startB = 0.01f;
  if (endA <= 0) endA = 100;
  if (endB <= 0) endB = 100;
  const float a1 = std::log10(startA), a2 = std::log10(endA);
  const float b1 = std::log10(startB), b2 = std::log10(endB);
  Ranges r;
  r.Amin = std::floor(a1) - 1;
  r.Amax = std::floor(a2) + 2;
  r.Bmin = std::floor(b1) - 1;
  r.Bmax = std::floor(b2) + 2;
  if (std::fabs(a2 - r.Amax) >= 1.9f) r.Amax -= 1;
  if (std::fabs(b2 - r.Bmax) >= 1.9f) r.Bmax -= 1;
  if (std::fabs(a1 - r.Amin) >= 1.9f) r.Amin += 1;
  if (std::fabs(b1 - r.Bmin) >= 1.9f) r.Bmin += 1;
  return r;
}

bool ept_math::CroppedOut(double cA, double cB, double massA, double massB) {
  // In float, as the limits are stored: a value typed as a limit is inside it.
  const float mA = float(1e-6 * massA * cA), mB = float(1e-6 * massB * cB);
  const float sA = float(1e-6 * PPExtA * PPPathlength * cA);
  const float sB = float(1e-6 * PPExtB * PPPathlength * cB);
  if (mA < PPCropAMinMgml || mA > PPCropAMaxMgml) return true;
  if (mB < PPCropBMinMgml || mB > PPCropBMaxMgml) return true;
  if (!MixABFromStock(mA, mB, PPCropAMaxMgml, PPCropBMaxMgml, PPSampleVolume,
                      nullptr, nullptr, nullptr))
    return true;
  return sA + sB < PPCropMinSig || sA + sB > PPCropMaxSig;
}

void DeletePPPlot(platform::AppWindow* w, bool bKillButtons) {
  PPReleaseMap();
  CWINPlot::ReleaseRecordingStorage();
  ReleasePPWork();
  TheEPTState().PPReadOutLine.clear();
  if (bKillButtons) PPKillButtons();
  bShowPPPlot = false;
  RepaintMainWindow(w);
}

void MakePPPlot(platform::AppWindow* w) {
  // 1. A complex exactly as fast as a component is raised (for good).
  if (bHetABC && (SHetAB == SHetB || SHetAB == SHetA)) {
    platform::MessageBox(kPPDegenerate, kPPCaption, platform::Buttons::Ok, platform::Icon::None,
                         AsPlatformWindow(w));
    SHetAB += kPPSabRaise;
  }
  // 2. From nothing (a map hidden by the movie is replaced as well).
  PPReleaseMap();
  bShowPPPlot = false;
  TheEPTState().PPReadOutLine.clear();
  EPTMapStore& s = PPStore();

  // 3.-5. Ranges and trajectory.
  ept_math::Ranges r;
  bool trajectory = false;
  if (bPPShowTrajectory) {
    bPPUserMouseTraj = false;
    ntrPoints = ntrPoints0;
    if (PPPtrStartA <= 0) PPPtrStartA = 0.01f;
    if (PPPtrStartB <= 0) PPPtrStartB = 0.01f;
    if (PPPtrEndA <= 0) PPPtrEndA = 100;
    if (PPPtrEndB <= 0) PPPtrEndB = 100;
    r = ept_math::TypedTrajectoryRanges(PPPtrStartA, PPPtrEndA, PPPtrStartB, PPPtrEndB);
    s.pATraj = PPLine(std::log10(PPPtrStartA), std::log10(PPPtrEndA), ntrPoints);
    s.pBTraj = PPLine(std::log10(PPPtrStartB), std::log10(PPPtrEndB), ntrPoints);
    trajectory = true;
  } else if (bPPUserMouseTraj) {
    ntrPoints = PPUserMouseNSamples;
    s.pATraj.assign(size_t(std::max(ntrPoints, 0)) + 1, 0.0f);
    s.pBTraj.assign(size_t(std::max(ntrPoints, 0)) + 1, 0.0f);
    for (int i = 1; i <= ntrPoints; ++i)
      if (!GetPPSampleTrajConc(i, true, &s.pATraj[size_t(i)], &s.pBTraj[size_t(i)])) {
        bPPUserMouseTraj = false;
        break;
      }
    trajectory = bPPUserMouseTraj && ntrPoints >= 1;
  }
  PPAmin = r.Amin;
  PPAmax = r.Amax;
  PPBmin = r.Bmin;
  PPBmax = r.Bmax;

  // 6.-8. Equimolar line, grid, phase-transition line.
  s.pAEQM = PPLine(r.Amin, r.Amax, nEQMpoints);
  s.pBEQM = s.pAEQM;
  const int N = npp1d;
  npptheo = N * N;
  s.pAi.assign(size_t(npptheo) + 1, 0.0f);
  s.pBi.assign(size_t(npptheo) + 1, 0.0f);
  s.pPPXi.assign(size_t(npptheo) + 1, 0.0f);
  const std::vector<float> gridA = PPLine(r.Amin, r.Amax, N), gridB = PPLine(r.Bmin, r.Bmax, N);
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= N; ++j) {
      const int k = (i - 1) * N + j;
      s.pAi[size_t(k)] = gridA[size_t(i)];
      s.pBi[size_t(k)] = gridB[size_t(j)];
    }
  s.pPhaseTransLineA = gridA;
  s.pPhaseTransLineB = gridB;

  // The grid's curve views the grid (both go together); made before the values, as making it
  // may write the grid (values below 1e-30 in magnitude become 0, the same totals).
  const bool abiSwitched = bSwitchAB;
  s.pABiCurve = abiSwitched ? std::make_unique<EPTMapStore::MapCurve>(&s.pBi, &s.pAi)
                            : std::make_unique<EPTMapStore::MapCurve>(&s.pAi, &s.pBi);
  // 11.-14. Curves and plot, on the window thread while the workers compute the values (none
  // of it reads them); bSwitchAB and the line are set by then.
  const auto setUpPlot = [&] {
    if (bSwitchAB != abiSwitched)
      s.pABiCurve = bSwitchAB ? std::make_unique<EPTMapStore::MapCurve>(&s.pBi, &s.pAi)
                              : std::make_unique<EPTMapStore::MapCurve>(&s.pAi, &s.pBi);
    SetUpPPPlot(s, r, trajectory);
  };
  // 9. Values (0 where they cannot be computed), 10. cropping.
  CalculatePPVec(PPType, npptheo, s.pAi.data(), s.pBi.data(), s.pPPXi.data(), N,
                 s.pPhaseTransLineA.data(), s.pPhaseTransLineB.data(), setUpPlot);
  if (bPPCropConc)
    for (int k = 1; k <= npptheo; ++k)
      if (ept_math::CroppedOut(std::pow(10.0, double(s.pAi[size_t(k)])),
                               std::pow(10.0, double(s.pBi[size_t(k)])), AssocMassA, AssocMassB))
        s.pPPXi[size_t(k)] = -1;
  CWINPlot& plot = *s.plot;

  // 15.
  plot.MakeMetaFile();
  PPSetupButtons(w);
  bShowPPPlot = true;
  RepaintMainWindow(w);
}

void GetPPPlotInput(platform::AppWindow* w) {
  if (bPPPWasDoneOnce) {
    char q[256];
    std::snprintf(q, sizeof q,
                  "same trajectory as previously?\n(A from %f to %f uM, B from %f to %f uM)?",
                  double(PPPtrStartA), double(PPPtrEndA), double(PPPtrStartB), double(PPPtrEndB));
    if (PPYes(w, q)) {
      bPPShowTrajectory = true;
      return;
    }
  }
  if (PPAsk(w, PPPtrStartA, "lowest uM conc of A (> 0.001)") && PPPtrStartA < kPPLowestTyped)
    PPPtrStartA = kPPLowestTyped;
  PPAsk(w, PPPtrEndA, "highest uM conc of A");
  if (PPAsk(w, PPPtrStartB, "lowest uM conc of B (> 0.001)") && PPPtrStartB < kPPLowestTyped)
    PPPtrStartB = kPPLowestTyped;
  PPAsk(w, PPPtrEndB, "highest uM conc of B");
  bPPUserMouseTraj = false;
  bPPPWasDoneOnce = true;
  bPPShowTrajectory = true;
}

bool GetPPPlotCroppingInput(platform::AppWindow* w) {
  if (bPPPCropWasDoneOnce && PPYes(w, "same limits as previously?")) return true;
  // The partners by size: B is the small one under bSwitchAB.
  const bool sw = bSwitchAB;
  const std::pair<const char*, float*> prompts[] = {
      {"lowest desired mg/ml conc of small partner", sw ? &PPCropBMinMgml : &PPCropAMinMgml},
      {"highest (stock) mg/ml conc of small partner", sw ? &PPCropBMaxMgml : &PPCropAMaxMgml},
      {"molar extinction coefficient of small partner", sw ? &PPExtB : &PPExtA},
      {"lowest desired mg/ml conc of large partner", sw ? &PPCropAMinMgml : &PPCropBMinMgml},
      {"highest (stock) mg/ml conc of large partner", sw ? &PPCropAMaxMgml : &PPCropBMaxMgml},
      {"molar extinction coefficient of large partner", sw ? &PPExtA : &PPExtB},
      {"minimum signal", &PPCropMinSig},
      {"maximum signal", &PPCropMaxSig},
      {"optical pathlength", &PPPathlength}};
  for (const auto& [text, value] : prompts)
    if (!PPAsk(w, *value, text)) return false;
  bPPPCropWasDoneOnce = true;
  return true;
}
