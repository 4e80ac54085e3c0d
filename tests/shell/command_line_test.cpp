// The program as started from a shell: --help, --version, options it does not know, where it
// keeps its files, and what a headless run tells on standard error.
#include <unistd.h>

#include <filesystem>

#include "scan_fixtures.h"
#include "shell/app_main.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Runs the program's entry with these arguments (after the program name).
int Velcaro(std::vector<std::string> args) {
  args.insert(args.begin(), "velcaro");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return VelcaroMain(static_cast<int>(args.size()), argv.data());
}

class CommandLineTest : public ShellTest {};

TEST_F(CommandLineTest, HelpAndVersionPrintAndEnd) {
  CaptureStdout();
  EXPECT_EQ(Velcaro({"--help"}), 0);
  const std::string help = GetCapturedStdout();
  for (const char* word : {"Usage: velcaro", "START FILE", ".velcaro", ".xp", "--headless",
                           "--script FILE", "--help", "--version", "VELCARO_HOME",
                           "XDG_CONFIG_HOME", "~/.config/velcaro", "standard error"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  EXPECT_EQ(help, UsageText());

  CaptureStdout();
  EXPECT_EQ(Velcaro({"--version"}), 0);
  const std::string version = GetCapturedStdout();
  EXPECT_EQ(version.rfind("velcaro ", 0), 0u);
  EXPECT_EQ(version.back(), '\n');
  // Neither starts the program: no preference file is written.
  EXPECT_FALSE(fs::exists(Home("velcaroparams.ini")));
}

TEST_F(CommandLineTest, ACommandLineThatCannotBeUnderstoodEndsWithCode2) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--frobnicate"}, {"--headless", "--script"}, {"-x", "a.xp"}}) {
    CaptureStderr();
    EXPECT_EQ(Velcaro(args), 2) << args[0];
    const std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("velcaro: "), std::string::npos) << err;
    EXPECT_NE(err.find("Try 'velcaro --help'"), std::string::npos) << err;
  }
  CommandLine line;
  char a0[] = "velcaro", a1[] = "--", a2[] = "--odd.xp";
  char* argv[] = {a0, a1, a2};
  ASSERT_TRUE(ParseCommandLine(3, argv, &line));  // after "--" everything is a start file
  EXPECT_EQ(line.positional, std::vector<std::string>{"--odd.xp"});
  char b1[] = "--help", b2[] = "-platform", b3[] = "offscreen";
  char* desktop[] = {a0, b2, b3};
  char* info[] = {a0, b2, b3, b1};
  EXPECT_FALSE(RunsWithoutDesktop(3, desktop));  // the toolkit's options are the toolkit's
  EXPECT_TRUE(RunsWithoutDesktop(4, info));
}

// With VELCARO_HOME unset the program keeps its files in the user's configuration folder, and
// nothing beside its executable.
TEST_F(CommandLineTest, FilesGoToTheConfigurationFolderNotBesideTheProgram) {
  const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
  const bool paramsBefore = fs::exists(exeDir / "velcaroparams.ini");
  const bool tempBefore = fs::exists(exeDir / "temp");
  testing_support::TempDir config;
  const std::string script = home.Write("quit.script", "quit\n");
  {
    testing_support::ScopedEnv unset("VELCARO_HOME", nullptr);
    testing_support::ScopedEnv xdg("XDG_CONFIG_HOME", config.path().c_str());
    EXPECT_EQ(Velcaro({"--headless", "--script", script}), 0);
  }
  for (const char* name : {"velcaroparams.ini", "velcarostartupconfig.ini", "species.ini", "temp"})
    EXPECT_TRUE(fs::exists(config.path() / "velcaro" / name)) << name;
  EXPECT_EQ(fs::exists(exeDir / "velcaroparams.ini"), paramsBefore);
  EXPECT_EQ(fs::exists(exeDir / "temp"), tempBefore);

  // A VELCARO_HOME that does not exist yet is made, parents and all.
  const std::string fresh = Home("not/yet");
  testing_support::ScopedEnv named("VELCARO_HOME", fresh.c_str());
  EXPECT_EQ(Velcaro({"--headless", "--script", script}), 0);
  EXPECT_TRUE(fs::exists(fresh + "/velcaroparams.ini"));
}

// A headless run tells every dialog on standard error: a scan set with a binary file shows the
// load error with its reason; a script error names its own line.
TEST_F(CommandLineTest, HeadlessRunTellsItsDialogsAndScriptErrorsOnStandardError) {
  testing_support::TempDir data;
  std::vector<std::string> names = WriteVelocityScans(data, 3);
  const std::string binary =
      data.Write("00004.RA1", testing_support::ReadFile(testing_support::FixturePath(
                                  "experiment/bad_binary.RA1")));
  // Paths with blanks, in quotes.
  testing_support::TempDir spaced;
  fs::create_directories(spaced.path() / "my scans");
  const std::string blankFolder = (spaced.path() / "my scans").string();
  fs::copy_file(data.File(names[0]), blankFolder + "/00001.RA1");
  std::string files;
  for (const std::string& n : names) files += " " + data.File(n);
  const std::string script = home.Write(
      "load.script",
      "# a set of four scans, one of them binary\n"
      "answer files" + files + " " + binary + "\n"
      "answer text 1\n"
      "command 200\n"
      "answer files \"" + blankFolder + "/00001.RA1\"\n"
      "answer files " + data.File("missing.RA1") + "\n");
  CaptureStderr();
  const int code = Velcaro({"--headless", "--script", script});
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("velcaro: prompt [LOAD FILES] load every n'th file: | 1 -> 1\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("velcaro: message box [LOAD ERROR] " + binary +
                     " | line 2: not a text file (byte 0x13); expected the type line beginning "
                     "with R, I, P, F, W or V -> ok\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("velcaro: message box [LOADING FAILED] AddExperiment: could not load data"),
            std::string::npos)
      << err;
  // Line 5 (quoted path with a blank) is fine; line 6 names a file that does not exist.
  EXPECT_NE(err.find("line 6: no such file: " + data.File("missing.RA1")), std::string::npos)
      << err;
  EXPECT_EQ(err.find("line 5"), std::string::npos) << err;
}

}  // namespace
