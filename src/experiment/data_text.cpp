#include "experiment/data_text.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace datatext {

namespace {

constexpr char kCtrlZ = 26;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Length of the decimal number at the start of [p, end) (0 when there is none) and its value.
size_t ParseDecimal(const char* p, const char* end, double* value) {
  const char* start = p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* mantissa = p;
  int digits = 0;
  while (p < end && IsDigit(*p)) ++p, ++digits;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && IsDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) return 0;
  const char* stop = p;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    if (q < end && IsDigit(*q)) {
      while (q < end && IsDigit(*q)) ++q;
      stop = q;
    }
  }
  double v = 0.0;
  auto result = std::from_chars(mantissa, stop, v);
  if (result.ec == std::errc::result_out_of_range) {
    // strtod's infinity or tiny value for the same characters.
    std::string copy(mantissa, stop);
    v = std::strtod(copy.c_str(), nullptr);
  }
  *value = negative ? -v : v;
  return static_cast<size_t>(stop - start);
}

}  // namespace

bool ReadText(const char* path, std::string* text, bool ctrlZEnds) {
  if (!path || !text) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::string raw;
  char buffer[1 << 15];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) raw.append(buffer, got);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return false;
  text->clear();
  text->reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == 0 || (ctrlZEnds && c == kCtrlZ)) break;
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text->push_back(c);
  }
  return true;
}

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
  const char* q = p;
  while (q < end && IsSpace(*q)) ++q;
  double v = 0;
  const size_t len = ParseDecimal(q, end, &v);
  if (len == 0) return false;
  if (value) *value = v;
  p = q + len;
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

bool ScanInt(const char*& p, const char* end, long* value) {
  const char* q = p;
  while (q < end && IsSpace(*q)) ++q;
  bool negative = false;
  if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
  const char* digits = q;
  long v = 0;
  while (q < end && IsDigit(*q)) {
    if (v < 100000000000L) v = v * 10 + (*q - '0');
    ++q;
  }
  if (q == digits) return false;
  *value = negative ? -v : v;
  p = q;
  return true;
}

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
  while (p_ < end_ && IsSpace(*p_)) ++p_;
  if (p_ >= end_) return false;
  const char* start = p_;
  while (p_ < end_ && !IsSpace(*p_)) ++p_;
  *token = std::string_view(start, static_cast<size_t>(p_ - start));
  return true;
}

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

float ToFloat(double v) {
  if (std::isnan(v)) return static_cast<float>(v);
  if (std::fabs(v) > double(FLT_MAX)) return v > 0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(v);
}

}  // namespace datatext
