// Bounded formatting of the parameter texts: the format is walked conversion by conversion, each
// conversion formatted with snprintf from its typed argument, and the line cut at the buffer's end.
#include "dialogs/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Appends text to buf at position *len, never past size - 1; keeps buf NUL-terminated.
void Put(char* buf, size_t size, size_t* len, const char* text, size_t n) {
  if (*len + 1 >= size) return;
  const size_t room = size - 1 - *len;
  if (n > room) n = room;
  std::memcpy(buf + *len, text, n);
  *len += n;
  buf[*len] = '\0';
}

// Formats one conversion spec (as written in the format, e.g. "%.3f") with its argument.
std::string Convert(const std::string& spec, char conv, const TextArg& arg) {
  char out[512];
  int w = 0;
  switch (conv) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'c': {
      long long v = 0;
      if (arg.kind == TextArg::Int)
        v = arg.i;
      else if (arg.kind == TextArg::Real && std::isfinite(arg.d) && std::fabs(arg.d) < 9e18)
        v = static_cast<long long>(arg.d);
      const std::string ll = spec.substr(0, spec.size() - 1) + "ll" + conv;
      w = std::snprintf(out, sizeof out, ll.c_str(), v);
      break;
    }
    case 's':
      w = std::snprintf(out, sizeof out, spec.c_str(), arg.kind == TextArg::Text ? arg.s : "");
      break;
    default: {  // f, F, e, E, g, G
      const double v = arg.kind == TextArg::Int ? static_cast<double>(arg.i) : arg.d;
      w = std::snprintf(out, sizeof out, spec.c_str(), v);
      break;
    }
  }
  if (w < 0) return std::string();
  return std::string(out, std::min<size_t>(static_cast<size_t>(w), sizeof out - 1));
}

void Format(char* buf, size_t size, size_t len, const char* fmt, const TextArgs& args) {
  if (!buf || size == 0) return;
  buf[len] = '\0';
  int next = 0;
  for (const char* p = fmt ? fmt : ""; *p;) {
    if (*p != '%') {
      const char* q = std::strchr(p, '%');
      const size_t n = q ? static_cast<size_t>(q - p) : std::strlen(p);
      Put(buf, size, &len, p, n);
      p += n;
      continue;
    }
    if (p[1] == '%') {
      Put(buf, size, &len, "%", 1);
      p += 2;
      continue;
    }
    // %[flags][width][.precision][length]conversion
    const char* q = p + 1;
    while (*q && std::strchr("-+ #0", *q)) ++q;
    while (*q >= '0' && *q <= '9') ++q;
    if (*q == '.') {
      ++q;
      while (*q >= '0' && *q <= '9') ++q;
    }
    std::string spec(p, q);  // without length modifiers
    while (*q && std::strchr("hlLqjzt", *q)) ++q;
    if (!*q) break;
    const char conv = *q;
    spec += conv;
    p = q + 1;
    if (next >= args.n) continue;  // a conversion without argument prints nothing
    const std::string piece = Convert(spec, conv, args.v[next++]);
    Put(buf, size, &len, piece.data(), piece.size());
  }
}

}  // namespace

void FormatText(char* buf, size_t size, const char* fmt, const TextArgs& args) {
  Format(buf, size, 0, fmt, args);
}

void AppendText(char* buf, size_t size, const char* fmt, const TextArgs& args) {
  if (!buf || size == 0) return;
  buf[size - 1] = '\0';
  Format(buf, size, std::strlen(buf), fmt, args);
}

double KdMicromolar(double logKa) { return 1e6 / std::pow(10.0, logKa); }
