// The Lamm equation preference file: its 37 lines with the built-in values, the round trip of
// every setting, the tolerant reader, values refused for the solvers, and a failed write.
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dialog_fixture.h"
#include "dialogs/state.h"
#include "fit/state.h"

namespace {

using testing_support::ReadFile;

// The file with the built-in values, line by line as the preference file's table gives it.
const char* const kBuiltInLines[37] = {
    "5.000000",  "1.000000",    "0.001000", "1.000000", "1000.000000", "5.000000",
    "2000.000000", "75.000000", "0.000000", "1.000000", "0.000000",    "0.000000",
    "1.000000",  "1.000000",    "0.000000", "0.010000", "1.000000",    "60.000000",
    "1.000000",  "0.000000",    "1.000000", "-6.000000", "0.000000",   "0.000000",
    "2.430000",  "0.008000",    "0.500000", "0.500000", "0.000000",    "1.000000",
    "0.000000",  "0.000000",    "1.000000", "0.000000", "0.000000",    "0.000000",
    "0.000000"};

std::string Lines(const std::vector<std::string>& lines, const char* eol = "\n") {
  std::string text;
  for (const std::string& l : lines) text += l + eol;
  return text;
}

std::vector<std::string> BuiltInLines() { return {std::begin(kBuiltInLines), std::end(kBuiltInLines)}; }

TEST_F(DialogTest, BuiltInValuesSaveAsTheThirtySevenLines) {
  ASSERT_TRUE(window->SaveLammEqParameterPreferences());
  EXPECT_EQ(ReadFile(INILAMMPREFSFILE), Lines(BuiltInLines()));
}

TEST_F(DialogTest, EverySettingSurvivesSaveAndRead) {
  LammSettingsState& s = TheLammSettingsState();
  s.SCHANGEMETHOD = 7.5f;
  s.bSettingsMayShutOffBackDiffusion = false;
  s.SettingsBackDiffusionLimit = 0.0025;
  s.bAutoDynamicGridSize = false;
  s.nDefaultGridSize = 1200;
  s.fGridSizePPS = 6.5f;
  s.nGridSizeUpperLimit = 3000;
  s.nGridSizeLowerLimit = 90;
  s.bTimesFromWWT = true;
  s.bRampOmega = false;
  s.bAutoSimMethod = false;
  s.bFixedDt = true;
  s.bClaverieCN = true;
  s.bMovingGrid = false;
  s.bAutoGridSed = false;
  s.GridSedCoeff = 3.25;
  FITTOL = 0.02f;
  s.UserRelativeIncrease = 0.75;
  s.SCHANGEMETHODOPT = 45.0f;
  s.bOptimizeClaverieGrid = false;
  s.bExperimentalInitial = true;
  s.bWithLowLimCutOffIfPossible = false;
  s.RELCUTOFFLIM = 1e-4;
  s.bCorrectAbsorbanceTimeRes = true;
  s.bCorrectAbsorbanceRadialRes = true;
  s.fAbsorbanceScanVelocity = 3.5f;
  s.fAbsorbanceScanRadialResolution = 0.012f;
  s.SRMAXSED = 0.25;
  s.SRMAXREACT = 0.125;
  s.SRLIMITRANGE = true;
  s.SRCORRLEVEL = 3;
  s.SRTESTING = true;
  s.bIntermediateSpeciesOutput = true;
  s.bNewSedReactSimulation = false;
  s.bSRFixedDt = true;
  // Not stored: the step controls derived from max dc/c and the grid size in use.
  s.MaxRelativeIncrease = 0.9;
  s.nGridSize = 333;
  const LammSettingsState saved = s;
  ASSERT_TRUE(window->SaveLammEqParameterPreferences());

  ResetDialogsState();
  FITTOL = 0.01f;
  ASSERT_TRUE(window->ReadLammEqParameterPreferences());
  LammSettingsState expected = saved;
  expected.MaxRelativeIncrease = LammSettingsState{}.MaxRelativeIncrease;
  expected.nGridSize = LammSettingsState{}.nGridSize;
  // Doubles come back through a float; the cut-off level through its logarithm.
  EXPECT_NEAR(s.RELCUTOFFLIM, 1e-4, 1e-10);
  expected.RELCUTOFFLIM = s.RELCUTOFFLIM;
  EXPECT_NEAR(s.SettingsBackDiffusionLimit, 0.0025, 1e-9);
  expected.SettingsBackDiffusionLimit = s.SettingsBackDiffusionLimit;
  EXPECT_TRUE(s == expected);
  EXPECT_FLOAT_EQ(FITTOL, 0.02f);
}

TEST_F(DialogTest, ReaderTakesWhatTheFileMeansOrNothing) {
  struct Case {
    const char* what;
    int line;            // 1-based line to replace (0: none)
    const char* text;    // its new text
    int lines;           // lines kept (37 = all)
    const char* extra;   // lines appended
    bool applied;
  };
  const Case cases[] = {
      {"36 lines", 0, "", 36, "", false},
      {"40 lines", 0, "", 37, "1\n2\n3\n", true},
      {"a number followed by text", 1, "5.0 abc", 37, "", true},
      {"a word ends the reading", 20, "abc", 37, "", false},
      {"infinity ends the reading", 20, "inf", 37, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = BuiltInLines();
    lines[0] = "7.000000";
    if (c.line) lines[size_t(c.line - 1)] = c.text;
    lines.resize(size_t(c.lines));
    std::ofstream(INILAMMPREFSFILE) << Lines(lines) << c.extra;
    ResetDialogsState();
    EXPECT_EQ(window->ReadLammEqParameterPreferences(), c.applied);
    const float expected = c.line == 1 ? 5.0f : 7.0f;
    EXPECT_EQ(SCHANGEMETHOD, c.applied ? expected : 5.0f);
  }
}

TEST_F(DialogTest, ReaderConvertsEachLineByItsRule) {
  std::vector<std::string> lines = BuiltInLines();
  lines[1] = "0.5";       // boolean above 0: true
  lines[3] = "-1";        // boolean not above 0: false
  lines[4] = "1500.7";    // grid size: truncated
  lines[5] = "0x10";      // plain decimal: the leading 0, not 16
  lines[8] = "1";         // times from wwt: ramp becomes its negation
  lines[21] = "-3";       // cut-off level is a logarithm
  lines[29] = "2.9";      // correction level truncated
  std::ofstream(INILAMMPREFSFILE) << Lines(lines, "\r\n");  // CR LF lines
  ASSERT_TRUE(window->ReadLammEqParameterPreferences());
  EXPECT_TRUE(bSettingsMayShutOffBackDiffusion);
  EXPECT_FALSE(bAutoDynamicGridSize);
  EXPECT_EQ(nDefaultGridSize, 1500);
  EXPECT_EQ(fGridSizePPS, 0.0f);
  EXPECT_TRUE(bTimesFromWWT);
  EXPECT_FALSE(bRampOmega);
  EXPECT_NEAR(RELCUTOFFLIM, 1e-3, 1e-12);
  EXPECT_EQ(SRCORRLEVEL, 2);
}

TEST_F(DialogTest, TinyValuesComeBackAsZero) {
  SettingsBackDiffusionLimit = 1e-7;
  ASSERT_TRUE(window->SaveLammEqParameterPreferences());
  ResetDialogsState();
  ASSERT_TRUE(window->ReadLammEqParameterPreferences());
  EXPECT_EQ(SettingsBackDiffusionLimit, 0.0);
}

// Grid sizes, limits and correction levels that no solver can work with are not applied.
TEST_F(DialogTest, ReaderKeepsSettingsThatSolversCannotTake) {
  std::vector<std::string> lines = BuiltInLines();
  lines[4] = "3";          // default grid size
  lines[6] = "2000000";    // upper limit
  lines[7] = "100";        // lower limit, fine
  lines[29] = "4";         // correction level
  lines[0] = "6";          // and a setting without a range
  std::ofstream(INILAMMPREFSFILE) << Lines(lines);
  ASSERT_TRUE(window->ReadLammEqParameterPreferences());
  EXPECT_EQ(nDefaultGridSize, 1000);
  EXPECT_EQ(nGridSizeUpperLimit, 2000);
  EXPECT_EQ(nGridSizeLowerLimit, 100);
  EXPECT_EQ(SRCORRLEVEL, 1);
  EXPECT_EQ(SCHANGEMETHOD, 6.0f);
}

// A max dc/c (line 17) of 0 or less would make every run hang, below 0.001 take days: not
// applied.
TEST_F(DialogTest, ReaderKeepsMaxDcOverCAboveZero) {
  for (const char* text : {"0", "-1", "1e-6", "1e-30", "0.25"}) {
    SCOPED_TRACE(text);
    UserRelativeIncrease = 1.0;
    std::vector<std::string> lines = BuiltInLines();
    lines[16] = text;
    std::ofstream(INILAMMPREFSFILE) << Lines(lines);
    ASSERT_TRUE(window->ReadLammEqParameterPreferences());
    EXPECT_EQ(UserRelativeIncrease, std::string(text) == "0.25" ? 0.25 : 1.0);
  }
}

TEST_F(DialogTest, MissingFileChangesNothingSilently) {
  std::filesystem::remove(INILAMMPREFSFILE);
  SCHANGEMETHOD = 9.0f;
  EXPECT_FALSE(window->ReadLammEqParameterPreferences());
  EXPECT_EQ(SCHANGEMETHOD, 9.0f);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(DialogTest, FailedWriteLeavesTheOldFileAsItWas) {
  const std::string old = "old contents\n";
  std::ofstream(INILAMMPREFSFILE) << old;
  SCHANGEMETHOD = 9.0f;
  // No file can be opened while the descriptor limit is the lowest free descriptor.
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowestFree = dup(0);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit tight = saved;
  tight.rlim_cur = rlim_t(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  const bool written = window->SaveLammEqParameterPreferences();
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile(INILAMMPREFSFILE), old);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Attention: could not open " + INILAMMPREFSFILE);
  EXPECT_EQ(SCHANGEMETHOD, 9.0f);
}

}  // namespace
