// What every reader of a data file a user loads holds each data line to: the numbers the format
// gives the line, each a whole token, finite and within single precision (a denormal such as
// 1e-45 is a number). The first line that is not that is never taken as data without a word: a
// reader that ends its data there names it in one note (the file, the line and its text, the
// points loaded, the lines left), and a number beyond single precision refuses the file with
// the line and the value. The texts are built here so that every reader says the same.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace datalines {

// Largest magnitude a number of a data table may have: the largest float.
constexpr double kMaxTableMagnitude = FLT_MAX;
// Characters of a line that a note shows; a longer line is cut with "...".
constexpr size_t kShownLineChars = 60;

// A number a data table may hold: finite and within single precision (NaN is not).
inline bool IsTableNumber(double v) { return std::fabs(v) <= kMaxTableMagnitude; }

// Why a line is not data.
enum class Fault {
  kNone,      // the line gave the numbers asked for
  kEmpty,     // nothing but white space
  kShort,     // fewer numbers than the format gives the line (a line cut short)
  kText,      // a token where a number belongs is not a plain decimal number ("abc", "nan", "1,5")
  kOverflow,  // a number beyond single precision (1e400, 3.5e38)
  kZeroByte,  // the line holds a zero byte (a binary or damaged file)
};

// The numbers read from the start of one line.
struct LineNumbers {
  int count = 0;              // numbers read, at most the number asked for
  Fault fault = Fault::kNone;
  std::string token;          // kText, kOverflow: the token as written (cut to a readable length)
};

// Reads `want` numbers (at most 16) from the start of line into values[0 .. want-1]: each a whole
// blank-separated token in plain decimal notation; tokens after them are not looked at. The
// fault is that of the first token that fails, or kShort/kEmpty when the line ends first.
LineNumbers ReadLineNumbers(std::string_view line, int want, double* values);

// The reason of a fault as a note shows it: "text \"abc\" where a number belongs", "a line cut
// short (1 of 2 numbers)", "an empty line", "a zero byte".
std::string FaultReason(const LineNumbers& read, int want);

// The line as a note shows it: white space at its ends dropped, tabs as blanks, other control
// characters as "\x00", cut to kShownLineChars characters with "..." after them.
std::string ShownLine(std::string_view line);

// Lines of text after position `from` (the start of the line after the bad one) that hold
// anything but white space.
long LinesLeft(std::string_view text, size_t from);

// The note of a reader that ended its data at a line it could not read:
//   <path>
//   line 186 is not a data line (text "abc" where a number belongs): "6.183 abc"
//   183 points loaded; the 182 lines after it were not read
// `expected` (may be empty) names what a data line holds ("radius and signal") and is added as
// "(a data line holds radius and signal)".
std::string DataEndNote(const std::string& path, long line, std::string_view lineText,
                        const std::string& reason, const std::string& expected, long points,
                        long linesLeft);

// The refusal of a file with a number beyond single precision:
//   <path>
//   line 186: the number 1e400 lies beyond single precision (3.4e38): "6.183 1e400"
std::string OverflowRefusal(const std::string& path, long line, std::string_view lineText,
                            const std::string& token);

}  // namespace datalines
