/*
 * Parses decimal numbers in two stages for text scanners and for a reader of whole files.
 * ScanNumber checks the grammar and measures the text; Parse then computes the value with one
 * exact-operand step where it can, and otherwise through from_chars. The Scan functions add rules
 * for white space and for what may follow a number, and move the caller's pointer only on success.
 * DecimalTextReader applies the same parser to a file held in memory, with pos_ as the position
 * its calls share, so Open comes first.
 */
#include "numeric/decimal_text.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numeric/text_chars.h"
#include "platform/files.h"

namespace {

// The number's characters at p (sign excluded) as the grammar above takes them: their length
// (0 when there is none) and, where it is exact, their value as digits × 10^exponent.
struct NumberText {
  size_t length = 0;
  std::uint64_t digits = 0;  // the significant digits, when exact
  int exponent = 0;
  bool exact = true;  // at most 19 significant digits and an exponent of at most 4 digits
};

// Leading zeros are not significant but still shift the exponent when they follow the point.
// "0.0250" gives digits 250 and exponent -4, with length 6.
NumberText ScanNumber(const char* p, const char* end) {
  constexpr int kMaxDigits = 19;  // below 2^64
  NumberText n;
  const char* q = p;
  int count = 0, significant = 0;
  auto take = [&](char c, bool fraction) {
    ++count;
    if (significant == 0 && c == '0') {
      if (fraction) --n.exponent;
      return;
    }
    // Nineteen digits fit in 64 bits. A further digit only lengthens the text, and clearing exact
    // keeps FastValue from using the incomplete value.
    if (significant == kMaxDigits) {
      n.exact = false;
      return;
    }
    ++significant;
    n.digits = 10 * n.digits + std::uint64_t(c - '0');
    if (fraction) --n.exponent;
  };
  while (q < end && IsDecimalDigit(*q)) take(*q++, false);
  if (q < end && *q == '.') {
    ++q;
    while (q < end && IsDecimalDigit(*q)) take(*q++, true);
  }
  if (count == 0) return n;
  const char* stop = q;
  if (q < end && (*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    bool negative = false;
    if (e < end && (*e == '+' || *e == '-')) negative = *e++ == '-';
    // An e without digits after it is not part of the number: "5e+" has length 1 and "e+" is left
    // unread.
    if (e < end && IsDecimalDigit(*e)) {
      int value = 0, length = 0;
      // Only four exponent digits are accumulated, so value cannot overflow, but e passes over all
      // of them to keep the length right.
      for (; e < end && IsDecimalDigit(*e); ++e, ++length)
        if (length < 4) value = 10 * value + (*e - '0');
      if (length > 4) n.exact = false;
      n.exponent += negative ? -value : value;
      stop = e;
    }
  }
  n.length = size_t(stop - p);
  return n;
}

// digits × 10^exponent correctly rounded where one rounding gives it: both exact doubles
// (digits below 2^53, |exponent| at most 22), so that a product or quotient of the two is
// rounded once, as the full conversion rounds.
bool FastValue(const NumberText& n, double* value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (!n.exact) return false;
  // Zero is settled before the exponent limits, so "0e300" is also answered here.
  if (n.digits == 0) {
    *value = 0.0;
    return true;
  }
  if (n.digits > (std::uint64_t(1) << 53) || n.exponent < -22 || n.exponent > 22) return false;
  // For "0.025" the result is 25 / 10^3: both operands are exact, so only the division rounds.
  const double d = static_cast<double>(n.digits);
  *value = n.exponent < 0 ? d / kPowers[-n.exponent] : d * kPowers[n.exponent];
  return true;
}

template <class T>
size_t Parse(const char* p, const char* end, T* value) {
  const char* start = p;
  bool negative = false;
  // from_chars accepts no plus sign, so the sign is taken off here and applied at the end. After a
  // second sign ScanNumber finds no digits and the parse fails.
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const NumberText text = ScanNumber(p, end);
  const size_t n = text.length;
  if (n == 0) return 0;
  T v = 0;
  // The float form skips this path, because rounding to double and then to float could round
  // twice.
  if constexpr (sizeof(T) == sizeof(double)) {
    double fast = 0;
    if (FastValue(text, &fast)) {
      *value = negative ? -fast : fast;
      return size_t(p - start) + n;
    }
  }
  // from_chars leaves v unchanged when the value is out of range, so "1e400" read as a double gets
  // its infinity from strtod.
  if (std::from_chars(p, p + n, v).ec == std::errc::result_out_of_range) {
    // The checked characters again through strtod: infinity, or the tiny value, of the same text.
    const std::string copy(p, n);
    if constexpr (sizeof(T) == sizeof(float))
      v = std::strtof(copy.c_str(), nullptr);
    else
      v = std::strtod(copy.c_str(), nullptr);
  }
  *value = negative ? -v : v;
  return size_t(p - start) + n;
}

}  // namespace

size_t ParseDecimal(const char* p, const char* end, double* value) { return Parse(p, end, value); }
size_t ParseDecimal(const char* p, const char* end, float* value) { return Parse(p, end, value); }

std::string ExactDecimal(double v) {
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
  // to_chars writes no terminator, so r.ptr marks the end of the text.
  return std::string(text, r.ptr);
}

std::string ExactDecimal(float v) {
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
  std::string shortest(text, r.ptr);
  // Read back as the readers do (double, then narrowed); nine digits where that would differ.
  double back = 0;
  if (ParseDecimal(text, r.ptr, &back) > 0 && static_cast<float>(back) == v) return shortest;
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

bool ScanDecimal(const char*& p, const char* end, double* value) {
  const char* q = p;
  while (q < end && IsCSpace(*q)) ++q;
  const size_t n = ParseDecimal(q, end, value);
  if (n == 0) return false;
  p = q + n;
  return true;
}

double LeadingDecimal(std::string_view text) {
  const char* p = text.data();
  double v = 0;
  return ScanDecimal(p, p + text.size(), &v) ? v : 0.0;
}

bool ScanDecimalWord(const char*& p, const char* end, double* value) {
  const char* q = p;
  double v = 0;
  // Working on q and v leaves the caller's pointer and value untouched when the character after
  // the number refuses it.
  if (!ScanDecimal(q, end, &v) || (q < end && !IsCSpace(*q))) return false;
  *value = v;
  p = q;
  return true;
}

bool WholeDecimal(std::string_view text, double* value) {
  const char* p = text.data();
  const char* end = p + text.size();
  double v = 0;
  // The finite test is needed because "1e400" parses successfully, as infinity.
  if (!ScanDecimalWord(p, end, &v) || !std::isfinite(v)) return false;
  while (p < end && IsCSpace(*p)) ++p;
  if (p != end) return false;
  *value = v == 0 ? 0.0 : v;
  return true;
}

bool DecimalTextReader::Open(const char* path) {
  text_.clear();
  pos_ = 0;
  return path && platform::ReadFileBytes(path, &text_);
}

// Skipped white space stays consumed whatever the result, but a character that starts no number
// does not, so a repeated call returns NotANumber until something else moves pos_.
template <class T>
DecimalTextReader::Scan DecimalTextReader::NextValue(T* value) {
  while (pos_ < text_.size() && IsCSpace(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) return Scan::End;
  const char* p = text_.data() + pos_;
  const size_t n = ParseDecimal(p, text_.data() + text_.size(), value);
  if (n == 0) return Scan::NotANumber;
  pos_ += n;
  return Scan::Number;
}

DecimalTextReader::Scan DecimalTextReader::Next(float* value) { return NextValue(value); }
DecimalTextReader::Scan DecimalTextReader::Next(double* value) { return NextValue(value); }

bool DecimalTextReader::Take(char c) {
  if (pos_ >= text_.size() || text_[pos_] != c) return false;
  ++pos_;
  return true;
}

void DecimalTextReader::SkipLine(size_t maxChars) {
  // The line feed is consumed as well, so the next read starts on the following line.
  for (size_t taken = 0; taken < maxChars && pos_ < text_.size(); ++taken)
    if (text_[pos_++] == '\n') return;
}

// With maxChars 99, a line of 150 characters and its line feed is taken as 99 and 52, so it counts
// as two. A last line without a line feed counts too, and an empty text gives 0.
int DecimalTextReader::CountLines(size_t maxChars) const {
  int lines = 0;
  size_t p = 0;
  while (p < text_.size()) {
    for (size_t taken = 0; taken < maxChars && p < text_.size(); ++taken)
      if (text_[p++] == '\n') break;
    ++lines;
  }
  return lines;
}
