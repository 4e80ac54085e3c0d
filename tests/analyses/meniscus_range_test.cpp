// The range offered for a floating meniscus when velocity scans are loaded: the loader takes the
// first radius (6.02 cm, analysis 1) as the meniscus, the user types 6.06 cm in the experiment
// dialog (the first radius lies 0.04 cm inside it); the offer is at least 0.03 cm either side of
// the typed meniscus, not of the first radius, and the saved experiment keeps it.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis_runs.h"
#include "support/testing.h"

namespace {
using namespace analysis_runs;

class MeniscusRangeScriptTest : public testing_support::VelcaroTest {
 protected:
  AnalysesCopy copy;
};

// The number of the experiment file's line labelled `label` ("VALUE (LABEL)").
double XpValue(const std::string& path, const std::string& label) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (line.find("(" + label + ")") != std::string::npos) return std::strtod(line.c_str(), nullptr);
  ADD_FAILURE() << path << " lacks " << label;
  return 0;
}

TEST_F(MeniscusRangeScriptTest, OfferedAroundTheTypedMeniscus) {
  const std::string folder = "1-velocity";
  std::ostringstream script;
  script << "answer files";
  for (int k = 1; k <= 30; ++k) script << " 000" << (k < 10 ? "0" : "") << k << ".RA1";
  // Meniscus 6.06 cm typed and floating, bottom 7.2 cm; the range prompts that follow left
  // without an answer (Cancel: the suggestion is kept); the configuration saved with a copy of
  // the experiment file.
  script << "\nanswer text 1\nanswer dialog 471=0.005 464=1 465=1 466=1 469=6.06 467=0 470=7.2 ok\n"
            "command 200\n"
            "answer text analysis.velcaro\nanswer yes\ncommand 803\nquit\n";
  std::ofstream(copy.File(folder, "meniscus.script")) << script.str();
  const testing_support::ProgramRun run = RunScript(copy, folder, "meniscus.script");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string caption = "[DATA #1: set range for meniscus variation] ";
  EXPECT_EQ(LinesWith(run.err, caption + "enter upper limit | 6.090000 -> cancel").size(), 1u)
      << run.err;
  EXPECT_EQ(LinesWith(run.err, caption + "enter lower limit | 6.030000 -> cancel").size(), 1u)
      << run.err;
  const std::string xp = copy.File(folder, "analysis_xp1.xp");
  EXPECT_NEAR(XpValue(xp, "Meniscus"), 6.06, 1e-6);
  EXPECT_NEAR(XpValue(xp, "MAXMENISCUS"), 6.09, 1e-6);
  EXPECT_NEAR(XpValue(xp, "MINMENISCUS"), 6.03, 1e-6);
}

}  // namespace
