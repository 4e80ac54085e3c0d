// Parameter-file blocks of the three-component models: the triple complex family and the two-site
// family, each built from runs of lines chosen by the model flags.
#include <initializer_list>

#include "model/param_table_builders.h"
#include "model/state.h"

namespace paramtables {
namespace {

bool IsHetABCComp() { return bHetABC_comp; }
// Used by the two-site family only; the triple complex family contains the A-C run
// unconditionally.
bool HasACComplex() { return bHetABBCTriple || bHetABC2Site_indep; }
// Defined as the complement, so a two-site block has either the A-C run or the B-C run, never both
// and never neither. A new two-site model gets the B-C run unless it is added to HasACComplex.
bool HasBCComplex() { return !HasACComplex(); }
// Names the four two-site models that HasACComplex leaves out. When a model is added, both lists
// have to be considered together.
bool HasCBABCComplex() {
  return bHetABBCCTriple || bHetABC2Site_comp || bHetABC2Site_compMACRO || bHetABC2Site_comp2;
}
bool IsHetABC2SiteIndep() { return bHetABC2Site_indep; }
// The same models as HasCBABCComplex except bHetABBCCTriple, which has the extra complexes but no
// anisotropy lines.
bool IsTwoSiteCompetition() { return bHetABC2Site_comp || bHetABC2Site_compMACRO || bHetABC2Site_comp2; }
bool IsHetABC2SiteComp2() { return bHetABC2Site_comp2; }

// The first 24 lines of both families. The three masses have no floating flag here, unlike the
// values around them.
const Lines kThreeComponentHead = {
    Fl("VaryCtotHetA", VaryCtotHetA),
    Fl("VaryCtotHetB", VaryCtotHetB),
    Fl("VaryCtotHetC", VaryCtotHetC),
    F("IncompetentFractA", IncompetentFractA),
    Fl("VaryIncompetentFractA", VaryIncompetentFractA),
    F("IncompetentFractB", IncompetentFractB),
    Fl("VaryIncompetentFractB", VaryIncompetentFractB),
    F("IncompetentFractC", IncompetentFractC),
    Fl("VaryIncompetentFractC", VaryIncompetentFractC),
    F("AssocMassA", AssocMassA),
    F("AssocMassB", AssocMassB),
    F("AssocMassC", AssocMassC),
    F("SHetA", SHetA),
    Fl("VarySHetA", VarySHetA),
    F("SHetB", SHetB),
    Fl("VarySHetB", VarySHetB),
    F("SHetC", SHetC),
    Fl("VarySHetC", VarySHetC),
    F("SHetAB", SHetAB),
    Fl("VarySHetAB", VarySHetAB),
    F("logHetKa", logHetKa),
    Fl("VarylogHetKa", VarylogHetKa),
    F("HetEnthalpyAB", HetEnthalpyAB),
    Fl("VaryHetEnthalpyAB", VaryHetEnthalpyAB),
};
// Eleven lines: two flags, six for the non-participating species, the optimiser and two for its
// vbar. The two shared runs are defined in another source file, and Group takes just their
// address, so it does not matter which file's tables are constructed first.
const Lines kThreeComponentOptions = {
    Fl("bSedEqMassConservation", bSedEqMassConservation),
    Fl("bConcBMolarRatio", bConcBMolarRatio),
    Group(kNonParticipating),
    Kind(LineKind::Optimiser),
    Group(kNonParticipatingVbar),
};
// Stands last in both families, after the optional anisotropy runs, so its line numbers depend on
// the model.
const Lines kThreeComponentCorrections = {
    D("CtotHetACorrection", CtotHetACorrection),
    D("CtotHetBCorrection", CtotHetBCorrection),
    D("CtotHetCCorrection", CtotHetCCorrection),
    Group(kConcCorrection),
};
// Used whole by kTripleComplex and conditionally by kTwoSiteFamily, so a change here alters the
// layout of both.
const Lines kACComplex = {
    F("SHetAC", SHetAC),         Fl("VarySHetAC", VarySHetAC),
    F("logHetKAC", logHetKAC),   Fl("VarylogHetKAC", VarylogHetKAC),
    F("HetEnthalpyAC", HetEnthalpyAC), Fl("VaryHetEnthalpyAC", VaryHetEnthalpyAC),
};
// Twenty lines, six of them from the A-C run. The "koff1" line stores into logHetkoff, the
// variable the self-association tables use under the same label.
const Lines kTripleComplex = {
    F("koff1", logHetkoff),
    Fl("VarylogHetkoff", VarylogHetkoff),
    Group(kACComplex),
    F("logHetkoffAC", logHetkoffAC),
    Fl("VarylogHetkoffAC", VarylogHetkoffAC),
    F("SHetABC", SHetABC),
    Fl("VarySHetABC", VarySHetABC),
    F("logHetABCcoop", logHetABCcoop),
    Fl("VarylogHetABCcoop", VarylogHetABCcoop),
    F("HetEnthalpyddABC", HetEnthalpyddABC),
    Fl("VaryHetEnthalpyddABC", VaryHetEnthalpyddABC),
    F("logHetkoffABCdissoCcoop", logHetkoffABCdissoCcoop),
    Fl("VarylogHetkoffABCdissoCcoop", VarylogHetkoffABCdissoCcoop),
    F("logHetkoffABCdissoBcoop", logHetkoffABCdissoBcoop),
    Fl("VarylogHetkoffABCdissoBcoop", VarylogHetkoffABCdissoBcoop),
};
const Lines kTwoSiteComplexes = {
    F("SHetAB2AB", SHetAB2AB),
    Fl("VarySHetAB2AB", VarySHetAB2AB),
    F("logHetKab2Kab", logHetKab2Kab),
    Fl("VarylogHetKab2Kab", VarylogHetKab2Kab),
    F("HetEnthalpyAB2AB", HetEnthalpyAB2AB),
    Fl("VaryHetEnthalpyAB2AB", VaryHetEnthalpyAB2AB),
    F("SHetABB", SHetABB),
    Fl("VarySHetABB", VarySHetABB),
    F("logCoopAB12", logCoopAB12),
    Fl("VarylogCoopAB12", VarylogCoopAB12),
    F("HetEnthalpyABB", HetEnthalpyABB),
    Fl("VaryHetEnthalpyABB", VaryHetEnthalpyABB),
};
const Lines kBCComplex = {
    F("SHetBC", SHetBC),         Fl("VarySHetBC", VarySHetBC),
    F("logHetKBC", logHetKBC),   Fl("VarylogHetKBC", VarylogHetKBC),
    F("HetEnthalpyBC", HetEnthalpyBC), Fl("VaryHetEnthalpyBC", VaryHetEnthalpyBC),
};
// SHetABC and HetEnthalpyddABC are the same variables that kTripleComplex uses. The two runs
// belong to different families, so neither table lists them twice.
const Lines kBABCComplex = {
    F("SHetABC", SHetABC),
    Fl("VarySHetABC", VarySHetABC),
    F("logHetAB1Ccoop", logHetAB1Ccoop),
    Fl("VarylogHetAB1Ccoop", VarylogHetAB1Ccoop),
    F("HetEnthalpyddABC", HetEnthalpyddABC),
    Fl("VaryHetEnthalpyddABC", VaryHetEnthalpyddABC),
    F("SHetAB2Cratio", SHetAB2Cratio),
    Fl("VarySHetAB2Cratio", VarySHetAB2Cratio),
    F("logHetAB2Ccoop", logHetAB2Ccoop),
    Fl("VarylogHetAB2Ccoop", VarylogHetAB2Ccoop),
    F("HetEnthalphyAB2Cratio", HetEnthalphyAB2Cratio),
    Fl("VaryHetEnthalphyAB2Cratio", VaryHetEnthalphyAB2Cratio),
    F("SHetBABC", SHetBABC),
    Fl("VarySHetBABC", VarySHetBABC),
    F("HetBABCCoop", HetBABCCoop),
    Fl("VaryHetBABCCoop", VaryHetBABCCoop),
    F("HetEnthalpyBABC", HetEnthalpyBABC),
    Fl("VaryHetEnthalpyBABC", VaryHetEnthalpyBABC),
};
// The flag labels do not simply add "Vary" to the value's name: "RSHetCBAB" goes with
// "VarySHetCBAB", and "HetEnthalpyCBABratio" with "VaryHetEnthalpyCBAB". The pairs are therefore
// spelled out rather than generated as in AnisotropyRun.
const Lines kCBABCComplex = {
    F("RSHetCBAB", RSHetCBAB),
    Fl("VarySHetCBAB", VarySHetCBAB),
    F("HetCBABCoop", HetCBABCoop),
    Fl("VaryHetCBABCoop", VaryHetCBABCoop),
    F("HetEnthalpyCBABratio", HetEnthalpyCBABratio),
    Fl("VaryHetEnthalpyCBAB", VaryHetEnthalpyCBAB),
    F("SHetCBABC", SHetCBABC),
    Fl("VarySHetCBABC", VarySHetCBABC),
    F("HetCBABCCoop", HetCBABCCoop),
    Fl("VaryHetCBABCCoop", VaryHetCBABCCoop),
    F("HetEnthalpydCBABC", HetEnthalpydCBABC),
    Fl("VaryHetEnthalpydCBABC", VaryHetEnthalpydCBABC),
};

// An anisotropy run: each value followed by its floating flag "Vary" + name.
struct Aniso {
  const char* name;
  // Both pointers must refer to variables that outlive the tables, because their addresses end up
  // in the lines.
  float* value;
  int* vary;
};
// Gives two lines for an entry: {"AnisoA", &AnisoA, &VaryAnisoA} becomes a float line "AnisoA" and
// a flag line "VaryAnisoA". The variables are not read here, only their addresses are kept, so the
// result can be built during static initialisation.
Lines AnisotropyRun(std::initializer_list<Aniso> run) {
  Lines l;
  for (const Aniso& a : run) {
    l.push_back(F(a.name, *a.value));
    l.push_back(Fl(std::string("Vary") + a.name, *a.vary));
  }
  return l;
}
const Lines kAnisotropyABC = AnisotropyRun({{"AnisoA", &AnisoA, &VaryAnisoA},
                                            {"AnisoB", &AnisoB, &VaryAnisoB},
                                            {"AnisoC", &AnisoC, &VaryAnisoC},
                                            {"AnisoAB", &AnisoAB, &VaryAnisoAB},
                                            {"AnisoAC", &AnisoAC, &VaryAnisoAC}});
// Five entries, ten lines, none of them for C.
const Lines kAnisotropyTwoSite = AnisotropyRun({{"AnisoA", &AnisoA, &VaryAnisoA},
                                                {"AnisoB", &AnisoB, &VaryAnisoB},
                                                {"AnisoAB", &AnisoAB, &VaryAnisoAB},
                                                {"AnisoBAABratio", &AnisoBAABratio, &VaryAnisoBAABratio},
                                                {"AnisoABB", &AnisoABB, &VaryAnisoABB}});
// Nine entries, eighteen lines. bHetABC2Site_comp2 gets the four lines of kAnisotropyCAC directly
// after these.
const Lines kAnisotropyTwoSiteCompetition =
    AnisotropyRun({{"AnisoA", &AnisoA, &VaryAnisoA},
                   {"AnisoB", &AnisoB, &VaryAnisoB},
                   {"AnisoC", &AnisoC, &VaryAnisoC},
                   {"AnisoAB", &AnisoAB, &VaryAnisoAB},
                   {"AnisoBAABratio", &AnisoBAABratio, &VaryAnisoBAABratio},
                   {"AnisoABB", &AnisoABB, &VaryAnisoABB},
                   {"AnisoCB", &AnisoCB, &VaryAnisoCB},
                   {"AnisoBCCBratio", &AnisoBCCBratio, &VaryAnisoBCCBratio},
                   {"AnisoBCB", &AnisoBCB, &VaryAnisoBCB}});
const Lines kAnisotropyCAC = AnisotropyRun({{"AnisoBAC", &AnisoBAC, &VaryAnisoBAC},
                                            {"AnisoCABBACratio", &AnisoCABBACratio,
                                             &VaryAnisoCABBACratio}});

// Adds up to 24 + 20 + 11 + 6 = 61 lines. bHetABC_comp inserts ten anisotropy lines before the
// corrections, which makes 71.
const Lines kTripleFamily = {
    Group(kThreeComponentHead),
    Group(kTripleComplex),
    Group(kThreeComponentOptions),
    When(Group(kAnisotropyABC), IsHetABCComp),
    Group(kThreeComponentCorrections),
};
// The length depends on the model flags. bHetABBCTriple gives 24 + 12 + 6 + 18 + 11 + 6 = 77
// lines, and bHetABC2Site_indep adds ten anisotropy lines for 87. bHetABBCCTriple has twelve lines
// of kCBABCComplex instead, 89 in all. The competition models add eighteen to that for 107, and
// bHetABC2Site_comp2 four more for 111.
const Lines kTwoSiteFamily = {
    Group(kThreeComponentHead),
    Group(kTwoSiteComplexes),
    When(Group(kACComplex), HasACComplex),
    When(Group(kBCComplex), HasBCComplex),
    Group(kBABCComplex),
    When(Group(kCBABCComplex), HasCBABCComplex),
    Group(kThreeComponentOptions),
    When(Group(kAnisotropyTwoSite), IsHetABC2SiteIndep),
    When(Group(kAnisotropyTwoSiteCompetition), IsTwoSiteCompetition),
    When(Group(kAnisotropyCAC), IsHetABC2SiteComp2),
    Group(kThreeComponentCorrections),
};

bool TripleSelected() { return bHetABCTriple || bHetABC_comp; }
// Has to list each flag that the conditions inside kTwoSiteFamily test; a model missing here would
// not select the block, however its runs are set up.
bool TwoSiteSelected() {
  return bHetABBCTriple || bHetABC2Site_indep || bHetABBCCTriple || bHetABC2Site_comp ||
         bHetABC2Site_compMACRO || bHetABC2Site_comp2;
}

}  // namespace

// Copies both tables, so it must not be called before the static tables of this file are
// constructed. No label here uses "{S}", hence no token functions.
std::vector<ParamBlock> ThreeComponentBlocks() {
  return {{"triple complex", TripleSelected, kTripleFamily},
          {"two-site", TwoSiteSelected, kTwoSiteFamily}};
}

}  // namespace paramtables
