// The run commands: the partial-boundary check, the global run's order of effects and its
// constrained write, the single-experiment prompt loop, the runners that refuse, and the
// recomputations of a continuous distribution.
#include <string>
#include <vector>

#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "evaluation/state.h"
#include "fit/constraint_store.h"
#include "fit/parameter_names.h"
#include "fit/state.h"
#include "massaction/state.h"
#include "model/run_fixture.h"
#include "model/state.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/state.h"

namespace {

// Sends run commands through window->Find and checks what the user and the evaluation get to see:
// 213 is the global run, 536 the single-experiment run, 687 and 688 the recomputations. A test
// fills experiment slots with Put, chooses a model with Select and queues prompt answers before
// the command. The fixture's seen() then holds a record of the state at each evaluation entry,
// while Boxes() and Prompts() give the dialogs shown. bWithSSROutput serves as the trace that a
// command reached its tail, so tests set it back to false before checking it again.
const char* const kPartialBoundary =
    "SV experiment with partial boundary, TI+RI noise incompatible with present model";

TEST_F(RunTest, PartialBoundaryCheckByModelExperimentAndCommand) {
  struct Model {
    const char* name;
    bool* flag;
    bool blocksGlobal, blocksSingle;  // with the noise case, bSimulateSeparateExperiments off
  };
  const Model models[] = {
      {"species", &bSpeciesAnalysis, false, true},
      {"c(s)", &bContinuousSDistribution, true, true},
      {"2-d", &b2dDistSFFAnalysis, true, true},
      {"hybrid global", &bGlobMixContiDisc, true, true},
      {"hybrid local", &bMixContiDisc, false, false},
      {"multi-wavelength", &bMultiWLContiDisc, true, true},
  };
  struct Xp {
    const char* name;
    bool partial, ti, ri, active;
  };
  // Only the first row meets all four conditions. Each other row drops exactly one, which shows
  // that every condition is needed for the check to stop a run.
  const Xp xps[] = {{"noise case", true, true, true, true},  {"no partial", false, true, true, true},
                    {"no TI", true, false, true, true},      {"no RI", true, true, false, true},
                    {"inactive", true, true, true, false}};
  for (const Model& m : models)
    for (const Xp& xp : xps)
      for (const bool single : {false, true})
        for (const bool separate : {false, true}) {
          SCOPED_TRACE(std::string(m.name) + ", " + xp.name + (single ? ", single" : ", global") +
                       (separate ? ", separate" : ""));
          // Each combination starts from an empty array, so experiments and flags left by the
          // previous run cannot affect the check.
          FreeExperimentArray();
          AllocateExperimentArray();
          Select(*m.flag);
          bSimulateSeparateExperiments = separate;
          Put(1, SEDVELOCITY);
          // The noise case sits in slot 2 behind an ordinary experiment, so the check has to look
          // past the first slot, and a single run is stopped before it even asks which experiment
          // to use.
          CExperiment* x = Put(2, SEDVELOCITY);
          x->bPartialBoundaryFit = xp.partial;
          x->blocalFitTimeIndepNoise = xp.ti;
          x->blocalFitRINoise = xp.ri;
          x->bIsActive = xp.active;
          seen().clear();
          ui().ClearLog();
          const bool noise = xp.partial && xp.ti && xp.ri && xp.active;
          // bSimulateSeparateExperiments widens only the single run's check. For the local hybrid
          // model a single run passes with it off and is blocked with it on, while its global run
          // passes either way.
          const bool blocked =
              noise && (single ? m.blocksSingle || separate : m.blocksGlobal);
          window->Find(single ? 536 : 213);
          const std::vector<std::string> boxes = Boxes();
          // Only the first box is compared, since a run that gets past this check may show other
          // messages of its own.
          const bool shown = !boxes.empty() && boxes[0] == kPartialBoundary;
          EXPECT_EQ(shown, blocked);
          if (blocked) {
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "ERROR");
            EXPECT_TRUE(seen().empty());
            EXPECT_TRUE(Prompts().empty());
            // A blocked command returns before its tail, so this stays false, unlike after a
            // runner that refuses later on.
            EXPECT_FALSE(bWithSSROutput);
            EXPECT_EQ(x->bIsActive, xp.active);
          }
          // A run that was not blocked may have set this, which would fail the next blocked
          // combination.
          bWithSSROutput = false;
        }
}

TEST_F(RunTest, NonIdealHeteroAssociationWithoutSwIsothermOnlyReports) {
  Select(bHetABC);
  Put(1, SEDVELOCITY);
  // Both flags are set because the first command has to clear both: it reports, switches them off
  // and evaluates nothing, so that a repeated command can run.
  bNonidealHeteroAssoc = bFitkcdepsSelfAssoc = true;
  ASSERT_FALSE(bXpContainSVEL);  // no census taken yet
  window->Find(213);
  EXPECT_TRUE(bXpContainSVEL);  // the experiment-dependent menu was updated
  ASSERT_EQ(Boxes(), std::vector<std::string>{"bNonidealHeteroAssoc only implemented for sw "
                                              "isotherms - switching hydrodynamic IA on s-value "
                                              "off."});
  EXPECT_FALSE(bNonidealHeteroAssoc);
  EXPECT_FALSE(bFitkcdepsSelfAssoc);
  EXPECT_TRUE(seen().empty());
  EXPECT_FALSE(bWithSSROutput);
  window->Find(213);  // the second run runs
  EXPECT_EQ(Calls(), std::vector<std::string>{"evaluate"});
}

TEST_F(RunTest, GlobalRunOrderOfEffects) {
  Select(bNonIdealSedimentation);
  const int slot = AddVelocity(Scans(3));
  ASSERT_EQ(slot, 1);
  CExperiment* x = ExperimentInSlot(1);
  // An inactive second experiment, so that the list of active slots seen by the evaluation must be
  // {1} and not {1, 2}.
  Put(2, SEDVELOCITY)->bIsActive = false;
  // This and the next three settings are leftovers of an earlier run. The command must clear them
  // all, so each starts out true.
  x->bMenBotConstraintWarned = true;
  zbrenthiprecwarned = true;
  BKBINTERRUPT = true;
  bInContiOpt = true;
  ASSERT_NE(x->pResPlot, nullptr);
  // Wraps the command to check that it also rebuilds the experiment's residual plot.
  EXPECT_TRUE(Rebuilt(x->pResPlot, [&] { window->Find(213); }));
  ASSERT_EQ(Calls(), (std::vector<std::string>{"initialize", "evaluate"}));
  // Entry 0 is the initialisation, entry 1 the evaluation. The record holds values from during the
  // run, which is why simulationOutput is true here but bSimulationOutput is false afterwards.
  const Seen& run = seen()[1];
  EXPECT_EQ(run.active, std::vector<int>{1});
  EXPECT_TRUE(run.simulationOutput);
  EXPECT_FALSE(run.interrupt);      // cleared before the run
  EXPECT_TRUE(run.stopAtInterrupt); // the global run skips the rest after a key press
  EXPECT_EQ(run.cursor, platform::CursorShape::Wait);
  EXPECT_FALSE(bSimulationOutput);
  EXPECT_TRUE(bWithSSROutput);
  EXPECT_FALSE(bInContiOpt);
  EXPECT_FALSE(zbrenthiprecwarned);
  EXPECT_FALSE(x->bMenBotConstraintWarned);
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Arrow);
  seen().clear();
  window->Find(213);  // initialised now: no second initialisation
  EXPECT_EQ(Calls(), std::vector<std::string>{"evaluate"});
}

TEST_F(RunTest, GlobalRunWritesConstrainedValuesTheEvaluationSees) {
  Select(bHetABC);
  Put(1, SEDVELOCITY);
  CheckXpTypes();
  // Floating this one parameter makes it show up in the slot enumeration below, which supplies the
  // exact name the constraint has to carry.
  VarylogHetKa = 1;
  logHetKa = 0.5f;
  std::string name;
  ForEachSlotName([&](int, const char* n) { name = n; });
  ASSERT_EQ(name, "log10(KAB)");
  // The start value 0.5 does not satisfy this constraint on log10(KAB). The run must move it to 1
  // before the evaluation, and the value stays there afterwards.
  ReplaceConstraintStore({{name, 1, 2, 0}}, nullptr);
  bFitWithConstraints = true;
  float seenValue = 0;
  // Static, so that the replacement entry below can reach it without a capture. It is pointed at
  // the local variable on every run of the test.
  static float* watch = nullptr;
  watch = &seenValue;
  TheRunFitEntries().evaluateActive = [](platform::AppWindow*, bool) { *watch = logHetKa; };
  window->Find(213);
  EXPECT_EQ(seenValue, 1.0f);
  EXPECT_EQ(logHetKa, 1.0f);
  EXPECT_FALSE(bConstrainingRightNow);
}

TEST_F(RunTest, ThreadedKineticsOnlyForTheGlobalRun) {
  Select(bHetABC);
  Put(1, SEDVELOCITY);
  threaded() = true;
  window->Find(213);
  EXPECT_EQ(Calls(), std::vector<std::string>{"threaded"});
  seen().clear();
  // Slot 2 is empty, so one answer is enough: the loop ends after running slot 1. Even with
  // threaded kinetics available, this run goes through the ordinary evaluation.
  AnswerText("1");
  window->Find(536);
  EXPECT_EQ(Calls(), std::vector<std::string>{"evaluate"});
  EXPECT_FALSE(seen()[0].stopAtInterrupt);
}

TEST_F(RunTest, SingleExperimentRunPromptLoop) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // "" cancels
    std::vector<std::vector<int>> runs;  // active slots seen by each evaluation
    std::vector<std::string> proposals;
  };
  // In the first case the loop proposes 1, runs the 2 that was typed, proposes 3, runs it and
  // stops without asking, because slot 4 is empty. An answer of 7 ends the loop with no run and no
  // second prompt.
  const Case cases[] = {
      {"2 then 3, slot 4 empty", {"2", "3"}, {{2}, {3}}, {"1", "3"}},
      {"2.9 rounds down", {"2.9", ""}, {{2}}, {"1", "3"}},
      {"7 names no slot", {"7"}, {}, {"1"}},
      {"cancel", {""}, {}, {"1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreeExperimentArray();
    AllocateExperimentArray();
    for (int s = 1; s <= 3; ++s) Put(s, SEDVELOCITY);
    ExperimentInSlot(3)->bIsActive = false;  // active again afterwards when anything ran
    seen().clear();
    ui().ClearLog();
    for (const std::string& a : c.answers) a.empty() ? AnswerCancel() : AnswerText(a);
    window->Find(536);
    std::vector<std::vector<int>> runs;
    for (const Seen& s : seen()) runs.push_back(s.active);
    EXPECT_EQ(runs, c.runs);
    std::vector<std::string> proposals;
    for (const platform::LogEntry& e : ui().LogOf("prompt")) {
      EXPECT_EQ(e.caption, "Local Run (Single Experiment)");
      // The proposed number is the part of the prompt after its first line break.
      proposals.push_back(e.text.substr(e.text.find('\n') + 1));
    }
    EXPECT_EQ(proposals, c.proposals);
    // Slot 3 started inactive. Any run switches it on, even the 2.9 case that evaluates slot 2
    // only, while a cancel or a bad number leaves it off.
    EXPECT_EQ(ExperimentInSlot(3)->bIsActive, !c.runs.empty());
    // No answer may be left over: the loop asked exactly as often as the case expects.
    EXPECT_EQ(ui().PendingAnswers(), 0u);
  }
}

// Covers both ways the first slot can fail: empty while slot 2 is filled, then filled but
// inactive.
TEST_F(RunTest, SingleExperimentRunWithoutActiveFirstSlotAsksNothing) {
  Put(2, SEDVELOCITY);
  window->Find(536);
  Put(1, SEDVELOCITY)->bIsActive = false;
  window->Find(536);
  EXPECT_TRUE(ui().LogOf("prompt").empty());
  EXPECT_TRUE(seen().empty());
}

// Runners that refuse say so once: the fluorescence model without its fluorophore set, the
// multi-wavelength model on one experiment.
TEST_F(RunTest, RefusingRunnersSayOnceAndEvaluateNothing) {
  struct Case {
    bool* model;
    int command;
    const char* box;
  };
  const Case cases[] = {
      {&bFloMultiContiDisc, 213,
       "this flo monochrome multi-component model is implemented only for velocity experiments"},
      {&bMultiWLContiDisc, 536, "single experiment run of multiwavelength model not implemented"},
  };
  Put(1, SEDVELOCITY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    Select(*c.model);
    bSimulateSeparateExperiments = false;
    ui().ClearLog();
    bWithSSROutput = false;
    if (c.command == 536) AnswerText("1");  // slot 2 is empty: the loop ends after the run
    window->Find(c.command);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    EXPECT_TRUE(seen().empty());
    EXPECT_TRUE(bWithSSROutput);  // the tail of the command as usual
    EXPECT_FALSE(bSimulationOutput);
  }
}

// Global Run under the multi-wavelength model runs it: with the links confirmed and no chromophore
// extinctions entered, the run refuses with its own message and evaluates nothing.
TEST_F(RunTest, MultiWavelengthGlobalRunRunsTheModel) {
  Put(1, SEDVELOCITY);
  Put(2, SEDVELOCITY);
  Select(bMultiWLContiDisc);
  bSimulateSeparateExperiments = false;
  gNMULTIWLVEL = 2;
  gNSETS = 1;
  // Puts both experiments in set 1, at wavelengths 1 and 2, with the links marked as known, so the
  // run gets as far as the extinction check.
  iLINKMWLSET[1] = iLINKMWLSET[2] = 1;
  iLINKMWLWL[1] = 1;
  iLINKMWLWL[2] = 2;
  bNWLLINKSknown = true;
  nMultiWLParametersEntered = 2;
  InitializeMultiWLPlot();  // as the model command makes it
  ui().ClearLog();
  window->Find(213);
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "chromophore extinctions are all zero: enter them in the multi-wavelength parameters"});
  EXPECT_TRUE(seen().empty());
  CleanUpMCDPlot();
}

// 687 and 688 act under c(s) and the two-dimensional models only; without a kept (exported)
// problem they find nothing to work on and say nothing, and the command's tail runs.
TEST_F(RunTest, DistributionRecomputationsOnlyUnderContinuousOrTwoDimensional) {
  // Neither of the models these commands serve is selected yet, so both must return without
  // reaching the tail and bWithSSROutput stays false.
  Put(1, SEDVELOCITY);
  window->Find(687);
  window->Find(688);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(bWithSSROutput);
  for (bool* model : {&bContinuousSDistribution, &b2dDistSFFAnalysis, &b2dDistSRAnalysis,
                      &b2dDistMFFAnalysis}) {
    Select(*model);
    for (int command : {687, 688}) {
      // Cleared before each command, so a true value afterwards comes from this command and not
      // from the one before.
      bWithSSROutput = false;
      window->Find(command);
      EXPECT_TRUE(Boxes().empty());
      EXPECT_TRUE(bWithSSROutput);
      EXPECT_FALSE(bSimulationOutput);
    }
  }
}

}  // namespace
