// The fit commands: what stops a global fit, its tail, and the single-experiment fit's handling
// of the concentration-dependence flag.
#include <string>
#include <vector>

#include "fit/fit_problems.h"
#include "massaction/state.h"
#include "model/run_fixture.h"
#include "model/run_dispatch.h"
#include "numeric/keypoll.h"
#include "platform/message_queue.h"

namespace {

// Sends the commands 215 (global fit) and 516 (single experiment) to the window and checks whether
// a fit is reached, in what state, and what the user is told. The steps reached are recorded in
// seen(), with the cursor, the active experiments and the concentration-dependence flag at that
// moment; Calls gives their names and Boxes the message texts. Most tests first install a floating
// problem through ScopedFitProblem, so that there is something to fit. Answers to questions must
// be queued before the command is sent.
TEST_F(RunTest, GlobalFitWithoutExperimentsDoesNothing) {
  window->Find(215);
  EXPECT_TRUE(ui().Log().empty());
  EXPECT_TRUE(seen().empty());
  EXPECT_FALSE(bShouldSaveGlobal);
}

TEST_F(RunTest, GlobalFitOfEquilibriumWithoutMassConservation) {
  const char* const kMeniscus =
      "for sedimentation equilibrium experiments, meniscus and bottom can only be floated "
      "\nif mass conservation is used";
  struct Case {
    const char* name;
    bool meniscus, bottom;
    int link;  // meniscus/bottom link of slot 2
    bool massConservation;
    bool stops;
  };
  // The second and fourth rows each change one condition of the first: with link 1 slot 2 does not
  // use its own meniscus, and with mass conservation floating it is allowed.
  const Case cases[] = {
      {"own link floats its meniscus", true, false, 2, false, true},
      {"linked elsewhere", true, false, 1, false, false},
      {"bottom alone", false, true, 2, false, false},
      {"mass conservation", true, false, 2, true, false},
  };
  fit_test::FunctionProblem floating({1.0}, fit_test::Bowl({0.0}));  // something to fit
  ScopedFitProblem scoped(floating);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty set and fresh link tables, so nothing set for the previous
    // case carries over.
    FreeExperimentArray();
    AllocateExperimentArray();
    Put(1, SEDEQUILIBRIUM);
    CExperiment* x = Put(2, SEDEQUILIBRIUM);
    x->blocalVaryMeniscus = c.meniscus;
    x->blocalVaryBottom = c.bottom;
    iLINKMENBOTS[2] = c.link;
    bSedEqMassConservation = c.massConservation;
    // Brings bAllXpEquilibrium up to date with the experiments just put into the slots.
    CheckXpTypes();
    ASSERT_TRUE(bAllXpEquilibrium);
    seen().clear();
    ui().ClearLog();
    window->Find(215);
    EXPECT_EQ(Boxes(), c.stops ? std::vector<std::string>{kMeniscus} : std::vector<std::string>{});
    EXPECT_EQ(Calls(), c.stops ? std::vector<std::string>{} : std::vector<std::string>{"fit"});
  }
}

TEST_F(RunTest, GlobalFitAsksInTestingMode) {
  fit_test::FunctionProblem floating({1.0}, fit_test::Bowl({0.0}));
  ScopedFitProblem scoped(floating);
  Put(1, SEDVELOCITY);
  SRTESTING = true;
  AnswerNo();
  window->Find(215);
  EXPECT_TRUE(seen().empty());
  EXPECT_FALSE(bShouldSaveGlobal);
  // The log is not cleared between the two runs, so the box of the second run is the one at index
  // 1.
  AnswerYes();
  window->Find(215);
  EXPECT_EQ(Calls(), std::vector<std::string>{"fit"});
  const std::vector<platform::LogEntry> boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "testing mode is switched on - continue?");
  EXPECT_EQ(boxes[1].caption, "FITTING");
}

TEST_F(RunTest, GlobalFitTail) {
  fit_test::FunctionProblem floating({1.0}, fit_test::Bowl({0.0}));
  ScopedFitProblem scoped(floating);
  Select(bSpeciesMassBalance);
  ASSERT_EQ(AddVelocity(Scans(3)), 1);
  ASSERT_EQ(AddVelocity(Scans(3, "w")), 2);
  CExperiment* titration = ExperimentInSlot(2);
  titration->ExperimentType = ITC;  // an inactive titration: only its data picture is rebuilt
  titration->bIsActive = false;
  // Set beforehand to show that the command clears it.
  zbrenthiprecwarned = true;
  bool data = false, residuals = false;
  // The two checks are nested so that a single run of the command serves both: the inner one
  // watches the residuals picture, the outer one the data picture.
  data = Rebuilt(titration->pDataPlot, [&] {
    residuals = Rebuilt(titration->pResPlot, [&] { window->Find(215); });
  });
  EXPECT_TRUE(data);
  EXPECT_FALSE(residuals);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"initialize", "fit"}));
  // Entry 1 is the fit, which runs under the wait cursor. The arrow is back once the command ends.
  EXPECT_EQ(seen()[1].cursor, platform::CursorShape::Wait);
  EXPECT_EQ(seen()[1].active, std::vector<int>{1});
  EXPECT_TRUE(bShouldSaveGlobal);
  EXPECT_TRUE(bWithSSROutput);
  EXPECT_FALSE(zbrenthiprecwarned);
  EXPECT_EQ(ui().LogOf("beep").size(), 1u);
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Arrow);
}

// A fit that a key press stops says so once it has shown where it stopped; one that ends by
// itself says nothing. The optimiser's key poll takes the key as a solver's poll does.
TEST_F(RunTest, FitStoppedByAKeySaysSo) {
  fit_test::FunctionProblem floating({1.0}, fit_test::Bowl({0.0}));
  ScopedFitProblem scoped(floating);
  Put(1, SEDVELOCITY);
  for (const int command : {215, 516})
    for (const bool key : {false, true}) {
      SCOPED_TRACE(std::to_string(command) + (key ? " key" : ""));
      // The function below captures nothing and reaches the flag because it is static. The
      // initialiser runs only once, so the assignment sets the flag for each round.
      static bool press = false;
      press = key;
      TheRunFitEntries().optimize = [](platform::AppWindow* w) {
        if (press) {
          w->Post(platform::KeyDownMsg(w->Id(), platform::Key::Escape));
          w->Post(platform::KeyUpMsg(w->Id(), platform::Key::Escape));
        }
        // WinKbHit finds the posted key and the optimiser reports false, meaning stopped. Without
        // a key it reports true.
        return !WinKbHit();
      };
      ui().ClearLog();
      if (command == 516) AnswerText("1");  // the one experiment
      window->Find(command);
      EXPECT_EQ(Boxes(), key ? std::vector<std::string>{"user interrupt"}
                             : std::vector<std::string>{});
      // A failed EXPECT does not end the test, so the list is checked before its first box is
      // read.
      if (key && !ui().LogOf("messagebox").empty()) {
        EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "FITTING");
      }
    }
}

TEST_F(RunTest, SingleExperimentFitKeepsConcentrationDependenceOnlyForSwIsotherms) {
  Put(1, SEDVELOCITY);
  Put(2, ISOTHERM, SWISOTHERMDATA);
  Put(3, SEDVELOCITY)->bIsActive = false;
  bFitkcdepsSelfAssoc = true;
  AnswerText("1");
  AnswerText("2");
  // The command asks for a number again after each fit, until the prompt is cancelled.
  AnswerCancel();
  window->Find(516);
  ASSERT_EQ(Calls(), (std::vector<std::string>{"fit", "fit"}));
  EXPECT_EQ(seen()[0].active, std::vector<int>{1});
  EXPECT_FALSE(seen()[0].kcdeps);
  EXPECT_EQ(seen()[1].active, std::vector<int>{2});
  // The flag was off during the first fit, so it must be put back before the second one starts.
  EXPECT_TRUE(seen()[1].kcdeps);
  EXPECT_TRUE(bFitkcdepsSelfAssoc);
  // Slot 3 was off before the command and is on after it.
  EXPECT_TRUE(ExperimentInSlot(3)->bIsActive);
  EXPECT_EQ(ui().LogOf("beep").size(), 2u);
  EXPECT_EQ(ui().LogOf("prompt")[0].caption, "Local Fit (Single Experiment)");
}

}  // namespace
