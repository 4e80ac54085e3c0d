// The ultracentrifuge scan file: reading the fixture scans (expected values read off the files by
// eye), failures on malformed files, and the header's derived values.
#include "experiment/scan_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "experiment/scan_state.h"
#include "experiment/scan_writers.h"
#include "numeric/nrutil.h"
#include "platform/files.h"
#include "support/testing.h"

namespace {

using testing_support::FixturePath;

// One read scan; frees the arrays the reader handed over.
struct FileScan {
  int ok = 0;
  XLAPARAMETER header;
  int n = 0;
  float* r = nullptr;
  float* a = nullptr;
  float* third = nullptr;
  bool tok = false;
  FileScan() = default;
  FileScan(const FileScan&) = delete;
  FileScan& operator=(const FileScan&) = delete;
  ~FileScan() {
    free_vector(r, 1, n);
    free_vector(a, 1, n);
    free_vector(third, 1, n);
  }
  std::vector<float> R() const {
    return r ? std::vector<float>(r + 1, r + n + 1) : std::vector<float>{};
  }
  std::vector<float> A() const {
    return a ? std::vector<float>(a + 1, a + n + 1) : std::vector<float>{};
  }
  std::vector<float> N() const {
    return third ? std::vector<float>(third + 1, third + n + 1) : std::vector<float>{};
  }
};

void Load(const std::string& path, FileScan* s, float resolution = 0) {
  s->ok =
      LoadXLAFile(path.c_str(), &s->header, &s->n, &s->r, &s->a, &s->third, &s->tok, resolution);
}

void ExpectValues(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_FLOAT_EQ(got[i], want[i]) << what << " point " << i + 1;
}

class ScanFileTest : public testing_support::VelcaroTest {};

struct ReadCase {
  const char* file;
  bool spikesOn;
  float spike;  // absorbance spike threshold
  char type;
  std::vector<float> r, a, third;  // third empty: no third column returned
  bool tok;                        // *pbTOK
  bool timeOk;                     // bTimeCorrectionOK
};

const std::vector<float> kR4 = {5.90f, 5.91f, 5.92f, 5.93f};
const std::vector<float> kA4 = {0.1f, 0.2f, 0.3f, 0.4f};

TEST_F(ScanFileTest, ReadsTheFixtureScans) {
  const std::vector<ReadCase> cases = {
      // Every data line ended: one point per line; CR LF and LF alone read alike.
      {"r_lineend.RA1", true, 0.4f, 'R', kR4, kA4, {}, true, true},
      {"r_lf_only.RA1", true, 0.4f, 'R', kR4, kA4, {}, true, true},
      // The last data line without a line end is not returned.
      {"r_no_lineend.RA1",
       true,
       0.4f,
       'R',
       {5.90f, 5.91f, 5.92f},
       {0.1f, 0.2f, 0.3f},
       {},
       true,
       true},
      // Blank lines after an absorbance scan add nothing; after an intensity scan, zero points.
      {"r_blank_lines.RA1", true, 0.4f, 'R', kR4, kA4, {}, true, true},
      {"i_blank_lines.RI1",
       true,
       0.4f,
       'I',
       {5.90f, 5.91f, 5.92f, 5.93f, 0, 0},
       {0.1f, 0.2f, 0.3f, 0.4f, 0, 0},
       {0.01f, 0.02f, 0.03f, 0.04f, 0, 0},
       false,
       false},
      // Three averages return the third column.
      {"r_avg3.RA1", true, 0.4f, 'R', kR4, kA4, {0.01f, 0.02f, 0.03f, 0.04f}, false, false},
      // A single-point spike: removed with both steps above the threshold, kept otherwise.
      {"r_spike.RA1",
       true,
       0.4f,
       'R',
       {6.00f, 6.01f, 6.03f, 6.04f},
       {0.10f, 0.11f, 0.12f, 0.13f},
       {},
       false,
       false},
      {"r_spike.RA1",
       false,
       0.4f,
       'R',
       {6.00f, 6.01f, 6.02f, 6.03f, 6.04f},
       {0.10f, 0.11f, 0.90f, 0.12f, 0.13f},
       {},
       false,
       false},
      {"r_spike_second.RA1",
       true,
       0.4f,
       'R',
       {6.00f, 6.01f, 6.02f, 6.03f, 6.04f},
       {0.10f, 0.90f, 0.11f, 0.12f, 0.13f},
       {},
       false,
       false},
      {"r_spike_equal.RA1",
       true,
       0.5f,
       'R',
       {6.00f, 6.01f, 6.02f, 6.03f, 6.04f},
       {0.25f, 0.25f, 0.75f, 0.25f, 0.25f},
       {},
       false,
       false},
      {"r_spike_equal.RA1",
       true,
       0.49f,
       'R',
       {6.00f, 6.01f, 6.03f, 6.04f},
       {0.25f, 0.25f, 0.25f, 0.25f},
       {},
       false,
       false},
      // A steep rise at the end is no spike, and the row after the last line end is no
      // neighbour: every point stays.
      {"r_steep_end.RA1",
       true,
       0.4f,
       'R',
       {7.100f, 7.103f, 7.106f, 7.109f, 7.112f, 7.115f},
       {1.00f, 1.01f, 1.02f, 1.50f, 2.10f, 2.90f},
       {},
       false,
       false},
      // Text after a character outside the comment set is cut, the marker with it.
      {"r_paren_comment.RA1", true, 0.4f, 'R', kR4, kA4, {}, false, false},
      {"r_corrected_marker.RA1", true, 0.4f, 'R', kR4, kA4, {}, true, true},
      // Fluorescence: third column always, times vouched for without a marker.
      {"f_detector.FI1",
       true,
       0.4f,
       'F',
       {6.00f, 6.01f, 6.02f},
       {1000, 1010, 1020},
       {10, 11, 12},
       false,
       true},
      // Interference reads two numbers a row and never returns a third column.
      {"p_interference.IP1",
       true,
       0.4f,
       'P',
       {5.90f, 5.91f, 5.92f},
       {0.1f, 0.2f, 0.3f},
       {},
       false,
       false},
      // Switched off: the seventh type-line number came from the first data line (5.9: 5
      // averages), and every row after it shifted by one number, radius and signal out of step.
      // A type line short of a number is refused now (AFailedReadSaysWhatItFoundAndWhere).
      // {"r_six_numbers.RA1",
      //  true,
      //  0.4f,
      //  'R',
      //  {0.1f, 0.2f, 0.3f},
      //  {0.01f, 0.02f, 0.03f},
      //  {5.91f, 5.92f, 0},
      //  false,
      //  false},
      {"w_wavelength.WA1", true, 0.4f, 'W', {230, 231, 232}, {1.0f, 0.9f, 0.8f}, {}, false, false},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.file);
    bDontLoadSpikes = c.spikesOn;
    SPIKE = c.spike;
    FileScan s;
    Load(FixturePath(std::string("experiment/") + c.file), &s);
    ASSERT_EQ(s.ok, 1);
    EXPECT_EQ(s.header.ScanType, c.type);
    EXPECT_EQ(s.n, int(c.r.size()));
    EXPECT_EQ(s.header.nPoints, s.n);
    ExpectValues(s.R(), c.r, "x");
    ExpectValues(s.A(), c.a, "signal");
    ExpectValues(s.N(), c.third, "third column");
    EXPECT_EQ(s.tok, c.tok);
    EXPECT_EQ(s.header.bTimeCorrectionOK, c.timeOk);
  }
}

TEST_F(ScanFileTest, HeaderOfARadialScan) {
  FileScan s;
  Load(FixturePath("experiment/r_lineend.RA1"), &s);
  ASSERT_EQ(s.ok, 1);
  const XLAPARAMETER& h = s.header;
  EXPECT_STREQ(h.commentline, "Run 7 cell 2 [T OK]");
  EXPECT_EQ(h.cell, 2);
  EXPECT_FLOAT_EQ(h.Temperature, 20.0f);
  EXPECT_FLOAT_EQ(h.Omega, 50000.0f);
  EXPECT_DOUBLE_EQ(h.ElapsedSeconds, 3605.0);
  EXPECT_DOUBLE_EQ(h.RealTime, 3605.0);
  EXPECT_DOUBLE_EQ(h.OmSquareTime, 3605.0);
  EXPECT_DOUBLE_EQ(h.OmegaSquareT, 9.8765e10);
  EXPECT_FLOAT_EQ(h.Wavelength, 280.0f);
  EXPECT_EQ(h.nAverages, 1);
  EXPECT_EQ(h.Meniscus, 0.0f);
  EXPECT_FALSE(h.isfluorescence);
  EXPECT_EQ(h.couldreadftime, 1);
  // A linear acceleration from rest over t_acc, then constant ω0: ω²t = ω0²(t − 2 t_acc / 3), so
  // t_acc = 1.5 (t − ω²t/ω0²) with ω0 = 50000·2π/60 rad/s (evaluated offline in double).
  EXPECT_NEAR(h.AccelerationTime, 3.7271806848348, 1e-9);
  EXPECT_NEAR(h.Accelerationdwdt, 13414.965419691, 1e-6);
  EXPECT_TRUE(bIsAbsorbanceData);
  EXPECT_FALSE(bIsIntensityData || bIsInterferenceData || bIsFluorescenceData);
  EXPECT_FLOAT_EQ(TMPSPIKE, SPIKE);
}

TEST_F(ScanFileTest, AccelerationLimits) {
  // ω²t above what the speed allows: a negative acceleration time, acceleration 1e6 rpm/s.
  FileScan s;
  Load(FixturePath("experiment/r_acceleration_negative.RA1"), &s);
  ASSERT_EQ(s.ok, 1);
  EXPECT_NEAR(s.header.AccelerationTime, -151831.77546350667, 1e-6);
  EXPECT_EQ(s.header.Accelerationdwdt, 1e6);
  // Rotor at rest: no division by zero.
  FileScan w;
  Load(FixturePath("experiment/w_wavelength.WA1"), &w);
  ASSERT_EQ(w.ok, 1);
  EXPECT_EQ(w.header.AccelerationTime, 0.0);
  EXPECT_EQ(w.header.Accelerationdwdt, 1e6);
}

TEST_F(ScanFileTest, FluorescenceDetectorSettingsAndKindFlags) {
  TMPSPIKE = 0.4f;
  FileScan s;
  Load(FixturePath("experiment/f_detector.FI1"), &s);
  ASSERT_EQ(s.ok, 1);
  EXPECT_TRUE(s.header.isfluorescence);
  EXPECT_FLOAT_EQ(s.header.voltage, 650.0f);
  EXPECT_EQ(s.header.gain, 2);
  EXPECT_EQ(s.header.range, 10);
  EXPECT_TRUE(bIsFluorescenceData);
  EXPECT_TRUE(bIsAbsorbanceData);
  EXPECT_FALSE(bIsIntensityData || bIsInterferenceData);
  EXPECT_FLOAT_EQ(TMPSPIKE, FLUORESCENCESPIKE);

  // The next scan read clears the flags; intensity and interference keep the threshold.
  FileScan p;
  Load(FixturePath("experiment/p_interference.IP1"), &p);
  ASSERT_EQ(p.ok, 1);
  EXPECT_TRUE(bIsInterferenceData);
  EXPECT_FALSE(bIsAbsorbanceData || bIsFluorescenceData || bIsIntensityData);
  EXPECT_FLOAT_EQ(TMPSPIKE, FLUORESCENCESPIKE);
  EXPECT_EQ(p.header.voltage, 0.0f);
  EXPECT_FALSE(p.header.isfluorescence);
}

TEST_F(ScanFileTest, MeniscusNamedInTheFile) {
  FileScan s;
  Load(FixturePath("experiment/r_meniscus.RA1"), &s);
  ASSERT_EQ(s.ok, 1);
  EXPECT_FLOAT_EQ(s.header.Meniscus, 5.92f);
}

TEST_F(ScanFileTest, CommentIsCleanedAndBounded) {
  FileScan s;
  Load(FixturePath("experiment/r_paren_comment.RA1"), &s);
  ASSERT_EQ(s.ok, 1);
  EXPECT_STREQ(s.header.commentline, "Sample ");

  // A first line far longer than the comment buffer, and a data token of thousands of digits.
  testing_support::TempDir dir;
  std::string comment(5000, 'c');
  std::string longToken = "5." + std::string(4000, '9');
  std::string path =
      dir.Write("long.RA1", comment + " [T OK]\nR 1 20.0 50000 1000 2.7E+10 280 1\n   " +
                                longToken + "  1.0E-01 0\n   6.1  2.0E-01 0\n");
  FileScan l;
  Load(path, &l);
  ASSERT_EQ(l.ok, 1);
  EXPECT_EQ(std::strlen(l.header.commentline), 99u);
  EXPECT_FALSE(l.header.bTimeCorrectionOK);  // the marker lies beyond the 99 characters
  ExpectValues(l.R(), {6.0f, 6.1f}, "x");
}

TEST_F(ScanFileTest, FixedColumnCount) {
  bSetnCols = true;
  iConstrainNCols = 1;
  FileScan one;
  Load(FixturePath("experiment/r_lineend.RA1"), &one);
  ASSERT_EQ(one.ok, 1);
  // One number a row, and every signal reads 0.
  // Switched off: the rows ran through the numbers of several lines, a row made of tokens of
  // two lines. Each row is read from its own line now: its first number is x.
  // ExpectValues(one.R(), {5.90f, 0.1f, 0.01f, 5.91f}, "x");
  ExpectValues(one.R(), {5.90f, 5.91f, 5.92f, 5.93f}, "x");
  ExpectValues(one.A(), std::vector<float>(4, 0.0f), "signal");

  iConstrainNCols = 3;
  FileScan three;
  Load(FixturePath("experiment/i_blank_lines.RI1"), &three);
  ASSERT_EQ(three.ok, 1);
  EXPECT_EQ(three.third, nullptr);  // no third column, even for intensity scans
  ExpectValues(three.A(), {0.1f, 0.2f, 0.3f, 0.4f, 0, 0}, "signal");

  // An absurd column count reads what each line has and stops at its end.
  iConstrainNCols = 2000000000;
  FileScan huge;
  Load(FixturePath("experiment/r_lineend.RA1"), &huge);
  ASSERT_EQ(huge.ok, 1);
  // Switched off: the first row swallowed the numbers of every line, the other rows read 0.
  // A row never takes numbers from the lines after its own now.
  // ExpectValues(huge.R(), {5.90f, 0, 0, 0}, "x");
  // ExpectValues(huge.A(), {0.1f, 0, 0, 0}, "signal");
  ExpectValues(huge.R(), {5.90f, 5.91f, 5.92f, 5.93f}, "x");
  ExpectValues(huge.A(), {0.1f, 0.2f, 0.3f, 0.4f}, "signal");
}

TEST_F(ScanFileTest, MergesRowsCloserThanTheResolution) {
  FileScan s;
  Load(FixturePath("experiment/r_avg3.RA1"), &s, 0.015f);
  ASSERT_EQ(s.ok, 1);
  // Rows 1-2 and 3-4 merge into their means; the empty row after the last line end stays out.
  ExpectValues(s.R(), {5.905f, 5.925f}, "x");
  ExpectValues(s.A(), {0.15f, 0.35f}, "signal");
  ExpectValues(s.N(), {0.015f, 0.035f}, "third column");
}

TEST_F(ScanFileTest, MalformedFilesFailAndChangeNothing) {
  const char* files[] = {"bad_empty.RA1",     "bad_comment_only.RA1", "bad_type_no_lineend.RA1",
                         "bad_type_only.RA1", "bad_cut_in_type.RA1",  "bad_no_type_letter.RA1",
                         "r_lowercase.RA1",   "does_not_exist.RA1",   "r_six_numbers.RA1"};
  for (const char* f : files) {
    SCOPED_TRACE(f);
    XLAPARAMETER h;
    std::strcpy(h.commentline, "before");
    h.cell = 9;
    int n = -5;
    float sentinel[3];
    float *r = &sentinel[0], *a = &sentinel[1], *third = &sentinel[2];
    bool tok = true;
    std::string path = FixturePath(std::string("experiment/") + f);
    EXPECT_EQ(LoadXLAFile(path.c_str(), &h, &n, &r, &a, &third, &tok, 0), 0);
    EXPECT_STREQ(h.commentline, "before");
    EXPECT_EQ(h.cell, 9);
    EXPECT_EQ(n, -5);
    EXPECT_EQ(r, &sentinel[0]);
    EXPECT_EQ(a, &sentinel[1]);
    EXPECT_EQ(third, &sentinel[2]);
    EXPECT_TRUE(tok);
  }
  // Missing required arguments.
  XLAPARAMETER h;
  int n = 0;
  float *r = nullptr, *a = nullptr;
  std::string good = FixturePath("experiment/r_lineend.RA1");
  EXPECT_EQ(LoadXLAFile(nullptr, &h, &n, &r, &a, nullptr, nullptr, 0), 0);
  EXPECT_EQ(LoadXLAFile(good.c_str(), nullptr, &n, &r, &a, nullptr, nullptr, 0), 0);
  EXPECT_EQ(LoadXLAFile(good.c_str(), &h, nullptr, &r, &a, nullptr, nullptr, 0), 0);
  EXPECT_EQ(LoadXLAFile(good.c_str(), &h, &n, nullptr, &a, nullptr, nullptr, 0), 0);
  EXPECT_EQ(LoadXLAFile(good.c_str(), &h, &n, &r, nullptr, nullptr, nullptr, 0), 0);
  // A lower-case type letter leaves the kind flags alone.
  bIsIntensityData = true;
  std::string lower = FixturePath("experiment/r_lowercase.RA1");
  EXPECT_EQ(LoadXLAFile(lower.c_str(), &h, &n, &r, &a, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(bIsIntensityData);
}

TEST_F(ScanFileTest, AFailedReadSaysWhatItFoundAndWhere) {
  struct Case {
    const char* file;
    const char* why;
  };
  const Case cases[] = {
      {"bad_empty.RA1", "the file is empty"},
      {"does_not_exist.RA1", "cannot be read: No such file or directory"},
      {"bad_binary.RA1",
       "line 2: not a text file (byte 0x13); expected the type line beginning with R, I, P, F, "
       "W or V"},
      {"bad_comment_only.RA1",
       "line 2: expected the type line beginning with R, I, P, F, W or V; the file ends"},
      {"bad_no_type_letter.RA1",
       "line 2: expected the type line beginning with R, I, P, F, W or V; found \"5.9000  "
       "1.00000E-01   1.00000E-02\""},
      {"bad_type_only.RA1",
       "line 3: expected data lines (radius and signal) after the type line; none found"},
      {"bad_cut_in_type.RA1",
       "line 3: expected data lines (radius and signal) after the type line; none found"},
      // A type line short of a number is refused: its rows would be read out of step.
      {"r_six_numbers.RA1",
       "line 2: the type line cannot be read (a short type line (6 of 7 numbers)): \"R 2 20.0 "
       "50000 3605 9.8765E+10 280\"; it holds the scan type and seven numbers: cell, "
       "temperature, rotor speed, elapsed time, omega-square-t, wavelength, averages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    XLAPARAMETER h;
    int n = 0;
    float *r = nullptr, *a = nullptr;
    std::string why = "stale";
    std::string path = FixturePath(std::string("experiment/") + c.file);
    EXPECT_EQ(LoadXLAFile(path.c_str(), &h, &n, &r, &a, nullptr, nullptr, 0, &why), 0);
    EXPECT_EQ(why, c.why);
  }
  // A good read leaves no reason behind.
  FileScan s;
  std::string why = "stale";
  std::string good = FixturePath("experiment/r_lineend.RA1");
  s.ok = LoadXLAFile(good.c_str(), &s.header, &s.n, &s.r, &s.a, &s.third, &s.tok, 0, &why);
  EXPECT_EQ(s.ok, 1);
  EXPECT_EQ(why, "");
}

TEST_F(ScanFileTest, EveryTruncationOfAScanReadsSafely) {
  // Cut a scan (and a binary file) at every length: the read either fails or returns the data
  // lines that were complete. The sanitizer build checks that nothing is read out of bounds or
  // leaked.
  testing_support::TempDir dir;
  std::string text = testing_support::ReadFile(FixturePath("experiment/i_blank_lines.RI1"));
  const size_t dataStart = text.find("\r\n", text.find("\r\n") + 2) + 2;
  for (size_t len = 0; len <= text.size(); ++len) {
    SCOPED_TRACE(len);
    FileScan s;
    Load(dir.Write("cut.RI1", text.substr(0, len)), &s);
    // Complete data lines (ended by a line end) before the cut; none fails the read.
    int lines = 0;
    for (size_t p = dataStart; p < len; ++p) {
      if (text[p] == '\n') ++lines;
    }
    if (len <= dataStart || lines == 0) {
      EXPECT_EQ(s.ok, 0);
      continue;
    }
    ASSERT_EQ(s.ok, 1);
    EXPECT_EQ(s.n, lines);
    for (int i = 1; i <= std::min(lines, 4); ++i) EXPECT_FLOAT_EQ(s.a[i], 0.1f * float(i));
  }
  std::string binary = testing_support::ReadFile(FixturePath("experiment/bad_binary.RA1"));
  for (size_t len = 0; len <= binary.size(); len += 7) {
    FileScan s;
    Load(dir.Write("cut.RA1", binary.substr(0, len)), &s);
    if (s.ok) {
      EXPECT_EQ(s.n, s.header.nPoints);
    }
  }
}

TEST_F(ScanFileTest, FileTimeStampsAreRead) {
  testing_support::TempDir dir;
  std::string path =
      dir.Write("t.RA1", testing_support::ReadFile(FixturePath("experiment/r_lineend.RA1")));
  platform::FileTimes set;
  set.access = 1'500'000'000'123'456'789LL;  // 2017-07-14
  set.write = 1'600'000'000'000'000'000LL;   // 2020-09-13
  ASSERT_TRUE(platform::SetFileTimes(path, set));
  FileScan s;
  Load(path, &s);
  ASSERT_EQ(s.ok, 1);
  EXPECT_EQ(s.header.couldreadftime, 1);
  EXPECT_EQ(s.header.filetimestamp3, set.write);
  // Reading may update the access time (relatime), so only its order of magnitude is certain.
  EXPECT_GE(s.header.filetimestamp2, set.access);
}

// ---- Writers ----

// A header as a simulation would make it.
XLAPARAMETER MadeHeader(char type) {
  XLAPARAMETER h;
  std::strcpy(h.commentline, "synthetic");
  h.ScanType = type;
  h.cell = 1;
  h.Temperature = 20.0f;
  h.Omega = 50000.7f;
  h.ElapsedSeconds = 3605.9;
  h.RealTime = 3605.9;
  h.OmegaSquareT = 9.8765e10;
  h.Wavelength = 280.6f;
  h.nAverages = 3;
  return h;
}

// 1-based test data, exactly representable in the written formats.
const float kX[] = {0, 5.90f, 5.91f, 5.92f, 5.93f};
const float kA[] = {0, 0.1f, -0.2f, 0.3f, 0.4f};
const float kN[] = {0, 0.01f, 0.02f, 0.03f, 0.04f};

std::string FirstLine(const std::string& path) {
  std::string text = testing_support::ReadFile(path);
  return text.substr(0, text.find('\n'));
}

TEST_F(ScanFileTest, WritersLayOutTheFormats) {
  struct Case {
    char type;
    bool third;
    const char* text;
  };
  const Case cases[] = {
      {'R', false,
       "[T OK]synthetic\nR 1 20.0 50000 3605 9.8765e+10 280 3\n"
       "   5.9000  1.00000e-01   0.00000e+00 \n   5.9100  -2.00000e-01   0.00000e+00 \n"},
      {'R', true,
       "[T OK]synthetic\nR 1 20.0 50000 3605 9.8765e+10 280 3\n"
       "   5.9000  1.00000e-01   1.00000e-02 \n   5.9100  -2.00000e-01   2.00000e-02 \n"},
      {'W', false,
       "[T OK]synthetic\nW 1 20.0 50000 3605 9.8765e+10 280.600 3\n"
       "   5.9000  1.00000e-01   0.00000e+00 \n   5.9100  -2.00000e-01   0.00000e+00 \n"},
      {'V', true,
       "[T OK]synthetic\nV 1 20.0 50000 3605 9.8765e+10 280.600 3\n"
       "   5.9000  1.00000e-01   1.00000e-02 \n   5.9100  -2.00000e-01   2.00000e-02 \n"},
      {'P', false,
       "[T OK]synthetic\nP 1 20.0 50000 3605 9.8765e+10 280 3\n"
       "   5.9000  1.00000e-01 \n   5.9100  -2.00000e-01 \n"},
      {'P', true,
       "[T OK]synthetic\nP 1 20.0 50000 3605 9.8765e+10 280 3\n"
       "   5.9000  1.00000e-01   1.00000e-02 \n   5.9100  -2.00000e-01   2.00000e-02 \n"},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + (c.third ? " with third column" : ""));
    XLAPARAMETER h = MadeHeader(c.type);
    std::string path = dir.File("scan");
    ASSERT_TRUE(
        SaveCurveInXLAFormat(path.c_str(), 2, kX, kA, c.third ? kN : nullptr, nullptr, false, &h));
    EXPECT_EQ(testing_support::ReadFile(path), c.text);
  }
  // A header without a type letter writes a radial absorbance scan rather than a zero byte.
  XLAPARAMETER untyped = MadeHeader(0);
  std::string path = dir.File("untyped");
  ASSERT_TRUE(SaveCurveInXLAFormat(path.c_str(), 2, kX, kA, nullptr, nullptr, false, &untyped));
  FileScan s;
  Load(path, &s);
  EXPECT_EQ(s.ok, 1);
  EXPECT_EQ(s.header.ScanType, 'R');
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(ScanFileTest, EveryWriterReadsBack) {
  testing_support::TempDir dir;
  const FILETIME none = 0;
  struct Case {
    const char* name;
    char type;
    bool third;      // a third column is written
    bool readThird;  // and comes back
  };
  const Case cases[] = {
      {"header R", 'R', true, true},         {"header R no third", 'R', false, true},
      {"header I", 'I', true, true},         {"header F", 'F', true, true},
      {"header P", 'P', false, false},       {"header W", 'W', true, true},
      {"header V", 'V', true, true},         {"radial array", 'R', true, true},
      {"wavelength array", 'W', true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.File("scan");
    XLAPARAMETER h = MadeHeader(c.type);
    const float* third = c.third ? kN : nullptr;
    bool ok;
    if (std::strcmp(c.name, "radial array") == 0)
      ok = SaveCurveInXLAFormat(path.c_str(), 4, kX, kA, third, "synthetic", true, none, none, none,
                                0, 'R', 1, 20.0f, 50000, 3605, 9.8765e10f, 280, 3);
    else if (std::strcmp(c.name, "wavelength array") == 0)
      ok = SaveWLCurveInXLAFormat(path.c_str(), 4, kX, kA, third, "synthetic", true, none, none,
                                  none, 0, 'W', 1, 20.0f, 50000, 3605, 9.8765e10f, 280.6f, 3);
    else
      ok = SaveCurveInXLAFormat(path.c_str(), 4, kX, kA, third, nullptr, false, &h);
    ASSERT_TRUE(ok);
    FileScan s;
    Load(path, &s);
    ASSERT_EQ(s.ok, 1);
    EXPECT_STREQ(s.header.commentline, "[T OK]synthetic");
    EXPECT_TRUE(s.tok);
    EXPECT_EQ(s.header.ScanType, c.type);
    EXPECT_EQ(s.header.cell, 1);
    EXPECT_FLOAT_EQ(s.header.Temperature, 20.0f);
    EXPECT_FLOAT_EQ(s.header.Omega, 50000.0f);
    EXPECT_DOUBLE_EQ(s.header.ElapsedSeconds, 3605.0);
    EXPECT_DOUBLE_EQ(s.header.OmegaSquareT, 9.8765e10);
    EXPECT_FLOAT_EQ(s.header.Wavelength, c.type == 'W' || c.type == 'V' ? 280.6f : 280.0f);
    EXPECT_EQ(s.header.nAverages, 3);
    ExpectValues(s.R(), {5.90f, 5.91f, 5.92f, 5.93f}, "x");
    ExpectValues(s.A(), {0.1f, -0.2f, 0.3f, 0.4f}, "signal");
    if (c.readThird)
      ExpectValues(
          s.N(),
          c.third ? std::vector<float>{0.01f, 0.02f, 0.03f, 0.04f} : std::vector<float>(4, 0.0f),
          "third column");
    else
      EXPECT_EQ(s.third, nullptr);
  }
}

TEST_F(ScanFileTest, InterferenceWithAThirdColumnReadsBackItsTwoColumns) {
  testing_support::TempDir dir;
  std::string path = dir.File("scan.IP1");
  XLAPARAMETER h = MadeHeader('P');
  ASSERT_TRUE(SaveCurveInXLAFormat(path.c_str(), 4, kX, kA, kN, nullptr, false, &h));
  FileScan s;
  Load(path, &s);
  ASSERT_EQ(s.ok, 1);
  // Switched off: two numbers a row out of three a line read radius and signal out of step.
  // ExpectValues(s.R(), {5.90f, 0.01f, -0.2f, 5.92f}, "x");
  // ExpectValues(s.A(), {0.1f, 5.91f, 0.02f, 0.3f}, "signal");
  // Two numbers a line, the third dropped.
  ExpectValues(s.R(), {5.90f, 5.91f, 5.92f, 5.93f}, "x");
  ExpectValues(s.A(), {0.1f, -0.2f, 0.3f, 0.4f}, "signal");
  EXPECT_EQ(s.third, nullptr);
}

TEST_F(ScanFileTest, CommentLineRules) {
  const std::string longComment(2000, 'x');
  struct Case {
    const char* comment;  // null: the header's commentline
    std::string written;
  };
  const Case cases[] = {
      {"[T OK] run 5", "[T OK] run 5"},
      {"synthetic", "[T OK]synthetic"},
      {"[TIMESTAMP CORRECTED 1.0021] run", "[TIMESTAMP CORRECTED 1.0021] run"},
      {nullptr, "[T OK]from the header"},
      {"first line\r\nsecond line [T OK]", "[T OK]first line"},
      {"%s%n%d", "[T OK]%s%n%d"},
      {longComment.c_str(), "[T OK]" + longComment.substr(0, 993)},
  };
  testing_support::TempDir dir;
  XLAPARAMETER h = MadeHeader('R');
  std::strcpy(h.commentline, "from the header");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment ? std::string(c.comment).substr(0, 40) : "null");
    std::string path = dir.File("scan");
    ASSERT_TRUE(SaveCurveInXLAFormat(path.c_str(), 4, kX, kA, nullptr, c.comment, false, &h));
    EXPECT_EQ(FirstLine(path), c.written);
    FileScan s;
    Load(path, &s);
    EXPECT_EQ(s.ok, 1);  // the comment never disturbs the rest of the file
    EXPECT_EQ(s.n, 4);
  }
}

TEST_F(ScanFileTest, RewrittenScanKeepsItsHeaderAndFileTimes) {
  testing_support::TempDir dir;
  std::string original =
      dir.Write("orig.RA1", testing_support::ReadFile(FixturePath("experiment/r_avg3.RA1")));
  platform::FileTimes old;
  old.access = 1'500'000'000'000'000'000LL;
  old.write = 1'500'000'100'000'000'000LL;
  ASSERT_TRUE(platform::SetFileTimes(original, old));
  FileScan s;
  Load(original, &s);
  ASSERT_EQ(s.ok, 1);
  ASSERT_EQ(s.header.couldreadftime, 1);

  std::string copy = dir.File("copy.RA1");
  ASSERT_TRUE(SaveCurveInXLAFormat(copy.c_str(), s.n, s.r, s.a, s.third, nullptr, true, &s.header));
  platform::FileTimes got;
  ASSERT_TRUE(platform::GetFileTimes(copy, &got));
  EXPECT_EQ(got.write, old.write);
  EXPECT_EQ(got.access, s.header.filetimestamp2);
  FileScan back;
  Load(copy, &back);
  ASSERT_EQ(back.ok, 1);
  EXPECT_STREQ(back.header.commentline, "[T OK]three averages");
  EXPECT_EQ(back.header.cell, s.header.cell);
  EXPECT_EQ(back.header.nAverages, s.header.nAverages);
  EXPECT_DOUBLE_EQ(back.header.ElapsedSeconds, s.header.ElapsedSeconds);
  EXPECT_DOUBLE_EQ(back.header.OmegaSquareT, s.header.OmegaSquareT);
  EXPECT_EQ(back.R(), s.R());
  EXPECT_EQ(back.A(), s.A());
  EXPECT_EQ(back.N(), s.N());

  // Without readable stamps the new file keeps the time of its writing.
  s.header.couldreadftime = 0;
  ASSERT_TRUE(SaveCurveInXLAFormat(copy.c_str(), s.n, s.r, s.a, s.third, nullptr, true, &s.header));
  ASSERT_TRUE(platform::GetFileTimes(copy, &got));
  EXPECT_GT(got.write, old.write);

  // The array form sets the times it is given.
  ASSERT_TRUE(SaveCurveInXLAFormat(copy.c_str(), s.n, s.r, s.a, nullptr, "sim", true, 0, old.access,
                                   old.write, 1, 'R', 1, 20.0f, 30000, 600, 1.0e9f, 280, 1));
  ASSERT_TRUE(platform::GetFileTimes(copy, &got));
  EXPECT_EQ(got.write, old.write);
}

TEST_F(ScanFileTest, TinyValuesAreWrittenAsZeroWithoutChangingTheCaller) {
  testing_support::TempDir dir;
  float x[] = {0, 5.9f, 5.91f};
  float a[] = {0, 0.1f, 1e-31f};
  float n[] = {0, 1e-31f, 0.5f};
  XLAPARAMETER h = MadeHeader('R');
  std::string path = dir.File("scan");
  ASSERT_TRUE(SaveCurveInXLAFormat(path.c_str(), 2, x, a, n, nullptr, false, &h));
  EXPECT_NE(testing_support::ReadFile(path).find("   5.9000  1.00000e-01   1.00000e-31 \n"
                                                 "   5.9100  0.00000e+00   5.00000e-01 \n"),
            std::string::npos);
  EXPECT_EQ(a[2], 1e-31f);
}

TEST_F(ScanFileTest, WriterFailuresAreReportedAndReturned) {
  testing_support::TempDir dir;
  XLAPARAMETER h = MadeHeader('R');
  // A folder that does not exist: nothing is created, the user and the caller are told.
  std::string missing = dir.File("no_such_folder/scan.RA1");
  EXPECT_FALSE(SaveCurveInXLAFormat(missing.c_str(), 4, kX, kA, nullptr, nullptr, false, &h));
  EXPECT_FALSE(SaveCurveInXLAFormat(missing.c_str(), 4, kX, kA, nullptr, "c", false, 0, 0, 0, 0,
                                    'R', 1, 20.0f, 1, 1, 1.0f, 280, 1));
  EXPECT_FALSE(SaveWLCurveInXLAFormat(missing.c_str(), 4, kX, kA, nullptr, "c", false, 0, 0, 0, 0,
                                      'W', 1, 20.0f, 1, 1, 1.0f, 280.0f, 1));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no_such_folder"));
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].text.find("Attention: could not open " + missing), std::string::npos);

  // A target that cannot be replaced (a folder of that name): the write fails after the data are
  // written, and what was there stays.
  std::filesystem::create_directories(dir.path() / "busy" / "inside");
  std::string busy = dir.File("busy");
  EXPECT_FALSE(SaveCurveInXLAFormat(busy.c_str(), 4, kX, kA, nullptr, nullptr, false, &h));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "busy" / "inside"));
  boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_NE(boxes[3].text.find("Attention: could not write " + busy), std::string::npos);
  // No temporary file is left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    entries += e.path().filename() != "busy";
  EXPECT_EQ(entries, 0);
}

// The data lines print each number as printf's "%1.4f" and "%1.5e" would: values at a rounding
// tie of the last decimal (exact ties go to the even digit), carries into a new leading digit,
// negative zero, the float range's ends, values that are not finite, and floats spread over
// the whole range and over the range of radii and signals.
TEST_F(ScanFileTest, DataLinesPrintTheirNumbersAsPrintfDoes) {
  std::vector<float> values = {5.90005f,  5.91235f,   -0.00005f,     0.0f,     -0.0f,
                               1.234565f, 9.999995f,  -9.999995e-5f, 1e-30f,   2.5e-30f,
                               123456.7f, 3.4028235e38f, 1.17549435e-38f * 1e8f, 0.33333334f,
                               0.03125f,  0.09375f,   -0.03125f,     100000.5f, 100001.5f,
                               1234565.0f, 1234575.0f, 999999.5f,    9999995.0f, 99999.95f,
                               9.99999e-18f, 1e28f,   8.9999998e11f, 9.0000003e11f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  std::uint32_t bits = 2024;
  for (int k = 0; k < 60000; ++k) {
    bits = bits * 1664525u + 1013904223u;
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    values.push_back(f);
    values.push_back(float(bits % 100000000u) * 1e-7f - 2.0f);  // radii and signals
  }
  const int n = int(values.size());
  std::vector<float> x(size_t(n) + 1), a(size_t(n) + 1), third(size_t(n) + 1);
  for (int i = 1; i <= n; ++i) {
    x[size_t(i)] = values[size_t(i - 1)];
    a[size_t(i)] = values[size_t(n - i)];
    third[size_t(i)] = -values[size_t((i + 4) % n)];
  }
  const XLAPARAMETER h = MadeHeader('R');
  const std::string text = XlaScanText(n, x.data(), a.data(), third.data(), nullptr, h);
  std::string want;
  char line[256];
  for (int i = 1; i <= n; ++i) {
    // Below 1e-30 in magnitude x and signal are written as 0; the third column as it is.
    auto flushed = [](float v) { return std::fabs(v) < 1e-30f ? 0.0 : double(v); };
    std::snprintf(line, sizeof line, "   %1.4f  %1.5e   %1.5e \n", flushed(x[size_t(i)]),
                  flushed(a[size_t(i)]), double(third[size_t(i)]));
    want += line;
  }
  ASSERT_GE(text.size(), want.size());
  const std::string got = text.substr(text.size() - want.size());
  if (got != want) {  // the first line that differs
    size_t at = 0;
    while (got[at] == want[at]) ++at;
    const size_t from = want.rfind('\n', at) + 1;
    FAIL() << "wrote " << got.substr(from, got.find('\n', at) - from) << "\nprintf "
           << want.substr(from, want.find('\n', at) - from);
  }
  // The file the writer saves holds the same text.
  testing_support::TempDir dir;
  const std::string path = dir.File("scan");
  ASSERT_TRUE(SaveCurveInXLAFormat(path.c_str(), n, x.data(), a.data(), third.data(), nullptr,
                                   false, &h));
  EXPECT_EQ(testing_support::ReadFile(path), text);
}

}  // namespace
