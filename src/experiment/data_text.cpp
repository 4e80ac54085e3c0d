/*
 * Loads a file as text and takes it apart into lines, numbers and tokens. ReadText and
 * ReadDataText differ in who converts the raw bytes: TextModeText or the loop here. The Scan
 * functions move a caller's pointer through the text, while TokenStream keeps its own position
 * between calls. Lines and tokens are views, so the text they came from must outlive them.
 */
#include "experiment/data_text.h"

#include <cctype>

#include "numeric/decimal_text.h"
#include "numeric/text_chars.h"
#include "platform/files.h"

namespace datatext {


// On failure *text keeps its former content.
bool ReadText(const char* path, std::string* text, bool ctrlZEnds) {
  if (!path || !text) return false;
  std::string raw;
  if (!platform::ReadFileBytes(path, &raw)) return false;
  *text = TextModeText(raw, ctrlZEnds);
  return true;
}

bool ReadDataText(const char* path, std::string* text, bool ctrlZEnds) {
  if (!path || !text) return false;
  std::string raw;
  if (!platform::ReadFileBytes(path, &raw)) return false;
  constexpr char kCtrlZ = 26;
  text->clear();
  text->reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (ctrlZEnds && c == kCtrlZ) break;
    // Only a carriage return directly before a line feed is dropped: "a\r\r\n" becomes "a\r\n",
    // and a lone one stays in the text.
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text->push_back(c);
  }
  return true;
}

// Text ending in a line feed gives an empty last entry ("a\n" gives "a" and ""), and empty text
// gives one empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  return lines;
}

bool ScanNumber(const char*& p, const char* end, double* value) {
  double v = 0;
  if (!ScanDecimal(p, end, &v)) return false;
  if (value) *value = v;
  return true;
}

int ScanNumbers(std::string_view text, int max, double* values) {
  const char* p = text.data();
  const char* end = p + text.size();
  int count = 0;
  while (count < max) {
    double v = 0;
    if (!ScanNumber(p, end, &v)) break;
    if (values) values[count] = v;
    ++count;
  }
  return count;
}

// Works on a copy of p, so a failed scan, such as a sign without digits, leaves both p and *value
// unchanged.
bool ScanInt(const char*& p, const char* end, long* value) {
  const char* q = p;
  while (q < end && IsCSpace(*q)) ++q;
  bool negative = false;
  if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
  const char* digits = q;
  long v = 0;
  while (q < end && IsDecimalDigit(*q)) {
    if (v < 100000000000L) v = v * 10 + (*q - '0');
    ++q;
  }
  if (q == digits) return false;
  *value = negative ? -v : v;
  p = q;
  return true;
}

// A token that is no number gives 0 just as "0" does; IsNumberToken tells the two apart.
double TokenValue(std::string_view token) {
  double v = 0;
  if (ParseDecimal(token.data(), token.data() + token.size(), &v) == 0) return 0.0;
  return v;
}

bool IsNumberToken(std::string_view token) {
  double v = 0;
  return ParseDecimal(token.data(), token.data() + token.size(), &v) > 0;
}

bool TokenStream::Next(std::string_view* token) {
  while (p_ < end_ && IsCSpace(*p_)) ++p_;
  if (p_ >= end_) return false;
  const char* start = p_;
  while (p_ < end_ && !IsCSpace(*p_)) ++p_;
  *token = std::string_view(start, static_cast<size_t>(p_ - start));
  return true;
}

// False means only that the tokens have run out; a token that is no number returns true with 0.
bool TokenStream::NextValue(double* value) {
  std::string_view token;
  if (!Next(&token)) {
    *value = 0;
    return false;
  }
  *value = TokenValue(token);
  return true;
}

size_t Find(std::string_view text, std::string_view needle, size_t from, bool ignoreCase) {
  // The test of from comes before the subtraction, which would otherwise wrap round in unsigned
  // arithmetic.
  if (needle.empty() || from > text.size() || needle.size() > text.size() - from)
    return std::string_view::npos;
  if (!ignoreCase) return text.find(needle, from);
  for (size_t i = from; i + needle.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() &&
           std::toupper(static_cast<unsigned char>(text[i + k])) ==
               std::toupper(static_cast<unsigned char>(needle[k])))
      ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace datatext
