// Interrupt safety of the runs, as a property: a Global Run of each distribution model (c(s), the
// size-and-shape grid, the hybrid model), of the multi-wavelength and fluorescence models and of a
// reacting system is interrupted by a key (headless "answer key Escape") at its k-th key poll, for
// every k from 1 to the last poll of an uninterrupted run, each in a program started afresh; the
// run after it must give what a fresh run gives, to the digits the program prints (%g) at every
// point of every experiment's fit. Small data sets (three scans of the analyses' data) keep a run
// short; the key polls are counted by the platform (platform::KeyPollCount). The searches of the
// regularisation poll thousands of times: the size-and-shape grid is tried in four suites, each
// taking every fourth k. Under the sanitizers, where a run costs ten times as much, a suite tries
// at most 80 of its k, evenly spread from the first to the last (every k in the release build,
// where `make test` runs these suites as well).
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
#include "velocity_scans_script.h"

namespace {

using platform::ScriptedAnswer;

using analysis_scripts::LoadVelocityScans;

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

  // The property for the analysis set up by `setup`: a fresh program for each interrupted run
  // (a run keeps what it computed for the next one, and the next one computes nothing).
  // The message boxes and dialogs so far, one a line (to tell why a run did nothing).
  std::string Shown() {
    std::string out;
    for (const platform::LogEntry& e : ui().Log())
      if (e.kind == "messagebox" || e.kind == "dialog" || e.kind == "prompt")
        out += e.kind + " [" + e.caption + "] " + e.text + " -> " + e.answer + "\n";
    return out;
  }

  // A program started anew (as every interrupted one is: not a first start) and set up.
  void StartAndSetUp(const std::string& setup) {
    ResetState();
    Start();
    Script(setup);
  }

  // The first difference of two prints, in a few words.
  static std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t from = at > 40 ? at - 40 : 0;
    return "at character " + std::to_string(at) + ": ..." + a.substr(from, 80) + "... instead of ..." +
           b.substr(from, 80) + "...";
  }

  // Of polls 1..n, those of residue `part` modulo `parts` (all for parts 1).
  void InterruptEveryPoll(const std::string& setup, int part = 0, int parts = 1) {
    StartAndSetUp(setup);
    platform::ResetKeyPollCount();
    const std::string fresh = RunAndPrint();
    const long polls = platform::KeyPollCount();
    ASSERT_GT(polls, 0) << "the run polls no key\n" << Shown();
    EXPECT_EQ(RunAndPrint(), fresh) << "a second run without interruption differs";
    ASSERT_NE(fresh.find_first_not_of("0 \n"), std::string::npos)
        << "the run fitted nothing\n" << Shown();
    int taken = 0;
    std::vector<long> ks;
    for (long k = 1; k <= polls; ++k)
      if (k % parts == part % parts) ks.push_back(k);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr size_t kMostUnderSanitizers = 80;
    if (ks.size() > kMostUnderSanitizers) {
      std::vector<long> spread;
      for (size_t i = 0; i < kMostUnderSanitizers; ++i)
        spread.push_back(ks[i * (ks.size() - 1) / (kMostUnderSanitizers - 1)]);
      ks = spread;
    }
#endif
    for (const long k : ks) {
      SCOPED_TRACE(testing::Message() << "key at poll " << k << " of " << polls);
      StartAndSetUp(setup);
      platform::ResetKeyPollCount();
      ScriptedAnswer key = ScriptedAnswer::KeyPress(window->Id(), platform::Key::Escape, 27, 0,
                                                    "Escape");
      key.atPoll = k;
      ui().PushAnswer(key);
      // A run that ended before poll k leaves the key ("unused answer"): nothing was interrupted.
      const ScriptResult r = RunScriptText(*window, "command 213\n");
      ASSERT_TRUE(r.ok || r.error.find("unused answer: key") != std::string::npos) << r.error;
      if (r.ok) ++taken;
      const std::string again = RunAndPrint();
      if (again != fresh) {  // one report per kind
        ADD_FAILURE() << "the run after the interrupted one differs from a fresh run "
                      << FirstDifference(again, fresh) << "\n" << Shown();
        break;
      }
    }
    EXPECT_GT(taken, 0);
    RecordProperty("polls", int(polls));
    RecordProperty("interrupted", taken);
    std::fprintf(stderr, "interrupt-then-rerun: %ld polls, %d runs interrupted\n", polls, taken);
  }
};

// One suite (one process, one time limit) per run kind.
using InterruptRerunContinuousTest = InterruptRerunTest;
using InterruptRerunSizeAndShape1Test = InterruptRerunTest;
using InterruptRerunSizeAndShape2Test = InterruptRerunTest;
using InterruptRerunSizeAndShape3Test = InterruptRerunTest;
using InterruptRerunSizeAndShape4Test = InterruptRerunTest;
using InterruptRerunHybridTest = InterruptRerunTest;
using InterruptRerunMultiWavelengthTest = InterruptRerunTest;
using InterruptRerunFluorescenceTest = InterruptRerunTest;
using InterruptRerunReactingTest = InterruptRerunTest;

TEST_F(InterruptRerunContinuousTest, EveryPoll) {
  InterruptEveryPoll(
      "command 527\nanswer dialog 445=0 ok\ncommand 212\ncommand 520\n" +
      LoadVelocityScans("6-continuous", 3, 12) +
      "answer dialog 405=6 406=1 407=12 413=0.68 ok\ncommand 212\n");
}

// The size-and-shape grid, every fourth k in each of four suites.
const std::string& SizeAndShapeSetup() {
  static const std::string setup =
      "command 527\n" + LoadVelocityScans("7-two-dimensional", 3, 12) +
      "answer dialog 406=3 407=6 405=3 420=1.2 421=1.8 426=0.6 434=0 413=0.68 445=0 ok\n"
      "command 212\n";
  return setup;
}
TEST_F(InterruptRerunSizeAndShape1Test, EveryFourthPoll) { InterruptEveryPoll(SizeAndShapeSetup(), 1, 4); }
TEST_F(InterruptRerunSizeAndShape2Test, EveryFourthPoll) { InterruptEveryPoll(SizeAndShapeSetup(), 2, 4); }
TEST_F(InterruptRerunSizeAndShape3Test, EveryFourthPoll) { InterruptEveryPoll(SizeAndShapeSetup(), 3, 4); }
TEST_F(InterruptRerunSizeAndShape4Test, EveryFourthPoll) { InterruptEveryPoll(SizeAndShapeSetup(), 0, 4); }

TEST_F(InterruptRerunHybridTest, EveryPoll) {
  InterruptEveryPoll(
      LoadVelocityScans("8-hybrid", 3, 10) +
      "command 549\n"
      "answer dialog 809=1 601=6 602=5 603=12 604=1 605=1.3 606=0 626=1 636=3.6 616=45000 656=0 "
      "646=0 ok\n"
      "command 212\n");
}

TEST_F(InterruptRerunMultiWavelengthTest, EveryPoll) {
  InterruptEveryPoll(
      LoadVelocityScans("9-multi-wavelength/wl280", 3, 10) +
      LoadVelocityScans("9-multi-wavelength/wl250", 3, 10) +
      LoadVelocityScans("9-multi-wavelength/wl230", 3, 10) +
      "answer yes\nanswer yes\ncommand 739\n"
      "answer dialog 809=1 601=5 602=1 603=8 604=1 605=1.25 606=0 811=1 812=1 813=0 776=1 770=1 "
      "771=0 772=0 773=0 774=1 775=0 789=0 790=0 791=0 777=40000 778=15000 779=60000 822=0 "
      "780=20000 781=50000 782=30000 825=0 783=0 784=0 785=0 ok\n"
      "command 212\n");
}

TEST_F(InterruptRerunFluorescenceTest, EveryPoll) {
  InterruptEveryPoll(LoadVelocityScans("8-hybrid", 3, 10) +
                     "command 1022\n"
                     "answer dialog 820=1 777=1 823=0 826=0 809=1 601=5 602=2 603=8 604=1 "
                     "605=1.3 606=0 811=1 770=1 ok\n"
                     "command 212\n");
}

TEST_F(InterruptRerunReactingTest, EveryPoll) {
  InterruptEveryPoll(
      "command 197\n" + LoadVelocityScans("10-reacting-velocity/kinetic-4uM", 3, 5) +
      "answer text 4\ncommand 515\n"
      // A finite dissociation rate (log k- = -3): the reacting-system solver.
      "answer dialog 863=-3 ok\ncommand 212\n");
}

}  // namespace
