// The concentration-volume explorer object: construction and release, the generators' entry for
// three-component models, the template and the mapped quantity, the hand-back and the follow-up.
#include <cmath>
#include <string>

#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "experiment/template_experiments.h"
#include "explorer/generate.h"
#include "explorer/generate_internal.h"
#include "explorer/state.h"
#include "explorer/volume_object.h"
#include "model/state.h"
#include "platform/app_window.h"
#include "platform/metafile.h"
#include "platform/services.h"
#include "plot/button_bank.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "plot/slider_discrete.h"

namespace {

constexpr int kHighResolutionPoints = 110, kLowResolutionPoints = 55;
// The coarse grid has half as many points per side, so its marks are twice as large and still fill
// the gaps between points.
constexpr int kHighResolutionMark = 4, kLowResolutionMark = 8;
constexpr int kSlices = 31;
constexpr float kNoConcentration = 1e-10f;  // M, a hand-back entry without a sample

void VolumeOK(platform::AppWindow* w, const char* text) {
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, AsPlatformWindow(w));
}

}  // namespace

CXConcVolumeIsotherm::CXConcVolumeIsotherm() {
  bis3d = true;
  ISOPSpeciesName.clear();
}

CXConcVolumeIsotherm::~CXConcVolumeIsotherm() {
  // The call with true also drops the cube and the trajectory family. The arrays below are not
  // covered by it, and they are set to null because the base destructor still runs after this
  // body.
  DeleteIsoPPlot3d(true);
  delete[] pAIsoTraj;
  delete[] pBIsoTraj;
  pAIsoTraj = pBIsoTraj = nullptr;
  delete[] pCiIso;
  pCiIso = nullptr;
  delete pITCSelectionButtons;
  pITCSelectionButtons = nullptr;
}

void CXConcVolumeIsotherm::FreeCube() {
  delete[] pAisoComp;
  delete[] pBisoComp;
  delete[] pCisoComp;
  delete[] pSigisoComp;
  pAisoComp = pBisoComp = pCisoComp = pSigisoComp = nullptr;
  computedValues.clear();
}

// Both forms remove the plot, its pictures, the slider and the selection buttons. With false the
// cube and the C paths of the family survive, so a plot can be rebuilt from the values already
// computed.
void CXConcVolumeIsotherm::DeleteIsoPPlot3d(bool bKillButtons) {
  if (bKillButtons) ppCIsoTrajFamily.clear();  // with the A and B paths the base releases
  DeleteIsoPPlot(bKillButtons);
  delete[] pCIsoTraj;
  pCIsoTraj = nullptr;
  if (bKillButtons) FreeCube();
  delete pISOPPlot3d;
  pISOPPlot3d = nullptr;
  FreePictures();
  delete pSlider;
  pSlider = nullptr;
  // The window context held for a drag goes together with the slider, and clearing the flag ends a
  // drag that was under way.
  HoldDCtmp.reset();
  bSliderClicked = false;
  RemoveSelectionButtons();
  bShowISOPPlot = false;
}

// Replaces the template with an adjusted copy, so pSimExp keeps its own DataType. Types that the
// volume cannot show are mapped to one that it can, with at most one message. pSimExp must not be
// the present template, which is deleted before the copy is made.
bool CXConcVolumeIsotherm::SetupXConcVolumeIsothermGivenData(platform::AppWindow* w,
                                                            CExperiment* pSimExp,
                                                            bool withoutput) {
  delete pIsoTemplateXP;
  pIsoTemplateXP = new CExperiment();
  CopyXpParametersButNoDataNoPlots(pSimExp, pIsoTemplateXP);
  CExperiment& t = *pIsoTemplateXP;
  bSEPickTrajectories = bSVPickTrajectories = bISOPShowSpecies = false;
  const char* message = nullptr;
  if (t.DataType == GILBERTPOPISO) {
    t.DataType = SWISOTHERMDATA;
    message = "EPT not implemented for 3 component systems - showing sw instead";
  } else if (t.DataType == PPOPISOTHERM) {
    bISOPShowSpecies = true;
    t.DataType = SWISOTHERMDATA;
    message = "showing sw signal in addition to species";
  } else if (const char* m = ConvertSedimentationTemplate(pSimExp)) {
    // A null message means that no conversion applied, and only then does the chain go on to the
    // titration test.
    message = m;
  } else if (t.DataType == TITRATION && t.ExperimentType == ITC) {
    bISOPShowSpecies = true;
    if (const volume_math::InjectionType* row = volume_math::InjectionTypeRow(SimITCtype))
      ISOPSpeciesName = std::string("partial dQ/dc tit ") + row->label;
    nISOPSpeciesSignalNumber = 1;
    bISOPCropWasDoneOnce = false;
    // SpeciesRelativeSignals3d fills its heats for these two models alone. Any other model gets
    // the message, but the set-up still goes on.
    if (!bHetABCTriple && !bHetABC_comp)
      message =
          "ITC titration 3d isotherm for 3 component systems not yet fully implemented (need "
          "more SIMITCtypes)";
  }
  if (withoutput && message) VolumeOK(w, message);
  // Until a new trajectory is drawn, ReturnSimulationConcs returns at its first test and hands
  // nothing back.
  bISOPUserMouseTraj = false;
  if (withoutput) {
    MakeISOPPlot3d(w);
    RecalculateISOPPlot3d(w, true);
  }
  return true;
}

double ConcentrationVolumePoints(bool high) {
  // High resolution gives 110 × 110 × 31 = 375100 points, low resolution 55 × 55 × 31 = 93775.
  const double side = high ? kHighResolutionPoints : kLowResolutionPoints;
  return side * side * kSlices;
}

bool SetupGraphic3compIsothermConcs(platform::AppWindow* w, CExperiment* pSimExp, int* pnpoints,
                                    float** ppA, float** ppB, float** ppC) {
  // Tested before the old explorer is closed, so a call without an experiment leaves that one
  // open.
  if (!pSimExp) return false;
  delete pMainConcVolumeIsotherm;
  auto* v = new CXConcVolumeIsotherm();
  pMainConcVolumeIsotherm = v;
  // The results are written through these addresses after this function has returned, so they must
  // stay valid while the explorer waits.
  v->AwaitReturn(pnpoints, ppA, ppB, ppC);
  const bool high = platform::MessageBox("high resolution?", "generate SE data",
                                         platform::Buttons::YesNo, platform::Icon::None,
                                         AsPlatformWindow(w)) == platform::Answer::Yes;
  // The volume of this resolution and the finishing within the memory budget, or nothing made.
  const std::string tooLarge = generate_detail::GenerationMemoryRefusal(
      "", generate_detail::GenerationPoints(*pSimExp), generate_detail::GenerationStage::kPlane,
      generate_detail::ConcentrationVolumeBytes(ConcentrationVolumePoints(high)));
  if (!tooLarge.empty()) {
    generate_detail::Tell(w, tooLarge);
    // The global is cleared before the object goes, so it does not point to a deleted explorer
    // while the generator is being finished.
    pMainConcVolumeIsotherm = nullptr;
    delete v;
    FinishWithoutSimulations(w);
    return false;
  }
  // The grid sizes must be set before the set-up call, which builds and computes the plot at once.
  v->npp1dIso = high ? kHighResolutionPoints : kLowResolutionPoints;
  v->SymbolSize3d = high ? kHighResolutionMark : kLowResolutionMark;
  v->npp1dIsoC = kSlices;
  return v->SetupXConcVolumeIsothermGivenData(w, pSimExp, true);
}

void CXConcVolumeIsotherm::ReturnSimulationConcs(platform::AppWindow* w, bool bmakeconcvecs) {
  if (!bISOPUserMouseTraj) return;
  const int N = ISOPUserMouseNSamples;
  if (N < 1) {
    bISOPUserMouseTraj = false;
    return;
  }
  // Entry 0 is a filler, as samples count from 1. Without bmakeconcvecs the loop does not run and
  // each entry keeps the 1e-10 M filler.
  std::vector<float> cA(size_t(N) + 1, kNoConcentration), cB = cA, cC = cA;
  for (int i = 1; bmakeconcvecs && i <= N; ++i) {
    float a, b, c;
    if (!GetISOPSampleTrajConc3d(i, true, &a, &b, &c)) {
      // Nothing has been handed out yet, so a sample that fails leaves the caller's count and
      // arrays as they were.
      bISOPUserMouseTraj = false;
      return;
    }
    // A zero total stays 0 in log form (GetISOPSampleTrajConc3d), never 10^0 = 1 M.
    cA[i] = a == 0 ? 0.0f : std::pow(10.0f, a);
    // A log10 value of -6 becomes 1e-6 M.
    cB[i] = b == 0 ? 0.0f : std::pow(10.0f, b);
    cC[i] = c == 0 ? 0.0f : std::pow(10.0f, c);
  }
  if (pnReturnIsothermN) *pnReturnIsothermN = N;
  auto hand = [](float** to, const std::vector<float>& v) {
    if (!to) return;
    // The old array is released here, so *to must be null or come from new[]. The caller then owns
    // the new array of N + 1 floats.
    delete[] *to;
    *to = new float[v.size()];
    std::copy(v.begin(), v.end(), *to);
  };
  hand(ppReturnIsothermcA, cA);
  hand(ppReturnIsothermcB, cB);
  hand(ppReturnIsothermcC, cC);
  delete pIsoTemplateXP;
  pIsoTemplateXP = nullptr;
  ConcPlaneSimulateXPNumber = 0;
  // This closes the explorer and so deletes the object whose method is running. No member may be
  // used after it.
  CXConcVolumeIsothermFollowUp(w, true);
}

void CXConcVolumeIsothermFollowUp(platform::AppWindow* w, bool withsimulation) {
  if (CXConcVolumeIsotherm* v = pMainConcVolumeIsotherm) {
    // Only the address in v is compared after this call, since the object behind it may already be
    // gone.
    if (v->bISOPWaitingForReturn) withsimulation ? FinishSimulation(w) : FinishWithoutSimulations(w);
    // The generator may have closed the explorer itself.
    if (pMainConcVolumeIsotherm == v) {
      pMainConcVolumeIsotherm = nullptr;
      delete v;
    }
  }
  // The rescaling and the data range update run even when no explorer was open.
  for (int s = 1; s <= iMaxExp; ++s)
    if (CExperiment* x = ExperimentInSlot(s)) x->RescaleToShowAllExperiments();
  if (CommandWindow* c = Commands(w)) c->CmDataRange();
}
