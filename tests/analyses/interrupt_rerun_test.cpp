// Interrupt safety of the runs, as a property: a Global Run of each distribution model (c(s), the
// size-and-shape grid, the hybrid model), of the multi-wavelength and fluorescence models and of a
// reacting system is interrupted by a key (headless "answer key Escape") at its k-th key poll, for
// every k from 1 to the last poll of an uninterrupted run; the run after it must give what a run
// gives without the interruption, to the digits the program prints (%g) at every point of every
// experiment's fit. Small data sets (a few scans of the analyses' data) keep a run short; the
// key polls are counted by the platform (platform::KeyPollCount).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/message_loop.h"
#include "platform/message_queue.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "support/testing.h"
#include "support/window_test.h"

namespace {

using platform::ScriptedAnswer;

// Scans n, 2n, ... of an analysis' folder (00001.RA1 ...), every `step` one, as an answer line.
std::string Files(const std::string& folder, int count, int step) {
  std::string line = "answer files";
  for (int k = 1; k <= count; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/%05d.RA1", k * step);
    line += " \"" + testing_support::AnalysisPath(folder + name) + "\"";
  }
  return line + "\n";
}

// Loading of velocity scans (200): noise 0.005, no systematic noise, meniscus and bottom fixed.
std::string Load(const std::string& folder, int count, int step) {
  return Files(folder, count, step) +
         "answer text 1\n"
         "answer dialog 471=0.005 463=0 464=0 465=0 466=0 467=0 469=6.0 470=7.2 ok\n"
         "command 200\n";
}

class InterruptRerunTest : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Start();
  }

  void Script(const std::string& text) {
    const ScriptResult r = RunScriptText(*window, text);
    ASSERT_TRUE(r.ok) << r.error;
  }

  // Global Run (213), then every experiment's fit as the program prints numbers.
  std::string RunAndPrint() {
    Script("command 213\n");
    std::string out;
    for (int s = 1; s <= iMaxExp; ++s) {
      const CExperiment* x = ExperimentInSlot(s);
      if (!x || !x->ppAFit) continue;
      for (int f = 1; f <= x->NFILES; ++f)
        for (int j = 1; j <= x->NDAT[f]; ++j) {
          char v[32];
          std::snprintf(v, sizeof v, "%g ", double(x->ppAFit[f][j]));
          out += v;
        }
      out += "\n";
    }
    return out;
  }

  // The property for the analysis set up by `setup`.
  void InterruptEveryPoll(const std::string& setup) {
    Script(setup);
    ui().ClearLog();
    platform::ResetKeyPollCount();
    const std::string fresh = RunAndPrint();
    const long polls = platform::KeyPollCount();
    ASSERT_GT(polls, 0) << "the run polls no key";
    ASSERT_NE(fresh.find_first_not_of("0 \n"), std::string::npos) << "the run fitted nothing";
    EXPECT_EQ(RunAndPrint(), fresh) << "a second run without interruption differs";
    int taken = 0;
    for (long k = 1; k <= polls; ++k) {
      SCOPED_TRACE(testing::Message() << "key at poll " << k << " of " << polls);
      platform::ResetKeyPollCount();
      ScriptedAnswer key = ScriptedAnswer::KeyPress(window->Id(), platform::Key::Escape, 27, 0,
                                                    "Escape");
      key.atPoll = k;
      ui().PushAnswer(key);
      window->Find(213);
      platform::ProcessPendingMessages(nullptr);
      // A run that ended before poll k leaves the key: nothing was interrupted.
      if (ui().TakeUnusedAnswers().empty()) ++taken;
      const std::string again = RunAndPrint();
      EXPECT_EQ(again, fresh);
      if (again != fresh) break;  // one report per kind
    }
    EXPECT_GT(taken, 0);
  }
};

TEST_F(InterruptRerunTest, ContinuousDistribution) {
  InterruptEveryPoll(
      "command 527\nanswer dialog 445=0 ok\ncommand 212\ncommand 520\n" +
      Load("6-continuous", 4, 10) +
      "answer dialog 405=10 406=1 407=12 413=0.68 ok\ncommand 212\n");
}

TEST_F(InterruptRerunTest, SizeAndShapeDistribution) {
  InterruptEveryPoll(
      "command 527\n" + Load("7-two-dimensional", 4, 10) +
      "answer dialog 406=2 407=8 405=2 420=1 421=2 426=0.5 434=0 413=0.68 445=0 ok\n"
      "command 212\n");
}

TEST_F(InterruptRerunTest, HybridDistribution) {
  InterruptEveryPoll(
      Load("8-hybrid", 3, 10) +
      "command 549\n"
      "answer dialog 809=1 601=6 602=5 603=12 604=1 605=1.3 606=0 626=1 636=3.6 616=45000 656=0 "
      "646=0 ok\n"
      "command 212\n");
}

TEST_F(InterruptRerunTest, MultiWavelength) {
  InterruptEveryPoll(
      Load("9-multi-wavelength/wl280", 3, 10) + Load("9-multi-wavelength/wl250", 3, 10) +
      "answer yes\nanswer yes\ncommand 739\n"
      "answer dialog 809=1 601=5 602=1 603=8 604=1 605=1.25 606=0 811=1 812=1 813=0 777=40000 "
      "778=15000 780=20000 781=50000 ok\n"
      "command 212\n");
}

TEST_F(InterruptRerunTest, Fluorescence) {
  InterruptEveryPoll(Load("8-hybrid", 3, 10) +
                     "command 1022\n"
                     "answer dialog 809=1 601=5 602=2 603=8 604=1 605=1.3 606=0 ok\n"
                     "command 212\n");
}

TEST_F(InterruptRerunTest, ReactingSystem) {
  InterruptEveryPoll(
      "command 197\n" + Load("10-reacting-velocity/kinetic-4uM", 3, 5) +
      "answer no\nanswer no\nanswer text 1\nanswer text 1\nanswer text 4\ncommand 515\n");
}

}  // namespace
