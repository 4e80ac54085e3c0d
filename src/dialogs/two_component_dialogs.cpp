// The global parameter dialogs of the two-component hetero-association models. They share one
// table of common rows (concentrations of experiment 1, masses, s values, incompetent fractions,
// binding constants), the non-participating species and one follow-up after OK: experiment 1's
// concentrations and B/A molar ratio, mass conservation, non-ideality off. A model adds its rows
// and its template choice.
#include <vector>

#include "dialogs/model_branches.h"
#include "experiment/experiment.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

using T = TTransferStruct;
using R = ParamRow;
constexpr Conversion kAsIs = Conversion::Plain;

// ---- What the dialog keeps from before it opened ----
struct Before {
  bool massConservation = false;
  bool molarRatio = false;
  int templateId = 0;
  double one = 1;            // shown when experiment 1 has no concentrations
  double ratio = 0;          // experiment 1's B/A molar ratio
  float extinctionA = 0, extinctionB = 0;
};
// Shared by all the models here: the rows are built once and bind to its members, so Prepare
// refreshes it in place before each fill and the follow-up reads it after OK.
Before before;

// May be null, so callers test it before they use the experiment.
CExperiment* First() { return ExperimentInSlot(1); }
bool FirstHasConcs() { return First() && First()->pLocalConcentrations; }

bool IsIsothermModel(const T&) { return bXpContainIsotherm; }
bool NoIsothermModel(const T&) { return !bXpContainIsotherm; }
// IsIsothermModel, ConcsMissing and ConcsShown exclude each other, so exactly one of the rows that
// fill c1Edit applies. For c2Edit, ConcsShown splits further into BShown and RatioShown. A new
// condition must keep this split, or two rows would fill one box.
bool ConcsShown(const T&) { return !bXpContainIsotherm && FirstHasConcs(); }
bool ConcsMissing(const T&) { return !bXpContainIsotherm && !FirstHasConcs(); }
bool BShown(const T& b) { return ConcsShown(b) && !bConcBMolarRatio; }
bool RatioShown(const T& b) { return ConcsShown(b) && bConcBMolarRatio; }
// Also guards the follow-up, which dereferences First() once this is true.
bool Extinctions(const T&) { return First() && !bXpContainSpectroscopy; }
bool NoLinkedTitration(const T&) {
  return !(bHetABCGlobalITCSalt || bHetABCGlobalITCTemp || bHetABCGlobalITCBuffer ||
           bHetABCGlobalITCTempPHBuffer);
}
// Depends on the template id that Prepare stores, so it holds for the current dialog only after
// Prepare has run. The ids are those that kABRules and kABBRules give for spectroscopy data.
bool Anisotropies(const T&) { return before.templateId == 332 || before.templateId == 331; }

// Shorthand for a row with an edit box, its value, and the check box with the flag that goes with
// it. It has no bound and no condition; Cond adds the latter.
R Float(FieldRef (*field)(T&), float& v, const char* format, FieldRef (*check)(T&), int& vary,
        Conversion c = kAsIs) {
  return {field, v, format, c, kNoBound, check, vary};
}

// Rows of every two-component model, in the order they are filled.
std::vector<R> CommonRows() {
  // Several rows name the same box. For c1Edit and c2Edit the filling rows convert or replace the
  // value for display, while separate ReadOnly rows take the typed number unconverted. After OK,
  // CtotHetA and CtotHetB therefore hold micromolar numbers, or the ratio in CtotHetB, until
  // StoreFirstConcentrations converts them.
  return {
      {Fld<&T::c1Edit>, CtotHetACorrection, "%.3e", kAsIs, kNoBound, nullptr, {}, RowUse::Both,
       IsIsothermModel},
      {Fld<&T::c2Edit>, CtotHetBCorrection, "%.3e", kAsIs, kNoBound, nullptr, {}, RowUse::Both,
       IsIsothermModel},
      {Fld<&T::c1Edit>, before.one, "%g", kAsIs, kNoBound, nullptr, {}, RowUse::FillOnly,
       ConcsMissing},
      {Fld<&T::c2Edit>, before.one, "%g", kAsIs, kNoBound, nullptr, {}, RowUse::FillOnly,
       ConcsMissing},
      {Fld<&T::c1Edit>, CtotHetA, "%.5f", Conversion::Micro, kNoBound, nullptr, {},
       RowUse::FillOnly, ConcsShown},
      {Fld<&T::c2Edit>, CtotHetB, "%.5f", Conversion::Micro, kNoBound, nullptr, {},
       RowUse::FillOnly, BShown},
      {Fld<&T::c2Edit>, before.ratio, "%.5f", kAsIs, kNoBound, nullptr, {}, RowUse::FillOnly,
       RatioShown},
      // Typed numbers: micromolar, or the ratio.
      {Fld<&T::c1Edit>, CtotHetA, nullptr, kAsIs, kNoBound, nullptr, {}, RowUse::ReadOnly,
       NoIsothermModel},
      {Fld<&T::c2Edit>, CtotHetB, nullptr, kAsIs, kNoBound, nullptr, {}, RowUse::ReadOnly,
       NoIsothermModel},
      Float(Fld<&T::s4Edit>, logHetKa, "%.5f", Fld<&T::s4Ch>, VarylogHetKa),
      {Fld<&T::c1Ch>, VaryCtotHetA},
      {Fld<&T::c2Ch>, VaryCtotHetB},
      {Fld<&T::s1Edit>, before.extinctionA, "%.1f", kAsIs, kNoBound, nullptr, {}, RowUse::Both,
       Extinctions},
      {Fld<&T::c4Edit>, before.extinctionB, "%.1f", kAsIs, kNoBound, nullptr, {}, RowUse::Both,
       Extinctions},
      {Fld<&T::d1Edit>, AssocMassA, "%.5f"},
      {Fld<&T::d2Edit>, AssocMassB, "%.5f"},
      Float(Fld<&T::sHetAEdit>, SHetA, "%.3f", Fld<&T::sHetACh>, VarySHetA),
      Float(Fld<&T::sHetBEdit>, SHetB, "%.3f", Fld<&T::sHetBCh>, VarySHetB),
      Float(Fld<&T::sHetABEdit>, SHetAB, "%.3f", Fld<&T::sHetABCh>, VarySHetAB),
      {Fld<&T::s2Ch>, bSedEqMassConservation},
      Float(Fld<&T::s2Edit>, IncompetentFractA, "%.5f", Fld<&T::s3Ch>, VaryIncompetentFractA,
            Conversion::Unit),
      Float(Fld<&T::c3Edit>, IncompetentFractB, "%.5f", Fld<&T::c4Ch>, VaryIncompetentFractB,
            Conversion::Unit),
      // The linked titration models show their third parameter (dCp, nH+, the reference
      // co-solvent concentration) in these fields: the rate constant and its flag stay as they
      // are there.
      {Fld<&T::HetkoffEdit>, logHetkoff, "%.5f", kAsIs, kNoBound, Fld<&T::HetkoffCh>,
       VarylogHetkoff, RowUse::Both, NoLinkedTitration},
      Float(Fld<&T::HetEnthalpyABEdit>, HetEnthalpyAB, "%.5f", Fld<&T::HetEnthalpyABCh>,
            VaryHetEnthalpyAB),
  };
}

// The anisotropies of A + B with spectroscopy data: filled after the species, read before them.
std::vector<R> AnisotropyRows() {
  constexpr Conversion abs = Conversion::Absolute;
  // The first three rows apply to templates 332 and 331, and the fourth to 331 alone. Their boxes
  // and checks, such as rinoiseCh and fixeddtCh, carry other parameters in SelfAssociationRows, so
  // the two lists are not joined in one branch.
  return {
      {Fld<&T::toEdit>, AnisoA, "%.4f", abs, kNoBound, Fld<&T::fixeddtCh>, VaryAnisoA,
       RowUse::Both, Anisotropies},
      {Fld<&T::mxEdit>, AnisoB, "%.4f", abs, kNoBound, Fld<&T::rinoiseCh>, VaryAnisoB,
       RowUse::Both, Anisotropies},
      {Fld<&T::XSpecEditM>, AnisoAB, "%.4f", abs, kNoBound, Fld<&T::baselineCh>, VaryAnisoAB,
       RowUse::Both, Anisotropies},
      {Fld<&T::XSpecEditS>, AnisoABB, "%.4f", abs, kNoBound, Fld<&T::XSpecSCh>, VaryAnisoABB,
       RowUse::Both, [](const T&) { return before.templateId == 331; }},
  };
}

// Keeps the order of the parts and of the rows in them. That order matters where a later part
// names a box that an earlier one has already filled.
std::vector<R> JoinRows(std::initializer_list<std::vector<R>> parts) {
  std::vector<R> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

constexpr Is Y = Is::Yes, N = Is::No, _ = Is::Any;
// ChooseTemplate takes the first rule that matches, so order counts when rules overlap. Id 332 is
// also tested by Anisotropies; changing it here means changing it there.
constexpr TemplateRule kABRules[] = {
    {Y, _, N, _, _, 701}, {Y, _, Y, _, _, 912}, {N, Y, _, _, _, 332}, {N, N, _, Y, _, 1038},
    {N, N, _, _, Y, 1038}, {N, N, N, _, N, 314}, {N, N, Y, N, N, 914},
};

// ---- The shared steps before and after the dialog ----

}  // namespace

void Messages(platform::AppWindow* w, const char* text, const char* caption) {
  platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None, w);
}

namespace {

// Before the fill: links brought up to date, experiment 1's values into the dialog's scratch.
void Prepare(T&, int templateId) {
  // Runs before anything is copied below, so that the concentrations and the ratio read from
  // experiment 1 are the updated ones.
  UpdateABCConcs();
  // The two modes are saved because OK overwrites the globals: the follow-up needs both the old
  // and the new state to see what the user switched.
  before.massConservation = bSedEqMassConservation;
  before.molarRatio = bConcBMolarRatio;
  before.templateId = templateId;
  // Cleared first, since experiment 1 may be absent or have no ratios, and a ratio from an earlier
  // dialog must not be shown. The extinction coefficients need no reset: their rows apply only
  // when experiment 1 exists.
  before.ratio = 0;
  if (CExperiment* x = First()) {
    before.extinctionA = x->xExtinctionCoeffA;
    before.extinctionB = x->xExtinctionCoeffB;
    if (x->ABCMolarRatios) before.ratio = x->ABCMolarRatios[1];
  }
  // For isotherm data CtotHetA and CtotHetB are left alone, because the common rows show them as
  // corrections, not as concentrations of experiment 1.
  if (!bXpContainIsotherm && FirstHasConcs()) {
    // Index 1 holds A and index 2 holds B. In ratio mode B is derived: A = 2e-6 with ratio 1.5
    // gives CtotHetB = 3e-6, while the c2Edit box shows the 1.5 itself through before.ratio.
    CtotHetA = First()->pLocalConcentrations[1];
    CtotHetB = bConcBMolarRatio ? float(CtotHetA * before.ratio) : First()->pLocalConcentrations[2];
  }
}

// After the fill: the isotherm corrections' floating boxes, the concentration mode pair.
void ShowModes(T& b) {
  // Set on the record directly, after the fill has written c1Ch and c2Ch from VaryCtotHetA and
  // VaryCtotHetB; done earlier, the fill would overwrite it.
  if (bAllXpIsotherm && bIsoConcCorrectionFitA) b.c1Ch = 1;
  if (bAllXpIsotherm && bIsoConcCorrectionFitB) b.c2Ch = 1;
  // The two fields are opposite halves of one choice. CommonFollowUp reads back locBaselineCh
  // alone, so a zero there means molar ratio mode.
  b.locBaselineCh = Checked(!bConcBMolarRatio);
  b.globBaselineCh = Checked(bConcBMolarRatio);
}

bool UsePreviousRatio(platform::AppWindow* w) {
  return platform::MessageBox("use previous molar ratio for experiment 1?", "switch to molar ratio",
                              platform::Buttons::YesNo, platform::Icon::Question,
                              w) == platform::Answer::Yes;
}

}  // namespace

void StoreFirstConcentrations(platform::AppWindow* w, bool molarRatioBefore) {
  // Isotherm models typed corrections here, not concentrations, and without a concentration array
  // there is nowhere to store.
  if (bXpContainIsotherm || !FirstHasConcs()) return;
  CExperiment& x = *First();
  float* c = x.pLocalConcentrations;
  // The typed numbers are micromolar and the array is molar: a typed 2 is stored as 2e-6.
  c[1] = float(1e-6 * CtotHetA);
  // Provisional in ratio mode, where CtotHetB may be a ratio; the last line of the function then
  // replaces c[2].
  c[2] = float(1e-6 * CtotHetB);
  // With no stored ratios, or with concentration mode both before and after, B stays the
  // concentration just written.
  if (!x.ABCMolarRatios || (!molarRatioBefore && !bConcBMolarRatio)) return;
  float& ratio = x.ABCMolarRatios[1];
  // The mode did not change, so the number in the B box is a ratio. With A typed as 2 and the
  // ratio as 1.5, c[2] becomes 2e-6 * 1.5 = 3e-6.
  if (molarRatioBefore && bConcBMolarRatio) {
    ratio = CtotHetB;
  } else if (bConcBMolarRatio) {
    // Just switched to ratio mode: Yes keeps the stored ratio and ignores the typed B, No takes
    // the typed number as the new ratio.
    if (!UsePreviousRatio(w)) ratio = CtotHetB;
  } else if (!UsePreviousRatio(w)) {
    return;  // B stays as typed
  }
  // Reached also after leaving ratio mode with Yes, where B becomes a plain concentration computed
  // once from the stored ratio.
  c[2] = c[1] * ratio;
}

// Mass conservation after OK: velocity data and the molar-ratio mode need it.
void SwitchOnMassConservation(platform::AppWindow* w, bool wasOn) {
  // Entered only when the user left the constraint off. Velocity data switch it on without a
  // message of this block; ratio mode explains itself when equilibrium data are loaded.
  if (!bSedEqMassConservation) {
    // Slots count from 1 to iMaxExp, and empty ones are skipped.
    for (int s = 1; s <= iMaxExp; ++s)
      if (const CExperiment* x = ExperimentInSlot(s); x && x->ExperimentType == SEDVELOCITY)
        bSedEqMassConservation = true;
    if (!bSedEqMassConservation && bConcBMolarRatio) {
      if (bXpContainEquilibrium)
        Messages(w,
                 "switching on mass balance constraint!\n this is required for using molar ratio "
                 "B/A constraint",
                 "PROBLEM");
      bSedEqMassConservation = true;
    }
  }
  // wasOn is the state from before the dialog, so this reminder also appears when the user ticked
  // the box, and it can follow the message above.
  if (!wasOn && bSedEqMassConservation && bXpContainEquilibrium)
    Messages(w, "switching on mass balance constraint!\n Please initialize local concentrations!",
             "ATTENTION");
}

int ChooseTemplate(std::span<const TemplateRule> rules) {
  // The first match wins, so a specific rule has to stand before a more general one that would
  // also match.
  for (const TemplateRule& r : rules)
    if (Matches(r.nonParti, bWithNonPartiSpec) && Matches(r.spectroscopy, bXpContainSpectroscopy) &&
        Matches(r.titrations, bXpContainITC) && Matches(r.allTitrations, bAllXpITC) &&
        Matches(r.secondEdition, rOZUROVIVU != 0))
      return r.id;
  // No rule matched the loaded data.
  return 0;
}

namespace {

// The follow-up every two-component model shares after its rows are read back.
void CommonFollowUp(T& b, BranchContext& ctx) {
  // Must come before the two shared steps below, which compare the new mode with the old one or
  // act on it.
  bConcBMolarRatio = b.locBaselineCh == 0;
  StoreFirstConcentrations(ctx.window, before.molarRatio);
  // The rows read the coefficients into the scratch copy; this writes them to the experiment under
  // the same condition that showed them.
  if (Extinctions(b)) {
    First()->xExtinctionCoeffA = before.extinctionA;
    First()->xExtinctionCoeffB = before.extinctionB;
  }
  bWithEqNonIdeality = bWithHydrodynamicsdepkd = false;
  VaryEqSecondVirialB = 0;
  EqSecondVirialB = 0;
  // Follows the update of bConcBMolarRatio, because ratio mode can force the constraint on.
  SwitchOnMassConservation(ctx.window, before.massConservation);
  // Last, so that the links are renewed from the concentrations, ratio and modes stored above.
  UpdateABCConcs();
}

// ---- A + B <--> AB ----
int ABTemplate() { return ChooseTemplate(kABRules); }
std::span<const ParamRow> ABRows() {
  // Built on the first call and kept, so the returned span stays valid. The rows refer to the
  // global parameters and thus show current values in each later dialog.
  static const std::vector<R> rows =
      JoinRows({CommonRows(), NonPartiRows(nullptr), AnisotropyRows()});
  return rows;
}
// Chooses with the same function as the branch's template column, so that before.templateId agrees
// with the dialog that is shown.
void ABPrepare(T& b, BranchContext&) { Prepare(b, ABTemplate()); }
void ABAfterFill(T& b, BranchContext&) { ShowModes(b); }

// ---- Several sites and self-association ----
bool Trimer(const T&) { return bHetABTrimer; }
// The exact opposite of Trimer: paired rows use the two so that one box, such as mnEdit, serves a
// different variable in each case.
bool NotTrimer(const T&) { return !bHetABTrimer; }
// This condition and BBSelf overlap for bHetAABBCC2Site, which therefore gets both groups of rows
// as well as those of Ring.
bool AASelf(const T&) { return bHetAABC2Site || bHetAABBCC2Site; }     // (AA)BB, (AA)(BB)
bool BBSelf(const T&) { return bHetAABBCC2Site || bHetAABBCCHomoHetero; }  // (AA)(BB), (AB)(AB)
bool Ring(const T&) { return bHetAABBCC2Site; }

// Takes the row by value, sets its condition and returns the copy, which lets it wrap Float in a
// list.
R Cond(R r, bool (*when)(const T&)) {
  r.when = when;
  return r;
}

// The box names do not tell what is in them: for the trimer, sHetAAEdit holds SHetABBB and
// sHetBBEdit holds logHetkoff3, and the check beside a box may bear another box's name. Go by the
// variable in the row. The Trimer and NotTrimer rows of mnEdit and Hetkoff2Edit differ in the
// value but share one vary flag.
std::vector<R> SitesRows() {
  return {
      Cond(Float(Fld<&T::mnEdit>, logKa2Ka1ratiotrimer, "%.5f", Fld<&T::meniscusCh>,
                 VarylogKa2Ka1ratio), Trimer),
      Cond(Float(Fld<&T::mnEdit>, logKa2Ka1ratio, "%.5f", Fld<&T::meniscusCh>,
                 VarylogKa2Ka1ratio), NotTrimer),
      Float(Fld<&T::sHetABBEdit>, SHetABB, "%.5f", Fld<&T::sHetABBCh>, VarySHetABB),
      Cond(Float(Fld<&T::Hetkoff2Edit>, logHetkoff2trimer, "%.5f", Fld<&T::Hetkoff2Ch>,
                 VarylogHetkoff2), Trimer),
      Cond(Float(Fld<&T::Hetkoff2Edit>, logHetkoff2, "%.5f", Fld<&T::Hetkoff2Ch>,
                 VarylogHetkoff2), NotTrimer),
      Float(Fld<&T::HetEnthalpyABBEdit>, diffHetEnthalpyABB, "%.5f", Fld<&T::HetEnthalpyABBCh>,
            VaryHetEnthalpyABB),
      Cond(Float(Fld<&T::sHetAAEdit>, SHetABBB, "%.5f", Fld<&T::sHetAABBCh>, VarySHetABBB),
           Trimer),
      Cond(Float(Fld<&T::sHetAABEdit>, logKa3Ka1ratio, "%.5f", Fld<&T::autosgridCh>,
                 VarylogKa3Ka1ratio), Trimer),
      Cond(Float(Fld<&T::sHetBBEdit>, logHetkoff3, "%.5f", Fld<&T::sHetAABCh>, VarylogHetkoff3),
           Trimer),
      Cond(Float(Fld<&T::sHetAABBEdit>, diffHetEnthalpyABBB, "%.5f", Fld<&T::sHetBBCh>,
                 VaryHetEnthalpyABBB), Trimer),
  };
}

// The (A+A) models, in the order of the fill.
std::vector<R> SelfAssociationRows() {
  // Rows without a condition serve all three self-association models. The sgridEdit row is
  // FillOnly because logKb2b1ratio is not entered: SelfFollowUp computes it from the other
  // constants, and the box shows the result at the next opening.
  return {
      Float(Fld<&T::mnEdit>, logKa2Ka1ratio, "%.5f", Fld<&T::meniscusCh>, VarylogKa2Ka1ratio),
      Float(Fld<&T::d4Edit>, logHetKaAMoDi, "%.5f", Fld<&T::d4Ch>, VarylogHetKaAMoDi),
      Cond(Float(Fld<&T::s3Edit>, logHetKaA2, "%.5f", Fld<&T::comp4Ch>, VarylogHetKaA2), AASelf),
      Float(Fld<&T::sHetAAEdit>, SHetAA, "%.5f", Fld<&T::sHetAACh>, VarySHetAA),
      Cond(Float(Fld<&T::sHetAABEdit>, SHetAAB, "%.5f", Fld<&T::sHetAABCh>, VarySHetAAB), AASelf),
      Float(Fld<&T::sHetAABBEdit>, SHetAABB, "%.5f", Fld<&T::sHetAABBCh>, VarySHetAABB),
      Float(Fld<&T::HetEnthalpyAAEdit>, HetEnthalpyAA, "%.5f", Fld<&T::HetEnthalpyAACh>,
            VaryHetEnthalpyAA),
      Cond(Float(Fld<&T::HetEnthalpyAABEdit>, diffHetEnthalpyAAB, "%.5f",
                 Fld<&T::HetEnthalpyAABCh>, VaryHetEnthalpyAAB), AASelf),
      Float(Fld<&T::HetEnthalpyAABBEdit>, diffHetEnthalpyAABB, "%.5f",
            Fld<&T::HetEnthalpyAABBCh>, VaryHetEnthalpyAABB),
      Cond(Float(Fld<&T::boEdit>, logHetKaBMoDi, "%.5f", Fld<&T::rinoiseCh>, VarylogHetKaBMoDi),
           BBSelf),
      Cond(Float(Fld<&T::blEdit>, logHetKaB2, "%.5f", Fld<&T::timederivCh>, VarylogHetKaB2),
           Ring),
      {Fld<&T::sgridEdit>, logKb2b1ratio, "%.5f", kAsIs, kNoBound, nullptr, {}, RowUse::FillOnly,
       Ring},
      Cond(Float(Fld<&T::sHetBBEdit>, SHetBB, "%.5f", Fld<&T::sHetBBCh>, VarySHetBB), BBSelf),
      Cond(Float(Fld<&T::sHetABBEdit>, SHetABB, "%.5f", Fld<&T::sHetABBCh>, VarySHetABB), Ring),
      Cond(Float(Fld<&T::HetEnthalpyBBEdit>, HetEnthalpyBB, "%.5f", Fld<&T::HetEnthalpyBBCh>,
                 VaryHetEnthalpyBB), BBSelf),
      Cond(Float(Fld<&T::HetEnthalpyABBEdit>, diffHetEnthalpyABB, "%.5f",
                 Fld<&T::HetEnthalpyABBCh>, VaryHetEnthalpyABB), Ring),
      Cond({Fld<&T::fixeddtCh>, bHetAABBCC2SiteClosure}, Ring),
  };
}

// Id 331 is the one that brings in all four anisotropy rows, including AnisoABB.
constexpr TemplateRule kABBRules[] = {
    {Y, _, N, _, _, 702}, {Y, _, Y, _, _, 913}, {N, Y, _, _, _, 331}, {N, N, _, Y, _, 1039},
    {N, N, _, _, Y, 1039}, {N, N, N, _, N, 480}, {N, N, Y, N, N, 915},
};
// None of these ids is 331 or 332, so the anisotropy rows that SitesBranchRows includes stay out
// of use for this model.
constexpr TemplateRule kABBBRules[] = {
    {Y, _, N, _, _, 171}, {Y, _, Y, _, _, 170}, {N, _, _, Y, _, 1040},
    {N, _, _, _, Y, 1040}, {N, _, N, _, N, 172}, {N, _, Y, N, N, 174},
};
constexpr TemplateRule kAABBRules[] = {
    {Y, _, _, _, _, 703}, {N, _, _, _, Y, 1041}, {N, _, N, _, N, 685}, {N, _, Y, _, N, 926}};
constexpr TemplateRule kAAABBRules[] = {
    {Y, _, _, _, _, 704}, {N, _, _, _, Y, 1042}, {N, _, N, _, N, 686}, {N, _, Y, _, N, 927}};
constexpr TemplateRule kABABRules[] = {
    {Y, _, _, _, _, 337}, {N, _, _, _, Y, 1043}, {N, _, N, _, N, 338}, {N, _, Y, _, N, 339}};

// Serves both the two-site and the three-site branch with one static list; the row conditions are
// tested per dialog, which is why the list need not be rebuilt when the model changes.
std::span<const ParamRow> SitesBranchRows() {
  static const std::vector<R> rows =
      JoinRows({CommonRows(), SitesRows(), NonPartiRows(nullptr), AnisotropyRows()});
  return rows;
}
// Leaves out AnisotropyRows, whose checks fixeddtCh and rinoiseCh are used here for
// bHetAABBCC2SiteClosure and VarylogHetKaBMoDi.
std::span<const ParamRow> SelfBranchRows() {
  static const std::vector<R> rows =
      JoinRows({CommonRows(), SelfAssociationRows(), NonPartiRows(nullptr)});
  return rows;
}

// Turns a rule table into a function without arguments, as the branch table needs. A branch must
// name the same table here and in PrepareWith, or the stored id would differ from the template
// shown.
template <const auto& Rules>
int Choose() { return ChooseTemplate(Rules); }
template <const auto& Rules>
void PrepareWith(T& b, BranchContext& ctx) {
  Prepare(b, ChooseTemplate(Rules));
  // The (AA)BB and (AA)(BB) templates float log(K[AA]B/KAB) with the fourth species' box.
  ctx.diverted[4] = bHetAABC2Site || bHetAABBCC2Site;
}

void SelfFollowUp(T& b, BranchContext& ctx) {
  // The shared steps come first; the derived ratio below uses only constants that the rows have
  // already read back.
  CommonFollowUp(b, ctx);
  // The ratio follows from the other constants and is not free. With logHetKaA2 = 5,
  // logKa2Ka1ratio = -0.5, logHetKaAMoDi = 6, logHetKaB2 = 4.5 and logHetKaBMoDi = 5.5 it is 10 -
  // 0.5 + 6 - 9 - 5.5 = 1.
  if (bHetAABBCC2Site)
    logKb2b1ratio = 2 * logHetKaA2 + logKa2Ka1ratio + logHetKaAMoDi - 2 * logHetKaB2 -
                    logHetKaBMoDi;
}

// ---- Global titration linkage: only titrations, and no dialog with the species on ----
int LinkageTemplate(int id) {
  // Tested first, so the species decide even when some experiments are not titrations.
  if (bWithNonPartiSpec) return kNoDialog;
  return bAllXpITC ? id : kEndCommand;
}

// Returns the association constant, the enthalpy and the third parameter in this order, which
// CoSolventRows relies on by index. A null thirdVary leaves the third parameter without a check
// box.
std::vector<R> LinkageRows(const char* dH, float& thirdValue, const char* thirdFormat,
                           Conversion thirdConversion, int* thirdVary) {
  std::vector<R> rows = {
      Float(Fld<&T::s4Edit>, logKa25, "%.5f", Fld<&T::s4Ch>, VarylogKa25),
      Float(Fld<&T::HetEnthalpyABEdit>, deltaH25, dH, Fld<&T::HetEnthalpyABCh>, VarydeltaH25),
      {Fld<&T::HetkoffEdit>, thirdValue, thirdFormat, thirdConversion},
  };
  // The third row must stay last in the list above, as it is the one that receives the check and
  // flag here.
  if (thirdVary) {
    rows.back().check = Fld<&T::HetkoffCh>;
    rows.back().flag = *thirdVary;
  }
  return rows;
}

std::span<const ParamRow> TemperatureRows() {
  // The linkage rows follow CommonRows on purpose: both name s4Edit and HetEnthalpyABEdit, and
  // rows are filled in order, so logKa25 and deltaH25 are what these boxes end up showing. The
  // other linkage lists keep the same order.
  static const std::vector<R> rows =
      JoinRows({CommonRows(), LinkageRows("%.5f", HeatCapacity25, "%.2f", Conversion::Milli,
                                      &VaryHeatCapacity25),
            NonPartiRows(nullptr)});
  return rows;
}
std::span<const ParamRow> BufferRows() {
  static const std::vector<R> rows = JoinRows(
      {CommonRows(), LinkageRows("%.5f", pKafree, "%.2f", kAsIs, &VarypKafree),
       NonPartiRows(nullptr)});
  return rows;
}
std::span<const ParamRow> CoSolventRows() {
  static const std::vector<R> rows = [] {
    std::vector<R> own = LinkageRows("%.3f", ReferenceSaltConc, "%.2f", kAsIs, nullptr);
    // Row 1 is the enthalpy row. It keeps its box, check and format but is pointed at nlinkedion
    // and its flag, before the rows are copied into the joined list.
    own[1].value = nlinkedion;
    own[1].flag = Varynlinkedion;
    return JoinRows({CommonRows(), own, NonPartiRows(nullptr)});
  }();
  return rows;
}
std::span<const ParamRow> ProtonRows() {
  // Used for the heat capacity rows, so that all three show and read their values on the same
  // scale.
  constexpr Conversion milli = Conversion::Milli;
  // The protonation parameters borrow boxes named for s values and enthalpies, for example
  // sHetBBEdit for pKafree. SelfAssociationRows uses the same boxes for its own values and must
  // not be joined with this list.
  static const std::vector<R> rows = JoinRows(
      {CommonRows(),
       LinkageRows("%.5f", HeatCapacity25, "%.2f", milli, &VaryHeatCapacity25),
       {Float(Fld<&T::sHetBBEdit>, pKafree, "%.4f", Fld<&T::sHetBBCh>, VarypKafree),
        Float(Fld<&T::sHetAABBEdit>, deltaHprotonationfree, "%.4f", Fld<&T::sHetAABBCh>,
              VarydeltaHprotonationfree),
        Float(Fld<&T::sHetAAEdit>, deltaCpprotonationfree, "%.4f", Fld<&T::sHetAACh>,
              VarydeltaCpprotonationfree, milli),
        Float(Fld<&T::sHetAABEdit>, deltapKacomplex_free, "%.4f", Fld<&T::sHetAABCh>,
              VarydeltapKacomplex_free),
        Float(Fld<&T::sHetABBEdit>, deltadeltaHHprotonationcomplex_free, "%.4f",
              Fld<&T::sHetABBCh>, VarydeltadeltaHHprotonationcomplex_free),
        Float(Fld<&T::HetEnthalpyABBEdit>, deltadeltaCpprotonationcomplex_free, "%.4f",
              Fld<&T::HetEnthalpyABBCh>, VarydeltadeltaCpprotonationcomplex_free, milli)},
       NonPartiRows(nullptr)});
  return rows;
}

template <int Id>
int Linkage() { return LinkageTemplate(Id); }
// Passes the plain id, not the result of LinkageTemplate, which may be kNoDialog or kEndCommand
// instead of a template.
template <int Id>
void LinkagePrepare(T& b, BranchContext&) { Prepare(b, Id); }

// Each entry ties a model flag to its template choice, rows and steps, and the parts must agree:
// the same id or rule table stands in the choice and in the prepare step. SelfFollowUp goes with
// the entries that use SelfBranchRows. The kOwnsToEdit and kOwnsMxEdit flags stand on the two
// entries whose templates can be 332 or 331, where the anisotropy rows use toEdit and mxEdit.
const ModelBranch kTwoComponentBranches[] = {
    {"A + B", [] { return bHetABC; }, ABTemplate, ABRows, ABPrepare, ABAfterFill, CommonFollowUp,
     nullptr, kOwnsToEdit | kOwnsMxEdit},
    {"linked co-solvent", [] { return bHetABCGlobalITCSalt; }, Linkage<572>, CoSolventRows,
     LinkagePrepare<572>, ABAfterFill, CommonFollowUp},
    {"temperature variation", [] { return bHetABCGlobalITCTemp; }, Linkage<571>,
     TemperatureRows, LinkagePrepare<571>, ABAfterFill, CommonFollowUp},
    {"buffer protonation", [] { return bHetABCGlobalITCBuffer; }, Linkage<576>, BufferRows,
     LinkagePrepare<576>, ABAfterFill, CommonFollowUp},
    {"two sites", [] { return bHetABC2Site; }, Choose<kABBRules>, SitesBranchRows,
     PrepareWith<kABBRules>, ABAfterFill, CommonFollowUp, nullptr, kOwnsToEdit | kOwnsMxEdit},
    {"three sites", [] { return bHetABTrimer; }, Choose<kABBBRules>, SitesBranchRows,
     PrepareWith<kABBBRules>, ABAfterFill, CommonFollowUp},
    {"(AA)BB", [] { return bHetAABC2Site; }, Choose<kAABBRules>, SelfBranchRows,
     PrepareWith<kAABBRules>, ABAfterFill, SelfFollowUp},
    {"(AA)(BB)", [] { return bHetAABBCC2Site; }, Choose<kAAABBRules>, SelfBranchRows,
     PrepareWith<kAAABBRules>, ABAfterFill, SelfFollowUp},
    {"(AB)(AB)", [] { return bHetAABBCCHomoHetero; }, Choose<kABABRules>, SelfBranchRows,
     PrepareWith<kABABRules>, ABAfterFill, SelfFollowUp},
    {"proton linkage", [] { return bHetABCGlobalITCTempPHBuffer; }, Linkage<570>, ProtonRows,
     LinkagePrepare<570>, ABAfterFill, CommonFollowUp},
};

}  // namespace

// The span views a static array, so callers may keep it.
std::span<const ModelBranch> TwoComponentBranches() { return kTwoComponentBranches; }
