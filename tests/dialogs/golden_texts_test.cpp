// The global parameter texts against golden lines computed offline from the description of the
// texts with Python's %-formatting (tests/fixtures/dialogs/make_golden_texts.py): every model
// line format in each of its data variants, with the lines every model shares.
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "distribution/state.h"
#include "fit/state.h"
#include "numeric/state.h"
#include "texts_fixture.h"

namespace {

using Setter = std::function<void(CExperiment&, const std::string&)>;

// Parses with std::stod, which takes the longest numeric prefix and throws when there is none, so
// a setting without a number stops the test instead of quietly becoming 0.
double Num(const std::string& v) { return std::stod(v); }

// The key is the variable's own spelling: BOOL(bHetABC) gives the pair "bHetABC" and a lambda that
// assigns bHetABC. Renaming a variable therefore breaks its match with the golden file. The lambda
// captures nothing, which works because these variables are not locals. Any nonzero number counts
// as true.
#define BOOL(n) {#n, [](CExperiment&, const std::string& v) { n = Num(v) != 0; }}
// Goes through double and truncates toward zero, so "3" and "3.0" both give 3.
#define INT(n) {#n, [](CExperiment&, const std::string& v) { n = static_cast<int>(Num(v)); }}
// The narrowing to float matters for the comparison: 0.1 is stored as about 0.100000001, and a
// format with enough digits shows the difference.
#define FLT(n) {#n, [](CExperiment&, const std::string& v) { n = static_cast<float>(Num(v)); }}
// Keeps the full double. A variable must use the macro of its own precision, or its last printed
// digits can move.
#define DBL(n) {#n, [](CExperiment&, const std::string& v) { n = Num(v); }}
// Writes a member of the experiment passed in, not a global. Adjacent literals join into the key,
// so XFLT(Bottom) answers to "xp.Bottom".
#define XFLT(n) {"xp." #n, [](CExperiment& x, const std::string& v) { x.n = static_cast<float>(Num(v)); }}

// Maps each scalar setting name to the code that stores it. Lists are left to SetIndexed, which
// the test tries when a name is not found here. A new scalar in the golden file needs an entry, or
// the test stops at that name.
const std::map<std::string, Setter>& Setters() {
  // Built once, on the first call, and shared by all cases. The lambdas take the experiment as an
  // argument, so nothing in the map refers to an experiment of an earlier case.
  static const std::map<std::string, Setter> setters = {
      BOOL(bConfChangeKin), BOOL(bDiscreteDistribution), BOOL(bFitMandS),
      BOOL(bFloMultiContiDisc), BOOL(bGlobMixContiDisc), BOOL(bHetAABBCC2Site),
      BOOL(bHetAABBCC2SiteClosure), BOOL(bHetAABBCCHomoHetero), BOOL(bHetAABC2Site),
      BOOL(bHetABBCCTriple), BOOL(bHetABBCTriple), BOOL(bHetABC), BOOL(bHetABC2Site),
      BOOL(bHetABC2Site_comp), BOOL(bHetABC2Site_comp2), BOOL(bHetABC2Site_compMACRO),
      BOOL(bHetABC2Site_indep), BOOL(bHetABCGlobalITCBuffer), BOOL(bHetABCGlobalITCSalt),
      BOOL(bHetABCGlobalITCTemp), BOOL(bHetABCGlobalITCTempPHBuffer), BOOL(bHetABCTriple),
      BOOL(bHetABC_comp), BOOL(bHetABTrimer), BOOL(bHomoNAssoc), BOOL(bIASingleSpec),
      BOOL(bIsoConcCorrectionFitB), BOOL(bMixContiDisc), BOOL(bMonoDimer),
      BOOL(bMonoDimerTetramer), BOOL(bMonoMmerNmer), BOOL(bMonoTetraOctamer), BOOL(bMonoTrimer),
      BOOL(bNonIdealSedimentation), BOOL(bNonInteract), BOOL(bNonidealHeteroAssoc),
      BOOL(bNonidealSelfAssoc), BOOL(bSpeciesAnalysis), BOOL(bSpeciesMassBalance),
      BOOL(bVelBoundSlope), BOOL(bWithEqNonIdeality), BOOL(bXpContainAnisotropy),
      BOOL(bXpContainITC), BOOL(bXpContainIsotherm), BOOL(bXpContainSVEL),
      BOOL(bXpContansKinetics),
      DBL(CtotHetACorrection), DBL(CtotHetBCorrection), DBL(CtotHetCCorrection),
      DBL(MaxRelativeIncrease),
      {"globredchisq", [](CExperiment&, const std::string& v) { CExperiment::globredchisq = Num(v); }},
      FLT(AnisoA), FLT(AnisoAB), FLT(AnisoABB), FLT(AnisoAC), FLT(AnisoB), FLT(AnisoBAABratio),
      FLT(AnisoBAC), FLT(AnisoBCB), FLT(AnisoBCCBratio), FLT(AnisoC), FLT(AnisoCABBACratio),
      FLT(AnisoCB), FLT(AssocMassA), FLT(AssocMassB), FLT(AssocMassC), FLT(EqSecondVirialB),
      FLT(HeatCapacity25), FLT(HetBABCCoop), FLT(HetCBABCCoop), FLT(HetCBABCoop),
      FLT(HetEnthalphyAB2Cratio), FLT(HetEnthalpyAA), FLT(HetEnthalpyAAB), FLT(HetEnthalpyAABB),
      FLT(HetEnthalpyAB), FLT(HetEnthalpyAB2AB), FLT(HetEnthalpyABB), FLT(HetEnthalpyABBB),
      FLT(HetEnthalpyAC), FLT(HetEnthalpyBABC), FLT(HetEnthalpyBB), FLT(HetEnthalpyBC),
      FLT(HetEnthalpyCBABratio), FLT(HetEnthalpydCBABC), FLT(HetEnthalpyddABC),
      FLT(HomoAssocKa), FLT(IncompetentFractA), FLT(IncompetentFractB), FLT(IncompetentFractC),
      FLT(MCDff01), FLT(MCDff02), FLT(MCDff03), FLT(MCDsmax1), FLT(MCDsmax2), FLT(MCDsmax3),
      FLT(MCDsmin1), FLT(MCDsmin2), FLT(MCDsmin3), FLT(MoMNassocM), FLT(MoMNassocN),
      FLT(RSHetCBAB), FLT(ReferenceSaltConc), FLT(SHetA), FLT(SHetAA), FLT(SHetAAB),
      FLT(SHetAABB), FLT(SHetAB), FLT(SHetAB2AB), FLT(SHetAB2Cratio), FLT(SHetABB),
      FLT(SHetABBB), FLT(SHetABC), FLT(SHetAC), FLT(SHetB), FLT(SHetBABC), FLT(SHetBB),
      FLT(SHetBC), FLT(SHetC), FLT(SHetCBABC), FLT(SedCoeffDi), FLT(SedCoeffMo),
      FLT(SedCoeffMo148), FLT(SedCoeffOct148), FLT(SedCoeffTe148), FLT(VBAR20),
      FLT(deltaCpprotonationfree), FLT(deltaH25), FLT(deltaHprotonationfree),
      FLT(deltadeltaCpprotonationcomplex_free), FLT(deltadeltaHHprotonationcomplex_free),
      FLT(deltapKacomplex_free), FLT(ihomoassocincompn), FLT(ihomoassocn), FLT(kcdepDiffcoeff),
      FLT(kcdepSedcoeff), FLT(kcdepd), FLT(kcdeps), FLT(logCoopAB12), FLT(logHetAB1Ccoop),
      FLT(logHetAB2Ccoop), FLT(logHetABCcoop), FLT(logHetKAC), FLT(logHetKBC), FLT(logHetKa),
      FLT(logHetKaA2), FLT(logHetKaAMoDi), FLT(logHetKaB2), FLT(logHetKaBMoDi),
      FLT(logHetKab2Kab), FLT(logHetkoff), FLT(logHetkoff2), FLT(logHetkoff2trimer),
      FLT(logHetkoff3), FLT(logHetkoffABCdissoBcoop), FLT(logHetkoffABCdissoCcoop),
      FLT(logHetkoffAC), FLT(logKa25), FLT(logKa2Ka1ratio), FLT(logKa2Ka1ratiotrimer),
      FLT(logKa3Ka1ratio), FLT(logKaMoDi), FLT(logKaMoOct148), FLT(logKaMoTe148),
      FLT(logkcdepsmgml), FLT(nlinkedion), FLT(pKafree),
      INT(MCDlinlog1), INT(MCDlinlog2), INT(MCDlinlog3), INT(MCDnactivedisc),
      INT(Vary148SecondStepDiff), INT(VaryIncompetentFractA), INT(VaryIncompetentFractB),
      INT(nGridSize), INT(nMCDspecies1), INT(nMCDspecies2), INT(nMCDspecies3), INT(nOptiIt),
      INT(nOptiItTot), INT(nsimpl),
      {"nglobres", [](CExperiment&, const std::string& v) { CExperiment::nglobres = int(Num(v)); }},
      {"nglobresapp",
       [](CExperiment&, const std::string& v) { CExperiment::nglobresapp = int(Num(v)); }},
      XFLT(Bottom), XFLT(FitLeftLim), XFLT(FitRightLim), XFLT(Meniscus), XFLT(fAverageTemperature),
      XFLT(fBufferDensity), XFLT(fBufferViscosity), XFLT(xBaseline), XFLT(xExtinctionCoeffA),
      XFLT(xExtinctionCoeffB), XFLT(xExtinctionCoeffC), XFLT(xConcentrationFactor),
      {"xp.locrmsd", [](CExperiment& x, const std::string& v) { x.locrmsd = Num(v); }},
      {"xp.nlocres", [](CExperiment& x, const std::string& v) { x.nlocres = int(Num(v)); }},
      {"xp.ExperimentFileName",
       [](CExperiment& x, const std::string& v) { TextsTest::SetFileName(x, v.c_str()); }},
  };
  return setters;
}

// "name.i" entries of the 1-based lists.
bool SetIndexed(CExperiment& x, const std::string& name, const std::string& v) {
  // The last dot is the one that counts, since a base may contain a dot itself: "xp.conc.2" splits
  // into "xp.conc" and 2.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string base = name.substr(0, dot);
  const int i = std::stoi(name.substr(dot + 1));
  // Index 0 does not exist in these lists. The upper bound depends on the list and is tested in
  // each branch; an index above it matches no branch and ends in false.
  if (i < 1) return false;
  const float f = static_cast<float>(Num(v));
  if (base == "xp.conc" && i <= NMAXCOMPONENTS) {
    // The list is allocated at the first concentration of a case and then kept, so later entries
    // add to it. The clearing loop gives components the case never mentions a defined 0.
    if (!x.pLocalConcentrations) {
      x.pLocalConcentrations = vector(1, NMAXCOMPONENTS);
      for (int k = 1; k <= NMAXCOMPONENTS; ++k) x.pLocalConcentrations[k] = 0;
    }
    x.pLocalConcentrations[i] = f;
  } else if (base == "MCDactivesdiscM" && i <= MAXMIXCONTIDISC) {
    MCDactivesdiscM[i] = f;
  } else if (base == "MCDactivesdiscS" && i <= MAXMIXCONTIDISC) {
    MCDactivesdiscS[i] = f;
  } else if (i <= NMAXCOMPONENTS && base == "pfDiffCoeff") {
    pfDiffCoeff[i] = f;
  } else if (i <= NMAXCOMPONENTS && base == "pfSed") {
    pfSed[i] = f;
  } else if (i <= NMAXCOMPONENTS && base == "pfConcentration") {
    pfConcentration[i] = f;
  } else if (i <= NMAXCOMPONENTS && base == "piComponentExist") {
    // The flag is an int but arrives through the shared float; small whole numbers survive that
    // exactly.
    piComponentExist[i] = static_cast<int>(f);
  } else {
    // Unknown base or index out of range. The caller turns this into a failure that names the
    // setting, so a typing error in the golden file cannot pass unnoticed.
    return false;
  }
  return true;
}

// One block of the golden file. The settings stay in file order and are applied in that order;
// lines is indexed by slot, and a slot the file does not mention stays empty, which demands an
// empty text there.
struct GoldenCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> sets;
  std::vector<std::string> lines;
};

// Reads three kinds of records: "case name", "set kind name value" and "line slot|text|". Other
// lines are skipped, as are settings and texts before the first case. A file that cannot be opened
// gives an empty list, which the test's count check catches.
std::vector<GoldenCase> ReadCases() {
  std::ifstream in(testing_support::FixturePath("dialogs/golden_texts.txt"));
  std::vector<GoldenCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("case ", 0) == 0) {
      cases.push_back({line.substr(5), {}, std::vector<std::string>(16)});
    } else if (line.rfind("set ", 0) == 0 && !cases.empty()) {
      // The kind is read only to step over it; the setter is chosen by name alone. The value is
      // the rest of the line, so a file name may contain blanks.
      std::istringstream s(line.substr(4));
      std::string kind, name, value;
      s >> kind >> name;
      std::getline(s >> std::ws, value);
      cases.back().sets.emplace_back(name, value);
    } else if (line.rfind("line ", 0) == 0 && !cases.empty()) {
      const size_t bar = line.find('|');
      const int slot = std::stoi(line.substr(5, bar - 5));
      cases.back().lines.at(slot) = line.substr(bar + 1, line.size() - bar - 2);
    }
  }
  return cases;
}

TEST_F(TextsTest, GlobalTextsMatchTheGoldenLines) {
  const std::vector<GoldenCase> cases = ReadCases();
  // Without this, a missing or cut-off file would let the loop pass with little or nothing
  // compared.
  ASSERT_GT(cases.size(), 100u);
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases list only what they change, so each must start from the reset state; otherwise model
    // switches of the previous case would still select its line formats. The experiment is added
    // after the reset for the same reason.
    ResetAll();
    CExperiment& x = Add(1, SEDVELOCITY);
    // A name known to neither lookup ends the whole test here, because ASSERT returns from the
    // function.
    for (const auto& [name, value] : c.sets) {
      auto it = Setters().find(name);
      if (it != Setters().end())
        it->second(x, value);
      else
        ASSERT_TRUE(SetIndexed(x, name, value)) << "no setter for " << name;
    }
    x.MakeDisplayStringsGlobal();
    const std::vector<std::string> lines = Lines();
    // EXPECT lets all differing slots of a case be reported together, and the trace adds the case
    // name.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(lines[k], c.lines[k]) << "slot " << k;
  }
}

}  // namespace
