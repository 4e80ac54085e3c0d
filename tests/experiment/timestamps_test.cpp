/*
 * Compares the time span recorded in scan headers with the span between the times of the scan
 * files, and checks when a mismatch is reported, skipped or answered with a message. Make prepares
 * three scans with chosen spans; the checks then run on them, and the log of the simulated user
 * interface shows which boxes appeared. The file name table, the threshold and the automatic-check
 * preference are state outside the experiment, so some tests also look at what a call leaves
 * there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "experiment/experiment.h"
#include "experiment/state.h"
#include "experiment/timestamps.h"
#include "experiment_fixture.h"
#include "platform/files.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "support/testing.h"

using experiment_test::FillScans;

namespace {

// File times are counted in nanoseconds.
constexpr std::int64_t kSecond = 1000000000;

class TimestampTest : public testing_support::VelcaroTest {
 protected:
  // Three scans written in time order at file times 0, fileSpan / 2 and fileSpan (s) after a
  // fixed start, recording RealTime 1000, 1000 + recordedSpan / 2 and 1000 + recordedSpan.
  void Make(CExperiment& x, double recordedSpan, double fileSpan, bool writeFiles = true) {
    FillScans(x, 3, 5, 6.0f, 0.01f, [](int, int) { return 0.0f; });
    const std::string dir = tmp.path().string();
    // The names here must match ppDataFileNames below: a quoted directory, then one quoted list
    // with blanks between the names.
    std::snprintf(x.LoadFilenamesString, 260000, "\"%s\" \" a.ra1 b.ra1 c.ra1\"", dir.c_str());
    const char* names[] = {"a.ra1", "b.ra1", "c.ra1"};
    for (int i = 1; i <= 3; ++i) {
      x.ppDataFileNames[i] = new char[256]();
      std::strcpy(x.ppDataFileNames[i], names[i - 1]);
      // A recorded span of 3600 gives 1000, 2800 and 4600.
      x.pAllParams[i].RealTime = 1000 + recordedSpan * (i - 1) / 2;
      if (!writeFiles) continue;
      const std::string path = tmp.Write(names[i - 1], "scan\n");
      platform::FileTimes t;
      // The offset is turned into an integer before it is added: the sum, about 1.7e18, is too
      // large for a double to hold to the nanosecond.
      t.access = t.write = 1700000000 * kSecond + static_cast<std::int64_t>(fileSpan * (i - 1) / 2 * kSecond);
      // A failed ASSERT leaves Make only, which must return void for it; the calling test goes on.
      ASSERT_TRUE(platform::SetFileTimes(path, t));
    }
  }
  testing_support::TempDir tmp;
  TXLAWindow window;
  // Item 600 is in the main menu only.
  void SetUp() override {
    VelcaroTest::SetUp();
    // The preference test reads the check mark of item 600, so the menu has to be loaded first.
    window.LoadEditionMenu(0);
  }
};

TEST_F(TimestampTest, FileSpanAboveTheThresholdIsReported) {
  CExperiment x;
  Make(x, 3600, 3620);
  float factor = 1;
  EXPECT_TRUE(x.CheckIsTimestampBad(&window, &factor));
  EXPECT_FLOAT_EQ(factor, 3620.0f / 3600.0f);
  char text[32];
  std::snprintf(text, sizeof text, "%f", factor);
  EXPECT_STREQ(text, "1.005556");
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  // The check works with a table outside the experiment and must leave none behind.
  EXPECT_EQ(iFileNamesTableSize, 0);
  EXPECT_EQ(ppLoadFileNamesTable, nullptr);
}

TEST_F(TimestampTest, SpansWithinTheThresholdAreAccepted) {
  // The ratios are about 1.0028, 0.9972 and 0.5. Even half the recorded span passes, so a file
  // span that is too short is not reported.
  for (double fileSpan : {3610.0, 3590.0, 1800.0}) {
    CExperiment x;
    Make(x, 3600, fileSpan);
    float factor = 1;
    EXPECT_FALSE(x.CheckIsTimestampBad(&window, &factor)) << fileSpan;
  }
}

TEST_F(TimestampTest, ElapsedDifferencesAreHandedOut) {
  CExperiment x;
  Make(x, 3600, 3620);
  // Starts as true so that the false expected below has to be written by the call.
  bool errors = true;
  double* recorded = nullptr;
  double* file = nullptr;
  const double factor = x.CheckElapsedTimesAgainstFileStamp(&errors, &recorded, &file);
  EXPECT_FALSE(errors);
  EXPECT_NEAR(factor, 3620.0 / 3600.0, 1e-12);
  EXPECT_EQ(recorded[1], 0);
  EXPECT_NEAR(recorded[2], 1800, 1e-9);
  EXPECT_NEAR(file[2], 1810, 1e-6);
  EXPECT_NEAR(file[3], 3620, 1e-6);
  // The caller owns both arrays and frees them with the bounds 1 to 3 they were made with.
  free_dvector(recorded, 1, 3);
  free_dvector(file, 1, 3);
}

TEST_F(TimestampTest, MarkedFirstAndLastScansAreNotChecked) {
  CExperiment x;
  // A file span twice the recorded one would be reported if it were checked.
  Make(x, 3600, 7200, false);  // no files: any attempt to open one would be reported
  std::strcpy(x.pAllParams[1].commentline, "run 1 [T OK]");
  std::strcpy(x.pAllParams[3].commentline, "run 1 [TIMESTAMP CORRECTED by 1.01]");
  std::strcpy(x.pAllParams[2].commentline, "run 1 [T OK]");
  float factor = 1;
  EXPECT_FALSE(x.CheckIsTimestampBad(&window, &factor));
  EXPECT_TRUE(ui().Log().empty());
}

TEST_F(TimestampTest, MarkedFirstScanWithUnmarkedMiddleIsInconsistent) {
  CExperiment x;
  // Equal spans would give a ratio of 1, so the true result below can come only from the missing
  // mark on scan 2. The factor 0 then stands for no ratio at all.
  Make(x, 3600, 3600, false);
  std::strcpy(x.pAllParams[1].commentline, "[T OK]");
  std::strcpy(x.pAllParams[3].commentline, "[T OK]");
  float factor = 1;
  EXPECT_TRUE(x.CheckIsTimestampBad(&window, &factor));
  EXPECT_EQ(factor, 0.0f);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Attention: some scans time corrected, others not");
  // An unmarked first scan never counts as inconsistent.
  bool inconsistent = true;
  std::strcpy(x.pAllParams[1].commentline, "");
  std::strcpy(x.pAllParams[2].commentline, "[T OK]");
  EXPECT_FALSE(x.AllScansTimeStampCorrected(&inconsistent));
  EXPECT_FALSE(inconsistent);
}

TEST_F(TimestampTest, ShortRecordedSpanGivesNoInformation) {
  CExperiment x;
  // The ratio 100 / 59, about 1.69, would be far above the threshold, but 59 s recorded is too
  // short to judge; the result is a message and false.
  Make(x, 59, 100);
  float factor = 1;
  EXPECT_FALSE(x.CheckIsTimestampBad(&window, &factor));
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Attention: no time stamp information available");
  EXPECT_EQ(boxes[0].caption, "CHECK TIME STAMP");
}

TEST_F(TimestampTest, MissingScanFileIsReportedAndPasses) {
  CExperiment x;
  Make(x, 3600, 3620);
  std::remove(tmp.File("c.ra1").c_str());
  float factor = 1;
  EXPECT_FALSE(x.CheckIsTimestampBad(&window, &factor));
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\n\aAttention: could not open " + tmp.File("c.ra1"));
}

TEST_F(TimestampTest, EquilibriumScansAreMarkedNotChecked) {
  CExperiment x;
  // The ratio would be 2.5 and no files exist, so an empty log shows that equilibrium scans skip
  // the comparison.
  Make(x, 3600, 9000, false);
  x.ExperimentType = SEDEQUILIBRIUM;
  float factor = 1;
  EXPECT_FALSE(x.CheckIsTimestampBad(&window, &factor));
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(x.pAllParams[i].bTimeCorrectionOK);
  EXPECT_TRUE(ui().Log().empty());
}

TEST_F(TimestampTest, ReducedNameTableLeavesOneSetOut) {
  CExperiment x;
  Make(x, 3600, 3600, false);
  // Reverses the time order: the table follows CTIMEORDER, so c.ra1 comes first and a.ra1 last,
  // with b.ra1 left out.
  x.CTIMEORDER[1] = 3;
  x.CTIMEORDER[3] = 1;
  x.MakeReducedLoadFileNameTable(2);
  ASSERT_EQ(iFileNamesTableSize, 2);
  EXPECT_EQ(std::string(ppLoadFileNamesTable[1]), tmp.File("c.ra1"));
  EXPECT_EQ(std::string(ppLoadFileNamesTable[2]), tmp.File("a.ra1"));
  // The table does not belong to x and would outlast it, so it is released here.
  x.DeleteLoadFileNameTable();
  EXPECT_EQ(ppLoadFileNamesTable, nullptr);
}

TEST_F(TimestampTest, CommandStoresThePreference) {
  // The sign holds the choice and the size holds the threshold's excess over 1 in steps of
  // 0.00001, so 0.005 is about 500. In binary 1.005 lies slightly below its decimal value, which
  // fits the 499.
  EXPECT_EQ(TimestampPreferenceValue(false, 1.005), -500);
  EXPECT_EQ(TimestampPreferenceValue(true, 1.005), 499);
  // Answers are queued before the command, which asks for them while it runs.
  ui().PushButton(platform::Answer::No);
  window.CmCheckTimestamps();
  EXPECT_FALSE(bAlwaysCheckFileTimestamp);
  EXPECT_EQ(window.lastIniIndex, 10);
  EXPECT_EQ(window.lastIniValue, -500);
  EXPECT_FALSE(window.IsMenuItemChecked(600));
  ui().PushButton(platform::Answer::Yes);
  // Yes leads to a second question, for the threshold, so this run needs a text as well.
  ui().PushText("1.01");
  window.CmCheckTimestamps();
  EXPECT_TRUE(bAlwaysCheckFileTimestamp);
  EXPECT_NEAR(TIMESTAMPTHRESHOLD, 1.01, 1e-6);
  // Computed from the stored threshold, not from 1.01, so that rounding on storing cannot shift
  // the expected value.
  EXPECT_EQ(window.lastIniValue, TimestampPreferenceValue(true, TIMESTAMPTHRESHOLD));
  EXPECT_TRUE(window.IsMenuItemChecked(600));
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "Always Check Timestamps Automatically?");
  EXPECT_EQ(boxes[0].caption, "SET PREFERENCE");
}

}  // namespace
