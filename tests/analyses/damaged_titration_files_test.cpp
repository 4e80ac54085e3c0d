// The titration of analysis 3 damaged in one data line, loaded as a user does (A + B <-> AB, Load
// New ITC Data beside the intact titration, Global Run), one row per damage and column: either
// one "LOAD FILES" note naming the file and the line with the injections loaded, or one "LOAD
// ERROR" box naming the line and the value (the script stops there and the titration loaded
// before stays as it was), or the intact file's injections; after the run no data, fit or
// residual table holds inf or nan. Also a table longer than the reader holds, the table that
// once read its closing row as an injection of volume 0, the titrations of experiment files and
// configurations, and the program run by a script.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "analysis_runs.h"
#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "model/state.h"
#include "shell/script_driver.h"
#include "support/findings_table.h"
#include "support/program_run.h"
#include "support/testing.h"

namespace {

constexpr int kTitrationRows = 30;
// The damaged row: line 17 of the table, injection 16.
constexpr int kTornLine = 17;
// The experiment's dialog as analysis 3 answers it: noise, syringe 100 uM, B into A, ...
constexpr const char* kExperimentDialog =
    "answer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 ok\n";


enum class DamageShows { kNote, kRefusal, kIntact };

struct TornLine {
  std::string what;
  std::string line;  // the damaged line 17
  DamageShows expect;
  std::string value;  // kRefusal: the value named
};

// Every damage of every column of line 17, and the lines that are no rows at all.
std::vector<TornLine> TornLines(const std::string& intactLine) {
  const std::vector<std::string> columns = testing_support::SplitAt(intactLine, '\t');
  std::vector<TornLine> rows = {{"a line of text", "abc", DamageShows::kNote, ""}};
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    auto with = [&](const std::string& by) {
      std::vector<std::string> copy = columns;
      copy[size_t(c)] = by;
      return testing_support::JoinWith(copy, '\t');
    };
    const std::string column = " in column " + std::to_string(c + 1);
    std::vector<std::string> cut(columns.begin(), columns.begin() + c);
    rows.push_back({"text" + column, with("abc"), DamageShows::kNote, ""});
    rows.push_back({"nan" + column, with("nan"), DamageShows::kNote, ""});
    rows.push_back({"-inf" + column, with("-inf"), DamageShows::kNote, ""});
    rows.push_back({"a zero byte" + column, with(std::string(1, '\0') + columns[size_t(c)]),
                    DamageShows::kNote, ""});
    rows.push_back(
        {"cut" + column,
         c == 0 ? columns[0].substr(0, columns[0].size() / 2) : testing_support::JoinWith(cut, '\t'),
         DamageShows::kNote, ""});
    for (const char* big : {"1e400", "3.5e38", "-3.5e38"})
      rows.push_back({big + column, with(big), DamageShows::kRefusal, big});
    rows.push_back({"1e-45" + column, with("1e-45"), DamageShows::kIntact, ""});
  }
  return rows;
}

class DamagedTitrationFilesTest : public testing_support::FindingsTest {
 public:
  void SetUp() override {
    FindingsTest::SetUp();
    intactPath = testing_support::AnalysisPath("3-titration/titration.DAT");
    lines = testing_support::SplitAt(testing_support::ReadFile(intactPath), '\n');
    ASSERT_EQ(lines.size(), size_t(kTitrationRows + 2));
  }
  // Load New ITC Data of the file at path, as analysis 3 answers its dialog.
  ScriptResult LoadTitration(const std::string& path) {
    ScriptResult r =
        RunScriptText(*window, "answer files " + path + "\n" + kExperimentDialog + "command 905\n");
    ui().TakeUnusedAnswers();  // a refused load leaves the dialog's answer unasked
    return r;
  }
  std::vector<CExperiment*> Experiments() const {
    std::vector<CExperiment*> xs;
    for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s)
      if (ppAllExperiments[s]) xs.push_back(ppAllExperiments[s]);
    return xs;
  }
  size_t BoxesCaptioned(const std::string& caption) {
    size_t n = 0;
    for (const platform::LogEntry& e : ui().LogOf("messagebox")) n += e.caption == caption;
    return n;
  }
  // Global Run; then every value of the data, fit and residual tables is a number, and the run
  // calculated the heats.
  void RunAndCheckTables() {
    Run("command 213\n");
    EXPECT_EQ(BoxesWith("cannot calculate the heats"), 0u);
    for (CExperiment* x : Experiments()) {
      SCOPED_TRACE(x->ppDataFileNames[1]);
      bool fitted = false;
      for (int i = 1; i <= x->NDAT[1]; ++i) {
        ASSERT_TRUE(std::isfinite(x->ppAData[1][i])) << i;
        ASSERT_TRUE(std::isfinite(x->ppAFit[1][i])) << i;
        ASSERT_TRUE(std::isfinite(x->ppARes[1][i])) << i;
        fitted = fitted || x->ppAFit[1][i] != 0;
      }
      EXPECT_TRUE(fitted);
    }
  }
  std::string WithLine17(const std::string& line) const {
    std::vector<std::string> copy = lines;
    copy[kTornLine - 1] = line;
    return testing_support::JoinWith(copy, '\n');
  }
  testing_support::TempDir files;
  std::string intactPath;
  std::vector<std::string> lines;
};

TEST_F(DamagedTitrationFilesTest, EachDamageOfEachColumnIsNamedOrRefusedAndTheRunStaysFinite) {
  for (const TornLine& d : TornLines(lines[kTornLine - 1])) {
    SCOPED_TRACE(d.what);
    ResetState();
    Start();
    ui().ClearLog();
    Run("command 267\n");
    ASSERT_TRUE(LoadTitration(intactPath).ok);
    ASSERT_EQ(BoxesCaptioned("LOAD FILES") + BoxesCaptioned("LOAD ERROR"), 0u);
    const std::string path = files.Write("damaged.DAT", WithLine17(d.line));
    const ScriptResult r = LoadTitration(path);
    const std::vector<CExperiment*> xs = Experiments();
    switch (d.expect) {
      case DamageShows::kNote: {
        EXPECT_TRUE(r.ok) << r.error;
        ASSERT_EQ(BoxesCaptioned("LOAD FILES"), 1u);
        EXPECT_EQ(BoxesCaptioned("LOAD ERROR"), 0u);
        EXPECT_EQ(BoxesWith(path + "\nline 17 is not a data line ("), 1u);
        EXPECT_EQ(BoxesWith("\n14 points loaded; the 15 lines after it were not read"), 1u);
        ASSERT_EQ(xs.size(), 2u);
        EXPECT_EQ(xs[1]->NDAT[1], 14);
        break;
      }
      case DamageShows::kRefusal: {
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("line 3: LOAD ERROR: " + path + " line 17: the number " + d.value),
                  std::string::npos)
            << r.error;
        ASSERT_EQ(BoxesCaptioned("LOAD ERROR"), 1u);
        EXPECT_EQ(BoxesCaptioned("LOAD FILES"), 0u);
        EXPECT_EQ(BoxesWith(path + "\nline 17: the number " + d.value +
                            " lies beyond single precision (3.4e38)"),
                  1u);
        ASSERT_EQ(xs.size(), 1u);
        EXPECT_EQ(xs[0]->NDAT[1], kTitrationRows);
        EXPECT_STREQ(xs[0]->ppDataFileNames[1], "titration.DAT");
        break;
      }
      case DamageShows::kIntact: {
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(BoxesCaptioned("LOAD FILES") + BoxesCaptioned("LOAD ERROR"), 0u);
        ASSERT_EQ(xs.size(), 2u);
        EXPECT_EQ(xs[1]->NDAT[1], kTitrationRows);
        break;
      }
    }
    RunAndCheckTables();
  }
}

TEST_F(DamagedTitrationFilesTest, LongTablesAndRowsAfterTheClosingRow) {
  struct Case {
    const char* what;
    std::string text;
    int injections;
    const char* note;  // empty: none
  };
  // 544,000 injection lines of 10 uL; the titration with more rows after its closing row (the
  // closing row was read as an injection of volume 0, and the run refused every injection).
  std::string longTable = lines[0] + "\n";
  for (int r = 0; r < 544000; ++r) longTable += lines[1 + r % kTitrationRows] + "\n";
  std::string afterClosing = testing_support::JoinWith(lines, '\n') + "\n";
  for (int r = 0; r < 2000; ++r) afterClosing += lines[1 + r % kTitrationRows] + "\n";
  const Case cases[] = {
      {"544,000 injection lines", longTable, kMaxItcTableRows - 1,
       "\nAttention: could only load 9999 injections\nthe table rows were cut after line 10001 "
       "(at most 10000 are read)"},
      {"rows after the closing row", afterClosing, kTitrationRows, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    Start();
    ui().ClearLog();
    Run("command 267\n");
    const std::string path = files.Write("long.DAT", c.text);
    ASSERT_TRUE(LoadTitration(path).ok);
    ASSERT_EQ(Experiments().size(), 1u);
    EXPECT_EQ(Experiments()[0]->NDAT[1], c.injections);
    if (*c.note) {
      ASSERT_EQ(BoxesCaptioned("LOAD FILES"), 1u);
      EXPECT_EQ(BoxesWith(path + c.note), 1u);
    } else {
      EXPECT_EQ(BoxesCaptioned("LOAD FILES"), 0u);
    }
    RunAndCheckTables();
  }
}

// The titrations an experiment file and a configuration load: the same note, the same refusal.
TEST_F(DamagedTitrationFilesTest, ExperimentFilesAndConfigurationsSayTheSame) {
  const std::string data = files.Write("titration.DAT", testing_support::JoinWith(lines, '\n'));
  Start();
  Run("command 267\nanswer files " + data + "\n" + kExperimentDialog + "answer text " +
      files.File("titration.xp") + "\ncommand 905\nanswer text " + files.File("analysis.velcaro") +
      "\nanswer yes\ncommand 803\n");
  std::vector<std::string> columns = testing_support::SplitAt(lines[kTornLine - 1], '\t');
  columns[1] = "1e400";
  const struct {
    const char* what;
    std::string script;
    std::string line17;
  } loads[] = {
      {"experiment file",
       "command 267\nanswer files " + files.File("titration.xp") + "\ncommand 523\n", "abc"},
      {"configuration", "answer files " + files.File("analysis.velcaro") + "\ncommand 804\n",
       "abc"},
      {"experiment file, refused",
       "command 267\nanswer files " + files.File("titration.xp") + "\ncommand 523\n",
       testing_support::JoinWith(columns, '\t')},
      {"configuration, refused",
       "answer files " + files.File("analysis.velcaro") + "\ncommand 804\n",
       testing_support::JoinWith(columns, '\t')},
  };
  for (const auto& l : loads) {
    SCOPED_TRACE(l.what);
    files.Write("titration.DAT", WithLine17(l.line17));
    ResetState();
    Start();
    ui().ClearLog();
    const ScriptResult r = RunScriptText(*window, l.script);
    ui().TakeUnusedAnswers();
    if (l.line17 == "abc") {
      EXPECT_TRUE(r.ok) << r.error;
      EXPECT_EQ(BoxesCaptioned("LOAD FILES"), 1u);
      EXPECT_EQ(BoxesWith(data + "\nline 17 is not a data line (text \"abc\""), 1u);
      ASSERT_EQ(Experiments().size(), 1u);
      EXPECT_EQ(Experiments()[0]->NDAT[1], 14);
      RunAndCheckTables();
    } else {
      EXPECT_FALSE(r.ok);
      EXPECT_NE(r.error.find(": LOAD ERROR: " + data + " line 17: the number 1e400"),
                std::string::npos)
          << r.error;
      EXPECT_EQ(BoxesCaptioned("LOAD ERROR"), 1u);
      EXPECT_TRUE(Experiments().empty());
    }
  }
}

// The program itself, by script: after the note the script goes on (and ends with 0); a number
// beyond single precision ends it with 1, naming the script's line and the file's.
TEST(DamagedTitrationScriptTest, NoteGoesOnRefusalStopsWithTheLineNamed) {
  testing_support::TempDir folder, home;
  const std::vector<std::string> lines = testing_support::SplitAt(
      testing_support::ReadFile(testing_support::AnalysisPath("3-titration/titration.DAT")), '\n');
  auto write = [&](const std::string& name, const std::string& line) {
    std::vector<std::string> copy = lines;
    copy[kTornLine - 1] = line;
    folder.Write(name, testing_support::JoinWith(copy, '\n'));
  };
  write("torn.DAT", "abc");
  std::vector<std::string> columns = testing_support::SplitAt(lines[kTornLine - 1], '\t');
  columns[1] = "1e400";
  write("big.DAT", testing_support::JoinWith(columns, '\t'));
  // Load, Global Run, Copy Data Table.
  for (const std::string name : {"torn", "big"})
    folder.Write(name + ".script", "command 267\nanswer files " + name + ".DAT\n" +
                                       kExperimentDialog +
                                       "command 905\ncommand 213\n"
                                       "command 258\nclipboard " +
                                       name + "-data.txt\nquit\n");
  testing_support::ScopedEnv env("VELCARO_HOME", home.path().c_str());

  const testing_support::ProgramRun torn = testing_support::RunProgramIn(
      analysis_runs::ProgramPath(), {"--headless", "--script", "torn.script"},
      folder.path().string());
  EXPECT_EQ(torn.exitCode, 0) << torn.err;
  EXPECT_NE(torn.err.find("message box [LOAD FILES] " + folder.File("torn.DAT") +
                          " | line 17 is not a data line (text \"abc\" where a number belongs"),
            std::string::npos)
      << torn.err;
  EXPECT_EQ(testing_support::Rows(testing_support::ReadFile(folder.File("torn-data.txt"))).size(),
            14u);

  const testing_support::ProgramRun big = testing_support::RunProgramIn(
      analysis_runs::ProgramPath(), {"--headless", "--script", "big.script"},
      folder.path().string());
  EXPECT_EQ(big.exitCode, 1) << big.err;
  EXPECT_NE(big.err.find("big.script: line 4: LOAD ERROR: " + folder.File("big.DAT") +
                         " line 17: the number 1e400 lies beyond single precision (3.4e38)"),
            std::string::npos)
      << big.err;
  EXPECT_FALSE(std::ifstream(folder.File("big-data.txt")).good());  // the script stopped
}

}  // namespace
