// The optimiser switches: method flags and check marks, the annealing prompts (with the settings
// the schedule cannot run refused), the trajectory switch and the covariance command.
#include <string>
#include <vector>

#include "fit/fit_problems.h"
#include "fit/state.h"
#include "model/run_fixture.h"

namespace {

using MethodSwitchTest = RunTest;

// The rows run in order on one window, so each starts from the state the previous one left. The
// last row repeats 818 after 959 has lowered both flags, which shows that the first method can be
// reached again.
TEST_F(MethodSwitchTest, MethodFlagsAndCheckMarks) {
  struct Case {
    int command;
    bool marquardt, anneal;
    // Command 959 raises neither flag, so only its check mark tells it from a state with no method
    // chosen.
    bool check818, check958, check959;
  };
  const Case cases[] = {
      {818, true, false, true, false, false},
      {958, false, true, false, true, false},
      {959, false, false, false, false, true},
      {818, true, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    window->Find(c.command);  // the annealing prompts fall back to Cancel
    EXPECT_EQ(bMarquardLevenbergMin, c.marquardt);
    EXPECT_EQ(bSimAnnealMin, c.anneal);
    EXPECT_EQ(window->IsMenuItemChecked(818), c.check818);
    EXPECT_EQ(window->IsMenuItemChecked(958), c.check958);
    EXPECT_EQ(window->IsMenuItemChecked(959), c.check959);
  }
}

// Answers are queued and used up in prompt order: 3.5 for the temperature, a cancel for the number
// of steps, 250.7 for the iterations and 2 for the final polish.
TEST_F(MethodSwitchTest, AnnealingPromptsStoreAnswersAndCancelKeeps) {
  AnswerText("3.5");
  AnswerCancel();
  AnswerText("250.7");
  AnswerText("2");
  window->Find(958);
  EXPECT_EQ(SAmaxTemp, 3.5f);
  // One answer sets both the starting temperature and the current one.
  EXPECT_EQ(SATemperature, 3.5f);
  EXPECT_EQ(nSANumberOfTemps, 10);  // cancelled: kept
  // The entry 250.7 is cut to 250; rounding would give 251.
  EXPECT_EQ(nSAItMax, 250);
  EXPECT_FALSE(bSAFinalML);
  EXPECT_TRUE(bSAFinalSimplex);
  const std::vector<platform::LogEntry> prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 4u);
  // Each text is the question, a line break and the default, which is the value held before the
  // answer. The cancelled prompt is logged like the others.
  const char* const texts[] = {"starting 'temperature' (rel increase glob.chisq)\n2.000000",
                               "# of temperature steps\n10",
                               "# of iterations per temperature\n500",
                               "final ML (1), Simplex (2), or none (0)\n1"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(prompts[i].caption, "Fit With Simulated Annealing");
    EXPECT_EQ(prompts[i].text, texts[i]);
  }
}

TEST_F(MethodSwitchTest, FinalPolishChoice) {
  struct Case {
    const char* entry;
    bool ml, simplex;
    const char* nextDefault;  // the default the next run of the prompt shows
  };
  // Only an exact 1 or 2 picks a polish. The entry 1.5 is not cut to 1 but selects neither, so the
  // next default is 0.
  const Case cases[] = {{"1", true, false, "1"},
                        {"2", false, true, "2"},
                        {"0", false, false, "0"},
                        {"1.5", false, false, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Three cancels pass the temperature, step and iteration prompts, so that the entry reaches
    // the fourth.
    for (int i = 0; i < 3; ++i) AnswerCancel();
    AnswerText(c.entry);
    window->Find(958);
    EXPECT_EQ(bSAFinalML, c.ml);
    EXPECT_EQ(bSAFinalSimplex, c.simplex);
    ui().ClearLog();
    window->Find(958);  // all prompts cancelled: the default shows the choice
    const std::vector<platform::LogEntry> prompts = ui().LogOf("prompt");
    ASSERT_EQ(prompts.size(), 4u);
    EXPECT_EQ(prompts[3].text.substr(prompts[3].text.find('\n') + 1), c.nextDefault);
  }
}

TEST_F(MethodSwitchTest, AnnealingSettingsTheScheduleCannotRunAreRefused) {
  struct Case {
    int prompt;  // 0 temperature, 1 steps, 2 iterations
    const char* entry;
    bool refused;
  };
  // The rows sit on both sides of each limit: a temperature must be above 0, there must be at
  // least 2 steps (1.9 is refused) and at least 1 iteration. The entry 1e12 is beyond a 32-bit
  // int.
  const Case cases[] = {
      {0, "0", true},  {0, "-1", true}, {0, "0.5", false},
      {1, "1.9", true}, {1, "2", false}, {1, "1e12", true},
      {2, "0.5", true}, {2, "1", false}, {2, "-3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.prompt) + ": " + c.entry);
    // An accepted value from an earlier row would otherwise remain and no longer match the
    // starting values 2, 10 and 500 below.
    ResetFitState();
    ui().ClearLog();
    for (int i = 0; i < 3; ++i) i == c.prompt ? AnswerText(c.entry) : AnswerCancel();
    AnswerCancel();
    window->Find(958);
    EXPECT_EQ(Boxes().size(), c.refused ? 1u : 0u);
    const float before[] = {2.0f, 10, 500};
    // The two counts are converted to float so that the prompt number can index all three
    // settings.
    const float after[] = {SAmaxTemp, static_cast<float>(nSANumberOfTemps),
                           static_cast<float>(nSAItMax)};
    if (c.refused)
      EXPECT_EQ(after[c.prompt], before[c.prompt]);
    else
      EXPECT_NE(after[c.prompt], before[c.prompt]);
    EXPECT_EQ(ui().LogOf("prompt").size(), 4u);  // the prompts go on
  }
}

TEST_F(MethodSwitchTest, TrajectorySwitchToggles) {
  window->Find(552);
  EXPECT_TRUE(bSaveFitTrajectory);
  EXPECT_TRUE(window->IsMenuItemChecked(552));
  window->Find(552);
  EXPECT_FALSE(bSaveFitTrajectory);
  EXPECT_FALSE(window->IsMenuItemChecked(552));
}

// No experiment is put into the set, yet the general note still comes first, followed by the
// refusal with an empty caption.
TEST_F(MethodSwitchTest, CovarianceWithoutDataSaysNoData) {
  window->Find(541);
  const std::vector<platform::LogEntry> boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Covariance Matrix Error Analysis");
  EXPECT_EQ(boxes[0].text,
            "Note: Errors estimates from the covariance matrix are limited by the assumption of "
            "parabolic error surfaces, \nby numerical approximation of derivatives and matrix "
            "inversion.\nUse of F-statistics is usually recommended.");
  EXPECT_EQ(boxes[1].text, "no data");
  EXPECT_EQ(boxes[1].caption, "");
}

TEST_F(MethodSwitchTest, CovarianceWithDataWritesTheOptimisersReport) {
  Put(1, SEDVELOCITY);
  // A straight line through three points stands in for the model.
  fit_test::CurveProblem line({1, 2}, [](const std::vector<double>& p, double x) {
    // With 1 and 2 for p the line gives 1, 3 and 5 at x = 0, 1 and 2, close to the data 1.1, 2.9
    // and 5.2.
    return p[0] + p[1] * x;
  }, {0, 1, 2}, {1.1, 2.9, 5.2}, 0.1);
  // The report is named after this path: run.velcaro becomes
  // run_.velcaro_CovarianceMatrix_Results.txt in the same folder.
  line.config = Home("run.velcaro");
  pInstalledFitProblem = &line;
  window->Find(541);
  // The pointer refers to a local object, so it is cleared before the first ASSERT, which could
  // leave the test early.
  pInstalledFitProblem = nullptr;
  EXPECT_EQ(Boxes().size(), 1u);  // the note only
  const std::vector<platform::LogEntry> editor = ui().LogOf("editor");
  ASSERT_EQ(editor.size(), 1u);
  EXPECT_EQ(editor[0].text, Home("run_.velcaro_CovarianceMatrix_Results.txt"));
}

}  // namespace
