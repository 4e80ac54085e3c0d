// A key during the work of a run or a fit, by script against the main window: a key in a
// regularisation weight search leaves one message that names what stands, and the copied table
// is what it names; a key in a fit's evaluation leaves one "user interrupt" captioned "FITTING"
// (none captioned "ERROR"), shown when the fit has ended. The keys come at a counted step of the
// search (pWeightSearchStepHook) or of the run (pAfterUnitSignalsHook), never by the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "distribution/max_entropy.h"
#include "distribution/run.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/headless.h"
#include "platform/message_queue.h"
#include "shell/script_driver.h"
#include "support/testing.h"
#include "support/window_test.h"

namespace {

namespace fs = std::filesystem;
using platform::LogEntry;
using platform::ScriptedAnswer;

// The key the hooks press (a function pointer cannot capture the fixture).
platform::HeadlessBackend* gBackend = nullptr;
int gWindow = 0;
int gSteps = 0, gKeyAtStep = 0;
void PressEscape() {
  gBackend->PushAnswer(
      ScriptedAnswer::KeyPress(gWindow, platform::Key::Escape, 27, 0, "Escape"));
}
void CountStepAndPressAtOne() {
  if (++gSteps == gKeyAtStep) PressEscape();
}

class StoppedSearchTest : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Start();
    gBackend = &ui();
    gWindow = window->Id();
  }
  void TearDown() override {
    pWeightSearchStepHook = nullptr;
    pAfterUnitSignalsHook = nullptr;
    fs::current_path(oldFolder);
    WindowTest::TearDown();
  }
  void Script(const std::string& text) {
    const ScriptResult r = RunScriptText(*window, text);
    ASSERT_TRUE(r.ok) << r.error;
  }
  // Global Run with the key at step k of its weight search (0: none); the number of steps.
  int RunWithKeyAtStep(int k) {
    gSteps = 0;
    gKeyAtStep = k;
    pWeightSearchStepHook = CountStepAndPressAtOne;
    ui().ClearLog();
    Script("command 213\n");
    pWeightSearchStepHook = nullptr;
    return gSteps;
  }
  // Copy Distribution Table (274): the rows of s, D, M, f/f0, Rh, c.
  std::vector<std::vector<double>> CopiedTable() {
    Script("command 274\n");
    std::vector<std::vector<double>> rows;
    std::istringstream in(ui().ClipboardText());
    std::string line;
    while (std::getline(in, line)) {
      std::vector<double> row(6);
      if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf", &row[0], &row[1], &row[2],
                      &row[3], &row[4], &row[5]) == 6)
        rows.push_back(row);
    }
    return rows;
  }
  static int AboveZero(const std::vector<std::vector<double>>& table) {
    int n = 0;
    for (const auto& row : table) n += row[5] > 0;
    return n;
  }
  std::vector<LogEntry> Boxes() { return ui().LogOf("messagebox"); }
  std::string Shown() {
    std::string all;
    for (const LogEntry& e : Boxes()) all += "[" + e.caption + "] " + e.text + "\n";
    return all;
  }

  fs::path oldFolder = fs::current_path();
};

// Analysis 7 by README's steps (its fit.script up to the Global Run, in a copy of its folder),
// then Global Run once to the end. A key at the second step of the next run's weight search
// stops it before its distribution reaches a confidence level, a key at its last but one step
// after; either way one message says that the search was stopped and what stands (no
// "P = 0.000000"), and the table copied after it is what the message names: its grid points
// above zero, a distribution not at the confidence level set (the table of the complete run's
// level differs), regularised less than that level asks where the P it names lies below it
// (a smaller chi-square than the complete run's), more where above.
TEST_F(StoppedSearchTest, TwoDimensionalRunNamesWhatStands) {
  const fs::path folder = home.path() / "7-two-dimensional";
  fs::copy(testing_support::AnalysisPath("7-two-dimensional"), folder);
  fs::current_path(folder);
  std::ifstream script("fit.script");
  std::string line, steps;
  while (std::getline(script, line) && line != "command 213") steps += line + "\n";
  Script(steps);
  const int searchSteps = RunWithKeyAtStep(0);
  ASSERT_GT(searchSteps, 3) << Shown();
  ASSERT_TRUE(Boxes().empty()) << Shown();
  const auto complete = CopiedTable();
  ASSERT_EQ(complete.size(), 165u);
  const double completeChiSquare = CExperiment::globredchisq;

  for (const int k : {2, searchSteps - 1}) {
    SCOPED_TRACE("key at step " + std::to_string(k) + " of " + std::to_string(searchSteps));
    RunWithKeyAtStep(k);
    const std::vector<LogEntry> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << Shown();
    const std::string& text = boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "ATTENTION");
    EXPECT_NE(text.find("user interrupt"), std::string::npos) << text;
    EXPECT_NE(text.find("the regularization search was stopped"), std::string::npos) << text;
    EXPECT_EQ(text.find("P = 0.000000"), std::string::npos) << text;
    EXPECT_NE(text.find(" the confidence level set (P = 0.900000)"), std::string::npos) << text;
    const auto table = CopiedTable();
    ASSERT_EQ(table.size(), 165u);
    std::smatch points;
    ASSERT_TRUE(std::regex_search(text, points, std::regex("(\\d+) of 165 grid points above zero")))
        << text;
    EXPECT_EQ(std::stoi(points[1]), AboveZero(table)) << text;
    EXPECT_NE(table, complete);

    std::smatch level;
    const bool reached = std::regex_search(
        text, level,
        std::regex("^caught in local minimum or user interrupt at P = ([0-9.]+)\n"
                   "user interrupt: the regularization search was stopped: the distribution at "
                   "P = ([0-9.]+) stands"));
    if (k == 2) {
      EXPECT_FALSE(reached) << text;
      EXPECT_NE(text.find("before the distribution reached a confidence level: it stands at the "
                          "weight reached"),
                std::string::npos)
          << text;
      EXPECT_NE(text.find(", not at the confidence level set"), std::string::npos) << text;
      EXPECT_LT(CExperiment::globredchisq, completeChiSquare);
    } else {
      ASSERT_TRUE(reached) << text;
      EXPECT_EQ(level[1], level[2]);
      const double P = std::stod(level[1]);
      EXPECT_GT(P, 0);
      EXPECT_NE(text.find(std::fabs(P - 0.9) < 0.02 ? ", within 0.02 of the confidence level"
                                                     : ", not at the confidence level"),
                std::string::npos)
          << text;
      if (P < 0.9)
        EXPECT_LT(CExperiment::globredchisq, completeChiSquare);
      else
        EXPECT_GT(CExperiment::globredchisq, completeChiSquare);
    }
  }
}

// Analysis 6's first ten scans under c(s) with the meniscus floating (as the desktop's interrupt
// tests take them), Marquardt-Levenberg chosen.
std::string ContinuousFitSetup() {
  std::string files = "answer files";
  for (int k = 1; k <= 10; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/%05d.RA1", k);
    files += " \"" + testing_support::AnalysisPath("6-continuous" + std::string(name)) + "\"";
  }
  return "command 527\nanswer dialog 445=0 ok\ncommand 212\ncommand 520\n" + files +
         "\nanswer text 1\n"
         "answer dialog 471=0.005 464=1 465=1 466=1 467=0 470=7.2 ok\n"
         "command 200\n"
         "answer dialog 405=100 406=0.5 407=15 413=0.68 ok\n"
         "command 212\ncommand 818\n";
}

// A key while the fit's first evaluation builds its normal equations stops the fit: one message,
// "user interrupt" captioned "FITTING" (not the run's "ERROR"), after the fit has ended (the
// run after it has searched its weight), and only one. A key in that run's weight search
// instead: the search's message, and the fit adds none.
TEST_F(StoppedSearchTest, ContinuousFitStoppedByAKeySaysFittingUserInterruptOnce) {
  Script(ContinuousFitSetup());
  ASSERT_TRUE(bContinuousSDistribution);
  ui().ClearLog();
  pAfterUnitSignalsHook = [] {
    pAfterUnitSignalsHook = nullptr;
    PressEscape();
  };
  gSteps = 0;
  gKeyAtStep = 0;
  pWeightSearchStepHook = CountStepAndPressAtOne;
  Script("command 215\n");
  pWeightSearchStepHook = nullptr;
  std::vector<LogEntry> interrupts;
  for (const LogEntry& e : Boxes())
    if (e.text.find("user interrupt") != std::string::npos) interrupts.push_back(e);
  ASSERT_EQ(interrupts.size(), 1u) << Shown();
  EXPECT_EQ(interrupts[0].text, "user interrupt");
  EXPECT_EQ(interrupts[0].caption, "FITTING");
  EXPECT_EQ(Boxes().back().text, "user interrupt") << Shown();
  EXPECT_GT(gSteps, 0) << "the run after the fit searched no weight";

  // The same fit with the key at the second step of the weight search of the run after it.
  ResetState();
  Start();
  gBackend = &ui();
  gWindow = window->Id();
  Script(ContinuousFitSetup());
  ui().ClearLog();
  gSteps = 0;
  gKeyAtStep = 2;
  pWeightSearchStepHook = CountStepAndPressAtOne;
  Script("command 215\n");
  pWeightSearchStepHook = nullptr;
  interrupts.clear();
  for (const LogEntry& e : Boxes())
    if (e.text.find("user interrupt") != std::string::npos) interrupts.push_back(e);
  ASSERT_EQ(interrupts.size(), 1u) << Shown();
  EXPECT_EQ(interrupts[0].caption, "ATTENTION");
  EXPECT_NE(interrupts[0].text.find("the regularization search was stopped"), std::string::npos)
      << interrupts[0].text;
}

}  // namespace
