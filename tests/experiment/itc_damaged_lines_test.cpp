// Titration files damaged in one data line, reader by reader and column by column: each damage
// either ends the data at that line with one note (the file, the line, the injections loaded,
// the lines left) or, for a number beyond single precision, refuses the file naming the line and
// the value; a denormal is a number. The format's own ends and the program's own files give no
// note, and a table longer than the reader's limit says where it was cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "experiment/itc_file.h"
#include "experiment/state.h"
#include "numeric/conversions.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

using testing_support::AnalysisPath;
using testing_support::FixturePath;
using testing_support::ReadFile;
using testing_support::TempDir;

enum class ItcReader { kExport, kTable, kKestin };

// One read with its note; frees what the reader handed over.
struct NotedRead {
  int ok = 0, n = -1;
  float *x = nullptr, *y = nullptr, *v = nullptr, *Xt = nullptr, *Mt = nullptr, *q = nullptr;
  float V0 = 0;
  int m = -1;
  int* samples = nullptr;
  float*** thermogram = nullptr;
  std::string note;
  NotedRead(ItcReader r, const std::string& path) {
    switch (r) {
      case ItcReader::kExport:
        ok = LoadBindWorksITCFile(path.c_str(), &n, &x, &y, &v, &Xt, &Mt, &V0, &note);
        break;
      case ItcReader::kTable:
        ok = LoadVPITCFileAll(path.c_str(), &n, &x, &y, &v, &Xt, &Mt, &V0, &q, &note);
        break;
      case ItcReader::kKestin:
        ok = LoadKESTINITCFile(path.c_str(), &n, &x, &y, &v, &Xt, &Mt, &V0, &q, &m, &samples,
                               &thermogram, &note);
        break;
    }
  }
  NotedRead(const NotedRead&) = delete;
  NotedRead& operator=(const NotedRead&) = delete;
  ~NotedRead() {
    for (float* p : {x, y, v, Xt, Mt, q}) free_vector(p, 1, 1);
    FreeThermogram(m, samples, thermogram);
  }
};

using testing_support::JoinWith;
using testing_support::SplitAt;

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// What a damaged line must give.
enum class Outcome { kNote, kRefusal, kIntact };

// One damage of column `column` of a line whose columns are separated by `sep`.
struct ColumnDamage {
  const char* name;
  std::function<std::string(std::vector<std::string>, int, char)> apply;
  Outcome outcome;
};

std::string Replaced(std::vector<std::string> columns, int column, char sep,
                     const std::string& by) {
  columns[size_t(column)] = by;
  return JoinWith(columns, sep);
}

const std::vector<ColumnDamage>& ColumnDamages() {
  static const std::vector<ColumnDamage> damages = {
      {"text", [](auto c, int k, char s) { return Replaced(c, k, s, "abc"); }, Outcome::kNote},
      {"nan", [](auto c, int k, char s) { return Replaced(c, k, s, "nan"); }, Outcome::kNote},
      {"-inf", [](auto c, int k, char s) { return Replaced(c, k, s, "-inf"); }, Outcome::kNote},
      {"a zero byte",
       [](auto c, int k, char s) { return Replaced(c, k, s, std::string(1, '\0') + c[size_t(k)]); },
       Outcome::kNote},
      // The line cut in the middle of the column (for the first column: half of its number).
      {"cut",
       [](auto c, int k, char s) {
         const std::string half = c[size_t(k)].substr(0, c[size_t(k)].size() / 2);
         c.resize(size_t(k));
         if (k == 0) return half;
         return JoinWith(c, s);
       },
       Outcome::kNote},
      {"1e400", [](auto c, int k, char s) { return Replaced(c, k, s, "1e400"); },
       Outcome::kRefusal},
      {"3.5e38", [](auto c, int k, char s) { return Replaced(c, k, s, "3.5e38"); },
       Outcome::kRefusal},
      {"-3.5e38", [](auto c, int k, char s) { return Replaced(c, k, s, "-3.5e38"); },
       Outcome::kRefusal},
      {"1e-45", [](auto c, int k, char s) { return Replaced(c, k, s, "1e-45"); }, Outcome::kIntact},
  };
  return damages;
}

// The titration of analysis 3: header, 30 rows (lines 2 to 31), the writer's closing row.
constexpr int kTitrationInjections = 30;
// The damaged row: line 17, injection 16.
constexpr int kDamagedTableLine = 17;

class ItcDamagedLinesTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    titration = ReadFile(AnalysisPath("3-titration/titration.DAT"));
    lines = SplitAt(titration, '\n');
    ASSERT_EQ(lines.size(), size_t(kTitrationInjections + 2));
  }
  std::string WithLine(const std::vector<std::string>& text, int line, const std::string& by) {
    std::vector<std::string> copy = text;
    copy[size_t(line - 1)] = by;
    return JoinWith(copy, '\n');
  }
  TempDir dir;
  std::string titration;
  std::vector<std::string> lines;
};

// Every column of a table row, in the table reader and the thermogram export's (which reads the
// same table): damaged, the data end at the row with 14 injections, the 15th row giving the
// final concentrations; beyond single precision, the file is refused; 1e-45 is taken.
TEST_F(ItcDamagedLinesTest, TableRowDamagedInEachColumn) {
  const NotedRead intact(ItcReader::kTable, dir.Write("intact.DAT", titration));
  ASSERT_EQ(intact.ok, 1);
  ASSERT_EQ(intact.n, kTitrationInjections);
  EXPECT_EQ(intact.note, "");
  const std::vector<std::string> columns = SplitAt(lines[kDamagedTableLine - 1], '\t');
  ASSERT_EQ(columns.size(), 6u);
  for (ItcReader reader : {ItcReader::kTable, ItcReader::kKestin}) {
    for (const ColumnDamage& d : ColumnDamages()) {
      for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(std::string(d.name) + " in column " + std::to_string(column + 1) +
                     (reader == ItcReader::kKestin ? " (thermogram export)" : ""));
        const std::string path =
            dir.Write(reader == ItcReader::kKestin ? "damaged.kestin" : "damaged.DAT",
                      WithLine(lines, kDamagedTableLine, d.apply(columns, column, '\t')));
        const NotedRead t(reader, path);
        if (d.outcome == Outcome::kRefusal) {
          EXPECT_EQ(t.ok, 0);
          EXPECT_EQ(t.x, nullptr);
          EXPECT_TRUE(Holds(t.note, path + "\nline 17: the number " + d.name +
                                        " lies beyond single precision (3.4e38): \""))
              << t.note;
          continue;
        }
        ASSERT_EQ(t.ok, 1);
        if (d.outcome == Outcome::kIntact) {
          EXPECT_EQ(t.n, kTitrationInjections);
          EXPECT_EQ(t.note, "");
          const float tiny = ToFloat(1e-45);
          const float* tables[6] = {t.q, t.v, t.Xt, t.Mt, t.x, t.y};
          const float expected = column == 2 || column == 3 ? ToFloat(1000.0 * tiny) : tiny;
          EXPECT_EQ(tables[column][16], expected);
          continue;
        }
        EXPECT_EQ(t.n, 14);
        EXPECT_TRUE(Holds(t.note, path + "\nline 17 is not a data line (")) << t.note;
        EXPECT_TRUE(Holds(t.note, "a data line holds DH, INJV, Xt, Mt, XMt and NDH")) << t.note;
        EXPECT_TRUE(Holds(t.note, "\n14 points loaded; the 15 lines after it were not read"))
            << t.note;
        EXPECT_FLOAT_EQ(t.Xt[15], intact.Xt[15]);
        EXPECT_FLOAT_EQ(t.Mt[15], intact.Mt[15]);
        for (int j = 1; j <= 14; ++j) ASSERT_EQ(t.y[j], intact.y[j]) << j;
      }
    }
  }
}

TEST_F(ItcDamagedLinesTest, TableLinesThatAreNoRows) {
  struct Case {
    const char* what;
    std::string line;
    const char* reason;
  };
  const Case cases[] = {
      {"a line of text", "abc", "text \"abc\" where a number belongs"},
      {"a zero byte alone", std::string(1, '\0'), "a zero byte"},
      {"a tab-separated line shown with blanks", "-2.1\t10.00\tx", "text \"x\""},
      // Marked rows after the data: an excluded injection damaged, a closing row with text.
      {"an excluded injection with nan", "--2.0\t10.00\tnan\t0.009\t1.2\t-2066", "text \"nan\""},
      {"a closing row with text", "--\tabc\t0.00899\t-\t-", "text \"abc\""},
      // An empty line ends the table; with rows after it, it is one where the table has none.
      {"an empty line", "", "an empty line"},
      {"a blank line", " \t ", "an empty line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("noterow.DAT", WithLine(lines, kDamagedTableLine, c.line));
    const NotedRead t(ItcReader::kTable, path);
    ASSERT_EQ(t.ok, 1);
    EXPECT_EQ(t.n, 14);
    EXPECT_TRUE(Holds(t.note, "line 17 is not a data line (" + std::string(c.reason))) << t.note;
    EXPECT_FALSE(Holds(t.note, "\\x09")) << t.note;
  }
  // A cut last line (a crash while writing): the note says there was nothing after it.
  std::vector<std::string> cut(lines.begin(), lines.begin() + 20);
  cut.back() = cut.back().substr(0, 12);
  const NotedRead t(ItcReader::kTable, dir.Write("cut.DAT", JoinWith(cut, '\n')));
  ASSERT_EQ(t.ok, 1);
  EXPECT_EQ(t.n, 17);
  EXPECT_TRUE(Holds(t.note, "line 20 is not a data line (a line cut short (2 of 6 numbers)"))
      << t.note;
  EXPECT_TRUE(Holds(t.note, "\n17 points loaded; no lines after it")) << t.note;
  // A first row that cannot be read: nothing to load, refused as before (no note).
  const NotedRead none(ItcReader::kTable, dir.Write("none.DAT", WithLine(lines, 2, "abc")));
  EXPECT_EQ(none.ok, 0);
  EXPECT_EQ(none.note, "");
}

// A concentration whose uM value single precision cannot hold refuses the file, in a row and
// in the closing row; so does a number beyond single precision in a closing row or the heat of
// an excluded injection.
TEST_F(ItcDamagedLinesTest, TableValuesBeyondSinglePrecisionAnywhere) {
  const std::string closing = lines.back();
  struct Case {
    int line;
    std::string text;
    const char* refusal;
  };
  const Case cases[] = {
      {17, "-2.1\t10.00\t1e36\t0.009\t1.2\t-2066",
       "line 17: the concentration 1e36 mM lies beyond"},
      {32, "-\t-\t0.01918\t-4e35\t-\t-", "line 32: the concentration -4e35 mM lies beyond"},
      {32, "--\t1e39\t0.00808\t-\t-", "line 32: the number 1e39 lies beyond single precision"},
      {32, "--\t0\t1e39\t0.00808", "line 32: the number 1e39 lies beyond single precision"},
      {17, "--1e39\t10.00\t0.01\t0.009\t1.2\t-2066", "line 17: the number 1e39 lies beyond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const NotedRead t(ItcReader::kTable, dir.Write("beyond.DAT", WithLine(lines, c.line, c.text)));
    EXPECT_EQ(t.ok, 0);
    EXPECT_TRUE(Holds(t.note, c.refusal)) << t.note;
  }
}

// The format's own ends, the program's own forms and the files the program writes: no note.
TEST_F(ItcDamagedLinesTest, OwnFilesAndTheFormatsOwnEndsGiveNoNote) {
  const NotedRead intact(ItcReader::kTable, dir.Write("titration.DAT", titration));
  struct Variant {
    const char* what;
    std::string text;
  };
  std::string crlf;
  for (char c : titration) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const Variant variants[] = {
      {"CR LF line ends", crlf},
      {"Ctrl-Z after the closing row", titration + "\x1a"},
      {"blank lines after the closing row", titration + "\n\n  \n"},
      {"a line end after the closing row", titration + "\n"},
      // The writer's closing row with heats, and more after it: the table ends there (read as a
      // row, it once gave an injection of volume 0 that the run refused).
      {"rows after the closing row", titration + "\n" + lines[1] + "\n" + lines[2] + "\n"},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    const NotedRead t(ItcReader::kTable, dir.Write("variant.DAT", v.text));
    ASSERT_EQ(t.ok, 1);
    ASSERT_EQ(t.n, kTitrationInjections);
    EXPECT_EQ(t.note, "");
    for (int j = 1; j <= kTitrationInjections; ++j) {
      ASSERT_EQ(t.v[j], 10.0f) << j;
      ASSERT_EQ(t.y[j], intact.y[j]) << j;
      ASSERT_EQ(t.q[j], intact.q[j]) << j;
      ASSERT_EQ(t.x[j], intact.x[j]) << j;
    }
    for (int j = 1; j <= kTitrationInjections + 1; ++j) {
      ASSERT_EQ(t.Xt[j], intact.Xt[j]) << j;
      ASSERT_EQ(t.Mt[j], intact.Mt[j]) << j;
    }
  }

  // Every fixture, by the reader its format has.
  const std::pair<const char*, ItcReader> fixtures[] = {
      {"itc_table_closing.dat", ItcReader::kTable},
      {"itc_table_noclosing.dat", ItcReader::kTable},
      {"itc_table_marked.dat", ItcReader::kTable},
      {"itc_table_emptyline.dat", ItcReader::kTable},
      {"itc_table_zeroxt.dat", ItcReader::kTable},
      {"itc_table_legacyclosing.dat", ItcReader::kTable},
      {"itc_table_tabclosing.dat", ItcReader::kTable},
      {"itc_table_noheader.txt", ItcReader::kTable},
      {"itc_run.KESTIN", ItcReader::kKestin},
      {"itc_export_limitN.itc", ItcReader::kExport},
      {"itc_export_star.itc", ItcReader::kExport},
      {"itc_export_two.itc", ItcReader::kExport},
  };
  for (const auto& [file, reader] : fixtures) {
    SCOPED_TRACE(file);
    const std::string path = FixturePath(std::string("experiment/") + file);
    const NotedRead t(reader, path);
    EXPECT_EQ(t.ok, 1);
    // The empty line in the middle of this table ends it, as ever; the rows after it are named.
    if (std::string(file) == "itc_table_emptyline.dat")
      EXPECT_EQ(t.note, path + "\nline 4 is not a data line (an empty line; a data line holds DH, "
                               "INJV, Xt, Mt, XMt and NDH): \"\"\n1 point loaded; the 2 lines after it "
                               "were not read");
    else
      EXPECT_EQ(t.note, "");
  }

  // The writer's three forms, also with a final titrant concentration of 0 and exclusions.
  const int n = 3;
  float x[] = {0, 0.25f, 0.5f, 0.75f}, y[] = {0, -9000.5f, -6000.25f, -1000.125f};
  float v[] = {0, 2.0f, 10.5f, 10.25f}, q[] = {0, -12.5f, -8.25f, -1.5f};
  float Xt[] = {0, 0.0f, 12.5f, 25.0f, 0.0f}, Mt[] = {0, 100.0f, 99.0f, 98.0f, 97.0f};
  const bool excluded[] = {false, true, false, true};
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    const std::string path = dir.File("written.dat");
    ASSERT_EQ(form == 0   ? WriteITCDatFile(path.c_str(), n, x, y, v, Xt, Mt)
              : form == 1 ? WriteITCDatFile(path.c_str(), n, x, y, v, Xt, Mt, q)
                          : WriteITCDatFile(path.c_str(), n, x, y, v, Xt, Mt, q, excluded),
              1);
    const NotedRead t(ItcReader::kTable, path);
    ASSERT_EQ(t.ok, 1);
    EXPECT_EQ(t.n, n);
    EXPECT_EQ(t.note, "");
    EXPECT_EQ(t.Xt[n + 1], 0.0f);
    EXPECT_FLOAT_EQ(t.Mt[n + 1], 97.0f);
  }
}

TEST_F(ItcDamagedLinesTest, TableLongerThanTheReaderHoldsSaysWhereItWasCut) {
  for (int rows : {kMaxItcTableRows, 20000}) {
    SCOPED_TRACE(rows);
    std::string table = lines[0] + "\n";
    for (int r = 0; r < rows; ++r) table += lines[1 + r % kTitrationInjections] + "\n";
    table += lines.back();
    const std::string path = dir.Write("long.DAT", table);
    const NotedRead t(ItcReader::kTable, path);
    ASSERT_EQ(t.ok, 1);
    EXPECT_EQ(t.n, kMaxItcTableRows - 1);
    EXPECT_EQ(t.note, path +
                          "\nAttention: could only load 9999 injections\nthe table rows were "
                          "cut after line 10001 (at most 10000 are read)");
    for (int j = 1; j <= t.n; ++j) ASSERT_EQ(t.v[j], 10.0f) << j;
  }
  // 9999 rows and the closing row: all of it.
  std::string table = lines[0] + "\n";
  for (int r = 0; r < kMaxItcTableRows - 1; ++r)
    table += lines[1 + r % kTitrationInjections] + "\n";
  const NotedRead whole(ItcReader::kTable, dir.Write("whole.DAT", table + lines.back()));
  EXPECT_EQ(whole.n, kMaxItcTableRows - 1);
  EXPECT_EQ(whole.note, "");
}

// An instrument export of 30 injections (lines 6 to 35).
std::string ExportText(int injections, int announced = 1000) {
  std::string text = "BNW export\n" + std::to_string(announced) + "\n0.5\n0.05\n1400\n";
  for (int j = 1; j <= injections; ++j) {
    char line[96];
    std::snprintf(line, sizeof line, "%.4f %.4f 10 %d %.1f\n", 0.0099 - 0.0001 * (j % 50),
                  0.0036 * (j % 50 + 1), 1400 + 10 * (j % 50 + 1), -2000.0 + 50 * (j % 40));
    text += line;
  }
  return text;
}

TEST_F(ItcDamagedLinesTest, InstrumentExportLineDamagedInEachColumn) {
  const std::vector<std::string> text = SplitAt(ExportText(kTitrationInjections), '\n');
  constexpr int kLine = 20;  // injection 15
  const std::vector<std::string> columns = SplitAt(text[kLine - 1], ' ');
  ASSERT_EQ(columns.size(), 5u);
  // 1e-45 as c, v or w makes a molar ratio, a heat per mole or a concentration beyond single
  // precision: refused at its line too.
  const bool tinyRefused[5] = {true, false, true, true, false};
  for (const ColumnDamage& d : ColumnDamages()) {
    for (int column = 0; column < 5; ++column) {
      SCOPED_TRACE(std::string(d.name) + " in column " + std::to_string(column + 1));
      const std::string path =
          dir.Write("damaged.itc", WithLine(text, kLine, d.apply(columns, column, ' ')));
      const NotedRead t(ItcReader::kExport, path);
      if (d.outcome == Outcome::kRefusal ||
          (d.outcome == Outcome::kIntact && tinyRefused[column])) {
        EXPECT_EQ(t.ok, 0);
        EXPECT_TRUE(Holds(t.note, path + "\nline 20: ")) << t.note;
        EXPECT_TRUE(Holds(t.note, " lies beyond single precision (3.4e38)")) << t.note;
        continue;
      }
      ASSERT_EQ(t.ok, 1);
      if (d.outcome == Outcome::kIntact) {
        EXPECT_EQ(t.n, kTitrationInjections);
        EXPECT_EQ(t.note, "");
        continue;
      }
      EXPECT_EQ(t.n, 14);
      EXPECT_TRUE(Holds(t.note, path + "\nline 20 is not a data line (")) << t.note;
      EXPECT_TRUE(Holds(t.note, "\n14 points loaded; the 15 lines after it were not read"))
          << t.note;
    }
  }
  // Zero volumes end the data with a note; the format's own ends (an empty line, "*", the
  // count of line 2) give none.
  struct Case {
    std::string text;
    int n;
    const char* note;
  };
  const Case cases[] = {
      {WithLine(text, kLine, "0.0085 0.05 0 1550 -600"), 14, "(an injection volume of 0;"},
      {WithLine(text, kLine, "0.0085 0.05 10 0 -600"), 14, "(a reference volume of 0;"},
      {WithLine(text, kLine, ""), 14, ""},
      {WithLine(text, kLine, "*end"), 14, ""},
      {ExportText(kTitrationInjections, 13), 14, ""},
      {ExportText(kTitrationInjections) + "\n\n", kTitrationInjections, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    const NotedRead t(ItcReader::kExport, dir.Write("ends.itc", c.text));
    ASSERT_EQ(t.ok, 1);
    EXPECT_EQ(t.n, c.n);
    if (std::string(c.note).empty())
      EXPECT_EQ(t.note, "");
    else
      EXPECT_TRUE(Holds(t.note, c.note)) << t.note;
  }
}

// The header and the first injection are read line by line: one that cannot be read refuses
// the file (no column is taken from the next line), a number beyond single precision with its
// line; an export longer than the reader holds says where it was cut.
TEST_F(ItcDamagedLinesTest, InstrumentExportHeaderAndLimit) {
  const std::vector<std::string> text = SplitAt(ExportText(kTitrationInjections), '\n');
  for (int line = 2; line <= 6; ++line) {
    SCOPED_TRACE(line);
    for (const char* by : {"abc", "nan", ""}) {
      const std::string damaged =
          WithLine(text, line, line == 6 ? std::string("0.0099 0.0036 10") : by);
      const NotedRead t(ItcReader::kExport, dir.Write("head.itc", damaged));
      EXPECT_EQ(t.ok, 0);
      EXPECT_EQ(t.note, "");
    }
    const std::string path =
        dir.Write("head.itc", WithLine(text, line, line == 6 ? "1 2 1e400 4 5" : "1e400"));
    const NotedRead t(ItcReader::kExport, path);
    EXPECT_EQ(t.ok, 0);
    EXPECT_TRUE(Holds(t.note, path + "\nline " + std::to_string(line) + ": the number 1e400"))
        << t.note;
  }
  const std::string path = dir.Write("long.itc", ExportText(1500, 5000));
  const NotedRead t(ItcReader::kExport, path);
  ASSERT_EQ(t.ok, 1);
  EXPECT_EQ(t.n, kMaxItcExportInjections);
  EXPECT_EQ(t.note, path +
                        "\nAttention: could only load 1000 injections\nthe injections were cut "
                        "after line 1005 (at most 1000 are read)");
}

// The corrected thermogram of the thermogram export: a damaged sample ends its block with a
// note (the table comes first), a blank line before the next block is none, a number beyond
// single precision refuses the file.
TEST_F(ItcDamagedLinesTest, ThermogramSampleDamaged) {
  const std::string thermogram =
      "\nBEGIN CORRECTED THERMOGRAM\nINJECTION NUMBER 1\n0.0 0.10\n2.0 0.20\n\n"
      "INJECTION NUMBER 2\n0.0 0.05\n2.0 0.07\n4.0 0.06\n6.0 0.02\nINJECTION NUMBER 3\n0.0 "
      "9.9\nEND\n";
  // Lines: the table 1-32, the thermogram from 33; injection 2's third sample is line 41.
  const std::string run = titration + thermogram;
  const std::vector<std::string> text = SplitAt(run, '\n');
  ASSERT_EQ(text[40], "4.0 0.06");
  {
    const NotedRead t(ItcReader::kKestin, dir.Write("run.kestin", run));
    ASSERT_EQ(t.ok, 1);
    EXPECT_EQ(t.note, "");
    ASSERT_EQ(t.m, 3);
    EXPECT_EQ(t.samples[1], 2);
    EXPECT_EQ(t.samples[2], 4);
  }
  const std::string path = dir.Write("run.kestin", WithLine(text, 41, "4.0 nan"));
  const NotedRead t(ItcReader::kKestin, path);
  ASSERT_EQ(t.ok, 1);
  EXPECT_EQ(t.n, kTitrationInjections);
  ASSERT_EQ(t.m, 3);
  EXPECT_EQ(t.samples[2], 2);
  EXPECT_EQ(t.samples[3], 1);
  EXPECT_TRUE(Holds(t.note, path + "\nline 41 is not a data line (text \"nan\" where a number "
                                   "belongs; a data line holds time and signal of injection 2)"))
      << t.note;
  EXPECT_TRUE(Holds(t.note, "\n2 points loaded; the line after it was not read")) << t.note;
  // A damaged table row comes first.
  const std::vector<std::string> both = SplitAt(WithLine(text, 41, "4.0 nan"), '\n');
  const NotedRead first(ItcReader::kKestin, dir.Write("run.kestin", WithLine(both, 17, "abc")));
  EXPECT_TRUE(Holds(first.note, "line 17 is not a data line")) << first.note;
  const std::string beyond = dir.Write("run.kestin", WithLine(text, 41, "4.0 -1e400"));
  const NotedRead refused(ItcReader::kKestin, beyond);
  EXPECT_EQ(refused.ok, 0);
  EXPECT_TRUE(Holds(refused.note, beyond + "\nline 41: the number -1e400 lies beyond"))
      << refused.note;
}

// The confidence companion: a damaged line ends it with a note and the limits are not used; a
// number beyond single precision refuses it; 1e-45 is a limit; blank lines at the end are none.
TEST_F(ItcDamagedLinesTest, CompanionLineDamagedInEachColumn) {
  std::vector<std::string> text;
  for (int j = 1; j <= kTitrationInjections; ++j)
    text.push_back(std::to_string(-1000 * j - 100) + "\t" + std::to_string(-1000 * j + 100));
  text.push_back("");
  const std::vector<std::string> columns = SplitAt(text[15], '\t');
  for (const ColumnDamage& d : ColumnDamages()) {
    for (int column = 0; column < 2; ++column) {
      SCOPED_TRACE(std::string(d.name) + " in column " + std::to_string(column + 1));
      const std::string path =
          dir.Write("run.error-dat", WithLine(text, 16, d.apply(columns, column, '\t')));
      float *lower = nullptr, *upper = nullptr;
      std::string note, refusal;
      const bool ok =
          ReadITCErrorFile(path.c_str(), kTitrationInjections, &lower, &upper, &note, &refusal);
      if (d.outcome == Outcome::kIntact) {
        ASSERT_TRUE(ok);
        EXPECT_EQ(note + refusal, "");
        EXPECT_EQ(upper[16], ToFloat(1e-45));  // above the other limit, which is negative
        free_vector(lower, 1, 1);
        free_vector(upper, 1, 1);
        continue;
      }
      EXPECT_FALSE(ok);
      EXPECT_EQ(lower, nullptr);
      if (d.outcome == Outcome::kRefusal) {
        EXPECT_EQ(note, "");
        EXPECT_TRUE(Holds(refusal, path + "\nline 16: the number " + d.name)) << refusal;
        continue;
      }
      EXPECT_EQ(refusal, "");
      EXPECT_TRUE(Holds(note, path + "\nline 16 is not a data line (")) << note;
      EXPECT_TRUE(Holds(note,
                        "\n15 points loaded; the 14 lines after it were not read\nthe "
                        "confidence limits were not used: they must be given for each of "
                        "the 30 injections"))
          << note;
    }
  }
  // Blank lines at the end, and the line of two zeros that ends a companion: no note.
  for (const std::string& end : {std::string("\n \n\n"), std::string("0 0\n1 2\n")}) {
    float *lower = nullptr, *upper = nullptr;
    std::string note;
    const std::string path = dir.Write("end.error-dat", JoinWith(text, '\n') + end);
    EXPECT_TRUE(ReadITCErrorFile(path.c_str(), kTitrationInjections, &lower, &upper, &note));
    EXPECT_EQ(note, "");
    free_vector(lower, 1, 1);
    free_vector(upper, 1, 1);
  }
}

}  // namespace
