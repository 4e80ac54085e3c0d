// Light-scattering and isotherm files damaged in one data line in the middle, loaded as a user
// loads them (the load command of each kind, a fitting model, a Global Run) through the main
// window: each damage in each column gives one note box naming the file and the line with the
// points loaded, or one "LOAD ERROR" box and the experiments as they were, or the whole file;
// after the run no data, fit or residual table holds inf or nan. By script, the note lets the
// script go on and the refusal stops it at the load's line. Run in the release and the
// instrumented build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/headless.h"
#include "shell/script_driver.h"
#include "support/damaged_files.h"
#include "support/findings_table.h"
#include "support/program_run.h"
#include "support/testing.h"
#include "analysis_runs.h"

namespace {

using testing_support::DamagedLine;
using testing_support::TextLines;
using testing_support::WithLine;

// One kind of file loaded by one command.
struct DamagedFileKind {
  const char* what;
  int command;             // the load command
  std::string name;        // the file's name
  std::string text;        // the intact file
  size_t line;             // the line damaged (0-based)
  int want;                // numbers the readers take of that line (the most any reader takes)
  int before;              // rows before it in its table (the note's points loaded)
  int points;              // points of data set 1 of the intact file
  int noted;               // points of data set 1 when the data end at the line
  int setWant = 0;         // numbers data set 1's reader takes (0: want)
  int tinyRefused = 0;     // columns where 1e-45 makes a value the reader refuses ...
  const char* tinyMessage = nullptr;  // ... with this message
  bool everyDamage = true;  // every damage, else a few that stand for the rest
};
class DamagedLsIsoFilesTest : public testing_support::FindingsTest {
 protected:
  // Points of data set 1 of experiment k; -1 when there is no such experiment.
  static int Points(int k) {
    const CExperiment* x = ppAllExperiments ? ppAllExperiments[k] : nullptr;
    return x && x->bIsLoaded && x->NDAT ? x->NDAT[1] : -1;
  }
  // The table a copy command puts on the clipboard, of experiment `k` of `experiments`.
  std::string Table(int command, int k, int experiments) {
    platform::Headless()->SetClipboardText("");
    Run((experiments > 1 ? "answer text " + std::to_string(k) + "\n" : std::string()) + "command " +
        std::to_string(command) + "\n");
    return platform::Headless()->ClipboardText();
  }
  // After a Global Run, the data (258), fit (259) and residual (260) tables of every experiment:
  // each row numbers, each finite.
  void ExpectFiniteTables() {
    Run("command 213\n");
    const int experiments = Points(2) > 0 ? 2 : 1;
    for (int k = 1; k <= experiments; ++k) {
      for (int command : {258, 259, 260}) {
        SCOPED_TRACE("experiment " + std::to_string(k) + ", table " + std::to_string(command));
        const std::string table = Table(command, k, experiments);
        const auto rows = testing_support::Rows(table);
        EXPECT_GE(int(rows.size()), Points(k));
        for (size_t r = 0; r < rows.size(); ++r)
          EXPECT_FALSE(rows[r].empty()) << "row " << r << ": " << table;
      }
    }
  }
  std::vector<platform::LogEntry> BoxesCaptioned(const std::string& caption) {
    std::vector<platform::LogEntry> out;
    for (const auto& e : ui().LogOf("messagebox"))
      if (e.caption == caption) out.push_back(e);
    return out;
  }

  void CheckKind(const DamagedFileKind& k) { CheckKind(k, testing_support::DamagesOf(TextLines(k.text)[k.line])); }
  void CheckKind(const DamagedFileKind& k, std::vector<DamagedLine> damages) {
    const std::string intact = home.Write("intact_" + k.name, k.text);
    const std::string load = std::string(k.command == 298 ? "command 198\n" : "command 267\n") +
                             "answer files ";
    const std::string command = "\ncommand " + std::to_string(k.command) + "\n";
    if (!k.everyDamage) {
      // A text line, nan in the last column, 1e400 in the last column, 1e-45 in every column.
      std::vector<DamagedLine> few;
      for (const DamagedLine& d : damages)
        if (d.name == "a text line" || d.tiny ||
            (d.column == k.want - 1 && (d.name.rfind("nan", 0) == 0 || d.name.rfind("1e400", 0) == 0)))
          few.push_back(d);
      damages = few;
    }
    const long line = long(k.line) + 1;
    for (const DamagedLine& d : damages) {
      SCOPED_TRACE(std::string(k.what) + ": " + d.name);
      ResetState();
      Start();
      const std::string path = home.Write(k.name, WithLine(k.text, k.line, d.text));
      // The intact file first: a refused load leaves it as it was.
      Run(load + intact + command);
      ASSERT_EQ(Points(1), k.points);
      ui().ClearLog();
      const ScriptResult r = RunScriptText(*window, load + path + command);
      if (d.Refuses(k.want)) {
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("LOAD ERROR: " + path + " line " + std::to_string(line) + ": the number"),
                  std::string::npos)
            << r.error;
        const auto errors = BoxesCaptioned("LOAD ERROR");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text.rfind(path + "\nline " + std::to_string(line) + ": the number", 0), 0u);
        EXPECT_EQ(Points(2), -1);
        EXPECT_EQ(Points(1), k.points);
        EXPECT_TRUE(BoxesCaptioned("LOAD FILES").empty());
        ExpectFiniteTables();
        continue;
      }
      if (d.tiny && d.column < k.tinyRefused) {
        EXPECT_EQ(BoxesWith(k.tinyMessage), 1u);
        EXPECT_EQ(BoxesCaptioned("LOAD ERROR").size(), 1u);
        EXPECT_EQ(Points(2), -1);
        EXPECT_EQ(Points(1), k.points);
        ExpectFiniteTables();
        continue;
      }
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_TRUE(BoxesCaptioned("LOAD ERROR").empty());
      const auto notes = BoxesCaptioned("LOAD FILES");
      if (d.EndsData(k.want)) {
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].text.rfind(path + "\nline " + std::to_string(line) + " is not a data line", 0), 0u)
            << notes[0].text;
        EXPECT_NE(notes[0].text.find(std::to_string(k.before) + " points loaded"), std::string::npos)
            << notes[0].text;
      } else {
        EXPECT_TRUE(notes.empty());
      }
      ASSERT_EQ(Points(2), d.EndsData(k.setWant ? k.setWant : k.want) ? k.noted : k.points);
      ExpectFiniteTables();
    }
  }
};

constexpr const char* kZeroAbscissa =
    "please replace 0 value in isotherm (dominant column) with very low concentration";

TEST_F(DamagedLsIsoFilesTest, LightScattering) {
  const std::string text = testing_support::WrittenCorrelationCurve(home, "written.dlsdat");
  CheckKind({"light scattering", 298, "curve.dlsdat", text, 22, 2, 20, 40, 20});
  // The type line: 1e-45 in each of its seven columns (a viscosity or a wavelength that make no
  // decay) runs, 1e400 refuses the file.
  std::vector<DamagedLine> damages;
  for (const DamagedLine& d : testing_support::DamagesOf(TextLines(text)[1]))
    if (d.column >= 1 && (d.tiny || d.name == "1e400 in column 8")) damages.push_back(d);
  ASSERT_EQ(damages.size(), 8u);
  CheckKind({"type line", 298, "curve.dlsdat", text, 1, 8, 0, 40, 40}, damages);
}

TEST_F(DamagedLsIsoFilesTest, SedimentationIsotherm) {
  CheckKind({"sw isotherm", 735, "sw.isotherm", testing_support::SwIsotherm(), 11, 3, 11, 22, 11,
             0, 1, kZeroAbscissa});
}

TEST_F(DamagedLsIsoFilesTest, SurfaceBindingCompetitionAnisotropyAndSpectroscopy) {
  for (int command : {936, 167, 176})
    CheckKind({"isotherm", command, "sw.isotherm", testing_support::SwIsotherm(), 11, 3, 11, 22, 11,
               0, 1, kZeroAbscissa, false});
  const std::string competition = testing_support::CompetitionFile();
  // Calibration row 5 (the data keep their 22 points), and competition point 12 (a zero
  // abscissa is accepted there).
  CheckKind({"calibration", 166, "comp.sprsolc", competition, 5, 2, 4, 22, 22, 0, 2,
             "data in CALIBRATION section is not monotonically increasing"});
  CheckKind({"competition data", 166, "comp.sprsolc", competition, 23, 3, 11, 22, 11});
}

TEST_F(DamagedLsIsoFilesTest, PartialConcentrationIsotherm) {
  // Species 1 reads the totals and its own value: a damage in a later column ends only the other
  // species' data, and the file's note is one box.
  CheckKind({"partial concentrations", 735, "pc.txt", testing_support::SpeciesFile(), 12, 5, 11,
             22, 11, 3});
}

// By script, as a person runs the program: the note is one box and the script goes on (its
// later lines run); the refusal stops the script there with rc 1, naming the load's line.
TEST_F(DamagedLsIsoFilesTest, ScriptGoesOnAfterANoteAndStopsAtARefusal) {
  const std::string isotherm =
      home.Write("nan.isotherm", WithLine(testing_support::SwIsotherm(), 11, "0.2\t10\tnan"));
  const std::string fit = home.File("fit.txt");
  const std::string goesOn = home.Write(
      "note.script", "command 267\nanswer files " + isotherm +
                         "\ncommand 735\ncommand 213\ncommand 259\nclipboard " + fit + "\nquit\n");
  const testing_support::ProgramRun note = testing_support::RunProgramIn(
      analysis_runs::ProgramPath(), {"--headless", "--script", goesOn}, home.path().string());
  EXPECT_EQ(note.exitCode, 0) << note.err;
  EXPECT_NE(note.err.find("message box [LOAD FILES] " + isotherm + " | line 12 is not a data line"),
            std::string::npos)
      << note.err;
  const auto rows = testing_support::Rows(testing_support::ReadFile(fit));
  ASSERT_EQ(rows.size(), 11u);
  for (const auto& row : rows) EXPECT_FALSE(row.empty());

  const std::string text = testing_support::WrittenCorrelationCurve(home, "written.dlsdat");
  const std::string curve = home.Write(
      "big.dlsdat", WithLine(text, 22, "   3.66524e-05  1e400 "));
  const std::string stops = home.Write(
      "refusal.script", "command 198\nanswer files " + curve + "\ncommand 298\ncommand 213\nquit\n");
  const testing_support::ProgramRun refusal = testing_support::RunProgramIn(
      analysis_runs::ProgramPath(), {"--headless", "--script", stops}, home.path().string());
  EXPECT_EQ(refusal.exitCode, 1);
  EXPECT_NE(refusal.err.find("line 3: LOAD ERROR: " + curve +
                             " line 23: the number 1e400 lies beyond single precision"),
            std::string::npos)
      << refusal.err;
}

}  // namespace
