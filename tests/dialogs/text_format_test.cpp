// Bounded formatting of the text lines: conversions as the C library makes them, lines cut at
// the buffer's end whatever the values.
#include <cstring>
#include <string>

#include "dialogs/text_format.h"
#include "support/testing.h"

namespace {

TEST(TextFormat, ConvertsEachArgumentByItsConversion) {
  char buf[200];
  FormatText(buf, sizeof buf, "%d|%.3f|%e|%s|%%|%.f|%1.4f|%.0f",
             {7, 2.0f / 3.0f, 12345.678, "xp", 2.5, 6.05f, 479.6});
  EXPECT_STREQ(buf, "7|0.667|1.234568e+04|xp|%|2|6.0500|480");
  // A 32-bit parameter prints as the double it widens to.
  FormatText(buf, sizeof buf, "%f", {0.1f});
  EXPECT_STREQ(buf, "0.100000");
}

TEST(TextFormat, CutsLinesAtTheBufferEnd) {
  // "%f" of a huge value alone is longer than a line.
  char line[200];
  FormatText(line, sizeof line, "Meniscus = %f  ", {1e300});
  EXPECT_EQ(std::strlen(line), 199u);
  EXPECT_EQ(std::string(line, 12), "Meniscus = 1");

  char big[400];
  std::memset(big, 'x', sizeof big);
  FormatText(big, sizeof big, "%s", {std::string(1000, 'a').c_str()});
  EXPECT_EQ(std::strlen(big), 399u);

  // Appending to a full line changes nothing; appending to a short one cuts the piece.
  AppendText(line, sizeof line, "%s", {"more"});
  EXPECT_EQ(std::strlen(line), 199u);
  char small[10];
  FormatText(small, sizeof small, "abc");
  AppendText(small, sizeof small, "%d", {123456789});
  EXPECT_STREQ(small, "abc123456");
}

TEST(TextFormat, MissingArgumentsPrintNothingForTheirConversions) {
  char buf[50];
  FormatText(buf, sizeof buf, "a=%d, b=%.2f.", {4});
  EXPECT_STREQ(buf, "a=4, b=.");
}

}  // namespace
