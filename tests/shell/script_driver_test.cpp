// The headless script driver, and the whole program driven by a script file.
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "numeric/random.h"
#include "platform/services.h"
#include "shell/app_main.h"
#include "shell/script_driver.h"
#include "shell_fixture.h"

namespace {

TEST_F(ShellTest, ScriptActionsReachTheWindowAsAUserWould) {
  TXLAWindow& w = Start();
  std::string xp = testing_support::WriteExperimentFile(home, "cell.xp");
  const std::string script =
      "# comment lines and blank lines are skipped\n"
      "\n"
      "command 1036\n"                 // to the main menu
      "answer yes\n"
      "answer no\n"
      "command Sounds\n"               // by its menu text
      "key Ctrl+L\n"                   // accelerator of the main menu
      "drop " + xp + "\n"
      "click 700 500\n"
      "dblclick 10 10\n"
      "paint " + Home("shot.svg") + "\n"
      "command No Such Item\n";         // a text that names no item
  ScriptResult r = RunScriptText(w, script);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "line 12: unknown command No Such Item");
  // An id that no command has fails its line too, instead of doing nothing.
  EXPECT_EQ(RunScriptText(w, "command 999999\n").error, "line 1: unknown command 999999");
  EXPECT_TRUE(bSwitchOnSounds);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Play Sounds?");
  auto dialogs = ui().LogOf("openfiles");  // Ctrl+L: the velocity load's dialog, cancelled
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, "select files");
  EXPECT_EQ(dialogs[0].answer, "cancel");
  EXPECT_EQ(GetNExpAllocated(), 1);
  EXPECT_TRUE(std::filesystem::exists(Home("shot.svg")));

  r = RunScriptText(w, "answer no\nclose\ncommand 164\n");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.quit);  // the close asked, freed the data and ended the program
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(GetNExpAllocated(), 0);
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "save all data sets with current parameters?");
}

TEST_F(ShellTest, BadScriptLinesAreNamed) {
  TXLAWindow& w = Start();
  for (const char* line : {"frobnicate", "answer maybe", "key Hyper+Q", "click 1", "paint",
                           "click 1e300 1e300", "click nan 5", "click 0x10 5", "dblclick -1 5",
                           "command 4294967496", "key 4294967361"}) {
    ScriptResult r = RunScriptText(w, line);
    EXPECT_FALSE(r.ok) << line;
    EXPECT_EQ(r.error.rfind("line 1: ", 0), 0u) << line;
  }
}

// "seed N" makes the noise of a run repeatable: the same seed gives the same deviates, whatever
// was drawn before; a seed that is no positive whole number fails its line.
TEST_F(ShellTest, SeedLineRepeatsTheNoise) {
  TXLAWindow& w = Start();
  auto draws = [&](const std::string& seed) {
    EXPECT_TRUE(RunScriptText(w, "seed " + seed).ok);
    std::vector<double> d;
    for (int i = 0; i < 3; ++i) d.push_back(gausdev(1.0f));
    for (int i = 0; i < 3; ++i) d.push_back(dgausdev(1.0));
    return d;
  };
  const std::vector<double> first = draws("17");
  EXPECT_EQ(draws("17"), first);
  EXPECT_NE(draws("18"), first);
  for (const char* line : {"seed", "seed 0", "seed -3", "seed 1.5", "seed abc", "seed 1 2",
                           "seed 99999999999"}) {
    ScriptResult r = RunScriptText(w, line);
    EXPECT_FALSE(r.ok) << line;
    EXPECT_EQ(r.error.rfind("line 1: ", 0), 0u) << line;
  }
}

// "clipboard FILE" writes the clipboard's text as it stands; without text, or without a file,
// the line fails.
TEST_F(ShellTest, ClipboardLineWritesTheCopiedText) {
  TXLAWindow& w = Start();
  EXPECT_FALSE(RunScriptText(w, "clipboard " + Home("none.txt")).ok);
  EXPECT_FALSE(RunScriptText(w, "clipboard").ok);
  platform::SetClipboardText("6.02\t0.1\r\n6.03\t0.2\r\n");
  const ScriptResult r = RunScriptText(w, "clipboard \"" + Home("a table.txt") + "\"");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(testing_support::ReadFile(Home("a table.txt")), "6.02\t0.1\r\n6.03\t0.2\r\n");
}

TEST_F(ShellTest, AnswerFilesTakesQuotedPathsThatExist) {
  TXLAWindow& w = Start();
  std::filesystem::create_directories(home.path() / "my data");
  const std::string spaced = home.Write("my data/scan 1.RA1", "x\n");
  const std::string plain = home.Write("plain.RA1", "x\n");
  ScriptResult r = RunScriptText(w, "answer files \"" + spaced + "\" " + plain + "\n");
  EXPECT_TRUE(r.ok) << r.error;
  std::vector<std::string> files;
  ASSERT_TRUE(platform::OpenFilesDialog(platform::FileDialogSpec{}, files, &w));
  EXPECT_EQ(files, (std::vector<std::string>{spaced, plain}));

  struct Case {
    std::string script;
    std::string error;
  };
  const Case cases[] = {
      {"\n# the third line fails\nanswer files " + plain + " " + Home("gone.RA1"),
       "line 3: no such file: " + Home("gone.RA1")},
      {"answer files " + Home("my data"), "line 1: no such file: " + Home("my")},
      {"answer files \"" + home.path().string() + "/my data\"",
       "line 1: no such file: " + Home("my data")},  // a folder is no file
      {"answer files \"" + spaced, "line 1: a quote is not closed: files \"" + spaced},
      {"answer files", "line 1: answer files needs at least one file"},
  };
  for (const Case& c : cases) {
    r = RunScriptText(w, c.script);
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_EQ(r.error, c.error);
  }
  EXPECT_EQ(ui().PendingAnswers(), 0u);  // nothing queued by the failing lines
}

// An answer that the action it stands before does not take fails that line, so that it never
// reaches a later dialog.
TEST_F(ShellTest, UnusedAnswersFailTheirLine) {
  TXLAWindow& w = Start();
  const std::string xp = testing_support::WriteExperimentFile(home, "cell.xp");
  ASSERT_TRUE(RunScriptText(w, "drop " + xp + "\n").ok);
  ASSERT_EQ(GetNExpAllocated(), 1);
  const double noise = ppAllExperiments[1]->ExperimentalNoise;
  struct Case {
    std::string script, error;
  };
  const Case cases[] = {
      // One experiment: Experiment Parameters asks for no number, the text is left over and
      // the dialog behind it is cancelled, not given the values.
      {"answer text 1\nanswer dialog 471=0.125 ok\ncommand 525\n",
       "line 3: unused answer: text 1"},
      {"answer yes\ncommand Keyboard Shortcuts\ncommand 525\n", "line 2: unused answer: yes"},
      {"answer dialog \"472=a b\" ok\n\nquit\n", "line 3: unused answer: dialog \"472=a b\" ok"},
      {"answer files " + xp + "\nkey Escape\n", "line 2: unused answer: files " + xp},
  };
  for (const Case& c : cases) {
    const ScriptResult r = RunScriptText(w, c.script);
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(ui().PendingAnswers(), 0u);
  }
  EXPECT_EQ(ppAllExperiments[1]->ExperimentalNoise, noise);
  // Taken answers leave nothing behind.
  const ScriptResult r = RunScriptText(w, "answer dialog 471=0.125 ok\ncommand 525\n");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(ppAllExperiments[1]->ExperimentalNoise, 0.125, 1e-6);
}

TEST_F(ShellTest, ProgramRunsAScriptHeadless) {
  const std::string script = home.Write(
      "run.script", "command Keyboard Shortcuts\npaint " + Home("window.svg") + "\nquit\n");
  testing_support::ScopedEnv velcaroHome("VELCARO_HOME", home.path().c_str());
  std::string a0 = "velcaro", a1 = "--headless", a2 = "--script", a3 = script;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data()};
  testing::internal::CaptureStderr();
  int code = VelcaroMain(4, argv);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::exists(Home("velcaroparams.ini")));
  EXPECT_TRUE(std::filesystem::exists(Home("window.svg")));
  // The one message box, told on standard error (the headless run keeps no log of its own).
  const std::string box =
      "velcaro: message box [KEYBOARD SHORTCUTS] current keyboard shortcuts: |  |  | Ctrl+E - Data->"
      "Load Experiment";
  const size_t at = err.find(box);
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find("velcaro: message box"), at) << err;
  EXPECT_EQ(err.find("velcaro: message box", at + 1), std::string::npos) << err;
  ASSERT_NE(platform::Headless(), nullptr);
  EXPECT_TRUE(platform::Headless()->LogOf("messagebox").empty());
}

}  // namespace
