// The save dialogs after each way a titration comes in (Load New ITC Data, its experiment file
// by the menu or named at start relative to the working folder, a configuration, a copy of all
// data), by script against the main window: the name a dialog offers is never a file the
// measured data are read from (nor the file a copy was made of), a fit written to it leaves the
// measured table byte for byte, and a typed data file gets the overwrite question that names it,
// whose No (its default) keeps the file. Then the exports whose file is not the one chosen (the
// time-independent noise), the 2-D results file and the generators' proposals.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "model/parameter_checks.h"
#include "platform/services.h"
#include "shell/app_main.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

// The working folder for a scope.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(old_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path old_;
};

class SaveProposalsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    fs::copy_file(testing_support::AnalysisPath("3-titration/titration.DAT"), Table());
    measured = testing_support::ReadFile(Table());
    // The experiment file and a configuration naming it, made by a first run.
    Start();
    Run(LoadNew() + "answer text " + data.File("analysis.velcaro") + "\nanswer no\ncommand 803\n");
    ASSERT_TRUE(fs::exists(Xp()) && fs::exists(data.File("analysis.velcaro")));
  }

  void Run(const std::string& script) {
    const ScriptResult r = RunScriptText(*window, script);
    ASSERT_TRUE(r.ok) << r.error;
  }
  std::string Table() const { return data.File("titration.DAT"); }
  std::string Xp() const { return data.File("titration.xp"); }
  // Load New ITC Data under A + B <-> AB, saved as titration.xp when the load offers it.
  std::string LoadNew() const {
    return "command 267\nanswer files " + Table() +
           "\nanswer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 ok\n"
           "answer text " + Xp() + "\ncommand 905\n";
  }
  // The file experiment 1 reads its table from.
  std::string LoadedTable() const {
    const CExperiment* x = ExperimentInSlot(1);
    return x ? std::string(x->pDataDirectory) + x->ppDataFileNames[1] : std::string();
  }
  // The measured tables (the loaded one and the one a copy was made of) as they were.
  void ExpectMeasuredKept() {
    EXPECT_EQ(testing_support::ReadFile(Table()), measured);
    EXPECT_EQ(testing_support::ReadFile(LoadedTable()), measured);
  }
  // The last save dialog's proposal, as a path.
  std::string LastProposal() {
    const auto dialogs = ui().LogOf("savefile");
    if (dialogs.empty()) return "";
    const platform::LogEntry& d = dialogs.back();
    if (d.text.empty() || d.text.front() == '/' || d.args.empty() || d.args.front().empty())
      return d.text;
    return d.args.front() + (d.args.front().back() == '/' ? "" : "/") + d.text;
  }
  bool NamesMeasuredFile(const std::string& path) {
    std::error_code ec;
    return fs::equivalent(path, Table(), ec) || fs::equivalent(path, LoadedTable(), ec) ||
           fs::equivalent(path, Xp(), ec);
  }

  testing_support::TempDir data;
  std::string measured;
};

struct WayIn {
  const char* what;
  std::function<void()> in;
};

struct SaveCommand {
  const char* what;
  std::string beforeDialog;  // the answers the command asks for before its save dialog
  const char* command;
  std::string afterProposal;  // the answers after the proposal is taken (empty: cancelled)
};

TEST_F(SaveProposalsTest, NoDialogOffersTheMeasuredTableAndTheQuestionOnItNamesIt) {
  InFolder in(data.path());  // where the program started
  const WayIn ways[] = {
      {"Load New ITC Data", [this] { Run(LoadNew()); }},
      {"experiment file by the menu",
       [this] {
         Run("answer files " + Xp() + "\ncommand 523\ncommand 267\n");
       }},
      {"experiment file named at start, relative to the working folder",
       [this] {
         window.reset();
         ResetState();
         ApplyStartupArgument("titration.xp");
         Start();
         Run("command 267\n");
       }},
      {"configuration",
       [this] {
         Run("answer files " + data.File("analysis.velcaro") +
               "\nanswer cancel\ncommand 804\n");
       }},
      {"copy of all data",
       [this, copies = 0]() mutable {
         const std::string copy = data.File("copy" + std::to_string(++copies) + ".velcaro");
         Run(LoadNew() + "answer text " + copy + "\ncommand 928\n");
         ASSERT_FALSE(fs::equivalent(LoadedTable(), Table()));  // the copy is read
       }},
  };
  const SaveCommand commands[] = {
      {"Save Fit Data", "", "203", "answer text 0\n"},
      {"Monte-Carlo", "answer ok\nanswer text 2\nanswer text 0.68\n", "547", ""},
  };
  for (const WayIn& way : ways) {
    for (const SaveCommand& c : commands) {
      SCOPED_TRACE(std::string(way.what) + ", " + c.what);
      ResetState();
      Start();
      ASSERT_NO_FATAL_FAILURE(way.in());
      ASSERT_EQ(GetNExpAllocated(), 1);
      ui().ClearLog();
      // The proposal taken (Monte-Carlo: only looked at).
      Run(c.beforeDialog + (c.afterProposal.empty() ? "answer cancel\n" : "answer ok\n") +
          c.afterProposal + "command " + c.command + "\n");
      const std::string proposal = LastProposal();
      ASSERT_FALSE(proposal.empty());
      EXPECT_FALSE(NamesMeasuredFile(proposal)) << proposal;
      if (!c.afterProposal.empty()) EXPECT_TRUE(fs::exists(proposal)) << proposal;
      ExpectMeasuredKept();
      // The measured table typed: asked about by name; No (the default) keeps it.
      for (const std::string& typed : {LoadedTable(), Table()}) {
        ui().ClearLog();
        Run(c.beforeDialog + "answer text " + typed + "\ncommand " + c.command + "\n");
        const auto boxes = ui().LogOf("messagebox");
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "titration.DAT already exists.\nIt holds the measured data of "
                                     "experiment #1.\nDo you want to replace it?");
        EXPECT_EQ(boxes.back().answer, "no");
        EXPECT_TRUE(ui().LogOf("prompt").size() == (c.beforeDialog.empty() ? 0u : 2u));
        ExpectMeasuredKept();
      }
    }
  }
}

// The time-independent noise goes to the chosen name with the first scan's extension: after
// the proposal TIN.rxx beside scans of which one is TIN.RA1, that scan is asked about by name
// (No keeps it); a scan typed in the dialog is asked about there.
TEST_F(SaveProposalsTest, NoiseFileOfAnotherNameThanTheChosenOneIsAskedAboutToo) {
  ResetState();
  Start();
  const std::string scans = data.File("scans");
  fs::create_directory(scans);
  const std::string tin = scans + "/TIN.RA1", other = scans + "/00020.RA1";
  fs::copy_file(testing_support::AnalysisPath("1-velocity/00010.RA1"), tin);
  fs::copy_file(testing_support::AnalysisPath("1-velocity/00020.RA1"), other);
  const std::string before = testing_support::ReadFile(tin);
  const std::string otherBefore = testing_support::ReadFile(other);
  Run("answer files " + tin + " " + other +
      "\nanswer text 1\nanswer dialog 471=0.005 463=0 464=0 465=1 466=0 467=0 469=6.0 470=7.2 "
      "ok\ncommand 200\n");
  ASSERT_EQ(GetNExpAllocated(), 1);
  ASSERT_TRUE(ExperimentInSlot(1)->blocalFitTimeIndepNoise);
  ui().ClearLog();
  Run("answer ok\ncommand 252\n");
  EXPECT_EQ(LastProposal(), scans + "/TIN.rxx");
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "TIN.RA1 already exists.\nIt holds the measured data of experiment "
                           "#1.\nDo you want to replace it?");
  EXPECT_EQ(boxes[0].answer, "no");
  ui().ClearLog();
  Run("answer text " + other + "\ncommand 252\n");
  boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("00020.RA1 already exists.\nIt holds the measured data", 0), 0u);
  EXPECT_EQ(testing_support::ReadFile(tin), before);
  EXPECT_EQ(testing_support::ReadFile(other), otherBefore);
}

// A proposal that is a measured file (a 2-D results file or a generator's name set to it) is not
// offered: the dialog opens on its folder without a name. The 2-D question before the run names
// the data; after its No and a cancelled dialog the results go to the program folder's file.
TEST_F(SaveProposalsTest, ProposalsThatAreMeasuredFilesAreNotOfferedAndTheTwoDQuestionNamesThem) {
  ResetState();
  Start();
  Run(LoadNew());
  ui().ClearLog();
  char path[4096];
  std::snprintf(path, sizeof path, "%s", Table().c_str());
  EXPECT_FALSE(window->SuggestASavePath(path, sizeof path, "save generated data", "xp"));
  auto dialogs = ui().LogOf("savefile");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].text, "");
  ASSERT_FALSE(dialogs[0].args.empty());
  EXPECT_EQ(fs::path(dialogs[0].args[0]), data.path() / "");

  RESULTSFILE2D = Table();
  b2dDistSFFAnalysis = true;
  ui().ClearLog();
  ConstrainParameters(window.get());
  b2dDistSFFAnalysis = false;
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "file " + Table() + " already exists - overwrite?\nIt holds the "
                           "measured data of experiment #1.");
  EXPECT_EQ(boxes[0].answer, "no");
  dialogs = ui().LogOf("savefile");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].text, "");
  EXPECT_EQ(RESULTSFILE2D, Home("results.2ddat"));
  EXPECT_EQ(boxes[1].text, "the 2d results are written to " + RESULTSFILE2D);
  ExpectMeasuredKept();
}

}  // namespace
