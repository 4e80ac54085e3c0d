// Selection of a model: the sequences the model commands run (clear the previous model, set the
// new flag, read the model's default parameters, adapt work storage and menus), the clearing of
// the model state, and the selection by model key (start-up model file, configurations).
#include <cmath>
#include <cstdio>
#include <string>

#include "model/parameter_checks.h"
#include "dialogs/state.h"
#include "distribution/state.h"
#include "distribution/grid.h"
#include "experiment/data_text.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "itc/state.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/model_catalogue.h"
#include "model/model_commands.h"
#include "multiwavelength/mwl_run.h"
#include "distribution/mcd_plot.h"
#include "distribution/mcd_lists.h"
#include "model/state.h"
#include "multiwavelength/flo_run.h"
#include "multiwavelength/flo_storage.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "platform/command_outcome.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/model_selection.h"
#include "shell/menus.h"
#include "shell/state.h"

namespace {

using W = TXLAWindow;

void FreeDistributionWhenAllocated() {
  if (bContinuous) FreeDistributionData();
}

// Components 1..4 absent with no concentration, then component 1 present.
void OnlyFirstComponent(bool clearVaryConc) {
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    pfConcentration[i] = 0;
    piComponentExist[i] = 0;
    if (clearVaryConc) piVaryConc[i] = 0;
  }
  piComponentExist[1] = 1;
}

// The global-state solvers' work vectors, sized anew for the model when they exist.
void RebuildIterationVectors() {
  if (itervecalloc == 0) return;
  RemoveIterationVectors();
  InitializeIterationVectors();
}

// Detection limit and the automatic choices of the non-interacting models.
void NonInteractingBase() {
  concdetectionlimit = 0.001f;
  bNonInteract = bAutoSimMethod = true;
}

// Starts a selection: the state of the previous model is forgotten.
void Clear(W& w) {
  w.ConfigUnknown();
  w.UnCheckAllSystems();
}

void SetFlag(const ModelCommand& c) { TheGlobalModelState().*c.flag = true; }

void SelectSpecies(W& w, const ModelCommand& c) {
  bLocalSandD = false;
  FreeDistributionWhenAllocated();
  if (TheGlobalModelState().*c.flag) return;
  Clear(w);
  concdetectionlimit = 0.001f;
  bNonInteract = bAutoSimMethod = bSimulateSeparateExperiments = true;
  SetFlag(c);
  bGlobalFitTotalConcs = false;
  bAutoVaryConc = true;
  w.CheckMenuItem(c.id, true);
  NoVariations();
  OnlyFirstComponent(c.id == 198);
  w.ReadDefaultGlobalParams();
  RebuildIterationVectors();
  w.UpdateModelDependentMenu();
}

// First loading concentrations below 2e-6 (in micromolar: below 2 pM) are taken as molar values
// of an older convention and brought to micromolar.
void RaiseMolarLoadingConcentrations() {
  for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s) {
    CExperiment* x = ppAllExperiments[s];
    if (!x || !x->bIsActive || !x->pLocalConcentrations) continue;
    if (static_cast<double>(x->pLocalConcentrations[1]) < 2e-6) x->pLocalConcentrations[1] *= 100000;
  }
}

void SelectMassBalance(W& w, const ModelCommand& c) {
  if (TheGlobalModelState().*c.flag) return;
  if (!bFitMandS) w.CmFitMandS();
  bLocalSandD = false;
  Clear(w);
  concdetectionlimit = 0.001f;
  bAutoSimMethod = bNonInteract = true;
  SetFlag(c);
  bAutoVaryConc = false;
  w.CheckMenuItem(c.id, true);
  NoVariations();
  OnlyFirstComponent(false);
  piVaryConc[1] = 1;
  RaiseMolarLoadingConcentrations();
  w.ReadDefaultGlobalParams();
}

void SelectNonideal(W& w, const ModelCommand& c) {
  if (TheGlobalModelState().*c.flag) return;
  FreeDistributionWhenAllocated();
  Clear(w);
  if (!bFitMandS) w.CmFitMandS();
  bLocalSandD = true;
  bAutoVaryConc = bNonInteract = false;
  SetFlag(c);
  bAutoSimMethod = false;
  OnlyFirstComponent(false);
  w.ReadDefaultGlobalParams();
  w.CheckMenuItem(c.id, true);
  RebuildIterationVectors();
  w.UpdateModelDependentMenu();
}

void SelectInteracting(W& w, const ModelCommand& c) {
  bLocalSandD = false;
  FreeDistributionWhenAllocated();
  if (TheGlobalModelState().*c.flag) return;
  if (const std::string refusal = ItcLinkageRefusal(c.id); !refusal.empty()) {
    platform::MessageBox(refusal, "ERROR", platform::Buttons::Ok, platform::Icon::None, &w);
    platform::ReportCommandFailure(refusal);
    return;
  }
  if (!bFitMandS) w.CmFitMandS();
  Clear(w);
  SetFlag(c);
  bAutoVaryConc = bNonInteract = false;
  w.CheckMenuItem(c.id, true);
  NoVariations();
  FITTOL = 0.001f;
  concdetectionlimit = 4e-8f;
  if (c.before) c.before();
  w.ReadDefaultGlobalParams();
  if (c.after) c.after(w);
  RebuildIterationVectors();
  w.UpdateModelDependentMenu();
}

// The distribution models (their differences are the rows of each kind).
void SelectDistribution(W& w, const ModelCommand& c) {
  const bool twoDimensional = c.selection == Selection::TwoDimensional;
  bool& flag = TheGlobalModelState().*c.flag;
  // The fluorescence model takes velocity data only: with other data active its choice is
  // refused before anything of the model in use is cleared.
  if (c.selection == Selection::Fluorescence && !flag && FloHasNonVelocityData()) {
    ErrorMessage(kFloOnlyVelocity, 0);
    platform::ReportCommandFailure(kFloOnlyVelocity);
    return;
  }
  if (twoDimensional && flag) return;
  if (!twoDimensional) bLocalSandD = false;
  FreeDistributionWhenAllocated();
  if (twoDimensional) bLocalSandD = false;
  if (flag) return;
  Clear(w);
  switch (c.selection) {
    case Selection::Hybrid:
    case Selection::MultiWavelength:
    case Selection::Fluorescence:
      StopMultiWLVariation();
      break;
    default:
      break;
  }
  NonInteractingBase();
  if (twoDimensional) {
    bSimulateSeparateExperiments = false;
    // The plot axes first (the kind and the check mark of its item): the plot is not rebuilt
    // here.
    struct Axes {
      int model;
      DISTRIBUTIONPLOTTYPE type;
      int axesItem;
    };
    static constexpr Axes kAxes[] = {{527, S_FF_2dDISTRIBUTION, 532},
                                     {529, M_FF_2dDISTRIBUTION, 531},
                                     {544, S_Rh_2dDISTRIBUTION, 545}};
    for (const Axes& a : kAxes)
      if (a.model == c.id) {
        DistributionPlotType = a.type;
        w.UncheckAll2dDists();
        w.CheckMenuItem(a.axesItem, true);
      }
  }
  flag = true;
  switch (c.selection) {
    case Selection::Discrete:
    case Selection::Continuous:
      bSimulateSeparateExperiments = false;
      bGlobalFitTotalConcs = true;
      break;
    case Selection::TwoDimensional:
      bGlobalFitTotalConcs = true;
      break;
    default:
      break;
  }
  w.CheckMenuItem(c.id, true);
  if (c.selection == Selection::MultiWavelength && !bAssignWLMenu) {
    platform::MenuItem item;
    item.id = 806;
    item.text = "&Assign Multi-Wavelength Sets";
    bAssignWLMenu = w.menu.InsertBefore(515, item);
    if (bAssignWLMenu) w.MenuChanged();
  }
  NoVariations();
  switch (c.selection) {
    case Selection::Continuous:
      w.CmRegbyMaxEnt();
      break;
    case Selection::TwoDimensional:
      w.CmRegbySecondDeriv();
      break;
    case Selection::Hybrid:
      InitializeGlobMixContiDiscArrays();
      InitializeMCDPlot();
      break;
    case Selection::MultiWavelength:
      InitializeMultiWLContiDiscArrays();
      InitializeMultiWLPlot();
      break;
    case Selection::Fluorescence:
      if (!pFLUOROPHORES) {
        pFLUOROPHORES = new CAllFluorophores();
        pFLUOROPHORES->Allocate(3);
      }
      InitializeMonoChromFloContiDiscArrays();
      InitializeMonoChromFloPlot();
      break;
    default:
      break;
  }
  OnlyFirstComponent(false);
  // The continuous and two-dimensional distributions have no default parameter file.
  if (c.selection != Selection::Continuous && !twoDimensional) w.ReadDefaultGlobalParams();
  if (c.selection == Selection::Discrete) w.CmDataRange();
  RebuildIterationVectors();
  w.UpdateModelDependentMenu();
}

// The once-per-model floating flags and options that every selection clears.
void ClearModelOptions() {
  InteractingModelMacroscopicSpeciesNumber = 0;
  VarylogHetKa = VaryHomoAssocKa = VarylogKaMoDi = 0;
  bFitNonPartiConc = false;
  VarykcdepConcs = VarykcdepDiffcoeff = VarykcdepSedcoeff = VarySedDi = 0;
}

}  // namespace

void SelectModel(TXLAWindow& w, const ModelCommand& c) {
  switch (c.selection) {
    case Selection::Species:
      SelectSpecies(w, c);
      break;
    case Selection::MassBalance:
      SelectMassBalance(w, c);
      break;
    case Selection::Nonideal:
      SelectNonideal(w, c);
      break;
    case Selection::Interacting:
      SelectInteracting(w, c);
      break;
    default:
      SelectDistribution(w, c);
      break;
  }
}


void TXLAWindow::UnCheckAllSystems() {
  ClearModelOptions();
  ConcLinkButtonsKill();
  bVisualizeFreeComplex = false;
  CheckMenuItem(128, false);  // an item the menu lacks is left alone
  bWithNonPartiSpec = bSimForDistribution = bSimulateSeparateExperiments = false;
  bGlobalFitTotalConcs = false;
  if (bMixContiDisc || bGlobMixContiDisc || bMultiWLContiDisc) ExpandExperimentPlots();
  ClearModelFlags();  // every model flag, the multi-wavelength counts included
  bSedReactSimulation = bContinuous = bNonInteract = false;
  bNonidealSelfAssoc = bNonidealHeteroAssoc = false;
  VarylogHetkoff = VarylogHetkoff2 = VaryEqSecondVirialB = 0;
  VaryHetEnthalpyAB = VaryHetEnthalpyABB = VaryHetEnthalpyAAB = VaryHetEnthalpyBB = 0;
  VaryHetEnthalpyAA = VaryHetEnthalpyAABB = 0;
  bVaryVBAR = bInvariantParticleVBARoverwrite = bVaryVBAR20alt = bUseVBAR20alt = false;
  bSedEqMassConservation = false;
  bLammLinear = bExternalLoad = bConstantForceLamm = bConstantForceGofS = bTestGeometry =
      bVanHoldeWeischet = false;
  VaryCtotHetC = VaryIncompetentFractC = VaryMassC = VarySHetC = VarySHetAC = VarylogHetKAC = 0;
  VaryHetEnthalpyAC = VarylogHetkoffAC = VarySHetABC = VarylogHetABCcoop = 0;
  VaryHetEnthalpyddABC = VarylogHetkoffABCdissoCcoop = VarylogHetkoffABCdissoBcoop = 0;
  VaryMassA = VaryMassB = 0;
  CtotHetACorrection = CtotHetBCorrection = CtotHetCCorrection = 1.0;
  bIsoConcCorrectionFitA = bIsoConcCorrectionFitB = bIsoConcCorrectionFitC = false;
  VaryGlobalITCCellConcCorrection = VaryGlobalITCSyringConcCorrection = 0;
  UnCheckModelMenu();
  if (pMCDPlot) CleanUpMCDPlot();
  ResetWarningMessages();
}

bool TXLAWindow::SetDefaultModel(int key) {
  if (key == 0) {
    std::string text;
    if (!datatext::ReadText(INIMODELFILE.c_str(), &text)) return false;
    double v = 0;
    // One number leads the file; a value beyond any key reads as no key.
    if (datatext::ScanNumbers(text, 1, &v) != 1 || !(std::fabs(v) < 1e9)) return false;
    key = static_cast<int>(std::floor(v));
  }
  const ModelCommand* c = ModelCommandOfKey(key);
  if (!c) return false;
  if (!(TheGlobalModelState().*c->flag)) SelectModel(*this, *c);
  return true;
}

void TXLAWindow::CmSetDefaultModel() {
  MakeModelString();
  platform::SafeFile f(INIMODELFILE);
  bool ok = static_cast<bool>(f);
  if (ok) {
    std::fprintf(f.get(), "%s \n", tmpmodelstr.c_str());
    ok = f.Commit();
  }
  if (!ok)
    platform::MessageBox("could not open file " + INIMODELFILE + " for writing", "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error, this);
}
