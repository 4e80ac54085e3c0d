// The text of a data file as its readers see it: the whole file in memory as text mode gives it,
// its lines, and the two ways the readers take numbers from it — a formatted scan ("%f %f ...":
// numbers one after another until the first that is not a number) and a stream of blank-separated
// tokens each converted by the decimal conversion (a token that is not a number reads as 0).
// Numbers are plain decimal in the C locale (sign, digits, point, exponent); "inf", "nan" and
// hexadecimal forms are not numbers here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The readers narrow their numbers through the checked conversions.
#include "numeric/conversions.h"

namespace datatext {

// Reads the whole file. CR LF becomes LF; a zero byte ends the text, and so does Ctrl-Z when
// ctrlZEnds. False when the file cannot be opened or read (an empty file reads as "").
bool ReadText(const char* path, std::string* text, bool ctrlZEnds = false);
// The same for the readers of data files, which check every line: a zero byte stays in the text
// (in the line it damages, so that the reader names that line) instead of ending it.
bool ReadDataText(const char* path, std::string* text, bool ctrlZEnds = false);

// The lines of text, split at LF (the LF itself not included). A text ending in LF has an empty
// last line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Formatted scan of one number at p (leading blanks, tabs and other white space skipped). On
// success stores it, moves p past it and returns true; otherwise leaves p alone.
bool ScanNumber(const char*& p, const char* end, double* value);
// The count of numbers a "%f %f ..." scan of max conversions yields from the start of text, the
// numbers going to values[0 ..] (values may be null).
int ScanNumbers(std::string_view text, int max, double* values);
// "%d": an optional sign and decimal digits after white space.
bool ScanInt(const char*& p, const char* end, long* value);

// The leading decimal number of a token, as the decimal conversion takes it; 0 when none.
double TokenValue(std::string_view token);
// True when the token begins with a decimal number.
bool IsNumberToken(std::string_view token);

// Blank-separated tokens of a text (line ends are blanks too).
class TokenStream {
 public:
  TokenStream(const char* begin, const char* end) : p_(begin), end_(end) {}
  explicit TokenStream(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}
  // The next token; false at the end of the text.
  bool Next(std::string_view* token);
  // The next token's value; false (value 0) at the end of the text.
  bool NextValue(double* value);
  const char* position() const { return p_; }

 private:
  const char* p_;
  const char* end_;
};

// Position of the first occurrence of needle in text at or after from, compared without regard
// to letter case when ignoreCase; npos when there is none.
size_t Find(std::string_view text, std::string_view needle, size_t from = 0, bool ignoreCase = false);

}  // namespace datatext
