// The mass-action calculator (955) and the species population calculators against closed forms,
// conservation of mass and the law of mass action written out independently of the solvers.
#include <cmath>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "config/state.h"
#include "distribution/state.h"
#include "explorer/calculators.h"
#include "explorer/species_models.h"
#include "explorer/state.h"
#include "massaction/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "platform/files.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using platform::Answer;

// Shared fixture for both calculator commands. Use() picks the model through its global flag;
// Calculate() then drives command 955 through scripted prompts, while Solve() calls the model's
// solver directly and returns raw concentrations. The species population tests queue their own
// answers and read the written tables back with Lines().
class CalculatorsTest : public testing_support::VelcaroTest {
 protected:
  // TEMPPATH carries its own trailing slash because table names are appended to it directly: with
  // "missing/" the command reports "missing/__species_protomer_percent.dat".
  void SetUp() override {
    VelcaroTest::SetUp();
    TEMPPATH = temp.path().string() + "/";
  }
  // Only the given model flag set, every scope flag clear.
  void Use(bool& flag) {
    // The clearing must come first: flag refers to one of the global model flags, so setting it
    // earlier would be undone here.
    ClearModelFlags();
    bNonInteract = bIASingleSpec = bConfChangeKin = bSimForDistribution = false;
    flag = true;
  }
  // Needs a model selected by Use() beforehand, since the result is dereferenced.
  const SpeciesModel& Model() {
    const SpeciesModel* m = CurrentSpeciesModel();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  // The message box of command 955 for typed totals (uM).
  std::string Calculate(std::initializer_list<const char*> totals) {
    // The prompts take queued answers in order, so the totals go in before the command runs, one
    // per component of the current model.
    for (const char* t : totals) ui().PushText(t);
    MassActionLawCommand(nullptr, DefaultMassActionContext());
    // The command must leave this global flag lowered; checking it here covers each calculation
    // made through this helper.
    EXPECT_FALSE(bMCForIsotherm);
    const auto boxes = Messages();
    // The last box is the result. An empty string stands for no box at all, so a text comparison
    // then fails instead of reading an empty list.
    return boxes.empty() ? "" : boxes.back();
  }
  // Molar concentrations of the current model for totals in uM.
  std::vector<double> Solve(double a, double b = 0, double c = 0) {
    // The result is indexed like Model().species(), in mol/l. fixParameters is optional in the
    // table and has to run before the solver, which works with the model's parameters.
    const SpeciesModel& m = Model();
    if (m.fixParameters) m.fixParameters();
    // Typed units are uM and the solver takes molar totals: 2 becomes 2e-6. Components that are
    // not given stay at zero.
    const double tot[3] = {a * 1e-6, b * 1e-6, c * 1e-6};
    std::vector<double> conc;
    // The flag is raised just for the direct solver call and lowered again, so that later checks
    // of it still mean something.
    bMCForIsotherm = true;
    m.solve(DefaultMassActionContext(), tot, conc);
    bMCForIsotherm = false;
    return conc;
  }
  // A file that cannot be opened yields an empty list, so the callers' checks on size or content
  // also detect a missing table.
  std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // The test framework builds a new fixture object per test, so tables written by one test are not
  // found by the next.
  testing_support::TempDir temp;
};

double P10(double x) { return std::pow(10.0, x); }

// The model flag a table entry names (the four linkage models share an entry).
bool& FlagOf(const std::string& name) {
  // Pointers, not values, are stored so that the returned reference lets Use() set the global
  // itself. One name differs from its variable: bHetABCGlobalITC leads to bHetABCGlobalITCTemp.
  const std::pair<const char*, bool*> flags[] = {
      {"bMonoDimer", &bMonoDimer}, {"bMonoTrimer", &bMonoTrimer}, {"bHomoNAssoc", &bHomoNAssoc},
      {"bMonoDimerTetramer", &bMonoDimerTetramer}, {"bMonoMmerNmer", &bMonoMmerNmer},
      {"bMonoTetraOctamer", &bMonoTetraOctamer}, {"b2StepIsodesmic", &b2StepIsodesmic},
      {"bHetABC", &bHetABC}, {"bHetABCGlobalITC", &bHetABCGlobalITCTemp},
      {"bHetABC2Site", &bHetABC2Site}, {"bHetABC2Site_indep", &bHetABC2Site_indep},
      {"bHetABTrimer", &bHetABTrimer}, {"bHetAABC2Site", &bHetAABC2Site},
      {"bHetAABBCC2Site", &bHetAABBCC2Site}, {"bHetAABBCCHomoHetero", &bHetAABBCCHomoHetero},
      {"bHetABCTriple", &bHetABCTriple}, {"bHetABC_comp", &bHetABC_comp},
      {"bHetABC2Site_comp", &bHetABC2Site_comp},
      {"bHetABC2Site_compMACRO", &bHetABC2Site_compMACRO},
      {"bHetABC2Site_comp2", &bHetABC2Site_comp2}, {"bHetABBCTriple", &bHetABBCTriple},
      {"bHetABBCCTriple", &bHetABBCCTriple}};
  for (const auto& [n, f] : flags)
    if (name == n) return *f;
  // An unknown name records a failure, yet a reference must still be returned. The caller's
  // comparison of the current model with the table entry then stops that test.
  ADD_FAILURE() << name;
  return bHetABC;
}

TEST_F(CalculatorsTest, MessagesAgainstClosedForms) {
  Use(bHetABC);
  // The parameter is a log10 of a molar constant: 6 means 1e6 per M, which is 1 per uM. The
  // complex is then 0.381966 uM and each free partner 1 − 0.381966 = 0.618034 uM.
  logHetKa = 6;
  // K·(1 − x)² = x with K = 1 uM⁻¹: x = (3 − √5)/2.
  EXPECT_EQ(Calculate({"1", "1"}),
            "with c(A,tot) = 1.000000 uM, c(B,tot) = 1.000000 uM:\n\n"
            "c[A] = 0.618034 uM\nc[B] = 0.618034 uM\nc[AB] = 0.381966 uM");
  // A zero total is valid input: no complex forms and all of A stays free.
  EXPECT_EQ(Calculate({"0.1", "0"}),
            "with c(A,tot) = 0.100000 uM, c(B,tot) = 0.000000 uM:\n\n"
            "c[A] = 0.100000 uM\nc[B] = 0.000000 uM\nc[AB] = 0.000000 uM");

  Use(bMonoDimer);
  // The dimer follows as K·c1² = 0.25 uM, and 0.5 + 2·0.25 gives back the total of 1 uM.
  logKaMoDi = 6;
  // c = c1 + 2·K·c1² with K = 1 uM⁻¹ and c = 1 uM: c1 = 1/2.
  EXPECT_EQ(Calculate({"1"}), "with c(A,tot) = 1.000000 uM:\n\nc1 = 0.500000 uM\nc2 = 0.250000 uM");
  // Running the command also sets the general association parameters from the chosen model: the
  // stoichiometry here and the log constant below. The trimer and the tetramer-octamer cases check
  // the same for 3 and for 4 and 8.
  EXPECT_EQ(ihomoassocn, 2.0f);
  EXPECT_EQ(HomoAssocKa, logKaMoDi);

  Use(bMonoTrimer);
  // The leading newline ties the label to the start of a line.
  EXPECT_NE(Calculate({"1"}).find("\nc3 = "), std::string::npos);
  EXPECT_EQ(ihomoassocn, 3.0f);

  Use(bMonoTetraOctamer);
  const std::string tetra = Calculate({"1"});
  EXPECT_NE(tetra.find("c1 = "), std::string::npos);
  EXPECT_NE(tetra.find("\nc4 = "), std::string::npos);
  EXPECT_NE(tetra.find("\nc8 = "), std::string::npos);
  EXPECT_EQ(MoMNassocM, 4.0f);
  EXPECT_EQ(MoMNassocN, 8.0f);
}

// The list holds ten species: the monomer, then the first oligomer, then sizes growing by a fixed
// increment. First step 3 with increment 2 gives 1, 3, 5 and so on up to 19.
TEST_F(CalculatorsTest, IsodesmicLabelsFollowTheStepSizes) {
  Use(b2StepIsodesmic);
  struct Case {
    int first, add;
    const char* labels;
  };
  for (const Case& c : {Case{2, 1, "c1 c2 c3 c4 c5 c6 c7 c8 c9 c10 "},
                        Case{3, 2, "c1 c3 c5 c7 c9 c11 c13 c15 c17 c19 "}}) {
    IsodeFirstStepN = c.first;
    IsodeAddN = c.add;
    const std::string text = Calculate({"1"});
    // The species list starts after the blank line that ends the header; the 2 skips both newline
    // characters.
    std::istringstream in(text.substr(text.find("\n\n") + 2));
    std::string labels, line;
    // The closing "..." marks that the series goes on beyond the printed species, so it ends the
    // loop and is checked separately below.
    while (std::getline(in, line) && line != "...") {
      labels += line.substr(0, line.find(' ')) + " ";
      // These values are printed in scientific notation with six decimals, unlike the fixed
      // notation of the other models checked above.
      EXPECT_TRUE(std::regex_search(line, std::regex(" = \\d\\.\\d{6}e[+-]\\d\\d uM$"))) << line;
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(text.substr(text.size() - 4), "\n...");
  }
}

// Every model of the table: the totals recomputed from the species equal the input, and the
// message shows the solver's values.
TEST_F(CalculatorsTest, EveryModelConservesMass) {
  for (const SpeciesModel& m : SpeciesModelTable()) {
    if (m.group == ModelGroup::Isodesmic) continue;  // ten species only: part of the total
    SCOPED_TRACE(m.flagName);
    Use(FlagOf(m.flagName));
    // Shows that the flag really selects this entry. Without it the solver of another model could
    // be compared with this entry's species list.
    ASSERT_EQ(CurrentSpeciesModel(), &m);
    // Three different totals, so that a mix-up between components changes a sum and shows.
    const double tot[3] = {2, 3, 1.5};  // uM
    const std::vector<double> conc = Solve(tot[0], tot[1], tot[2]);
    const std::vector<ModelSpecies> species = m.species();
    ASSERT_EQ(conc.size(), species.size());
    for (int c = 0; c < m.ncomp; ++c) {
      double sum = 0;
      // units holds how many molecules of component c a species contains, so a complex ABB adds
      // its concentration once to the A total and twice to the B total.
      for (size_t s = 0; s < species.size(); ++s) sum += species[s].units[c] * conc[s];
      EXPECT_NEAR(sum * 1e6, tot[c], 1e-6 * tot[c]) << "component " << c;
    }
    const double totM[3] = {tot[0] * 1e-6, tot[1] * 1e-6, tot[2] * 1e-6};
    const std::string text = MassActionLawText(m, species, totM, conc);
    for (size_t s = 0; s < species.size(); ++s) {
      const std::string key = species[s].label + " = ";
      // Newline and " = " enclose the label, so a search for c[A] cannot stop at c[AB]. The value
      // starts after the newline and the key, hence at + 1 + key.size().
      const size_t at = text.find("\n" + key);
      ASSERT_NE(at, std::string::npos) << key;
      // The tolerance is half a unit of the sixth printed decimal, the largest error that rounding
      // to this format makes.
      EXPECT_NEAR(std::stod(text.substr(at + 1 + key.size())), 1e6 * conc[s], 5e-7);
    }
    if (m.totalsLine) {
      // For models with a totals line it has to be the last line of the message; rfind from
      // position 0 tests for the prefix.
      const std::string line = text.substr(text.rfind('\n') + 1);
      EXPECT_EQ(line.rfind("(total A = ", 0), 0u) << line;
    }
  }
}

// Each complex is its constant times the product of its free constituents, with the constants
// formed here from the models' sums of log10 parameters.
TEST_F(CalculatorsTest, ComplexesObeyMassActionWithTheModelsConstants) {
  // One expected complex: K times the free concentrations raised to the powers a, b and c. K is a
  // function, so globals named inside it are read when it is called, after the solver has run.
  struct Complex {
    int index;               // species index
    std::function<double()> K;  // molar constant
    int a, b, c;             // free constituents
  };
  // A model flag with the complexes checked for that model; not all of its species need be listed.
  struct Case {
    bool* flag;
    std::vector<Complex> complexes;
  };
  // All parameters are nonzero, so a term missing from a model's sum shifts the constant visibly:
  // leaving out a cooperativity of 0.4 changes it by a factor of about 2.5.
  logHetKa = 6.2f, logHetKab2Kab = -0.3f, logCoopAB12 = 0.4f, logHetKAC = 5.5f;
  logHetABCcoop = 0.7f, logHetKBC = 5.8f, logHetAB1Ccoop = 0.2f, logHetAB2Ccoop = -0.1f;
  HetBABCCoop = 0.3f, HetCBABCoop = -0.2f, HetCBABCCoop = 0.1f;
  logKa2Ka1ratio = -0.5f, logKa2Ka1ratiotrimer = -0.4f, logKa3Ka1ratio = -0.9f;
  logHetKaAMoDi = 5.3f, logHetKaBMoDi = 5.1f, logHetKaA2 = 0.2f, logHetKaB2 = 0.25f;
  // Copies in double precision, so that the sums below are not formed in float.
  const double ka = logHetKa, k2 = logHetKab2Kab, co = logCoopAB12, kbc = logHetKBC,
               c1 = logHetAB1Ccoop, c2 = logHetAB2Ccoop, babc = HetBABCCoop;
  const std::vector<Case> cases = {
      {&bHetABC, {{2, [&] { return P10(ka); }, 1, 1, 0}}},
      {&bHetABC2Site,
       {{2, [&] { return P10(ka); }, 1, 1, 0},
        {3, [&] { return P10(ka) * P10(ka + logKa2Ka1ratio); }, 1, 2, 0}}},
      {&bHetABC2Site_indep,
       {{2, [&] { return P10(ka); }, 1, 1, 0},
        {3, [&] { return P10(ka + k2); }, 1, 1, 0},
        {4, [&] { return P10(2 * ka + k2 + co); }, 1, 2, 0}}},
      {&bHetABTrimer,
       {{4, [&] {
           // Both ratios refer to the first constant, not to the step before: the logs are 6.2,
           // 6.2 − 0.4 = 5.8 and 6.2 − 0.9 = 5.3, together 17.3 for one A with three B.
           return P10(ka) * P10(ka + logKa2Ka1ratiotrimer) * P10(ka + logKa3Ka1ratio);
         }, 1, 3, 0}}},
      {&bHetAABC2Site,
       {{1, [&] { return P10(logHetKaAMoDi); }, 2, 0, 0},
        {4, [&] { return P10(logHetKaA2 + ka + logHetKaAMoDi); }, 2, 1, 0},
        {5, [&] {
           // Two A and two B: the dimer constant enters once, the binding constant and its change
           // in the dimer twice, the ratio once. 12.4 + 0.4 − 0.5 + 5.3 = 17.6.
           return P10(2 * ka + 2 * logHetKaA2 + logKa2Ka1ratio + logHetKaAMoDi);
         }, 2, 2, 0}}},
      {&bHetAABBCCHomoHetero,
       {{3, [&] { return P10(logHetKaBMoDi); }, 0, 2, 0},
        {5, [&] { return P10(2 * ka + logKa2Ka1ratio); }, 2, 2, 0}}},
      {&bHetABCTriple,
       {{4, [&] { return P10(logHetKAC); }, 1, 0, 1},
        {5, [&] { return P10(ka + logHetKAC + logHetABCcoop); }, 1, 1, 1}}},
      {&bHetABC2Site_compMACRO,
       {{4, [&] { return P10(ka) * P10(ka + co); }, 1, 2, 0},
        {6, [&] { return P10(kbc) * P10(kbc + c2); }, 0, 2, 1}}},
      {&bHetABC2Site_comp2,
       {{9, [&] { return P10(ka + k2 + kbc + babc); }, 1, 1, 1},
        {10, [&] { return P10(ka + kbc + c1 + HetCBABCoop + babc); }, 1, 1, 1}}},
      {&bHetABBCTriple,
       {{8, [&] { return P10(k2 + ka + logHetKAC + c1 + c2); }, 1, 1, 1},
        {9, [&] { return P10(2 * ka + k2 + co + logHetKAC + babc); }, 1, 2, 1}}},
      {&bHetABBCCTriple,
       {{7, [&] { return P10(ka + kbc + c1); }, 1, 1, 1},
        {11, [&] {
           // The full complex of five molecules: 12.4 − 0.3 + 0.4 for the two A-B contacts, 11.6
           // for two C, then 0.6 + 0.4 + 0.1 of cooperativity, 25.2 in all.
           return P10(2 * ka + k2 + co + 2 * kbc + 2 * babc + 2 * c1 + HetCBABCCoop);
         }, 1, 2, 2}}},
  };
  for (const Case& c : cases) {
    Use(*c.flag);
    SCOPED_TRACE(Model().flagName);
    const std::vector<double> conc = Solve(2, 3, 1.5);
    // Free B is usually the second species, but where A forms a dimer that dimer takes index 1 and
    // free B moves to index 2. The label decides which layout applies.
    const double fa = conc[0], fb = Model().ncomp == 1 ? 0 : (Model().species()[1].label == "c[B]"
                                                                  ? conc[1]
                                                                  : conc[2]);
    // The three-component models list free A, B and C first. With fewer components the value 0 is
    // harmless, because the exponent c is then 0 and pow(0, 0) is 1.
    const double fc = Model().ncomp == 3 ? conc[2] : 0;
    for (const Complex& x : c.complexes) {
      const double expected =
          x.K() * std::pow(fa, x.a) * std::pow(fb, x.b) * std::pow(fc, x.c);
      EXPECT_NEAR(conc[x.index], expected, 1e-6 * expected) << Model().species()[x.index].label;
    }
  }
}

// The two models order their species differently: AB has index 3 in the competition model, after
// free C, but index 2 in the simple one.
TEST_F(CalculatorsTest, CompetitionWithoutCEqualsTheSimpleHeteroAssociation) {
  logHetKa = 6.3f;
  Use(bHetABC_comp);
  const std::vector<double> comp = Solve(1.5, 0.7, 0);
  Use(bHetABC);
  const std::vector<double> simple = Solve(1.5, 0.7);
  // Exact zeros are demanded, not small values: a component with total 0 must not leave rounding
  // residue.
  EXPECT_EQ(comp[2], 0.0);  // free C
  EXPECT_EQ(comp[4], 0.0);  // AC
  EXPECT_NEAR(comp[0], simple[0], 1e-6 * simple[0]);
  EXPECT_NEAR(comp[1], simple[1], 1e-6 * simple[1]);
  EXPECT_NEAR(comp[3], simple[2], 1e-6 * simple[2]);
}

// The value after "label = " in a message (NaN when the label is missing).
double ValueOf(const std::string& text, const std::string& label) {
  // The 3 added below is the length of " = ". A NaN result fails any EXPECT_NEAR, so a missing
  // label cannot pass unnoticed.
  const size_t at = text.find(label + " = ");
  return at == std::string::npos ? NAN : std::stod(text.substr(at + label.size() + 3));
}

// Tight binding (log K up to 300): each component's balance read from the
// message holds. The triple complex at log K 100 put all of C nowhere (its balance read 0 of
// 10 uM); at 200 nothing bound; the competition at 300 printed "total A = 0.000000".
TEST_F(CalculatorsTest, TripleAndCompetitionBalancesHoldAtLargeConstants) {
  // With no cooperativity the triple constant is the product of the two pair constants: 10^200 at
  // log K 100, but 10^400 at 200, which a double cannot hold.
  logHetABCcoop = 0;
  for (float logK : {50.0f, 100.0f, 200.0f, 300.0f}) {
    SCOPED_TRACE(logK);
    logHetKa = logHetKAC = logK;
    Use(bHetABCTriple);
    const std::string triple = Calculate({"10", "10", "10"});
    // Four printed values, each rounded to six decimals, are added here, so the tolerance is wider
    // than for a single value.
    EXPECT_NEAR(ValueOf(triple, "c[A]") + ValueOf(triple, "c[AB]") + ValueOf(triple, "c[AC]") +
                    ValueOf(triple, "c[ABC]"),
                10, 1e-5);
    EXPECT_NEAR(ValueOf(triple, "c[C]") + ValueOf(triple, "c[AC]") + ValueOf(triple, "c[ABC]"),
                10, 1e-5);
    EXPECT_NEAR(ValueOf(triple, "c[ABC]"), 10, 1e-5);  // the triple constant dominates
    Use(bHetABC_comp);
    // B and C together need 7 of the 10 uM of A, so even at the tightest binding about 3 uM of A
    // stay free while both partners are bound.
    const std::string comp = Calculate({"10", "4", "3"});
    EXPECT_NE(comp.find("(total A = 10.000000, total B = 4.000000, total C = 3.000000)"),
              std::string::npos)
        << comp;
  }
}

TEST_F(CalculatorsTest, NegativeTotalsAreRefused) {
  Use(bHetABC);
  ui().PushText("1");
  // The second answer belongs to B, and the message has to name that component and repeat the
  // value.
  ui().PushText("-5");
  MassActionLawCommand(nullptr, DefaultMassActionContext());
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Input Error");
  EXPECT_NE(boxes[0].text.find("cannot be negative: c(B) [uM] = -5"), std::string::npos);
  EXPECT_FALSE(bMCForIsotherm);
}

TEST_F(CalculatorsTest, ScopeCancelAndPlainMassActionFlag) {
  Use(bHetABC);
  ui().PushText("1");
  // Cancelling the second prompt drops the whole calculation silently, although the first total
  // was already accepted.
  ui().PushCancel();
  MassActionLawCommand(nullptr, DefaultMassActionContext());
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(bMCForIsotherm);
  // Set after Use(), which clears the scope flags. No answers are queued, because the command has
  // to return before it prompts.
  bNonInteract = true;  // the species analysis: nothing visible
  MassActionLawCommand(nullptr, DefaultMassActionContext());
  EXPECT_TRUE(ui().Log().size() == 2u);  // the two prompts of the first call only
  EXPECT_FALSE(bMCForIsotherm);
}

// ---- Species populations ----

TEST_F(CalculatorsTest, MonomerDimerPopulationsPlotAndTables) {
  Use(bMonoDimer);
  // The answers are the lower and the upper end of the total concentration range in uM.
  ui().PushText("0.001");
  ui().PushText("1000");
  SpeciesRelPopCommand(nullptr, DefaultMassActionContext());
  EXPECT_FALSE(bMCForIsotherm);
  EXPECT_TRUE(bShowPSPPlot);
  ASSERT_NE(pPSPPlot, nullptr);
  EXPECT_EQ(nPSPPlotspec, 2);
  EXPECT_EQ(nPSPPlotvals, 100);

  const auto abscissa = Lines(temp.File("__abscissa.dat"));
  ASSERT_EQ(abscissa.size(), 100u);
  EXPECT_EQ(abscissa.front(), "0.001000");
  // Compared as text, so the end point is expected with the rounding of the computed grid and not
  // as a plain 1000.
  EXPECT_EQ(abscissa.back(), "1000.000047");
  EXPECT_EQ(Lines(temp.File("__species_protomer_percent_headers.txt")),
            (std::vector<std::string>{"monomer", "dimer"}));
  const auto fractions = Lines(temp.File("__species_protomer_percent.dat"));
  ASSERT_EQ(fractions.size(), 100u);
  const auto totals = Lines(temp.File("__ctotA_ctotB_ctotC.dat"));
  ASSERT_EQ(totals.size(), 100u);
  // Totals of components the model lacks are written as zeros, so the table keeps three columns
  // for all models.
  EXPECT_EQ(totals.front(), "0.001000\t0.000000\t0.000000");
  for (size_t i = 0; i < fractions.size(); ++i) {
    // A row begins with a tab; sscanf skips it as white space and reads the columns in the order
    // of the headers.
    ASSERT_EQ(fractions[i][0], '\t');
    double m, d;
    ASSERT_EQ(std::sscanf(fractions[i].c_str(), "%lf %lf", &m, &d), 2);
    EXPECT_NEAR(m + d, 1.0, 2e-6) << i;
    // Independent truth: c1 from c = c1 + 2K·c1², K = 10^logKaMoDi.
    const double c = 1e-6 * std::stod(totals[i]), K = P10(logKaMoDi);
    // The positive root of 2K·c1² + c1 − c = 0. For K = 1e6 and c = 1e-6 the square root is 3, so
    // c1 = 2/4e6 = 5e-7 and half of the protomers are monomers.
    const double c1 = (-1 + std::sqrt(1 + 8 * K * c)) / (4 * K);
    EXPECT_NEAR(m, c1 / c, 2e-6) << i;
  }
  ResetExplorerState();
  EXPECT_EQ(pPSPPlot, nullptr);
}

TEST_F(CalculatorsTest, ConstantRatioTrajectorySharesOfBSumToOne) {
  Use(bHetABC2Site);
  // The trajectory questions come in a fixed order and the first Yes ends them; the ratio and then
  // the two range bounds follow.
  ui().PushButton(Answer::No);   // titration of constant A?
  ui().PushButton(Answer::No);   // titration of constant B?
  ui().PushButton(Answer::Yes);  // constant ratio B/A?
  ui().PushText("2");
  ui().PushText("0.01");
  ui().PushText("100");
  SpeciesRelPopCommand(nullptr, DefaultMassActionContext());
  // The columns are grouped by component, and each group gives shares of that component's own
  // total. AB and ABB therefore appear twice, with different shares.
  EXPECT_EQ(Lines(temp.File("__species_protomer_percent_headers.txt")),
            (std::vector<std::string>{"free A", "A in AB", "A in ABB", "free B", "B in AB",
                                      "B in ABB"}));
  const auto totals = Lines(temp.File("__ctotA_ctotB_ctotC.dat"));
  const auto fractions = Lines(temp.File("__species_protomer_percent.dat"));
  ASSERT_EQ(fractions.size(), 100u);
  for (size_t i = 0; i < fractions.size(); ++i) {
    double a, b, c;
    std::sscanf(totals[i].c_str(), "%lf %lf %lf", &a, &b, &c);
    // The absolute part of the tolerance is for the lowest rows, where six printed decimals leave
    // few significant digits.
    EXPECT_NEAR(b, 2 * a, 1e-5 * b + 1e-6);
    double f[6];
    ASSERT_EQ(std::sscanf(fractions[i].c_str(), "%lf %lf %lf %lf %lf %lf", &f[0], &f[1], &f[2],
                          &f[3], &f[4], &f[5]),
              6);
    EXPECT_NEAR(f[0] + f[1] + f[2], 1.0, 3e-6) << i;
    EXPECT_NEAR(f[3] + f[4] + f[5], 1.0, 3e-6) << i;
  }
}

TEST_F(CalculatorsTest, RefusedAndCancelledRangesWriteNothing) {
  Use(bMonoDimer);
  ui().PushText("0");  // no logarithm
  ui().PushText("1000");
  SpeciesRelPopCommand(nullptr, DefaultMassActionContext());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "the concentration range needs bounds above 0");

  Use(bHetABC);
  ui().PushButton(Answer::Yes);  // titration of constant A?
  ui().PushText("1");
  ui().PushText("0.001");
  ui().PushCancel();  // cB max
  SpeciesRelPopCommand(nullptr, DefaultMassActionContext());
  // An empty queue proves that the cancelled prompt was really reached and that the command did
  // not stop earlier.
  EXPECT_EQ(ui().PendingAnswers(), 0u);
  EXPECT_FALSE(bShowPSPPlot);
  EXPECT_FALSE(platform::FileExists(temp.File("__abscissa.dat")));
  EXPECT_FALSE(bMCForIsotherm);

  // Declining all three trajectories leaves nothing to calculate, so a message replaces the plot.
  ui().PushButton(Answer::No);
  ui().PushButton(Answer::No);
  ui().PushButton(Answer::No);
  SpeciesRelPopCommand(nullptr, DefaultMassActionContext());
  EXPECT_EQ(Messages().back(), "sorry, no other trajectory implemented");
  EXPECT_FALSE(bShowPSPPlot);
}

TEST_F(CalculatorsTest, TablesBesideAKnownConfigurationOrAnUnwritableFolder) {
  Use(bMonoDimer);
  // With a known configuration the tables go beside it and take its file name without extension as
  // prefix, where the temporary ones start with "__".
  bConfigKnown = true;
  CurrentConfigPath = temp.File("run1.velcaro");
  ui().PushText("0.001");
  ui().PushText("1000");
  SpeciesRelPopCommand(nullptr, DefaultMassActionContext());
  for (const char* f : {"run1_species_protomer_percent.dat", "run1_abscissa.dat",
                        "run1_ctotA_ctotB_ctotC.dat", "run1_species_protomer_percent_headers.txt"})
    EXPECT_TRUE(platform::FileExists(temp.File(f))) << f;

  bConfigKnown = false;
  TEMPPATH = temp.File("missing/");
  ui().PushText("0.001");
  ui().PushText("1000");
  SpeciesRelPopCommand(nullptr, DefaultMassActionContext());
  // Must be an ASSERT, because back() on an empty list is undefined.
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(),
            "\n\aAttention: could not open " + temp.File("missing/__species_protomer_percent.dat"));
  EXPECT_TRUE(bShowPSPPlot);  // the plot is shown before the tables
}

TEST_F(CalculatorsTest, PiggyBackReplacesItsResultWhole) {
  Use(bHetABC);
  // The arrays are 1-based with element 0 unused, hence 51 elements for 50 points. A rises from
  // 0.1 to 5 uM against a constant 0.2 uM of B.
  std::vector<float> a(51), b(51);
  for (int i = 1; i <= 50; ++i) {
    a[i] = 1e-7f * i;
    b[i] = 2e-7f;
  }
  bPiggyBackForNamesAndPercentOnly = true;
  iExternalRelPopInputnmax = 50;
  // The globals receive bare pointers into these vectors, which therefore have to stay alive and
  // unresized across the calls.
  pExternalRelPopInputpAiconc = a.data();
  pExternalRelPopInputpBiconc = b.data();
  SpeciesRelPopCommand(nullptr, DefaultMassActionContext());
  EXPECT_TRUE(ui().Log().empty());  // no prompt, no message
  EXPECT_FALSE(bShowPSPPlot);
  EXPECT_FALSE(platform::FileExists(temp.File("__abscissa.dat")));
  // Two shares for each of the two components. The matrix below is indexed by species, then point,
  // both from 1, so this count must hold before it is read.
  ASSERT_EQ(iExternRelPopnspec, 4);
  EXPECT_EQ(iExternRelPopnvals, 50);
  EXPECT_EQ(ExternRelPopspeciesnamemat,
            (std::vector<std::string>{"", "free A", "A in AB", "free B", "B in AB"}));
  for (int i = 1; i <= 50; ++i) {
    float** m = ppExternRelPopspeciespercentconcmat;
    EXPECT_NEAR(m[1][i] + m[2][i], 1.0, 2e-6);
    EXPECT_NEAR(m[3][i] + m[4][i], 1.0, 2e-6);
    // Share times total gives the AB concentration from either side. At point 4, with 0.4 uM of A
    // and 0.2 uM of B, the share of A in AB is half that of B.
    EXPECT_NEAR(m[2][i] * a[i], m[4][i] * b[i], 1e-6 * b[i]);  // the same AB
  }
  // A second call with 20 points replaces names and matrix.
  iExternalRelPopInputnmax = 20;
  SpeciesRelPopCommand(nullptr, DefaultMassActionContext());
  EXPECT_EQ(iExternRelPopnvals, 20);
  // Storage is (4 + 1) species by (20 + 1) points, counting the unused index 0, so the larger
  // matrix of the first call is gone.
  EXPECT_EQ(TheExplorerState().hMemExtRelPopSpecs.size(), 5u * 21u);

  // An unsupported model must also clear the earlier result: count 0 and a null matrix, so a
  // caller cannot pick up the old shares.
  Use(bHetABCTriple);  // three components: only the message
  SpeciesRelPopCommand(nullptr, DefaultMassActionContext());
  EXPECT_EQ(Messages().back(), "not yet implemented");
  EXPECT_EQ(iExternRelPopnspec, 0);
  EXPECT_EQ(ppExternRelPopspeciespercentconcmat, nullptr);
  bPiggyBackForNamesAndPercentOnly = false;
}

TEST_F(CalculatorsTest, ThreeComponentPopulations) {
  Use(bHetABCTriple);
  const int n = 20;
  std::vector<float> a(n + 1), b(n + 1), c(n + 1);
  for (int i = 1; i <= n; ++i) {
    a[i] = 1e-6f;
    b[i] = 1e-7f * i;
    // Point 7 has no C at all, which makes the shares of C a division of zero by zero.
    c[i] = i == 7 ? 0.0f : 5e-7f;
  }
  iExternalRelPopInputnmax = n;
  pExternalRelPopInputpAiconc = a.data();
  pExternalRelPopInputpBiconc = b.data();
  pExternalRelPopInputpCiconc = c.data();
  // Outside piggy-back mode this command does nothing, neither prompting nor producing a result.
  SpeciesRelPop3Command(nullptr, DefaultMassActionContext());  // not in piggy-back mode
  EXPECT_EQ(iExternRelPopnspec, 0);
  EXPECT_TRUE(ui().Log().empty());

  bPiggyBackForNamesAndPercentOnly = true;
  SpeciesRelPop3Command(nullptr, DefaultMassActionContext());
  EXPECT_FALSE(bMCForIsotherm);
  // Four shares for A, three for B and three for C, because A occurs in all three complexes, B and
  // C in two each.
  ASSERT_EQ(iExternRelPopnspec, 10);
  EXPECT_EQ(iExternRelPopnvals, n);
  EXPECT_EQ(ExternRelPopspeciesnamemat,
            (std::vector<std::string>{"", "free A", "A in AB", "A in AC", "A in ABC", "free B",
                                      "B in AB", "B in ABC", "free C", "C in AC", "C in ABC"}));
  float** m = ppExternRelPopspeciespercentconcmat;
  for (int i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(m[1][i] + m[2][i] + m[3][i] + m[4][i], 1.0, 3e-6);
    EXPECT_NEAR(m[5][i] + m[6][i] + m[7][i], 1.0, 3e-6);
    if (i == 7) {
      // Without any C its shares have to be exactly zero, not NaN, while the sums for A and B
      // still reach 1.
      EXPECT_EQ(m[8][i] + m[9][i] + m[10][i], 0.0f);
    } else {
      EXPECT_NEAR(m[8][i] + m[9][i] + m[10][i], 1.0, 3e-6);
    }
  }

  Use(bHetABC);  // a two-component model: only the message, no species
  SpeciesRelPop3Command(nullptr, DefaultMassActionContext());
  EXPECT_EQ(Messages().back(), "not yet implemented");
  EXPECT_EQ(iExternRelPopnspec, 0);
  // The mode is a global, so it is switched off again before the test ends.
  bPiggyBackForNamesAndPercentOnly = false;
}

}  // namespace
