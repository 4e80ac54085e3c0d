// The interaction calculators and the isotherm exports tried by script on the loaded analyses,
// as a new user would: the mass-action box, the species population plot until Escape, the map
// for a three-dimensional view and the panels for the two-dimensional viewer.
#include <fstream>
#include <string>

#include "analysis_runs.h"
#include "platform/files.h"
#include "support/testing.h"

namespace {
using namespace analysis_runs;

// Each test writes a script into its own copy of a worked analysis, runs the program on it and
// judges the run from outside: exit code, standard error and the files left behind. Pictures
// painted by a script land in the analysis folder, while the exports are looked up in temp under
// home, the folder VELCARO_HOME names during the test.
class CalculatorScriptTest : public testing_support::VelcaroTest {
 protected:
  testing_support::ProgramRun Script(const std::string& analysis, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the program starts.
    std::ofstream(copy.File(analysis, "try.script")) << text;
    return RunScript(copy, analysis, "try.script");
  }
  std::string Temp(const std::string& name) const { return home.File("temp/" + name); }
  AnalysesCopy copy;
  testing_support::TempDir home;
  // Declared after home because it takes its path; members are destroyed in reverse, so the
  // variable is released before the folder.
  testing_support::ScopedEnv env{"VELCARO_HOME", home.path().c_str()};
};

TEST_F(CalculatorScriptTest, CalculatorsAndExportsOnTheIsothermAnalysis) {
  // Answers are queued ahead of the command that asks for them: the six after command 955 serve
  // 550. Escape must stay between the two paints, which show the plot before and after it.
  const auto run = Script("4-isotherm", R"(command 267
answer files sw.isotherm
answer dialog 471=0.03 737=1 ok
command 735
answer text 1
answer text 1
answer ok
command 955
answer no
answer no
answer yes
answer text 2
answer text 0.01
answer text 100
command 550
paint psp.svg
key Escape
paint after.svg
answer ok
answer text 1
answer text 0
answer text 1e-7
answer text 1e-7
answer text 1e-4
answer text 1e-4
answer text 5
command 350
answer text 1
answer text 0
answer no
answer yes
answer yes
answer yes
answer yes
answer ok
command 499
quit
)");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("c[AB] = "), std::string::npos) << run.err;
  const std::string psp = testing_support::ReadFile(copy.File("4-isotherm", "psp.svg"));
  for (const char* legend : {"free A", "A in AB", "free B", "B in AB"})
    EXPECT_NE(psp.find(legend), std::string::npos) << legend;
  const std::string after = testing_support::ReadFile(copy.File("4-isotherm", "after.svg"));
  EXPECT_EQ(after.find("A in AB"), std::string::npos);
  for (const char* f : {"__species_protomer_percent.dat", "isotherm_1.dat", "isotherm_1_fitmat.dat",
                        "sisotherm_1.dat", "sisotherm_1_prettyfit.dat", "2dplotcontrolfile.dat"})
    EXPECT_TRUE(platform::FileExists(Temp(f))) << f;
  // The message appears although the exit code above is 0, so a module that is not found does not
  // fail the script.
  EXPECT_NE(run.err.find("Attention: could not find module"), std::string::npos) << run.err;
}

TEST_F(CalculatorScriptTest, TitrationPanel) {
  const auto run = Script("3-titration", R"(command 267
answer files titration.DAT
answer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 ok
command 905
answer text 1
answer text 0
answer no
answer no
answer no
answer no
answer no
answer ok
command 499
quit
)");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string pattern = testing_support::ReadFile(Temp("iisotherm_1_xppattern.dat"));
  // The expected ending is six characters long, newline included, hence the 6.
  EXPECT_EQ(pattern.substr(pattern.size() - 6), " 11 5\n");
  // Equality covers the whole file, so a second line would fail.
  EXPECT_EQ(testing_support::ReadFile(Temp("2dplotcontrolfile.dat")),
            "0 0 0 0 " + Temp("iisotherm_1.dat") + "\n");
}

}  // namespace
