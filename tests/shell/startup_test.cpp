// Start-up: paths, the first and the second start, the command line, temporary names.
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "experiment/experiment.h"
#include "platform/files.h"
#include "config/state.h"
#include "shell/app_main.h"
#include "shell/preferences.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

// The factory start-up configuration with one experiment row in front of the list's end.
std::string ConfigurationWith(const std::string& xp) {
  std::string text = testing_support::ReadFile(VELCAROPATH + "velcarostartupconfig.ini");
  text.insert(text.find("-1 0 end"), "1 1 " + xp + "\r\n");
  return text;
}

TEST_F(ShellTest, ProgramFolderFromTheEnvironment) {
  using testing_support::ScopedEnv;
  struct Case {
    const char* velcaroHome;  // null: unset
    const char* xdg;
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/opt/prog", "/x/config", "/home/u", "/opt/prog/"},
      {"/opt/prog/", nullptr, nullptr, "/opt/prog/"},
      {nullptr, "/x/config", "/home/u", "/x/config/velcaro/"},
      {"", "/x/config/", "/home/u", "/x/config/velcaro/"},
      {nullptr, nullptr, "/home/u", "/home/u/.config/velcaro/"},
      {nullptr, "relative/config", "/home/u", "/home/u/.config/velcaro/"},  // not absolute
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    ScopedEnv a("VELCARO_HOME", c.velcaroHome), b("XDG_CONFIG_HOME", c.xdg), d("HOME", c.home);
    EXPECT_EQ(platform::ProgramHomeFolder(), c.folder);
  }
}

TEST_F(ShellTest, ProgramFolderIsCreatedOrAMessageSaysWhyNot) {
  using testing_support::ScopedEnv;
  {
    ScopedEnv unset("VELCARO_HOME", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", Home("config").c_str());
    EXPECT_TRUE(SetProgramPath());
    EXPECT_EQ(VELCAROPATH, Home("config") + "/velcaro/");
    EXPECT_TRUE(fs::is_directory(Home("config/velcaro")));
  }
  {
    ScopedEnv named("VELCARO_HOME", Home("new/deeper").c_str());
    EXPECT_TRUE(SetProgramPath());
    EXPECT_EQ(VELCAROPATH, Home("new/deeper") + "/");
    EXPECT_TRUE(fs::is_directory(Home("new/deeper")));
  }
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  home.Write("plainfile", "");
  ScopedEnv blocked("VELCARO_HOME", Home("plainfile/sub").c_str());
  EXPECT_FALSE(SetProgramPath());
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_EQ(boxes[0].text.rfind("could not create the program folder " + Home("plainfile/sub/"), 0),
            0u);
}

TEST_F(ShellTest, PathsFollowTheProgramDirectory) {
  VELCAROPATH = "/prog/";
  InitializeDirectories();  // the directory cannot be made: a message, and start-up goes on
  EXPECT_EQ(TEMPPATH, "/prog/temp/");
  EXPECT_EQ(INIPARAMSFILE, "/prog/velcaroparams.ini");
  EXPECT_EQ(RESULTSFILE2D, "/prog/results.2ddat");
  EXPECT_EQ(GRIDFILE2D, "/prog/grid.2ddat");
  EXPECT_EQ(COVARFILE, "/prog/temp/covarmatrix.txt");
  EXPECT_EQ(SOUNDFILEACKNOWLEDGE, "/prog/sounds/ok.wav");
  EXPECT_EQ(INICONFIGFILE, "/prog/velcarostartupconfig.ini");
  EXPECT_EQ(OLDCONFIGDIRSTORAGEFILE, "/prog/configdir.ini");
  EXPECT_EQ(DEFAULTTMPCONFIGFILE, "/prog/temp/tmpconfig.velcaro");
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, "could not create /prog/temp");
}

TEST_F(ShellTest, FirstStartWritesItsFilesAndTheSecondStartReadsThem) {
  Start();
  EXPECT_TRUE(fs::is_directory(Home("temp")));
  EXPECT_TRUE(bFirstTimeStartUp);
  EXPECT_EQ(testing_support::ReadFile(Home("velcaroparams.ini")),
            "1\n0\n0\n1\n0\n0\n0\n50\n10\n1\n499\n");
  EXPECT_TRUE(fs::exists(Home("velcarostartupconfig.ini")));
  EXPECT_FALSE(bConfigKnown);  // no configuration read at a first start
  EXPECT_EQ(window->Title(), "");
  // The current model's parameters are its default file; with no start data the second edition
  // selects A+B <-> AB.
  EXPECT_TRUE(fs::exists(Home("species.ini")));
  EXPECT_TRUE(bHetABC);
  EXPECT_EQ(PrevRangeIndex[1], 1);
  EXPECT_EQ(PrevRangeIndex[30], 1);
  EXPECT_EQ(PrevXMax[30][10], 0.0f);

  // Change the species defaults on disk: the second start reads them back.
  testing_support::TempDir unused;
  std::string params = testing_support::ReadFile(Home("species.ini"));
  ASSERT_NE(params.find("\n4 (pfSed #1)"), std::string::npos);
  params.replace(params.find("\n4 (pfSed #1)"), 2, "\n7.250000");
  home.Write("species.ini", params);
  Restart();
  EXPECT_FALSE(bFirstTimeStartUp);
  EXPECT_TRUE(bConfigKnown);
  EXPECT_EQ(CurrentConfigPath, Home("velcarostartupconfig.ini"));
  EXPECT_EQ(window->Title(), Home("velcarostartupconfig.ini"));
  // The start-up configuration names species analysis and keeps it (no A+B <-> AB over it).
  EXPECT_TRUE(bSpeciesAnalysis);
  EXPECT_FLOAT_EQ(pfSed[1], 7.25f);
  EXPECT_EQ(rOZUROVIVU, 1);  // no experiment: the second edition's menu stays
  EXPECT_NE(window->menu.Find(1036), nullptr);
  EXPECT_EQ(window->menu.Find(200), nullptr);
}

// A first start puts the start-up configuration and then the preference file in place while it
// holds the program folder's lock: another program starting at that moment waits for both, and
// a preference file (which tells a later start from the first) never stands without the
// start-up configuration.
TEST_F(ShellTest, AFirstStartWritesItsFilesUnderTheFolderLock) {
  std::vector<std::pair<std::string, bool>> placed;  // file name, folder locked meanwhile
  platform::SetFileFaultForTesting([&](platform::FileStep step, const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    if (step != platform::FileStep::kPlace ||
        (name != "velcaroparams.ini" && name != "velcarostartupconfig.ini"))
      return false;
    // Another program's attempt at the lock, through a descriptor of its own.
    const int fd = open(home.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (fd >= 0) close(fd);
    placed.emplace_back(name, locked);
    return false;
  });
  Start();
  platform::SetFileFaultForTesting({});
  const std::vector<std::pair<std::string, bool>> expected = {{"velcarostartupconfig.ini", true},
                                                              {"velcaroparams.ini", true}};
  EXPECT_EQ(placed, expected);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(ShellTest, ShortPreferenceFileIsReplacedWithoutAFirstStart) {
  home.Write("velcaroparams.ini", "1\n4\n1\n2\n0\n1\n0\n50\n10\n1\n");  // ten values
  Start();
  EXPECT_FALSE(bFirstTimeStartUp);
  EXPECT_FALSE(bWITHMULTITHREAD);  // nothing applied
  EXPECT_EQ(testing_support::ReadFile(Home("velcaroparams.ini")),
            "1\n0\n0\n1\n0\n0\n0\n50\n10\n1\n499\n");
}

struct ArgumentCase {
  const char* argument;
  bool config;
  bool xp;
};

TEST_F(ShellTest, CommandLineArgumentTable) {
  const ArgumentCase cases[] = {
      {"/d/x/run.velcaro", true, false}, {"/d/x/cell2.xp", false, true},
      {"/d/x/cell2.XP", false, false},   {"/d/x/scan.ra1", false, false},
      {"/d/x.velcaro/file", false, false},
  };
  for (const ArgumentCase& c : cases) {
    testing_support::ResetAllState();
    ui().ClearLog();
    ApplyStartupArgument(c.argument);
    // Another kind of file is not loaded, and a message says so.
    const auto boxes = ui().LogOf("messagebox");
    if (c.config || c.xp) {
      EXPECT_TRUE(boxes.empty()) << c.argument;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.argument;
      EXPECT_EQ(boxes[0].caption, "START FILE");
      EXPECT_EQ(boxes[0].text, std::string(c.argument) +
                                   "\nis neither a configuration (.velcaro) nor an experiment "
                                   "file (.xp): it is not loaded");
    }
    EXPECT_TRUE(bSuppressLoadingProgress) << c.argument;
    EXPECT_EQ(bStartupConfigKnown, c.config) << c.argument;
    EXPECT_EQ(bStartupXPKnown, c.xp) << c.argument;
    EXPECT_EQ(c.config ? StartupConfig : StartupXP, (c.config || c.xp) ? c.argument : "");
  }
}

TEST_F(ShellTest, ConfigurationArgumentReadsTheStartupConfigurationFirst) {
  Start();  // first start: writes the start-up configuration
  std::string xp = testing_support::WriteExperimentFile(home, "cell1.xp");
  std::string run = home.Write("run.velcaro", ConfigurationWith(xp));
  ResetState();
  ApplyStartupArgument(run.c_str());
  Start();
  ASSERT_EQ(GetNExpAllocated(), 1);
  EXPECT_STREQ(ppAllExperiments[1]->ExperimentFileName, xp.c_str());
  EXPECT_EQ(CurrentConfigPath, run);
  EXPECT_EQ(window->Title(), run);
  EXPECT_FALSE(bSuppressLoadingProgress);  // cleared when the configuration is read
}

TEST_F(ShellTest, ExperimentArgumentLoadsOnlyThatExperiment) {
  std::string xp = testing_support::WriteExperimentFile(home, "cell2.xp");
  ApplyStartupArgument(xp.c_str());
  Start();
  ASSERT_EQ(GetNExpAllocated(), 1);
  EXPECT_STREQ(ppAllExperiments[1]->ExperimentFileName, xp.c_str());
  EXPECT_TRUE(bSpeciesAnalysis);  // loaded data keep the model
}

TEST_F(ShellTest, OtherArgumentsLoadNothingFromTheCommandLine) {
  for (const char* arg : {"cell2.XP", "scan.ra1"}) {
    home.Write(arg, "x\n");
    ResetState();
    ApplyStartupArgument(Home(arg).c_str());
    Start();
    EXPECT_EQ(GetNExpAllocated(), 0) << arg;
  }
}

// The titration edition selects A+B <-> AB unless the loaders report a configuration read (its
// model stays); the experiment here is an isotherm, whose load switches to the main menu and
// keeps the start-up model (a titration's start file: start_file_test.cpp).
TEST_F(ShellTest, SecondEditionModelFollowsWhatTheStartLoadersReport) {
  struct Case {
    const char* what;
    const char* startupConfig;  // content of the start-up configuration (null: as written)
    const char* argument;       // file named on the command line (null: none)
    bool argumentExists;
    bool hetABC;  // A+B <-> AB selected (else species analysis stays)
  };
  const Case cases[] = {
      {"start-up configuration read", nullptr, nullptr, false, false},
      {"start-up configuration unreadable", "not a configuration\n", nullptr, false, true},
      {"experiment argument loaded", nullptr, "cell.xp", true, false},
      {"experiment argument missing", nullptr, "gone.xp", false, true},
      {"named configuration read", "not a configuration\n", "run.velcaro", true, false},
      {"neither configuration read", "not a configuration\n", "gone.velcaro", false, true},
  };
  Start();  // a first start writes the preference file and the start-up configuration
  const std::string factory = testing_support::ReadFile(Home("velcarostartupconfig.ini"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home.Write("velcarostartupconfig.ini", c.startupConfig ? c.startupConfig : factory);
    ResetState();
    if (c.argument) {
      const bool xp = std::string(c.argument).ends_with(".xp");
      const std::string path =
          !c.argumentExists ? Home(c.argument)
          : xp              ? testing_support::WriteExperimentFile(home, c.argument)
                            : home.Write(c.argument, factory);
      ApplyStartupArgument(path.c_str());
    }
    Start();
    EXPECT_EQ(bHetABC, c.hetABC);
    EXPECT_EQ(bSpeciesAnalysis, !c.hetABC);
  }
}

TEST_F(ShellTest, MakeTempNameSkipsExistingNamesAndNeverRepeats) {
  home.Write("temp/~temp1.velcaro", "");
  fs::create_directory(Home("temp/~temp2.velcaro"));  // any entry of the name counts
  MakeTempName(".velcaro");
  EXPECT_EQ(TEMPFILENAME, Home("temp/~temp3.velcaro"));
  // The name is taken: its file exists, empty, until the caller writes it.
  EXPECT_TRUE(fs::is_regular_file(TEMPFILENAME));
  EXPECT_EQ(fs::file_size(TEMPFILENAME), 0u);
  MakeTempName(".velcaro");
  EXPECT_EQ(TEMPFILENAME, Home("temp/~temp4.velcaro"));
  fs::remove(Home("temp/~temp1.velcaro"));
  MakeTempName(".txt");
  EXPECT_EQ(TEMPFILENAME, Home("temp/~temp5.txt"));
  // Another program on the same folder counts from 1 too: it passes over the names taken.
  tempfilenb = 0;
  MakeTempName(".velcaro");
  EXPECT_EQ(TEMPFILENAME, Home("temp/~temp1.velcaro"));  // removed above: free again
  MakeTempName(".velcaro");
  EXPECT_EQ(TEMPFILENAME, Home("temp/~temp5.velcaro"));
  // Without a temp folder the search ends at the first number (the write then fails there).
  fs::remove_all(Home("temp"));
  MakeTempName(".velcaro");
  EXPECT_EQ(TEMPFILENAME, Home("temp/~temp6.velcaro"));
}

}  // namespace
