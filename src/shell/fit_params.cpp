// The global parameter command (212): a prologue common to all models, the branch of the current
// model (fill, template, dialog, read-back and follow-up rules), and an epilogue common to all.
#include <cmath>
#include <cstdio>

#include "dialogs/lamm_settings.h"
#include "dialogs/model_branches.h"
#include "shell/param_dialog_commands.h"
#include "model/parameter_checks.h"
#include "dialogs/params_box.h"
#include "dialogs/state.h"
#include "explorer/ept_explorer.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "fit/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

using T = TTransferStruct;

constexpr int kNonPartiMenuId = 713, kBeforeMenuId = 515;
constexpr const char* kNonPartiMenuText = "Concentrations (&non-participating species)";
constexpr int kHydrodynamicMenuId = 551;
// Grid sizes the Lamm solvers can work with (as in the Lamm options dialog).
constexpr int kMinGridSize = 5, kMaxGridSize = 1000000;
// Derived step controls, as fractions of the maximum relative increase.
constexpr double kMinIncreaseFraction = 0.05, kDesiredIncreaseFraction = 0.2;

// D (or M) is shown as a whole molar mass unless the model keeps diffusion coefficients there.
const char* DiffFormat() {
  return bFitMandS && !(bIASingleSpec || bMonoDimer || bConfChangeKin || bMonoTrimer || bContinuous)
             ? "%.0f"
             : "%.5f";
}

// Prologue step 5: the edits only some models fill hold a number, the non-ideality boxes clear.
void ResetSharedFields(T& b) {
  char (T::*const zeroed[])[kParamNumberBytes] = {
      &T::XSpecEditM,        &T::XSpecEditV,         &T::XSpecEditS,         &T::sHetAEdit,
      &T::sHetBEdit,         &T::sHetABEdit,         &T::sHetABBEdit,        &T::sHetAAEdit,
      &T::sHetAABEdit,       &T::sHetBBEdit,         &T::sHetAABBEdit,       &T::eqVirialBEdit,
      &T::HetkoffEdit,       &T::Hetkoff2Edit,       &T::HetkoffAAEdit,      &T::HetEnthalpyABEdit,
      &T::HetEnthalpyABBEdit, &T::HetEnthalpyAABEdit, &T::HetEnthalpyAABBEdit,
      &T::HetEnthalpyAAEdit, &T::HetEnthalpyBBEdit};
  for (auto e : zeroed) SetField(b.*e, "0");
  b.eqFloatVirialBCh = b.eqWithVirialBCh = b.eqWithHydrodynkdCh = 0;
}

// Prologue step 6: the species block and the solver settings.
void FillCommonFields(T& b) {
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    CompCh(b, i) = Checked(piComponentExist[i] != 0);
    SetField(ConcEdit(b, i), FieldText(i <= 2 ? "%.3e" : "%.5f", pfConcentration[i]),
             pfConcentration[i]);
    SetField(DiffEdit(b, i), FieldText(DiffFormat(), pfDiffCoeff[i]), pfDiffCoeff[i]);
    SetField(SedEdit(b, i), FieldText("%.5f", pfSed[i]), pfSed[i]);
    ConcCh(b, i) = Checked(piVaryConc[i] != 0);
    DiffCh(b, i) = Checked(piVaryDiffCoeff[i] != 0);
    SedCh(b, i) = Checked(piVarySed[i] != 0);
  }
  SetField(b.toEdit, FieldText("%.3f", 100.0 * FITTOL), 100.0 * FITTOL);
  SetField(b.grEdit, FieldText("%.0f", nGridSize), nGridSize);
  SetField(b.mxEdit, FieldText("%.4f", MaxRelativeIncrease), MaxRelativeIncrease);
  b.claverieCh = Checked(bClaverieCN);
  b.sgridCh = Checked(bMovingGrid);
}

// A new grid size that the solvers cannot use ("" when it is the current one or usable).
std::string GridSizeError(const T& b) {
  const int n = FieldFloor(b.grEdit);
  if (n == nGridSize || (n >= kMinGridSize && n <= kMaxGridSize)) return "";
  char text[160];
  std::snprintf(text, sizeof text, "Invalid Entry: the grid size must lie between %d and %d",
                kMinGridSize, kMaxGridSize);
  return text;
}

// A new max dc/c below the least the solvers take ("" when it is the current one or usable).
std::string MaxIncreaseError(const T& b) {
  const double mx = EntryNumber(b.mxEdit);
  if (mx == MaxRelativeIncrease || mx >= kMinUserRelativeIncrease) return "";
  char text[160];
  std::snprintf(text, sizeof text, "Invalid Entry: max dc/c must be at least %g",
                kMinUserRelativeIncrease);
  return text;
}

// Epilogue step 2: the species block and the solver settings the template does not own.
void ReadCommonFields(T& b, const BranchContext& ctx, unsigned ownEdits) {
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    pfConcentration[i] = float(EntryNumber(ConcEdit(b, i)));
    pfDiffCoeff[i] = float(EntryNumber(DiffEdit(b, i)));
    pfSed[i] = float(EntryNumber(SedEdit(b, i)));
  }
  if (!(ownEdits & kOwnsToEdit)) FITTOL = float(EntryNumber(b.toEdit) * 0.01);
  if (!(ownEdits & kOwnsGrEdit)) {
    const int n = FieldFloor(b.grEdit);
    if (n != nGridSize) ChangeNGrid(n);
    nGridSize = n;
  }
  if (!(ownEdits & kOwnsMxEdit)) {
    const double mx = EntryNumber(b.mxEdit);
    if (mx != MaxRelativeIncrease) {
      MinRelativeIncrease = kMinIncreaseFraction * mx;
      DesiredRelativeIncrease = kDesiredIncreaseFraction * mx;
    }
    MaxRelativeIncrease = mx;
  }
  for (int i = 1; i <= NMAXCOMPONENTS; ++i)
    piComponentExist[i] = CompCh(b, i) != 0 && !ctx.diverted[i] ? 1 : 0;
}

// Epilogue step 3, for the models without interactions.
void ReadSpeciesFlags(T& b, bool oldMovingGrid) {
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    piVaryConc[i] = ConcCh(b, i) != 0;
    piVaryDiffCoeff[i] = DiffCh(b, i) != 0;
    piVarySed[i] = SedCh(b, i) != 0;
  }
  bClaverieCN = b.claverieCh != 0;
  bMovingGrid = b.sgridCh != 0;
  bConclocal = b.locConcCh != 0;
  if (bContinuous) {
    bMovingGrid = true;
    bClaverieCN = false;
  }
  if (bMovingGrid != oldMovingGrid) RemoveIterationVectors();
}

// Epilogue steps 6 and 7: concentration corrections of isotherm data under a three-component model.
void IsothermCorrections(TXLAWindow* w) {
  if (!bXpContainIsotherm || !IsThreeComponentInteractingSystem()) return;
  if (bAllXpIsotherm && VaryCtotHetA) bIsoConcCorrectionFitA = true;
  if (bAllXpIsotherm && VaryCtotHetB) bIsoConcCorrectionFitB = true;
  if (bAllXpIsotherm && VaryCtotHetC) bIsoConcCorrectionFitC = true;
  if (!bIsoConcCorrectionUsed) return;
  struct Correction {
    bool* fit;
    double* factor;
    const char* title;
  };
  const Correction corrections[] = {{&bIsoConcCorrectionFitA, &CtotHetACorrection, "component A:"},
                                    {&bIsoConcCorrectionFitB, &CtotHetBCorrection, "component B:"},
                                    {&bIsoConcCorrectionFitC, &CtotHetCCorrection, "component C:"}};
  for (const Correction& c : corrections) {
    if (!*c.fit) continue;
    float v = float(*c.factor);
    GetFloat(w, &v, v, true, "Concentration Correction: ", c.title);
    *c.factor = v;
  }
}

// Epilogue from step 6 on (the models with dialogs of their own join here).
void LateEpilogue(TXLAWindow* w, bool oldWithNonPartiSpec) {
  IsothermCorrections(w);
  if (bWithNonPartiSpec && !oldWithNonPartiSpec) {
    w->CmFitParams();
    w->CmLocalConcNonParti();
    if (!bNonPartiSpecMenu) {
      platform::MenuItem item;
      item.id = kNonPartiMenuId;
      item.text = kNonPartiMenuText;
      if (w->menu.InsertBefore(kBeforeMenuId, item)) {
        bNonPartiSpecMenu = true;
        w->MenuChanged();
      }
    }
  }
  if (bShowPPPlot && (bHetABC || bHetABC2Site || bHetABTrimer)) MakePPPlot(w);
  if (bShowPSPPlot) w->CmSpeciesRelPopPlot();
  if (IsInteractingSystem()) NoVariations();
  if (!bWithNonPartiSpec)
    bFitNonPartiMass = bFitNonPartiVbar = bFitNonPartiS = bFitNonPartiConc = false;
  w->CheckMenuItem(kHydrodynamicMenuId, bShowHydrodynamicIAIsothermMenu &&
                                            (bNonidealSelfAssoc || bNonidealHeteroAssoc));
}

// A hybrid, multi-wavelength or fluorescence model: its own dialog; true when one ran.
bool OwnDialog(TXLAWindow* w) {
  if (bMixContiDisc || bGlobMixContiDisc)
    w->GetMixContiDiscParameters();
  else if (bMultiWLContiDisc)
    w->GetMultiWLContiDiscParameters();
  else if (bFloMultiContiDisc)
    w->GetMonoChromFloMultiContiDiscParameters();
  else
    return false;
  return true;
}

}  // namespace

const ModelBranch* CurrentModelBranch() {
  for (auto group : {SpeciesBranches(), SelfAssociationBranches(), TwoComponentBranches(),
                      ThreeComponentBranches(), TwoSiteBranches()})
    for (const ModelBranch& b : group)
      if (b.selects()) return &b;
  return nullptr;
}

void TXLAWindow::CmFitParams() {
  T& b = ParamTransferStruct;
  bConstraintInfoReleased = true;
  CheckModelMenu();
  const bool oldWithNonPartiSpec = bWithNonPartiSpec;
  if (bAutoVaryConc)
    for (int i = 1; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) piVaryConc[i] = 1;
  if (OwnDialog(this)) {
    LateEpilogue(this, oldWithNonPartiSpec);
    return;
  }
  PreCheckFloatingParamsForXps();
  ResetSharedFields(b);
  FillCommonFields(b);
  const bool oldMovingGrid = bMovingGrid;
  bDontRefreshScreen = true;

  BranchContext ctx;
  ctx.window = this;
  const ModelBranch* branch = CurrentModelBranch();
  const bool threeComponents = IsThreeComponentInteractingSystem();
  if (branch && branch->templateId() == kEndCommand) {
    bDontRefreshScreen = false;
    return;
  }
  if (branch) {
    if (branch->prepare) branch->prepare(b, ctx);
    FillRows(b, branch->rows());
    if (branch->afterFill) branch->afterFill(b, ctx);
  }
  if (branch && branch->templateId() != kNoDialog) {
    TParamsBox box(this, branch->templateId(), b);
    box.SetRows(branch->rows());
    box.SetRangeCheck([branch, threeComponents](T& entered) {
      std::string why = branch->rangeError ? branch->rangeError(entered) : "";
      if (why.empty() && !threeComponents && !(branch->ownEdits & kOwnsGrEdit))
        why = GridSizeError(entered);
      if (why.empty() && !threeComponents && !(branch->ownEdits & kOwnsMxEdit))
        why = MaxIncreaseError(entered);
      return why;
    });
    if (box.Execute() == IDCANCEL) {
      bDontRefreshScreen = false;
      return;
    }
  }
  if (branch) {
    ReadRows(b, branch->rows());
    if (branch->followUp) branch->followUp(b, ctx);
  }

  bDontRefreshScreen = false;
  if (!threeComponents) ReadCommonFields(b, ctx, branch ? branch->ownEdits : 0);
  if (!IsInteractingSystem()) ReadSpeciesFlags(b, oldMovingGrid);
  ConstrainParameters(this);
  if (bSpeciesAnalysis) {
    for (int i = 1; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) piVaryConc[i] = 1;
    bAutoVaryConc = true;
  } else if (bVelBoundSlope) {
    for (int i = 1; i <= NMAXCOMPONENTS; ++i) piVaryConc[i] = 0;
  }
  LateEpilogue(this, oldWithNonPartiSpec);
}
