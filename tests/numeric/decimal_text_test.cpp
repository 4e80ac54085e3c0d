// The one number reader: plain decimal notation only, and the number-file readers built on it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "numeric/conversions.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/decimal_text.h"
#include "numeric/matrix_file.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

using DecimalTextTest = testing_support::VelcaroTest;

TEST(DecimalTextParse, PlainDecimalNotationOnly) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    size_t length;  // 0: not a number
    double value;
  };
  const Case cases[] = {
      {"12.5e3x", 6, 12500},  {"-.5", 3, -0.5},    {"+3;", 2, 3},       {"7.", 2, 7},
      {"1e", 1, 1},           {"1e+", 1, 1},       {"2E-2", 4, 0.02},   {"0x10", 1, 0},
      {"1e400", 5, kInf},     {"-1e400", 6, -kInf}, {"1e-400", 6, 0},   {"inf", 0, 0},
      {"-inf", 0, 0},         {"nan", 0, 0},       {"NaN", 0, 0},       {"infinity", 0, 0},
      {".", 0, 0},            {"-", 0, 0},         {" 5", 0, 0},        {"", 0, 0},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    double v = -99;
    EXPECT_EQ(ParseDecimal(text.data(), text.data() + text.size(), &v), c.length) << c.text;
    EXPECT_EQ(v, c.length ? c.value : -99) << c.text;  // untouched when there is no number
  }
  // The float form rounds once, as a float conversion of the text does.
  const std::string tenth = "0.1", huge = "3.5e38";
  float f = 0;
  ASSERT_EQ(ParseDecimal(tenth.data(), tenth.data() + 3, &f), 3u);
  EXPECT_EQ(f, 0.1f);
  ASSERT_EQ(ParseDecimal(huge.data(), huge.data() + huge.size(), &f), huge.size());
  EXPECT_TRUE(std::isinf(f));
  // The end bounds the number; white space is skipped only by the scanning forms.
  const std::string digits = "12345";
  double v = 0;
  EXPECT_EQ(ParseDecimal(digits.data(), digits.data() + 2, &v), 2u);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(LeadingDecimal(" \t\n-4.5 rest"), -4.5);
  EXPECT_EQ(LeadingDecimal("nan"), 0.0);
}

// The written form of a value reads back as the same value: short texts where they suffice,
// every digit where needed, floats read through a double and narrowed as the readers do.
TEST(DecimalTextParse, ExactTextsReadBackAsTheSameValue) {
  struct FloatCase {
    float value;
    const char* text;
  };
  const FloatCase floats[] = {
      {1e-6f, "1e-06"},         {0.3f, "0.3"},          {50000.0f, "50000"},
      {5.964015f, "5.964015"},  {-0.0f, "-0"},          {6.0f, "6"},
      {std::nextafter(6.0f, 7.0f), "6.0000005"},        {1.17549435e-38f, "1.1754944e-38"},
  };
  for (const FloatCase& c : floats) EXPECT_EQ(ExactDecimal(c.value), c.text) << c.value;
  struct DoubleCase {
    double value;
    const char* text;
  };
  const DoubleCase doubles[] = {
      {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"}, {2.5e-6, "2.5e-06"}, {1e300, "1e+300"}};
  for (const DoubleCase& c : doubles) EXPECT_EQ(ExactDecimal(c.value), c.text) << c.value;

  // Floats spread over the whole range (bit patterns from a fixed sequence) and doubles.
  auto readDouble = [](const std::string& t) {
    double v = 0;
    EXPECT_EQ(ParseDecimal(t.data(), t.data() + t.size(), &v), t.size()) << t;
    return v;
  };
  uint32_t bits = 12345;
  for (int k = 0; k < 200000; ++k) {
    bits = bits * 1664525u + 1013904223u;
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) continue;
    const std::string t = ExactDecimal(f);
    ASSERT_EQ(static_cast<float>(readDouble(t)), f) << t;
    ASSERT_LE(t.size(), 15u) << t;
    const double d = static_cast<double>(f) * (1 + 1.0 / 3);
    ASSERT_EQ(readDouble(ExactDecimal(d)), d);
  }
  // The six-decimal texts of older files still read (the value rounded to what they held).
  EXPECT_EQ(static_cast<float>(readDouble("0.000001")), 1e-6f);
  EXPECT_EQ(static_cast<float>(readDouble("5.964015")), 5.964015f);
}

// Every text reads as the correctly rounded double, bit for bit as the C library's reading:
// short and long digit strings, points anywhere, exponents near and beyond the powers of ten a
// double holds exactly, digit counts around 2^53 and 2^64, leading and trailing zeros.
TEST(DecimalTextParse, ValuesAreTheCorrectlyRoundedReadingOfTheText) {
  const char* edges[] = {
      "9007199254740992",  "9007199254740993",  "9007199254740995",  "18446744073709551615",
      "18446744073709551616", "1e22", "1e23", "9007199254740993e22", "123456789e-22",
      "123456789e-23", "0.0000000000000000000000000001", "00000000000000000000000012.5",
      "1.00000000000000000000000000001", "4.99988e-01", "6.0900", "0e99999", "1e-99999",
      "2.2250738585072011e-308", "4.9e-324", "1.7976931348623157e308", "1e00000000022",
      "7.0000000000000000000000000000000000000001e-5",
  };
  auto same = [](const std::string& t) {
    double v = 0;
    ASSERT_EQ(ParseDecimal(t.data(), t.data() + t.size(), &v), t.size()) << t;
    const double truth = std::strtod(t.c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&v, &truth, sizeof v), 0) << t << ": " << v << " vs " << truth;
  };
  for (const char* e : edges) {
    same(e);
    same(std::string("-") + e);
  }
  uint64_t state = 987654321;
  auto next = [&](uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % n;
  };
  for (int k = 0; k < 300000; ++k) {
    std::string t = next(2) ? "" : "-";
    const int digits = 1 + int(next(k % 3 == 0 ? 24 : 17));
    const int point = int(next(uint64_t(digits) + 2)) - 1;  // -1: no point
    for (int d = 0; d < digits; ++d) {
      if (d == point) t += '.';
      t += char('0' + next(10));
    }
    if (next(3) != 0) {
      t += next(2) ? 'e' : 'E';
      const int range = k % 5 == 0 ? 330 : 30;
      const int exponent = int(next(uint64_t(2 * range + 1))) - range;
      t += exponent < 0 ? "-" : next(2) ? "+" : "";
      t += std::to_string(std::abs(exponent));
    }
    same(t);
  }
}

TEST(DecimalTextParse, ConversionsSaturateInsteadOfOverflowing) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  EXPECT_EQ(TruncToInt(1e30), INT_MAX);
  EXPECT_EQ(TruncToInt(-kInf), INT_MIN);
  EXPECT_EQ(TruncToInt(nan), 0);
  EXPECT_EQ(TruncToInt(-2.7), -2);
  EXPECT_EQ(FloorToInt(-2.5), -3);
  EXPECT_EQ(FloorToInt(2147483647.5), INT_MAX);
  EXPECT_EQ(TruncToLong(-1e300), LONG_MIN);
  EXPECT_EQ(ToFloat(1e39), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ToFloat(-1e39), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(ToFloat(nan)));
  EXPECT_EQ(ToFloat(0.5), 0.5f);
}

TEST_F(DecimalTextTest, ReaderScansLikeAFormattedScanAndCountsLinesLikeALineRead) {
  testing_support::TempDir dir;
  // A 12-character line counts as two lines of room 10, the second holding its end.
  const std::string path = dir.Write("t.txt", "1 2\n\n  3;4\n123456789012\nx");
  DecimalTextReader in;
  ASSERT_TRUE(in.Open(path.c_str()));
  EXPECT_EQ(in.CountLines(10), 6);
  EXPECT_EQ(in.CountLines(99), 5);
  double v = 0;
  ASSERT_EQ(in.Next(&v), DecimalTextReader::Scan::Number);
  EXPECT_EQ(v, 1);
  in.SkipLine(99);                                      // drops " 2\n"
  ASSERT_EQ(in.Next(&v), DecimalTextReader::Scan::Number);  // over the empty line
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(in.Take(','));
  EXPECT_TRUE(in.Take(';'));
  ASSERT_EQ(in.Next(&v), DecimalTextReader::Scan::Number);
  EXPECT_EQ(v, 4);
  in.SkipLine(99);
  in.SkipLine(5);  // "12345" of the long line
  ASSERT_EQ(in.Next(&v), DecimalTextReader::Scan::Number);
  EXPECT_EQ(v, 6789012);
  EXPECT_EQ(in.Next(&v), DecimalTextReader::Scan::NotANumber);
  EXPECT_EQ(in.Next(&v), DecimalTextReader::Scan::NotANumber);  // not consumed
  in.SkipLine(99);
  EXPECT_EQ(in.Next(&v), DecimalTextReader::Scan::End);
  EXPECT_FALSE(in.Open(dir.File("missing").c_str()));
}

// Infinity, NaN and hexadecimal numbers in the number files are refused as any other text that is
// not a number is: the matrix read fails, the number list stops, the curve stays as it was.
TEST_F(DecimalTextTest, NumberFileReadersRefuseInfinityNanAndHex) {
  testing_support::TempDir dir;
  for (const char* bad : {"inf", "-inf", "nan", "0x1p3", "infinity"}) {
    SCOPED_TRACE(bad);
    const std::string token = bad;
    const std::string path = dir.Write("m.txt", "1 2\n" + token + " 4\n");
    int n = 9;
    float** m = ReadNRCMatrix(path.c_str(), 2, &n);
    const bool hex = token[0] == '0';  // "0x1p3" reads as 0 and fails at the "x"
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(n, 0);

    dir.Write("m.txt", "5\n" + token + "\n7\n");
    CVector list;
    ASSERT_TRUE(list.ReadFromFile(path.c_str()));
    ASSERT_EQ(list.GetSize(), hex ? 3u : 1u);  // the list stops at a refused line
    EXPECT_EQ(list[0], 5.0f);
    if (hex) {
      EXPECT_EQ(list[1], 0.0f);
    }

    int nh = 0;
    float* v = FileToNRCVector(path.c_str(), &nh, 1);
    ASSERT_EQ(nh, 3);
    EXPECT_EQ(v[2], hex ? 0.0f : 5.0f);  // a refused line repeats the value before it
    EXPECT_EQ(v[3], 7.0f);
    free_vector(v, 1, nh);

    dir.Write("m.txt", "1 10\n2 " + token + "\n");
    float x0[] = {8}, y0[] = {9};
    CCurve c(x0, y0, 1, 0, 0);
    EXPECT_NE(c.ReadDataFromFile(path.c_str(), 1, 2), !hex);
    ASSERT_EQ(c.Points(), hex ? 2u : 1u);
    EXPECT_EQ(c.Yat(hex ? 1 : 0), hex ? 0.0f : 9.0f);
  }
}

}  // namespace
