// The calculators of the multi-site, self-association and three-component models: each reduces
// to A + B <-> AB when its further constants vanish, the thirteen directions fill the totals of
// their table, every solved state conserves mass, the derived enthalpies, the constants, and the
// edge cases of the directions, the syringe and the species display.
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "itc/heat_calculators.h"
#include "itc/heat_skeleton.h"
#include "itc/state.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "shell/state.h"
#include "titration_fixture.h"

namespace {

using namespace itc_test;
using itc::HeatModel;
using itc::HeatModelNamed;
using G = GlobalModelState;

// Compares heats injection by injection, with b as the reference for the relative tolerance. The
// added 1e-6 lets a reference heat of zero match. Sizes are compared first because the loop
// indexes both vectors by the length of a; a mismatch ends only this helper, not the calling test.
void ExpectSameHeats(const std::vector<double>& a, const std::vector<double>& b, double rel) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(a[i], b[i], rel * std::fabs(b[i]) + 1e-6) << "injection " << i + 1;
}

// The calculator of a descriptor.
void Calculate(const HeatModel& m, CExperiment& x) { itc::RunCalculator(&x, m); }

// Adds no members to TitrationTest; it only gives the tests below a suite name of their own.
class ModelHeatsTest : public TitrationTest {};

// Each calculator with its further constants at 10^-30 gives the heats of A + B <-> AB.
TEST_F(ModelHeatsTest, EveryCalculatorNestsTheSingleSiteModel) {
  // The constants are held as pointers to members of GlobalModelState, so one loop can switch off
  // a different set for each calculator.
  struct Nesting {
    const char* calculator;
    std::vector<float G::*> vanish;  // log10 parameters set to -30
  };
  // A calculator whose extra complexes depend on several constants lists all of them, since one
  // left at its reset value could still form its complex and add heat.
  const Nesting table[] = {
      {"ITCCalcABC2Site", {&G::logKa2Ka1ratio}},
      {"ITCCalcABC2Site_indep", {&G::logHetKab2Kab}},
      {"ITCCalcABTrimer", {&G::logKa2Ka1ratiotrimer, &G::logKa3Ka1ratio}},
      {"ITCCalcAABC2Site", {&G::logHetKaAMoDi}},
      {"ITCCalcAABBCC2Site", {&G::logHetKaAMoDi, &G::logHetKaBMoDi}},
      {"ITCCalcAABBCCHomoHetero", {&G::logHetKaAMoDi, &G::logHetKaBMoDi, &G::logKa2Ka1ratio}},
      {"ITCCalcHetABCTriple", {&G::logHetKAC}},
      {"ITCCalcABC_comp", {&G::logHetKAC}},
      {"ITCCalcHetABBCTriple", {&G::logHetKab2Kab, &G::logHetKAC}},
      {"ITCCalcHetABBCCTriple", {&G::logHetKab2Kab, &G::logHetKBC}},
      {"ITCCalcABC2Site_comp", {&G::logHetKab2Kab, &G::logHetKBC}},
      {"ITCCalcABC2Site_compMACRO", {&G::logCoopAB12, &G::logHetKBC}},
      {"ITCCalcABC2Site_comp2", {&G::logHetKab2Kab, &G::logHetKBC}},
  };
  for (bool BintoA : {true, false}) {
    for (const Nesting& n : table) {
      SCOPED_TRACE(std::string(n.calculator) + (BintoA ? " B into A" : " A into B"));
      // Without the reset the -30 written for the previous row would carry over into this one. The
      // shared A + B parameters must therefore be set after it, again for each row.
      testing_support::ResetAllState();
      logHetKa = 6.3f;
      HetEnthalpyAB = -7.5f;
      IncompetentFractA = 0.1f;
      // Sets both direction flags, because MakeTitration leaves B into A switched on; clearing
      // only one would leave A into B with two directions at once.
      auto prepare = [&](CExperiment& x) {
        MakeTitration(x, Schedule{});
        x.bITCTitrateBintoA = BintoA;
        x.bITCTitrateAintoB = !BintoA;
      };
      // Two experiments are needed because each keeps its own row of fitted heats. The single-site
      // reference is calculated first, then the further constants are lowered for the larger
      // model.
      CExperiment single, nested;
      prepare(single);
      ITCCalcABC(&single);
      for (float G::*p : n.vanish) TheGlobalModelState().*p = -30;
      prepare(nested);
      Calculate(HeatModelNamed(n.calculator), nested);
      ExpectSameHeats(Fit(nested), Fit(single), 1e-6);
    }
  }
}

// Heats of five larger models against tests/fixtures/itc/model_heats.txt, computed offline by a
// generic mass-action solver with the enthalpy coefficients of the models (syringes with
// dimers, with two components, with two-site complexes).
TEST_F(ModelHeatsTest, MatchTheOfflineReferenceOfLargerModels) {
  using T = ExperimentTitration;
  // Maps the parameter names used in the fixture to the globals they set. A setting found neither
  // here nor in the ratios below fails the test instead of being skipped.
  const std::map<std::string, float G::*> globals = {
      {"logHetKa", &G::logHetKa}, {"logKa2Ka1ratio", &G::logKa2Ka1ratio},
      {"HetEnthalpyAB", &G::HetEnthalpyAB}, {"diffHetEnthalpyABB", &G::diffHetEnthalpyABB},
      {"logHetKaAMoDi", &G::logHetKaAMoDi}, {"logHetKaA2", &G::logHetKaA2},
      {"HetEnthalpyAA", &G::HetEnthalpyAA}, {"diffHetEnthalpyAAB", &G::diffHetEnthalpyAAB},
      {"diffHetEnthalpyAABB", &G::diffHetEnthalpyAABB}, {"logHetKAC", &G::logHetKAC},
      {"logHetABCcoop", &G::logHetABCcoop}, {"HetEnthalpyAC", &G::HetEnthalpyAC},
      {"HetEnthalpyddABC", &G::HetEnthalpyddABC}, {"logHetKab2Kab", &G::logHetKab2Kab},
      {"logCoopAB12", &G::logCoopAB12}, {"logHetKBC", &G::logHetKBC},
      {"logHetAB1Ccoop", &G::logHetAB1Ccoop}, {"logHetAB2Ccoop", &G::logHetAB2Ccoop},
      {"HetBABCCoop", &G::HetBABCCoop}, {"HetCBABCoop", &G::HetCBABCoop},
      {"HetCBABCCoop", &G::HetCBABCCoop}, {"HetEnthalpyAB2AB", &G::HetEnthalpyAB2AB},
      {"HetEnthalpyABB", &G::HetEnthalpyABB}, {"HetEnthalpyBC", &G::HetEnthalpyBC},
      {"HetEnthalphyAB2Cratio", &G::HetEnthalphyAB2Cratio},
      {"HetEnthalpyBABC", &G::HetEnthalpyBABC}, {"HetEnthalpyCBABratio", &G::HetEnthalpyCBABratio},
      {"HetEnthalpydCBABC", &G::HetEnthalpydCBABC}};
  // These ratios belong to one experiment, not to the global model state, so they are applied to x
  // after it has been made.
  const std::map<std::string, float T::*> ratios = {
      {"ITCTripleIniCtoARatio", &T::ITCTripleIniCtoARatio},
      {"ITCTripleIniCtoBRatio", &T::ITCTripleIniCtoBRatio},
      {"ITCTripleIniBtoARatio", &T::ITCTripleIniBtoARatio},
      {"ITCTripleIniCtoBSyringeRatio", &T::ITCTripleIniCtoBSyringeRatio}};
  const std::map<std::string, bool T::*> flags = {
      {"bITCTitrateBintoA", &T::bITCTitrateBintoA}, {"bITCTitrateAintoB", &T::bITCTitrateAintoB},
      {"bITCTitrateACintoB", &T::bITCTitrateACintoB},
      {"bITCTitrateBCintoAC", &T::bITCTitrateBCintoAC},
      {"bITCTitrateABintoC", &T::bITCTitrateABintoC}};

  std::ifstream in(testing_support::FixturePath("itc/model_heats.txt"));
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    // A case takes two lines: "case", calculator, direction flag, M0, X0 and key=value settings,
    // then the heats. Only the first kind is looked for here; the heats line is read further down.
    if (line.rfind("case ", 0) != 0) continue;
    std::istringstream head(line.substr(5));
    std::string name, flag;
    Schedule s;
    head >> name >> flag >> s.M0 >> s.X0;
    SCOPED_TRACE(name);
    testing_support::ResetAllState();
    CExperiment x;
    MakeTitration(x, s);
    // MakeTitration leaves B into A on, so it is cleared before the direction of the case is set.
    // A case that names B into A simply switches it back on.
    x.bITCTitrateBintoA = false;
    ASSERT_TRUE(flags.count(flag));
    x.*(flags.at(flag)) = true;
    // Reads settings until the line runs out. For "logHetKa=6.3" the equals sign is at index 8, so
    // the key is the first 8 characters and the value is parsed from index 9.
    for (std::string setting; head >> setting;) {
      const size_t eq = setting.find('=');
      const std::string key = setting.substr(0, eq);
      const float value = std::stof(setting.substr(eq + 1));
      if (globals.count(key)) {
        TheGlobalModelState().*(globals.at(key)) = value;
      } else {
        ASSERT_TRUE(ratios.count(key)) << key;
        x.*(ratios.at(key)) = value;
      }
    }
    // The heats follow directly on the case line; the first two characters are a prefix and are
    // dropped before the numbers are read.
    ASSERT_TRUE(std::getline(in, line));
    std::istringstream q(line.substr(2));
    Calculate(HeatModelNamed(name.c_str()), x);
    for (int i = 1; i <= 30; ++i) {
      // If the line holds fewer than 30 heats, want stays 0 and so does the tolerance, so any
      // nonzero calculated heat fails.
      double want = 0;
      q >> want;
      EXPECT_NEAR(x.ppAFit[1][i], want, 1e-5 * std::fabs(want)) << "injection " << i;
    }
    ++cases;
  }
  // Without this count a fixture that is absent or empty would pass, as the loop would never run.
  EXPECT_EQ(cases, 5);
}

// The C to A ratio is left as a new experiment has it. The heats are compared for exact equality,
// not within a tolerance, so the C terms must contribute nothing at all, not even rounding.
TEST_F(ModelHeatsTest, BIntoACWithoutCIsBIntoA) {
  for (const char* name : {"ITCCalcHetABCTriple", "ITCCalcABC_comp", "ITCCalcHetABBCTriple",
                           "ITCCalcHetABBCCTriple", "ITCCalcABC2Site_comp",
                           "ITCCalcABC2Site_compMACRO", "ITCCalcABC2Site_comp2"}) {
    SCOPED_TRACE(name);
    CExperiment a, ac;
    MakeTitration(a, Schedule{});
    MakeTitration(ac, Schedule{});
    ac.bITCTitrateBintoA = false;
    ac.bITCTitrateBintoAC = true;
    Calculate(HeatModelNamed(name), a);
    Calculate(HeatModelNamed(name), ac);
    EXPECT_EQ(Fit(ac), Fit(a));
  }
}

// Every direction fills the active totals as its table says: cell, syringe, fixed ratios.
TEST_F(ModelHeatsTest, DirectionsFillTheirTotals) {
  // Where a component comes from: N is absent, Cl the cell, Sy the syringe.
  enum Src { N, Cl, Sy };
  // One contribution to a total: the concentration of the source multiplied by ratio, which is 1
  // for the component that the concentration itself describes.
  struct Part {
    Src src;
    float ratio;
  };
  // C has two parts because with BC into AC it is both in the syringe and in the cell; the other
  // rows leave c2 empty.
  struct Row {
    bool ExperimentTitration::*flag;
    Part a, b, c, c2;
  };
  // Four different values, none of them 1, so that a direction using the wrong ratio gives a wrong
  // total.
  const float CA = 0.3f, CB = 0.7f, BA = 1.9f, CBs = 2.3f;
  // For example, BC into AC before the first injection has no syringe material in the cell yet, so
  // C is 0.3 * 10 uM = 3 uM, of which the active fraction 0.7 leaves 2.1 uM.
  const Row rows[] = {
      {&ExperimentTitration::bITCTitrateBintoA, {Cl, 1}, {Sy, 1}, {N, 0}, {N, 0}},
      {&ExperimentTitration::bITCTitrateAintoB, {Sy, 1}, {Cl, 1}, {N, 0}, {N, 0}},
      {&ExperimentTitration::bITCTitrateCintoA, {Cl, 1}, {N, 0}, {Sy, 1}, {N, 0}},
      {&ExperimentTitration::bITCTitrateAintoC, {Sy, 1}, {N, 0}, {Cl, 1}, {N, 0}},
      {&ExperimentTitration::bITCTitrateBintoC, {N, 0}, {Sy, 1}, {Cl, 1}, {N, 0}},
      {&ExperimentTitration::bITCTitrateCintoB, {N, 0}, {Cl, 1}, {Sy, 1}, {N, 0}},
      {&ExperimentTitration::bITCTitrateBintoAC, {Cl, 1}, {Sy, 1}, {Cl, CA}, {N, 0}},
      {&ExperimentTitration::bITCTitrateBCintoAC, {Cl, 1}, {Sy, 1}, {Sy, CBs}, {Cl, CA}},
      {&ExperimentTitration::bITCTitrateACintoB, {Sy, 1}, {Cl, 1}, {Sy, CA}, {N, 0}},
      {&ExperimentTitration::bITCTitrateBCintoA, {Cl, 1}, {Sy, 1}, {Sy, CB}, {N, 0}},
      {&ExperimentTitration::bITCTitrateAintoBC, {Sy, 1}, {Cl, 1}, {Cl, CB}, {N, 0}},
      {&ExperimentTitration::bITCTitrateCintoAB, {Cl, 1}, {Cl, BA}, {Sy, 1}, {N, 0}},
      {&ExperimentTitration::bITCTitrateABintoC, {Sy, 1}, {Sy, BA}, {Cl, 1}, {N, 0}},
  };
  IncompetentFractA = 0.1f;
  IncompetentFractB = -0.2f;
  IncompetentFractC = 0.3f;
  // The active fraction is one minus the size of the incompetent fraction, whatever its sign: -0.2
  // for B gives 0.8, not 1.2.
  const double active[] = {0.9, 0.8, 0.7};
  for (const Row& r : rows) {
    CExperiment x;
    MakeTitration(x, Schedule{});
    x.bITCTitrateBintoA = false;
    x.*(r.flag) = true;
    x.ITCTripleIniCtoARatio = CA;
    x.ITCTripleIniCtoBRatio = CB;
    x.ITCTripleIniBtoARatio = BA;
    x.ITCTripleIniCtoBSyringeRatio = CBs;
    ITCCalcHetABCTriple(&x);
    // Sums the parts in uM, converts to molar with 1e-6 and applies the active fraction of
    // component j (0 for A, 1 for B, 2 for C).
    auto expected = [&](std::initializer_list<Part> parts, int j, int state) {
      double t = 0;
      for (const Part& p : parts)
        if (p.src != N) t += p.ratio * (p.src == Cl ? UseCellConc[state] : UseInjConc[state]);
      return active[j] * 1e-6 * t;
    };
    for (int i = 1; i <= 30; ++i) {
      SCOPED_TRACE(i);
      // The fractions are floats: 1e-7 relative.
      auto near = [](double got, double want) { EXPECT_NEAR(got, want, 1e-7 * want + 1e-20); };
      // State i is the cell before injection i and state i + 1 the cell after it, so the vectors
      // before and after an injection are checked against neighbouring entries of the same
      // concentration arrays.
      near(preinjAvec[i], expected({r.a}, 0, i));
      near(aftinjBvec[i], expected({r.b}, 1, i + 1));
      near(preinjCvec[i], expected({r.c, r.c2}, 2, i));
      near(aftinjCvec[i], expected({r.c, r.c2}, 2, i + 1));
    }
  }
}

// The complexes of every solved state add up to the active totals, in every model and in
// directions with and without a two-component syringe.
TEST_F(ModelHeatsTest, EverySolvedStateConservesMass) {
  // The order matters: the first two entries are the directions without C, and the loop below
  // picks them by index for models of two components.
  const std::vector<bool ExperimentTitration::*> directions = {
      &ExperimentTitration::bITCTitrateBintoA, &ExperimentTitration::bITCTitrateAintoB,
      &ExperimentTitration::bITCTitrateBCintoAC, &ExperimentTitration::bITCTitrateABintoC,
      &ExperimentTitration::bITCTitrateCintoAB};
  logHetKBC = 5.5f;
  logHetAB1Ccoop = 0.4f;
  for (const HeatModel* m : itc::HeatModels()) {
    for (bool ExperimentTitration::*flag : directions) {
      if (m->model->ncomp == 2 && flag != directions[0] && flag != directions[1]) continue;
      SCOPED_TRACE(m->name);
      CExperiment x;
      MakeTitration(x, Schedule{});
      x.bITCTitrateBintoA = false;
      x.*flag = true;
      x.ITCTripleIniCtoARatio = 0.5f;
      x.ITCTripleIniCtoBSyringeRatio = 0.8f;
      x.ITCTripleIniBtoARatio = 1.5f;
      // The calculator has to run first, as it fills the global vectors of totals that the loop
      // below reads.
      Calculate(*m, x);
      const itc::HeatConstants k = itc::ConstantsOf(*m);
      int solved = 0;
      for (int i = 1; i <= 30; ++i) {
        for (const std::array<double, 3> t :
             {std::array<double, 3>{preinjAvec[i], preinjBvec[i], preinjCvec[i]},
              std::array<double, 3>{aftinjAvec[i], aftinjBvec[i], aftinjCvec[i]}}) {
          // States that the calculator does not solve are passed over, and the count of the others
          // is checked after the loop.
          if (!itc::StateIsSolved(*m, x, t)) continue;
          ++solved;
          itc::SpeciesValues c;
          itc::SolveState(*m, k, t, true, c);
          for (int j = 0; j < m->model->ncomp; ++j) {
            // Each species counts as often as it contains the component: one AB adds its
            // concentration once to B, one ABB adds it twice.
            double sum = 0;
            for (int s = 0; s < m->model->nspecies; ++s) sum += m->model->species[s].nu[j] * c[s];
            ASSERT_NEAR(sum, t[j], 1e-9 * t[j] + 1e-18) << "injection " << i << " component " << j;
          }
        }
      }
      // Each run offers 60 states, 30 before and 30 after an injection. More than 30 solved means
      // both kinds were checked and the test did not pass by skipping.
      EXPECT_GT(solved, 30);
    }
  }
}

// The expected values come from the enthalpies set here: ABB is -8 + 1.5 = -6.5, ABBB is -8 - 2 =
// -10, AAB is -8 + 0.25 = -7.75 and AABB is -7.75 + 3 = -4.75. ITCCalcAABBCCHomoHetero counts AABB
// from two AB instead: 2 * -8 + 3 = -13.
TEST_F(ModelHeatsTest, DerivedEnthalpiesAreWrittenOnEntry) {
  struct Derived {
    const char* calculator;
    std::function<void()> check;
  };
  HetEnthalpyAB = -8;
  diffHetEnthalpyABB = 1.5f;
  diffHetEnthalpyABBB = -2;
  diffHetEnthalpyAAB = 0.25f;
  diffHetEnthalpyAABB = 3;
  const Derived table[] = {
      {"ITCCalcABC2Site", [] { EXPECT_FLOAT_EQ(HetEnthalpyABB, -6.5f); }},
      {"ITCCalcABTrimer",
       [] {
         EXPECT_FLOAT_EQ(HetEnthalpyABB, -6.5f);
         EXPECT_FLOAT_EQ(HetEnthalpyABBB, -10);
       }},
      {"ITCCalcAABC2Site",
       [] {
         EXPECT_FLOAT_EQ(HetEnthalpyAAB, -7.75f);
         EXPECT_FLOAT_EQ(HetEnthalpyAABB, -4.75f);
       }},
      {"ITCCalcAABBCC2Site",
       [] {
         EXPECT_FLOAT_EQ(HetEnthalpyAAB, -7.75f);
         EXPECT_FLOAT_EQ(HetEnthalpyAABB, -4.75f);
         EXPECT_FLOAT_EQ(HetEnthalpyABB, -6.5f);
       }},
      {"ITCCalcAABBCCHomoHetero", [] { EXPECT_FLOAT_EQ(HetEnthalpyAABB, -13); }},
  };
  for (const Derived& d : table) {
    SCOPED_TRACE(d.calculator);
    // 99 is none of the expected results, so a calculator that left a derived enthalpy unwritten
    // would fail its check.
    HetEnthalpyABB = HetEnthalpyABBB = HetEnthalpyAAB = HetEnthalpyAABB = 99;  // set by hand
    CExperiment x;
    MakeTitration(x, Schedule{});
    Calculate(HeatModelNamed(d.calculator), x);
    d.check();
  }
  // With no difference, ABB carries twice the enthalpy of AB.
  diffHetEnthalpyABB = 0;
  CExperiment x;
  MakeTitration(x, Schedule{});
  // Running the calculator rewrites HetEnthalpyABB for the new difference, -8 + 0 = -8. H[3]
  // describes the whole complex, both bindings together, and so is -16.
  ITCCalcABC2Site(&x);
  const HeatModel& m = HeatModelNamed("ITCCalcABC2Site");
  EXPECT_DOUBLE_EQ(itc::ConstantsOf(m).H[3], 2 * HetEnthalpyAB);
}

TEST_F(ModelHeatsTest, ConstantsOfTheDimerModels) {
  const HeatModel& aabc = HeatModelNamed("ITCCalcAABC2Site");
  const itc::HeatConstants k = itc::ConstantsOf(aabc);  // species A, AA, B, AB, AAB, AABB
  // The constants are for forming a complex from free monomers, so AABB is one dimerisation of A
  // times two bindings of B.
  EXPECT_NEAR(k.K[5], k.K[1] * k.K[3] * k.K[3], 1e-6 * k.K[5]);

  const HeatModel& ring = HeatModelNamed("ITCCalcAABBCC2Site");
  const itc::HeatConstants closed = itc::ConstantsOf(ring);
  // ConstantsOf reads the flag when called, so the closed constants must be taken before this
  // line. Only AABB may change between the two; the other species are compared exactly.
  bHetAABBCC2SiteClosure = false;
  const itc::HeatConstants open = itc::ConstantsOf(ring);
  for (int s = 0; s < ring.model->nspecies; ++s) {
    if (std::string(ring.model->species[s].name) == "AABB") {
      EXPECT_NEAR(open.logK[s] - closed.logK[s],
                  2 * logHetKaA2 - logHetKaBMoDi, 1e-6);
    } else {
      EXPECT_EQ(open.K[s], closed.K[s]) << ring.model->species[s].name;
    }
  }
}

// Monomer-dimer equilibrium in closed form: dimer of a total T with dimer constant K.
double Dimer(double T, double K) {
  // Solves T = c + 2 K c^2 for the free monomer c; the dimer is then K c^2. With K = 1 and T = 3
  // the root is 5, c is 1 and the dimer 1, and 1 + 2 * 1 gives back 3.
  const double c = (std::sqrt(1 + 8 * K * T) - 1) / (4 * K);
  return K * c * c;
}

// The edge cases of the directions, the syringe and the species display, one row each.
TEST_F(ModelHeatsTest, EdgeCases) {
  struct Edge {
    const char* what;
    std::function<void(CExperiment&)> check;
  };
  // These repeat the default Schedule, which the rows use through MakeTitration; if its defaults
  // change, these values and the literals in the rows must follow.
  const double V0 = 1400, v = 10, X0 = 100, M0 = 10;
  // Half the injected volume over the cell volume is 10 / 2800 = 0.00357, so the heat content
  // after an injection is weighted by 1.00357 and that before by 0.99643. perMole turns heat per
  // cell volume into heat per mole of titrant: 1400 / (100 * 10 * 1e-6) = 1.4e6.
  const double AFT = 1 + 0.5 * v / V0, BEF = 1 - 0.5 * v / V0, perMole = V0 / (X0 * v * 1e-6);
  // Concentrations in uM after one injection: the cell component falls from 10 to 9.929, and the
  // titrant on the next line reaches 0.712.
  auto cellAfter1 = M0 * (1 - v / (2 * V0)) / (1 + v / (2 * V0));
  auto syrAfter1 = X0 * (v / V0) / (1 + v / (2 * V0));
  const Edge table[] = {
      {"both BC directions: the table order takes BC into AC, the others BC into A",
       [](CExperiment& x) {
         x.bITCTitrateBintoA = false;
         x.bITCTitrateBCintoA = x.bITCTitrateBCintoAC = true;
         x.ITCTripleIniCtoARatio = 0.5f;
         x.ITCTripleIniCtoBRatio = 0.25f;
         // Nothing has been injected before the first injection, so a nonzero C total can only
         // come from the cell: 0.5 * 10 uM = 5e-6 M. Zero from the second calculator shows that it
         // put C in the syringe.
         ITCCalcABC_comp(&x);
         EXPECT_DOUBLE_EQ(preinjCvec[1], 0.5 * 1e-6 * 10);  // C in the cell with A
         ITCCalcABC2Site_comp(&x);
         EXPECT_DOUBLE_EQ(preinjCvec[1], 0.0);  // C only with B in the syringe
       }},
      {"C into B in the ternary model: baseline and slope only",
       [](CExperiment& x) {
         x.bITCTitrateBintoA = false;
         x.bITCTitrateCintoB = true;
         // With no A present no complex forms, so only these two terms are left. After injection 1
         // the molar ratio is 0.7143 / 9.964 = 0.0717, which gives 120 + 10 * 0.0717 = 120.717.
         x.ITCBaseline = 120;
         x.ITCBaselineSlope = 0.01f;
         ITCCalcHetABCTriple(&x);
         // The molar ratio after injection i of the unmixed neck: titrant over cell component.
         for (int i = 1; i <= 30; ++i)
           EXPECT_NEAR(x.ppAFit[1][i], 120 + 1000 * 0.01 * (100 * 10.0 * i / 1400) /
                                                 (10 * (1 - 10.0 * i / 2800)),
                       1e-4) << i;
       }},
      {"AB into C without B: no complex in the syringe",
       [](CExperiment& x) {
         CExperiment c;
         itc_test::MakeTitration(c, Schedule{});
         c.bITCTitrateBintoA = x.bITCTitrateBintoA = false;
         x.bITCTitrateABintoC = true;
         c.bITCTitrateAintoC = true;  // the same totals
         ITCCalcHetABCTriple(&x);
         ITCCalcHetABCTriple(&c);
         EXPECT_EQ(Fit(x), Fit(c));
       }},
      {"A dimers injected into B dissociate: the syringe term alone before the first injection",
       [&](CExperiment& x) {
         logHetKa = -30;  // no AB: only the dimers
         x.bITCTitrateBintoA = false;
         x.bITCTitrateAintoB = true;
         ITCCalcAABC2Site(&x);
         const double K = std::pow(10.0, double(logHetKaAMoDi)), H = 1000 * HetEnthalpyAA;
         // The heat stored in the dimers of the injected volume at 100 uM is the state before,
         // since the cell holds no A yet. The state after has the same A diluted to 0.712 uM,
         // where fewer dimers remain.
         const double qpre = v / V0 * H * Dimer(X0 * 1e-6, K);
         const double qaft = H * Dimer(syrAfter1 * 1e-6, K);
         EXPECT_NEAR(x.ppAFit[1][1], (qaft * AFT - qpre * BEF) * perMole, 1e-6 * std::fabs(qpre * perMole));
       }},
      {"B into the A dimers: only the change of the cell's dimer content",
       [&](CExperiment& x) {
         logHetKa = -30;
         ITCCalcAABC2Site(&x);
         const double K = std::pow(10.0, double(logHetKaAMoDi)), H = 1000 * HetEnthalpyAA;
         // B forms no dimers in this model, so there is no syringe term. What remains is the dimer
         // content of A at 9.929 uM less that at 10 uM, each with its volume weight.
         const double heat = H * (Dimer(cellAfter1 * 1e-6, K) * AFT - Dimer(M0 * 1e-6, K) * BEF);
         EXPECT_NEAR(x.ppAFit[1][1], heat * perMole, 1e-6 * std::fabs(heat * perMole));
       }},
      {"B dimers into A count in both dimer models alike",
       [](CExperiment& x) {
         x.bITCTitrateBintoA = false;
         x.bITCTitrateAintoB = true;
         logHetKaA2 = -30;  // no AAB, AABB, BBA: both models are AA, BB, AB
         logHetKaB2 = -30;
         logKa2Ka1ratio = -30;
         // The ring must be open here. The open AABB constant lies 60 + logHetKaBMoDi decades
         // below the closed one when logHetKaA2 is -30, so AABB vanishes as the other mixed
         // complexes do.
         bHetAABBCC2SiteClosure = false;
         CExperiment y;
         itc_test::MakeTitration(y, Schedule{});
         y.bITCTitrateBintoA = false;
         y.bITCTitrateAintoB = true;
         ITCCalcAABBCC2Site(&x);
         ITCCalcAABBCCHomoHetero(&y);
         for (int i = 1; i <= 30; ++i)
           EXPECT_NEAR(x.ppAFit[1][i], y.ppAFit[1][i], 1e-6 * std::fabs(y.ppAFit[1][i])) << i;
       }},
      {"species display: the displays of all species add up to the heat",
       [](CExperiment& x) {
         x.bITCTitrateBintoA = false;
         x.bITCTitrateBCintoAC = true;
         x.ITCTripleIniCtoARatio = 0.4f;
         x.ITCTripleIniCtoBSyringeRatio = 0.6f;
         ITCCalcABC2Site_comp2(&x);
         std::vector<double> sum(31, 0.0);
         // One display is switched on at a time and cleared again, because with two on only one is
         // shown. The syringe display is part of the list, as the heat also contains the term for
         // complexes that were already in the syringe.
         for (bool CExperiment::*f :
              {&CExperiment::VisualizeAB, &CExperiment::VisualizeBA, &CExperiment::VisualizeBAB,
               &CExperiment::VisualizeAC, &CExperiment::VisualizeCA, &CExperiment::VisualizeCAC,
               &CExperiment::VisualizeBAC, &CExperiment::VisualizeCAB,
               &CExperiment::VisualizeSyringe}) {
           x.*f = true;
           ITCCalcABC2Site_comp2(&x);
           x.*f = false;
           for (int i = 1; i <= 30; ++i) sum[i] += x.ppAVisualize[1][i];
         }
         for (int i = 1; i <= 30; ++i)
           EXPECT_NEAR(sum[i], x.ppAFit[1][i], 1e-4 * std::fabs(x.ppAFit[1][i]) + 1e-3) << i;
       }},
      {"species display: no choice writes zeros, of two choices the earlier wins",
       [](CExperiment& x) {
         ITCCalcAABC2Site(&x);
         for (int i = 1; i <= 30; ++i) EXPECT_EQ(x.ppAVisualize[1][i], 0.0f);
         // The flags are added and not exchanged. AB with AAB still shows AB, so AB comes before
         // AAB; adding AA changes the row, so AA comes before AB.
         x.VisualizeAB = true;
         ITCCalcAABC2Site(&x);
         // A copy is needed because the next run writes to the same row. The row counts from 1, so
         // the range + 1 to + 31 covers points 1 to 30.
         const std::vector<float> ab(x.ppAVisualize[1] + 1, x.ppAVisualize[1] + 31);
         x.VisualizeAAB = true;
         ITCCalcAABC2Site(&x);
         EXPECT_EQ(std::vector<float>(x.ppAVisualize[1] + 1, x.ppAVisualize[1] + 31), ab);
         x.VisualizeAA = true;
         ITCCalcAABC2Site(&x);
         EXPECT_NE(std::vector<float>(x.ppAVisualize[1] + 1, x.ppAVisualize[1] + 31), ab);
       }},
      {"species display: none in the model with two dimerising components, none without a "
       "direction",
       [](CExperiment& x) {
         x.VisualizeAB = x.VisualizeAA = true;
         // 7 marks the row as untouched: a calculator that wrote even zeros, as in the row above,
         // would fail the check after both runs.
         for (int i = 1; i <= 30; ++i) x.ppAVisualize[1][i] = 7;
         ITCCalcAABBCC2Site(&x);
         x.bITCTitrateBintoA = false;
         ITCCalcABC2Site(&x);
         for (int i = 1; i <= 30; ++i) EXPECT_EQ(x.ppAVisualize[1][i], 7.0f);
       }},
  };
  for (const Edge& e : table) {
    SCOPED_TRACE(e.what);
    // Rows change globals such as logHetKa and the ring closure, so each starts from a reset. The
    // display switch below is global too and has to be set after it.
    testing_support::ResetAllState();
    CExperiment x;
    MakeTitration(x, Schedule{});
    // Display rows for 30 points, switched on.
    x.ppRVisualize = new float*[2]();
    // The outer arrays have two entries, of which only index 1, the single data set, gets a row;
    // the parentheses leave entry 0 null.
    x.ppAVisualize = new float*[2]();
    x.ppRVisualize[1] = vector(1, 30);
    x.ppAVisualize[1] = vector(1, 30);
    for (int i = 1; i <= 30; ++i) x.ppRVisualize[1][i] = 0.1f * i;
    x.nVisualizePoints = 30;
    x.VisualizationDataAllocated = true;
    bVisualizeFreeComplex = true;
    e.check(x);
  }
}

}  // namespace
