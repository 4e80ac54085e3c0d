// The generation's configuration folder in a temporary program folder, the titration prompts,
// and the ways a generation is refused or abandoned: a full experiment set, Escape, a data
// folder that cannot be made, a second Generate while one is pending; the user's links survive.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "config/state.h"
#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "model/state.h"
#include "platform/headless.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/script_driver.h"
#include "generate_fixture.h"

namespace {

namespace fs = std::filesystem;

class GenerateConfigTest : public GenerateTest {
 protected:
  void LoadIsotherm() {
    Run("answer files " + testing_support::AnalysisPath("4-isotherm/sw.isotherm") +
        "\nanswer dialog 471=0.03 737=1 ok\ncommand 735\n");
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("messagebox")) out.push_back(e.text);
    return out;
  }
  static bool Has(const std::vector<std::string>& v, const std::string& text) {
    return std::find(v.begin(), v.end(), text) != v.end();
  }
};

TEST_F(GenerateConfigTest, ConfigurationFolderByWhatIsOpen) {
  std::string config, proposal;
  // None open: temp/simconfig1.velcaro/simconfig1.velcaro, SimITC_1.xp proposed; the folder
  // is made, the configuration written only when the generation finishes, and the folder
  // taken back when it is abandoned.
  ASSERT_TRUE(PrepareConfigPaths(w, config, proposal, "SimITC"));
  EXPECT_EQ(config, TEMPPATH + "simconfig1.velcaro/simconfig1.velcaro");
  EXPECT_TRUE(fs::is_directory(TEMPPATH + "simconfig1.velcaro"));
  EXPECT_FALSE(fs::exists(config));
  EXPECT_EQ(proposal, TEMPPATH + "simconfig1.velcaro/SimITC_1.xp");
  EXPECT_FALSE(bConfigKnown);  // the temp folder does not make it known
  DropGenerationFolder();
  EXPECT_FALSE(fs::exists(TEMPPATH + "simconfig1.velcaro"));
  ASSERT_TRUE(PrepareConfigPaths(w, config, proposal, "SimITC"));
  SimConfigName = config;
  SaveGenerationConfig(w, 0);  // as the finishing does
  EXPECT_TRUE(fs::is_regular_file(config));
  EXPECT_EQ(CurrentConfigPath, config);
  bConfigKnown = false;

  // An empty simconfig2.velcaro beside it (another program's generation under way) is passed
  // over for simconfig3 (taking it would fail with a message, and that generation would save no
  // configuration).
  fs::create_directory(TEMPPATH + "simconfig2.velcaro");
  std::string c2 = "kept", p2 = "kept";
  ASSERT_TRUE(PrepareConfigPaths(w, c2, p2, "SimSE"));
  EXPECT_EQ(c2, TEMPPATH + "simconfig3.velcaro/simconfig3.velcaro");
  DropGenerationFolder();
  EXPECT_TRUE(fs::is_directory(TEMPPATH + "simconfig2.velcaro"));  // not ours: kept
  // A temporary folder that takes no folder (a file holds its name): the message, and nothing
  // changes.
  std::string temp = TEMPPATH;
  while (temp.back() == '/') temp.pop_back();
  fs::rename(temp, temp + ".away");
  std::ofstream(temp) << "x";
  c2 = p2 = "kept";
  EXPECT_FALSE(PrepareConfigPaths(w, c2, p2, "SimSE"));
  fs::remove(temp);
  fs::rename(temp + ".away", temp);
  EXPECT_EQ(Messages().back(), "could not create new config directory");
  EXPECT_EQ(c2, "kept");
  EXPECT_EQ(p2, "kept");

  // run.velcaro open: run/ and run/simconfig1.velcaro made beside it; abandoned, both go again;
  // finished, the configuration is saved there.
  testing_support::TempDir data;
  const std::string run = data.File("run.velcaro");
  bConfigKnown = true;
  CurrentConfigPath = run;
  ASSERT_TRUE(PrepareConfigPaths(w, config, proposal, "SimSViso"));
  EXPECT_EQ(config, data.File("run/simconfig1.velcaro/simconfig1.velcaro"));
  EXPECT_EQ(proposal, data.File("run/simconfig1.velcaro/SimSViso_1.xp"));
  EXPECT_TRUE(fs::is_directory(data.File("run/simconfig1.velcaro")));
  DropGenerationFolder();
  EXPECT_FALSE(fs::exists(data.File("run")));
  ASSERT_TRUE(PrepareConfigPaths(w, config, proposal, "SimSViso"));
  SimConfigName = config;
  SaveGenerationConfig(w, 0);
  EXPECT_TRUE(fs::is_regular_file(config));

  // Inside a generated configuration with SimSE_1 and _2: SimSE_3, nothing made or saved.
  const std::string inside = data.File("run/simconfig1.velcaro/");
  std::ofstream(inside + "SimSE_1.xp") << "x";
  std::ofstream(inside + "SimSE_2.xp") << "x";
  bConfigKnown = true;
  CurrentConfigPath = config;
  const auto stamp = fs::last_write_time(config);
  const size_t entries = std::distance(fs::directory_iterator(inside), fs::directory_iterator());
  ASSERT_TRUE(PrepareConfigPaths(w, config, proposal, "SimSE"));
  EXPECT_EQ(proposal, inside + "SimSE_3.xp");
  EXPECT_EQ(fs::last_write_time(config), stamp);
  EXPECT_EQ(size_t(std::distance(fs::directory_iterator(inside), fs::directory_iterator())), entries);

  // "simconfig" elsewhere in the path is not a generated configuration.
  EXPECT_TRUE(IsGeneratedConfigPath("/d/simconfig12.velcaro/simconfig12.velcaro"));
  EXPECT_FALSE(IsGeneratedConfigPath("/d/simconfigs/run.velcaro"));
  EXPECT_FALSE(IsGeneratedConfigPath("/d/simconfig1.velcaro/x/run.velcaro"));
  EXPECT_FALSE(IsGeneratedConfigPath("/d/simconfigA.velcaro/run.velcaro"));
  CurrentConfigPath = data.File("simconfigs/run.velcaro");
  fs::create_directory(data.File("simconfigs"));
  ASSERT_TRUE(PrepareConfigPaths(w, config, proposal, "SimSE"));
  EXPECT_EQ(config, data.File("simconfigs/run/simconfig1.velcaro/simconfig1.velcaro"));
}

// Defaults off: the two titration prompts, in order; 300 µl of a 1400 µl cell and 12.7
// injections; a syringe with a pre-formed complex (type 8) tells so once.
TEST_F(GenerateConfigTest, TitrationPromptsWithoutSimulationDefaults) {
  Run("command 1019\n"
      "answer text " + TEMPPATH + "SimITC_1.xp\n"
      "answer dialog 471=0 ok\n"
      "answer text 300\nanswer text 12.7\n"
      "command 579\n");
  EXPECT_NEAR(SimITCtotinjfraction, 300.0 / 1400, 1e-6);
  EXPECT_EQ(SimITCnInjections, 12);
  // Fewer than 2 injections and a volume of 0 are refused; the values stay.
  Run("answer text " + TEMPPATH + "SimITC_2.xp\n"
      "answer dialog 471=0 ok\n"
      "answer text 0\nanswer ok\nanswer text 1\nanswer ok\n"
      "command 579\n");
  EXPECT_NEAR(SimITCtotinjfraction, 300.0 / 1400, 1e-6);
  EXPECT_EQ(SimITCnInjections, 12);
  // The dialog's "AC into B": type 8, whose syringe holds the complex, tells so once.
  Run("answer text " + TEMPPATH + "SimITC_3.xp\n"
      "answer dialog 471=0 897=1 ok\n"
      "answer text 300\nanswer text 12\nanswer ok\n"
      "command 579\n");
  EXPECT_EQ(SimITCtype, 8);
  int told = 0;
  for (const std::string& m : Messages()) told += m.find("pre-formed complex in syringe") != std::string::npos;
  EXPECT_EQ(told, 1);
}

// A full set refuses the command with a message and touches no slot.
TEST_F(GenerateConfigTest, FullExperimentSetRefusesTheCommand) {
  AllocateExperimentArray();
  std::vector<CExperiment*> mine;
  for (int s = 1; s <= iMaxExp; ++s) mine.push_back(ppAllExperiments[s] = new CExperiment());
  const ScriptResult r = RunScriptText(*w, "command 1016\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("maximum # of experiments reached"), std::string::npos) << r.error;
  EXPECT_FALSE(GenerationPending());
  for (int s = 1; s <= iMaxExp; ++s) EXPECT_EQ(ppAllExperiments[s], mine[size_t(s - 1)]);
}

// Two loaded isotherms with a concentration link: a generation finishes without touching the
// link; a second one abandoned by Escape, and one replaced by a new Generate, leave the set as
// before and write nothing.
TEST_F(GenerateConfigTest, LinksSurviveAndAbandonedGenerationsLeaveNothing) {
  LoadIsotherm();
  LoadIsotherm();
  ASSERT_EQ(GetNExpAllocated(), 2);
  iLINKCONCSA[2] = 1;
  const std::string first = TEMPPATH + "gen/first.xp";
  fs::create_directories(TEMPPATH + "gen");
  Run("answer text " + first + "\ncommand 1016\n");
  ASSERT_EQ(iSIMTemplateXP, 3);
  Run("down R " + At(-6, -7) + "\nmove " + At(-6, -6) + "\n"
      "answer text 5\nanswer text 440\nanswer text 10\n"
      "up R " + At(-6, -5.5f) + "\nclick " + Button(8) + "\n");
  EXPECT_TRUE(fs::exists(first));
  EXPECT_EQ(GetNExpAllocated(), 3);
  EXPECT_EQ(iLINKCONCSA[2], 1);
  for (const std::string& m : Messages()) EXPECT_EQ(m.find("Re-enter redirections"), std::string::npos);

  // Escape with a template pending: its slot empty again, nothing written.
  const std::vector<CExperiment*> set(ppAllExperiments, ppAllExperiments + iMaxExp + 1);
  const std::vector<int> linksNow = iLINKCONCSA;
  const std::string second = TEMPPATH + "gen/second.xp";
  Run("answer text " + second + "\ncommand 1016\n");
  ASSERT_TRUE(GenerationPending());
  EXPECT_EQ(ppAllExperiments[4], pSIMParameterTemplateXP);
  // A new Generate abandons the pending one first and takes the same slot.
  Run("answer text " + second + "\ncommand 1014\n");
  ASSERT_TRUE(GenerationPending());
  EXPECT_EQ(iSIMTemplateXP, 4);
  EXPECT_EQ(pSIMParameterTemplateXP->ExperimentType, ANISOTROPY);
  Run("key Escape\n");
  EXPECT_FALSE(GenerationPending());
  EXPECT_EQ(std::vector<CExperiment*>(ppAllExperiments, ppAllExperiments + iMaxExp + 1), set);
  EXPECT_EQ(iLINKCONCSA, linksNow);
  EXPECT_FALSE(fs::exists(second));
}

// The data folder cannot be made (a file of the user's stands in its place): "Attention: could not
// open", the generation abandoned, nothing loaded or saved under the chosen name, the file kept.
TEST_F(GenerateConfigTest, UnwritableDataFolderAbandonsTheGeneration) {
  fs::create_directories(TEMPPATH + "gen");
  std::ofstream(TEMPPATH + "gen/_blocked.xp") << "a file, not a folder";
  const std::string xp = TEMPPATH + "gen/blocked.xp";
  Run("answer text " + xp + "\ncommand 1016\n");
  ASSERT_TRUE(GenerationPending());
  const int slot = iSIMTemplateXP;
  Run("down R " + At(-6, -7) + "\nmove " + At(-6, -6) + "\n"
      "answer text 5\nanswer text 440\nanswer text 10\n"
      "up R " + At(-6, -5.5f) + "\nclick " + Button(8) + "\n");
  EXPECT_FALSE(GenerationPending());
  EXPECT_EQ(ppAllExperiments[slot], nullptr);
  EXPECT_EQ(GetNExpAllocated(), 0);
  EXPECT_FALSE(fs::exists(xp));
  EXPECT_TRUE(fs::is_regular_file(TEMPPATH + "gen/_blocked.xp"));
  EXPECT_FALSE(fs::exists(TEMPPATH + "gen/blocked"));
  EXPECT_TRUE(Has(Messages(), "Attention: could not open " + TEMPPATH + "gen/_blocked.xp/"));
  EXPECT_FALSE(bConfigKnown);
}

// A generation abandoned in its save dialog, or after it (Escape on its concentration plane),
// writes nothing: no configuration folder, no configuration, no experiment. The
// save dialog says what it saves.
TEST_F(GenerateConfigTest, AbandonedGenerationWritesNothing) {
  auto listing = [] {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(TEMPPATH)) names.push_back(e.path());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  ui().ClearLog();
  Run("command 1016\n");  // the parameter dialog and the save dialog cancelled
  EXPECT_FALSE(GenerationPending());
  EXPECT_EQ(listing(), before);
  ASSERT_EQ(ui().LogOf("savefile").size(), 1u);
  EXPECT_EQ(ui().LogOf("savefile")[0].caption, "save generated experiment xp file as");

  Run("answer text " + TEMPPATH + "simconfig1.velcaro/SimSurfBind_1.xp\ncommand 1016\n");
  ASSERT_TRUE(GenerationPending());
  Run("key Escape\n");
  EXPECT_FALSE(GenerationPending());
  EXPECT_EQ(listing(), before);
  EXPECT_FALSE(bConfigKnown);
}

}  // namespace
