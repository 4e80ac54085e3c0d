// The model menu: the check mark of the selected model, the items that exist only while the
// model or the loaded data need them (inserted in front of a fixed item and deleted by id, one
// presence flag each), and the display of individual species with its questions per model.
#include <string>

#include "distribution/conti_plot.h"
#include "experiment/experiment.h"
#include "experiment/scan_state.h"
#include "experiment/state.h"
#include "fit/state.h"
#include "itc/heat_calculators.h"
#include "model/model_commands.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "plot/state.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/state.h"

namespace {

using W = TXLAWindow;

// A run-time item of the model menus.
struct ModelMenuItem {
  int id;
  const char* text;
};
// Items 806 and 713 come and go with the model, 526 with ModelCanbVaryVBAR, and 551 with the
// isotherm data. The last has the same id, text, position and flag as a row in menus.cpp, so
// whichever code runs first inserts it and the other finds the flag set.
constexpr ModelMenuItem kAssignSets = {806, "&Assign Multi-Wavelength Sets"};
constexpr ModelMenuItem kNonParticipating = {713, "Concentrations (&non-participating species)"};
constexpr ModelMenuItem kFitVbar = {526, "Fit VBAR20, invariant particle model"};
constexpr ModelMenuItem kHydrodynamics = {551, "Corrections for Hydrodynamic Interactions"};
constexpr int kConcentrations = 515;  // "&Concentrations (indep + associating species)"
constexpr int kSetVbar = 218;         // "Set VBAR20"

// Inserts the item in front of another while its flag is clear; the flag tells the success.
void InsertOnce(W& w, const ModelMenuItem& item, int before, bool& present) {
  // The early return keeps a second copy of the item out of the menu. A failed insertion leaves
  // the flag false, and the next call tries again.
  if (present) return;
  platform::MenuItem m;
  m.id = item.id;
  m.text = item.text;
  present = w.menu.InsertBefore(before, m);
}

// Deletes the item while its flag is set; the flag is cleared when the deletion succeeds.
void DeleteOnce(W& w, int id, bool& present) {
  if (present && w.menu.Delete(id)) present = false;
}

// ---- Species display ----

using V = ExperimentDisplay;
using S = GlobalModelState;

// The flags are passed as member pointers and read at call time, so a question's condition follows
// the model selected at that moment. One true flag ends the search.
bool Any(std::initializer_list<bool S::*> flags) {
  for (bool S::*f : flags)
    if (TheGlobalModelState().*f) return true;
  return false;
}

// The three groups together decide which models have a species display. Under a model in none of
// them CmVisualizeSpecies returns without asking, so a new model needs an entry in a group as well
// as its rows in kQuestions.
bool OneComponentGroup() {
  return Any({&S::bMonoDimer, &S::bMonoTrimer, &S::bHomoNAssoc, &S::bMonoDimerTetramer,
              &S::bMonoTetraOctamer, &S::bMonoMmerNmer, &S::b2StepIsodesmic});
}
bool TwoComponentGroup() {
  return Any({&S::bHetABC, &S::bHetABC2Site_indep, &S::bHetABTrimer, &S::bHetABC2Site,
              &S::bHetAABC2Site, &S::bHetAABBCC2Site, &S::bHetAABBCCHomoHetero});
}
bool ThreeComponentGroup() {
  return Any({&S::bHetABCTriple, &S::bHetABC_comp, &S::bHetABC2Site_comp, &S::bHetABC2Site_comp2,
              &S::bHetABBCTriple, &S::bHetABBCCTriple});
}

// One question of the display: asked while its condition holds; Yes chooses the species.
struct SpeciesQuestion {
  bool (*asked)();
  const char* text;
  // The member that a Yes sets in the experiments. Its meaning depends on the model: VisualizeAA
  // stands for the dimer under bMonoDimerTetramer, the tetramer under bMonoTetraOctamer and the
  // m-mer under bMonoMmerNmer.
  bool V::*choice;
};

// The questions of all groups in the order they are asked; only one model flag is set, so only
// the rows of its group are asked.
const SpeciesQuestion kQuestions[] = {
    // One component.
    {OneComponentGroup, "show free (active) monomer?", &V::VisualizeA},
    {[] { return Any({&S::bMonoDimer, &S::bMonoTrimer, &S::bHomoNAssoc}); }, "show oligomer?",
     &V::VisualizeAA},
    {[] { return bMonoDimerTetramer; }, "show dimer?", &V::VisualizeAA},
    {[] { return bMonoDimerTetramer; }, "show tetramer?", &V::VisualizeAAAA},
    {[] { return bMonoTetraOctamer; }, "show tetramer?", &V::VisualizeAA},
    {[] { return bMonoTetraOctamer; }, "show octamer?", &V::VisualizeAAAA},
    {[] { return bMonoMmerNmer; }, "show m-mer?", &V::VisualizeAA},
    {[] { return bMonoMmerNmer; }, "show n-mer?", &V::VisualizeAAAA},
    {[] { return b2StepIsodesmic; }, "show first step oligomer?", &V::VisualizeAA},
    {[] { return b2StepIsodesmic; }, "show all isodesmic species?", &V::VisualizeAAAA},
    // Two components.
    {[] { return TwoComponentGroup() && !bAllXpITC; }, "show free (active) A?", &V::VisualizeA},
    {[] { return TwoComponentGroup() && !bAllXpITC; }, "show free (active) B?", &V::VisualizeB},
    {TwoComponentGroup, "show AB complex?", &V::VisualizeAB},
    {[] { return bHetABC2Site_indep; }, "show BA complex?", &V::VisualizeBA},
    {[] { return bHetABC2Site_indep; }, "show BAB complex?", &V::VisualizeBAB},
    {[] { return bHetABC2Site || bHetABTrimer; }, "show ABB complex?", &V::VisualizeABB},
    {[] { return bHetABTrimer; }, "show ABBB complex?", &V::VisualizeABBB},
    {[] { return bHetAABC2Site || bHetAABBCC2Site; }, "show A dimer?", &V::VisualizeAA},
    {[] { return bHetAABC2Site || bHetAABBCC2Site; }, "show AAB complex?", &V::VisualizeAAB},
    {[] { return bHetAABC2Site || bHetAABBCC2Site; }, "show AABB complex?", &V::VisualizeAABB},
    {[] { return bHetAABBCC2Site; }, "show B dimer?", &V::VisualizeBB},
    {[] { return bHetAABBCC2Site; }, "show BBA complex?", &V::VisualizeABB},
    {[] { return bHetAABBCCHomoHetero; }, "show A dimer?", &V::VisualizeAA},
    {[] { return bHetAABBCCHomoHetero; }, "show B dimer?", &V::VisualizeBB},
    {[] { return bHetAABBCCHomoHetero; }, "show AABB complex?", &V::VisualizeAABB},
    // Three components.
    {[] { return ThreeComponentGroup() && bXpContainITC; }, "show heat from reaction in syringe?",
     &V::VisualizeSyringe},
    {[] { return ThreeComponentGroup() && !bAllXpITC; }, "show free (active) A?", &V::VisualizeA},
    {[] { return ThreeComponentGroup() && !bAllXpITC; }, "show free (active) B?", &V::VisualizeB},
    {[] { return ThreeComponentGroup() && !bAllXpITC; }, "show free (active) C?", &V::VisualizeC},
    {[] { return bHetABC_comp || bHetABC2Site_comp || bHetABC2Site_comp2; }, "show AB complex?",
     &V::VisualizeAB},
    {[] { return bHetABC2Site_comp || bHetABC2Site_comp2; }, "show BA complex?", &V::VisualizeBA},
    {[] { return bHetABC2Site_comp || bHetABC2Site_comp2; }, "show BAB complex?", &V::VisualizeBAB},
    {[] { return bHetABC_comp || bHetABC2Site_comp2; }, "show AC complex?", &V::VisualizeAC},
    {[] { return bHetABC2Site_comp2; }, "show CA complex?", &V::VisualizeCA},
    {[] { return bHetABC2Site_comp2; }, "show CAC complex?", &V::VisualizeCAC},
    {[] { return bHetABC2Site_comp2; }, "show BAC complex?", &V::VisualizeBAC},
    {[] { return bHetABC2Site_comp2; }, "show CAB complex?", &V::VisualizeCAB},
    {[] { return bHetABC2Site_comp; }, "show CB complex?", &V::VisualizeCB},
    {[] { return bHetABC2Site_comp; }, "show BC complex?", &V::VisualizeBC},
    {[] { return bHetABC2Site_comp; }, "show BCB complex?", &V::VisualizeBCB},
    {[] { return bHetABCTriple; }, "show ABC complex?", &V::VisualizeABC},
};

// The 23 species choices of an experiment.
constexpr bool V::*kChoices[] = {
    &V::VisualizeA,   &V::VisualizeB,    &V::VisualizeC,    &V::VisualizeAB,   &V::VisualizeABB,
    &V::VisualizeABBB, &V::VisualizeAABB, &V::VisualizeAAB,  &V::VisualizeAA,   &V::VisualizeBB,
    &V::VisualizeAAAA, &V::VisualizeABC,  &V::VisualizeBA,   &V::VisualizeBAB,  &V::VisualizeAC,
    &V::VisualizeCB,  &V::VisualizeBC,   &V::VisualizeBCB,  &V::VisualizeCA,   &V::VisualizeCAC,
    &V::VisualizeBAC, &V::VisualizeCAB,  &V::VisualizeSyringe};
// CmVisualizeSpecies resets exactly the members listed here before it asks. A member used in
// kQuestions but left out would keep its earlier answer; the assertion checks the count only, not
// which members are present.
static_assert(std::size(kChoices) == 23);

template <class Fn>
void ForEachMenuExperiment(Fn fn) {
  for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s)
    if (CExperiment* x = ppAllExperiments[s]) fn(*x);
}

}  // namespace

// Items 806 and 713 are deleted, not just unchecked, and CheckModelMenu puts them back if the
// selected model needs them. Item 526 stays and loses only its mark, which is touched only while
// the flag says that the item is present.
void TXLAWindow::UnCheckModelMenu() {
  DeleteOnce(*this, kAssignSets.id, bAssignWLMenu);
  DeleteOnce(*this, kNonParticipating.id, bNonPartiSpecMenu);
  for (const ModelCommand& c : ModelCommands()) menu.Check(c.id, false);
  if (bFitVBARMenu) menu.Check(kFitVbar.id, false);
  MenuChanged();
  ResetWarningMessages();
}

// Clears first and then builds up: UnCheckModelMenu removes the old marks and items,
// UpdateModelDependentMenu brings 526 and 551 in line, and the marks follow. Item 526 may have
// been inserted only in that second step, so its mark cannot be set earlier.
void TXLAWindow::CheckModelMenu() {
  UnCheckModelMenu();
  UpdateModelDependentMenu();
  if (const ModelCommand* c = SelectedModelCommand()) menu.Check(c->id, true);
  // Both items go in front of 515, so the later insertion ends up nearer to it: with both
  // conditions true the order is 806, 713, 515.
  if (bMultiWLContiDisc) InsertOnce(*this, kAssignSets, kConcentrations, bAssignWLMenu);
  if (bWithNonPartiSpec) InsertOnce(*this, kNonParticipating, kConcentrations, bNonPartiSpecMenu);
  for (int id : {818, 958, 959}) menu.Check(id, false);
  // bMarquardLevenbergMin takes precedence over bSimAnnealMin, and with neither set the simplex
  // item 959 is marked, so one of the three is chosen whatever the flags hold.
  menu.Check(bMarquardLevenbergMin ? 818 : bSimAnnealMin ? 958 : 959, true);
  if (bVaryVBAR && bFitVBARMenu) menu.Check(kFitVbar.id, true);
  MenuChanged();
}

namespace {

// The check marks that show a switch: each item checked exactly while its state holds.
struct CheckRow {
  int id;
  bool (*on)();
};
bool AxesShown(DISTRIBUTIONPLOTTYPE t) {
  return TwoDimensionalDistribution() && DistributionPlotType == t;
}
// Items that form a choice repeat the precedence in their conditions, so that just one is marked.
// If bTikhonovRegularization and bMaxEntRegularization are both true only 294 is checked, and with
// both false 542 is. The axes rows compare one variable with different values, so at most one of
// them is marked, and none without a two-dimensional distribution.
const CheckRow kCheckRows[] = {
    {131, [] { return bSwitchOnSounds; }},
    {130, [] { return bWITHMULTITHREAD; }},
    {343, [] { return bShowOnly3rdIFPoint; }},
    {498, [] { return bSHOWISOTHERMSINGLEPRETTYCURVE; }},
    {587, [] { return bFitWithConstraints; }},
    {591, [] { return bAlternateFStatistics; }},
    {600, [] { return bAlwaysCheckFileTimestamp; }},
    {1019, [] { return bXPSimStandardParams; }},
    {971, [] { return bScaleColorTime; }},
    {232, [] { return bPaintData; }},
    {209, [] { return bPaintResiduals; }},
    {671, [] { return CExperiment::bShowStacked; }},
    {969, [] { return bNoScreenRedraw; }},
    {247, [] { return bDontLoadSpikes; }},
    {217, [] { return bFitMandS; }},
    {552, [] { return bSaveFitTrajectory; }},
    {818, [] { return bMarquardLevenbergMin; }},
    {958, [] { return !bMarquardLevenbergMin && bSimAnnealMin; }},
    {959, [] { return !bMarquardLevenbergMin && !bSimAnnealMin; }},
    {294, [] { return bTikhonovRegularization; }},
    {295, [] { return !bTikhonovRegularization && bMaxEntRegularization; }},
    {542, [] { return !bTikhonovRegularization && !bMaxEntRegularization; }},
    {128, [] { return bVisualizeFreeComplex; }},
    {531, [] { return AxesShown(M_FF_2dDISTRIBUTION); }},
    {532, [] { return AxesShown(S_FF_2dDISTRIBUTION); }},
    {533, [] { return AxesShown(Rh_FF_2dDISTRIBUTION); }},
    {534, [] { return AxesShown(S_D_2dDISTRIBUTION); }},
    {535, [] { return AxesShown(s_M_2dDISTRIBUTION); }},
    {537, [] { return AxesShown(Rh_M_2dDISTRIBUTION); }},
    {538, [] { return AxesShown(M_Rh_2dDISTRIBUTION); }},
    {545, [] { return AxesShown(S_Rh_2dDISTRIBUTION); }},
};

}  // namespace

// Writes the marks in both directions, so stale ones are cleared too. Unlike CheckModelMenu it
// deletes neither 806 nor 713 and leaves the warning messages as they are.
void TXLAWindow::SyncCheckMarks() {
  for (const ModelCommand& c : ModelCommands()) menu.Check(c.id, false);
  if (const ModelCommand* c = SelectedModelCommand()) menu.Check(c->id, true);
  for (const CheckRow& r : kCheckRows) menu.Check(r.id, r.on());
  if (bMultiWLContiDisc) InsertOnce(*this, kAssignSets, kConcentrations, bAssignWLMenu);
  if (bWithNonPartiSpec) InsertOnce(*this, kNonParticipating, kConcentrations, bNonPartiSpecMenu);
  UpdateModelDependentMenu();  // the items of the model and their marks; shows the menu
  if (bVaryVBAR && bFitVBARMenu) CheckMenuItem(kFitVbar.id, true);
}

// On a menu holding neither item, 526 goes in front of 218 first and 551 then goes between them,
// giving 526, 551, 218. While the conditions stay the same, repeated calls move nothing and only
// set the mark of 551 afresh.
void TXLAWindow::UpdateModelDependentMenu() {
  if (ModelCanbVaryVBAR())
    InsertOnce(*this, kFitVbar, kSetVbar, bFitVBARMenu);
  else
    DeleteOnce(*this, kFitVbar.id, bFitVBARMenu);
  if (bXpContainSwIsotherm) {
    // In front of "Set VBAR20": after "Fit VBAR20, ..." when that item is present.
    InsertOnce(*this, kHydrodynamics, kSetVbar, bShowHydrodynamicIAIsothermMenu);
    if (bShowHydrodynamicIAIsothermMenu)
      menu.Check(kHydrodynamics.id, bNonidealSelfAssoc || bNonidealHeteroAssoc);
  } else {
    DeleteOnce(*this, kHydrodynamics.id, bShowHydrodynamicIAIsothermMenu);
  }
  MenuChanged();
}

bool SpeciesDisplayOffered() {
  // The flag covers the main menu. With rOZUROVIVU nonzero UpdateXPDependentMenu returns before it
  // could set that flag, so loaded titrations decide instead.
  return bVisualizeFreeComplexMenu || (rOZUROVIVU != 0 && GetNExpAllocated() > 0 && bXpContainITC);
}

void TXLAWindow::CmVisualizeSpecies() {
  if (!SpeciesDisplayOffered()) return;
  // The command is a toggle: run while the display is on, it switches it off for each experiment
  // and asks nothing.
  if (bVisualizeFreeComplex) {
    bVisualizeFreeComplex = false;
    CheckMenuItem(128, false);
    ForEachMenuExperiment([](CExperiment& x) { x.RemoveVisualizeFree(); });
    return;
  }
  if (!OneComponentGroup() && !TwoComponentGroup() && !ThreeComponentGroup()) return;
  // Titrations alone, under a model whose heat calculator does not divide the heat of an
  // injection among its complexes: a display switched on would only draw zeros.
  if (bAllXpITC && !ITCModelOffersSpeciesDisplay()) {
    // The text separates bHetABC, where a single complex leaves nothing to divide, from the other
    // models without a divided heat. The return comes before bVisualizeFreeComplex is set, so the
    // display stays off.
    platform::MessageBox(
        bHetABC ? "A + B <-> AB forms one complex: the heat of each injection is the heat of "
                  "forming AB, which the fitted curve shows (with the offset)"
                : "the heat of an injection is not divided into the contributions of the "
                  "complexes under this model: the fitted curve shows the whole heat",
        "Visualize Species", platform::Buttons::Ok, platform::Icon::Information, this);
    return;
  }
  bVisualizeFreeComplex = true;
  CheckMenuItem(128, true);
  // Earlier choices are cleared in each experiment before the first question, so a species picked
  // under a previous model cannot remain chosen.
  ForEachMenuExperiment([](CExperiment& x) {
    x.AllocateVisualizeFree();
    for (bool V::*choice : kChoices) x.*choice = false;
  });
  // The first Yes ends the questions, so one species is chosen per run. Under bMonoDimerTetramer,
  // No to the monomer and Yes to the dimer sets VisualizeAA, and the tetramer is not asked about.
  // Under a two-component model with bAllXpITC set, the free A and B rows are skipped and the AB
  // complex comes first.
  for (const SpeciesQuestion& q : kQuestions) {
    if (!q.asked()) continue;
    if (platform::MessageBox(q.text, "Visualize Species", platform::Buttons::YesNo,
                             platform::Icon::None, this) != platform::Answer::Yes)
      continue;
    // The same choice goes to every experiment that has display data; one whose
    // VisualizationDataAllocated is false keeps all its choices off.
    ForEachMenuExperiment([&](CExperiment& x) {
      if (x.VisualizationDataAllocated) x.*q.choice = true;
    });
    return;
  }
}
