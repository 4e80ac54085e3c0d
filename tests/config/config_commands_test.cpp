// The configuration commands driven as a user drives them, and the start-up configuration.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "plot/winplot.h"
#include "fit/state.h"
#include "platform/files.h"
#include "platform/services.h"

namespace {

namespace fs = std::filesystem;
using platform::Answer;

class ConfigCommandsTest : public ConfigTest {
 protected:
  // A configuration in the data folder whose one experiment row is relative.
  std::string RelativeConfiguration() {
    testing_support::WriteExperimentFile(data, "xp1.xp");
    std::string text = FactoryText();
    text.insert(text.find("-1 0 end"), "1 1 xp1.xp\r\n");
    return data.Write("run.velcaro", text);
  }
  bool HasMessage(const std::string& text) {
    for (const std::string& m : Messages())
      if (m == text) return true;
    return false;
  }
};

TEST_F(ConfigCommandsTest, GoldenFactoryStartupFile) {
  Start();
  fs::remove(INICONFIGFILE);
  window->CmResetDefaultConfig();
  EXPECT_EQ(testing_support::ReadFile(INICONFIGFILE), FactoryText());
}

TEST_F(ConfigCommandsTest, MissingStartupFileThenTheFactoryConfigurationAtTheNextStart) {
  Start();  // a first start writes the preference file and the factory configuration
  fs::remove(INICONFIGFILE);
  ui().ClearLog();
  Restart();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"could not open " + INICONFIGFILE,
                                                  "creating new startup configuration file"}));
  EXPECT_FALSE(bConfigKnown);
  EXPECT_EQ(testing_support::ReadFile(INICONFIGFILE), FactoryText());
  ui().ClearLog();
  Restart();
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(bConfigKnown);
  EXPECT_EQ(CurrentConfigPath, INICONFIGFILE);
  EXPECT_TRUE(bSpeciesAnalysis);
  EXPECT_EQ(GetNExpAllocated(), 0);
  EXPECT_TRUE(bWithCompressibility);
  EXPECT_EQ(iConstrainParams, 0);
  EXPECT_EQ(iLINKCONCSA[7], 7);
}

TEST_F(ConfigCommandsTest, SaveAsElsewhereWithRelativeEntries) {
  Start();
  const std::string run = RelativeConfiguration();
  ASSERT_TRUE(window->LoadStartupConfig(run.c_str()));
  ASSERT_TRUE(bConfigDirIsRelative);
  testing_support::TempDir other;
  const std::string target = other.File("copy.velcaro");

  // No: nothing is written, the configuration stays current.
  ui().ClearLog();
  ui().PushText(target);
  ui().PushButton(Answer::No);
  window->Find(803);
  EXPECT_TRUE(HasMessage("ERROR: configuration was NOT SAVED"));
  EXPECT_TRUE(fs::is_empty(other.path()));
  EXPECT_EQ(CurrentConfigPath, run);

  // Yes: all data are copied into a folder named after the chosen file, which becomes current.
  ui().PushText(target);
  ui().PushButton(Answer::Yes);
  window->Find(803);
  const std::string copy = other.File("copy.velcaro/copy.velcaro");
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_TRUE(fs::exists(other.File("copy.velcaro/xp1.xp")));
  EXPECT_NE(testing_support::ReadFile(copy).find("\r\n1 1 xp1.xp\r\n"), std::string::npos);
  EXPECT_EQ(CurrentConfigPath, copy);
  EXPECT_EQ(window->Title(), copy);
  EXPECT_EQ(std::string(ExperimentInSlot(1)->ExperimentFileName), other.File("copy.velcaro/xp1.xp"));
}

TEST_F(ConfigCommandsTest, UpdateWithoutAPathAsksForANameAndThenAboutTheExperimentFiles) {
  Start();
  ASSERT_FALSE(bConfigKnown);
  ui().PushCancel();
  window->Find(819);
  ASSERT_EQ(ui().LogOf("savefile").size(), 1u);
  EXPECT_EQ(ui().LogOf("savefile")[0].caption, "enter configuration filename ");
  EXPECT_TRUE(HasMessage("Configuration Updated. \nAlso update local parameters in current xp-files?"));
  EXPECT_FALSE(bConfigKnown);

  // With a path, update writes there without a dialog.
  const std::string run = Data("run.velcaro");
  ui().PushText(run);
  ui().PushButton(Answer::No);  // no new experiment files
  window->Find(803);
  ASSERT_EQ(CurrentConfigPath, run);
  fs::remove(run);
  ui().ClearLog();
  window->Find(819);
  EXPECT_TRUE(fs::exists(run));
  EXPECT_TRUE(ui().LogOf("savefile").empty());
}

// Save As opens beside the data of an analysis never saved as a configuration (not in the folder
// remembered from another session), and beside the configuration once there is one.
TEST_F(ConfigCommandsTest, SaveDialogOpensInTheFolderOfWhatItSaves) {
  testing_support::TempDir elsewhere;
  Start();
  CONFIGDIR = elsewhere.path().string();
  bCONFIGDIRknown = true;
  const std::string xp = testing_support::WriteExperimentFile(data, "run_xp1.xp");
  ASSERT_GT(AddExperiment(window.get(), xp.c_str()), 0);
  testing_support::TempDir other;
  const std::string target = other.File("analysis.velcaro");
  ui().PushText(target);
  ui().PushButton(Answer::No);  // no new experiment files
  window->Find(803);
  ASSERT_EQ(ui().LogOf("savefile").size(), 1u);
  ASSERT_EQ(ui().LogOf("savefile")[0].args.size(), 1u);
  EXPECT_TRUE(fs::equivalent(ui().LogOf("savefile")[0].args[0], data.path()));
  ASSERT_EQ(CurrentConfigPath, target);
  ui().ClearLog();
  ui().PushCancel();
  window->Find(803);
  ASSERT_EQ(ui().LogOf("savefile").size(), 1u);
  EXPECT_TRUE(fs::equivalent(ui().LogOf("savefile")[0].args.at(0), other.path()));
}

TEST_F(ConfigCommandsTest, BackupCopiesBesideTheConfigurationOrInTheTemporaryFolder) {
  Start();
  const std::string xp = testing_support::WriteExperimentFile(data, "run_xp1.xp");
  ASSERT_GT(AddExperiment(window.get(), xp.c_str()), 0);
  window->TmpUpateConfig();  // no configuration is current
  EXPECT_EQ(CurrentTmpConfigPath, DEFAULTTMPCONFIGFILE);
  EXPECT_EQ(DEFAULTTMPCONFIGFILE, Home("temp/tmpconfig.velcaro"));
  EXPECT_TRUE(fs::exists(DEFAULTTMPCONFIGFILE));

  const std::string run = Data("run.velcaro");
  ASSERT_TRUE(window->SaveConfigToFile(run.c_str()));
  window->MakeConfigCurrent(run);
  // An experiment without a file of its own stays so: only its copy is named.
  ExperimentInSlot(1)->bKnowExperimentFileName = false;
  window->TmpUpateConfig();
  EXPECT_EQ(CurrentTmpConfigPath, Data("~run.velcaro"));
  for (const char* f : {"~run.velcaro", "~run_xp1.xp", "~run.velcaro_PAR", "~run.velcaro_PRIOR"})
    EXPECT_TRUE(fs::exists(Data(f))) << f;
  EXPECT_EQ(CurrentConfigPath, run);
  EXPECT_EQ(window->Title(), run);
  EXPECT_FALSE(ExperimentInSlot(1)->bKnowExperimentFileName);
  EXPECT_EQ(std::string(ExperimentInSlot(1)->ExperimentFileName), xp);
}

// The backup a fit writes at each improvement is written whole (each file to a temporary name,
// then put in place) but left to the system to force to disk; the configuration the user saves
// is forced. The backup holds the same bytes as a forced copy of the analysis under its name.
TEST_F(ConfigCommandsTest, BackupIsWrittenWholeButNotForcedToDisk) {
  Start();
  const std::string xp = testing_support::WriteExperimentFile(data, "cell.xp");
  ASSERT_GT(AddExperiment(window.get(), xp.c_str()), 0);
  const std::string run = Data("run.velcaro");
  // Each file step of a save: written or placed, and whether under UnsyncedSaves.
  std::map<std::string, std::vector<std::pair<platform::FileStep, bool>>> steps;
  platform::SetFileFaultForTesting([&](platform::FileStep s, const std::string& p) {
    steps[p].emplace_back(s, platform::UnsyncedSaves::Active());
    return false;
  });
  ASSERT_TRUE(window->DeepSaveConfig(run.c_str()));
  const auto saved = steps;
  window->MakeConfigCurrent(run);
  steps.clear();
  window->TmpUpateConfig();
  const auto backup = steps;
  platform::SetFileFaultForTesting({});

  using Steps = std::vector<std::pair<platform::FileStep, bool>>;
  const Steps forced = {{platform::FileStep::kWrite, false}, {platform::FileStep::kPlace, false}};
  const Steps unforced = {{platform::FileStep::kWrite, true}, {platform::FileStep::kPlace, true}};
  // The configuration, its parameter and prior files and the experiment file, each once.
  ASSERT_EQ(saved.size(), 4u);
  for (const auto& [path, s] : saved) EXPECT_EQ(s, forced) << path;
  ASSERT_EQ(backup.size(), 4u);
  for (const auto& [path, s] : backup) {
    EXPECT_EQ(fs::path(path).filename().string().rfind("~run", 0), 0u) << path;
    EXPECT_EQ(s, unforced) << path;
  }

  // The same bytes as a forced copy to the backup's name; a second backup of the same analysis
  // leaves them as they are.
  std::map<std::string, std::string> bytes;
  for (const auto& [path, s] : backup) bytes[path] = testing_support::ReadFile(path);
  window->TmpUpateConfig();
  for (const auto& [path, b] : bytes) EXPECT_EQ(testing_support::ReadFile(path), b) << path;
  for (const auto& [path, b] : bytes) fs::remove(path);
  ASSERT_TRUE(window->DeepCopyConfig(Data("~run.velcaro").c_str()));
  for (const auto& [path, b] : bytes) EXPECT_EQ(testing_support::ReadFile(path), b) << path;
  EXPECT_EQ(CurrentConfigPath, run);
}

TEST_F(ConfigCommandsTest, ClipboardCopyThenPaste) {
  Start();
  const std::string xp = testing_support::WriteExperimentFile(data, "cell.xp");
  ASSERT_GT(AddExperiment(window.get(), xp.c_str()), 0);
  window->Find(964);
  const std::string text = ui().ClipboardText();
  const std::string temp = text.substr(0, text.find('\n'));
  EXPECT_EQ(text, temp + "\n\n");  // no configuration is current: an empty second line
  EXPECT_EQ(temp.rfind(Home("temp/~temp"), 0), 0u);
  EXPECT_EQ(std::string(ExperimentInSlot(1)->ExperimentFileName), xp);  // keeps its own file

  RemoveAllData();
  window->Find(965);
  ASSERT_EQ(GetNExpAllocated(), 1);
  EXPECT_NE(std::string(ExperimentInSlot(1)->ExperimentFileName), xp);  // the copy beside it
  EXPECT_EQ(CurrentConfigPath, temp);
  EXPECT_TRUE(bConfigKnown);

  // Text without a line end loads nothing.
  platform::SetClipboardText(temp);
  RemoveAllData();
  window->Find(965);
  EXPECT_EQ(GetNExpAllocated(), 0);

  // A copy that cannot be saved keeps the clipboard and leaves no file under the name it took.
  ASSERT_GT(AddExperiment(window.get(), xp.c_str()), 0);
  platform::SetClipboardText("kept\n");
  platform::SetFileFaultForTesting([](platform::FileStep, const std::string& path) {
    return path.find("~temp") != std::string::npos;
  });
  window->Find(964);
  platform::SetFileFaultForTesting({});
  EXPECT_NE(TEMPFILENAME, temp);
  EXPECT_EQ(ui().ClipboardText(), "kept\n");
  EXPECT_FALSE(fs::exists(TEMPFILENAME));
}

TEST_F(ConfigCommandsTest, FailedSavesAndReadsMakeNothingCurrent) {
  Start();
  const std::string run = Data("run.velcaro");
  ui().PushText(run);
  ui().PushButton(Answer::No);
  window->Find(803);
  ASSERT_EQ(CurrentConfigPath, run);
  const std::string config = testing_support::ReadFile(run);
  const std::string par = testing_support::ReadFile(run + "_PAR");

  // Save as into a folder that is gone.
  testing_support::TempDir gone;
  const std::string lost = gone.File("sub/lost.velcaro");
  ui().PushText(lost);
  ui().PushButton(Answer::Yes);
  window->Find(803);
  EXPECT_TRUE(HasMessage("could not open file " + lost + " for writing"));
  EXPECT_EQ(CurrentConfigPath, run);
  EXPECT_EQ(testing_support::ReadFile(run), config);
  EXPECT_EQ(testing_support::ReadFile(run + "_PAR"), par);

  // A file that does not read is not made current, and the current one stays current.
  const std::string bad = data.Write("bad.velcaro", "experiments:\n-1 0 end\n");
  ui().PushAnswer(platform::ScriptedAnswer::WithFiles({bad}));
  window->Find(804);
  EXPECT_TRUE(bConfigKnown);
  EXPECT_EQ(CurrentConfigPath, run);
  EXPECT_EQ(window->Title(), run);
}

TEST_F(ConfigCommandsTest, StartupDefaultHoldsTheConfigurationOrPointsToIt) {
  Start();
  window->Find(802);  // no relative entries: the whole configuration
  EXPECT_EQ(CurrentConfigPath, INICONFIGFILE);
  // The first line is "experiments:" and the stamp of the save that wrote it.
  const std::string saved = testing_support::ReadFile(INICONFIGFILE);
  EXPECT_EQ(saved.rfind("experiments: (save ", 0), 0u);
  EXPECT_FALSE(platform::SaveStampOf(saved.substr(0, saved.find('\r'))).empty());

  const std::string run = RelativeConfiguration();
  ASSERT_TRUE(window->LoadStartupConfig(run.c_str()));
  window->Find(802);
  EXPECT_EQ(testing_support::ReadFile(INICONFIGFILE), "CALL " + run + "\n");
  EXPECT_EQ(CurrentConfigPath, run);
  Restart();
  EXPECT_EQ(GetNExpAllocated(), 1);
  EXPECT_EQ(CurrentConfigPath, INICONFIGFILE);
}

}  // namespace

// A configuration read over loaded experiments: its experiments take the places of their own
// number, not of the old and new ones together (one experiment fills the data area).
TEST_F(ConfigCommandsTest, ReadOverLoadedDataLaysOutTheNewSetAlone) {
  Start();
  testing_support::WriteExperimentFile(data, "xp1.xp");
  testing_support::WriteExperimentFile(data, "xp2.xp");
  std::string two = FactoryText();
  two.insert(two.find("-1 0 end"), "1 1 xp1.xp\r\n2 1 xp2.xp\r\n");
  std::string one = FactoryText();
  one.insert(one.find("-1 0 end"), "1 1 xp1.xp\r\n");
  ASSERT_TRUE(window->ReadConfigFromFile(data.Write("two.velcaro", two).c_str()));
  ASSERT_EQ(GetNExpAllocated(), 2);
  ASSERT_TRUE(window->ReadConfigFromFile(data.Write("one.velcaro", one).c_str()));
  ASSERT_EQ(GetNExpAllocated(), 1);
  const CExperiment& x = *ExperimentInSlot(1);
  EXPECT_EQ(x.XFrameLeft, CExperiment::AllXFrameLeft);
  EXPECT_EQ(x.XFrameRight, CExperiment::AllXFrameRight);
  ASSERT_TRUE(x.pDataPlot);
  EXPECT_EQ(x.pDataPlot->XRMax - x.pDataPlot->XRMin,
            static_cast<int>(CExperiment::AllXFrameRight * 1.4) -
                static_cast<int>(CExperiment::AllXFrameLeft * 1.4));
}
