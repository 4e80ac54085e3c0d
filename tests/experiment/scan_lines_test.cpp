// The scan reader reads one point a line: every intact file reads as the token stream read it
// before, bit for bit (the fixtures, every scan of the analyses, what the writers write);
// a damaged data line of any optics ends the scan's data there with a note naming the file and
// the line, a number beyond single precision refuses the file, and a type line is the letter and
// seven numbers of its own line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "experiment/data_lines.h"
#include "experiment/scan_file.h"
#include "experiment/scan_writers.h"
#include "numeric/nrutil.h"
#include "support/damaged_scan_lines.h"
#include "support/testing.h"
#include "token_stream_scan_reader.h"

namespace scan_lines {
namespace {

namespace fs = std::filesystem;

class ScanLinesTest : public testing_support::VelcaroTest {};

bool SameBits(const float* a, const float* b, int n) {
  if (!a || !b) return a == b;
  return std::memcmp(a + 1, b + 1, sizeof(float) * size_t(n)) == 0;
}

// The two reads give the same scan: the same result, header, points and values, bit for bit.
void ExpectSameScan(const XlaScan& got, const XlaScan& want) {
  ASSERT_EQ(got.ok, want.ok) << got.why << " / " << want.why;
  EXPECT_EQ(got.type, want.type);
  EXPECT_TRUE(got.note.empty()) << got.note;
  if (!want.ok) return;
  const XLAPARAMETER &g = got.header, &w = want.header;
  EXPECT_EQ(std::memcmp(g.commentline, w.commentline, sizeof g.commentline), 0);
  EXPECT_EQ(g.ScanType, w.ScanType);
  EXPECT_EQ(g.cell, w.cell);
  const double gd[] = {g.Temperature, g.Omega,        g.ElapsedSeconds,   g.OmegaSquareT,
                       g.Wavelength,  g.Meniscus,     g.RealTime,         g.OmSquareTime,
                       g.Accelerationdwdt, g.AccelerationTime, g.voltage};
  const double wd[] = {w.Temperature, w.Omega,        w.ElapsedSeconds,   w.OmegaSquareT,
                       w.Wavelength,  w.Meniscus,     w.RealTime,         w.OmSquareTime,
                       w.Accelerationdwdt, w.AccelerationTime, w.voltage};
  EXPECT_EQ(std::memcmp(gd, wd, sizeof gd), 0);
  EXPECT_EQ(g.nAverages, w.nAverages);
  EXPECT_EQ(g.nPoints, w.nPoints);
  EXPECT_EQ(g.bTimeCorrectionOK, w.bTimeCorrectionOK);
  EXPECT_EQ(g.filetimestamp3, w.filetimestamp3);
  EXPECT_EQ(g.isfluorescence, w.isfluorescence);
  EXPECT_EQ(g.gain, w.gain);
  EXPECT_EQ(g.range, w.range);
  EXPECT_EQ(got.marked, want.marked);
  ASSERT_EQ(got.points, want.points);
  EXPECT_TRUE(SameBits(got.x, want.x, want.points));
  EXPECT_TRUE(SameBits(got.a, want.a, want.points));
  EXPECT_TRUE(SameBits(got.n, want.n, want.points));
}

// The ways a scan is read: the loader's (third column wanted), without the third column, with
// spikes kept, and with rows merged.
struct ReadWay {
  const char* name;
  bool third;
  bool spikes;
  float resolution;
};
constexpr ReadWay kReadWays[] = {{"loader", true, true, 0.0f},
                                 {"no third column", false, true, 0.0f},
                                 {"spikes kept", true, false, 0.0f},
                                 {"rows merged", true, true, 0.015f}};

void ExpectReadsAsBefore(const std::string& path) {
  SCOPED_TRACE(path);
  for (const ReadWay& way : kReadWays) {
    SCOPED_TRACE(way.name);
    XlaReadSettings settings;
    settings.dropSpikes = way.spikes;
    XlaScan lines, tokens;
    ReadXlaScan(path.c_str(), way.third, way.resolution, settings, &lines);
    token_stream_reader::ReadByTokenStream(path.c_str(), way.third, way.resolution, settings,
                                           &tokens);
    ExpectSameScan(lines, tokens);
  }
}

// Files whose reading the lines have mended: a type line short of a number (the token stream
// took the seventh from the first data line and read every row out of step).
bool ReadOutOfStepBefore(const fs::path& p) { return p.filename() == "r_six_numbers.RA1"; }

TEST_F(ScanLinesTest, EveryIntactFileReadsAsTheTokenStreamReadIt) {
  int scans = 0;
  // The fixtures (scans and the other data files alike: what is no scan fails both ways).
  for (const auto& e : fs::directory_iterator(testing_support::FixturePath("experiment"))) {
    if (!e.is_regular_file() || ReadOutOfStepBefore(e.path())) continue;
    ExpectReadsAsBefore(e.path().string());
    ++scans;
  }
  // Every file of the analyses.
  for (const auto& e : fs::recursive_directory_iterator(testing_support::AnalysisPath(""))) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext.size() != 4 || !std::strchr("RIPFWV", ext[1])) continue;
    ExpectReadsAsBefore(e.path().string());
    ++scans;
  }
  EXPECT_GT(scans, 300);  // the folders were found
}

// What the writers write, for every scan type, with and without a third column, of every
// length, with the values a scan of the program holds: zeros (written for values below 1e-30),
// negative and large values, spikes, and rows of zeros at the end.
TEST_F(ScanLinesTest, EveryFileTheWritersWriteReadsAsBefore) {
  testing_support::TempDir dir;
  std::uint32_t seed = 125;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  int files = 0;
  for (const char type : {'R', 'W', 'I', 'V', 'P', 'F'}) {
    for (const bool withThird : {false, true}) {
      // A "P" scan written with a third column was read out of step before.
      if (type == 'P' && withThird) continue;
      for (const int n : {1, 2, 3, 7, 400}) {
        for (const int averages : {1, 3}) {
          std::vector<float> x(size_t(n) + 1), a(size_t(n) + 1), third(size_t(n) + 1);
          for (int j = 1; j <= n; ++j) {
            x[size_t(j)] = type == 'W' || type == 'V' ? 230.0f + float(j) : 5.9f + 0.003f * float(j);
            const float u = next();
            a[size_t(j)] = u < 0.05f   ? 1e-31f
                           : u < 0.1f  ? 0.0f
                           : u < 0.15f ? -2.5f * next()
                           : u < 0.2f  ? 3e30f * next()
                                       : 0.3f + 0.01f * float(j % 17);
            third[size_t(j)] = next() < 0.1f ? 0.0f : 1000.0f * next();
          }
          // The writers' rows of zeros at the end of a scan.
          if (n >= 7) x[size_t(n)] = x[size_t(n - 1)] = 0.0f;
          XLAPARAMETER h;
          std::snprintf(h.commentline, sizeof h.commentline, "written Voltage: 650 Gain: 2");
          h.ScanType = type;
          h.cell = 2;
          h.Temperature = 20.3f;
          h.Omega = 42000.0f;
          h.RealTime = 3605.0;
          h.OmegaSquareT = 9.8765e10;
          h.Wavelength = type == 'W' || type == 'V' ? 280.25f : 280.0f;
          h.nAverages = averages;
          const std::string path = dir.File("scan" + std::to_string(files++));
          ASSERT_TRUE(SaveCurveInXLAFormat(path.c_str(), n, x.data(), a.data(),
                                           withThird ? third.data() : nullptr, nullptr, false,
                                           &h));
          ExpectReadsAsBefore(path);
        }
      }
    }
  }
  // The radial and the wavelength array forms.
  const float x[] = {0, 5.9f, 5.91f, 5.92f}, a[] = {0, 0.1f, 0.2f, 0.3f};
  const std::string radial = dir.File("radial"), spectrum = dir.File("spectrum");
  ASSERT_TRUE(SaveCurveInXLAFormat(radial.c_str(), 3, x, a, nullptr, "sim", true, 0, 0, 0, 0, 'R',
                                   1, 20.0f, 50000, 600, 1.6e10f, 280, 1));
  ASSERT_TRUE(SaveWLCurveInXLAFormat(spectrum.c_str(), 3, x, a, a, "sim", true, 0, 0, 0, 0, 'V',
                                     1, 20.0f, 0, 0, 0.0f, 280.5f, 1));
  ExpectReadsAsBefore(radial);
  ExpectReadsAsBefore(spectrum);
}

// ---- Damaged lines ----

// A scan of a worked example (106 points) as each optics writes it.
struct Optics {
  const char* name;
  char type;
  int averages;   // 3: an absorbance scan whose third column the loader takes
  bool third;     // written with a third column
  bool returnsThird;
  int columns;    // numbers a data line holds
};
constexpr Optics kOptics[] = {
    {"absorbance", 'R', 1, true, false, 3},   {"absorbance, 3 averages", 'R', 3, true, true, 3},
    {"absorbance spectrum", 'W', 1, true, false, 3}, {"intensity", 'I', 1, true, true, 3},
    {"intensity spectrum", 'V', 1, true, true, 3},    {"interference", 'P', 1, false, false, 2},
    {"fluorescence", 'F', 1, true, true, 3},
};

void Read(const std::string& path, const Optics& o, XlaScan* scan) {
  ReadXlaScan(path.c_str(), o.averages > 1, 0.0f, XlaReadSettings(), scan);
}

TEST_F(ScanLinesTest, ADamagedLineOfEveryOpticsEndsTheDataWithANoteOrRefusesTheFile) {
  testing_support::TempDir dir;
  XlaScan worked;
  ReadXlaScan(testing_support::AnalysisPath("12-monte-carlo/velocity/00002.RA1").c_str(), true,
              0.0f, XlaReadSettings(), &worked);
  ASSERT_EQ(worked.ok, 1);
  ASSERT_EQ(worked.points, 106);
  std::vector<float> third(size_t(worked.points) + 1);
  for (int j = 1; j <= worked.points; ++j) third[size_t(j)] = 0.9f * worked.a[j];
  struct Source {
    std::string name;
    Optics optics;
    std::string path;
  };
  std::vector<Source> sources;
  // The worked example's own file, and what each optics' writer makes of its scan.
  sources.push_back({"the worked example's file", kOptics[0],
                     testing_support::AnalysisPath("12-monte-carlo/velocity/00002.RA1")});
  for (const Optics& o : kOptics) {
    XLAPARAMETER h = worked.header;
    h.ScanType = o.type;
    h.nAverages = o.averages;
    const std::string path = dir.File(std::string("intact.") + o.type + "A1");
    ASSERT_TRUE(SaveCurveInXLAFormat(path.c_str(), worked.points, worked.x, worked.a,
                                     o.third ? third.data() : nullptr, nullptr, false, &h));
    sources.push_back({o.name, o, path});
  }
  constexpr int kDamagedPoint = 60;  // the data line of this point is damaged
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    XlaScan intact;
    Read(s.path, s.optics, &intact);
    ASSERT_EQ(intact.ok, 1);
    ASSERT_EQ(intact.points, 106);
    ASSERT_EQ(intact.n != nullptr, s.optics.returnsThird);
    const std::vector<std::string> lines = testing_support::TextLines(testing_support::ReadFile(s.path));
    const size_t at = 2 + kDamagedPoint - 1;  // the line's index (line number at + 1)
    const std::string lineEnd = lines[at].back() == '\r' ? "\r" : "";
    const std::string line = lines[at].substr(0, lines[at].size() - lineEnd.size());
    for (const testing_support::LineDamage& d : testing_support::DamagesOf(line, s.optics.columns)) {
      SCOPED_TRACE(d.name);
      std::vector<std::string> damaged = lines;
      damaged[at] = d.line + lineEnd;
      const std::string path = dir.Write("damaged", testing_support::JoinedLines(damaged));
      XlaScan scan;
      Read(path, s.optics, &scan);
      const std::string lineNumber = std::to_string(at + 1);
      switch (d.outcome) {
        case testing_support::LineDamage::kNote: {
          // The points before the line, as the intact file gives them, and one note.
          ASSERT_EQ(scan.ok, 1) << scan.why;
          ASSERT_EQ(scan.points, kDamagedPoint - 1);
          EXPECT_TRUE(SameBits(scan.x, intact.x, scan.points));
          EXPECT_TRUE(SameBits(scan.a, intact.a, scan.points));
          if (intact.n) {
            EXPECT_TRUE(SameBits(scan.n, intact.n, scan.points));
          }
          EXPECT_EQ(scan.note.rfind(path + "\nline " + lineNumber + " is not a data line (", 0),
                    0u)
              << scan.note;
          EXPECT_NE(scan.note.find("\n" + std::to_string(kDamagedPoint - 1) +
                                   " points loaded; the " +
                                   std::to_string(intact.points - kDamagedPoint) +
                                   " lines after it were not read"),
                    std::string::npos)
              << scan.note;
          break;
        }
        case testing_support::LineDamage::kRefusal:
          EXPECT_EQ(scan.ok, 0);
          EXPECT_TRUE(scan.refused);
          EXPECT_EQ(path + "\n" + scan.why,
                    datalines::OverflowRefusal(path, long(at + 1), d.line, d.token));
          break;
        case testing_support::LineDamage::kNumber: {
          // A number: the line is data, and the file reads as any intact file does (in an
          // absorbance or fluorescence scan a signal of 1e-45 among values near 0.5 is a spike,
          // and removed as one).
          XlaScan tokens;
          token_stream_reader::ReadByTokenStream(path.c_str(), s.optics.averages > 1, 0.0f,
                                                 XlaReadSettings(), &tokens);
          ExpectSameScan(scan, tokens);
          EXPECT_GE(scan.points, intact.points - 1);
          break;
        }
      }
    }
  }
}

// Empty lines at the end are no damage (rows of zeros, as always); an empty line with data
// after it is; a last line without a line end is not read and not looked at; the data line
// before a line that begins with 0 ends the count unread, and the lines after it are not looked
// at either.
TEST_F(ScanLinesTest, WhatTheFormatLeavesUnreadIsNoDamage) {
  testing_support::TempDir dir;
  const std::string head = "scan\nR 1 20.0 50000 600 1.6e10 280 1\n";
  const std::string rows = "6.0 0.1 0\n6.1 0.2 0\n6.2 0.3 0\n";
  struct Case {
    const char* name;
    std::string text;
    int points;
    const char* note;  // the start of the note's second line, or "" for none
  };
  const Case cases[] = {
      {"empty lines at the end", rows + "\n  \n\n", 3, ""},
      {"an empty line, then data", "6.0 0.1 0\n\n6.1 0.2 0\n6.2 0.3 0\n", 1,
       "line 4 is not a data line (an empty line; a data line holds radius, signal and a third "
       "number): \"\"\n"
       "1 point loaded; the 2 lines after it were not read"},
      {"a last line without line end, damaged", rows + "6.3 nan", 3, ""},
      {"an empty line, then a last line without line end", rows + "\n6.4 0.4 0", 3,
       "line 6 is not a data line (an empty line; a data line holds radius, signal and a third "
       "number): \"\"\n"
       "3 points loaded; the line after it was not read"},
      {"a line beginning with 0", rows + "0 end of scan\nabc\n6.5 1e400 0\n", 2, ""},
      {"a line with fewer numbers than the first", "6.0 0.1 0\n6.1 0.2\n6.2 0.3 0\n", 1,
       "line 4 is not a data line (a line cut short (2 of 3 numbers); a data line holds radius, "
       "signal and a third number): \"6.1 0.2\"\n1 point loaded; the line after it was not "
       "read"},
      {"no third column at all", "6.0 0.1\n6.1 0.2\n6.2 0.3\n", 3, ""},
      {"more numbers than a row reads", "6.0 0.1 0 abc 7\n6.1 0.2 0 1e400\n6.2 0.3 0\n", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("scan.RA1", head + c.text);
    XlaScan scan;
    ReadXlaScan(path.c_str(), true, 0.0f, XlaReadSettings(), &scan);
    ASSERT_EQ(scan.ok, 1) << scan.why;
    EXPECT_EQ(scan.points, c.points);
    for (int j = 1; j <= scan.points; ++j) EXPECT_FLOAT_EQ(scan.a[j], 0.1f * float(j));
    EXPECT_EQ(scan.note, *c.note ? path + "\n" + c.note : "");
  }
  // A first data line that is none leaves no points: the file is refused for what it holds,
  // saying where.
  const std::string path = dir.Write("scan.RA1", head + "6.0 abc 0\n6.1 0.2 0\n");
  XlaScan scan;
  ReadXlaScan(path.c_str(), true, 0.0f, XlaReadSettings(), &scan);
  EXPECT_EQ(scan.ok, 0);
  EXPECT_TRUE(scan.refused);
  EXPECT_EQ(scan.why,
            "line 3 is not a data line (text \"abc\" where a number belongs; a data line holds "
            "radius and signal): \"6.0 abc 0\"; no points before it");
}

// The type line: its letter and seven numbers, each a number a table may hold, on its own line.
TEST_F(ScanLinesTest, ATypeLineThatIsNotItsLetterAndSevenNumbersRefusesTheFile) {
  testing_support::TempDir dir;
  const std::string numbers[] = {"2", "20.0", "50000", "3605", "9.8765E+10", "280", "1"};
  const std::string rows = "6.0 0.1 0\n6.1 0.2 0\n6.2 0.3 0\n";
  auto typeLine = [&](int k, const std::string& value) {
    std::string line = "R";
    for (int i = 0; i < 7; ++i) line += " " + (i == k ? value : numbers[i]);
    return line;
  };
  for (int k = 0; k < 7; ++k) {
    for (const char* value : {"1e400", "3.5e38", "-3.5e38", "abc", "nan"}) {
      const std::string line = typeLine(k, value);
      SCOPED_TRACE(line);
      const std::string path = dir.Write("scan.RA1", "scan\n" + line + "\n" + rows);
      XlaScan scan;
      ReadXlaScan(path.c_str(), true, 0.0f, XlaReadSettings(), &scan);
      EXPECT_EQ(scan.ok, 0);
      EXPECT_TRUE(scan.refused);
      EXPECT_EQ(scan.why.rfind("line 2: ", 0), 0u) << scan.why;
    }
    // 1e-45 is a number.
    const std::string path = dir.Write("scan.RA1", "scan\n" + typeLine(k, "1e-45") + "\n" + rows);
    XlaScan scan;
    ReadXlaScan(path.c_str(), true, 0.0f, XlaReadSettings(), &scan);
    EXPECT_EQ(scan.ok, 1) << scan.why;
    EXPECT_EQ(scan.points, 3);
  }
  // A number beyond single precision that no other check names: the refusal of the data lines.
  const std::string line = typeLine(3, "3.5e38");
  const std::string path = dir.Write("scan.RA1", "scan\n" + line + "\n" + rows);
  XlaScan scan;
  ReadXlaScan(path.c_str(), true, 0.0f, XlaReadSettings(), &scan);
  EXPECT_EQ(path + "\n" + scan.why, datalines::OverflowRefusal(path, 2, line, "3.5e38"));
  // A zero byte in the type line.
  std::string zeroed = "scan\n" + typeLine(-1, "") + "\n" + rows;
  zeroed[zeroed.find("280")] = '\0';
  const std::string zeroPath = dir.Write("scan.RA1", zeroed);
  ReadXlaScan(zeroPath.c_str(), true, 0.0f, XlaReadSettings(), &scan);
  EXPECT_EQ(scan.ok, 0);
  EXPECT_TRUE(scan.refused);
  EXPECT_NE(scan.why.find("line 2: the type line cannot be read (a zero byte)"), std::string::npos)
      << scan.why;
  // The seventh number on the next line is not taken from there.
  const std::string split = dir.Write("scan.RA1", "scan\nR 2 20.0 50000 3605 9.8765E+10 280\n1\n" + rows);
  ReadXlaScan(split.c_str(), true, 0.0f, XlaReadSettings(), &scan);
  EXPECT_EQ(scan.ok, 0);
  EXPECT_TRUE(scan.refused);
  EXPECT_NE(scan.why.find("a short type line (6 of 7 numbers)"), std::string::npos) << scan.why;
}

}  // namespace
}  // namespace scan_lines
