// The preference file: defaults, round trip, line rules, the one-line writer and the commands.
#include <climits>
#include <string>
#include <vector>

#include "experiment/state.h"
#include "numeric/state.h"
#include "shell/preferences.h"
#include "shell_fixture.h"

namespace {

// Checks the preference file, which holds eleven numbers, one a line and counted from 0, and the
// globals they set. WriteIniParams writes the whole file from the globals, LoadIniParams applies
// it to them, and ChangeIniParams replaces one line and keeps the others. Loading is all or
// nothing: a short or unreadable file leaves the globals as they were. The later tests reach the
// same settings through menu commands, with the user's answers queued beforehand.
constexpr const char* kDefaults = "1\n0\n0\n1\n0\n0\n0\n50\n10\n1\n499\n";

std::string File(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\n";
  return s;
}

TEST_F(ShellTest, DefaultFileAndItsRoundTrip) {
  ASSERT_TRUE(WriteIniParams());
  EXPECT_EQ(testing_support::ReadFile(INIPARAMSFILE), kDefaults);
  ASSERT_TRUE(LoadIniParams());
  EXPECT_DOUBLE_EQ(TIMESTAMPTHRESHOLD, 1.0 + 0.00001 * 499);  // 1.00499
  ASSERT_TRUE(WriteIniParams());
  EXPECT_EQ(testing_support::ReadFile(INIPARAMSFILE), kDefaults);  // stable at 499
  ASSERT_TRUE(LoadIniParams());
  EXPECT_DOUBLE_EQ(TIMESTAMPTHRESHOLD, 1.00499);
}

TEST_F(ShellTest, LinesAreAppliedByTheirRules) {
  struct Case {
    // The numbers in these names count from 0, so line1 is the second line of the file.
    const char* line1;
    const char* line7;
    const char* line8;
    const char* line10;
    bool threads;
    // The thread number drops its fraction but is at least 1: 2.7 gives 2, and 0.5 gives 1 with
    // threads still on. Only 0 switches them off.
    int count;
    // Capped at 1000, and 0 falls back to 50; 1.9 becomes 1.
    int npretty;
    // Loses its fraction as well: 2.7 gives 2. A positive value below 1 is raised to 1, and -1
    // falls back to 10.
    float dist;
    bool check;
    double threshold;
  };
  const Case cases[] = {
      {"4", "5000", "2.7", "-500", true, 4, 1000, 2.0f, false, 1.005},
      {"2.7", "0", "0.3", "499", true, 2, 50, 1.0f, true, 1.00499},
      {"0", "20", "-1", "100", false, 1, 20, 10.0f, true, 1.001},
      {"0.5", "1.9", "12", "0", true, 1, 1, 12.0f, false, 1.0},
  };
  for (const Case& c : cases) {
    // Without the reset a value left by the previous case could satisfy the checks of this one.
    ResetState();
    home.Write("velcaroparams.ini",
               File({"1", c.line1, "1", "1", "1", "1", "0", c.line7, c.line8, "0", c.line10}));
    ASSERT_TRUE(LoadIniParams());
    EXPECT_EQ(bWITHMULTITHREAD, c.threads) << c.line1;
    EXPECT_EQ(iNUMBEROFTHREADS, c.count) << c.line1;
    EXPECT_EQ(iNUMBEROFLAMMTHREADS, c.count);
    EXPECT_EQ(NPRETTY, c.npretty) << c.line7;
    EXPECT_EQ(PRETTYDIST, c.dist) << c.line8;
    EXPECT_EQ(bAlwaysCheckFileTimestamp, c.check) << c.line10;
    EXPECT_NEAR(TIMESTAMPTHRESHOLD, c.threshold, 1e-12) << c.line10;
    // These flags come from the lines that are the same in each case: a 1 switches on, a 0 off.
    EXPECT_TRUE(bSwitchOnSounds);
    EXPECT_TRUE(bAlwaysConcLinkButtonEntry);
    EXPECT_TRUE(bShowOnly3rdIFPoint);
    EXPECT_FALSE(bSHOWISOTHERMSINGLEPRETTYCURVE);
    EXPECT_FALSE(bAlternateFStatistics);
  }
}

TEST_F(ShellTest, OptimiserLineRewritesTheFileOnlyOnAChange) {
  const std::string annealing = File({"7", "0", "0", "2", "0", "0", "0", "50", "10", "1", "499", "33"});
  home.Write("velcaroparams.ini", annealing);
  ASSERT_TRUE(LoadIniParams());
  EXPECT_TRUE(bSimAnnealMin);
  EXPECT_EQ(testing_support::ReadFile(INIPARAMSFILE), "1\n0\n0\n2\n0\n0\n0\n50\n10\n1\n499\n");
  // The optimiser is already the one in force, so the file stays untouched, even with its odd
  // first line.
  const std::string simplex = File({"7", "0", "0", "1", "0", "0", "0", "50", "10", "1", "499"});
  ResetState();
  home.Write("velcaroparams.ini", simplex);
  ASSERT_TRUE(LoadIniParams());
  EXPECT_EQ(testing_support::ReadFile(INIPARAMSFILE), simplex);
}

TEST_F(ShellTest, ShortOrBrokenFilesApplyNothing) {
  // Ten lines, one fewer than needed.
  home.Write("velcaroparams.ini", File({"1", "4", "1", "1", "1", "1", "1", "5", "5", "0"}));
  EXPECT_FALSE(LoadIniParams());
  EXPECT_FALSE(bFirstTimeStartUp);
  EXPECT_FALSE(bWITHMULTITHREAD);
  home.Write("velcaroparams.ini",
             File({"1", "4", "1", "x", "1", "1", "1", "5", "5", "0", "1", "1"}));
  EXPECT_FALSE(LoadIniParams());
  EXPECT_FALSE(bSwitchOnSounds);
  // The one-line writer refuses the broken file as well.
  EXPECT_FALSE(ChangeIniParams(2, 1));
}

// Numbers beyond every range take the line's clamp without an undefined conversion, and write
// back as whole numbers; infinity, NaN and numbers beyond a double are not numbers, so the file
// counts as short and nothing is applied.
TEST_F(ShellTest, NumbersOutOfRangeAreClampedOrRefused) {
  home.Write("velcaroparams.ini",
             File({"1", "1e30", "1", "1e30", "1", "1", "1", "1e30", "1e30", "1", "-1e30"}));
  ASSERT_TRUE(LoadIniParams());
  EXPECT_TRUE(bWITHMULTITHREAD);
  EXPECT_EQ(iNUMBEROFTHREADS, 256);  // the most threads a run takes
  EXPECT_FALSE(bSimAnnealMin || bMarquardLevenbergMin);  // not an optimiser code
  EXPECT_EQ(NPRETTY, kMaxPrettyPoints);
  // The distance has no upper clamp when loaded; only writing it back limits it to the largest
  // 32-bit integer.
  EXPECT_EQ(PRETTYDIST, 1e30f);
  EXPECT_FALSE(bAlwaysCheckFileTimestamp);
  // 0.00001 times 1e30 is 1e25; the negative sign has only switched the check off.
  EXPECT_DOUBLE_EQ(TIMESTAMPTHRESHOLD, 1.0 + 1e25);
  ASSERT_TRUE(WriteIniParams());
  EXPECT_EQ(testing_support::ReadFile(INIPARAMSFILE),
            "1\n256\n1\n1\n1\n1\n1\n1000\n2147483647\n1\n-2147483648\n");

  for (const char* bad : {"inf", "-inf", "nan", "1e400", "infinity"}) {
    for (int line : {1, 3, 7, 8, 10}) {
      ResetState();
      std::vector<std::string> lines = {"1", "4", "1", "2", "1", "1", "1", "20", "5", "0", "-500"};
      // Spoils one line at a time, so each numeric line is shown to refuse the value by itself.
      lines[size_t(line)] = bad;
      std::string text;
      for (const std::string& l : lines) text += l + "\n";
      home.Write("velcaroparams.ini", text);
      EXPECT_FALSE(LoadIniParams()) << bad << " on line " << line;
      EXPECT_FALSE(bWITHMULTITHREAD);
      // From here on the values are those of the reset state, not the 20, 5 and -500 of the file.
      EXPECT_EQ(NPRETTY, 50);
      EXPECT_EQ(PRETTYDIST, 10.0f);
      EXPECT_TRUE(bAlwaysCheckFileTimestamp);
      EXPECT_DOUBLE_EQ(TIMESTAMPTHRESHOLD, 1.005);
    }
  }
}

TEST_F(ShellTest, OneLineWriterKeepsTheRestAndNeverCreatesTheFile) {
  EXPECT_FALSE(ChangeIniParams(2, 1));
  EXPECT_FALSE(std::filesystem::exists(INIPARAMSFILE));
  home.Write("velcaroparams.ini", File({"1", "0", "0", "1", "0", "0", "0", "50", "10", "1", "499", "42"}));
  // All lines are rewritten with six decimals, and the twelfth line survives, unlike in a rewrite
  // by LoadIniParams.
  EXPECT_TRUE(ChangeIniParams(10, -500));
  EXPECT_EQ(testing_support::ReadFile(INIPARAMSFILE),
            "1.000000\n0.000000\n0.000000\n1.000000\n0.000000\n0.000000\n0.000000\n50.000000\n"
            "10.000000\n1.000000\n-500.000000\n42.000000\n");
  // Twelve lines have the indices 0 to 11, so 12 names no line.
  EXPECT_FALSE(ChangeIniParams(12, 1));
}

// Another program sharing the folder saves a preference (line 5) at the moment this one saves
// its own (line 2): this one waits for the other's lock and keeps both changes.
TEST_F(ShellTest, OneLineWriterWaitsForAnotherProgramsChange) {
  home.Write("velcaroparams.ini", kDefaults);
  {
    OtherProgramInFolder other(home.path().string(), std::chrono::milliseconds(300), [&] {
      home.Write("velcaroparams.ini", File({"1", "0", "0", "1", "0", "1", "0", "50", "10", "1",
                                            "499"}));
    });
    // Without the lock held by the other side, the call below would have nothing to wait for and
    // the test would prove nothing.
    ASSERT_TRUE(other.locked());
    EXPECT_TRUE(ChangeIniParams(2, 1));
  }
  EXPECT_EQ(testing_support::ReadFile(INIPARAMSFILE),
            "1.000000\n0.000000\n1.000000\n1.000000\n0.000000\n1.000000\n0.000000\n50.000000\n"
            "10.000000\n1.000000\n499.000000\n");
}

TEST_F(ShellTest, PreferenceCommandsApplyAndOfferToSave) {
  TXLAWindow& w = Start();
  w.Find(1036);  // the main menu holds the preference items
  ui().ClearLog();
  // Answers are used up in the order of the questions, so they are queued before the command runs.
  ui().PushButton(platform::Answer::Yes);  // Play Sounds?
  ui().PushButton(platform::Answer::Yes);  // save as default setting?
  w.Find(131);
  EXPECT_TRUE(bSwitchOnSounds);
  EXPECT_TRUE(w.menu.Find(131)->checked);
  EXPECT_EQ(testing_support::ReadFile(INIPARAMSFILE).substr(0, 22), "1.000000\n0.000000\n1.00");
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Play Sounds?");
  EXPECT_EQ(boxes[1].text, "save as default setting?");
  EXPECT_EQ(boxes[1].caption, "SET PREFERENCE");

  // A typed distance follows the rule of the file: 2.7 gives 2, and 0.3 is raised to 1. Answering
  // No to saving still applies it.
  ui().PushText("2.7");
  ui().PushButton(platform::Answer::No);
  w.Find(497);
  EXPECT_EQ(PRETTYDIST, 2.0f);
  ui().PushText("0.3");
  ui().PushButton(platform::Answer::No);
  w.Find(497);
  EXPECT_EQ(PRETTYDIST, 1.0f);

  ui().PushButton(platform::Answer::Yes);  // Use Multiple Threads?
  ui().PushText("3");
  ui().PushButton(platform::Answer::No);
  w.Find(130);
  EXPECT_TRUE(bWITHMULTITHREAD);
  EXPECT_EQ(iNUMBEROFLAMMTHREADS, 3);

  ui().ClearLog();
  EXPECT_TRUE(w.menu.Find(542)->checked);  // no regularisation on: "None" shows it from the start
  // "None" is a choice among regularisations: picking it again does not uncheck it, and picking it
  // after 295 clears that one.
  w.Find(542);                             // and the command changes nothing
  EXPECT_TRUE(w.menu.Find(542)->checked);
  EXPECT_FALSE(w.menu.Find(295)->checked);
  w.Find(295);
  EXPECT_TRUE(bMaxEntRegularization);
  EXPECT_TRUE(w.menu.Find(295)->checked);
  w.Find(542);
  EXPECT_FALSE(bMaxEntRegularization);
  EXPECT_TRUE(w.menu.Find(542)->checked);
  EXPECT_FALSE(w.menu.Find(295)->checked);
}

TEST_F(ShellTest, CriticalChiSquareReport) {
  TXLAWindow& w = Start();
  ui().ClearLog();
  // The answers are the confidence level, the number of points and the number of parameters. The
  // report derives degf1 = 10 and degf2 = 100 - 10 = 90 from them and shows 0.683 as 68.3%.
  ui().PushText("0.683");
  ui().PushText("100");
  ui().PushText("10");
  w.Find(882);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "CALCULATE CRITICAL RED. CHI-SQUARE");
  EXPECT_NE(boxes[0].text.find("with degf1=10, degf2=90, n=100, p=10"), std::string::npos);
  EXPECT_NE(boxes[0].text.find("at a 68.3% confidence level"), std::string::npos);
}

}  // namespace
