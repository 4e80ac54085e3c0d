// Parameter-file blocks of the self-association, non-interacting species and non-ideal models,
// and the runs of lines that blocks of every family share.
#include "model/parameter_checks.h"
#include "dialogs/state.h"
#include "fit/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "model/param_table_builders.h"
#include "model/state.h"

namespace paramtables {

// ---- Shared runs of lines ----

const Lines kNonParticipating = {
    Fl("bWithNonPartiSpec", bWithNonPartiSpec), D("NonPartiMass", NonPartiMass),
    Fl("bFitNonPartiMass", bFitNonPartiMass),   D("NonPartiS", NonPartiS),
    Fl("bFitNonPartiS", bFitNonPartiS),         Fl("bFitNonPartiConc", bFitNonPartiConc),
};
// Takes three lines of the file. The selector line is a bare kind with no label or variable here;
// the other two store into the same variables as kHeteroNonIdeality, so the two runs differ just
// in their selector.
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

namespace {

// The global-state solvers' grid: the smallest has 5 points; the largest a file may give.
constexpr int kMinGridSize = 5;
constexpr int kMaxGridSize = 100000;

// Conditions are plain functions because ParamLine::when is a function pointer. The flag is read
// when a table is walked, not when it is built, so one static table can serve a model chosen
// later.
bool IsMonoMmerNmer() { return bMonoMmerNmer; }
bool IsVelBoundSlope() { return bVelBoundSlope; }
bool IsConfChangeKin() { return bConfChangeKin; }

// ---- Reader actions ----

// Single species of an associating system: the parameters it does not use get fixed values.
void SingleSpeciesAfterLine1(ReadContext&) {
  // These variables have no line in kSingleSpecies, so without the resets they would keep what an
  // earlier model left in them.
  logKaMoDi = 0;
  VarylogKaMoDi = 0;
  ihomoassocincompn = 0;
}
// SedCoeffDi gets 1 rather than 0. The 1-n and monomer-dimer tables store into the same two
// variables.
void SingleSpeciesAfterLine5(ReadContext&) {
  VarySedDi = 0;
  SedCoeffDi = 1;
}
// Stands in for the incompetent-fraction, kSelfNonIdeality, kNonParticipating and
// kNonParticipatingVbar lines, which the single-species table leaves out. A new variable in one of
// those runs needs a fixed value here too.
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
  // Runs as an action inside kSelfAssociationTail and again from ApplyReaderFixedValues. In the
  // table it follows the self non-ideality, kNonParticipating and kEqNonIdeality lines, so its
  // values replace what those lines gave. The context parameter is there only to fit the action
  // signature.
  EqSecondVirialB = 0;
  ihomoassocincompn = 1;
  bSedEqMassConservation = true;
  bNonidealSelfAssoc = bNonidealHeteroAssoc = false;
  bFitkcdepsSelfAssoc = bWithNonPartiSpec = false;
  bFitNonPartiMass = bFitNonPartiVbar = bFitNonPartiS = bFitNonPartiConc = false;
  VaryEqSecondVirialB = 0;
}

// The empirical boundary model has exactly one species, without a concentration of its own.
void VelBoundOneSpecies() {
  // The loop clears all species first, and only then is species 1 marked present; the other order
  // would clear the mark again. The arrays are 1-based, so element 0 is left alone.
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    pfConcentration[i] = 0;
    piVaryConc[i] = piComponentExist[i] = 0;
  }
  piComponentExist[1] = 1;
}

// Runs once the species values are in. In species analysis each present species gets a floating
// concentration, whatever its flag line said. The boundary-model step comes after that and clears
// the concentration flags, so it has the last word when both flags are set.
void SpeciesAfterValues(ReadContext& c) {
  ConstrainParameters(c.window);
  if (bSpeciesAnalysis) {
    for (int i = 1; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) piVaryConc[i] = 1;
    // The writer's piVaryConc lines also consult this flag, see SpeciesLines.
    bAutoVaryConc = true;
  }
  if (bVelBoundSlope) VelBoundOneSpecies();
  bStartupParametersRead = true;
}

// Hooked to the bClaverieCN line through After, so it does not run when that line is missing from
// the file. A flag of 0 leaves bFixedDt as it was.
void ClaverieAfterRead() {
  if (bClaverieCN) bFixedDt = false;
}
void AutoSimMethodAfterRead() {
  if (bAutoSimMethod) bFixedDt = false;
}
// Must follow the nGridSize line, whose Range limits what a file may give. As an action it also
// runs when that line was not read, and then rebuilds with the current size.
void RebuildGrid(ReadContext&) { ChangeNGrid(nGridSize); }
// The file holds just the maximum, and the other two follow from it: a maximum of 0.1 gives a
// minimum of 0.005 and a desired increase of 0.02. Must stay below the MaxRelativeIncrease line in
// the table.
void DeriveRelativeIncreases(ReadContext&) {
  MinRelativeIncrease = 0.05 * MaxRelativeIncrease;
  DesiredRelativeIncrease = 0.2 * MaxRelativeIncrease;
}
// Last entry of kNonIdeal, so ConstrainParameters sees the values of the whole block, the
// concentration corrections included.
void NonIdealAfterBlock(ReadContext& c) {
  RemoveIterationVectors();
  ConstrainParameters(c.window);
}

// The order of the tests decides when several flags are set: 1-2-4 wins over 1-n-m, and 1-4-8 is
// the fallback. The token changes labels only: "logKaMoTe{S}" becomes "logKaMoTe124", but the
// value still goes to logKaMoTe148.
const char* SelfAssoc148Token() { return bMonoDimerTetramer ? "124" : bMonoMmerNmer ? "1nm" : "148"; }
// One table serves three models. The MoMNassocM and MoMNassocN lines exist only for bMonoMmerNmer,
// so that model's block is two lines longer and what follows them moves down by two. Table order
// is file order, so a line inserted in the middle shifts the later ones against files already
// saved.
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

// The last lines of the 1-n and monomer-dimer blocks.
const Lines kSelfAssociationTail = {
    Fl("bSedEqMassConservation", bSedEqMassConservation),
    F("IncompetentFractA", IncompetentFractA),
    Fl("VaryIncompetentFractA", VaryIncompetentFractA),
    Group(kSelfNonIdeality),
    Group(kNonParticipating),
    Kind(LineKind::Optimiser),
    Group(kEqNonIdeality),
    F("koff1", logHetkoff),
    Fl("vary koff1", VarylogHetkoff),
    When(Act(ConfChangeFixedValues), IsConfChangeKin),  // after line 29 of the monomer-dimer block
    Group(kNonParticipatingVbar),
    D("CtotHetACorrection", CtotHetACorrection),
    Group(kConcCorrection),
};

// The "SedCoeffN" and "VarySedN" lines store into SedCoeffDi and VarySedDi, the variables that the
// monomer-dimer table uses for its larger species.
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
    Group(kSelfAssociationTail),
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

// A conformational change model without bMonoTrimer also gets "Di". With "Tri" the label reads
// "SedCoeffTri", while the variable stays SedCoeffDi.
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
    Group(kSelfAssociationTail),
};

// Both labels belong to the array pfDiffCoeff, which is written as masses when bFitMandS is set.
// That flag is itself the first line of the block, so the token follows its value at the time a
// label is asked for.
const char* SpeciesToken() { return bFitMandS ? "Mass" : "pfDiffCoeff"; }
// Built by a function because the runs depend on NMAXCOMPONENTS. There are seven runs of that
// length, plus bFitMandS, the optimiser and three corrections: 7 * NMAXCOMPONENTS + 5 lines, and
// one more for the empirical boundary model.
Lines SpeciesLines() {
  Lines l = {Fl("bFitMandS", bFitMandS)};
  // Fl is overloaded for int and bool, so it cannot be passed by name as the template argument;
  // the lambda picks the int version.
  AddRun(l, "piComponentExist[%d]", piComponentExist, NMAXCOMPONENTS,
         [](const std::string& s, int& v) { return Fl(s, v); });
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    // The line still points at piVaryConc[i] for the reader; only the writer uses the computed
    // value below. The lambda captures i by value because it outlives the loop.
    ParamLine vary = Fl(Indexed("piVaryConc[%d]", i), piVaryConc[i]);
    // The empirical boundary model floats no concentration (its reader clears them all).
    vary.writeValue = [i] {
      // The conditional operator applies to the whole test. With bAutoVaryConc set, a present
      // species whose own flag is 0 is still written as 1, while an absent one with flag 0 is
      // written as 0.
      return !bVelBoundSlope && (piVaryConc[i] || (bAutoVaryConc && piComponentExist[i])) ? 1 : 0;
    };
    l.push_back(vary);
  }
  AddRun(l, "piVarySed[%d]", piVarySed, NMAXCOMPONENTS,
         [](const std::string& s, int& v) { return Fl(s, v); });
  AddRun(l, "piVaryDiffCoeff[%d]", piVaryDiffCoeff, NMAXCOMPONENTS,
         [](const std::string& s, int& v) { return Fl(s, v); });
  l.push_back(Kind(LineKind::Optimiser));
  AddRun(l, "pfConcentration #%d", pfConcentration, NMAXCOMPONENTS,
         [](const std::string& s, float& v) { return F(s, v); });
  // "{S}" passes through the index formatting unchanged, giving "{S} #1", and is replaced only
  // when the label is asked for, as in "Mass #1".
  AddRun(l, "{S} #%d", pfDiffCoeff, NMAXCOMPONENTS,
         [](const std::string& s, float& v) { return F(s, v); });
  AddRun(l, "pfSed #%d", pfSed, NMAXCOMPONENTS,
         [](const std::string& s, float& v) { return F(s, v); });
  // A boundary-model file whose count ends before this line gets 0.8. For other models the line
  // does not exist at all.
  l.push_back(Missing(When(D("VelBoundFraction", VelBoundFraction), IsVelBoundSlope), 0.8));
  l.push_back(Act(SpeciesAfterValues));
  l.push_back(Group(kConcCorrection));
  return l;
}

// Built with Line directly because the kind converts the value: a FITTOL of 0.001 is written as
// 0.1, and reading multiplies by 0.01 to get 0.001 back.
ParamLine FitTolLine() { return Line(LineKind::FitTol, "100*FITTOL", &FITTOL, VarType::Float); }
// Twenty lines take part, and the three actions are placed by what they need: the grid is rebuilt
// right after its size, the increases are derived right after their maximum, and the constraints
// come last.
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

bool SelfAssoc148Selected() { return bMonoTetraOctamer || bMonoDimerTetramer || bMonoMmerNmer; }
bool IsodesmicSelected() { return b2StepIsodesmic; }
bool MonoNmerSelected() { return bHomoNAssoc; }
bool SingleSpeciesSelected() { return bIASingleSpec; }
// Includes the conformational change model, which is how its action in the shared tail gets
// reached.
bool MonoDimerSelected() { return bMonoDimer || bConfChangeKin || bMonoTrimer; }
bool SpeciesSelected() {
  return bSpeciesAnalysis || bVelBoundSlope || bSpeciesMassBalance || bDiscreteDistribution;
}
bool NonIdealSelected() { return bNonIdealSedimentation; }

}  // namespace

// Each block copies its table, so this must be called after the static tables of this file are
// constructed. The copied Group lines keep pointing at the shared runs, which live as long as the
// program. Blocks listed without a token function have no "{S}" in their labels.
std::vector<ParamBlock> SingleComponentBlocks() {
  return {
      {"1-4-8", SelfAssoc148Selected, kSelfAssoc148, SelfAssoc148Token},
      {"isodesmic", IsodesmicSelected, kIsodesmic},
      {"1-n", MonoNmerSelected, kMonoNmer},
      {"single species", SingleSpeciesSelected, kSingleSpecies},
      {"monomer-dimer", MonoDimerSelected, kMonoDimer, MonoDimerToken},
      {"species", SpeciesSelected, SpeciesLines(), SpeciesToken},
      {"non-ideal", NonIdealSelected, kNonIdeal},
  };
}

}  // namespace paramtables

void ApplyReaderFixedValues() {
  // An empty context will do, since ConfChangeFixedValues does not use it.
  ReadContext none;
  if (bConfChangeKin) paramtables::ConfChangeFixedValues(none);
  // Has to come before the loop, which tests the piComponentExist values set here.
  if (bVelBoundSlope) paramtables::VelBoundOneSpecies();
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    // A present species keeps its sedimentation and diffusion flags; an absent one loses all
    // three, so that nothing is floated for it.
    if (bNonInteract && !piComponentExist[i]) piVaryConc[i] = piVarySed[i] = piVaryDiffCoeff[i] = 0;
    if (bSpeciesAnalysis && piComponentExist[i]) piVaryConc[i] = 1;
  }
}
