/*
 * Checks the leading numbers of one text line and words what went wrong for a note.
 * ReadLineNumbers goes token by token and stops at the first that fails; FaultReason turns its
 * result into a phrase fit for the reason of DataEndNote, whose last count LinesLeft can supply.
 * OverflowRefusal needs only the token. The functions share no state, so the caller carries
 * results from one to the next.
 */
#include "experiment/data_lines.h"

#include <algorithm>
#include <cstdio>

#include "numeric/decimal_text.h"
#include "numeric/text_chars.h"

namespace datalines {

namespace {

constexpr int kMaxNumbersOfALine = 16;
// Characters of a token that a note shows.
constexpr size_t kShownTokenChars = 24;

// The dots come on top of the limit: a token of 30 characters cut to 24 gives 27.
std::string Cut(std::string_view text, size_t chars) {
  if (text.size() <= chars) return std::string(text);
  return std::string(text.substr(0, chars)) + "...";
}

// A token as a note shows it: a tab as a blank (the columns of a table stay readable), other
// control characters as "\x00".
std::string Visible(std::string_view text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\t') {
      out.push_back(' ');
    } else if (u < 0x20 || u == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", u);
      out += code;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

// Numbers read before a fault stay in values, and count tells how many of them are valid.
LineNumbers ReadLineNumbers(std::string_view line, int want, double* values) {
  LineNumbers read;
  want = std::clamp(want, 0, kMaxNumbersOfALine);
  const char* p = line.data();
  const char* end = p + line.size();
  // The whole line is searched first, so a zero byte behind a bad token still makes the fault
  // kZeroByte instead of kText.
  const bool zero = line.find('\0') != std::string_view::npos;
  while (read.count < want) {
    while (p < end && IsCSpace(*p)) ++p;
    if (p >= end) break;
    const char* start = p;
    while (p < end && !IsCSpace(*p)) ++p;
    const std::string_view token(start, size_t(p - start));
    double v = 0;
    // A token holding a zero byte is not parsed; 0 characters used sends it into the fault branch
    // below.
    const size_t used = token.find('\0') == std::string_view::npos
                            ? ParseDecimal(token.data(), token.data() + token.size(), &v)
                            : 0;
    if (used != token.size() || used == 0) {
      read.fault = zero ? Fault::kZeroByte : Fault::kText;
      // Cutting before escaping keeps a "\x00" code from being split, though the shown text may
      // then exceed the limit.
      read.token = Visible(Cut(token, kShownTokenChars));
      return read;
    }
    if (!IsTableNumber(v)) {
      read.fault = Fault::kOverflow;
      read.token = Cut(token, kShownTokenChars);
      return read;
    }
    if (values) values[read.count] = v;
    ++read.count;
  }
  // With want 2, "6.183" ends the loop at count 1 and gives kShort; a blank line leaves count 0
  // and gives kEmpty.
  if (read.count < want)
    read.fault = zero ? Fault::kZeroByte : read.count == 0 ? Fault::kEmpty : Fault::kShort;
  else if (zero)
    read.fault = Fault::kZeroByte;  // a zero byte after the numbers: the line is damaged all the same
  return read;
}

std::string FaultReason(const LineNumbers& read, int want) {
  switch (read.fault) {
    case Fault::kNone: return "";
    case Fault::kEmpty: return "an empty line";
    case Fault::kShort:
      return "a line cut short (" + std::to_string(read.count) + " of " + std::to_string(want) +
             " numbers)";
    case Fault::kText: return "text \"" + read.token + "\" where a number belongs";
    case Fault::kOverflow:
      return "the number " + read.token + " lies beyond single precision (3.4e38)";
    case Fault::kZeroByte: return "a zero byte";
  }
  return "";
}

std::string ShownLine(std::string_view line) {
  while (!line.empty() && IsCSpace(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsCSpace(line.back())) line.remove_suffix(1);
  return Visible(Cut(line, kShownLineChars));
}

// A last line without a line feed counts too: "a\n\n b" from 0 gives 2, one at the first line feed
// and one at the end. A position past the end gives 0.
long LinesLeft(std::string_view text, size_t from) {
  long n = 0;
  bool filled = false;
  for (size_t i = std::min(from, text.size()); i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      n += filled ? 1 : 0;
      filled = false;
    } else if (!IsCSpace(c)) {
      filled = true;
    }
  }
  return n + (filled ? 1 : 0);
}

std::string DataEndNote(const std::string& path, long line, std::string_view lineText,
                        const std::string& reason, const std::string& expected, long points,
                        long linesLeft) {
  std::string note = path + "\nline " + std::to_string(line) + " is not a data line (" + reason;
  if (!expected.empty()) note += "; a data line holds " + expected;
  note += "): \"" + ShownLine(lineText) + "\"\n";
  note += std::to_string(points) + (points == 1 ? " point" : " points") + " loaded; ";
  note += linesLeft == 0   ? std::string("no lines after it")
          : linesLeft == 1 ? std::string("the line after it was not read")
                           : "the " + std::to_string(linesLeft) + " lines after it were not read";
  return note;
}

std::string OverflowRefusal(const std::string& path, long line, std::string_view lineText,
                            const std::string& token) {
  return path + "\nline " + std::to_string(line) + ": the number " + token +
         " lies beyond single precision (3.4e38): \"" + ShownLine(lineText) + "\"";
}

}  // namespace datalines
