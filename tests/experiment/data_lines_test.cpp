// The line checks every data reader shares: which lines give their numbers, the fault of each
// that does not, and the texts of the note and the refusal.
#include "experiment/data_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "experiment/data_text.h"
#include "support/testing.h"

namespace {

using datalines::Fault;

// Checks how a line of data text becomes numbers or a fault, and how that fault is worded for the
// user. ReadLineNumbers reports the fault, the count of numbers read before it and the offending
// token; FaultReason turns that result into the reason which DataEndNote sets beside the quoted
// line. ShownLine gives the quotable form of a line, LinesLeft counts what remains unread, and
// ReadDataText delivers the text of a whole file.
TEST(DataLinesTest, EachLineGivesItsNumbersOrItsFault) {
  using namespace std::string_literals;
  struct Case {
    std::string line;
    int want;
    Fault fault;
    int count;
    const char* token;
  };
  // The limit is that of a float, about 3.4028e38, so 3.4e38 passes and 3.5e38 overflows although
  // a double could hold it. The s suffix keeps the bytes from a zero byte onwards, which a plain
  // literal would lose.
  const Case cases[] = {
      {"6.0200 0.22423 0.00000", 2, Fault::kNone, 2, ""},  // tokens after those asked are not read
      {"  \t6.02\t0.2 ", 2, Fault::kNone, 2, ""},
      {"6.02 1e-45", 2, Fault::kNone, 2, ""},              // a denormal is a number
      {"6.02 -3.4e38", 2, Fault::kNone, 2, ""},
      {"", 2, Fault::kEmpty, 0, ""},
      {"   ", 2, Fault::kEmpty, 0, ""},
      {"6.02", 2, Fault::kShort, 1, ""},
      {"6.02 0.2", 3, Fault::kShort, 2, ""},
      {"abc", 2, Fault::kText, 0, "abc"},
      {"6.02 nan", 2, Fault::kText, 1, "nan"},
      {"6.02 -inf", 2, Fault::kText, 1, "-inf"},
      {"6.02 0x10", 2, Fault::kText, 1, "0x10"},
      {"6.02 0,5", 2, Fault::kText, 1, "0,5"},
      {"6.02 5abc", 2, Fault::kText, 1, "5abc"},
      {"6.02 1e400", 2, Fault::kOverflow, 1, "1e400"},
      {"3.5e38 0.2", 2, Fault::kOverflow, 0, "3.5e38"},
      {"6.02 -3.5e38", 2, Fault::kOverflow, 1, "-3.5e38"},
      {"6.0\0 0.2"s, 2, Fault::kZeroByte, 0, "6.0\\x00"},
      {"6.02 0.2 \0"s, 2, Fault::kZeroByte, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    double v[3] = {-1, -1, -1};
    const datalines::LineNumbers read = datalines::ReadLineNumbers(c.line, c.want, v);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.count, c.count);
    EXPECT_EQ(read.token, c.token);
  }
  double v[2];
  ASSERT_EQ(datalines::ReadLineNumbers("6.02 1e-45", 2, v).fault, Fault::kNone);
  EXPECT_EQ(v[0], 6.02);
  // The result stays in double precision; a detour through float would change 1e-45.
  EXPECT_EQ(v[1], 1e-45);
}

TEST(DataLinesTest, NoteAndRefusalNameTheFileTheLineAndThePoints) {
  const std::string longLine(100, '7');
  EXPECT_EQ(datalines::ShownLine("  6.183 abc \t"), "6.183 abc");
  EXPECT_EQ(datalines::ShownLine(longLine), std::string(60, '7') + "...");
  // The length 6 is given so that the string does not stop at its zero byte.
  EXPECT_EQ(datalines::ShownLine(std::string("6.0\0 1", 6)), "6.0\\x00 1");
  EXPECT_EQ(datalines::ShownLine("-10.5\t10.00\t0.01"), "-10.5 10.00 0.01");

  double v[2];
  const datalines::LineNumbers read = datalines::ReadLineNumbers("6.183 abc", 2, v);
  EXPECT_EQ(datalines::DataEndNote("/d/00001.RA1", 186, "6.183 abc", datalines::FaultReason(read, 2),
                                   "radius and signal", 183, 182),
            "/d/00001.RA1\nline 186 is not a data line (text \"abc\" where a number belongs; a "
            "data line holds radius and signal): \"6.183 abc\"\n183 points loaded; the 182 lines "
            "after it were not read");
  // One point and one line take the singular, and an empty description drops the clause on what a
  // data line holds.
  EXPECT_EQ(datalines::DataEndNote("f", 3, "6", "a line cut short (1 of 2 numbers)", "", 1, 1),
            "f\nline 3 is not a data line (a line cut short (1 of 2 numbers)): \"6\"\n1 point "
            "loaded; the line after it was not read");
  EXPECT_EQ(datalines::OverflowRefusal("f", 9, "6.183 1e400", "1e400"),
            "f\nline 9: the number 1e400 lies beyond single precision (3.4e38): \"6.183 1e400\"");
}

TEST(DataLinesTest, LinesLeftCountsTheLinesThatHoldSomething) {
  EXPECT_EQ(datalines::LinesLeft("a\nb\n\n  \nc", 0), 3);
  // The second argument is an offset in the text, not a line number: offset 2 is the start of "b".
  // An offset beyond the end gives 0.
  EXPECT_EQ(datalines::LinesLeft("a\nb\n", 2), 1);
  EXPECT_EQ(datalines::LinesLeft("a\n\n\n", 2), 0);
  EXPECT_EQ(datalines::LinesLeft("a", 5), 0);
}

TEST(DataLinesTest, DataTextKeepsZeroBytesAndEndsAtCtrlZ) {
  testing_support::TempDir dir;
  // The 19 bytes include two carriage returns and a Ctrl-Z. With true the text stops before the
  // Ctrl-Z, leaving 12 bytes; with false only the carriage returns go, leaving 17.
  const std::string path = dir.Write("f.txt", std::string("1 2\r\n3\0 4\r\n5 6\x1a 7 8", 19));
  std::string text;
  ASSERT_TRUE(datatext::ReadDataText(path.c_str(), &text, true));
  EXPECT_EQ(text, std::string("1 2\n3\0 4\n5 6", 12));
  ASSERT_TRUE(datatext::ReadDataText(path.c_str(), &text, false));
  EXPECT_EQ(text.size(), 17u);
  EXPECT_FALSE(datatext::ReadDataText(dir.File("missing").c_str(), &text));
}

}  // namespace
