// The concentration-plane explorer object: construction and release, the template and the
// mapped quantity, the per-experiment planes (command 1018 and each experiment's button "s"),
// the generators' entry and the hand-back.
//
// - A plane follows its experiment: removing the experiment deletes the plane of its slot (and
//   nothing else); compacting the set moves each remaining plane with its experiment, so no
//   plane is ever painted in place of a dead or different experiment.
// - Closing the last plane (its button "s", Escape) also clears bAllConcPlanesOn, so that
//   command 1018 opens the planes again at once; the command repaints the window.
#include <cmath>

#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "experiment/template_experiments.h"
#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "explorer/volume_prompts.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/app_window.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"

namespace {

constexpr int kPlaneButtonS = 5;            // the experiment plot's button "s"
// The map is square, so the cost grows with the square of this number: 100 points per axis give
// 10,000 grid values, and the 150 of a free-standing map give 22,500.
constexpr int kPlanePointsOnExperiment = 100;
constexpr int kPlanePointsFree = 150;
constexpr const char* kPlaneTitAintoB = "norm. tot. reaction heat change tit A into B";
constexpr const char* kPlaneTitBintoA = "norm. tot. reaction heat change tit B into A";

// The button table is 1-based, so index 5 needs both a count of at least 5 and a vector of at
// least 6 entries. Null covers an empty slot, an experiment without a plot and a plot whose
// buttons are not built yet.
CScreenButton* PlaneButtonS(int slot) {
  CExperiment* x = ExperimentInSlot(slot);
  if (!x || !x->pDataPlot || x->pDataPlot->nButtons < kPlaneButtonS ||
      x->pDataPlot->ppButtons.size() <= size_t(kPlaneButtonS))
    return nullptr;
  return x->pDataPlot->ppButtons[kPlaneButtonS];
}
// Toggles only when the state differs, so repeated calls with the same value cannot flip the
// button back. With a null window the state changes but nothing is painted, and the caller has to
// repaint.
void SetButtonS(int slot, bool on, platform::AppWindow* w) {
  CScreenButton* b = PlaneButtonS(slot);
  if (!b || b->bonstate == on) return;
  b->ToggleState();
  if (w) b->PlayButton(w);
}

void PlaneOK(platform::AppWindow* w, const char* text) {
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, AsPlatformWindow(w));
}

}  // namespace

CXConcPlaneIsotherm::CXConcPlaneIsotherm() = default;

CXConcPlaneIsotherm::~CXConcPlaneIsotherm() {
  DeleteIsoPPlot(true);
  delete[] pAiIso;
  delete[] pBiIso;
  delete[] pIsoSignal;
}

// ---- Template kinds ----

bool CXConcPlaneIsotherm::IsTitrationTemplate() const {
  return pIsoTemplateXP && pIsoTemplateXP->DataType == TITRATION &&
         pIsoTemplateXP->ExperimentType == ITC;
}
bool CXConcPlaneIsotherm::IsSurfaceBindingTemplate() const {
  return pIsoTemplateXP && pIsoTemplateXP->DataType == SURFTITRATION &&
         pIsoTemplateXP->ExperimentType == SURFBIND;
}
bool CXConcPlaneIsotherm::IsComplexIsothermTemplate() const {
  return pIsoTemplateXP && pIsoTemplateXP->ExperimentType == ISOTHERM &&
         (pIsoTemplateXP->DataType == SWCOMPLEXISOTHERM ||
          pIsoTemplateXP->DataType == SIGFRACTCOMPLEXISOTHERM);
}
bool CXConcPlaneIsotherm::IsSurfaceCompetitionTemplate() const {
  return pIsoTemplateXP && pIsoTemplateXP->DataType == SURFCOMPISOTHERM &&
         pIsoTemplateXP->ExperimentType == SPRSOLCOMP;
}
// Both data types count because set-up turns a GILBERTPOPISO template into GILBERTSWFASTISO, and
// the answer must be the same before and after that conversion.
bool CXConcPlaneIsotherm::IsEffectiveParticleTemplate() const {
  return pIsoTemplateXP && pIsoTemplateXP->ExperimentType == ISOTHERM &&
         (pIsoTemplateXP->DataType == GILBERTPOPISO ||
          pIsoTemplateXP->DataType == GILBERTSWFASTISO);
}

// ---- Base versions of the virtual operations ----

bool CXConcPlaneIsotherm::MakeISOPPlot3d(platform::AppWindow* w) {
  // A flat plane falls back to the ordinary map, while a plane flagged as three-dimensional gets
  // false from this base version.
  return bis3d ? false : MakeISOPPlot(w);
}
bool CXConcPlaneIsotherm::RecalculateISOPPlot3d(platform::AppWindow*, bool) { return false; }
void CXConcPlaneIsotherm::SetFrame(int top, int left, int bottom, int right) {
  IsoFRAMEtop = top;
  IsoFRAMEleft = left;
  IsoFRAMEbottom = bottom;
  IsoFRAMEright = right;
}
// The 3d branch returns true whatever its two virtual calls report, so only the result for a flat
// plane tells whether drawing worked.
bool CXConcPlaneIsotherm::MakeISOPPlotAny(platform::AppWindow* w) {
  if (!bis3d) return MakeISOPPlot(w);
  MakeISOPPlot3d(w);
  RecalculateISOPPlot3d(w, true);
  return true;
}

// ---- Set-up ----

void CXConcPlaneIsotherm::SetAssociatedXPFrame(int top, int left, int bottom, int right) {
  // The inset depends on npp1dIso, so the number of points per axis must be set before this call.
  // Top and bottom are taken over unchanged.
  const plane_math::ExperimentFrame f =
      plane_math::AssociatedFrame(top, left, bottom, right, npp1dIso);
  AssociatedXPFrameTop = top;
  AssociatedXPFrameBottom = bottom;
  AssociatedXPFrameLeft = f.left;
  AssociatedXPFrameRight = f.right;
  XPdynamicDataMarkSize = f.markSize;
  buttonheight = f.buttonHeight;
}

// Grid size and slot number come first because FollowExperimentFrame reads both; the map is drawn
// last, when frame and data trajectory exist. An empty slot leaves the plane untouched.
void CXConcPlaneIsotherm::SetupFromXPandShowExpData(platform::AppWindow* w, int xpnb) {
  CExperiment* x = ExperimentInSlot(xpnb);
  if (!x) return;
  npp1dIso = kPlanePointsOnExperiment;
  AssociatedXPNumber = xpnb;
  bWithGivenExpData = true;
  // SimITCtype is shared outside this object, so opening a titration's plane changes it for the
  // other planes too. With neither direction flag set it keeps its last value.
  if (x->DataType == TITRATION && x->ExperimentType == ITC) {
    if (x->bITCTitrateAintoB)
      SimITCtype = 1;
    else if (x->bITCTitrateBintoA)
      SimITCtype = 2;
  }
  FollowExperimentFrame();
  CreateExperimentalDataTrajectory(w, x);
  MakeISOPPlot(w);
}

void CXConcPlaneIsotherm::FollowExperimentFrame() {
  CExperiment* x = ExperimentInSlot(AssociatedXPNumber);
  if (!x) return;
  // With both plots present the frame runs from the top of the data plot to the bottom of the
  // residuals plot, so the plane spans the pair. Otherwise the frame fields stored in the
  // experiment are used.
  if (x->pDataPlot && x->pResPlot)  // canvas units
    SetAssociatedXPFrame(x->pDataPlot->YODMax, x->pDataPlot->XRMin, x->pResPlot->YODMin,
                         x->pDataPlot->XRMax);
  else
    SetAssociatedXPFrame(x->XDataFrameTop, x->XFrameLeft, x->XResFrameBottom, x->XFrameRight);
}

// Copies the experiment into an owned template, then switches its data type to one that can be
// mapped and sets the matching display mode. The old template is deleted before the copy, so
// pSimExp must not be this plane's own template. Without output neither message nor map appears,
// and the caller draws the map itself.
bool CXConcPlaneIsotherm::SetupXConcPlaneIsothermGivenData(platform::AppWindow* w,
                                                          CExperiment* pSimExp, bool withoutput) {
  delete pIsoTemplateXP;
  pIsoTemplateXP = new CExperiment();
  CopyXpParametersButNoDataNoPlots(pSimExp, pIsoTemplateXP);
  CExperiment& t = *pIsoTemplateXP;
  // The modes of an earlier template are cleared first, because the branches below only switch
  // modes on.
  bSEPickTrajectories = bSVPickTrajectories = bISOPShowSpecies = false;
  const char* message = nullptr;
  if (t.DataType == GILBERTPOPISO) {
    bISOPShowSpecies = true;
    nISOPSpeciesNumber = 2;
    t.DataType = GILBERTSWFASTISO;
    message = "showing EPT sfast in addition to EPT pop";
  } else if (t.DataType == PPOPISOTHERM) {
    bISOPShowSpecies = true;
    nISOPSpeciesNumber = 3;
    t.DataType = SWISOTHERMDATA;
    message = "showing sw signal in addition to species";
  } else if (const char* m = ConvertSedimentationTemplate(pSimExp)) {
    // The call has already changed the template when it returns a message. It returns null for a
    // titration without touching it, which lets the ITC branch below still be reached.
    message = m;
  } else if (t.DataType == TITRATION && t.ExperimentType == ITC) {
    bISOPShowSpecies = true;
    // A SimITCtype other than 1 or 2 leaves the caption as it was.
    if (SimITCtype == 1) ISOPSpeciesName = kPlaneTitAintoB;
    if (SimITCtype == 2) ISOPSpeciesName = kPlaneTitBintoA;
    nISOPSpeciesSignalNumber = 1;
    bISOPCropWasDoneOnce = false;
  }
  if (withoutput && message) PlaneOK(w, message);
  bISOPUserMouseTraj = false;
  if (withoutput) MakeISOPPlot(w);
  return true;
}

// Changes the template in place and reads the scans from pSimExp, since the parameter copy carries
// no data. The pick mode set here is what later lets MakePickedFamily run.
const char* CXConcPlaneIsotherm::ConvertSedimentationTemplate(CExperiment* pSimExp) {
  CExperiment& t = *pIsoTemplateXP;
  if (t.ExperimentType == MULTISEDEQ && t.DataType == ABSORBANCE) {
    const int n = pSimExp->NFILES, np = n > 0 && pSimExp->NDAT ? pSimExp->NDAT[1] : 0;
    // The scans are rebuilt while the template is still a sedimentation experiment, each with its
    // own rotor speed, because MakePickedFamily later takes NFILES and pAllParams from the
    // template. All scans get the point count of the first one. Without scans or points this step
    // is skipped and the conversion still takes place.
    if (n > 0 && np > 0 && t.CreateDummyDataStructures(n, np, nullptr, nullptr, nullptr))
      for (int i = 1; i <= n && t.pAllParams && pSimExp->pAllParams; ++i)
        t.pAllParams[i].Omega = pSimExp->pAllParams[i].Omega;
    t.DataType = MWISOTHERMDATA;
    t.ExperimentType = ISOTHERM;
    bSEPickTrajectories = true;
    return "showing Mw signal in addition to species";
  }
  if (t.ExperimentType == SEDVELOCITY && t.DataType == ABSORBANCE) {
    t.DataType = SWISOTHERMDATA;
    t.ExperimentType = ISOTHERM;
    bSVPickTrajectories = true;
    return "showing sw signal in addition to species";
  }
  return nullptr;
}

// Takes the experiment's parameters as they are, without the type conversion and mode changes of
// SetupXConcPlaneIsothermGivenData.
void CXConcPlaneIsotherm::AddXpTemplate(CExperiment* xp) {
  delete pIsoTemplateXP;
  pIsoTemplateXP = new CExperiment();
  CopyXpParametersButNoDataNoPlots(xp, pIsoTemplateXP);
}

// ---- Per-experiment planes ----

int NumberCXConcPlanesShown() {
  int n = 0;
  for (int s = 1; ppAllConcPlanes && s <= iMaxExp; ++s)
    if (ppAllConcPlanes[s]) ++n;
  return n;
}

namespace {
// Overwrites the table entry without deleting it, so callers must first check that the slot has no
// plane. The pointer is stored before set-up, so the plane can be found through its slot while it
// draws.
void OpenExperimentPlane(platform::AppWindow* w, int n) {
  auto* plane = new CXConcPlaneIsotherm();
  ppAllConcPlanes[n] = plane;
  plane->SetupFromXPandShowExpData(w, n);
  SetButtonS(n, true, w);
}
}  // namespace

void CloseAllExperimentPlanes() {
  bAllConcPlanesOn = false;
  for (int s = 1; ppAllConcPlanes && s <= iMaxExp; ++s)
    if (ppAllConcPlanes[s]) {
      delete ppAllConcPlanes[s];
      ppAllConcPlanes[s] = nullptr;
      // No window is passed, so the buttons change state without being painted one by one.
      SetButtonS(s, false, nullptr);
    }
}

void CmDisplaySurfCompIsoxp(platform::AppWindow* w) {
  // What keeps the planes from opening is said, not passed over in silence.
  const char* why = !IsTwoComponentInteractingSystem() ? kPlanesNeedTwoComponentModel
                    : GetNExpAllocated() == 0          ? kPlanesNeedExperiments
                                                       : nullptr;
  if (why) {
    platform::MessageBox(why, "Display 2d Isotherms", platform::Buttons::Ok,
                         platform::Icon::Information, AsPlatformWindow(w));
    return;
  }
  if (!ppAllConcPlanes) return;
  // The flag, not the number of open planes, decides the direction. With experiments in slots 1
  // and 3 and only plane 3 opened by its button, the first command adds plane 1 and the next one
  // closes both.
  if (!bAllConcPlanesOn) {
    bAllConcPlanesOn = true;
    for (int n = 1; n <= iMaxExp; ++n)
      if (ExperimentInSlot(n) && !ppAllConcPlanes[n]) OpenExperimentPlane(w, n);
  } else {
    CloseAllExperimentPlanes();
  }
  RepaintMainWindow(w);
}

void ToggleExperimentPlane(platform::AppWindow* w, int n) {
  if (!ppAllConcPlanes || n < 1 || n > iMaxExp || !ExperimentInSlot(n)) return;
  // Under a model that is not a two-component one the button can only close: deleting a null entry
  // does nothing, and the button ends up off either way.
  if (!IsTwoComponentInteractingSystem() || ppAllConcPlanes[n]) {
    delete ppAllConcPlanes[n];
    ppAllConcPlanes[n] = nullptr;
    SetButtonS(n, false, w);
    if (NumberCXConcPlanesShown() == 0) bAllConcPlanesOn = false;  // 1018 opens them again
  } else {
    OpenExperimentPlane(w, n);
  }
}

void DeleteSlotPlane(int slot) {
  if (!ppAllConcPlanes || slot < 1 || slot > iMaxExp) return;
  delete ppAllConcPlanes[slot];
  // The entry must become null, because a non-null entry counts as an open plane and would be
  // deleted again.
  ppAllConcPlanes[slot] = nullptr;
}

void MoveSlotPlane(int from, int to) {
  if (!ppAllConcPlanes || from == to || from < 1 || to < 1 || from > iMaxExp || to > iMaxExp)
    return;
  // A swap keeps both planes owned by the table. Moving slot 4 to an empty slot 2 leaves the plane
  // in 2 and null in 4.
  std::swap(ppAllConcPlanes[from], ppAllConcPlanes[to]);
  // Each plane finds its experiment's frame through AssociatedXPNumber, so the number has to
  // change together with the table entry.
  for (int s : {from, to})
    if (CXConcPlaneIsotherm* p = ppAllConcPlanes[s]) p->AssociatedXPNumber = s;
}

// ---- Generators' entry and the hand-back ----

bool SetupGraphic2compIsothermConcs(platform::AppWindow* w, CExperiment* pSimExp, int* pnpoints,
                                    float** ppA, float** ppB, float** ppC) {
  // Checked before the delete, so a call without an experiment leaves an open explorer alone.
  if (!pSimExp) return false;
  delete pMainConcPlaneIsotherm;
  auto* p = new CXConcPlaneIsotherm();
  pMainConcPlaneIsotherm = p;
  p->AwaitReturn(pnpoints, ppA, ppB, ppC);
  // Has to precede the set-up call, which already draws the map with this grid size.
  p->npp1dIso = kPlanePointsFree;
  return p->SetupXConcPlaneIsothermGivenData(w, pSimExp, true);
}

// The addresses are kept and written only when the user hands back a trajectory, so the caller's
// variables must live until then.
void CXConcPlaneIsotherm::AwaitReturn(int* pnpoints, float** ppA, float** ppB, float** ppC) {
  bISOPWaitingForReturn = true;
  if (pnpoints) pnReturnIsothermN = pnpoints;
  if (ppA) ppReturnIsothermcA = ppA;
  if (ppB) ppReturnIsothermcB = ppB;
  if (ppC) ppReturnIsothermcC = ppC;
}

// Builds 1-based arrays of the N samples, passes them to the waiting generator and closes the
// explorer. Without a user trajectory nothing happens.
void CXConcPlaneIsotherm::ReturnSimulationConcs(platform::AppWindow* w, bool bmakeconcvecs) {
  if (!bISOPUserMouseTraj) return;
  const int N = ISOPUserMouseNSamples;
  float* cA = new float[size_t(N) + 1]();
  float* cB = new float[size_t(N) + 1]();
  float* cC = new float[size_t(N) + 1]();
  // These values are what the generator receives when bmakeconcvecs is false.
  for (int i = 1; i <= N; ++i) cA[i] = cB[i] = cC[i] = 1e-10f;
  for (int i = 1; bmakeconcvecs && i <= N; ++i) {
    float a, b;
    // One failed sample abandons the whole hand-back: the arrays are freed, the generator's places
    // stay unchanged and the trajectory no longer counts as existing.
    if (!GetISOPSampleTrajConc(i, true, &a, &b)) {
      bISOPUserMouseTraj = false;
      delete[] cA;
      delete[] cB;
      delete[] cC;
      return;
    }
    // Samples arrive as log10 molar, so -6 becomes 1e-6 M. The third array carries the sample
    // number, not a concentration.
    cA[i] = std::pow(10.0f, a);
    cB[i] = std::pow(10.0f, b);
    cC[i] = float(i);
  }
  if (pnReturnIsothermN) *pnReturnIsothermN = N;
  // Ownership goes to the receiver. The array already in its place is released with delete[], so
  // that place must hold null or an array from new[]; an array without a receiver is freed here.
  auto hand = [](float** to, float* v) {
    if (to) {
      delete[] *to;
      *to = v;
    } else {
      delete[] v;
    }
  };
  hand(ppReturnIsothermcA, cA);
  hand(ppReturnIsothermcB, cB);
  hand(ppReturnIsothermcC, cC);
  delete pIsoTemplateXP;
  pIsoTemplateXP = nullptr;
  ConcPlaneSimulateXPNumber = AssociatedXPNumber > 0 ? AssociatedXPNumber : 0;
  // Must stay the last statement: the follow-up deletes this plane, so neither this method nor its
  // callers may use the object afterwards.
  CXConcPlaneIsothermFollowUp(w, true);
}

void CXConcPlaneIsothermFollowUp(platform::AppWindow* w, bool withsimulation) {
  auto finish = [&](const CXConcPlaneIsotherm* p) {
    // A plane that is not waiting for a hand-back is only closed, without finishing a simulation.
    if (!p || !p->bISOPWaitingForReturn) return;
    if (!withsimulation) {
      FinishWithoutSimulations(w);
      return;
    }
    // Every experiment is framed and recorded below: the loading's pictures are put off.
    const CWINPlot::RecordingHold hold;
    FinishSimulation(w);
  };
  // Zero stands for the free-standing explorer, a positive number for the plane of that slot. In
  // both cases the finishing step runs while the plane still exists, and the slot case then closes
  // all experiment planes.
  if (ConcPlaneSimulateXPNumber == 0) {
    finish(pMainConcPlaneIsotherm);
    delete pMainConcPlaneIsotherm;
    pMainConcPlaneIsotherm = nullptr;
  } else if (ConcPlaneSimulateXPNumber <= iMaxExp) {
    finish(ppAllConcPlanes ? ppAllConcPlanes[ConcPlaneSimulateXPNumber] : nullptr);
    CloseAllExperimentPlanes();
  }
  for (int s = 1; s <= iMaxExp; ++s)
    if (CExperiment* x = ExperimentInSlot(s)) x->RescaleToShowAllExperiments();
  // Comes after the rescaling loop, so the held plots are recorded with their final frames.
  CWINPlot::RecordHeldPlots();
  if (CommandWindow* c = Commands(w)) c->CmDataRange();
}

// ---- Crop settings copied to every plane ----

void CXConcPlaneCopyCropToAll(platform::AppWindow* w, int source) {
  if (!ppAllConcPlanes || source < 1 || source > iMaxExp || !ppAllConcPlanes[source]) return;
  CXConcPlaneIsotherm& src = *ppAllConcPlanes[source];
  // Names the plane whose minimum and signal limits the others copy; 0 means none is known yet. If
  // source 1 has no minimum set, plane 2 may be asked for its limits and plane 3 then copies them
  // from plane 2.
  int reference = src.bCropMinSet ? source : 0;
  bool asked = false;
  for (int i = 1; i <= iMaxExp; ++i) {
    CXConcPlaneIsotherm* p = ppAllConcPlanes[i];
    if (!p || i == source) continue;
    p->bIsoPCropConc = src.bIsoPCropConc;
    // A plane that has already been cropped keeps its own limits and follows only the on/off
    // switch.
    if (src.bIsoPCropConc && !p->bISOPCropWasDoneOnce) {
      p->bISOPCropWasDoneOnce = src.bISOPCropWasDoneOnce;
      if (p->IsTitrationTemplate()) {
        // A titration source means the injected fraction is already settled, so no question is
        // asked. Otherwise it is asked once, at the first titration plane reached.
        if (src.pIsoTemplateXP && src.pIsoTemplateXP->ExperimentType == ITC) asked = true;
        if (!asked) {
          asked = true;
          const float V = p->pIsoTemplateXP->ITCcellvolume;
          float proposal = SimITCtotinjfraction * V;
          if (!p->bISOPCropWasDoneOnce) {
            // The bounds are exclusive: a volume of 1400 proposes 300 and one of 200 proposes 40,
            // while exactly 195 keeps the proposal computed from the current fraction.
            if (V > 1300 && V < 1500) proposal = 300;
            else if (V > 900 && V < 1100) proposal = 100;
            else if (V > 195 && V < 250) proposal = 40;
            else if (V > 180 && V < 195) proposal = 50;
          }
          float answer = proposal;
          // A false answer ends the whole copy: planes handled earlier stay changed and redrawn,
          // later ones are not touched.
          if (!AskSyringeVolume(w, &answer, proposal, V, "ITC: maximum tot injection volume", ""))
            return;
          // Stored as a fraction of the cell volume, so it carries over to cells of other sizes:
          // 300 of 1400 gives about 0.214.
          SimITCtotinjfraction = answer / V;
        }
        p->PPCropAMaxMgml = src.PPCropAMaxMgml;
        p->PPCropBMaxMgml = src.PPCropBMaxMgml;
      } else {
        p->PPCropAMaxMgml = src.PPCropAMaxMgml;
        p->PPCropBMaxMgml = src.PPCropBMaxMgml;
        if (!p->IsSurfaceCompetitionTemplate()) {
          if (reference == 0) {
            reference = i;
            if (!p->bCropMinSet) {
              // The pointers lead straight into the plane's fields, so each answer takes effect at
              // once, and answers given before a refused prompt remain.
              const std::pair<const char*, float*> prompts[] = {
                  {"lowest desired mg/ml conc of A", &p->PPCropAMinMgml},
                  {"lowest desired mg/ml conc of B", &p->PPCropBMinMgml},
                  {"minimum signal", &p->PPCropMinSig},
                  {"maximum signal", &p->PPCropMaxSig}};
              for (const auto& [text, value] : prompts)
                if (!GetFloat(AsPlatformWindow(w), value, *value, true, text, "")) return;
            }
          } else {
            const CXConcPlaneIsotherm& r = *ppAllConcPlanes[reference];
            p->PPCropAMinMgml = r.PPCropAMinMgml;
            p->PPCropBMinMgml = r.PPCropBMinMgml;
            p->PPCropMinSig = r.PPCropMinSig;
            p->PPCropMaxSig = r.PPCropMaxSig;
            p->PPPathlength = r.PPPathlength;
            p->PPSampleVolume = r.PPSampleVolume;
            p->PPExtA = r.PPExtA;
            p->PPExtB = r.PPExtB;
          }
        }
      }
    }
    // Button 4 mirrors the crop switch. The table is 1-based, so index 4 exists only from four
    // buttons on.
    if (p->nISOPButtons >= 4) {
      p->ppISOPButtons[4]->bonstate = p->bIsoPCropConc;
      p->ppISOPButtons[4]->DrawScreenButtonMetaFile();
      if (w) p->ppISOPButtons[4]->PlayButton(w);
    }
    p->MakeISOPPlot(w);
  }
}
