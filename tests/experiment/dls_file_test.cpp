// Light-scattering correlation file: reading the two value forms, the header, the comment rule,
// failures, the writer's round trip and the two conversions.
#include "experiment/dls_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "experiment/state.h"
#include "numeric/nrutil.h"
#include "support/damaged_files.h"
#include "support/testing.h"

namespace {

using testing_support::FixturePath;

struct Curve {
  int ok = 0, n = 0;
  DLSPARAMETER h{};
  float *x = nullptr, *y = nullptr;
  Curve() = default;
  Curve(const Curve&) = delete;
  Curve& operator=(const Curve&) = delete;
  ~Curve() {
    free_vector(x, 1, 1);
    free_vector(y, 1, 1);
  }
  std::string note, why;
  void Read(const std::string& path, bool intensity) {
    ok = LoadDLSFile(path.c_str(), &h, &n, &x, &y, intensity, &note, &why);
  }
};

class DlsFileTest : public testing_support::VelcaroTest {};

TEST_F(DlsFileTest, BaselineFileReadsInBothForms) {
  const std::string path = FixturePath("experiment/dls_baseline.dlsdat");
  const float intensity[] = {0.25f, 0.04f, 0.0f, -0.01f};
  const float field[] = {0.5f, 0.2f, 0.0f, -0.1f};
  for (bool keepIntensity : {true, false}) {
    SCOPED_TRACE(keepIntensity);
    Curve c;
    c.Read(path, keepIntensity);
    ASSERT_EQ(c.ok, 1);
    ASSERT_EQ(c.n, 4);
    EXPECT_EQ(c.h.nPoints, 4);
    EXPECT_EQ(c.h.IsFieldACF, !keepIntensity);
    for (int j = 1; j <= 4; ++j) {
      EXPECT_NEAR(c.x[j], -7.0f + float(j), 1e-6);  // log10 of 1e-6 .. 1e-3 s
      EXPECT_NEAR(c.y[j], keepIntensity ? intensity[j - 1] : field[j - 1], 1e-6);
    }
    // The comment keeps only the text before the hyphen; the temperature keeps its fraction.
    EXPECT_STREQ(c.h.commentline, "sample");
    EXPECT_FLOAT_EQ(c.h.Temperature, 25.5f);
    EXPECT_DOUBLE_EQ(c.h.ElapsedSeconds, 120.0);
    EXPECT_FLOAT_EQ(c.h.CountRate, 1000.0f);
    EXPECT_FLOAT_EQ(c.h.SolventRefractiveIndex, 1.33f);
    EXPECT_FLOAT_EQ(c.h.SolventViscosity, 0.0089f);
    EXPECT_FLOAT_EQ(c.h.ScatteringAngle, 90.0f);
    EXPECT_FLOAT_EQ(c.h.Wavelength, 6.328e-7f);
  }
}

TEST_F(DlsFileTest, RefusedFilesChangeNothing) {
  testing_support::TempDir dir;
  const std::string files[] = {
      FixturePath("experiment/dls_wrongletter.dlsdat"),
      dir.Write("empty.dlsdat", ""),
      dir.Write("typeonly.dlsdat", "c\nA 20 0 1 1.33 0.01 90 6e-7\n"),
      dir.File("missing.dlsdat"),
  };
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    Curve c;
    c.h.Temperature = 7;
    c.Read(f, false);
    EXPECT_EQ(c.ok, 0);
    EXPECT_EQ(c.x, nullptr);
    EXPECT_EQ(c.n, 0);
    EXPECT_FLOAT_EQ(c.h.Temperature, 7.0f);
  }
}

TEST_F(DlsFileTest, LineRules) {
  testing_support::TempDir dir;
  // A last data line without a line end is read.
  Curve last;
  last.Read(FixturePath("experiment/dls_nolineend.dlsdat"), true);
  ASSERT_EQ(last.ok, 1);
  EXPECT_EQ(last.n, 2);
  EXPECT_FLOAT_EQ(last.y[2], 0.25f);
  // A first line longer than 99 characters is cut; the type line is still read.
  Curve longComment;
  longComment.Read(dir.Write("long.dlsdat", std::string(150, 'x') + "\nA 20 0 1 1.33 0.01 90 6e-7\n1e-6 0.5\n"), true);
  ASSERT_EQ(longComment.ok, 1);
  EXPECT_EQ(std::string(longComment.h.commentline), std::string(99, 'x'));
  EXPECT_EQ(longComment.n, 1);
  // A line beginning with the digit 0 switches counting off (the line end before it does not
  // count either); blank lines after the data add no points.
  Curve zeroLine;
  zeroLine.Read(dir.Write("zero.dlsdat", "c\nA 20 0 1 1.33 0.01 90 6e-7\n 1e-6 0.5\n 1e-5 0.4\n0 notes\n\n\n"), true);
  ASSERT_EQ(zeroLine.ok, 1);
  EXPECT_EQ(zeroLine.n, 1);
  Curve blank;
  blank.Read(dir.Write("blank.dlsdat", "c\nA 20 0 1 1.33 0.01 90 6e-7\n 1e-6 0.5\n\n\n"), true);
  ASSERT_EQ(blank.ok, 1);
  EXPECT_EQ(blank.n, 1);
}

TEST_F(DlsFileTest, WrittenFileReadsBack) {
  testing_support::TempDir dir;
  const std::string path = dir.File("out.dlsdat");
  float x[] = {0, -6.0f, -5.5f, -5.0f};  // decimal logarithms of the lag times
  float y[] = {0, 0.81f, 0.36f, 1e-31f};
  DLSPARAMETER h{};
  std::snprintf(h.commentline, sizeof h.commentline, "lysozyme 2 mg/ml");
  h.Temperature = 20.25f;
  h.ElapsedSeconds = 3600.9;
  h.CountRate = 12345.678f;
  h.SolventRefractiveIndex = 1.33f;
  h.SolventViscosity = 0.01002f;
  h.ScatteringAngle = 90;
  h.Wavelength = 6.328e-7f;
  ASSERT_TRUE(SaveCurveInDLSFormat(path.c_str(), 3, x, y, nullptr, &h));
  EXPECT_EQ(y[3], 0.0f);  // tiny values become 0 in the caller's array
  const std::string text = testing_support::ReadFile(path);
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
            "lysozyme 2 mg/ml\nA 20.250000 3600 12345.68 1.330000 0.010020 90.000000 6.328000e-07\n");
  EXPECT_NE(text.find("   1.00000e-06  8.10000e-01 \n"), std::string::npos);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());

  Curve back;
  back.Read(path, false);
  ASSERT_EQ(back.ok, 1);
  ASSERT_EQ(back.n, 3);
  EXPECT_NEAR(back.x[2], -5.5f, 1e-5);
  EXPECT_NEAR(back.y[1], 0.9f, 1e-6);  // g(1): the square root of the value written
  EXPECT_NEAR(back.y[2], 0.6f, 1e-6);
  EXPECT_FLOAT_EQ(back.h.Temperature, 20.25f);
  EXPECT_DOUBLE_EQ(back.h.ElapsedSeconds, 3600.0);

  // Values above 1 are written and then reported once.
  float big[] = {0, 1.2f, 1.5f};
  ASSERT_TRUE(SaveCurveInDLSFormat(path.c_str(), 2, x, big, "c", 20, 0, 1, 1.33f, 0.01f, 90, 6e-7f,
                                   false));
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "please check DLSDAT format - should be g(2)-1");
  // With bDontLog the x values are written as they stand.
  bDontLog = true;
  float lag[] = {0, 2.5e-6f};
  float g[] = {0, 0.5f};
  ASSERT_TRUE(SaveCurveInDLSFormat(path.c_str(), 1, lag, g, "c", 20, 0, 1, 1.33f, 0.01f, 90, 6e-7f,
                                   false));
  EXPECT_NE(testing_support::ReadFile(path).find("   2.50000e-06  5.00000e-01 \n"), std::string::npos);
}

TEST_F(DlsFileTest, AFileThatCannotBeWrittenIsReportedInAMessage) {
  testing_support::TempDir dir;
  const std::string path = dir.File("no such folder/out.dlsdat");
  float x[] = {0, -6.0f};
  float y[] = {0, 0.5f};
  EXPECT_FALSE(SaveCurveInDLSFormat(path.c_str(), 1, x, y, "c", 20, 0, 1, 1.33f, 0.01f, 90, 6e-7f,
                                    false));
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\n\aAttention: could not open " + path);
}

TEST_F(DlsFileTest, ConversionsAreInverseAndRefuseTheFormTheyHave) {
  float values[] = {0, 0.25f, 0.04f, 0.0f, -0.01f};
  DLSPARAMETER h{};
  h.IsFieldACF = false;
  EXPECT_FALSE(ConvertFieldToIntensity(4, values, &h));
  EXPECT_FLOAT_EQ(values[1], 0.25f);
  ASSERT_TRUE(ConvertIntensityToField(4, values, &h));
  EXPECT_TRUE(h.IsFieldACF);
  const float field[] = {0.5f, 0.2f, 0.0f, -0.1f};
  for (int j = 1; j <= 4; ++j) EXPECT_NEAR(values[j], field[j - 1], 1e-7);
  EXPECT_FALSE(ConvertIntensityToField(4, values, &h));
  EXPECT_NEAR(values[2], 0.2f, 1e-7);
  ASSERT_TRUE(ConvertFieldToIntensity(4, values, &h));
  EXPECT_FALSE(h.IsFieldACF);
  const float intensity[] = {0.25f, 0.04f, 0.0f, -0.01f};
  for (int j = 1; j <= 4; ++j) EXPECT_NEAR(values[j], intensity[j - 1], 1e-7);
}

std::string WrittenCurve(const testing_support::TempDir& dir) {
  return testing_support::WrittenCorrelationCurve(dir, "written.dlsdat");
}

// Every way one data line of a written curve can be damaged: the points before it with a note
// naming the file and the line, or the refusal of a number beyond single precision, or (1e-45)
// the whole curve; never a row of tokens from two lines.
TEST_F(DlsFileTest, EachDamagedLineEndsTheCurveOrRefusesTheFile) {
  testing_support::TempDir dir;
  const std::string text = WrittenCurve(dir);
  Curve intact;
  intact.Read(dir.Write("intact.dlsdat", text), false);
  ASSERT_EQ(intact.ok, 1);
  ASSERT_EQ(intact.n, 40);
  EXPECT_EQ(intact.note, "");
  constexpr size_t kLine = 22;  // file line 23, the 21st point
  const std::string line = testing_support::TextLines(text)[kLine];
  for (const testing_support::DamagedLine& d : testing_support::DamagesOf(line)) {
    SCOPED_TRACE(d.name);
    const std::string path = dir.Write("damaged.dlsdat", testing_support::WithLine(text, kLine, d.text));
    Curve c;
    c.Read(path, false);
    if (d.Refuses(2)) {
      EXPECT_EQ(c.ok, 0);
      EXPECT_EQ(c.x, nullptr);
      const std::string value = testing_support::LineTokens(d.text)[size_t(d.column)];
      EXPECT_EQ(c.why.rfind(path + "\nline 23: the number " + value +
                                " lies beyond single precision (3.4e38): \"",
                            0),
                0u)
          << c.why;
      continue;
    }
    ASSERT_EQ(c.ok, 1);
    EXPECT_EQ(c.why, "");
    if (d.EndsData(2)) {
      ASSERT_EQ(c.n, 20);
      EXPECT_EQ(c.note.rfind(path + "\nline 23 is not a data line (", 0), 0u) << c.note;
      EXPECT_NE(c.note.find("20 points loaded; the 19 lines after it were not read"), std::string::npos)
          << c.note;
    } else {
      ASSERT_EQ(c.n, 40);
      EXPECT_EQ(c.note, "");
      // 1e-45: a lag time of 10^-45 s, or a value whose square root is that of 1e-45.
      EXPECT_FLOAT_EQ(d.column == 0 ? c.x[21] : c.y[21], d.column == 0 ? -45.0f : std::sqrt(1e-45f));
    }
    for (int j = 1; j <= std::min(c.n, 20); ++j) {
      EXPECT_EQ(c.x[j], intact.x[j]) << j;
      EXPECT_EQ(c.y[j], intact.y[j]) << j;
    }
  }
}

// The type line: a number beyond single precision in any of its seven columns refuses the file;
// 1e-45 is a number; a type line without its seven numbers is no type line.
TEST_F(DlsFileTest, TheTypeLineHoldsItsLetterAndSevenNumbers) {
  testing_support::TempDir dir;
  const std::string text = WrittenCurve(dir);
  const std::string type = testing_support::TextLines(text)[1];
  const std::vector<std::string> tokens = testing_support::LineTokens(type);
  ASSERT_EQ(tokens.size(), 8u);
  for (size_t column = 1; column <= 7; ++column) {
    for (const char* value : {"1e400", "3.5e38", "-3.5e38", "1e-45", "nan"}) {
      SCOPED_TRACE(std::to_string(column) + " " + value);
      std::vector<std::string> t = tokens;
      t[column] = value;
      std::string damaged = t[0];
      for (size_t k = 1; k < t.size(); ++k) damaged += " " + t[k];
      const std::string path = dir.Write("type.dlsdat", testing_support::WithLine(text, 1, damaged));
      Curve c;
      c.Read(path, false);
      const std::string v = value;
      if (v == "1e-45") {
        EXPECT_EQ(c.ok, 1);
        EXPECT_EQ(c.n, 40);
        EXPECT_EQ(c.note + c.why, "");
      } else if (v == "nan") {
        EXPECT_EQ(c.ok, 0);
        EXPECT_EQ(c.note.rfind(path + "\nline 2 is not a type line (text \"nan\" where a number "
                                      "belongs; a type line holds the letter A or C, then "
                                      "temperature, elapsed time, count rate, refractive index, "
                                      "viscosity, scattering angle and wavelength): \"A ",
                               0),
                  0u)
            << c.note;
      } else {
        EXPECT_EQ(c.ok, 0);
        EXPECT_EQ(c.why.rfind(path + "\nline 2: the number " + v + " lies beyond single precision", 0), 0u)
            << c.why;
      }
    }
  }
  // Cut short: the numbers of the next line are not taken for its missing ones.
  Curve cut;
  cut.Read(dir.Write("cut.dlsdat", testing_support::WithLine(text, 1, "A 20.000000 0 12345.68 1.330000")), false);
  EXPECT_EQ(cut.ok, 0);
  EXPECT_NE(cut.note.find("line 2 is not a type line (a line cut short (4 of 7 numbers)"), std::string::npos)
      << cut.note;
}

// The files the program writes, and the forms they reach the reader in, read every point the
// same and without a note: CR LF line ends, no line end after the last line, blank lines at the
// end, a Ctrl-Z that ends the text. A file padded with zero bytes after its data (a crash) says
// so, and keeps its points.
TEST_F(DlsFileTest, IntactFormsOfAWrittenCurveReadTheSame) {
  testing_support::TempDir dir;
  const std::string text = WrittenCurve(dir);
  Curve intact;
  intact.Read(dir.Write("intact.dlsdat", text), true);
  ASSERT_EQ(intact.n, 40);
  std::string crlf;
  for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  const struct {
    const char* what;
    std::string text;
  } forms[] = {
      {"CR LF", crlf},
      {"no last line end", text.substr(0, text.size() - 1)},
      {"blank lines at the end", text + "\n  \n\n"},
      {"Ctrl-Z", text + "\x1a   9.9e-01  9.9e-01 \n"},
  };
  for (const auto& f : forms) {
    SCOPED_TRACE(f.what);
    Curve c;
    c.Read(dir.Write("form.dlsdat", f.text), true);
    ASSERT_EQ(c.n, 40);
    EXPECT_EQ(c.note + c.why, "");
    for (int j = 1; j <= 40; ++j) {
      EXPECT_EQ(c.x[j], intact.x[j]);
      EXPECT_EQ(c.y[j], intact.y[j]);
    }
  }
  Curve padded;
  const std::string path = dir.Write("padded.dlsdat", text + std::string(64, '\0'));
  padded.Read(path, true);
  ASSERT_EQ(padded.n, 40);
  EXPECT_EQ(padded.note.rfind(path + "\nline 43 is not a data line (a zero byte", 0), 0u) << padded.note;
  EXPECT_NE(padded.note.find("40 points loaded; no lines after it"), std::string::npos);
}

}  // namespace
