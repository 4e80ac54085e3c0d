/*
 * Writes small scan files into a temporary folder, loads them with CExperiment::LoadXLAData and
 * checks what the experiment, the globals and the message-box log hold afterwards. ScanSpec
 * describes one synthetic scan, the fixture's Write turns it into the text the loader reads, and
 * each load gets a folder and a space-separated list of names. Data sets are numbered from 1 in
 * list order, while CTIMEORDER holds the separate order in time. Options such as nskipfiles,
 * bAlwaysCheckFileTimestamp and ScanLoadRunner are globals, so they must be set before the load
 * that is to see them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/scan_state.h"
#include "experiment/state.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "platform/files.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

// One synthetic scan file. The defaults give a valid absorbance scan of 40 points from 5.90 to
// 6.29 cm, so a test sets just the fields it is about.
struct ScanSpec {
  char type = 'R';
  float temperature = 20.0f;
  long rpm = 50000;
  // For a spinning rotor the loader derives ElapsedSeconds from omega2t and the speed; this value
  // then survives as RealTime. It counts directly for scans at rest and for the file time check.
  long elapsed = 1000;       // s, as the instrument wrote it
  // Written with five significant digits, so a test that compares times exactly needs a value that
  // fits them, such as 2.742e11.
  double omega2t = 1e10;     // rad^2/s
  int points = 40;
  float r0 = 5.90f;          // cm
  float dr = 0.01f;          // cm
  float value = 0.5f;        // signal (second column)
  float reference = 0.0f;    // third column
  std::string comment = "test scan";
};

// Fixture with its own folder and window for each test. Tests share no files, so names such as
// a.RA1 can be used again.
class LoadScanSetTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    // Files written one right after the other carry nearly equal file times whatever elapsed times
    // they state, which the time check could report as an extra message box. The tests about that
    // check switch it on themselves.
    bAlwaysCheckFileTimestamp = false;
  }
  std::string Write(const std::string& name, const ScanSpec& s) {
    std::string text = s.comment + "\n";
    char line[256];
    std::snprintf(line, sizeof line, "%c 1 %2.1f %ld %ld %1.4e 280 1\n", s.type, s.temperature, s.rpm,
                  s.elapsed, s.omega2t);
    text += line;
    for (int j = 0; j < s.points; ++j) {
      // The radius comes out with four decimals after three spaces, as in "   5.9300". The last
      // test searches for exactly that text to damage a line, so a change of format here has to be
      // made there too.
      const float r = s.r0 + s.dr * j;
      // Radius, value and a third column (the reference of intensity scans, else a deviation).
      std::snprintf(line, sizeof line, "   %1.4f  %1.5e   %1.5e \n", r, s.value + 0.001 * j,
                    s.reference);
      text += line;
    }
    return tmp.Write(name, text);
  }
  std::string Dir() const { return tmp.path().string(); }
  // Scans a.RA1 and b.RA1 in the subfolder prefix, recorded 3600 s apart, whose file times lie
  // fileSpan seconds apart.
  void WriteTimedPair(const std::string& prefix, long long fileSpan) {
    // Elapsed times 1000 and 4600 s give the 3600 s. The omega2t values lie only about 365 s apart
    // at 50000 rpm, so they don't stand for the same interval; they just keep the two scans
    // distinct in time.
    ScanSpec s;
    s.elapsed = 1000;
    const std::string a = Write(prefix + "a.RA1", s);
    s.elapsed = 4600;
    s.omega2t = 2e10;
    const std::string b = Write(prefix + "b.RA1", s);
    platform::FileTimes t;
    // File times count in nanoseconds, hence the factor 1000000000 on the seconds.
    t.access = t.write = 1700000000LL * 1000000000LL;
    // A failed ASSERT here leaves this helper but not the calling test, which goes on with the
    // failure recorded.
    ASSERT_TRUE(platform::SetFileTimes(a, t));
    // The compound assignment moves the write time on by fileSpan and then copies it to the access
    // time, so both stamps of b.RA1 agree.
    t.access = t.write += fileSpan * 1000000000LL;
    ASSERT_TRUE(platform::SetFileTimes(b, t));
  }
  testing_support::TempDir tmp;
  TXLAWindow window;
};

// With nskipfiles = 3 the first file and every third one after it are taken: 1, 4 and 7 of the
// seven.
TEST_F(LoadScanSetTest, EveryNthFileIsLoaded) {
  std::string list;
  for (int k = 1; k <= 7; ++k) {
    ScanSpec s;
    s.elapsed = 1000 * k;
    s.omega2t = 1e9 * k;
    // A different signal in each file shows which one was read: set 2 must start with 0.4, the
    // value of file 4.
    s.value = 0.1f * k;
    const std::string name = "0000" + std::to_string(k) + ".RA1";
    Write(name, s);
    list += (k > 1 ? " " : "") + name;
  }
  nskipfiles = 3;
  CExperiment x;
  x.ExperimentType = SEDVELOCITY;
  ASSERT_TRUE(x.LoadXLAData(&window, Dir().c_str(), list.c_str()));
  ASSERT_EQ(x.NFILES, 3);
  EXPECT_STREQ(x.ppDataFileNames[1], "00001.RA1");
  EXPECT_STREQ(x.ppDataFileNames[2], "00004.RA1");
  EXPECT_STREQ(x.ppDataFileNames[3], "00007.RA1");
  // The stored list names the files really loaded, not the seven requested. It consists of the
  // quoted folder and a second quoted part in which each name follows a space.
  EXPECT_EQ(std::string(x.LoadFilenamesString), "\"" + Dir() + "\" \" 00001.RA1 00004.RA1 00007.RA1\"");
  EXPECT_NEAR(x.ppAData[2][1], 0.4f, 1e-6);
  EXPECT_EQ(x.DataType, ABSORBANCE);
  EXPECT_TRUE(x.bIsLoaded);
  EXPECT_EQ(NotesFileName, Dir() + "/notes.RA1");
  EXPECT_EQ(std::string(x.ExperimentFileName), Dir() + "/...");
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(LoadScanSetTest, ElapsedTimeComesFromOmegaSquareT) {
  ScanSpec a, b;
  a.omega2t = 2.742e11;
  a.elapsed = 12000;  // the file's own time is ignored
  b.omega2t = 3e11;
  Write("a.RA1", a);
  Write("b.RA1", b);
  CExperiment x;
  x.ExperimentType = SEDVELOCITY;
  ASSERT_TRUE(x.LoadXLAData(&window, Dir().c_str(), "a.RA1 b.RA1"));
  // Repeats the conversion in single precision on purpose. 50000 rpm is about 5236 rad/s, so
  // 2.742e11 / 2.7416e7 gives about 10001.5 s; rounding to float can shift this by around 1e-3 s,
  // far more than the 1e-6 allowed below, so a version in double could miss the loader's result.
  const float omega = static_cast<float>((1.0 / 60.0) * 2.0 * 3.1415927 * 50000.0);
  const double expected = 2.742e11 / static_cast<double>(omega * omega);
  EXPECT_NEAR(expected, 10001.5, 0.2);
  EXPECT_NEAR(x.pAllParams[1].ElapsedSeconds, expected, 1e-6);
  EXPECT_EQ(x.pAllParams[1].OmSquareTime, x.pAllParams[1].ElapsedSeconds);
  // The time stated in the file isn't lost: it is kept here beside the derived one.
  EXPECT_EQ(x.pAllParams[1].RealTime, 12000.0);
}

TEST_F(LoadScanSetTest, ScansAreOrderedInTimeWhateverTheFileOrder) {
  // The times 3, 1, 2, 1 (e10) belong to sets 1 to 4. Sorted, they give the sets 2, 4, 3, 1: the
  // index of CTIMEORDER is the rank and its value the set number.
  const double times[] = {3e10, 1e10, 2e10, 1e10};
  std::string list;
  for (int k = 0; k < 4; ++k) {
    ScanSpec s;
    s.omega2t = times[k];
    const std::string name = "s" + std::to_string(k + 1) + ".RA1";
    Write(name, s);
    list += (k ? " " : "") + name;
  }
  CExperiment x;
  x.ExperimentType = SEDVELOCITY;
  ASSERT_TRUE(x.LoadXLAData(&window, Dir().c_str(), list.c_str()));
  // Equal times (sets 2 and 4) keep their load order.
  EXPECT_EQ(x.CTIMEORDER[1], 2);
  EXPECT_EQ(x.CTIMEORDER[2], 4);
  EXPECT_EQ(x.CTIMEORDER[3], 3);
  EXPECT_EQ(x.CTIMEORDER[4], 1);
  EXPECT_STREQ(x.ppDataFileNames[1], "s1.RA1");  // the sets keep the load order
  ASSERT_NE(x.pDataPlot, nullptr);
  // The plot counts its curves from 0 and gets them in time order, so its first curve is that of
  // set 2, the earliest scan.
  EXPECT_EQ(x.pDataPlot->GetpData(0), x.ppCurves[2]);
}

// The same single file is refused as a velocity experiment and accepted as an equilibrium one, so
// the refusal depends on the experiment type and not on the file.
TEST_F(LoadScanSetTest, SingleFileOnlyForEquilibrium) {
  Write("eq.RA1", ScanSpec());
  CExperiment v;
  v.ExperimentType = SEDVELOCITY;
  EXPECT_FALSE(v.LoadXLAData(&window, Dir().c_str(), "eq.RA1"));
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "only one file selected");
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_EQ(v.NFILES, 0);

  CExperiment e;
  e.ExperimentType = SEDEQUILIBRIUM;
  ASSERT_TRUE(e.LoadXLAData(&window, Dir().c_str(), "eq.RA1"));
  EXPECT_EQ(e.NFILES, 1);
  ASSERT_NE(e.ppMultiLocalConcentrations, nullptr);
  EXPECT_EQ(e.ppMultiLocalConcentrations[1][8], defaultconc);
  EXPECT_EQ(e.ppMultiLocalExtraConcs[1][NEXTRACONCS], 0.0f);
}

// The first file is valid and the second missing, so the test also shows that a failed load keeps
// nothing of the scans named before the failure.
TEST_F(LoadScanSetTest, MissingFileLeavesNoData) {
  Write("a.RA1", ScanSpec());
  CExperiment x;
  x.ExperimentType = SEDVELOCITY;
  EXPECT_FALSE(x.LoadXLAData(&window, Dir().c_str(), "a.RA1 gone.RA1"));
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Dir() + "/gone.RA1\nthe file cannot be found");
  EXPECT_EQ(boxes[0].caption, "LOAD ERROR");
  EXPECT_FALSE(x.bIsLoaded);
  EXPECT_EQ(x.DataType, NODATA);
  EXPECT_EQ(x.NFILES, 0);
  EXPECT_EQ(x.ppRData, nullptr);

  // With the locate option the user is asked first; declining ends in the same error.
  ui().ClearLog();
  x.bValidatePathFix = true;
  // The answer has to be queued before the load, because the question comes up inside LoadXLAData.
  ui().PushButton(platform::Answer::No);
  EXPECT_FALSE(x.LoadXLAData(&window, Dir().c_str(), "a.RA1 gone.RA1"));
  boxes = ui().LogOf("messagebox");
  // One box asks for the file and a second reports the error after the No. The log was cleared
  // above, so the box of the first load isn't counted.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "cannot find " + Dir() + "/gone.RA1 - locate manually?");
  EXPECT_EQ(boxes[1].caption, "LOAD ERROR");
}

TEST_F(LoadScanSetTest, IntensityScansKeepTheirReferences) {
  ScanSpec s;
  s.type = 'I';
  s.value = 3.0f;
  s.reference = 2.0f;
  Write("i1.IP1", s);
  s.omega2t = 2e10;
  Write("i2.IP1", s);
  CExperiment x;
  x.ExperimentType = SEDVELOCITY;
  // Starts from false so that the true found after the load must have been set by the load.
  x.bConstantInitial = false;
  ASSERT_TRUE(x.LoadXLAData(&window, Dir().c_str(), "i1.IP1 i2.IP1"));
  EXPECT_EQ(x.DataType, INTENSITY);
  EXPECT_TRUE(x.bConstantInitial);
  // The reader's second value column is the data, its first the reference.
  EXPECT_FLOAT_EQ(x.ppAData[1][1], 2.0f);
  EXPECT_FLOAT_EQ(x.ppADataRef[1][1], 3.0f);
  ASSERT_NE(x.ppCurvesRef[2], nullptr);
  ASSERT_NE(x.ppCYRef[2], nullptr);
  // Four curves: a data curve and a reference curve for each of the two scans.
  EXPECT_EQ(x.pDataPlot->GetKurvenZahl(), 4);
  // The grid holds pseudo-absorbances log10(I / Iref).
  EXPECT_TRUE(x.bNewCommonData);
  // At 5.910 cm lies the second point of the file (j = 1), where the first value column holds 3.0
  // + 0.001 and the other still 2.0. Hence log10(2.0 / 3.001), about -0.176.
  EXPECT_NEAR(x.ppACommonGridAbs[1][10], std::log10(2.0 / 3.001), 1e-4);  // grid point 5.910 cm
}

// Loads the same two files three times into one experiment; what differs is the state the previous
// load or the test left behind.
TEST_F(LoadScanSetTest, ReloadKeepsMeniscusAndBottomUnlessTheDataWereCorrelations) {
  ScanSpec s;
  Write("a.RA1", s);
  s.omega2t = 2e10;
  Write("b.RA1", s);
  CExperiment x;
  x.ExperimentType = SEDVELOCITY;
  ASSERT_TRUE(x.LoadXLAData(&window, Dir().c_str(), "a.RA1 b.RA1"));
  EXPECT_FLOAT_EQ(x.Meniscus, 5.90f);
  // The last of the 40 points lies 39 steps of 0.01 cm beyond the first, at 6.29 cm.
  EXPECT_FLOAT_EQ(x.Bottom, 5.90f + 0.39f);
  // Both values lie inside the data and differ from its ends, so a reload that took them from the
  // files again would show. The fitting limits then follow 0.005 cm inside them: 5.955 and 6.195.
  x.Meniscus = 5.95f;
  x.Bottom = 6.2f;
  ASSERT_TRUE(x.LoadXLAData(&window, Dir().c_str(), "a.RA1 b.RA1"));
  EXPECT_FLOAT_EQ(x.Meniscus, 5.95f);
  EXPECT_FLOAT_EQ(x.Bottom, 6.2f);
  EXPECT_NEAR(x.FitLeftLim, 5.955f, 1e-6);
  EXPECT_NEAR(x.FitRightLim, 6.195f, 1e-6);
  EXPECT_EQ(x.iVelBoundMin[1], x.pFitLeftLimInd[1]);
  EXPECT_EQ(x.iVelBoundMax[2], x.pFitRightLimInd[2]);
  // Only the type is changed, not the files or the meniscus, so the return from 5.95 to 5.90 is
  // due to the type found at the start of the load.
  x.DataType = AUTOCORRELATIONFCT;
  ASSERT_TRUE(x.LoadXLAData(&window, Dir().c_str(), "a.RA1 b.RA1"));
  EXPECT_FLOAT_EQ(x.Meniscus, 5.90f);
}

TEST_F(LoadScanSetTest, MultiSpeedEquilibriumKeepsItsRotorStretch) {
  ScanSpec s;
  s.rpm = 3000;
  Write("a.RA1", s);
  s.rpm = 60000;
  Write("b.RA1", s);
  CExperiment x;
  x.ExperimentType = MULTISEDEQ;
  // The rotor has to be known before the load, since the stretch is expected to be there as soon
  // as the load returns.
  x.Rotor = EIGHTHOLE;
  ASSERT_TRUE(x.LoadXLAData(&window, Dir().c_str(), "a.RA1 b.RA1"));
  ASSERT_NE(x.piStretch, nullptr);
  // Set 2 is the scan at 60000 rpm, the faster of the two.
  EXPECT_EQ(x.piStretch[2], 34);
  EXPECT_EQ(x.ppMultiLocalConcentrations[2][1], defaultconc);
}

TEST_F(LoadScanSetTest, TimeStampProblemIsReportedAndTheLoadSucceeds) {
  bAlwaysCheckFileTimestamp = true;
  // The files lie 3620 s apart but the scans 3600 s, and 3620 / 3600 = 1.005556 is the factor the
  // message must show.
  WriteTimedPair("", 3620);
  CExperiment x;
  x.ExperimentType = SEDVELOCITY;
  ASSERT_TRUE(x.LoadXLAData(&window, Dir().c_str(), "a.RA1 b.RA1"));
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "XLA/I file timestamp problem, factor 1.005556:  fix in MARLOK and reload corrected files");
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_TRUE(x.bIsLoaded);
}

TEST_F(LoadScanSetTest, ScansOfADeepDirectoryLoadAndTheirStampsAreChecked) {
  // A directory path of more than 400 characters: paths were once held in 260 characters.
  const std::string sub = std::string(140, 'd') + "/" + std::string(140, 'e') + "/" +
                          std::string(140, 'f');
  std::filesystem::create_directories(tmp.path() / sub);
  const std::string dir = Dir() + "/" + sub;
  ASSERT_GT(dir.size(), 400u);
  bAlwaysCheckFileTimestamp = true;
  // File times as far apart as the recorded times: the check finds nothing to report.
  WriteTimedPair(sub + "/", 3600);
  CExperiment x;
  x.ExperimentType = SEDVELOCITY;
  ASSERT_TRUE(x.LoadXLAData(&window, dir.c_str(), "a.RA1 b.RA1"));
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  // The folder was passed without a closing slash; the experiment stores it with one.
  EXPECT_EQ(std::string(x.pDataDirectory), dir + "/");
  EXPECT_EQ(std::string(x.ExperimentFileName), dir + "/...");
  EXPECT_EQ(x.NFILES, 2);
}

// Scans taken at rest have no omega-square-t time (0/0): loaded together, they keep the times
// their files state and the time order ends.
TEST_F(LoadScanSetTest, ScansAtRestKeepTheirFileTimes) {
  // Speed and omega2t of 0 make the derived time NaN, which compares false with every number and
  // so has no place in a sorted order.
  ScanSpec a, b;
  a.rpm = b.rpm = 0;
  a.omega2t = b.omega2t = 0;
  a.elapsed = 900;
  b.elapsed = 300;
  Write("a.RA1", a);
  Write("b.RA1", b);
  CExperiment x;
  x.ExperimentType = SEDVELOCITY;
  // a.RA1 is listed twice, so the times are 900, 300 and 900. The expected order 2, 1, 3 also
  // shows that equal times keep their load order here.
  ASSERT_TRUE(x.LoadXLAData(&window, Dir().c_str(), "a.RA1 b.RA1 a.RA1"));
  EXPECT_EQ(x.pAllParams[1].ElapsedSeconds, 900.0);
  EXPECT_EQ(x.pAllParams[2].ElapsedSeconds, 300.0);
  EXPECT_EQ(x.CTIMEORDER[1], 2);
  EXPECT_EQ(x.CTIMEORDER[2], 1);
  EXPECT_EQ(x.CTIMEORDER[3], 3);
}

// A value outside what its quantity can be refuses the load with the line that holds it; the
// experiment then holds no data, as after any refused scan.
TEST_F(LoadScanSetTest, ValuesNoScanCanHoldAreRefused) {
  // Each case replaces the type line or the third data point of an otherwise valid scan. The
  // message holds just the beginning of the expected text, so a case may leave out what follows.
  struct Case {
    const char* typeLine;
    const char* lastPoint;
    const char* message;
  };
  // 1e39 is too large for a float and 1e999 even for a double, while 1e10 fits both and breaks
  // only the limit named in its message. The cases thus cover overflow while reading as well as
  // plain range limits.
  const Case cases[] = {
      {"R 1 20.0 1e39 1000 1e10 280 1", "6.0 0.1 0", "line 2: the rotor speed lies beyond 1000000 rpm"},
      {"R 1 20.0 50000 1000 1e10 1e10 1", "6.0 0.1 0", "line 2: the wavelength lies beyond 1000000 nm"},
      {"R 1 20.0 50000 1e999 1e10 280 1", "6.0 0.1 0",
       "line 2: the elapsed time or omega-square-t is not a finite number"},
      {"R 1 1e999 50000 1000 1e10 280 1", "6.0 0.1 0", "line 2: the temperature is not a finite number"},
      {"R 1 20.0 50000 1000 1e10 280 1", "1e7 0.1 0", "point 3: the radius (or wavelength) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeLine);
    ui().ClearLog();
    tmp.Write("bad.RA1", std::string("scan\n") + c.typeLine + "\n5.9 0.1 0\n5.95 0.1 0\n" +
                             c.lastPoint + "\n");
    Write("good.RA1", ScanSpec());
    CExperiment x;
    x.ExperimentType = SEDVELOCITY;
    // The good scan comes first, so the refusal also has to discard a scan that was in order.
    EXPECT_FALSE(x.LoadXLAData(&window, Dir().c_str(), "good.RA1 bad.RA1"));
    const auto boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this compares the start of
    // the text without searching the rest.
    EXPECT_EQ(boxes[0].text.rfind(Dir() + "/bad.RA1\n" + c.message, 0), 0u) << boxes[0].text;
    EXPECT_FALSE(x.bIsLoaded);
    EXPECT_EQ(x.NFILES, 0);
  }
}

// Radii far beyond any cell would need a common grid of 0.001 cm steps of gigabytes: refused.
TEST_F(LoadScanSetTest, CommonGridBeyondItsLimitIsRefused) {
  // From 5.9 to 1e5 cm in steps of 0.001 cm takes about 1e8 points, some fifty times the limit.
  // The file itself is well formed, and the message names the folder because the range belongs to
  // the whole set.
  tmp.Write("far.RA1", "scan\nR 1 20.0 50000 1000 1e10 280 1\n5.9 0.1 0\n1e5 0.2 0\n");
  Write("near.RA1", ScanSpec());
  CExperiment x;
  x.ExperimentType = SEDVELOCITY;
  EXPECT_FALSE(x.LoadXLAData(&window, Dir().c_str(), "near.RA1 far.RA1"));
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Dir() + "\nthe radial range of the scans would need a common grid of "
                                   "more than 2000000 points");
  EXPECT_FALSE(x.bIsLoaded);
  EXPECT_EQ(x.nCommonGrid, 0);
  EXPECT_EQ(x.NFILES, 0);
}

// A load lent threads reads the files at once and takes them in order: the set, its headers and
// every value as the plain load gives them, in each kind of scan; a bad file in the middle fails
// the load with the same message. A load made only to be saved again has the same data and no
// plot.
TEST_F(LoadScanSetTest, ParallelAndUnshownLoadsEqualThePlainLoad) {
  // Stand-alone runner with three threads: thread t does the tasks t, t + 3, t + 6 and so on, so
  // each index below count runs exactly once. Neighbouring files go to different threads and may
  // finish in any order.
  ScanLoadRunner = [](int count, const std::function<void(int)>& body) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
      threads.emplace_back([&, t] {
        for (int k = t; k < count; k += 3) body(k);
      });
    for (std::thread& t : threads) t.join();
  };
  struct Case {
    char type;
    const char* extension;
  };
  for (const Case& c : {Case{'R', "RA1"}, Case{'I', "IP1"}, Case{'P', "IP1"}}) {
    SCOPED_TRACE(c.type);
    std::string list;
    for (int k = 1; k <= 9; ++k) {
      ScanSpec s;
      s.type = c.type;
      // File 1 gets 4500 s and file 9 gets 500 s, and omega2t falls likewise, so the time order is
      // the exact reverse of the load order.
      s.elapsed = 500 * (10 - k);  // out of time order on disk
      s.omega2t = 1e9 * (10 - k);
      s.value = 0.1f * float(k);
      s.reference = 0.01f * float(k);
      // Lengths of 31 to 39 points differ from file to file, so scans stored under the wrong set
      // number would show up in NDAT.
      s.points = 30 + k;
      const std::string name = std::string(1, c.type) + std::to_string(k) + "." + c.extension;
      Write(name, s);
      list += (k > 1 ? " " : "") + name;
    }
    // Loads the set with the given runner and display option and puts the globals back afterwards.
    // The restored runner matters, since the next calls pass ScanLoadRunner itself.
    auto load = [&](CExperiment& x, const ScanTaskRunner& runner, bool unshown) {
      const ScanTaskRunner kept = ScanLoadRunner;
      ScanLoadRunner = runner;
      bLoadScansUnshown = unshown;
      x.ExperimentType = SEDVELOCITY;
      const bool ok = x.LoadXLAData(&window, Dir().c_str(), list.c_str());
      ScanLoadRunner = kept;
      bLoadScansUnshown = false;
      return ok;
    };
    CExperiment plain, parallel, unshown;
    ASSERT_TRUE(load(plain, nullptr, false));
    ASSERT_TRUE(load(parallel, ScanLoadRunner, false));
    ASSERT_TRUE(load(unshown, ScanLoadRunner, true));
    EXPECT_NE(parallel.pDataPlot, nullptr);
    EXPECT_EQ(unshown.pDataPlot, nullptr);
    // The comparisons are exact, without tolerance: the same text must give the same bits
    // whichever thread reads it.
    for (const CExperiment* x : {&parallel, &unshown}) {
      ASSERT_EQ(x->NFILES, plain.NFILES);
      EXPECT_EQ(x->DataType, plain.DataType);
      EXPECT_STREQ(x->LoadFilenamesString, plain.LoadFilenamesString);
      EXPECT_EQ(x->Meniscus, plain.Meniscus);
      EXPECT_EQ(x->Bottom, plain.Bottom);
      EXPECT_EQ(x->fAverageTemperature, plain.fAverageTemperature);
      for (int i = 1; i <= plain.NFILES; ++i) {
        EXPECT_EQ(x->CTIMEORDER[i], plain.CTIMEORDER[i]);
        EXPECT_STREQ(x->ppDataFileNames[i], plain.ppDataFileNames[i]);
        const XLAPARAMETER &a = x->pAllParams[i], &b = plain.pAllParams[i];
        // Compares the whole array and not just the string, so the bytes behind the terminator
        // have to agree as well.
        EXPECT_EQ(std::memcmp(a.commentline, b.commentline, sizeof a.commentline), 0);
        EXPECT_EQ(a.ScanType, b.ScanType);
        EXPECT_EQ(a.ElapsedSeconds, b.ElapsedSeconds);
        EXPECT_EQ(a.OmegaSquareT, b.OmegaSquareT);
        EXPECT_EQ(a.AccelerationTime, b.AccelerationTime);
        EXPECT_EQ(a.filetimestamp3, b.filetimestamp3);
        EXPECT_EQ(a.nPoints, b.nPoints);
        // An ASSERT and not an EXPECT, because the loop below uses the plain load's count to index
        // both experiments.
        ASSERT_EQ(x->NDAT[i], plain.NDAT[i]);
        EXPECT_EQ((x->ppADataRef[i] == nullptr), (plain.ppADataRef[i] == nullptr));
        for (int j = 1; j <= plain.NDAT[i]; ++j) {
          EXPECT_EQ(x->ppRData[i][j], plain.ppRData[i][j]);
          EXPECT_EQ(x->ppAData[i][j], plain.ppAData[i][j]);
          // Checks both pointers because the EXPECT above doesn't stop the test when just one of
          // them is null.
          if (plain.ppADataRef[i] && x->ppADataRef[i]) {
            EXPECT_EQ(x->ppADataRef[i][j], plain.ppADataRef[i][j]);
          }
        }
      }
    }
    EXPECT_EQ(bIsIntensityData, c.type == 'I');
    EXPECT_EQ(bIsInterferenceData, c.type == 'P');
  }

  // A malformed file in the middle of the set: the same message, no data.
  ScanSpec s;
  Write("a.RA1", s);
  tmp.Write("b.RA1", "comment\nR 1 20.0 50000 1000 1e10 280 1\n");
  s.omega2t = 2e10;
  Write("c.RA1", s);
  std::vector<std::string> texts;
  // The pass without threads runs first, so index 0 in the collected results is the plain load and
  // index 1 the one with threads.
  for (const bool lent : {false, true}) {
    ui().ClearLog();
    const ScanTaskRunner kept = ScanLoadRunner;
    if (!lent) ScanLoadRunner = nullptr;
    CExperiment x;
    x.ExperimentType = SEDVELOCITY;
    EXPECT_FALSE(x.LoadXLAData(&window, Dir().c_str(), "a.RA1 b.RA1 c.RA1"));
    ScanLoadRunner = kept;
    EXPECT_FALSE(x.bIsLoaded);
    EXPECT_EQ(x.ppRData, nullptr);
    const auto boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    texts.push_back(boxes[0].text);
  }
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_NE(texts[0].find("b.RA1\nline 3: expected data lines"), std::string::npos) << texts[0];

  // A damaged line in the middle of a file read on a worker: the window thread shows its note,
  // once, as the plain load does, and the points before the line load. A number beyond single
  // precision refuses the load alike.
  for (const char* damage : {"   5.9300  abc 0", "   5.9300  1e400 0"}) {
    SCOPED_TRACE(damage);
    std::string text = testing_support::ReadFile(Dir() + "/a.RA1");
    const size_t at = text.find("   5.9300");
    // Replaces everything from the match up to the line end and leaves the newline, so the later
    // lines keep their numbers.
    text.replace(at, text.find('\n', at) - at, damage);
    tmp.Write("b.RA1", text);
    std::vector<std::vector<platform::LogEntry>> shown;
    for (const bool lent : {false, true}) {
      ui().ClearLog();
      const ScanTaskRunner kept = ScanLoadRunner;
      if (!lent) ScanLoadRunner = nullptr;
      CExperiment x;
      x.ExperimentType = SEDVELOCITY;
      const bool loaded = x.LoadXLAData(&window, Dir().c_str(), "a.RA1 b.RA1 c.RA1");
      ScanLoadRunner = kept;
      // Character 11 is the first of the damaged value: 'a' in "abc", which the load survives, or
      // '1' in "1e400", which refuses it.
      EXPECT_EQ(loaded, damage[11] == 'a');
      if (loaded) {
        EXPECT_EQ(x.NDAT[2], 3);
      }
      // The note or the refusal (a shorter scan also moves the fitting window, with a word).
      std::vector<platform::LogEntry> boxes;
      for (const platform::LogEntry& e : ui().LogOf("messagebox"))
        if (e.caption == "LOAD FILES" || e.caption == "LOAD ERROR") boxes.push_back(e);
      shown.push_back(boxes);
    }
    ASSERT_EQ(shown[0].size(), 1u);
    ASSERT_EQ(shown[1].size(), 1u);
    EXPECT_EQ(shown[0][0].text, shown[1][0].text);
    EXPECT_EQ(shown[0][0].caption, shown[1][0].caption);
    EXPECT_EQ(shown[0][0].caption, damage[11] == 'a' ? "LOAD FILES" : "LOAD ERROR");
    EXPECT_EQ(shown[0][0].text.rfind(Dir() + "/b.RA1\nline 6", 0), 0u) << shown[0][0].text;
  }
  // Takes the runner away again so that later loads in this process don't use the threads of this
  // test.
  ScanLoadRunner = nullptr;
}

}  // namespace
