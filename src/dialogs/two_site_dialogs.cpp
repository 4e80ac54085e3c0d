// The global parameter dialogs of the models in which A (or, in competition, A and C) carries two
// sites for B: the BABC triple and the non-symmetric BAB model, the ABBCC triple and the three
// two-site competition models (microscopic, macroscopic, competition of B and C for A). They
// share the rows of the components, the nine rows of A's two B sites, the rows of C and its
// complexes and one follow-up after OK; a model adds its rows, its template choice and the
// floating flags it forces off.
#include <vector>

#include "dialogs/model_branches.h"
#include "experiment/experiment.h"
#include "platform/app_window.h"

namespace {

using T = TTransferStruct;
using R = ParamRow;
constexpr Conversion kPlainSite = Conversion::Plain;
constexpr Conversion kAbsSite = Conversion::Absolute;

// What the dialog keeps from before it opened.
struct SiteBefore {
  bool massConservation = false;
  bool molarRatio = false;
  float ratio = 0;  // experiment 1's B/A molar ratio
};
SiteBefore siteBefore;
int siteNoFlag = 0;  // a cleared box

R SiteRow(FieldRef (*field)(T&), float& v, const char* format, FieldRef (*check)(T&), int& vary,
          bool (*when)(const T&) = nullptr, Conversion c = kPlainSite) {
  return {field, v, format, c, kNoBound, check, vary, RowUse::Both, when};
}
// A box cleared before the dialog and not read back.
R Cleared(FieldRef (*box)(T&), bool (*when)(const T&)) {
  return {box, siteNoFlag, nullptr, kPlainSite, kNoBound, nullptr, {}, RowUse::FillOnly, when};
}

std::vector<R> JoinSite(std::initializer_list<std::vector<R>> parts) {
  std::vector<R> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---- Which model, which data ----
bool BabcTriple(const T&) { return bHetABBCTriple; }
bool TwoSite(const T&) { return bHetABC2Site_indep; }
bool NotTwoSite(const T&) { return !bHetABC2Site_indep; }
bool AbbccTriple(const T&) { return bHetABBCCTriple; }
bool Competing(const T&) {
  return bHetABC2Site_comp || bHetABC2Site_compMACRO || bHetABC2Site_comp2;
}
bool CompetingAniso(const T& b) { return Competing(b) && bXpContainSpectroscopy; }
bool ASite(const T&) { return bHetABC2Site_comp2; }
bool ASiteAniso(const T&) { return bHetABC2Site_comp2 && bXpContainSpectroscopy; }
bool TwoSiteAniso(const T&) { return bHetABC2Site_indep && bXpContainSpectroscopy; }

CExperiment* SiteFirst() { return ExperimentInSlot(1); }
bool SiteFirstHasConcs() { return SiteFirst() && SiteFirst()->pLocalConcentrations; }
bool SiteIsotherm(const T& b) { return TwoSite(b) && bXpContainIsotherm; }
bool SiteNoIsotherm(const T& b) { return TwoSite(b) && !bXpContainIsotherm; }
bool SiteConcsShown(const T& b) { return SiteNoIsotherm(b) && SiteFirstHasConcs(); }
bool SiteBShown(const T& b) { return SiteConcsShown(b) && !bConcBMolarRatio; }
bool SiteRatioShown(const T& b) { return SiteConcsShown(b) && bConcBMolarRatio; }

// ---- Rows ----
// The two-site model's totals: experiment 1's A and B (micromolar, B or the B/A ratio), or the
// correction factors of isotherm data.
std::vector<R> TwoSiteConcentrationRows() {
  const auto row = [](FieldRef (*field)(T&), StateRef v, const char* format, Conversion c,
                      RowUse use, bool (*when)(const T&)) {
    return R{field, v, format, c, kNoBound, nullptr, {}, use, when};
  };
  constexpr Conversion micro = Conversion::Micro;
  return {
      row(Fld<&T::c1Edit>, CtotHetACorrection, "%.3e", kPlainSite, RowUse::Both, SiteIsotherm),
      row(Fld<&T::c2Edit>, CtotHetBCorrection, "%.3e", kPlainSite, RowUse::Both, SiteIsotherm),
      row(Fld<&T::c1Edit>, CtotHetA, "%.5f", micro, RowUse::FillOnly, SiteConcsShown),
      row(Fld<&T::c2Edit>, CtotHetB, "%.5f", micro, RowUse::FillOnly, SiteBShown),
      row(Fld<&T::c2Edit>, siteBefore.ratio, "%.5f", kPlainSite, RowUse::FillOnly, SiteRatioShown),
      // Typed numbers as they stand: micromolar, or the ratio.
      row(Fld<&T::c1Edit>, CtotHetA, nullptr, kPlainSite, RowUse::ReadOnly, SiteNoIsotherm),
      row(Fld<&T::c2Edit>, CtotHetB, nullptr, kPlainSite, RowUse::ReadOnly, SiteNoIsotherm),
  };
}

// Components: A and B always, C except in the two-site model (which clears C's boxes).
std::vector<R> SiteComponentRows() {
  std::vector<R> rows = AbcComponentRows(NotTwoSite);
  for (auto box : {Fld<&T::comp1Ch>, Fld<&T::d3Ch>, Fld<&T::sHetABBCh>, Fld<&T::bottomCh>})
    rows.push_back(Cleared(box, TwoSite));
  return rows;
}

// A's two sites for B: every model of this file.
std::vector<R> TwoBSiteRows() {
  return {
      SiteRow(Fld<&T::d4Edit>, logHetKa, "%.5f", Fld<&T::d4Ch>, VarylogHetKa),
      SiteRow(Fld<&T::sHetAAEdit>, SHetAB, "%.5f", Fld<&T::sHetAACh>, VarySHetAB),
      SiteRow(Fld<&T::eqVirialBEdit>, HetEnthalpyAB, "%.5f", Fld<&T::sHetBBCh>, VaryHetEnthalpyAB),
      SiteRow(Fld<&T::s1Edit>, logHetKab2Kab, "%.5f", Fld<&T::comp2Ch>, VarylogHetKab2Kab),
      SiteRow(Fld<&T::grEdit>, SHetAB2AB, "%.5f", Fld<&T::eqWithHydrodynkdCh>, VarySHetAB2AB),
      SiteRow(Fld<&T::HetkoffEdit>, HetEnthalpyAB2AB, "%.5f", Fld<&T::HetkoffCh>,
              VaryHetEnthalpyAB2AB),
      SiteRow(Fld<&T::Hetkoff2Edit>, logCoopAB12, "%.5f", Fld<&T::baselineCh>, VarylogCoopAB12),
      SiteRow(Fld<&T::sHetABBEdit>, SHetABB, "%.5f", Fld<&T::Hetkoff2Ch>, VarySHetABB),
      SiteRow(Fld<&T::boEdit>, HetEnthalpyABB, "%.5f", Fld<&T::HetkoffAACh>, VaryHetEnthalpyABB),
  };
}

// C's interaction (with A in the BABC triple, with B in the two-site ternary models) and the six
// rows of its complexes; the two-site model clears the nine boxes.
std::vector<R> CRows() {
  const auto withA = [](const T& b) { return BabcTriple(b); };
  const auto withB = [](const T& b) { return !BabcTriple(b) && !TwoSite(b); };
  std::vector<R> rows = {
      SiteRow(Fld<&T::s4Edit>, logHetKAC, "%.5f", Fld<&T::s4Ch>, VarylogHetKAC, withA),
      SiteRow(Fld<&T::sHetABEdit>, SHetAC, "%.5f", Fld<&T::sHetABCh>, VarySHetAC, withA),
      SiteRow(Fld<&T::sHetBBEdit>, HetEnthalpyAC, "%.2f", Fld<&T::eqFloatVirialBCh>,
              VaryHetEnthalpyAC, withA),
      SiteRow(Fld<&T::s4Edit>, logHetKBC, "%.5f", Fld<&T::s4Ch>, VarylogHetKBC, withB),
      SiteRow(Fld<&T::sHetABEdit>, SHetBC, "%.5f", Fld<&T::sHetABCh>, VarySHetBC, withB),
      SiteRow(Fld<&T::sHetBBEdit>, HetEnthalpyBC, "%.2f", Fld<&T::eqFloatVirialBCh>,
              VaryHetEnthalpyBC, withB),
      SiteRow(Fld<&T::s3Edit>, logHetAB1Ccoop, "%.5f", Fld<&T::comp4Ch>, VarylogHetAB1Ccoop,
              NotTwoSite),
      SiteRow(Fld<&T::sHetAABEdit>, SHetABC, "%.5f", Fld<&T::sHetAABCh>, VarySHetABC, NotTwoSite),
      SiteRow(Fld<&T::mnEdit>, HetEnthalpyddABC, "%.5f", Fld<&T::meniscusCh>,
              VaryHetEnthalpyddABC, NotTwoSite),
      SiteRow(Fld<&T::sHetAABBEdit>, logHetAB2Ccoop, "%.5f", Fld<&T::sHetAABBCh>,
              VarylogHetAB2Ccoop, NotTwoSite),
      SiteRow(Fld<&T::blEdit>, SHetAB2Cratio, "%.5f", Fld<&T::c3Ch>, VarySHetAB2Cratio, NotTwoSite),
      SiteRow(Fld<&T::d3Edit>, HetEnthalphyAB2Cratio, "%.5f", Fld<&T::rinoiseCh>,
              VaryHetEnthalphyAB2Cratio, NotTwoSite),
  };
  for (auto box : {Fld<&T::s4Ch>, Fld<&T::sHetABCh>, Fld<&T::eqFloatVirialBCh>, Fld<&T::comp4Ch>,
                   Fld<&T::sHetAABCh>, Fld<&T::meniscusCh>, Fld<&T::sHetAABBCh>, Fld<&T::c3Ch>,
                   Fld<&T::rinoiseCh>})
    rows.push_back(Cleared(box, TwoSite));
  return rows;
}

// The nine extension fields: the ABBCC triple's ternary complexes (the BABC triple uses the first
// three), or the anisotropies of the competition models with spectroscopy data.
struct ExtensionField {
  FieldRef (*field)(T&);
  FieldRef (*check)(T&);
  float& value;
  int& vary;
  float& aniso;
  int& varyAniso;
  const char* anisoFormat;
};
const ExtensionField kExtension[] = {
    {Fld<&T::HetEnthalpyABBEdit>, Fld<&T::HetEnthalpyABCh>, HetBABCCoop, VaryHetBABCCoop, AnisoA,
     VaryAnisoA, "%.4f"},
    {Fld<&T::HetEnthalpyABEdit>, Fld<&T::eqWithVirialBCh>, SHetBABC, VarySHetBABC, AnisoB,
     VaryAnisoB, "%.4f"},
    {Fld<&T::HetEnthalpyAABEdit>, Fld<&T::HetEnthalpyAABCh>, HetEnthalpyBABC, VaryHetEnthalpyBABC,
     AnisoC, VaryAnisoC, "%.4f"},
    {Fld<&T::HetkoffAAEdit>, Fld<&T::HetEnthalpyAACh>, HetCBABCoop, VaryHetCBABCoop, AnisoAB,
     VaryAnisoAB, "%.4f"},
    {Fld<&T::HetEnthalpyAAEdit>, Fld<&T::HetEnthalpyAABBCh>, RSHetCBAB, VarySHetCBAB,
     AnisoBAABratio, VaryAnisoBAABratio, "%.4f"},
    {Fld<&T::HetEnthalpyAABBEdit>, Fld<&T::HetEnthalpyBBCh>, HetEnthalpyCBABratio,
     VaryHetEnthalpyCBAB, AnisoABB, VaryAnisoABB, "%.5f"},
    {Fld<&T::toEdit>, Fld<&T::HetEnthalpyABBCh>, HetCBABCCoop, VaryHetCBABCCoop, AnisoCB,
     VaryAnisoCB, "%.5f"},
    {Fld<&T::HetEnthalpyBBEdit>, Fld<&T::comp3Ch>, SHetCBABC, VarySHetCBABC, AnisoBCCBratio,
     VaryAnisoBCCBratio, "%.5f"},
    {Fld<&T::sgridEdit>, Fld<&T::timederivCh>, HetEnthalpydCBABC, VaryHetEnthalpydCBABC, AnisoBCB,
     VaryAnisoBCB, "%.5f"},
};
constexpr std::size_t kBabcExtensions = 3;

bool BothTriples(const T& b) { return AbbccTriple(b) || BabcTriple(b); }
// The two-site model clears the BABC triple's three, the competition models all nine boxes.
bool NoTriple(const T& b) { return TwoSite(b) || Competing(b); }

std::vector<R> ExtensionRows() {
  std::vector<R> rows;
  std::size_t i = 0;
  for (const ExtensionField& e : kExtension) {
    const bool babc = i++ < kBabcExtensions;
    rows.push_back(SiteRow(e.field, e.value, "%.5f", e.check, e.vary,
                           babc ? BothTriples : AbbccTriple));
    rows.push_back(Cleared(e.check, babc ? NoTriple : Competing));
  }
  return rows;
}

// The competition models' own rows, filled after the species: the anisotropies (with
// spectroscopy data) over the extension fields, and the A-site model's BAC and CAB rows.
std::vector<R> CompetitionRows() {
  std::vector<R> rows = {
      SiteRow(Fld<&T::mxEdit>, AnisoBAC, "%.5f", Fld<&T::fixeddtCh>, VaryAnisoBAC, ASiteAniso,
              kAbsSite),
      SiteRow(Fld<&T::filenameEdit>, AnisoCABBACratio, "%.5f", Fld<&T::autosgridCh>,
              VaryAnisoCABBACratio, ASiteAniso, kAbsSite),
  };
  for (const ExtensionField& e : kExtension)
    rows.push_back(SiteRow(e.field, e.aniso, e.anisoFormat, e.check, e.varyAniso, CompetingAniso,
                           kAbsSite));
  const std::vector<R> own = {
      SiteRow(Fld<&T::KBACEdit>, HetBABCCoop, "%.5f", Fld<&T::KBACCh>, VaryHetBABCCoop, ASite),
      SiteRow(Fld<&T::sBACEdit>, SHetBABC, "%.5f", Fld<&T::sBACCh>, VarySHetBABC, ASite),
      SiteRow(Fld<&T::dHBACEdit>, HetEnthalpyBABC, "%.5f", Fld<&T::dHBACCh>, VaryHetEnthalpyBABC,
              ASite),
      SiteRow(Fld<&T::KCABEdit>, HetCBABCoop, "%.5f", Fld<&T::KCABCh>, VaryHetCBABCoop, ASite),
      SiteRow(Fld<&T::sCABEdit>, RSHetCBAB, "%.5f", Fld<&T::sCABCh>, VarySHetCBAB, ASite),
      SiteRow(Fld<&T::dHCABEdit>, HetEnthalpyCBABratio, "%.5f", Fld<&T::dHCABCh>,
              VaryHetEnthalpyCBAB, ASite),
  };
  rows.insert(rows.end(), own.begin(), own.end());
  return rows;
}

// The two-site model's anisotropies over the fields of C's complexes, filled after the species.
std::vector<R> TwoSiteAnisotropyRows() {
  return {
      SiteRow(Fld<&T::s3Edit>, AnisoA, "%.4f", Fld<&T::comp4Ch>, VaryAnisoA, TwoSiteAniso,
              kAbsSite),
      SiteRow(Fld<&T::sHetAABEdit>, AnisoB, "%.4f", Fld<&T::sHetAABCh>, VaryAnisoB, TwoSiteAniso,
              kAbsSite),
      SiteRow(Fld<&T::mnEdit>, AnisoAB, "%.4f", Fld<&T::meniscusCh>, VaryAnisoAB, TwoSiteAniso,
              kAbsSite),
      SiteRow(Fld<&T::sHetAABBEdit>, AnisoBAABratio, "%.4f", Fld<&T::sHetAABBCh>,
              VaryAnisoBAABratio, TwoSiteAniso, kAbsSite),
      SiteRow(Fld<&T::blEdit>, AnisoABB, "%.4f", Fld<&T::c3Ch>, VaryAnisoABB, TwoSiteAniso,
              kAbsSite),
  };
}

// One table for every model of this file, in the order of the fill; each row applies to the
// models its condition names.
std::span<const ParamRow> SiteRows() {
  static const std::vector<R> rows = JoinSite(
      {TwoSiteConcentrationRows(), SiteComponentRows(), TwoBSiteRows(), CRows(), ExtensionRows(),
       {{Fld<&T::s2Ch>, bSedEqMassConservation}}, NonPartiRows(nullptr), CompetitionRows(),
       TwoSiteAnisotropyRows()});
  return rows;
}

// ---- Floating flags forced off after OK ----
struct ForcedOff {
  bool (*when)();
  std::vector<int*> flags;
};
const std::vector<ForcedOff>& ForcedOffTable() {
  static const std::vector<ForcedOff> table = {
      // The two-site model has no C.
      {[] { return bHetABC2Site_indep; },
       {&VaryCtotHetC, &VaryMassC, &VarySHetC, &VaryIncompetentFractC, &VarylogHetKAC,
        &VarySHetAC, &VaryHetEnthalpyAC, &VarylogHetAB1Ccoop, &VarySHetABC,
        &VaryHetEnthalpyddABC, &VarylogHetAB2Ccoop, &VarySHetAB2Cratio,
        &VaryHetEnthalphyAB2Cratio, &VaryHetBABCCoop, &VarySHetBABC, &VaryHetEnthalpyBABC}},
      // The competition models have none of the ABBCC triple's ternary complexes; the A-site
      // model floats six of those parameters as BAC and CAB by its own boxes.
      {[] { return bHetABC2Site_comp || bHetABC2Site_compMACRO; },
       {&VaryHetBABCCoop, &VarySHetBABC, &VaryHetEnthalpyBABC, &VaryHetCBABCoop, &VarySHetCBAB,
        &VaryHetEnthalpyCBAB}},
      {[] { return bHetABC2Site_comp || bHetABC2Site_compMACRO || bHetABC2Site_comp2; },
       {&VaryHetCBABCCoop, &VarySHetCBABC, &VaryHetEnthalpydCBABC}},
      // The macroscopic constants leave the site ratios out.
      {[] { return bHetABC2Site_compMACRO; },
       {&VarySHetABC, &VaryHetEnthalpyddABC, &VarylogHetKab2Kab, &VarySHetAB2AB,
        &VaryHetEnthalpyAB2AB, &VarylogHetAB1Ccoop}},
      {[] { return bHetABC2Site_compMACRO && bXpContainSpectroscopy; },
       {&VaryAnisoBAABratio, &VaryAnisoBCCBratio}},
  };
  return table;
}

// ---- Template choice ----
constexpr Is kSY = Is::Yes, kSN = Is::No, kS_ = Is::Any;
// Species, spectroscopy, titrations, only titrations, second edition.
constexpr TemplateRule kBabcRules[] = {
    {kSY, kS_, kSN, kS_, kS_, 946}, {kSY, kS_, kSY, kS_, kS_, 943}, {kSN, kS_, kSN, kS_, kSN, 945},
    {kSN, kS_, kSY, kS_, kS_, 1046}, {kSN, kS_, kS_, kS_, kSY, 1046},
};
constexpr TemplateRule kTwoSiteRules[] = {
    {kSY, kSY, kS_, kS_, kS_, 374}, {kSY, kSN, kSN, kS_, kS_, 363}, {kSY, kSN, kSY, kS_, kS_, 362},
    {kSN, kSY, kS_, kS_, kS_, 375}, {kSN, kSN, kSN, kS_, kSN, 366},
    {kSN, kSN, kS_, kSY, kS_, 1047}, {kSN, kSN, kSY, kSN, kS_, 364},
    {kSN, kSN, kS_, kSN, kSY, 364},
};
constexpr TemplateRule kAbbccRules[] = {
    {kSY, kS_, kSN, kS_, kS_, 952}, {kSY, kS_, kSY, kS_, kS_, 949}, {kSN, kS_, kSN, kS_, kSN, 951},
    {kSN, kS_, kS_, kSY, kS_, 1048}, {kSN, kS_, kS_, kS_, kSY, 1048},
    {kSN, kS_, kSY, kSN, kSN, 948},
};
// The three competition models share one pattern: species and spectroscopy, species, titrations.
template <int WithAniso, int WithNoITC, int WithITC, int Aniso, int Plain, int Titration,
          int Mixed>
constexpr TemplateRule kCompetitionRules[] = {
    {kSY, kSY, kS_, kS_, kS_, WithAniso}, {kSY, kSN, kSN, kS_, kS_, WithNoITC},
    {kSY, kSN, kSY, kS_, kS_, WithITC}, {kSN, kSY, kS_, kS_, kS_, Aniso},
    {kSN, kSN, kSN, kS_, kSN, Plain}, {kSN, kSN, kS_, kSY, kS_, Titration},
    {kSN, kSN, kS_, kS_, kSY, Titration}, {kSN, kSN, kSY, kSN, kSN, Mixed},
};

template <const auto& Rules>
int SiteChoose() { return ChooseTemplate(Rules); }

// ---- Before and after the dialog ----
void SitePrepare(T&, BranchContext& ctx) {
  siteBefore.molarRatio = bConcBMolarRatio;
  if (!bHetABC2Site_indep) {
    siteBefore.massConservation = AbcPrepareTotals(ctx);
    return;
  }
  // The two-site model: A and B of experiment 1 as the dialog shows them.
  UpdateABCConcs();
  siteBefore.massConservation = bSedEqMassConservation;
  ctx.diverted[1] = ctx.diverted[2] = ctx.diverted[4] = true;
  siteBefore.ratio = 0;
  if (CExperiment* x = SiteFirst(); x && x->ABCMolarRatios) siteBefore.ratio = x->ABCMolarRatios[1];
  if (!bXpContainIsotherm && SiteFirstHasConcs()) {
    CtotHetA = SiteFirst()->pLocalConcentrations[1];
    CtotHetB = bConcBMolarRatio ? CtotHetA * siteBefore.ratio
                                : SiteFirst()->pLocalConcentrations[2];
  }
}

void SiteAfterFill(T& b, BranchContext&) { AbcShowModes(b, !bHetABC2Site_indep); }

void SiteFollowUp(T& b, BranchContext& ctx) {
  if (bHetABC2Site_indep) {
    bConcBMolarRatio = b.locBaselineCh == 0;
    StoreFirstConcentrations(ctx.window, siteBefore.molarRatio);
  }
  for (const ForcedOff& f : ForcedOffTable())
    if (f.when())
      for (int* flag : f.flags) *flag = 0;
  AbcFinish(b, ctx, siteBefore.massConservation);
}

std::span<const ParamRow> SiteBranchRows() { return SiteRows(); }

const ModelBranch kSiteBranches[] = {
    {"BABC triple", [] { return bHetABBCTriple; }, SiteChoose<kBabcRules>, SiteBranchRows,
     SitePrepare, SiteAfterFill, SiteFollowUp},
    {"non-symmetric two sites", [] { return bHetABC2Site_indep; }, SiteChoose<kTwoSiteRules>,
     SiteBranchRows, SitePrepare, SiteAfterFill, SiteFollowUp, nullptr, kOwnsGrEdit},
    {"ABBCC triple", [] { return bHetABBCCTriple; }, SiteChoose<kAbbccRules>, SiteBranchRows,
     SitePrepare, SiteAfterFill, SiteFollowUp},
    {"two-site competition", [] { return bHetABC2Site_comp; },
     SiteChoose<kCompetitionRules<376, 368, 367, 377, 369, 1049, 371>>, SiteBranchRows,
     SitePrepare, SiteAfterFill, SiteFollowUp},
    {"two-site competition, macroscopic", [] { return bHetABC2Site_compMACRO; },
     SiteChoose<kCompetitionRules<556, 557, 558, 559, 560, 1050, 562>>, SiteBranchRows,
     SitePrepare, SiteAfterFill, SiteFollowUp},
    {"competition for A's two sites", [] { return bHetABC2Site_comp2; },
     SiteChoose<kCompetitionRules<394, 396, 397, 482, 483, 1051, 485>>, SiteBranchRows,
     SitePrepare, SiteAfterFill, SiteFollowUp},
};

}  // namespace

std::span<const ModelBranch> TwoSiteBranches() { return kSiteBranches; }
