// The one reader of numbers in text: plain decimal notation in the C locale (an optional sign,
// digits with an optional decimal point, at least one digit, an optional exponent), whatever the
// user's locale is. "inf", "nan" and hexadecimal forms are not numbers; a number beyond the range
// of its type reads as infinity of its sign, one below it as 0 (as strtod gives them).
// Every reader of data, preference and number files takes its numbers through these functions;
// conversions to integers then go through numeric/conversions.h.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Length of the number at the start of [p, end) (no white space skipped) and its value; 0, with
// *value untouched, when none starts there.
size_t ParseDecimal(const char* p, const char* end, double* value);
size_t ParseDecimal(const char* p, const char* end, float* value);

// Characters a line read of the number files (number lists, matrices, curves) takes at once; a
// longer line reads as several.
constexpr size_t kNumberLineChars = 99;

// The shortest text of v that the readers above read back as exactly v (fixed or exponent
// notation, whichever is shorter; "1e-06", "0.3", "50000"). The float form is read back
// through a double and then narrowed to float.
std::string ExactDecimal(double v);
std::string ExactDecimal(float v);

// Skips white space (line ends included), then parses a number: on success stores it, moves p
// past it and returns true; otherwise leaves p alone.
bool ScanDecimal(const char*& p, const char* end, double* value);

// The leading number of text after white space; 0 when there is none.
double LeadingDecimal(std::string_view text);

// As ScanDecimal, but the number must end where the text or a white space begins: "1,5",
// "5abc" and "0x10" are no numbers.
bool ScanDecimalWord(const char*& p, const char* end, double* value);

// The number that is the whole text (white space around it allowed) and a finite double; false
// for an empty text, text beside the number and a value beyond the double range. "-0" reads as 0.
bool WholeDecimal(std::string_view text, double* value);

// A text file read whole and scanned the way a "%f" scan takes numbers and a line read of a
// fixed buffer drops the rest of a line.
class DecimalTextReader {
 public:
  // False when the file cannot be opened or read.
  bool Open(const char* path);

  enum class Scan { Number, NotANumber, End };
  // Skips white space (line ends included) and reads a number. End: only white space was left;
  // NotANumber: something else stands there (it is not consumed).
  Scan Next(float* value);
  Scan Next(double* value);
  // Consumes c when it is the next character.
  bool Take(char c);
  // Drops the rest of the present line, as a line read with room for maxChars characters does:
  // at most maxChars characters, the line feed included when it is among them.
  void SkipLine(size_t maxChars);
  // Lines of the whole file as line reads with room for maxChars characters count them (a longer
  // line counts as several).
  int CountLines(size_t maxChars) const;
  void Rewind() { pos_ = 0; }

 private:
  template <class T>
  Scan NextValue(T* value);
  std::string text_;
  size_t pos_ = 0;
};
