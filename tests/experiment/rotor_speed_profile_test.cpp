// Rotor speed profiles: speed-step files, the ramp check and its repair, the check against scan
// headers, and the equilibrium method file with its rows companion and read-back.
#include "experiment/rotor_speed_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/testing.h"

namespace {

using testing_support::ReadFile;

// Loads step tables from small text files and checks what the profile holds in memory, what it
// writes to disk and what it tells the user. Most tests start from TwoSteps(), whose path goes
// into the loader; Scans() builds the headers a profile is compared with. Dialogs go through the
// scripted ui(): answers are queued before the call that asks for them, and the log is read
// afterwards. googletest builds a new fixture object for each test, so files in dir do not carry
// over from one test to the next.
class RotorSpeedProfileTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir dir;
  // The two-step profile: 10000 rpm from 0 s, 20000 rpm from 3600 s, both at 200 rpm/s.
  std::string TwoSteps() const {
    // Each step climbs 10000 rpm at 200 rpm/s, which takes 50 s. The speed is therefore steady
    // from 50 s to 3600 s and again from 3650 s, and the scan times used below depend on these
    // limits.
    return dir.Write("speedsteps.txt", "0 10000 200\n3600 20000 200\n");
  }
};

std::vector<XLAPARAMETER> Scans(const std::vector<std::pair<double, float>>& timeAndSpeed) {
  // The profile code takes 1-based arrays, so there is one element more than there are scans and
  // element 0 keeps its default values.
  std::vector<XLAPARAMETER> scans(timeAndSpeed.size() + 1);
  for (size_t f = 0; f < timeAndSpeed.size(); ++f) {
    scans[f + 1].ElapsedSeconds = timeAndSpeed[f].first;
    scans[f + 1].Omega = timeAndSpeed[f].second;
  }
  return scans;
}

TEST_F(RotorSpeedProfileTest, SpeedStepFileLoadsAndSavesBack) {
  CRotorSpeedProfile p;
  EXPECT_STREQ(p.RotorSpeedProfileName, "speedsteps.txt");
  EXPECT_FLOAT_EQ(p.GetFinalRotorSpeed(), 0.0f);
  const std::string path = TwoSteps();
  ASSERT_TRUE(p.LoadRotorSpeedProfile(path.c_str()));
  EXPECT_TRUE(p.bVariableRotorSpeed);
  ASSERT_EQ(p.nspeeds, 2);
  EXPECT_TRUE(p.CheckInternalConsistency(false));
  EXPECT_FLOAT_EQ(p.GetFinalRotorSpeed(), 20000.0f);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  const std::string copy = dir.File("copy.txt");
  ASSERT_TRUE(p.SaveRotorSpeedProfile(copy.c_str()));
  EXPECT_STREQ(p.RotorSpeedProfileName, copy.c_str());
  // The input was separated by spaces; the writer uses tabs and six decimals, and the loader must
  // accept both forms.
  EXPECT_EQ(ReadFile(copy), "0.000000\t10000.000000\t200.000000\n3600.000000\t20000.000000\t200.000000\n");
  CRotorSpeedProfile q;
  q.CopyCRotorSpeedProfile(&p);
  // Erasing the source after the copy shows that q holds its own step data.
  p.EraseProfile();
  EXPECT_EQ(q.nspeeds, 2);
  EXPECT_FLOAT_EQ(q.speedchangetimes[2], 3600.0f);
  // A single valid step stays loaded but is no variable profile.
  EXPECT_FALSE(q.LoadRotorSpeedProfile(dir.Write("one.txt", "0 30000 300\n").c_str()));
  EXPECT_EQ(q.nspeeds, 1);
}

TEST_F(RotorSpeedProfileTest, ALongPathIsKeptWhole) {
  // Names were once held in 260 characters: a save went to the shortened path.
  const std::string sub = std::string(150, 'p') + "/" + std::string(150, 'q');
  std::filesystem::create_directories(dir.path() / sub);
  const std::string path = dir.File(sub + "/steps.txt");
  CRotorSpeedProfile p;
  ASSERT_TRUE(p.LoadRotorSpeedProfile(TwoSteps().c_str()));
  ASSERT_TRUE(p.SaveRotorSpeedProfile(path.c_str()));
  EXPECT_EQ(std::string(p.RotorSpeedProfileName), path);
  CRotorSpeedProfile q;
  ASSERT_TRUE(q.LoadRotorSpeedProfile(path.c_str()));
  EXPECT_EQ(std::string(q.RotorSpeedProfileName), path);
}

TEST_F(RotorSpeedProfileTest, BadSpeedStepFiles) {
  const std::string cases[] = {
      dir.Write("empty.txt", ""),                          // one counted line, acceleration 0
      dir.Write("blank.txt", "0 10000 200\n3600 20000 200\n\n"),  // a blank trailing line
  };
  for (const std::string& path : cases) {
    // The log is emptied for each case so that the count of one box below belongs to this file
    // alone.
    ui().ClearLog();
    CRotorSpeedProfile p;
    EXPECT_FALSE(p.LoadRotorSpeedProfile(path.c_str()));
    // Rejection drops everything, even the two good steps of blank.txt, unlike the single valid
    // step above, which stays loaded.
    EXPECT_EQ(p.nspeeds, 0);
    auto boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\n\aAttention: bad speedstep data in " + path);
    EXPECT_EQ(std::string(p.errorstring), boxes[0].text);
  }
}

TEST_F(RotorSpeedProfileTest, ShortStepIsRepairedAndSavedUnderNewName) {
  const std::string path = dir.Write("short.txt", "0 10000 200\n30 20000 200\n");
  CRotorSpeedProfile p;
  // A repair still counts as a successful load. Step 2 at 30 s would begin before the 50 s ramp of
  // step 1 is over, so it is moved to 50 s.
  ASSERT_TRUE(p.LoadRotorSpeedProfile(path.c_str()));
  EXPECT_FLOAT_EQ(p.speedchangetimes[2], 50.0f);  // ramp of step 1: 10000 / 200 s
  EXPECT_EQ(std::string(p.RotorSpeedProfileName), path + "_fixed");
  EXPECT_EQ(ReadFile(path + "_fixed"), "0.000000\t10000.000000\t200.000000\n50.000000\t20000.000000\t200.000000\n");
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ERROR: rotor speed profile " + path + " fixed in " + path + "_fixed");
}

TEST_F(RotorSpeedProfileTest, ScansAgainstTheProfile) {
  CRotorSpeedProfile p;
  ASSERT_TRUE(p.LoadRotorSpeedProfile(TwoSteps().c_str()));
  // At 20 s the rotor is still in the 50 s ramp, so the scan is refused although its speed equals
  // the set speed.
  std::vector<XLAPARAMETER> inRamp = Scans({{20, 10000}});
  EXPECT_FALSE(p.CheckConsistencyWithXpData(1, inRamp.data()));
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "inconsistent file 1 (t = 20.000000, om = 10000.000000) with speed step 1");
  ui().ClearLog();
  std::vector<XLAPARAMETER> good = Scans({{100, 10005}, {5000, 19995}});
  EXPECT_TRUE(p.CheckConsistencyWithXpData(2, good.data()));
  // A deviation of 5 rpm passed above, while 10 rpm fails here. This mismatch opens no box, unlike
  // the scan taken during the ramp.
  std::vector<XLAPARAMETER> offSpeed = Scans({{100, 10010}});
  EXPECT_FALSE(p.CheckConsistencyWithXpData(1, offSpeed.data()));
  EXPECT_TRUE(ui().LogOf("messagebox").empty());

  // 10009 and 9995 lie 14 rpm apart, yet each is within 10 rpm of the first scan, so the speed
  // counts as constant. A difference of exactly 10 counts as variable.
  std::vector<XLAPARAMETER> same = Scans({{0, 10000}, {1, 10009}, {2, 9995}});
  EXPECT_FALSE(CheckXPVariableRotorspeed(3, same.data()));
  std::vector<XLAPARAMETER> differ = Scans({{0, 10000}, {1, 10010}});
  EXPECT_TRUE(CheckXPVariableRotorspeed(2, differ.data()));
}

TEST_F(RotorSpeedProfileTest, MethodFileOfTheTwoStepProfileAndItsReadBack) {
  CRotorSpeedProfile p;
  ASSERT_TRUE(p.LoadRotorSpeedProfile(TwoSteps().c_str()));
  const std::string equ = dir.File("run.equ");
  // Removing the source file means that a speedsteps.txt found later can only come from the
  // read-back.
  std::remove(dir.File("speedsteps.txt").c_str());
  ASSERT_TRUE(p.SaveRotorSpeedProfileEQU(equ.c_str(), 120, 20, 10, 50, true));
  // Each row is six lines, with times as h:mm. The two rows at 10000 rpm last 0:01 + 0:59 = 3600
  // s, which is when step 2 starts.
  std::string expected =
      "10000\n200\n0:01\n20\n22\nNO\n"
      "10000\n200\n0:59\n20\n0\nNO\n"
      "20000\n200\n0:01\n20\n10\nNO\n"
      "20000\n200\nhold\n20\n0\nNO\n";
  // Unused rows are padded up to 100, and the last one has no line end. The rows companion below
  // lists just the four rows in use.
  for (int row = 5; row <= 100; ++row) expected += row < 100 ? "0\n400\n0:00\n20\n0\nNO\n" : "0\n400\n0:00\n20\n0\nNO";
  EXPECT_EQ(ReadFile(equ), expected);
  EXPECT_EQ(ReadFile(dir.File("run.MethodRows.txt")),
            "10000\t200\t0:01\t20\t22\n10000\t200\t0:59\t20\t0\n20000\t200\t0:01\t20\t10\n20000\t200\thold\t20\t0\n");
  // The read-back wrote the steps beside the method file without asking for the cycle time.
  EXPECT_EQ(ReadFile(dir.File("speedsteps.txt")),
            "0.000000\t10000.000000\t200.000000\n3600.000000\t20000.000000\t200.000000\n");
  // Row 1 has 22 scans, but row 2 keeps the same speed, so their duration is not needed to place
  // step 2.
  EXPECT_TRUE(ui().LogOf("prompt").empty());
  CRotorSpeedProfile back;
  ASSERT_TRUE(back.LoadRotorSpeedProfileEQU(equ.c_str()));
  ASSERT_EQ(back.nspeeds, 2);
  EXPECT_FLOAT_EQ(back.speedchangetimes[2], 3600.0f);
  EXPECT_FLOAT_EQ(back.newspeeds[2], 20000.0f);
  EXPECT_STREQ(back.RotorSpeedProfileName, "speedsteps.txt");
}

TEST_F(RotorSpeedProfileTest, MethodFileAsksForTheCycleTimeWhenScansPrecedeASpeedChange) {
  // Row 1 has 5 scans and row 2 another speed: the scans' time goes into the step times.
  std::string equ = "10000\n200\n0:01\n20\n5\nNO\n20000\n200\n0:01\n20\n10\nNO\n20000\n200\nhold\n20\n0\nNO";
  const std::string path = dir.Write("scans.equ", equ);
  // This answers the cycle time prompt with 120 s and has to be queued before the load.
  ui().PushText("120");
  CRotorSpeedProfile p;
  ASSERT_TRUE(p.LoadRotorSpeedProfileEQU(path.c_str()));
  auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].caption, "CREATE SPEEDSTEPS from EQU");
  ASSERT_EQ(p.nspeeds, 2);
  // T = 60 + 5 x 120 = 660 when step 2 starts; its own delay and step 1's scans then cancel.
  EXPECT_FLOAT_EQ(p.speedchangetimes[2], 660.0f);
  // Cancelling leaves the profile as it was.
  ui().PushCancel();
  EXPECT_FALSE(p.LoadRotorSpeedProfileEQU(path.c_str()));
  EXPECT_EQ(p.nspeeds, 2);
}

TEST_F(RotorSpeedProfileTest, FiftyStepsAreRefusedForAMethodFile) {
  // The arrays are 1-based, so 50 steps need 51 elements.
  std::vector<float> t(51), v(51), a(51);
  for (int s = 1; s <= 50; ++s) {
    t[s] = 3600.0f * float(s - 1);
    v[s] = 1000.0f * float(s);
    a[s] = 200;
  }
  CRotorSpeedProfile p;
  p.CreateRotorSpeedProfile(50, t.data(), v.data(), a.data());
  // The two-step profile filled two rows per step; at that rate 50 steps would take all 100 rows.
  EXPECT_FALSE(p.SaveRotorSpeedProfileEQU(dir.File("big.equ").c_str(), 120, 20, 10, 50, false));
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "too many speed steps");
  EXPECT_EQ(boxes[0].caption, "CALCULATE MINIMUM TIME TO EQ");
}

TEST_F(RotorSpeedProfileTest, RotorStretchRescalesEverySpeed) {
  CRotorSpeedProfile p;
  ASSERT_TRUE(p.LoadRotorSpeedProfile(TwoSteps().c_str()));
  const std::string out = dir.File("stretched.txt");
  // new = floor(sqrt(r / (r - k v^2 1e-6)) v): r = 6.5, k = 1e-3.
  ASSERT_TRUE(p.TranslateAndSave(6.5f, 1e-3f, out.c_str()));
  EXPECT_FLOAT_EQ(p.newspeeds[1], 10077.0f);  // sqrt(6.5 / 6.4) x 10000 = 10077.8
  EXPECT_FLOAT_EQ(p.newspeeds[2], 20645.0f);  // sqrt(6.5 / 6.1) x 20000 = 20645.3
}

}  // namespace
