// Scan files of a worked example spoiled in one data line, loaded as a user loads them (the load
// command with the files, a model, a Global Run) in every optics the writers write and every
// kind of scan set: a line that is no data line gives one note naming the file and the line with
// the points loaded, and the load goes on; a number beyond single precision gives one "LOAD
// ERROR" box and leaves the experiments as they were; after the run no data, fit or residual
// table holds inf or nan. By script: the note lets the script go on, the refusal stops it (rc 1)
// at the line of the load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/scan_file.h"
#include "experiment/scan_writers.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "shell/script_driver.h"
#include "support/damaged_scan_lines.h"
#include "support/findings_table.h"
#include "support/program_run.h"
#include "support/testing.h"
#include "analysis_runs.h"

namespace damaged_scans {
namespace {

namespace fs = std::filesystem;
using testing_support::LineDamage;

// How a scan set is loaded: its command, the answers it asks for and the worked example's scans.
struct SetKind {
  const char* name;
  int command;
  const char* folder;  // of the analyses
  int files;           // loaded; the second (or the only one) is damaged
  const char* answers;  // after the files
  const char* species;  // the species dialog (Species Analysis, 198) of the model
};
const SetKind kVelocity = {
    "velocity", 200, "12-monte-carlo/velocity", 3,
    "answer text 1\nanswer dialog 471=0.005 463=0 464=0 465=0 466=0 467=0 469=6.0 470=7.2 ok\n",
    "answer dialog 401=1 408=0 415=0 422=0 403=1 404=1 406=51339 407=4 ok\n"};
const SetKind kEquilibrium = {"equilibrium", 236, "2-equilibrium", 1,
                              "answer dialog 471=0.005 463=0 464=0 465=0 466=0 467=0 ok\n",
                              "answer dialog 401=1 408=0 415=0 422=0 403=1 404=1 406=70000 ok\n"};
const SetKind kMultiSpeed = {"multi-speed equilibrium", 514, "2-equilibrium", 3,
                             "answer dialog 471=0.005 463=0 464=0 465=0 466=0 467=0 ok\n",
                             "answer dialog 401=1 408=0 415=0 422=0 403=1 404=1 406=70000 ok\n"};

// A scan as an optics' writer writes it: the type letter and what the columns hold, made from
// an absorbance scan A(r) of the worked example.
struct Optics {
  const char* name;
  char type;
  int columns;
};
constexpr Optics kAbsorbance = {"absorbance", 'R', 3};
constexpr Optics kInterference = {"interference", 'P', 2};
constexpr Optics kFluorescence = {"fluorescence", 'F', 3};
constexpr Optics kIntensity = {"intensity", 'I', 3};
constexpr Optics kAbsorbanceSpectrum = {"absorbance against wavelength", 'W', 3};
constexpr Optics kIntensitySpectrum = {"intensity against wavelength", 'V', 3};

// The load of a set's files and the model's species, as script lines.
std::string LoadLinesOf(const SetKind& kind, const std::vector<std::string>& files) {
  std::string line = "answer files";
  for (const std::string& f : files) line += " \"" + f + "\"";
  return "command 198\n" + line + "\n" + kind.answers + "command " +
         std::to_string(kind.command) + "\n";
}

// The data line damaged: that of this point, in the middle of the scan.
constexpr int kDamagedPoint = 60;

class DamagedScanFilesTest : public testing_support::FindingsTest {
 public:
  // Writes the set's scans in `optics` into a fresh folder of the program folder; their names.
  std::vector<std::string> WriteSet(const SetKind& kind, const Optics& optics,
                                    const std::string& name) {
    const std::string folder = home.File(name);
    fs::create_directories(folder);
    std::vector<std::string> names;
    for (int k = 1; k <= kind.files; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "%05d.%cA1", k, optics.type);
      char source[32];
      std::snprintf(source, sizeof source, "/%05d.RA1", k);
      XLAPARAMETER h;
      int n = 0;
      float *r = nullptr, *a = nullptr;
      const std::string from = testing_support::AnalysisPath(kind.folder + std::string(source));
      EXPECT_EQ(LoadXLAFile(from.c_str(), &h, &n, &r, &a, nullptr, nullptr, 0.0f), 1) << from;
      // Intensity: the reference beam (column 2) and the sample's (column 3) of the same
      // absorbance; fluorescence counts; interference fringes.
      std::vector<float> signal(size_t(n) + 1), third(size_t(n) + 1, 0.0f);
      const bool intensity = optics.type == 'I' || optics.type == 'V';
      for (int j = 1; j <= n; ++j) {
        signal[size_t(j)] = intensity ? 1000.0f : optics.type == 'F' ? 1000.0f * a[j] : a[j];
        if (intensity) third[size_t(j)] = 1000.0f * std::pow(10.0f, -a[j]);
      }
      h.ScanType = optics.type;
      const std::string path = folder + "/" + name;
      EXPECT_TRUE(SaveCurveInXLAFormat(path.c_str(), n, r, signal.data(),
                                       optics.columns == 3 ? third.data() : nullptr, nullptr,
                                       false, &h));
      free_vector(r, 1, n);
      free_vector(a, 1, n);
      names.push_back(path);
    }
    return names;
  }
  // The model's species set, and a Global Run.
  static std::string RunLines(const SetKind& kind) {
    return std::string(kind.species) + "command 212\ncommand 213\n";
  }
  std::vector<platform::LogEntry> BoxesCaptioned(const std::string& caption) {
    std::vector<platform::LogEntry> boxes;
    for (const platform::LogEntry& e : ui().LogOf("messagebox"))
      if (e.caption == caption) boxes.push_back(e);
    return boxes;
  }
};

// Every value of the data, fit and residual tables of every experiment (and of the common grid
// the fit works on) is finite; the first that is not, by name.
std::string FirstValueNotFinite() {
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* x = ExperimentInSlot(s);
    if (!x) continue;
    for (int i = 1; i <= x->NFILES; ++i) {
      const float* tables[] = {x->ppRData[i], x->ppAData[i], x->ppADataRef[i], x->ppAFit[i],
                               x->ppARes[i]};
      const char* names[] = {"radius", "data", "reference", "fit", "residual"};
      for (int t = 0; t < 5; ++t)
        for (int j = 1; tables[t] && j <= x->NDAT[i]; ++j)
          if (!std::isfinite(tables[t][j]))
            return std::string(names[t]) + " of experiment " + std::to_string(s) + ", set " +
                   std::to_string(i) + ", point " + std::to_string(j) + ": " +
                   std::to_string(tables[t][j]);
      for (int k = 1; x->ppACommonGridAbs && x->ppACommonGridAbs[i] && k <= x->nCommonGrid; ++k)
        if (!std::isfinite(x->ppACommonGridAbs[i][k]))
          return "common grid of experiment " + std::to_string(s) + ", set " +
                 std::to_string(i) + ", point " + std::to_string(k);
    }
  }
  return "";
}

// The rows: one set kind and optics each, every damage of its damaged line.
void CheckEveryDamage(DamagedScanFilesTest& t, const SetKind& kind, const Optics& optics) {
  const std::vector<std::string> files = t.WriteSet(kind, optics, "damaged");
  // The script line of the load command.
  const std::string load = LoadLinesOf(kind, files);
  const std::string loadLine = std::to_string(std::count(load.begin(), load.end(), '\n'));
  const std::string damagedFile = files[kind.files > 1 ? 1 : 0];
  const std::string intactText = testing_support::ReadFile(damagedFile);
  const std::vector<std::string> lines = testing_support::TextLines(intactText);
  const size_t at = 2 + kDamagedPoint - 1;  // the line's index: line number at + 1
  const std::string lineNumber = std::to_string(at + 1);
  const int points = int(lines.size()) - 3;  // comment, type line, the empty text after the end
  std::vector<LineDamage> damages = testing_support::DamagesOf(lines[at], optics.columns);
  damages.insert(damages.begin(), {"intact", lines[at], LineDamage::kNumber});
  for (const LineDamage& d : damages) {
    SCOPED_TRACE(std::string(kind.name) + ", " + optics.name + ": " + d.name);
    t.Restart();
    t.ui().ClearLog();
    std::vector<std::string> damaged = lines;
    damaged[at] = d.line;
    std::ofstream(damagedFile, std::ios::binary) << testing_support::JoinedLines(damaged);
    if (d.outcome == LineDamage::kRefusal) {
      // An intact experiment loaded before stays as it was.
      const std::vector<std::string> before = t.WriteSet(kVelocity, kAbsorbance, "intact");
      ASSERT_NO_FATAL_FAILURE(t.Run(LoadLinesOf(kVelocity, before)));
      ASSERT_EQ(GetNExpAllocated(), 1);
      const CExperiment* first = ExperimentInSlot(1);
      const float* data = first->ppAData[2];
      t.ui().ClearLog();
      const ScriptResult r = RunScriptText(*t.window, LoadLinesOf(kind, files) + DamagedScanFilesTest::RunLines(kind));
      EXPECT_FALSE(r.ok);
      // The answers of the dialogs the refused load never showed.
      t.ui().TakeUnusedAnswers();
      EXPECT_EQ(r.error.rfind("line " + loadLine + ": LOAD ERROR: " + damagedFile + " line " + lineNumber +
                                  ": the number " + d.token + " lies beyond single precision",
                              0),
                0u)
          << r.error;
      const auto errors = t.BoxesCaptioned("LOAD ERROR");
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].text.rfind(damagedFile + "\nline " + lineNumber + ": the number " +
                                         d.token + " lies beyond single precision (3.4e38)",
                                     0),
                0u)
          << errors[0].text;
      EXPECT_TRUE(t.BoxesCaptioned("LOAD FILES").empty());
      EXPECT_EQ(GetNExpAllocated(), 1);
      EXPECT_EQ(ExperimentInSlot(1), first);
      EXPECT_EQ(first->ppAData[2], data);
      EXPECT_EQ(first->NDAT[2], 106);
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(t.Run(LoadLinesOf(kind, files)));
    ASSERT_EQ(GetNExpAllocated(), 1);
    const CExperiment* x = ExperimentInSlot(1);
    ASSERT_EQ(x->NFILES, kind.files);
    const int set = kind.files > 1 ? 2 : 1;
    EXPECT_TRUE(t.BoxesCaptioned("LOAD ERROR").empty());
    const auto notes = t.BoxesCaptioned("LOAD FILES");
    if (d.outcome == LineDamage::kNote) {
      EXPECT_EQ(x->NDAT[set], kDamagedPoint - 1);
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_EQ(notes[0].text.rfind(damagedFile + "\nline " + lineNumber + " is not a data line (",
                                    0),
                0u)
          << notes[0].text;
      EXPECT_NE(notes[0].text.find("\n" + std::to_string(kDamagedPoint - 1) + " points loaded; the " +
                                   std::to_string(points - kDamagedPoint) +
                                   " lines after it were not read"),
                std::string::npos)
          << notes[0].text;
    } else {
      EXPECT_TRUE(notes.empty()) << (notes.empty() ? "" : notes[0].text);
      // The one point a spike (a signal of 1e-45 among values near 0.5 in absorbance), or all.
      EXPECT_GE(x->NDAT[set], points - 1);
    }
    ASSERT_NO_FATAL_FAILURE(t.Run(DamagedScanFilesTest::RunLines(kind)));
    EXPECT_EQ(FirstValueNotFinite(), "");
    // The run made a fit.
    float largest = 0;
    for (int j = 1; j <= x->NDAT[set]; ++j) largest = std::max(largest, std::fabs(x->ppAFit[set][j]));
    EXPECT_GT(largest, 0.0f);
  }
}

TEST_F(DamagedScanFilesTest, VelocityAbsorbance) { CheckEveryDamage(*this, kVelocity, kAbsorbance); }
TEST_F(DamagedScanFilesTest, VelocityInterference) {
  CheckEveryDamage(*this, kVelocity, kInterference);
}
TEST_F(DamagedScanFilesTest, VelocityFluorescence) {
  CheckEveryDamage(*this, kVelocity, kFluorescence);
}
TEST_F(DamagedScanFilesTest, VelocityIntensity) { CheckEveryDamage(*this, kVelocity, kIntensity); }
// The wavelength writer's scans load as velocity data too (their x as radii).
TEST_F(DamagedScanFilesTest, VelocityWavelengthScans) {
  CheckEveryDamage(*this, kVelocity, kAbsorbanceSpectrum);
  CheckEveryDamage(*this, kVelocity, kIntensitySpectrum);
}
TEST_F(DamagedScanFilesTest, Equilibrium) { CheckEveryDamage(*this, kEquilibrium, kAbsorbance); }
TEST_F(DamagedScanFilesTest, MultiSpeedEquilibrium) {
  CheckEveryDamage(*this, kMultiSpeed, kAbsorbance);
}


// Empty lines at the end of every file are no damage: the scans load as without them (no
// points of radius 0 at their ends, which the scans with a third column once kept), without a
// word, and the run fits them.
TEST_F(DamagedScanFilesTest, EmptyLinesAtTheEndOfEveryFileAreNoDamage) {
  for (const Optics& optics : {kAbsorbance, kInterference, kFluorescence, kIntensity,
                               kAbsorbanceSpectrum, kIntensitySpectrum}) {
    SCOPED_TRACE(optics.name);
    Restart();
    ui().ClearLog();
    const std::vector<std::string> files = WriteSet(kVelocity, optics, "ended");
    for (const std::string& f : files)
      std::ofstream(f, std::ios::binary | std::ios::app) << "\n  \n\n";
    ASSERT_NO_FATAL_FAILURE(Run(LoadLinesOf(kVelocity, files) + RunLines(kVelocity)));
    const CExperiment* x = ExperimentInSlot(1);
    ASSERT_NE(x, nullptr);
    for (int i = 1; i <= x->NFILES; ++i) {
      EXPECT_EQ(x->NDAT[i], 106);
      EXPECT_GT(x->ppRData[i][x->NDAT[i]], 7.0f);
    }
    EXPECT_NEAR(x->FitRightLim, x->ppRData[1][106], 0.01);
    EXPECT_TRUE(ui().LogOf("messagebox").empty()) << ui().LogOf("messagebox")[0].text;
    EXPECT_EQ(FirstValueNotFinite(), "");
  }
}

// An experiment file and a configuration load their scans through the same loader: the note
// of the damaged line shows there too, once.
TEST_F(DamagedScanFilesTest, ExperimentFilesAndConfigurationsShowTheNoteToo) {
  Start();
  const std::vector<std::string> files = WriteSet(kVelocity, kInterference, "scans");
  std::string text = testing_support::ReadFile(files[1]);
  std::vector<std::string> lines = testing_support::TextLines(text);
  lines[2 + kDamagedPoint - 1] = "abc";
  std::ofstream(files[1], std::ios::binary) << testing_support::JoinedLines(lines);
  const std::string xp = Home("damaged.xp"), config = Home("damaged.velcaro");
  // The load offers to save the experiment file (after the question of the vbar).
  std::string load = LoadLinesOf(kVelocity, files);
  load.insert(load.rfind("command"), "answer text 0.73\nanswer text " + xp + "\n");
  ASSERT_NO_FATAL_FAILURE(Run(load + RunLines(kVelocity) + "answer text " + config +
                              "\nanswer no\ncommand 803\n"));
  ASSERT_TRUE(fs::exists(xp));
  ASSERT_TRUE(fs::exists(config));
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {{"experiment file", "answer files " + xp + "\ncommand 523\n"},
                        {"configuration", "answer files " + config + "\nanswer cancel\ncommand 804\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ui().ClearLog();
    ASSERT_NO_FATAL_FAILURE(Run(c.script));
    const CExperiment* x = ExperimentInSlot(1);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->NDAT[2], kDamagedPoint - 1);
    const auto notes = BoxesCaptioned("LOAD FILES");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text.rfind(files[1] + "\nline " + std::to_string(2 + kDamagedPoint) +
                                      " is not a data line (text \"abc\" where a number belongs",
                                  0),
              0u)
        << notes[0].text;
    ASSERT_NO_FATAL_FAILURE(Run("command 213\n"));
    EXPECT_EQ(FirstValueNotFinite(), "");
  }
}

// By script, as a user runs the program: after the note the script goes on (its last line
// paints the window); a refusal stops it with rc 1 at the line of the load, naming the file's
// line.
TEST_F(DamagedScanFilesTest, AScriptGoesOnAfterTheNoteAndStopsAtTheRefusal) {
  struct Case {
    const char* name;
    const char* damage;
    int exitCode;
    std::string said;  // on standard error
  };
  const std::string line = std::to_string(2 + kDamagedPoint);
  const std::string file = Home("script") + "/00002.RA1";
  const Case cases[] = {
      {"note", "abc", 0,
       "velcaro: message box [LOAD FILES] " + file + " | line " + line +
           " is not a data line (text \"abc\" where a number belongs; a data line holds radius, "
           "signal and a third number): \"abc\" | 59 points loaded; the 46 lines after it were "
           "not read -> ok\n"},
      {"refusal", "   6.6400  1e400   0.00000e+00 ", 1,
       "line 5: LOAD ERROR: " + file + " line " + line +
           ": the number 1e400 lies beyond single precision (3.4e38): \"6.6400  1e400   "
           "0.00000e+00\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> files = WriteSet(kVelocity, kAbsorbance, "script");
    std::vector<std::string> lines = testing_support::TextLines(testing_support::ReadFile(files[1]));
    lines[2 + kDamagedPoint - 1] = c.damage;
    std::ofstream(files[1], std::ios::binary) << testing_support::JoinedLines(lines);
    const std::string picture = Home("window.svg");
    fs::remove(picture);
    std::ofstream(Home("damaged.script"))
        << LoadLinesOf(kVelocity, files) + RunLines(kVelocity) + "paint " + picture + "\n";
    testing_support::ScopedEnv env("VELCARO_HOME", home.path().c_str());
    const testing_support::ProgramRun run = testing_support::RunProgramIn(
        analysis_runs::ProgramPath(), {"--headless", "--script", Home("damaged.script")},
        home.path().string());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(fs::exists(picture), c.exitCode == 0) << run.err;
  }
}
}  // namespace
}  // namespace damaged_scans
