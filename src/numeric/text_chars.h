// Character classes and line ends of the text files, as the C locale defines them whatever the
// user's locale is.
#pragma once
#include <string>
#include <string_view>

// '0' .. '9'.
inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
// Blank, tab, line feed, carriage return, vertical tab or form feed.
inline bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
// ASCII letter or digit.
inline bool IsAsciiAlnum(char c) {
  return IsDecimalDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Either path separator: "/" and the "\" of older files.
inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Number of line feeds in text.
inline int CountLineEnds(std::string_view text) {
  int n = 0;
  for (char c : text) n += c == '\n' ? 1 : 0;
  return n;
}

// Drops the line feeds and carriage returns at the end of line.
inline void StripLineEnd(std::string& line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
}

// The text as text mode reads a file: CR LF becomes LF, and a zero byte ends the text, and so
// does Ctrl-Z when ctrlZEnds.
inline std::string TextModeText(std::string_view raw, bool ctrlZEnds) {
  constexpr char kCtrlZ = 26;
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == 0 || (ctrlZEnds && c == kCtrlZ)) break;
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text.push_back(c);
  }
  return text;
}
