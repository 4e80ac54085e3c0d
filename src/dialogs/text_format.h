// Bounded formatting of the parameter texts. A line is a printf format with a typed argument
// list; each conversion is formatted on its own with the C library (C locale) and the result is
// cut at the end of the line's buffer, so no value, however large, writes past it.
#pragma once
#include <cstddef>
#include <initializer_list>

// One argument of a text line: an integer, a real (a 32-bit parameter is printed as a double)
// or a text.
struct TextArg {
  enum Kind { Int, Real, Text };
  Kind kind = Real;
  long long i = 0;
  double d = 0;
  const char* s = "";
  TextArg() = default;
  TextArg(int v) : kind(Int), i(v) {}
  TextArg(float v) : kind(Real), d(v) {}
  TextArg(double v) : kind(Real), d(v) {}
  TextArg(const char* v) : kind(Text), s(v ? v : "") {}
};

// The arguments of one line (at most kMax, more than any line of the display has).
struct TextArgs {
  static constexpr int kMax = 16;
  TextArg v[kMax];
  int n = 0;
  TextArgs() = default;
  TextArgs(std::initializer_list<TextArg> list) {
    for (const TextArg& a : list)
      if (n < kMax) v[n++] = a;
  }
};

// Writes the formatted line into buf (size bytes), replacing its text.
void FormatText(char* buf, size_t size, const char* fmt, const TextArgs& args = {});
// Appends the formatted piece to the text already in buf.
void AppendText(char* buf, size_t size, const char* fmt, const TextArgs& args = {});

template <size_t N>
void SetLine(char (&buf)[N], const char* fmt, const TextArgs& args = {}) {
  FormatText(buf, N, fmt, args);
}
template <size_t N>
void AppendLine(char (&buf)[N], const char* fmt, const TextArgs& args = {}) {
  AppendText(buf, N, fmt, args);
}

// Dissociation constant in micromolar of a stored log10 molar association constant L:
// 1e6 / 10^L.
double KdMicromolar(double logKa);
