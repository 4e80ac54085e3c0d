/*
 * Reads quoted text through a position the caller owns, and cuts blanks from both ends of a
 * string.
 */
#include "platform/resource_text.h"

#include <fstream>
#include <sstream>

namespace platform {

bool QuotedText(const std::string& s, size_t& pos, std::string* out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  out->clear();
  for (++pos; pos < s.size(); ++pos) {
    char c = s[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < s.size()) {
      char n = s[++pos];
      out->push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n);
    } else {
      out->push_back(c);
    }
  }
  // An unclosed string leaves pos at the end of s and the text read so far in out.
  return false;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace platform
