// The global parameter dialogs of the self-association models. They share a monomer block, an
// incompetent fraction, the mass-conservation switch, two non-ideality blocks and the
// non-participating species; each model adds its oligomer rows. After OK the same follow-up
// checks run for all (the monomer-n-mer model has two more).
#include <algorithm>
#include <vector>

#include "dialogs/model_branches.h"
#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "platform/services.h"
#include "platform/app_window.h"
#include "shell/state.h"

namespace {

using T = TTransferStruct;
using R = ParamRow;
constexpr Conversion kPlain = Conversion::Plain;

// Of the two rows that share c1Edit exactly one applies: the correction with isotherm data, the
// concentration without.
bool Isotherm(const T&) { return bXpContainIsotherm; }
bool NoIsotherm(const T&) { return !bXpContainIsotherm; }
// Read before the switch's own row: the template was the full one.
bool FullTemplate(const T&) { return bWithNonPartiSpec; }

// Monomer block: loading concentration of experiment 1 (or the isotherm correction), molar mass,
// the monomer s of the model, mass conservation.
std::vector<R> MonomerRows(float& sed, int& varySed) {
  // The rows go into static tables built on the first call, so sed and varySed must be globals
  // that live as long as those tables. Without isotherm data the concentration is only filled in:
  // RefreshMonomer takes it from experiment 1, and an entry in that box is not read back by this
  // row.
  return {
      {Fld<&T::c1Edit>, CtotHetACorrection, "%.3e", kPlain, kNoBound, nullptr, {}, RowUse::Both,
       Isotherm},
      {Fld<&T::c1Edit>, CtotHetA, "%.3e", Conversion::Micro, kNoBound, nullptr, {},
       RowUse::FillOnly, NoIsotherm},
      {Fld<&T::c1Ch>, VaryCtotHetA},
      {Fld<&T::d1Edit>, AssocMassA, "%.1f", kPlain, kNoBound, Fld<&T::d1Ch>, VaryMassA},
      {Fld<&T::s3Edit>, sed, "%.5f", kPlain, kNoBound, Fld<&T::s1Ch>, varySed},
      {Fld<&T::s2Ch>, bSedEqMassConservation},
  };
}

// Checks can set this fraction back to 0 after the rows are read, because a fraction needs mass
// conservation and does not go together with the virial coefficient.
std::vector<R> IncompetentRows() {
  return {
      {Fld<&T::c3Edit>, ihomoassocincompn, "%.1f"},
      {Fld<&T::s2Edit>, IncompetentFractA, "%.5f", Conversion::Unit, kNoBound, Fld<&T::s3Ch>,
       VaryIncompetentFractA},
  };
}

// Copies the parts in the order given, so the order inside NonPartiRows, values before their
// switch, survives the join.
std::vector<R> Join(std::initializer_list<std::vector<R>> parts) {
  std::vector<R> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Ties one number, shown with five decimals, to the check box that floats it. Both boxes are given
// as accessors, because the static table is built without a transfer struct at hand.
R EditRow(FieldRef (*field)(T&), float& v, FieldRef (*check)(T&), int& vary) {
  return {field, v, "%.5f", kPlain, kNoBound, check, vary};
}

// ---- Shared hooks ----

// Experiment 1's loading concentration becomes CtotHetA (without isotherm data).
void RefreshMonomer(T&, BranchContext&) {
  // An empty slot 1, or an experiment without concentrations, leaves CtotHetA as it was. With
  // isotherm data c1Edit holds the correction, so nothing needs refreshing.
  const CExperiment* x = ExperimentInSlot(1);
  if (!bXpContainIsotherm && x && x->pLocalConcentrations) CtotHetA = x->pLocalConcentrations[1];
}

// Experiment 1's signal coefficient; the concentrations float with a floating correction.
void ShowMonomerOnly(T& b, BranchContext&) {
  // The box is only ever ticked here; if either flag is off it keeps the state it already had.
  if (bAllXpIsotherm && bIsoConcCorrectionFitA) b.c1Ch = 1;
  if (const CExperiment* x = ExperimentInSlot(1))
    SetField(b.s1Edit, FieldText("%.1f", x->xExtinctionCoeffA), x->xExtinctionCoeffA);
}

// The monomer, and the floating flags shown only while their option is on.
void ShowMonomerAndNonIdeality(T& b, BranchContext& ctx) {
  // The two values are shown even while their options are off, so the last log ks and B stay
  // visible. The floating boxes show the option and the flag combined: a flag left on from earlier
  // appears unticked once its option is off.
  ShowMonomerOnly(b, ctx);
  b.meniscusCh = Checked(bNonidealSelfAssoc);
  SetField(b.mnEdit, FieldText("%.5f", logkcdepsmgml), logkcdepsmgml);
  b.bottomCh = Checked(bNonidealSelfAssoc && bFitkcdepsSelfAssoc);
  b.eqWithVirialBCh = Checked(bWithEqNonIdeality);
  SetField(b.eqVirialBEdit, FieldText("%.4f", EqSecondVirialB), EqSecondVirialB);
  b.eqFloatVirialBCh = Checked(bWithEqNonIdeality && VaryEqSecondVirialB);
  b.eqWithHydrodynkdCh = Checked(bWithEqNonIdeality && bWithHydrodynamicsdepkd);
}

// An option that is off leaves its number unread, so logkcdepsmgml or EqSecondVirialB keeps its
// last value for the next time. With keepHetero, an unticked ks box leaves bNonidealHeteroAssoc
// alone; a ticked one clears it either way, so the two kinds of non-ideality are not both on.
void ReadNonIdeality(const T& b, bool keepHetero) {
  if (b.meniscusCh) {
    bNonidealSelfAssoc = true;
    bNonidealHeteroAssoc = false;
    logkcdepsmgml = float(EntryNumber(b.mnEdit));
    bFitkcdepsSelfAssoc = b.bottomCh != 0;
  } else {
    bNonidealSelfAssoc = bFitkcdepsSelfAssoc = false;
    if (!keepHetero) bNonidealHeteroAssoc = false;
  }
  if (b.eqWithVirialBCh) {
    bWithEqNonIdeality = true;
    EqSecondVirialB = float(EntryNumber(b.eqVirialBEdit));
    VaryEqSecondVirialB = b.eqFloatVirialBCh != 0;
    // Needs the ks block above to have run: the option counts only together with
    // bNonidealSelfAssoc. Ticked here while the ks box is off, it becomes false.
    bWithHydrodynamicsdepkd = b.eqWithHydrodynkdCh != 0 && bNonidealSelfAssoc;
  } else {
    bWithEqNonIdeality = bWithHydrodynamicsdepkd = false;
    VaryEqSecondVirialB = 0;
  }
}

// Looks at each slot from 1 to iMaxExp, skips empty ones and does not ask whether an experiment is
// active, so an inactive velocity experiment counts as well.
bool VelocityLoaded() {
  for (int s = 1; s <= iMaxExp; ++s)
    if (const CExperiment* x = ExperimentInSlot(s); x && x->ExperimentType == SEDVELOCITY)
      return true;
  return false;
}

void Problem(platform::AppWindow* w, const char* text) {
  platform::MessageBox(text, "PROBLEM", platform::Buttons::Ok, platform::Icon::None, w);
}

// The follow-up checks after OK; the monomer-n-mer model adds steps 2 and 3.
void Checks(BranchContext& ctx, bool nmer) {
  // Must come first, since the later steps read the switch: velocity data turn mass conservation
  // on even if the user has just turned it off.
  if (!bSedEqMassConservation && VelocityLoaded()) bSedEqMassConservation = true;
  if (nmer) {
    // After this line the switch can be off only with equilibrium data and no velocity data, and
    // only then are the link buttons removed.
    if (!bSedEqMassConservation && !bXpContainEquilibrium) bSedEqMassConservation = true;
    CommandWindow* c = Commands(ctx.window ? ctx.window : pMainWindow);
    if (c && !bSedEqMassConservation) c->ConcLinkButtonsKill();
  }
  // With the switch off and a fraction of 0.05, for example, the user is told and the fraction
  // becomes 0. Its floating flag goes too, or a fit could move it away from 0 again.
  if (IncompetentFractA != 0 && !bSedEqMassConservation) {
    Problem(ctx.window, "setting incompetent fraction to zero, this requires mass balance constraint");
    IncompetentFractA = 0;
    VaryIncompetentFractA = 0;
  }
  // Covers the opposite state of the switch. The two messages cannot both appear in one pass,
  // because the step above needs the switch off and this one needs it on.
  if (bWithEqNonIdeality && bSedEqMassConservation && IncompetentFractA > 0) {
    Problem(ctx.window, "setting incompetent fraction to zero, this is not implemented with non-ideality, yet");
    IncompetentFractA = 0;
    VaryIncompetentFractA = 0;
  }
  if (bWithEqNonIdeality && bVisualizeFreeComplex) {
    Problem(ctx.window, "switching display of free/complex off");
    Commands(ctx.window)->CmVisualizeSpecies();
  }
}

// In the models that use this hook comp4Ch carries another flag, VarySedOct148 or
// VaryIsodeSedcoeffExponent, so species 4 is marked as diverted. The hook also refreshes the
// concentration, because a branch has room for one hook at this place.
void DivertSpecies4(T& b, BranchContext& ctx) {
  RefreshMonomer(b, ctx);
  ctx.diverted[4] = true;
}

// ---- Single species ----
std::span<const ParamRow> SingleRows() {
  // There are no incompetent or non-participating rows here; SingleFollowUp clears those settings
  // instead.
  static const std::vector<R> rows = MonomerRows(SedCoeffMo, VarySedMo);
  return rows;
}
void SingleFollowUp(T&, BranchContext&) {
  // Clears what another model may have left on, since this dialog has no boxes for it. With the
  // fraction at 0 and bWithEqNonIdeality off, only the first step of Checks could still act, so
  // that step is repeated at the end in place of a call.
  bWithNonPartiSpec = bNonidealSelfAssoc = bNonidealHeteroAssoc = bFitkcdepsSelfAssoc = false;
  bWithEqNonIdeality = bWithHydrodynamicsdepkd = false;
  VaryEqSecondVirialB = VaryIncompetentFractA = VarylogKaMoDi = VarySedDi = VarylogHetkoff = 0;
  IncompetentFractA = 0;
  logKaMoDi = 0;
  ihomoassocincompn = 1;
  if (!bSedEqMassConservation && VelocityLoaded()) bSedEqMassConservation = true;
}

// ---- Monomer-n-mer ----
std::span<const ParamRow> NmerRows() {
  // SedCoeffDi and logHetkoff also serve the dimer table, so their values carry over when the
  // model changes; the association constant does not, being HomoAssocKa here and logKaMoDi there.
  static const std::vector<R> rows = Join(
      {MonomerRows(SedCoeffMo, VarySedMo), IncompetentRows(),
       {{Fld<&T::c2Edit>, ihomoassocn, "%.1f"},
        EditRow(Fld<&T::s4Edit>, HomoAssocKa, Fld<&T::s4Ch>, VaryHomoAssocKa),
        EditRow(Fld<&T::HetkoffEdit>, logHetkoff, Fld<&T::HetkoffCh>, VarylogHetkoff),
        EditRow(Fld<&T::d3Edit>, SedCoeffDi, Fld<&T::c2Ch>, VarySedDi)},
       NonPartiRows(nullptr)});
  return rows;
}
void NmerFollowUp(T& b, BranchContext& ctx) {
  // Comes before Checks, which tests the bWithEqNonIdeality set here.
  ReadNonIdeality(b, false);
  Checks(ctx, true);
}

// ---- Monomer-dimer, monomer-trimer, conformational change ----
bool NotConfChange(const T&) { return !bConfChangeKin; }
std::span<const ParamRow> DimerRows() {
  // One static table serves three models, so what depends on the model must be a test made when a
  // row is used. NotConfChange is therefore passed as a function; its value at the first call
  // would otherwise stay for good.
  static const std::vector<R> rows = Join(
      {MonomerRows(SedCoeffMo, VarySedMo), IncompetentRows(),
       {EditRow(Fld<&T::s4Edit>, logKaMoDi, Fld<&T::s4Ch>, VarylogKaMoDi),
        EditRow(Fld<&T::HetkoffEdit>, logHetkoff, Fld<&T::HetkoffCh>, VarylogHetkoff),
        EditRow(Fld<&T::d3Edit>, SedCoeffDi, Fld<&T::c2Ch>, VarySedDi)},
       NonPartiRows(NotConfChange)});
  return rows;
}
void DimerFollowUp(T& b, BranchContext& ctx) {
  // This is the one family that passes true, so an unticked ks box leaves bNonidealHeteroAssoc as
  // it is.
  ReadNonIdeality(b, true);
  Checks(ctx, false);
}
int DimerTemplate() {
  // Tested first, because the conformational change has a single template whatever
  // bWithNonPartiSpec says. A trimer with the switch on gets 707, with it off 322.
  if (bConfChangeKin) return 934;
  if (bMonoTrimer) return bWithNonPartiSpec ? 707 : 322;
  return bWithNonPartiSpec ? 706 : 321;
}

// ---- Two-step schemes ----
std::span<const ParamRow> TwoStepRows() {
  // Captures nothing, so it converts to the plain function pointer a row takes, and it reads the
  // flag at each use rather than when the table is built.
  auto mn = [](const T&) { return bMonoMmerNmer; };
  static const std::vector<R> rows = Join(
      {MonomerRows(SedCoeffMo148, VarySedMo148), IncompetentRows(),
       {EditRow(Fld<&T::s4Edit>, logKaMoTe148, Fld<&T::s4Ch>, VarylogKaMoTe148),
        EditRow(Fld<&T::c2Edit>, logKaMoOct148, Fld<&T::d4Ch>, VarylogKaMoOct148),
        {Fld<&T::timederivCh>, Vary148SecondStepDiff},
        EditRow(Fld<&T::HetkoffEdit>, logHetkoff, Fld<&T::HetkoffCh>, VarylogHetkoff),
        EditRow(Fld<&T::Hetkoff2Edit>, logHetkoff2, Fld<&T::Hetkoff2Ch>, VarylogHetkoff2),
        EditRow(Fld<&T::d3Edit>, SedCoeffTe148, Fld<&T::c2Ch>, VarySedTe148),
        EditRow(Fld<&T::boEdit>, SedCoeffOct148, Fld<&T::comp4Ch>, VarySedOct148),
        {Fld<&T::d2Edit>, MoMNassocM, "%.1f", kPlain, kNoBound, nullptr, {}, RowUse::Both, mn},
        {Fld<&T::c4Edit>, MoMNassocN, "%.1f", kPlain, kNoBound, nullptr, {}, RowUse::Both, mn}},
       NonPartiRows(nullptr)});
  return rows;
}
void TwoStepFollowUp(T& b, BranchContext& ctx) {
  // Keeps m below n. Entries m = 4, n = 2 become 2 and 4; equal entries 3 and 3 become 3 and 4.
  // The swap comes first, so the second test sees the sizes in order.
  if (bMonoMmerNmer) {
    if (MoMNassocN < MoMNassocM) std::swap(MoMNassocM, MoMNassocN);
    if (MoMNassocN == MoMNassocM) MoMNassocN = MoMNassocM + 1;
  }
  ReadNonIdeality(b, false);
  Checks(ctx, false);
}
int TwoStepTemplate() {
  // The last line stands for monomer-dimer-tetramer: the branch is chosen only if one of three
  // flags is set, and the other two have been ruled out by then.
  if (bMonoMmerNmer) return bWithNonPartiSpec ? 710 : 325;
  if (bMonoTetraOctamer) return bWithNonPartiSpec ? 709 : 324;
  return bWithNonPartiSpec ? 708 : 323;
}

// ---- Two-step isodesmic ----
std::span<const ParamRow> IsodesmicRows() {
  // The two step sizes are whole numbers: Floor goes with the integer format, so an entry of 3.7
  // is taken as 3. Their bounds are 2 and 1.
  static const std::vector<R> rows =
      Join({MonomerRows(IsodeSedcoeff1, VaryIsodeSedcoeff1),
            IncompetentRows(),
            {{Fld<&T::d2Edit>, IsodeFirstStepN, "%.1d", Conversion::Floor, 2},
             EditRow(Fld<&T::s4Edit>, logIsodeKStep1, Fld<&T::s4Ch>, VarylogIsodeKStep1),
             EditRow(Fld<&T::d3Edit>, IsodeSedcoeff2, Fld<&T::c2Ch>, VaryIsodeSedcoeff2),
             {Fld<&T::c4Edit>, IsodeAddN, "%.1d", Conversion::Floor, 1},
             EditRow(Fld<&T::boEdit>, IsodeSedcoeffExponent, Fld<&T::comp4Ch>,
                     VaryIsodeSedcoeffExponent),
             EditRow(Fld<&T::c2Edit>, logIsodeKStep2, Fld<&T::d4Ch>, VarylogIsodeKStep2)},
            NonPartiRows(nullptr)});
  return rows;
}
void PlainFollowUp(T& b, BranchContext& ctx) {
  ReadNonIdeality(b, false);
  Checks(ctx, false);
}

// Each entry gives a name, the test for the active model, the template, the rows and then the
// three hooks. The templates are functions because they depend on bWithNonPartiSpec, which OK can
// change between two openings of the dialog.
const ModelBranch kBranches[] = {
    {"monomer-n-mer", [] { return bHomoNAssoc; }, [] { return bWithNonPartiSpec ? 705 : 398; },
     NmerRows, RefreshMonomer, ShowMonomerAndNonIdeality, NmerFollowUp},
    {"single species", [] { return bIASingleSpec; }, [] { return 907; }, SingleRows,
     RefreshMonomer, ShowMonomerOnly, SingleFollowUp},
    {"monomer-dimer", [] { return bMonoDimer || bMonoTrimer || bConfChangeKin; }, DimerTemplate,
     DimerRows, RefreshMonomer, ShowMonomerAndNonIdeality, DimerFollowUp},
    {"two-step", [] { return bMonoDimerTetramer || bMonoMmerNmer || bMonoTetraOctamer; },
     TwoStepTemplate, TwoStepRows, DivertSpecies4, ShowMonomerAndNonIdeality, TwoStepFollowUp},
    {"isodesmic", [] { return b2StepIsodesmic; }, [] { return bWithNonPartiSpec ? 564 : 565; },
     IsodesmicRows, DivertSpecies4, ShowMonomerAndNonIdeality, PlainFollowUp},
};

}  // namespace

// The species' values are read only from the full template; the switch comes last.
std::vector<ParamRow> NonPartiRows(bool (*when)(const T&)) {
  // The switch's own row has no FullTemplate test, so it is read from the short template too.
  // Turning it on there leaves the species' values as they were; their boxes come with the full
  // template at the next opening. A null when sets no condition.
  return {
      {Fld<&T::XSpecEditM>, NonPartiMass, "%.2f", Conversion::Absolute, kNoBound,
       Fld<&T::XSpecMCh>, bFitNonPartiMass, RowUse::Both, when, FullTemplate},
      {Fld<&T::XSpecEditS>, NonPartiS, "%.3f", kPlain, kNoBound, Fld<&T::XSpecSCh>,
       bFitNonPartiS, RowUse::Both, when, FullTemplate},
      {Fld<&T::XSpecEditV>, NonPartiVbar, "%.2f", Conversion::Absolute, kNoBound,
       Fld<&T::XSpecVCh>, bFitNonPartiVbar, RowUse::Both, when, FullTemplate},
      {Fld<&T::XSpecCCh>, bFitNonPartiConc, nullptr, kPlain, kNoBound, nullptr, {}, RowUse::Both,
       when, FullTemplate},
      {Fld<&T::XSpecWithCh>, bWithNonPartiSpec, nullptr, kPlain, kNoBound, nullptr, {},
       RowUse::Both, when},
  };
}

std::span<const ModelBranch> SelfAssociationBranches() { return kBranches; }
