// The global parameter dialogs of the three-component hetero-association models A + B + C: one
// table of the rows of A, B, C and the complexes AB and AC, the rows of the ternary complex (or
// the anisotropies of the competitive model), the non-participating species, and one follow-up
// after OK: forced settings, non-ideality off, mass conservation.
#include <vector>

#include "dialogs/model_branches.h"
#include "experiment/experiment.h"
#include "platform/app_window.h"

namespace {

using T = TTransferStruct;
using R = ParamRow;
constexpr Conversion kPlainABC = Conversion::Plain;

// Carries the flag from AbcPrepare to AbcFollowUp. It holds one value, so a second prepare before
// the follow-up would overwrite the first.
bool abcMassConservationBefore = false;
float abcZero = 0;  // what the competitive model shows in the unused ternary fields

R AbcRow(FieldRef (*field)(T&), float& v, const char* format, FieldRef (*check)(T&), int& vary,
         Conversion c = kPlainABC, bool (*when)(const T&) = nullptr) {
  return {field, v, format, c, kNoBound, check, vary, RowUse::Both, when};
}

// These three conditions choose among rows that share a field, so no two may hold at once. They
// ignore their argument and read the program-wide flags at the time of the call.
bool Triple(const T&) { return bHetABCTriple; }
bool CompetitivePlain(const T&) { return bHetABC_comp && !bXpContainSpectroscopy; }
bool CompetitiveAniso(const T&) { return bHetABC_comp && bXpContainSpectroscopy; }

// Rows of AB and AC, after those of the components.
std::vector<R> AbcSharedRows() {
  // Fields are reused here, so their names don't tell the parameter: the AB enthalpy sits in
  // eqVirialBEdit with the box sHetBBCh, while sHetBBEdit holds the AC enthalpy. Change a pairing
  // by this table, not by the name.
  std::vector<R> out = AbcComponentRows(nullptr);
  const std::vector<R> own = {
      AbcRow(Fld<&T::d4Edit>, logHetKa, "%.5f", Fld<&T::d4Ch>, VarylogHetKa),
      AbcRow(Fld<&T::sHetAAEdit>, SHetAB, "%.5f", Fld<&T::sHetAACh>, VarySHetAB),
      AbcRow(Fld<&T::eqVirialBEdit>, HetEnthalpyAB, "%.2f", Fld<&T::sHetBBCh>, VaryHetEnthalpyAB),
      AbcRow(Fld<&T::s1Edit>, logHetkoff, "%.2f", Fld<&T::comp2Ch>, VarylogHetkoff),
      AbcRow(Fld<&T::s4Edit>, logHetKAC, "%.5f", Fld<&T::s4Ch>, VarylogHetKAC),
      AbcRow(Fld<&T::sHetABEdit>, SHetAC, "%.5f", Fld<&T::sHetABCh>, VarySHetAC),
      AbcRow(Fld<&T::sHetBBEdit>, HetEnthalpyAC, "%.2f", Fld<&T::eqFloatVirialBCh>,
             VaryHetEnthalpyAC),
      AbcRow(Fld<&T::d3Edit>, logHetkoffAC, "%.2f", Fld<&T::rinoiseCh>, VarylogHetkoffAC),
      {Fld<&T::s2Ch>, bSedEqMassConservation},
  };
  out.insert(out.end(), own.begin(), own.end());
  return out;
}

// The five fields of the ternary complex: its parameters (triple), zeros (competitive) or the
// anisotropies (competitive with spectroscopy data).
struct TernaryField {
  FieldRef (*field)(T&);
  FieldRef (*check)(T&);
  float& value;
  int& vary;
  const char* format;
  float& aniso;
  int& varyAniso;
};
// Each entry gives one field and its box two possible parameters. For example, s3Edit shows
// logHetABCcoop in the triple model and AnisoA in the competitive model with spectroscopy data.
const TernaryField kTernary[] = {
    {Fld<&T::s3Edit>, Fld<&T::comp4Ch>, logHetABCcoop, VarylogHetABCcoop, "%.5f", AnisoA,
     VaryAnisoA},
    {Fld<&T::sHetAABEdit>, Fld<&T::sHetAABCh>, SHetABC, VarySHetABC, "%.5f", AnisoB, VaryAnisoB},
    {Fld<&T::mnEdit>, Fld<&T::meniscusCh>, HetEnthalpyddABC, VaryHetEnthalpyddABC, "%.2f", AnisoC,
     VaryAnisoC},
    {Fld<&T::sHetAABBEdit>, Fld<&T::sHetAABBCh>, logHetkoffABCdissoCcoop,
     VarylogHetkoffABCdissoCcoop, "%.2f", AnisoAB, VaryAnisoAB},
    {Fld<&T::blEdit>, Fld<&T::c3Ch>, logHetkoffABCdissoBcoop, VarylogHetkoffABCdissoBcoop, "%.2f",
     AnisoAC, VaryAnisoAC},
};

// Each of the five fields gets three rows, told apart by their conditions, 15 in all. The middle
// row refers to abcZero and has no check box, so the ternary parameter itself is not tied to the
// field in that case.
std::vector<R> TernaryRows() {
  std::vector<R> out;
  for (const TernaryField& t : kTernary) {
    out.push_back(AbcRow(t.field, t.value, t.format, t.check, t.vary, kPlainABC, Triple));
    out.push_back({t.field, abcZero, t.format, kPlainABC, kNoBound, nullptr, {}, RowUse::FillOnly,
                   CompetitivePlain});
    out.push_back(AbcRow(t.field, t.aniso, "%.4f", t.check, t.varyAniso, Conversion::Absolute,
                         CompetitiveAniso));
  }
  return out;
}

std::span<const ParamRow> AbcRows() {
  // The table is built at the first call and kept, so the returned span stays valid. Anything that
  // can change between two openings of the dialog must therefore be a row condition, not a test
  // made while building.
  static const std::vector<R> rows = [] {
    std::vector<R> out = AbcSharedRows();
    for (const auto& part : {TernaryRows(), NonPartiRows(nullptr)})
      out.insert(out.end(), part.begin(), part.end());
    return out;
  }();
  return rows;
}

constexpr Is kY = Is::Yes, kN = Is::No, kAny = Is::Any;
// The rows overlap: No in the first column with Yes in the fourth fits both 1044 and 929. The
// general row stands last, and new special cases belong above it.
constexpr TemplateRule kTripleRules[] = {
    {kY, kAny, kAny, kAny, kAny, 930},
    {kN, kAny, kAny, kY, kAny, 1044},
    {kN, kAny, kAny, kAny, kY, 1044},
    {kN, kAny, kAny, kAny, kAny, 929},
};
constexpr TemplateRule kCompetitiveRules[] = {
    {kY, kY, kAny, kAny, kAny, 372},
    {kY, kN, kAny, kAny, kAny, 355},
    {kN, kY, kAny, kAny, kAny, 373},
    {kN, kN, kAny, kY, kAny, 1045},
    {kN, kN, kAny, kAny, kY, 1045},
    {kN, kN, kAny, kAny, kAny, 356},
};

int TripleTemplate() { return ChooseTemplate(kTripleRules); }
int CompetitiveTemplate() { return ChooseTemplate(kCompetitiveRules); }

void AbcPrepare(T&, BranchContext& ctx) { abcMassConservationBefore = AbcPrepareTotals(ctx); }
void AbcAfterFill(T& b, BranchContext&) { AbcShowModes(b, true); }

// The ternary parameters and their floating flags are cleared for the competitive model, whatever
// a triple model left in them. The anisotropies edited through the same fields keep their values.
// This comes before AbcFinish, which ends by updating the concentrations.
void AbcFollowUp(T& b, BranchContext& ctx) {
  if (bHetABC_comp)
    for (const TernaryField& t : kTernary) {
      t.value = 0;
      t.vary = 0;
    }
  AbcFinish(b, ctx, abcMassConservationBefore);
}

// Both models share the rows and the three steps and differ in their test and template. The row
// conditions make the shared table fit either one.
const ModelBranch kAbcBranches[] = {
    {"A + B + C triple", [] { return bHetABCTriple; }, TripleTemplate, AbcRows, AbcPrepare,
     AbcAfterFill, AbcFollowUp},
    {"A + B + C competitive", [] { return bHetABC_comp; }, CompetitiveTemplate, AbcRows,
     AbcPrepare, AbcAfterFill, AbcFollowUp},
};

}  // namespace

std::span<const ModelBranch> ThreeComponentBranches() { return kAbcBranches; }

std::vector<ParamRow> AbcComponentRows(bool (*cWhen)(const TTransferStruct&)) {
  constexpr Conversion unit = Conversion::Unit;
  std::vector<R> rows = {
      {Fld<&T::c1Ch>, VaryCtotHetA},
      AbcRow(Fld<&T::d1Edit>, AssocMassA, "%.1f", Fld<&T::d1Ch>, VaryMassA),
      AbcRow(Fld<&T::sHetAEdit>, SHetA, "%.4f", Fld<&T::sHetACh>, VarySHetA),
      AbcRow(Fld<&T::s2Edit>, IncompetentFractA, "%.5f", Fld<&T::s3Ch>, VaryIncompetentFractA, unit),
      {Fld<&T::c2Ch>, VaryCtotHetB},
      AbcRow(Fld<&T::d2Edit>, AssocMassB, "%.1f", Fld<&T::d2Ch>, VaryMassB),
      AbcRow(Fld<&T::sHetBEdit>, SHetB, "%.4f", Fld<&T::sHetBCh>, VarySHetB),
      AbcRow(Fld<&T::c3Edit>, IncompetentFractB, "%.5f", Fld<&T::c4Ch>, VaryIncompetentFractB, unit),
      {Fld<&T::comp1Ch>, VaryCtotHetC},
      AbcRow(Fld<&T::c4Edit>, AssocMassC, "%.1f", Fld<&T::d3Ch>, VaryMassC),
      AbcRow(Fld<&T::c1Edit>, SHetC, "%.4f", Fld<&T::sHetABBCh>, VarySHetC),
      AbcRow(Fld<&T::c2Edit>, IncompetentFractC, "%.5f", Fld<&T::bottomCh>, VaryIncompetentFractC,
             unit),
  };
  // Rows 0 to 3 belong to A, 4 to 7 to B and 8 to 11 to C, so cWhen reaches the rows of C alone.
  // Adding a row to A or B moves this start index.
  for (std::size_t i = 8; i < rows.size(); ++i) rows[i].when = cWhen;
  return rows;
}

// Returns the mass conservation flag as it is before the dialog, whose s2Ch row can change it. The
// caller keeps it for AbcFinish.
bool AbcPrepareTotals(BranchContext& ctx) {
  UpdateABCConcs();
  // comp1Ch, comp2Ch and comp4Ch float parameters here, never species.
  ctx.diverted[1] = ctx.diverted[2] = ctx.diverted[4] = true;
  // Without an experiment in slot 1, or without its local concentrations, the three totals keep
  // their former values.
  const CExperiment* x = ExperimentInSlot(1);
  if (x && x->pLocalConcentrations) {
    CtotHetA = x->pLocalConcentrations[1];
    CtotHetB = x->pLocalConcentrations[2];
    CtotHetC = x->pLocalConcentrations[3];
    // The ratio takes precedence over the stored entry for B: a total of 2.0 for A and a ratio of
    // 1.5 give 3.0.
    if (bConcBMolarRatio && x->ABCMolarRatios) CtotHetB = CtotHetA * x->ABCMolarRatios[1];
  }
  return bSedEqMassConservation;
}

void AbcShowModes(TTransferStruct& b, bool withC) {
  const struct {
    bool& fit;
    CheckState T::*box;
  } corrections[] = {{bIsoConcCorrectionFitA, &T::c1Ch},
                     {bIsoConcCorrectionFitB, &T::c2Ch},
                     {bIsoConcCorrectionFitC, &T::comp1Ch}};
  // Boxes are only set here, never cleared. c1Ch, c2Ch and comp1Ch also belong to the rows of the
  // floating totals, so this must run after the fill. With withC false, comp1Ch is left alone.
  for (const auto& c : corrections)
    if (bAllXpIsotherm && c.fit && (withC || c.box != &T::comp1Ch)) b.*c.box = 1;
  b.locBaselineCh = Checked(!bConcBMolarRatio);
  b.globBaselineCh = Checked(bConcBMolarRatio);
}

void AbcFinish(TTransferStruct& b, BranchContext& ctx, bool massConservationBefore) {
  // Only locBaselineCh is read back, since AbcShowModes sets the two boxes as opposites: cleared
  // means B follows the molar ratio.
  bConcBMolarRatio = b.locBaselineCh == 0;
  bWithEqNonIdeality = bWithHydrodynamicsdepkd = false;
  VaryEqSecondVirialB = 0;
  EqSecondVirialB = 0;
  // The earlier flag is handed over because bSedEqMassConservation may have changed with the
  // dialog. UpdateABCConcs comes last, once the ratio mode and the forced settings are in place.
  SwitchOnMassConservation(ctx.window, massConservationBefore);
  UpdateABCConcs();
}
