// The blocks of the global parameter file, one table per model family, built from the shared
// runs of lines. Reader actions stand at their places in the tables.
#include <cmath>

#include "dialogs/stand_ins.h"
#include "dialogs/state.h"
#include "distribution/stand_ins.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "globalsolver/stand_ins.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/param_lines.h"
#include "model/state.h"
#include "multiwavelength/fluorescence_channels.h"
#include "multiwavelength/stand_ins.h"
#include "multiwavelength/state.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "shell/state.h"

namespace {

// Largest sizes a file may give: points of one continuous segment, points of the global-state
// solvers' grid (the smallest grid is 5 points).
constexpr int kMaxSegmentPoints = 1000;
constexpr int kMinGridSize = 5;
constexpr int kMaxGridSize = 100000;

using Lines = std::vector<ParamLine>;

// ---- Line builders ----

ParamLine Line(LineKind kind, const std::string& label, void* target, VarType type) {
  ParamLine l;
  l.kind = kind;
  l.label = label;
  l.target = target;
  l.type = type;
  return l;
}
ParamLine Fl(const std::string& label, int& v) { return Line(LineKind::Flag, label, &v, VarType::Int); }
ParamLine Fl(const std::string& label, bool& v) { return Line(LineKind::Flag, label, &v, VarType::Bool); }
ParamLine F(const std::string& label, float& v) { return Line(LineKind::Float, label, &v, VarType::Float); }
ParamLine D(const std::string& label, double& v) { return Line(LineKind::Double, label, &v, VarType::Double); }
ParamLine E(const std::string& label, double& v) { return Line(LineKind::DoubleE, label, &v, VarType::Double); }
ParamLine IntF(const std::string& label, int& v) { return Line(LineKind::IntF, label, &v, VarType::Int); }
ParamLine IntD(const std::string& label, int& v) { return Line(LineKind::IntD, label, &v, VarType::Int); }
ParamLine IntT(const std::string& label, int& v) { return Line(LineKind::IntTrunc, label, &v, VarType::Int); }
ParamLine Kind(LineKind kind) { return Line(kind, "", nullptr, VarType::None); }
ParamLine Group(const Lines& g) {
  ParamLine l = Kind(LineKind::Group);
  l.group = &g;
  return l;
}
ParamLine Act(void (*action)(ReadContext&)) {
  ParamLine l = Kind(LineKind::Action);
  l.action = action;
  return l;
}
ParamLine Presence(const char* key, const Lines& g, void (*absent)() = nullptr) {
  ParamLine l = Kind(LineKind::Presence);
  l.key = key;
  l.group = &g;
  l.absent = absent;
  return l;
}

// ---- Modifiers ----

ParamLine When(ParamLine l, bool (*w)()) {
  l.when = w;
  return l;
}
ParamLine Missing(ParamLine l, double v) {
  l.missing = v;
  return l;
}
ParamLine Range(ParamLine l, int lo, int hi) {
  l.range = std::make_pair(lo, hi);
  return l;
}
ParamLine After(ParamLine l, void (*f)()) {
  l.afterRead = f;
  return l;
}
ParamLine ReuseIf(ParamLine l, const char* key) {
  l.reuse = Reuse::IfLabel;
  l.key = key;
  return l;
}
ParamLine ReuseAny(ParamLine l) {
  l.reuse = Reuse::Any;
  return l;
}

std::string Indexed(const char* format, int i) {
  char text[96];
  std::snprintf(text, sizeof text, format, i);
  return text;
}
std::string Indexed(const char* format, int i, int j) {
  char text[96];
  std::snprintf(text, sizeof text, format, i, j);
  return text;
}

// Elements 1..n of a 1-based array, one line each.
template <typename T, size_t N, typename Make>
void AddRun(Lines& lines, const char* format, T (&a)[N], int n, Make make) {
  for (int i = 1; i <= n; ++i) lines.push_back(make(Indexed(format, i), a[i]));
}
// Elements [1..rows][1..cols] of a 1-based matrix, row by row.
template <size_t R, size_t C>
void AddMatrix(Lines& lines, const char* format, float (&m)[R][C], int rows, int cols) {
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) lines.push_back(F(Indexed(format, i, j), m[i][j]));
}

// ---- Conditions ----

bool IsMonoMmerNmer() { return bMonoMmerNmer; }
bool IsVelBoundSlope() { return bVelBoundSlope; }
bool IsConfChangeKin() { return bConfChangeKin; }
bool IsHetABTrimer() { return bHetABTrimer; }
bool IsNotHetABTrimer() { return !bHetABTrimer; }
bool IsHetABC2Site() { return bHetABC2Site; }
bool IsHetAABC2Site() { return bHetAABC2Site; }
bool IsHetAABBCC2Site() { return bHetAABBCC2Site; }
bool IsHetAABBCCHomoHetero() { return bHetAABBCCHomoHetero; }
bool IsLinkedTitration() {
  return bHetABCGlobalITCSalt || bHetABCGlobalITCTemp || bHetABCGlobalITCTempPHBuffer ||
         bHetABCGlobalITCBuffer;
}
bool HasTwoComponentAnisotropy() { return bHetABC || bHetABC2Site; }
bool IsHetABCComp() { return bHetABC_comp; }
bool HasACComplex() { return bHetABBCTriple || bHetABC2Site_indep; }
bool HasBCComplex() { return !HasACComplex(); }
bool HasCBABCComplex() {
  return bHetABBCCTriple || bHetABC2Site_comp || bHetABC2Site_compMACRO || bHetABC2Site_comp2;
}
bool IsHetABC2SiteIndep() { return bHetABC2Site_indep; }
bool IsTwoSiteCompetition() { return bHetABC2Site_comp || bHetABC2Site_compMACRO || bHetABC2Site_comp2; }
bool IsHetABC2SiteComp2() { return bHetABC2Site_comp2; }
bool HasSpectra() { return bMultiWLContiDisc || bFloMultiContiDisc; }
bool IsHybrid() { return bMixContiDisc || bGlobMixContiDisc; }
bool IsFluorescence() { return bFloMultiContiDisc; }

// ---- Reader actions ----

// Single species of an associating system: the parameters it does not use get fixed values.
void SingleSpeciesAfterLine1(ReadContext&) {
  logKaMoDi = 0;
  VarylogKaMoDi = 0;
  ihomoassocincompn = 0;
}
void SingleSpeciesAfterLine5(ReadContext&) {
  VarySedDi = 0;
  SedCoeffDi = 1;
}
void SingleSpeciesAfterLine6(ReadContext&) {
  IncompetentFractA = 0;
  VaryIncompetentFractA = 0;
  bNonidealSelfAssoc = bNonidealHeteroAssoc = false;
  logkcdepsmgml = 0;
  bFitkcdepsSelfAssoc = false;
  bWithNonPartiSpec = false;
  NonPartiMass = 1;
  NonPartiVbar = 0.73;
  bFitNonPartiMass = bFitNonPartiVbar = false;
  NonPartiS = 1;
  bFitNonPartiS = bFitNonPartiConc = false;
}
void SingleSpeciesAfterLine11(ReadContext&) {
  logHetkoff = 0;
  VarylogHetkoff = 0;
}

// Conformational change: no non-ideality, no non-participating species, mass conservation.
void ConfChangeFixedValues(ReadContext&) {
  EqSecondVirialB = 0;
  ihomoassocincompn = 1;
  bSedEqMassConservation = true;
  bNonidealSelfAssoc = bNonidealHeteroAssoc = false;
  bFitkcdepsSelfAssoc = bWithNonPartiSpec = false;
  bFitNonPartiMass = bFitNonPartiVbar = bFitNonPartiS = bFitNonPartiConc = false;
  VaryEqSecondVirialB = 0;
}

void SpeciesAfterValues(ReadContext&) {
  ConstrainParameters();
  if (bSpeciesAnalysis) {
    for (int i = 1; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) piVaryConc[i] = 1;
    bAutoVaryConc = true;
  }
  if (bVelBoundSlope) {
    for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
      pfConcentration[i] = 0;
      piVaryConc[i] = piComponentExist[i] = 0;
    }
    piComponentExist[1] = 1;  // the model has exactly one species
  }
  bStartupParametersRead = true;
}

void ClaverieAfterRead() {
  if (bClaverieCN) bFixedDt = false;
}
void AutoSimMethodAfterRead() {
  if (bAutoSimMethod) bFixedDt = false;
}
void RebuildGrid(ReadContext&) { ChangeNGrid(nGridSize); }
void DeriveRelativeIncreases(ReadContext&) {
  MinRelativeIncrease = 0.05 * MaxRelativeIncrease;
  DesiredRelativeIncrease = 0.2 * MaxRelativeIncrease;
}
void NonIdealAfterBlock(ReadContext&) {
  RemoveIterationVectors();
  ConstrainParameters();
}

void EnthalpyABBAfterRead() {
  diffHetEnthalpyABB = HetEnthalpyABB - HetEnthalpyAB;
  if (bHetABTrimer) diffHetEnthalpyABBB = HetEnthalpyABBB - HetEnthalpyABB;
}
void EnthalpyAABAfterRead() { diffHetEnthalpyAAB = HetEnthalpyAAB - HetEnthalpyAB; }
void EnthalpyAABBAfterRead() { diffHetEnthalpyAABB = HetEnthalpyAABB - HetEnthalpyAAB; }
void TrimerEnthalpyDifference(ReadContext&) {
  diffHetEnthalpyABBB = HetEnthalpyABBB - HetEnthalpyABB;
}

void CreateFluorophoreSet(ReadContext&) {
  if (!bFloMultiContiDisc || pFLUOROPHORES) return;
  pFLUOROPHORES = new CAllFluorophores();
  pFLUOROPHORES->Allocate(3);
}
void WavelengthsEntered(ReadContext& c) {
  if (c.fileKey == multiwl1key) nMultiWLParametersEntered = 1;
  if (c.fileKey == multiwl2key) nMultiWLParametersEntered = 2;
  if (c.fileKey == multiwl3key) nMultiWLParametersEntered = 3;
}
void NoThirdChromophoreSegment() { WithCont3Chroms[1] = WithCont3Chroms[2] = WithCont3Chroms[3] = 0; }
void NoThirdSegment() { nMCDspecies3 = 0; }
void RebuildSpeciesLists(ReadContext&) { MakeGlobalMCDLists(); }

// The experiments' storage for the new species lists; a failed allocation is reported.
void ReallocateExperimentStorage(ReadContext& c) {
  if (!ppAllExperiments) return;
  if (bFloMultiContiDisc && pFLUOROPHORES) FloSetgNMULTIContiMwls(pFLUOROPHORES->GetNFLOs());
  for (int i = 1; i <= iMaxExp; ++i) {
    CExperiment* x = ppAllExperiments[i];
    if (!x || !x->bIsActive) continue;
    bool ok = true;
    if (bFloMultiContiDisc) {
      ok = AllocateLocalFloLammAndNormalEqs(x);
    } else {
      if (x->MCDLammFitnmws != nMCDlist) {
        ok = AllocateMCDLammFitData(x, nMCDlist, MCDnactivedisc, nMCDspecies1, nMCDspecies2,
                                    nMCDspecies3) && ok;
        if (IsHybrid()) x->MCDCalculateNew = true;
      }
      if (x->MCDNormalEquationnmws != nMCDlist) {
        ok = MCDAllocateNormalEquationData(x, nMCDlist) && ok;
        if (IsHybrid()) x->MCDCalculateNew = true;
      }
    }
    if (!ok) {
      ErrorMessage("could not allocate the distribution storage of experiment #" +
                       std::to_string(i),
                   0);
      c.failed = true;
    }
  }
}

// Link indices lie within the discrete species while their link is on.
bool ValidateHybridLinks(const StagedValues& value, std::string* problem) {
  struct Link {
    const bool* on;
    const int* indices[3];
    const char* name;
  };
  const Link links[] = {
      {&bMCDlinkM, {&nMCDlinkMBase, &nMCDlinkMfrom, &nMCDlinkMto}, "nMCDlinkM"},
      {&bMCDlinkS, {&nMCDlinkSBase, &nMCDlinkSfrom, &nMCDlinkSto}, "nMCDlinkS"},
  };
  for (const Link& l : links) {
    if (value(*l.on) == 0) continue;
    for (const int* index : l.indices) {
      const double v = value(*index);
      if (v < 1 || v > MAXMIXCONTIDISC) {
        *problem = std::string(l.name) + ": species index outside 1 to 10";
        return false;
      }
    }
  }
  return true;
}

// ---- Shared runs of lines ----

const Lines kNonParticipating = {
    Fl("bWithNonPartiSpec", bWithNonPartiSpec), D("NonPartiMass", NonPartiMass),
    Fl("bFitNonPartiMass", bFitNonPartiMass),   D("NonPartiS", NonPartiS),
    Fl("bFitNonPartiS", bFitNonPartiS),         Fl("bFitNonPartiConc", bFitNonPartiConc),
};
const Lines kSelfNonIdeality = {
    Kind(LineKind::SelectorSelf),
    F("logkcdepsmgml", logkcdepsmgml),
    Fl("bFitkcdepsSelfAssoc", bFitkcdepsSelfAssoc),
};
const Lines kHeteroNonIdeality = {
    Kind(LineKind::SelectorHetero),
    F("logkcdepsmgml", logkcdepsmgml),
    Fl("bFitkcdepsSelfAssoc", bFitkcdepsSelfAssoc),
};
const Lines kEqNonIdeality = {
    Fl("bWithEqNonIdeality", bWithEqNonIdeality),
    F("EqSecondVirialB", EqSecondVirialB),
    Fl("VaryEqSecondVirialB", VaryEqSecondVirialB),
    Fl("bWithHydrodynamicsdepkd", bWithHydrodynamicsdepkd),
};
const Lines kNonParticipatingVbar = {
    D("NonPartiVbar", NonPartiVbar),
    Fl("bFitNonPartiVbar", bFitNonPartiVbar),
};
const Lines kConcCorrection = {
    Fl("bIsoConcCorrectionFitA", bIsoConcCorrectionFitA),
    Fl("bIsoConcCorrectionFitB", bIsoConcCorrectionFitB),
    Fl("bIsoConcCorrectionFitC", bIsoConcCorrectionFitC),
};

// ---- Self-association, species and non-ideal blocks ----

const char* SelfAssoc148Token() { return bMonoDimerTetramer ? "124" : bMonoMmerNmer ? "1nm" : "148"; }
const Lines kSelfAssoc148 = {
    Fl("VaryCtotHetA", VaryCtotHetA),
    Fl("VaryMassA", VaryMassA),
    F("AssocMassA", AssocMassA),
    Fl("Vary{S}SecondStepDiff", Vary148SecondStepDiff),
    Fl("VarylogKaMoTe{S}", VarylogKaMoTe148),
    F("logKaMoTe{S}", logKaMoTe148),
    Fl("VarylogKaMoOct{S}", VarylogKaMoOct148),
    F("logKaMoOct{S}", logKaMoOct148),
    Fl("VarySedMo{S}", VarySedMo148),
    F("SedCoeffMo{S}", SedCoeffMo148),
    Fl("VarySedTe{S}", VarySedTe148),
    F("SedCoeffTe{S}", SedCoeffTe148),
    Fl("VarySedOct{S}", VarySedOct148),
    F("SedCoeffOct{S}", SedCoeffOct148),
    Fl("bSedEqMassConservation", bSedEqMassConservation),
    Fl("VaryIncompetentFractA", VaryIncompetentFractA),
    F("IncompetentFractA", IncompetentFractA),
    F("ihomoassocincompn", ihomoassocincompn),
    Group(kNonParticipating),
    Group(kSelfNonIdeality),
    When(F("MoMNassocM", MoMNassocM), IsMonoMmerNmer),
    When(F("MoMNassocN", MoMNassocN), IsMonoMmerNmer),
    Kind(LineKind::Optimiser),
    Group(kEqNonIdeality),
    F("koff1", logHetkoff),
    Fl("vary koff1", VarylogHetkoff),
    F("koff2", logHetkoff2),
    Fl("vary koff2", VarylogHetkoff2),
    Group(kNonParticipatingVbar),
    D("CtotHetACorrection", CtotHetACorrection),
    Group(kConcCorrection),
};

const Lines kIsodesmic = {
    Fl("VaryCtotHetA", VaryCtotHetA),
    Fl("VaryMassA", VaryMassA),
    F("AssocMassA", AssocMassA),
    IntD("IsodeFirstStepN", IsodeFirstStepN),
    IntD("IsodeAddN", IsodeAddN),
    Fl("VaryIsodeSedcoeff1", VaryIsodeSedcoeff1),
    F("IsodeSedcoeff1", IsodeSedcoeff1),
    Fl("VaryIsodeSedcoeff2", VaryIsodeSedcoeff2),
    F("IsodeSedcoeff2", IsodeSedcoeff2),
    Fl("VaryIsodeSedcoeffExponent", VaryIsodeSedcoeffExponent),
    F("IsodeSedcoeffExponent", IsodeSedcoeffExponent),
    Fl("VarylogIsodeKStep1", VarylogIsodeKStep1),
    F("logIsodeKStep1", logIsodeKStep1),
    Fl("VarylogIsodeKStep2", VarylogIsodeKStep2),
    F("logIsodeKStep2", logIsodeKStep2),
    Fl("bSedEqMassConservation", bSedEqMassConservation),
    Fl("VaryIncompetentFractA", VaryIncompetentFractA),
    F("IncompetentFractA", IncompetentFractA),
    F("ihomoassocincompn", ihomoassocincompn),
    Group(kNonParticipating),
    Group(kSelfNonIdeality),
    Kind(LineKind::Optimiser),
    Group(kEqNonIdeality),
    Group(kNonParticipatingVbar),
    D("CtotHetACorrection", CtotHetACorrection),
    Group(kConcCorrection),
};

const Lines kMonoNmer = {
    Fl("VaryCtotHetA", VaryCtotHetA),
    F("ihomoassocn", ihomoassocn),
    F("HomoAssocKa", HomoAssocKa),
    Fl("VaryHomoAssocKa", VaryHomoAssocKa),
    F("ihomoassocincompn", ihomoassocincompn),
    F("AssocMassA", AssocMassA),
    Fl("VaryMassA", VaryMassA),
    Fl("VarySedMo", VarySedMo),
    F("SedCoeffMo", SedCoeffMo),
    Fl("VarySedN", VarySedDi),
    F("SedCoeffN", SedCoeffDi),
    Fl("bSedEqMassConservation", bSedEqMassConservation),
    F("IncompetentFractA", IncompetentFractA),
    Fl("VaryIncompetentFractA", VaryIncompetentFractA),
    Group(kSelfNonIdeality),
    Group(kNonParticipating),
    Kind(LineKind::Optimiser),
    Group(kEqNonIdeality),
    F("koff1", logHetkoff),
    Fl("vary koff1", VarylogHetkoff),
    Group(kNonParticipatingVbar),
    D("CtotHetACorrection", CtotHetACorrection),
    Group(kConcCorrection),
};

const Lines kSingleSpecies = {
    Fl("VaryCtotHetA", VaryCtotHetA),
    Act(SingleSpeciesAfterLine1),
    F("AssocMassA", AssocMassA),
    Fl("VaryMassA", VaryMassA),
    Fl("VarySedMo", VarySedMo),
    F("SedCoeffMo", SedCoeffMo),
    Act(SingleSpeciesAfterLine5),
    Fl("bSedEqMassConservation", bSedEqMassConservation),
    Act(SingleSpeciesAfterLine6),
    Kind(LineKind::Optimiser),
    Group(kEqNonIdeality),
    Act(SingleSpeciesAfterLine11),
    Group(kConcCorrection),
};

const char* MonoDimerToken() { return bMonoTrimer ? "Tri" : "Di"; }
const Lines kMonoDimer = {
    Fl("VaryCtotHetA", VaryCtotHetA),
    F("logKaMo{S}", logKaMoDi),
    Fl("VarylogKaMo{S}", VarylogKaMoDi),
    F("ihomoassocincompn", ihomoassocincompn),
    F("AssocMassA", AssocMassA),
    Fl("VaryMassA", VaryMassA),
    Fl("VarySedMo", VarySedMo),
    F("SedCoeffMo", SedCoeffMo),
    Fl("VarySed{S}", VarySedDi),
    F("SedCoeff{S}", SedCoeffDi),
    Fl("bSedEqMassConservation", bSedEqMassConservation),
    F("IncompetentFractA", IncompetentFractA),
    Fl("VaryIncompetentFractA", VaryIncompetentFractA),
    Group(kSelfNonIdeality),
    Group(kNonParticipating),
    Kind(LineKind::Optimiser),
    Group(kEqNonIdeality),
    F("koff1", logHetkoff),
    Fl("vary koff1", VarylogHetkoff),
    When(Act(ConfChangeFixedValues), IsConfChangeKin),
    Group(kNonParticipatingVbar),
    D("CtotHetACorrection", CtotHetACorrection),
    Group(kConcCorrection),
};

const char* SpeciesToken() { return bFitMandS ? "Mass" : "pfDiffCoeff"; }
Lines SpeciesLines() {
  Lines l = {Fl("bFitMandS", bFitMandS)};
  AddRun(l, "piComponentExist[%d]", piComponentExist, NMAXCOMPONENTS,
         [](const std::string& s, int& v) { return Fl(s, v); });
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    ParamLine vary = Fl(Indexed("piVaryConc[%d]", i), piVaryConc[i]);
    vary.writeValue = [i] { return (piVaryConc[i] || (bAutoVaryConc && piComponentExist[i])) ? 1 : 0; };
    l.push_back(vary);
  }
  AddRun(l, "piVarySed[%d]", piVarySed, NMAXCOMPONENTS,
         [](const std::string& s, int& v) { return Fl(s, v); });
  AddRun(l, "piVaryDiffCoeff[%d]", piVaryDiffCoeff, NMAXCOMPONENTS,
         [](const std::string& s, int& v) { return Fl(s, v); });
  l.push_back(Kind(LineKind::Optimiser));
  AddRun(l, "pfConcentration #%d", pfConcentration, NMAXCOMPONENTS,
         [](const std::string& s, float& v) { return F(s, v); });
  AddRun(l, "{S} #%d", pfDiffCoeff, NMAXCOMPONENTS,
         [](const std::string& s, float& v) { return F(s, v); });
  AddRun(l, "pfSed #%d", pfSed, NMAXCOMPONENTS,
         [](const std::string& s, float& v) { return F(s, v); });
  l.push_back(Missing(When(D("VelBoundFraction", VelBoundFraction), IsVelBoundSlope), 0.8));
  l.push_back(Act(SpeciesAfterValues));
  l.push_back(Group(kConcCorrection));
  return l;
}

ParamLine FitTolLine() { return Line(LineKind::FitTol, "100*FITTOL", &FITTOL, VarType::Float); }
const Lines kNonIdeal = {
    Kind(LineKind::Optimiser),
    Fl("VarykcdepConcs", VarykcdepConcs),
    Fl("VarykcdepSedcoeff", VarykcdepSedcoeff),
    Fl("Varykcdeps", Varykcdeps),
    Fl("VarykcdepDiffcoeff", VarykcdepDiffcoeff),
    Fl("Varykcdepd", Varykcdepd),
    Fl("bRepulsiveCdep", bRepulsiveCdep),
    F("kcdepSedcoeff", kcdepSedcoeff),
    F("kcdeps", kcdeps),
    F("kcdepDiffcoeff", kcdepDiffcoeff),
    F("kcdepd", kcdepd),
    After(Fl("bClaverieCN", bClaverieCN), ClaverieAfterRead),
    After(Fl("bAutoSimMethod", bAutoSimMethod), AutoSimMethodAfterRead),
    Fl("bMovingGrid", bMovingGrid),
    FitTolLine(),
    Range(IntF("nGridSize", nGridSize), kMinGridSize, kMaxGridSize),
    Act(RebuildGrid),
    D("MaxRelativeIncrease", MaxRelativeIncrease),
    Act(DeriveRelativeIncreases),
    Group(kConcCorrection),
    Act(NonIdealAfterBlock),
};

// ---- Two-component hetero-association blocks ----

const Lines kTwoComponentHead = {
    F("logHetKa", logHetKa),
    Fl("VarylogHetKa", VarylogHetKa),
    Fl("VaryCtotHetA", VaryCtotHetA),
    Fl("VaryCtotHetB", VaryCtotHetB),
    F("AssocMassA", AssocMassA),
    F("AssocMassB", AssocMassB),
    F("SHetA", SHetA),
    Fl("VarySHetA", VarySHetA),
    F("SHetB", SHetB),
    Fl("VarySHetB", VarySHetB),
    F("SHetAB", SHetAB),
    Fl("VarySHetAB", VarySHetAB),
    Fl("bSedEqMassConservation", bSedEqMassConservation),
    F("IncompetentFractA", IncompetentFractA),
    Fl("VaryIncompetentFractA", VaryIncompetentFractA),
    F("IncompetentFractB", IncompetentFractB),
    Fl("VaryIncompetentFractB", VaryIncompetentFractB),
};
const Lines kTwoComponentTail = {
    Fl("bConcBMolarRatio", bConcBMolarRatio),
    Group(kNonParticipating),
    Kind(LineKind::Optimiser),
    F("koff1", logHetkoff),
    Fl("vary koff1", VarylogHetkoff),
    When(F("koff2", logHetkoff2), IsNotHetABTrimer),
    When(F("koff2", logHetkoff2trimer), IsHetABTrimer),
    Fl("vary koff2", VarylogHetkoff2),
    F("HetEnthalpyAB", HetEnthalpyAB),
    Fl("VaryHetEnthalpyAB", VaryHetEnthalpyAB),
    After(F("HetEnthalpyABB", HetEnthalpyABB), EnthalpyABBAfterRead),
    Fl("VaryHetEnthalpyABB", VaryHetEnthalpyABB),
    After(F("HetEnthalpyAAB", HetEnthalpyAAB), EnthalpyAABAfterRead),
    Fl("VaryHetEnthalpyAAB", VaryHetEnthalpyAAB),
    F("HetEnthalpyAA", HetEnthalpyAA),
    Fl("VaryHetEnthalpyAA", VaryHetEnthalpyAA),
    F("HetEnthalpyBB", HetEnthalpyBB),
    Fl("VaryHetEnthalpyBB", VaryHetEnthalpyBB),
    After(F("HetEnthalpyAABB", HetEnthalpyAABB), EnthalpyAABBAfterRead),
    Fl("VaryHetEnthalpyAABB", VaryHetEnthalpyAABB),
    Group(kNonParticipatingVbar),
    D("CtotHetACorrection", CtotHetACorrection),
    D("CtotHetBCorrection", CtotHetBCorrection),
};
const Lines kTwoComponentAnisotropy = {
    F("AnisoA", AnisoA),   Fl("VaryAnisoA", VaryAnisoA),   F("AnisoB", AnisoB),
    Fl("VaryAnisoB", VaryAnisoB), F("AnisoAB", AnisoAB), Fl("VaryAnisoAB", VaryAnisoAB),
};
const Lines kLinkedTitration = {
    F("logKa25", logKa25),
    Fl("VarylogKa25", VarylogKa25),
    F("deltaH25", deltaH25),
    Fl("VarydeltaH25", VarydeltaH25),
    F("HeatCapacity25", HeatCapacity25),
    Fl("VaryHeatCapacity25", VaryHeatCapacity25),
    F("nlinkedion", nlinkedion),
    Fl("Varynlinkedion", Varynlinkedion),
    F("ReferenceSaltConc", ReferenceSaltConc),
    F("pKafree", pKafree),
    Fl("VarypKafree", VarypKafree),
    F("deltapKacomplex_free", deltapKacomplex_free),
    Fl("VarydeltapKacomplex_free", VarydeltapKacomplex_free),
    F("deltaHprotonationfree", deltaHprotonationfree),
    Fl("VarydeltaHprotonationfree", VarydeltaHprotonationfree),
    F("deltadeltaHHprotonationcomplex_free", deltadeltaHHprotonationcomplex_free),
    Fl("VarydeltadeltaHHprotonationcomplex_free", VarydeltadeltaHHprotonationcomplex_free),
    F("deltaCpprotonationfree", deltaCpprotonationfree),
    Fl("VarydeltaCpprotonationfree", VarydeltaCpprotonationfree),
    F("deltadeltaCpprotonationcomplex_free", deltadeltaCpprotonationcomplex_free),
    Fl("VarydeltadeltaCpprotonationcomplex_free", VarydeltadeltaCpprotonationcomplex_free),
};
const Lines kTwoSiteOwn = {
    F("logKa2Ka1ratio", logKa2Ka1ratio),
    Fl("VarylogKa2Ka1ratio", VarylogKa2Ka1ratio),
    F("SHetABB", SHetABB),
    Fl("VarySHetABB", VarySHetABB),
};
const Lines kTrimerOwn = {
    F("logKa2Ka1ratiotrimer", logKa2Ka1ratiotrimer),
    Fl("VarylogKa2Ka1ratio", VarylogKa2Ka1ratio),
    F("SHetABB", SHetABB),
    Fl("VarySHetABB", VarySHetABB),
    F("logKa3Ka1ratio", logKa3Ka1ratio),
    Fl("VarylogKa3Ka1ratio", VarylogKa3Ka1ratio),
    F("SHetABBB", SHetABBB),
    Fl("VarySHetABBB", VarySHetABBB),
    F("HetEnthalpyABBB", HetEnthalpyABBB),
    Fl("VaryHetEnthalpyABBB", VaryHetEnthalpyABBB),
    Act(TrimerEnthalpyDifference),
    F("logHetkoff3", logHetkoff3),
    Fl("VarylogHetkoff3", VarylogHetkoff3),
};
const Lines kAABCOwn = {
    F("logKa2Ka1ratio", logKa2Ka1ratio),
    Fl("VarylogKa2Ka1ratio", VarylogKa2Ka1ratio),
    F("logHetKaAMoDi", logHetKaAMoDi),
    Fl("VarylogHetKaAMoDi", VarylogHetKaAMoDi),
    F("logHetKaA2", logHetKaA2),
    Fl("VarylogHetKaA2", VarylogHetKaA2),
    F("SHetAA", SHetAA),
    Fl("VarySHetAA", VarySHetAA),
    F("SHetAAB", SHetAAB),
    Fl("VarySHetAAB", VarySHetAAB),
    F("SHetAABB", SHetAABB),
    Fl("VarySHetAABB", VarySHetAABB),
};
const Lines kAABBCCOwn = {
    F("logKa2Ka1ratio", logKa2Ka1ratio),
    Fl("VarylogKa2Ka1ratio", VarylogKa2Ka1ratio),
    F("logHetKaAMoDi", logHetKaAMoDi),
    Fl("VarylogHetKaAMoDi", VarylogHetKaAMoDi),
    F("logHetKaA2", logHetKaA2),
    Fl("VarylogHetKaA2", VarylogHetKaA2),
    F("logHetKaBMoDi", logHetKaBMoDi),
    Fl("VarylogHetKaBMoDi", VarylogHetKaBMoDi),
    F("logHetKaB2", logHetKaB2),
    Fl("VarylogHetKaB2", VarylogHetKaB2),
    F("logKb2b1ratio", logKb2b1ratio),
    F("SHetAA", SHetAA),
    Fl("VarySHetAA", VarySHetAA),
    F("SHetBB", SHetBB),
    Fl("VarySHetBB", VarySHetBB),
    F("SHetAAB", SHetAAB),
    Fl("VarySHetAAB", VarySHetAAB),
    F("SHetABB", SHetABB),
    Fl("VarySHetABB", VarySHetABB),
    F("SHetAABB", SHetAABB),
    Fl("VarySHetAABB", VarySHetAABB),
};
const Lines kHomoHeteroOwn = {
    F("logKa2Ka1ratio", logKa2Ka1ratio),
    Fl("VarylogKa2Ka1ratio", VarylogKa2Ka1ratio),
    F("logHetKaAMoDi", logHetKaAMoDi),
    Fl("VarylogHetKaAMoDi", VarylogHetKaAMoDi),
    F("logHetKaBMoDi", logHetKaBMoDi),
    Fl("VarylogHetKaBMoDi", VarylogHetKaBMoDi),
    F("SHetAA", SHetAA),
    Fl("VarySHetAA", VarySHetAA),
    F("SHetBB", SHetBB),
    Fl("VarySHetBB", VarySHetBB),
    F("SHetAABB", SHetAABB),
    Fl("VarySHetAABB", VarySHetAABB),
};
const Lines kTwoComponent = {
    Group(kTwoComponentHead),
    When(Group(kLinkedTitration), IsLinkedTitration),
    When(Group(kTwoSiteOwn), IsHetABC2Site),
    When(Group(kTrimerOwn), IsHetABTrimer),
    When(Group(kAABCOwn), IsHetAABC2Site),
    When(Group(kAABBCCOwn), IsHetAABBCC2Site),
    When(Group(kHomoHeteroOwn), IsHetAABBCCHomoHetero),
    Group(kTwoComponentTail),
    When(Group(kTwoComponentAnisotropy), HasTwoComponentAnisotropy),
    When(F("AnisoABB", AnisoABB), IsHetABC2Site),
    When(Fl("VaryAnisoABB", VaryAnisoABB), IsHetABC2Site),
    When(Fl("bHetAABBCC2SiteClosure", bHetAABBCC2SiteClosure), IsHetAABBCC2Site),
    Group(kHeteroNonIdeality),
    Group(kConcCorrection),
};
const char* TwoComponentCountLine() {
  return bHetABTrimer ? "%d (# of parameters follow)\n" : kCountLine;
}

// ---- Three-component blocks ----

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
const Lines kThreeComponentOptions = {
    Fl("bSedEqMassConservation", bSedEqMassConservation),
    Fl("bConcBMolarRatio", bConcBMolarRatio),
    Group(kNonParticipating),
    Kind(LineKind::Optimiser),
    Group(kNonParticipatingVbar),
};
const Lines kThreeComponentCorrections = {
    D("CtotHetACorrection", CtotHetACorrection),
    D("CtotHetBCorrection", CtotHetBCorrection),
    D("CtotHetCCorrection", CtotHetCCorrection),
    Group(kConcCorrection),
};
const Lines kACComplex = {
    F("SHetAC", SHetAC),         Fl("VarySHetAC", VarySHetAC),
    F("logHetKAC", logHetKAC),   Fl("VarylogHetKAC", VarylogHetKAC),
    F("HetEnthalpyAC", HetEnthalpyAC), Fl("VaryHetEnthalpyAC", VaryHetEnthalpyAC),
};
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
  float* value;
  int* vary;
};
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
const Lines kAnisotropyTwoSite = AnisotropyRun({{"AnisoA", &AnisoA, &VaryAnisoA},
                                                {"AnisoB", &AnisoB, &VaryAnisoB},
                                                {"AnisoAB", &AnisoAB, &VaryAnisoAB},
                                                {"AnisoBAABratio", &AnisoBAABratio, &VaryAnisoBAABratio},
                                                {"AnisoABB", &AnisoABB, &VaryAnisoABB}});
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

const Lines kTripleFamily = {
    Group(kThreeComponentHead),
    Group(kTripleComplex),
    Group(kThreeComponentOptions),
    When(Group(kAnisotropyABC), IsHetABCComp),
    Group(kThreeComponentCorrections),
};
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

// ---- Hybrid, multi-wavelength and fluorescence blocks ----

Lines HybridHead() {
  Lines l = {
      Range(IntT("resolution c(s) #1", nMCDspecies1), 0, kMaxSegmentPoints),
      F("MCDsmin1", MCDsmin1),
      F("MCDsmax1", MCDsmax1),
      Fl("MCDlinlog1", MCDlinlog1),
      F("ff0 c(s) #1", MCDff01),
      Fl("MCDfitff01", MCDfitff01),
      Range(IntT("resolution c(s) #2", nMCDspecies2), 0, kMaxSegmentPoints),
      F("MCDsmin2", MCDsmin2),
      F("MCDsmax2", MCDsmax2),
      Fl("MCDlinlog2", MCDlinlog2),
      F("ff0 c(s) #2", MCDff02),
      Fl("MCDfitff02", MCDfitff02),
      Fl("MCDWithTikhReg", MCDWithTikhReg),
      F("MCDWPval", MCDWPval),
      Fl("MCDbNormalize", MCDbNormalize),
  };
  const auto flt = [](const std::string& s, float& v) { return F(s, v); };
  const auto flag = [](const std::string& s, int& v) { return Fl(s, v); };
  AddRun(l, "MCDglobM #%d", MCDglobM, MAXMIXCONTIDISC, flt);
  AddRun(l, "exist #%d", MCDSpecExistArray, MAXMIXCONTIDISC, flag);
  AddRun(l, "MCDglobS #%d", MCDglobS, MAXMIXCONTIDISC, flt);
  AddRun(l, "MCDfitM #%d", MCDfitM, MAXMIXCONTIDISC, flag);
  AddRun(l, "MCDfitS #%d", MCDfitS, MAXMIXCONTIDISC, flag);
  const Lines links = {
      Fl("bMCDlinkM", bMCDlinkM),         IntT("nMCDlinkMBase", nMCDlinkMBase),
      IntT("nMCDlinkMfrom", nMCDlinkMfrom), IntT("nMCDlinkMto", nMCDlinkMto),
      Fl("bMCDlinkS", bMCDlinkS),         IntT("nMCDlinkSBase", nMCDlinkSBase),
      IntT("nMCDlinkSfrom", nMCDlinkSfrom), IntT("nMCDlinkSto", nMCDlinkSto),
  };
  l.insert(l.end(), links.begin(), links.end());
  return l;
}
const Lines kHybridHead = HybridHead();

Lines MatrixLines(const char* format, float (&m)[NMAXWL + 1][NMAXWL + 1]) {
  Lines l;
  AddMatrix(l, format, m, NMAXWL, NMAXWL);
  return l;
}
const Lines kExtCont3 = MatrixLines("MultiWLExtCont3[%d][%d]", MultiWLExtCont3);
Lines DiscMultiplesLines() {
  Lines l;
  AddRun(l, "bExtInChromMultiplesDisc[%d]", bExtInChromMultiplesDisc, MAXMIXCONTIDISC,
         [](const std::string& s, int& v) { return Fl(s, v); });
  return l;
}
const Lines kDiscMultiples = DiscMultiplesLines();
const Lines kWithCont3 = {
    IntD("WithCont3Chroms[1]", WithCont3Chroms[1]),
    Missing(IntD("WithCont3Chroms[2]", WithCont3Chroms[2]), 0),
    Missing(IntD("WithCont3Chroms[3]", WithCont3Chroms[3]), 0),
};
Lines SpectraLines() {
  Lines l;
  AddMatrix(l, "MultiWLExtDisc[%d][%d]", MultiWLExtDisc, MAXMIXCONTIDISC, NMAXWL);
  AddMatrix(l, "MultiWLExtCont1[%d][%d]", MultiWLExtCont1, NMAXWL, NMAXWL);
  AddMatrix(l, "MultiWLExtCont2[%d][%d]", MultiWLExtCont2, NMAXWL, NMAXWL);
  l.push_back(Presence("MultiWLExtCont3", kExtCont3));
  l.push_back(ReuseIf(Fl("bExtInChromophoreMultiples", bExtInChromophoreMultiples),
                      "bExtInChromophoreMultiples"));
  l.push_back(Presence("bExtInChromMultiplesDisc", kDiscMultiples));
  Lines chromo = MatrixLines("MultiWLChromoExt[%d][%d]", MultiWLChromoExt);
  chromo[0] = ReuseIf(chromo[0], "MultiWLChromoExt[1][1]");
  l.insert(l.end(), chromo.begin(), chromo.end());
  for (int (*with)[NMAXWL + 1] : {&WithCont1Chroms, &WithCont2Chroms}) {
    const char* name = with == &WithCont1Chroms ? "WithCont1Chroms[%d]" : "WithCont2Chroms[%d]";
    for (int c = 1; c <= NMAXWL; ++c) l.push_back(Missing(IntD(Indexed(name, c), (*with)[c]), 1));
  }
  l.push_back(Presence("WithCont3Chroms", kWithCont3, NoThirdChromophoreSegment));
  bool* fits[] = {&bFitChromo1WL1, &bFitChromo1WL2, &bFitChromo1WL3,
                  &bFitChromo2WL1, &bFitChromo2WL2, &bFitChromo2WL3,
                  &bFitChromo3WL1, &bFitChromo3WL2, &bFitChromo3WL3};
  for (int k = 0; k < 9; ++k) {
    ParamLine fit = Fl(Indexed("bFitChromo%dWL", k / 3 + 1) + std::to_string(k % 3 + 1), *fits[k]);
    l.push_back(k == 0 ? ReuseIf(fit, "bFitChromo1WL1") : fit);
  }
  l.push_back(Act(WavelengthsEntered));
  return l;
}
const Lines kSpectra = SpectraLines();
const Lines kThirdSegment = {
    Range(IntT("resolution c(s) #3", nMCDspecies3), 0, kMaxSegmentPoints),
    F("MCDsmin3", MCDsmin3),
    F("MCDsmax3", MCDsmax3),
    Fl("MCDlinlog3", MCDlinlog3),
    F("ff0 c(s) #3", MCDff03),
    Fl("MCDfitff03", MCDfitff03),
};
const Lines kTotalConcentration = {
    Missing(Fl("bWithMultWLTotalConcReg", bWithMultWLTotalConcReg), 0),
    Missing(Fl("bAutoAdjustWLTotalConcRegAlpha", bAutoAdjustWLTotalConcRegAlpha), 0),
    Missing(D("dMultiWLTotalConcRegAlpha", dMultiWLTotalConcRegAlpha), 0),
    Missing(E("dMultiWLTotalConc1", dMultiWLTotalConc1), 0),
    Missing(E("dMultiWLTotalConc2", dMultiWLTotalConc2), 0),
    Missing(E("dMultiWLTotalConc3", dMultiWLTotalConc3), 0),
    Missing(Fl("bAutoAdjustWLTotalConcTolerance", bAutoAdjustWLTotalConcTolerance), 0),
    Missing(D("dMultiWLTotalConcTolerance", dMultiWLTotalConcTolerance), 0.01),
    Missing(Fl("bTotalConcConstraintRelative", bTotalConcConstraintRelative), 0),
    Missing(F("fMultiWLTotalConcSMIN", fMultiWLTotalConcSMIN), 0.3),
    Missing(F("fMultiWLTotalConcSMAX", fMultiWLTotalConcSMAX), 10),
};
const Lines kPartialSpecificVolume = {
    Missing(Fl("bVaryVBAR", bVaryVBAR), 0),
    Missing(F("fVaryVBARSmin", fVaryVBARSmin), 0),
    Missing(F("fVaryVBARSmax", fVaryVBARSmax), 100),
    Missing(F("VBAR20alt", VBAR20alt), 0.73),
    Missing(Fl("bVaryVBAR20alt", bVaryVBAR20alt), 0),
    Missing(Fl("bUseVBAR20alt", bUseVBAR20alt), 0),
    Missing(Fl("bInvariantParticleVBARoverwrite", bInvariantParticleVBARoverwrite), 0),
    Missing(F("HDExchangeMax", HDExchangeMax), 1.0155),
};
const Lines kHybridFamily = {
    Act(CreateFluorophoreSet),
    Group(kHybridHead),
    When(Group(kSpectra), HasSpectra),
    Presence("resolution c(s) #3", kThirdSegment, NoThirdSegment),
    ReuseAny(Kind(LineKind::Optimiser)),
    Missing(Fl("bMCDfloatSpec1", bMCDfloatSpec1), 0),
    When(Group(kTotalConcentration), HasSpectra),
    When(Group(kPartialSpecificVolume), IsHybrid),
    Act(RebuildSpeciesLists),
    Group(kConcCorrection),
    When(Kind(LineKind::FluorophoreList), IsFluorescence),
    Act(ReallocateExperimentStorage),
};

// ---- The blocks ----

bool SelfAssoc148Selected() { return bMonoTetraOctamer || bMonoDimerTetramer || bMonoMmerNmer; }
bool IsodesmicSelected() { return b2StepIsodesmic; }
bool MonoNmerSelected() { return bHomoNAssoc; }
bool SingleSpeciesSelected() { return bIASingleSpec; }
bool MonoDimerSelected() { return bMonoDimer || bConfChangeKin || bMonoTrimer; }
bool TwoComponentSelected() {
  return bHetABC || IsLinkedTitration() || bHetABC2Site || bHetABTrimer || bHetAABC2Site ||
         bHetAABBCC2Site || bHetAABBCCHomoHetero;
}
bool TripleSelected() { return bHetABCTriple || bHetABC_comp; }
bool TwoSiteSelected() {
  return bHetABBCTriple || bHetABC2Site_indep || bHetABBCCTriple || bHetABC2Site_comp ||
         bHetABC2Site_compMACRO || bHetABC2Site_comp2;
}
bool HybridSelected() { return IsHybrid() || bMultiWLContiDisc || bFloMultiContiDisc; }
bool SpeciesSelected() {
  return bSpeciesAnalysis || bVelBoundSlope || bSpeciesMassBalance || bDiscreteDistribution;
}
bool NonIdealSelected() { return bNonIdealSedimentation; }

}  // namespace

const std::vector<ParamBlock>& ParamBlocks() {
  static const std::vector<ParamBlock> blocks = {
      {"1-4-8", SelfAssoc148Selected, kSelfAssoc148, SelfAssoc148Token},
      {"isodesmic", IsodesmicSelected, kIsodesmic},
      {"1-n", MonoNmerSelected, kMonoNmer},
      {"single species", SingleSpeciesSelected, kSingleSpecies},
      {"monomer-dimer", MonoDimerSelected, kMonoDimer, MonoDimerToken},
      {"two-component", TwoComponentSelected, kTwoComponent, nullptr, TwoComponentCountLine},
      {"triple complex", TripleSelected, kTripleFamily},
      {"two-site", TwoSiteSelected, kTwoSiteFamily},
      {"hybrid", HybridSelected, kHybridFamily, nullptr, nullptr, ValidateHybridLinks},
      {"species", SpeciesSelected, SpeciesLines(), SpeciesToken},
      {"non-ideal", NonIdealSelected, kNonIdeal},
  };
  return blocks;
}

const ParamBlock* SelectedParamBlock() {
  for (const ParamBlock& b : ParamBlocks())
    if (b.selected()) return &b;
  return nullptr;
}

std::string LineLabel(const ParamBlock& block, const ParamLine& line) {
  std::string label = line.label;
  const size_t at = label.find("{S}");
  if (at != std::string::npos) label.replace(at, 3, block.token ? block.token() : "");
  return label;
}

namespace {
int CountLines(const std::vector<ParamLine>& lines) {
  int n = 0;
  for (const ParamLine& l : lines) {
    if (l.when && !l.when()) continue;
    switch (l.kind) {
      case LineKind::Group:
      case LineKind::Presence:
        n += CountLines(*l.group);
        break;
      case LineKind::Action:
        break;
      case LineKind::FluorophoreList:
        n += FluorophoreListLength();
        break;
      default:
        ++n;
    }
  }
  return n;
}
}  // namespace

int FluorophoreListLength() {
  if (pFLUOROPHORES) return pFLUOROPHORES->GetTotalNumberOfParametersToBeSaved();
  CAllFluorophores fresh;
  fresh.Allocate(3);
  return fresh.GetTotalNumberOfParametersToBeSaved();
}

int CountParamLines(const ParamBlock& block) { return CountLines(block.lines); }
