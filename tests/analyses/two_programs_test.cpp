// Programs sharing one program folder (velcaro --headless --script, started together, each in a
// working folder of its own):
// - two, four and eight programs starting in a fresh program folder each start cleanly (no
//   "could not create" of the temp folder another one made, no "could not open" of a start-up
//   configuration the first start had not yet written) and leave a sound preference file and
//   start-up configuration;
// - two generations each get a configuration folder of their own and both configurations are
//   saved with their experiment;
// - four programs each saving a different preference at once keep every change;
// - four programs copying and pasting their configuration at once each paste their own;
// - two fits recording their trajectory each write a file of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis_runs.h"
#include "config/state.h"
#include "experiment/experiment.h"
#include "shell/preferences.h"
#include "support/program_run.h"
#include "support/testing.h"
#include "support/window_test.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::TempDir;

// A + B <-> AB; Generate ITC xp (579) saved under the proposed name in the generation's folder;
// a drag along A on the concentration plane plans the titration, its button 8 hands it back. The
// noise generator is seeded.
constexpr const char* kGenerate =
    "seed 20261217\n"
    "command 267\n"
    "answer ok\n"
    "answer dialog ok\n"
    "command 579\n"
    "down R 489 415\n"
    "move 699 415\n"
    "up R 909 415\n"
    "click 125 287\n"
    "quit\n";

// Texts that a clean run of these scripts never shows.
constexpr const char* kNeverShown[] = {"could not", "creating new startup configuration"};

class TwoProgramsTest : public testing_support::WindowTest {
 protected:
  // Runs scripts[k] in program k, all started at the same moment on the program folder
  // `shared`, each in a working folder of its own (work[k]); returns when every program has
  // ended.
  std::vector<ProgramRun> RunTogether(const TempDir& shared, const std::vector<std::string>& scripts,
                                      std::vector<TempDir>* work) {
    const size_t n = scripts.size();
    work->clear();
    work->resize(n);
    for (size_t k = 0; k < n; ++k) (*work)[k].Write("run.script", scripts[k]);
    const std::string home = std::getenv("VELCARO_HOME");
    setenv("VELCARO_HOME", shared.path().c_str(), 1);
    std::vector<ProgramRun> runs(n);
    {
      std::latch ready(static_cast<std::ptrdiff_t>(n));
      std::vector<std::thread> programs;
      for (size_t k = 0; k < n; ++k)
        programs.emplace_back([&, k] {
          const std::string folder = (*work)[k].path().string();
          ready.arrive_and_wait();
          runs[k] = testing_support::RunProgramIn(analysis_runs::ProgramPath(),
                                                  {"--headless", "--script", "run.script"}, folder);
        });
      for (std::thread& t : programs) t.join();
    }
    setenv("VELCARO_HOME", home.c_str(), 1);
    return runs;
  }
  static void ExpectClean(const std::vector<ProgramRun>& runs) {
    for (size_t k = 0; k < runs.size(); ++k) {
      SCOPED_TRACE("program " + std::to_string(k));
      const ProgramRun& r = runs[k];
      ASSERT_TRUE(r.started);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      for (const char* text : kNeverShown) EXPECT_EQ(r.err.find(text), std::string::npos) << r.err;
    }
  }
  // The numbers of the preference file, one a line.
  static std::vector<double> PreferenceValues(const TempDir& shared) {
    std::ifstream in(shared.File("velcaroparams.ini"));
    std::vector<double> values;
    for (std::string line; std::getline(in, line);) values.push_back(std::stod(line));
    return values;
  }
  // The line after "model:" of a configuration file.
  static std::string ModelLine(const std::string& path) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("model:", 0) == 0 && std::getline(in, line)) return line;
    return "";
  }
};

TEST_F(TwoProgramsTest, ProgramsStartingTogetherInAFreshFolderEachStartCleanly) {
  for (int programs : {2, 4, 8}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::to_string(programs) + " programs, round " + std::to_string(round));
      TempDir shared;
      std::vector<TempDir> work;
      ExpectClean(RunTogether(shared, std::vector<std::string>(size_t(programs), "quit\n"), &work));
      EXPECT_TRUE(fs::is_directory(shared.File("temp")));
      EXPECT_EQ(PreferenceValues(shared).size(), size_t(kPreferenceLines));
      // A later start in the folder reads the start-up configuration, without a message.
      ResetState();
      VELCAROPATH = shared.path().string() + "/";
      InitializeDirectories();
      ui().ClearLog();
      Start();
      EXPECT_EQ(CurrentConfigPath, shared.File("velcarostartupconfig.ini"));
      EXPECT_TRUE(bConfigKnown);
      for (const std::string& m : Messages()) ADD_FAILURE() << m;
    }
  }
}

TEST_F(TwoProgramsTest, GeneratingInOneProgramFolderKeepsBothConfigurations) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir shared;
    std::vector<TempDir> work;
    ExpectClean(RunTogether(shared, {kGenerate, kGenerate}, &work));
    // Two configuration folders, each with its configuration, which reads with its experiment.
    std::vector<std::string> configs;
    for (const auto& e : fs::directory_iterator(shared.path() / "temp")) {
      if (!e.is_directory()) continue;
      const std::string name = e.path().filename().string();
      configs.push_back((e.path() / name).string());
    }
    ASSERT_EQ(configs.size(), 2u);
    for (const std::string& config : configs) {
      SCOPED_TRACE(config);
      Restart();
      ASSERT_TRUE(window->ReadConfigFromFile(config.c_str()));
      EXPECT_EQ(GetNExpAllocated(), 1);
    }
  }
}

// The preference races of many rounds are a suite of their own, so that each suite's share of
// the program starts stays within a fifth of its time limit under the sanitizers.
class ProgramsSavingPreferencesTest : public TwoProgramsTest {};

// Each program answers a preference's question and "save as default setting?" yes: sounds on
// (line 2), every 4th interference point (line 5), a single smooth isotherm (line 6), the other
// F-statistics (line 9). Each changes its line from the value a first start writes.
TEST_F(ProgramsSavingPreferencesTest, FourProgramsSavingPreferencesAtOnceKeepEveryChange) {
  struct Change {
    const char* script;
    int line;
    double value;
  };
  const Change changes[] = {
      {"answer yes\nanswer yes\ncommand 131\nquit\n", 2, 1},
      {"answer yes\nanswer yes\ncommand 343\nquit\n", 5, 1},
      {"answer yes\nanswer yes\nanswer ok\ncommand 498\nquit\n", 6, 1},
      {"answer no\nanswer yes\ncommand 591\nquit\n", 9, 0},
  };
  std::vector<std::string> scripts;
  for (const Change& c : changes) scripts.push_back(c.script);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir shared;
    std::vector<TempDir> work;
    ExpectClean(RunTogether(shared, scripts, &work));
    const std::vector<double> values = PreferenceValues(shared);
    ASSERT_EQ(values.size(), size_t(kPreferenceLines));
    for (const Change& c : changes) EXPECT_EQ(values[size_t(c.line)], c.value) << "line " << c.line;
    if (HasFailure()) break;
  }
}

// Each program selects a model of its own, copies its configuration to the clipboard (964),
// pastes it (965) and saves what it pasted: each saved configuration has the program's model,
// and the four temporary files named on the clipboards are four files.
TEST_F(TwoProgramsTest, FourProgramsCopyingAndPastingAtOnceEachPasteTheirOwn) {
  const char* models[] = {"267", "197", "229", "888"};
  std::vector<std::string> scripts;
  for (const char* model : models)
    scripts.push_back(std::string("command ") + model +
                      "\ncommand 964\nclipboard copied.txt\ncommand 965\n"
                      "answer text pasted.velcaro\ncommand 803\nquit\n");
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir shared;
    std::vector<TempDir> work;
    ExpectClean(RunTogether(shared, scripts, &work));
    std::set<std::string> temps, modelLines;
    for (size_t k = 0; k < work.size(); ++k) {
      SCOPED_TRACE(std::string("model command ") + models[k]);
      std::istringstream clip(testing_support::ReadFile(work[k].File("copied.txt")));
      std::string temp;
      std::getline(clip, temp);
      temps.insert(temp);
      const std::string pasted = ModelLine(work[k].File("pasted.velcaro"));
      EXPECT_FALSE(pasted.empty());
      EXPECT_EQ(ModelLine(temp), pasted);
      modelLines.insert(pasted);
    }
    EXPECT_EQ(temps.size(), 4u);
    EXPECT_EQ(modelLines.size(), 4u);  // each pasted its own model
    if (HasFailure()) break;
  }
}

// Two fits of the titration with "Save Fit Trajectory" on: each fit's lines are in a file of
// their own, numbered 1, 2, 3 ... after its header, each line complete.
TEST_F(TwoProgramsTest, TwoFitsRecordTheirTrajectoriesInFilesOfTheirOwn) {
  const std::string data = testing_support::AnalysisPath("3-titration/titration.DAT");
  const std::string fit =
      "command 267\nanswer files \"" + data +
      "\"\nanswer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 ok\n"
      "command 905\n"
      "answer dialog 425=1 428=7.2 909=1 908=-12 418=0 414=0 423=0 419=0 ok\ncommand 212\n"
      "command 552\ncommand 818\ncommand 215\nquit\n";
  const std::regex point(R"(^(\d+):\t(\S+e[+-]\d+\t)+--> \S+e[+-]\d+$)");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir shared;
    std::vector<TempDir> work;
    ExpectClean(RunTogether(shared, {fit, fit}, &work));
    int files = 0;
    for (const auto& e : fs::directory_iterator(shared.path() / "temp")) {
      const std::string name = e.path().filename().string();
      if (name.rfind("FitTrajectory_", 0) != 0) continue;
      SCOPED_TRACE(name);
      ++files;
      std::ifstream in(e.path());
      std::string line;
      ASSERT_TRUE(std::getline(in, line));
      EXPECT_EQ(line.rfind("fitting ", 0), 0u);
      int expected = 0;
      while (std::getline(in, line)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, point)) << line;
        ASSERT_EQ(std::stoi(m[1]), ++expected) << line;
      }
      EXPECT_GT(expected, 1);
    }
    EXPECT_EQ(files, 2);
    if (HasFailure()) break;
  }
}

}  // namespace
