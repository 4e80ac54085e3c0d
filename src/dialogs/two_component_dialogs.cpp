// The global parameter dialogs of the two-component hetero-association models. They share one
// table of common rows (concentrations of experiment 1, masses, s values, incompetent fractions,
// binding constants), the non-participating species and one follow-up after OK: experiment 1's
// concentrations and B/A molar ratio, mass conservation, non-ideality off. A model adds its rows
// and its template choice.
#include <vector>

#include "dialogs/model_branches.h"
#include "experiment/experiment.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {

using T = TTransferStruct;
using R = ParamRow;
constexpr Conversion kPlain = Conversion::Plain;

// ---- What the dialog keeps from before it opened ----
struct Before {
  bool massConservation = false;
  bool molarRatio = false;
  int templateId = 0;
  double one = 1;            // shown when experiment 1 has no concentrations
  double ratio = 0;          // experiment 1's B/A molar ratio
  float extinctionA = 0, extinctionB = 0;
};
Before before;

CExperiment* First() { return ExperimentInSlot(1); }
bool FirstHasConcs() { return First() && First()->pLocalConcentrations; }

bool Isotherm(const T&) { return bXpContainIsotherm; }
bool NoIsotherm(const T&) { return !bXpContainIsotherm; }
bool ConcsShown(const T&) { return !bXpContainIsotherm && FirstHasConcs(); }
bool ConcsMissing(const T&) { return !bXpContainIsotherm && !FirstHasConcs(); }
bool BShown(const T& b) { return ConcsShown(b) && !bConcBMolarRatio; }
bool RatioShown(const T& b) { return ConcsShown(b) && bConcBMolarRatio; }
bool Extinctions(const T&) { return First() && !bXpContainSpectroscopy; }
bool Anisotropies(const T&) { return before.templateId == 332 || before.templateId == 331; }

R Float(FieldRef (*field)(T&), float& v, const char* format, FieldRef (*check)(T&), int& vary,
        Conversion c = kPlain) {
  return {field, v, format, c, kNoBound, check, vary};
}

// Rows of every two-component model, in the order they are filled.
std::vector<R> CommonRows() {
  return {
      {Fld<&T::c1Edit>, CtotHetACorrection, "%.3e", kPlain, kNoBound, nullptr, {}, RowUse::Both,
       Isotherm},
      {Fld<&T::c2Edit>, CtotHetBCorrection, "%.3e", kPlain, kNoBound, nullptr, {}, RowUse::Both,
       Isotherm},
      {Fld<&T::c1Edit>, before.one, "%g", kPlain, kNoBound, nullptr, {}, RowUse::FillOnly,
       ConcsMissing},
      {Fld<&T::c2Edit>, before.one, "%g", kPlain, kNoBound, nullptr, {}, RowUse::FillOnly,
       ConcsMissing},
      {Fld<&T::c1Edit>, CtotHetA, "%.5f", Conversion::Micro, kNoBound, nullptr, {},
       RowUse::FillOnly, ConcsShown},
      {Fld<&T::c2Edit>, CtotHetB, "%.5f", Conversion::Micro, kNoBound, nullptr, {},
       RowUse::FillOnly, BShown},
      {Fld<&T::c2Edit>, before.ratio, "%.5f", kPlain, kNoBound, nullptr, {}, RowUse::FillOnly,
       RatioShown},
      // Typed numbers: micromolar, or the ratio.
      {Fld<&T::c1Edit>, CtotHetA, nullptr, kPlain, kNoBound, nullptr, {}, RowUse::ReadOnly,
       NoIsotherm},
      {Fld<&T::c2Edit>, CtotHetB, nullptr, kPlain, kNoBound, nullptr, {}, RowUse::ReadOnly,
       NoIsotherm},
      Float(Fld<&T::s4Edit>, logHetKa, "%.5f", Fld<&T::s4Ch>, VarylogHetKa),
      {Fld<&T::c1Ch>, VaryCtotHetA},
      {Fld<&T::c2Ch>, VaryCtotHetB},
      {Fld<&T::s1Edit>, before.extinctionA, "%.1f", kPlain, kNoBound, nullptr, {}, RowUse::Both,
       Extinctions},
      {Fld<&T::c4Edit>, before.extinctionB, "%.1f", kPlain, kNoBound, nullptr, {}, RowUse::Both,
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
      Float(Fld<&T::HetkoffEdit>, logHetkoff, "%.5f", Fld<&T::HetkoffCh>, VarylogHetkoff),
      Float(Fld<&T::HetEnthalpyABEdit>, HetEnthalpyAB, "%.5f", Fld<&T::HetEnthalpyABCh>,
            VaryHetEnthalpyAB),
  };
}

// The anisotropies of A + B with spectroscopy data: filled after the species, read before them.
std::vector<R> AnisotropyRows() {
  constexpr Conversion abs = Conversion::Absolute;
  return {
      {Fld<&T::toEdit>, AnisoA, "%.4f", abs, kNoBound, Fld<&T::fixeddtCh>, VaryAnisoA,
       RowUse::Both, Anisotropies},
      {Fld<&T::mxEdit>, AnisoB, "%.4f", abs, kNoBound, Fld<&T::rinoiseCh>, VaryAnisoB,
       RowUse::Both, Anisotropies},
      {Fld<&T::XSpecEditM>, AnisoAB, "%.4f", abs, kNoBound, Fld<&T::baselineCh>, VaryAnisoAB,
       RowUse::Both, Anisotropies},
  };
}

std::vector<R> Join(std::initializer_list<std::vector<R>> parts) {
  std::vector<R> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---- Template choice: the first rule that matches ----
enum class Is : char { Any, Yes, No };
struct TemplateRule {
  Is nonParti, spectroscopy, titrations, allTitrations, secondEdition;
  int id;
};

bool Matches(Is want, bool have) { return want == Is::Any || (want == Is::Yes) == have; }

int ChooseTemplate(std::span<const TemplateRule> rules) {
  for (const TemplateRule& r : rules)
    if (Matches(r.nonParti, bWithNonPartiSpec) && Matches(r.spectroscopy, bXpContainSpectroscopy) &&
        Matches(r.titrations, bXpContainITC) && Matches(r.allTitrations, bAllXpITC) &&
        Matches(r.secondEdition, rOZUROVIVU != 0))
      return r.id;
  return 0;
}

constexpr Is Y = Is::Yes, N = Is::No, _ = Is::Any;
constexpr TemplateRule kABRules[] = {
    {Y, _, N, _, _, 701}, {Y, _, Y, _, _, 912}, {N, Y, _, _, _, 332}, {N, N, _, Y, _, 1038},
    {N, N, _, _, Y, 1038}, {N, N, N, _, N, 314}, {N, N, Y, N, N, 914},
};

// ---- The shared steps before and after the dialog ----

void Messages(TXLAWindow* w, const char* text, const char* caption) {
  platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None, w);
}

// Before the fill: links brought up to date, experiment 1's values into the dialog's scratch.
void Prepare(T&, int templateId) {
  UpdateABCConcs();
  before.massConservation = bSedEqMassConservation;
  before.molarRatio = bConcBMolarRatio;
  before.templateId = templateId;
  before.ratio = 0;
  if (CExperiment* x = First()) {
    before.extinctionA = x->xExtinctionCoeffA;
    before.extinctionB = x->xExtinctionCoeffB;
    if (x->ABCMolarRatios) before.ratio = x->ABCMolarRatios[1];
  }
  if (!bXpContainIsotherm && FirstHasConcs()) {
    CtotHetA = First()->pLocalConcentrations[1];
    CtotHetB = bConcBMolarRatio ? float(CtotHetA * before.ratio) : First()->pLocalConcentrations[2];
  }
}

// After the fill: the isotherm corrections' floating boxes, the concentration mode pair.
void ShowModes(T& b) {
  if (bAllXpIsotherm && bIsoConcCorrectionFitA) b.c1Ch = 1;
  if (bAllXpIsotherm && bIsoConcCorrectionFitB) b.c2Ch = 1;
  b.locBaselineCh = Checked(!bConcBMolarRatio);
  b.globBaselineCh = Checked(bConcBMolarRatio);
}

bool UsePreviousRatio(TXLAWindow* w) {
  return platform::MessageBox("use previous molar ratio for experiment 1?", "switch to molar ratio",
                              platform::Buttons::YesNo, platform::Icon::Question,
                              w) == platform::Answer::Yes;
}

// Experiment 1's concentrations from the typed micromolar values, then its B/A mode rules.
void StoreConcentrations(TXLAWindow* w) {
  if (bXpContainIsotherm || !FirstHasConcs()) return;
  CExperiment& x = *First();
  float* c = x.pLocalConcentrations;
  c[1] = float(1e-6 * CtotHetA);
  c[2] = float(1e-6 * CtotHetB);
  if (!x.ABCMolarRatios || (!before.molarRatio && !bConcBMolarRatio)) return;
  float& ratio = x.ABCMolarRatios[1];
  if (before.molarRatio && bConcBMolarRatio) {
    ratio = CtotHetB;
  } else if (bConcBMolarRatio) {
    if (!UsePreviousRatio(w)) ratio = CtotHetB;
  } else if (!UsePreviousRatio(w)) {
    return;  // B stays as typed
  }
  c[2] = c[1] * ratio;
}

// Mass conservation after OK: velocity data and the molar-ratio mode need it.
void MassConservation(TXLAWindow* w) {
  if (!bSedEqMassConservation) {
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
  if (!before.massConservation && bSedEqMassConservation && bXpContainEquilibrium)
    Messages(w, "switching on mass balance constraint!\n Please initialize local concentrations!",
             "ATTENTION");
}

// The follow-up every two-component model shares after its rows are read back.
void CommonFollowUp(T& b, BranchContext& ctx) {
  bConcBMolarRatio = b.locBaselineCh == 0;
  StoreConcentrations(ctx.window);
  if (Extinctions(b)) {
    First()->xExtinctionCoeffA = before.extinctionA;
    First()->xExtinctionCoeffB = before.extinctionB;
  }
  bWithEqNonIdeality = bWithHydrodynamicsdepkd = false;
  VaryEqSecondVirialB = 0;
  EqSecondVirialB = 0;
  MassConservation(ctx.window);
  UpdateABCConcs();
}

// ---- A + B <--> AB ----
int ABTemplate() { return ChooseTemplate(kABRules); }
std::span<const ParamRow> ABRows() {
  static const std::vector<R> rows = Join({CommonRows(), NonPartiRows(nullptr), AnisotropyRows()});
  return rows;
}
void ABPrepare(T& b, BranchContext&) { Prepare(b, ABTemplate()); }
void ABAfterFill(T& b, BranchContext&) { ShowModes(b); }

// ---- Global titration linkage: only titrations, and no dialog with the species on ----
int LinkageTemplate(int id) {
  if (bWithNonPartiSpec) return kNoDialog;
  return bAllXpITC ? id : kEndCommand;
}

std::vector<R> LinkageRows(const char* dH, float& thirdValue, const char* thirdFormat,
                           Conversion thirdConversion, int* thirdVary) {
  std::vector<R> rows = {
      Float(Fld<&T::s4Edit>, logKa25, "%.5f", Fld<&T::s4Ch>, VarylogKa25),
      Float(Fld<&T::HetEnthalpyABEdit>, deltaH25, dH, Fld<&T::HetEnthalpyABCh>, VarydeltaH25),
      {Fld<&T::HetkoffEdit>, thirdValue, thirdFormat, thirdConversion},
  };
  if (thirdVary) {
    rows.back().check = Fld<&T::HetkoffCh>;
    rows.back().flag = *thirdVary;
  }
  return rows;
}

std::span<const ParamRow> TemperatureRows() {
  static const std::vector<R> rows =
      Join({CommonRows(), LinkageRows("%.5f", HeatCapacity25, "%.2f", Conversion::Milli,
                                      &VaryHeatCapacity25),
            NonPartiRows(nullptr)});
  return rows;
}
std::span<const ParamRow> BufferRows() {
  static const std::vector<R> rows = Join(
      {CommonRows(), LinkageRows("%.5f", pKafree, "%.2f", kPlain, &VarypKafree),
       NonPartiRows(nullptr)});
  return rows;
}
std::span<const ParamRow> CoSolventRows() {
  static const std::vector<R> rows = [] {
    std::vector<R> own = LinkageRows("%.3f", ReferenceSaltConc, "%.2f", kPlain, nullptr);
    own[1].value = nlinkedion;
    own[1].flag = Varynlinkedion;
    return Join({CommonRows(), own, NonPartiRows(nullptr)});
  }();
  return rows;
}
std::span<const ParamRow> ProtonRows() {
  constexpr Conversion milli = Conversion::Milli;
  static const std::vector<R> rows = Join(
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
template <int Id>
void LinkagePrepare(T& b, BranchContext&) { Prepare(b, Id); }

const ModelBranch kBranches[] = {
    {"A + B", [] { return bHetABC; }, ABTemplate, ABRows, ABPrepare, ABAfterFill, CommonFollowUp,
     nullptr, kOwnsToEdit | kOwnsMxEdit},
    {"linked co-solvent", [] { return bHetABCGlobalITCSalt; }, Linkage<572>, CoSolventRows,
     LinkagePrepare<572>, ABAfterFill, CommonFollowUp},
    {"temperature variation", [] { return bHetABCGlobalITCTemp; }, Linkage<571>,
     TemperatureRows, LinkagePrepare<571>, ABAfterFill, CommonFollowUp},
    {"buffer protonation", [] { return bHetABCGlobalITCBuffer; }, Linkage<576>, BufferRows,
     LinkagePrepare<576>, ABAfterFill, CommonFollowUp},
    {"proton linkage", [] { return bHetABCGlobalITCTempPHBuffer; }, Linkage<570>, ProtonRows,
     LinkagePrepare<570>, ABAfterFill, CommonFollowUp},
};

}  // namespace

std::span<const ModelBranch> TwoComponentBranches() { return kBranches; }
