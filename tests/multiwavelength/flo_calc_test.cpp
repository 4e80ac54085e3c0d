// The condition calculators driven by scripted answers as a user answers their prompts, the
// figures checked against tools/condition_reference.py, and the fluorophore set's
// distinguishability and change tests.
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/dialog_fixture.h"
#include "experiment/set_tables.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "multiwavelength/flo_calculators.h"
#include "multiwavelength/state.h"
#include "numeric/nrutil.h"
#include "numeric/printf_text.h"
#include "plot/state.h"

namespace {

// Fluorophore 1 constant, fluorophore 2 relaxing at 2 per hour to 0.3; both in use.
void TwoFluorophores() {
  // The set is a program-wide pointer, so an earlier one is freed before it is replaced; deleting
  // null is harmless.
  delete pFLUOROPHORES;
  pFLUOROPHORES = new CAllFluorophores();
  // Slots count from 1. The third stays out of use, so the calculators have to go by IsActive and
  // not by the allocated size.
  pFLUOROPHORES->Allocate(3);
  pFLUOROPHORES->IsActive[1] = pFLUOROPHORES->IsActive[2] = true;
  pFLUOROPHORES->pFLO[2].pRateConstantsOn[1] = 2;
  pFLUOROPHORES->pFLO[2].pInfTimeSteadyStateOn[1] = 0.3f;
}

// Runs the calculators by menu command with queued answers and reads the outcome from the logged
// prompts and boxes. Tests that need a fluorophore set put it into the program-wide pointer, and
// the fixture frees it afterwards.
class ConditionCalculatorTest : public DialogTest {
 protected:
  void TearDown() override {
    delete pFLUOROPHORES;
    // Cleared so that the next test begins without a set and cannot free this one twice.
    pFLUOROPHORES = nullptr;
    DialogTest::TearDown();
  }
  void Answers(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) AnswerText(t);
  }
  std::vector<std::string> Prompts() {
    std::vector<std::string> out;
    // Keeps the question and drops the proposed value after the line break; a text without a break
    // is kept whole.
    for (const auto& e : ui().LogOf("prompt")) out.push_back(e.text.substr(0, e.text.find('\n')));
    return out;
  }
  // The default a prompt showed.
  std::string DefaultOf(size_t i) {
    // Prompts count from 0 here. at() throws when fewer prompts were shown, which fails the test
    // instead of reading past the log.
    const std::string t = ui().LogOf("prompt").at(i).text;
    return t.substr(t.find('\n') + 1);
  }
};

// tools/condition_reference.py: 6.0 cm, 50000 rpm, 2.8 S, 50 scans 600 s apart.
TEST_F(ConditionCalculatorTest, BoundaryAndEffectivePointsMatchTheReference) {
  // The rate is s times the squared angular speed: 50000 rpm is 5236 rad/s, and 2.8e-13 s * 5236²
  // gives 7.676e-6 per second.
  const double k = CalcSedimentationRate(50000, 2.8);
  EXPECT_NEAR(k, 7.676359e-06, 1e-11);
  // Time for a boundary starting at 6.0 cm to reach the bottom. At 600 s per scan, 22843 s lies
  // just after scan 38 (22800 s), which is why the scans after it add nothing below.
  EXPECT_NEAR(std::log(kCalcBottomCm / 6.0) / k, 22843.2, 0.1);
  // Scan times count from 1, so 50 scans need 51 entries.
  std::vector<float> t(51);
  for (int i = 1; i <= 50; ++i) t[size_t(i)] = 600.0f * float(i);
  const double N = EffectiveDataPoints(t.data(), 50, 6.0, k, nullptr);
  EXPECT_NEAR(N, 9753.2686, 0.01);
  // The first 38 scans carry all of it; the 38th still adds.
  EXPECT_DOUBLE_EQ(EffectiveDataPoints(t.data(), 38, 6.0, k, nullptr), N);
  EXPECT_LT(EffectiveDataPoints(t.data(), 37, 6.0, k, nullptr), N);
  // -1 cannot be an error, so it marks the case where none can be given.
  EXPECT_EQ(PropagatedRelativeError(1, 0), -1);
}

// One run of the two-component calculator: the extinctions to enter, the full text of the report
// box and the D-norm left in the program-wide state.
struct MSSVCase {
  const char* name;
  std::vector<std::string> spectra;  // row by row
  const char* report;
  double dnorm;
};

TEST_F(ConditionCalculatorTest, MSSVReportsFromScriptedAnswers) {
  // Unit spectra have a Gram matrix with eigenvalues 1 and 1, hence condition number 1, and
  // 1/sqrt(9753) = 0.0101 prints as 0.01 %. Rows (1,1) and (2,2) give the Gram matrix (2,4; 4,8)
  // with eigenvalues 10 and 0, so no condition number exists and the D-norm is 0.
  const MSSVCase cases[] = {
      {"separate spectra", {"1", "0", "0", "1"},
       "C1w1 = 1.000000, C1w2 = 0.000000\nC2w1 = 0.000000, C2w2 = 1.000000\n\n"
       "2 chromophores distinguishable with condition number = 1.000e+00\n"
       " with 9753 effective data points, a 1% relative error of data acquisition will propagate "
       "to a relative error in component concentrations of:  0.01 %\n"
       "eigenvalues: 1.000e+00 | 1.000e+00 \n\nDnorm = 1.000000",
       1.0},
      {"proportional spectra", {"1", "1", "2", "2"},
       "C1w1 = 1.000000, C1w2 = 1.000000\nC2w1 = 2.000000, C2w2 = 2.000000\n\n"
       "2 chromophores indistinguishable!!!\n eigenvalues: 1.000e+01 | 0.000e+00 \n\n"
       "Dnorm = 0.000000",
       0.0},
  };
  for (const MSSVCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one window and log, so the box indices below hold for this case alone.
    ui().ClearLog();
    Answers({"2"});
    Answers(c.spectra);
    // Scans, interval, rotor speed, meniscus, then s-values until a 0 ends their list.
    Answers({"50", "600", "50000", "6.0", "2.8", "0"});
    AnswerNo();  // another set?
    window->Find(599);
    const auto boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "MSSV Condition Calculator");
    EXPECT_EQ(boxes[0].text, c.report);
    EXPECT_EQ(boxes[1].text, "check another set of chromophores?");
    EXPECT_DOUBLE_EQ(dMultiWLDNorm, c.dnorm);
    // An answer left over would mean that a prompt was skipped, and it would slip into the next
    // case.
    EXPECT_EQ(ui().PendingAnswers(), 0u);
  }
}

TEST_F(ConditionCalculatorTest, MSSVOneComponentAndRefusedCounts) {
  Answers({"1"});
  // Yes to another set starts over at the number of components, so three rounds run within one
  // command.
  AnswerYes();
  Answers({"4"});
  AnswerYes();
  Answers({"0"});
  AnswerNo();
  // A marker in the extinction table: none of the three rounds asks for extinctions, so it must
  // survive.
  MultiWLChromoExt[3][3] = 7;
  window->Find(599);
  // One component: the D-norm box and no condition prompts; 4 is refused, 0 does nothing.
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"number of components", "number of components",
                                                 "number of components"}));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Dnorm = 1", "check another set of chromophores?",
                         "number of components must be 1, 2 or 3",
                         "check another set of chromophores?",
                         "check another set of chromophores?"}));
  // Set by the first round; the refused 4 and the 0 leave it alone.
  EXPECT_EQ(dMultiWLDNorm, 1.0);
  EXPECT_EQ(MultiWLChromoExt[3][3], 7);
}

TEST_F(ConditionCalculatorTest, MSSVThreeComponentsWithAZeroRowHaveNoDNorm) {
  // The count, then the rows (1,0,0), (0,0,0) and (0,0,1). The middle row has length 0 and cannot
  // be normalised, and the D-norm comes out as 0 instead of a division by zero.
  Answers({"3", "1", "0", "0", "0", "0", "0", "0", "0", "1"});
  AnswerCancel();  // "# of scans:" keeps 50
  Answers({"0"});  // no interval: the condition part ends
  AnswerNo();
  window->Find(599);
  EXPECT_EQ(dMultiWLDNorm, 0.0);
  EXPECT_EQ(Prompts().back(), "time between scans (sec):");
}

// The first time the extinctions offer the count, the previous answer along row 1 and row 1's
// entry below it; once entered, the entries themselves. A cancelled entry keeps those before.
TEST_F(ConditionCalculatorTest, MSSVOffersItsDefaultsAndKeepsEntriesOnCancel) {
  // The count and the whole first row; the cancel then meets component 2, extinction 1.
  Answers({"2", "3", "5"});
  AnswerCancel();
  window->Find(599);
  EXPECT_EQ(DefaultOf(1), "2.000000");  // component 1, extinction 1: the count
  EXPECT_EQ(DefaultOf(2), "3.000000");  // the previous answer
  EXPECT_EQ(DefaultOf(3), "3.000000");  // row 1, column 1
  EXPECT_EQ(MultiWLChromoExt[1][1], 3);
  EXPECT_EQ(MultiWLChromoExt[1][2], 5);
  // Cancelling an extinction ends the command at once, without a report or the question for
  // another set.
  EXPECT_TRUE(Boxes().empty());
  ui().ClearLog();
  Answers({"2"});
  AnswerCancel();
  window->Find(599);
  // The count is 2 again, so a proposal of 3 can only come from the stored entry.
  EXPECT_EQ(DefaultOf(1), "3.000000");
}

// tools/condition_reference.py, MCMC case: 10 scans 300 s apart, s = 4 S, noise 5.
constexpr const char* kTwoFluorophoreReport =
    "2 fluorophores distinguishable with condition number = 8.891e+01\n"
    " with 4265 effective data points, a 1% relative error of data acquisition will propagate to "
    "a relative error in component concentrations of:  1.36 %\n"
    "eigenvalues: 6.786e+03 | 7.632e+01 \n"
    "minimal concentration of component 1 to be distinguishable\n"
    "\t\tfrom component 2:  2.035e+01\n"
    "minimal concentration of component 2 to be distinguishable\n"
    "\t\tfrom component 1:  3.161e+01\n";

TEST_F(ConditionCalculatorTest, MCMCSimulatesTimePointsWithoutExperiments) {
  TwoFluorophores();
  AnswerYes();
  // Number of scans, interval, rotor speed, meniscus and noise, then the s-value 4 and the 0 that
  // ends the s-values.
  Answers({"10", "300", "50000", "6.0", "5", "4", "0"});
  window->Find(1032);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], "sorry, no SV data available for time-points ... simulate?");
  // The condition number is the ratio of the eigenvalues, 6786 / 76.32 = 88.9, and the propagated
  // error is that number over the root of the data points: 88.91 / sqrt(4265) = 1.36 %.
  EXPECT_EQ(Boxes()[1], kTwoFluorophoreReport);
  EXPECT_EQ(ui().LogOf("messagebox")[1].caption, "MCMC Condition Calculator");
  EXPECT_EQ(DefaultOf(5), "2.800000");  // the first s-value
  EXPECT_EQ(DefaultOf(6), "4.000000");  // then the previous one
  // The plot was drawn at once into the window and forgotten at the end.
  EXPECT_FALSE(ui().DirectDrawing(window->Id()).ops.empty());
  EXPECT_EQ(pAdHocPlot, nullptr);
  EXPECT_EQ(pCAdHocPlot, nullptr);
  EXPECT_FALSE(bAdHocPlotShown);
}

TEST_F(ConditionCalculatorTest, MCMCTakesTheScanTimesOfTheVelocityExperiment) {
  TwoFluorophores();
  // Slots 1 and 2 stay empty: a single velocity experiment is found in whatever slot it has and is
  // taken without asking for its number.
  CExperiment* x = Put(3, SEDVELOCITY);
  experiment_storage::AllocateSetTables(*x, 10);
  for (int i = 1; i <= 10; ++i) {
    // CTIMEORDER[i] names the record of the i-th scan in time: the first, at 300 s, lies in record
    // 10 and the last, at 3000 s, in record 1.
    x->CTIMEORDER[i] = 11 - i;  // scans stored last first
    x->pAllParams[11 - i].RealTime = 300.0 * i;
  }
  // The scan count and interval come from the experiment, so the answers begin with the rotor
  // speed.
  Answers({"50000", "6.0", "5", "4", "0"});
  window->Find(1032);
  // The same text as for simulated times, which holds only if the scans were read in time order.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{kTwoFluorophoreReport}));
}

TEST_F(ConditionCalculatorTest, MCMCAsksForTheExperimentAmongSeveral) {
  TwoFluorophores();
  Put(1, SEDVELOCITY);
  Put(2, SEDEQUILIBRIUM);
  Put(3, SEDVELOCITY);
  // Experiment 2 is an equilibrium run. Choosing it counts as having no velocity data, so
  // simulation is offered, and the No ends the command without further prompts.
  Answers({"2"});
  AnswerNo();
  window->Find(1032);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"calculate for experiment #:"}));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "sorry, no SV data available for time-points ... simulate?"}));
}

TEST_F(ConditionCalculatorTest, MCMCWithFewerThanTwoFluorophoresGivesTheConditionNumberAlone) {
  struct Case {
    int active;  // -1: no fluorophore set
    const char* report;
  };
  // A missing set and a set with nothing in use must give the same report. A single fluorophore
  // has nothing to be confused with, so its condition number is 1.
  const Case cases[] = {
      {-1, "0 fluorophores indistinguishable!!!\n"},
      {0, "0 fluorophores indistinguishable!!!\n"},
      {1, "1 fluorophores distinguishable with condition number = 1.000e+00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    ui().ClearLog();
    // Each pass replaces the set of the pass before, which has to be freed first.
    delete pFLUOROPHORES;
    pFLUOROPHORES = nullptr;
    if (c.active >= 0) {
      pFLUOROPHORES = new CAllFluorophores();
      pFLUOROPHORES->Allocate(3);
      pFLUOROPHORES->IsActive[1] = c.active == 1;
    }
    AnswerYes();
    Answers({"10", "300", "50000", "6.0", "5", "4", "0"});
    window->Find(1032);
    EXPECT_EQ(Boxes().back(), c.report);
    EXPECT_TRUE(ui().DirectDrawing(window->Id()).ops.empty());
  }
}

// A pair whose Gram determinant is 0, or within the rounding of its single-precision entries,
// has no minimal concentration: the report says so instead of printing inf or nan.
TEST_F(ConditionCalculatorTest, MCMCIndistinguishablePairsHaveNoMinimalConcentration) {
  // Components 1 and 2 with one signal, 3 apart; then 1 and 2 at 1 - 2^-24 (rounding) and at
  // 1 - 2^-20 (resolved: c_min = noise sqrt(N A22 / det)).
  const float gram[3][3][3] = {{{4, 4, 0}, {4, 4, 0}, {0, 0, 9}},
                               {{1, 1 - 0x1p-24f, 0}, {1 - 0x1p-24f, 1, 0}, {0, 0, 9}},
                               {{1, 1 - 0x1p-20f, 0}, {1 - 0x1p-20f, 1, 0}, {0, 0, 9}}};
  // For 1 - 2^-20 the determinant is about 2^-19, so the concentration is 5 * sqrt(100 * 2^19),
  // about 3.62e4. For 1 - 2^-24 it is about 2^-23, no larger than the rounding of the float
  // entries.
  const double resolved = 5 * std::sqrt(100 / (1 - std::pow(1 - 0x1p-20, 2)));
  const std::string pair[3] = {"indistinguishable", "indistinguishable",
                               PrintfText("%.3e", resolved)};
  // Each against 3: det = 9 A11, so c_min(1 from 3) = 5 sqrt(100 / A11) and
  // c_min(3 from 1) = 5 sqrt(100 A11 / (9 A11)) = 50 / 3.
  const char* fromThree[3] = {"2.500e+01", "5.000e+01", "5.000e+01"};
  // Eigenvalues count from 1. They shape the head of the report, which is not compared here.
  float eig[] = {0, 9, 8, 0};
  for (int g = 0; g < 3; ++g) {
    SCOPED_TRACE(g);
    // Rows and columns run from 1 to 3, and free_matrix has to get the same bounds.
    float** A = matrix(1, 3, 1, 3);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) A[i][j] = gram[g][i - 1][j - 1];
    const std::string report = MCMCConditionReport(3, 0, eig, A, 100, 5);
    free_matrix(A, 1, 3, 1, 3);
    const std::string expected =
        std::string("minimal concentration of component 1 to be distinguishable\n") +
        "\t\tfrom component 2:  " + pair[g] + "\n\t\tfrom component 3:  " + fromThree[g] +
        "\nminimal concentration of component 2 to be distinguishable\n"
        "\t\tfrom component 1:  " + pair[g] + "\n\t\tfrom component 3:  " + fromThree[g] +
        "\nminimal concentration of component 3 to be distinguishable\n"
        "\t\tfrom component 1:  1.667e+01\n\t\tfrom component 2:  1.667e+01\n";
    // Sizes are unsigned: with a shorter report the difference below would wrap round and substr
    // would throw, so the test stops here first.
    ASSERT_GE(report.size(), expected.size());
    EXPECT_EQ(report.substr(report.size() - expected.size()), expected);
  }
}

// Two fluorophores in use with the same time course, through the calculator.
TEST_F(ConditionCalculatorTest, MCMCTwoEqualFluorophoresReportNoInfinity) {
  delete pFLUOROPHORES;
  pFLUOROPHORES = new CAllFluorophores();
  pFLUOROPHORES->Allocate(3);
  // Neither gets parameters of its own, so both keep the values from Allocate and have the same
  // time course.
  pFLUOROPHORES->IsActive[1] = pFLUOROPHORES->IsActive[2] = true;
  AnswerYes();
  Answers({"10", "300", "50000", "6.0", "5", "4", "0"});
  window->Find(1032);
  const std::string report = Boxes().back();
  // The pair is reported from both sides, so the text must stand in both directions.
  EXPECT_NE(report.find("\t\tfrom component 2:  indistinguishable\n"), std::string::npos);
  EXPECT_NE(report.find("\t\tfrom component 1:  indistinguishable\n"), std::string::npos);
  EXPECT_EQ(report.find("inf"), std::string::npos);
  EXPECT_EQ(report.find("nan"), std::string::npos);
}

// A cancelled rotor speed ends the calculator once all three values were asked.
TEST_F(ConditionCalculatorTest, MCMCCancelledRotorSpeedEndsAfterTheNoise) {
  TwoFluorophores();
  AnswerYes();
  Answers({"10", "300"});
  AnswerCancel();
  // Meniscus and noise are still asked after the cancel, so their answers must be queued although
  // no report follows.
  Answers({"6.0", "5"});
  window->Find(1032);
  EXPECT_EQ(Prompts().back(), "data acquisition noise (counts):");
  // The one box is the offer to simulate; no report was shown.
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

TEST_F(ConditionCalculatorTest, TestCommandRunsTheCalculatorThenTogglesSimulation) {
  // Declining the simulation ends the calculator but not the command, which still toggles the
  // mode.
  AnswerNo();
  window->Find(199);
  EXPECT_TRUE(bMonoChromSimulationMode);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "sorry, no SV data available for time-points ... simulate?"}));
  AnswerNo();
  window->Find(199);
  EXPECT_FALSE(bMonoChromSimulationMode);
}

// ---- The fluorophore set ----

TEST_F(ConditionCalculatorTest, ConditionNumberOfFewerThanTwoLeavesTheOutputsAlone) {
  CAllFluorophores set;
  set.Allocate(3);
  // The -7 entries are markers that show whether the eigenvalues were written.
  float t[] = {0, 100, 200}, w[] = {0, 1, 1}, eig[] = {0, -7, -7};
  // With none in use the result is 0 and with one it is 1. Both return before the output arrays
  // matter, so null pointers will do for the last two.
  EXPECT_EQ(set.CalculateConditionNumber(2, t, w, eig, nullptr, nullptr), 0.0f);
  set.IsActive[2] = true;
  EXPECT_EQ(set.CalculateConditionNumber(2, t, w, eig, nullptr, nullptr), 1.0f);
  EXPECT_EQ(eig[1], -7);
}

// Parameters of fluorophore 2, the switching flags of the first two and whether a third is in use,
// with the expected verdict on linear dependence.
struct DependenceCase {
  const char* name;
  float rate2, steady2;
  bool switch1, switch2, active3;
  bool dependent;
};

TEST_F(ConditionCalculatorTest, LinearDependenceOfTwoFluorophores) {
  // Fluorophore 1 has rate 1. A second with the same rate is dependent unless both reset or the
  // steady states differ in sign; a reset of just one does not separate them.
  const DependenceCase cases[] = {
      {"same rate, neither resets", 1, 0.5f, false, false, false, true},
      {"same rate, one resets", 1, 0.5f, true, false, false, true},
      {"same rate, both reset", 1, 0.5f, true, true, false, false},
      {"steady states of opposite sign", 1, -0.5f, false, false, false, false},
      {"other rate", 2, 0.5f, false, false, false, false},
      {"a third in use differs", 2, 0.5f, false, false, true, false},
  };
  for (const DependenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    CAllFluorophores set;
    set.Allocate(3);
    set.IsActive[1] = set.IsActive[2] = true;
    set.IsActive[3] = c.active3;
    set.pFLO[1].pRateConstantsOn[1] = 1;
    // Set in each case, but it matters only where active3 puts fluorophore 3 in use.
    set.pFLO[3].pRateConstantsOn[1] = 3;
    set.pFLO[2].pRateConstantsOn[1] = c.rate2;
    set.pFLO[2].pInfTimeSteadyStateOn[1] = c.steady2;
    set.pFLO[1].bSwitching = c.switch1;
    set.pFLO[2].bSwitching = c.switch2;
    EXPECT_EQ(set.AreFluorophoresLinearDependent(), c.dependent);
  }
}

TEST_F(ConditionCalculatorTest, ParameterChangeAgainstTheLastSimulation) {
  CAllFluorophores set;
  set.Allocate(3);
  set.IsActive[2] = true;
  // Without an active index the comparison cannot be made, so a message is shown and a change is
  // reported, as if the solution had to be computed anew.
  EXPECT_TRUE(set.DidFluorophoreParameterChange(2));  // no active index yet
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "ActiveIndex not defined in CFluorophore::DidFluorophoreParameterChange"}));
  // Counting the fluorophores in use also gives them their active indices, which the comparison
  // needs.
  set.GetNFLOs();
  EXPECT_TRUE(set.DidFluorophoreParameterChange(2));  // nothing remembered
  float times[] = {0, 100, 200};
  set.pFLO[2].bSwitching = true;
  set.SetResetTimes(2, times);
  // Stores the present parameters as those last simulated; later checks compare against this
  // state.
  set.RememberSimulatedFlurophoreParameters(2);
  EXPECT_FALSE(set.DidFluorophoreParameterChange(2));
  times[2] = 300;  // other times, same count: the solution keeps its shape parameters
  set.SetResetTimes(2, times);
  EXPECT_FALSE(set.DidFluorophoreParameterChange(2));
  set.pFLO[2].ppRecoveryLevels[1][2] = 0.5f;
  EXPECT_TRUE(set.DidFluorophoreParameterChange(2));
  // Remembered again so that the steady state changed next is the one difference left to find.
  set.RememberSimulatedFlurophoreParameters(2);
  set.pFLO[2].pInfTimeSteadyStateOn[1] = 0.9f;
  EXPECT_TRUE(set.DidFluorophoreParameterChange(2));
}

}  // namespace
