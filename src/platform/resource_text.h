// Small readers shared by the resource parsers (menus, accelerators, dialog templates).
#pragma once
#include <string>

namespace platform {

// Reads a double-quoted string starting at s[pos] with the escapes \t, \" and \\; pos ends after
// the closing quote. False when s[pos] is no quote or the string is not closed.
bool QuotedText(const std::string& s, size_t& pos, std::string* out);
// s without leading and trailing blanks, tabs and carriage returns.
std::string Trim(const std::string& s);

}  // namespace platform
