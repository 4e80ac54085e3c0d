// Two programs sharing one program folder, each generating a titration at the same moment
// (velcaro --headless --script, started together): each generation gets a configuration folder
// of its own in the shared temporary folder, both configurations are saved with their
// experiment, and no message shows an empty path or a folder that could not be made. (Should
// the second program take the folder the first has just made, it would show "could not create
// new config directory", then "could not write configuration " with an empty path.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "analysis_runs.h"
#include "experiment/experiment.h"
#include "support/program_run.h"
#include "support/testing.h"
#include "support/window_test.h"

namespace {

namespace fs = std::filesystem;

// A + B <-> AB; Generate ITC xp (579) saved under the proposed name in the generation's folder;
// a drag along A on the concentration plane plans the titration, its button 8 hands it back.
constexpr const char* kGenerate =
    "command 267\n"
    "answer ok\n"
    "answer dialog ok\n"
    "command 579\n"
    "down R 489 415\n"
    "move 699 415\n"
    "up R 909 415\n"
    "click 125 287\n"
    "quit\n";

class TwoProgramsTest : public testing_support::WindowTest {};

TEST_F(TwoProgramsTest, GeneratingInOneProgramFolderKeepsBothConfigurations) {
  constexpr int kRounds = 3;
  const std::string home = std::getenv("VELCARO_HOME");
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing_support::TempDir shared, first, second;
    fs::copy_file(shared.Write("generate.script", kGenerate), first.File("generate.script"));
    fs::copy_file(shared.File("generate.script"), second.File("generate.script"));
    setenv("VELCARO_HOME", shared.path().c_str(), 1);
    testing_support::ProgramRun runs[2];
    {
      std::vector<std::thread> programs;
      const std::string* folders[2] = {&first.path().native(), &second.path().native()};
      for (int p = 0; p < 2; ++p)
        programs.emplace_back([&runs, &folders, p] {
          runs[p] = testing_support::RunProgramIn(analysis_runs::ProgramPath(),
                                                  {"--headless", "--script", "generate.script"},
                                                  *folders[p]);
        });
      for (std::thread& t : programs) t.join();
    }
    setenv("VELCARO_HOME", home.c_str(), 1);
    for (const testing_support::ProgramRun& r : runs) {
      ASSERT_TRUE(r.started);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.err.find("could not"), std::string::npos) << r.err;
    }
    // Two configuration folders, each with its configuration, which reads with its experiment.
    std::vector<std::string> configs;
    for (const auto& e : fs::directory_iterator(shared.path() / "temp")) {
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

}  // namespace
