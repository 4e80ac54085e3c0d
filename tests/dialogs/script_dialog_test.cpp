// The dialogs driven by a script as a user would: command 525 on a loaded velocity experiment and
// command 711 with its save question, and the script's dialog answers.
#include <string>

#include "dialog_fixture.h"
#include "dialogs/state.h"
#include "shell/scan_fixtures.h"
#include "shell/script_driver.h"

namespace {

// Answers are queued ahead of the command that uses them: command 525 takes the first dialog
// answer, command 711 takes the second, and the "yes" goes to its save question.
TEST_F(DialogTest, ScriptEditsAVelocityExperimentAndTheLammOptions) {
  testing_support::TempDir data;
  std::string names;
  for (const std::string& n : WriteVelocityScans(data, 3)) names += (names.empty() ? "" : " ") + n;
  bLOADSILENT = true;
  ASSERT_EQ(AddExperiment(window.get(), data.path().string().c_str(), names.c_str(), SEDVELOCITY),
            1);
  bLOADSILENT = false;
  CExperiment* x = ExperimentInSlot(1);
  // Clearing the log after the load leaves only what the script causes, which the count of two
  // dialogs below relies on.
  ui().ClearLog();

  const ScriptResult r = RunScriptText(*window,
                                       "answer dialog 471=0.02 \"472=run of 14 May\" 736=22.5 ok\n"
                                       "command 525\n"
                                       "answer dialog 137=1200 ok\n"
                                       "answer yes\n"
                                       "command 711\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(x->ExperimentalNoise, 0.02f);
  EXPECT_STREQ(x->Comment, "run of 14 May");
  EXPECT_EQ(x->fAverageTemperature, 22.5f);
  // The single temperature typed into the dialog reaches the parameters of every scan as well as
  // the experiment's average.
  for (int i = 1; i <= x->NFILES; ++i) EXPECT_EQ(x->pAllParams[i].Temperature, 22.5f);
  EXPECT_EQ(nDefaultGridSize, 1200);
  const std::string prefs = testing_support::ReadFile(INILAMMPREFSFILE);
  // The file opens with "5.000000" and a newline, nine characters, so searching from offset 9
  // skips that value and stops at the next 5.000000. The text before it is the five values
  // compared, with the new grid size last.
  EXPECT_EQ(prefs.substr(0, prefs.find("5.000000", 9)),
            "5.000000\n1.000000\n0.001000\n1.000000\n1200.000000\n");
  auto dialogs = ui().LogOf("dialog");
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].caption, "Experimental Parameters");
  EXPECT_EQ(dialogs[1].caption, "Numerical Control of Lamm Equation Solution");
  // A leftover here would mean that a dialog or the save question never appeared.
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

TEST_F(DialogTest, ScriptDialogAnswersAreChecked) {
  struct Case {
    const char* line;
    const char* error;  // "" when the line is fine
  };
  const Case cases[] = {
      {"answer dialog ok", ""},
      {"answer dialog 471=0 \"472=a b\" cancel", ""},
      {"answer dialog 471=0", "line 1: answer dialog ends with ok or cancel"},
      {"answer dialog", "line 1: answer dialog ends with ok or cancel"},
      {"answer dialog 471 ok", "line 1: answer dialog takes ID=VALUE, not 471"},
      {"answer dialog x=1 ok", "line 1: answer dialog takes ID=VALUE, not x=1"},
      {"answer dialog \"472=open ok", "line 1: a quote is not closed: dialog \"472=open ok"},
  };
  for (const Case& c : cases) {
    const ScriptResult r = RunScriptText(*window, c.line);
    EXPECT_EQ(r.ok, *c.error == '\0') << c.line;
    EXPECT_EQ(r.error, c.error) << c.line;
  }
  // The two answers queued above, as two runs of a dialog take them.
  EXPECT_EQ(ui().PendingAnswers(), 2u);
  Put(1, SEDVELOCITY);
  ui().ClearLog();
  window->CmModifyExperiment(1);
  window->CmModifyExperiment(1);
  auto dialogs = ui().LogOf("dialog");
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].answer, "ok");
  // Answers are taken in the order they were queued, and the quotes that held "472=a b" together
  // are gone from the logged text.
  EXPECT_EQ(dialogs[1].text, "471=0 472=a b");
  EXPECT_EQ(dialogs[1].answer, "cancel");
}

}  // namespace
