// The damages of one data line of a scan file that the tests of damaged files try: text, "nan",
// "-inf", a zero byte, an empty line, a line cut in the middle, and in each column a number
// beyond single precision (1e400, 3.5e38, -3.5e38) and a denormal one (1e-45). A file spoiled
// by a crash or an editor looks like this.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "support/testing.h"

namespace testing_support {

// One damage of a data line.
struct LineDamage {
  std::string name;
  std::string line;  // the line as damaged (without its line end)
  // What a reader makes of it: the data end before the line with a note, the file refused, or a
  // number like any other.
  enum Outcome { kNote, kRefusal, kNumber } outcome;
  int column = 0;          // kRefusal, kNumber: the column changed (1-based)
  std::string token = "";  // kRefusal: the number refused, as written
};

// The damages of `line` (without its line end), a data line of `columns` blank-separated numbers.
inline std::vector<LineDamage> DamagesOf(const std::string& line, int columns) {
  std::vector<LineDamage> d;
  d.push_back({"text", "abc", LineDamage::kNote});
  d.push_back({"nan", "nan", LineDamage::kNote});
  d.push_back({"-inf", "-inf", LineDamage::kNote});
  std::string zero = line;
  zero[line.size() / 2] = '\0';
  d.push_back({"a zero byte", zero, LineDamage::kNote});
  d.push_back({"an empty line", "", LineDamage::kNote});
  d.push_back({"cut in the middle", line.substr(0, line.size() / 2), LineDamage::kNote});
  // The tokens of the line, each with its place.
  std::vector<std::pair<size_t, size_t>> tokens;
  for (size_t p = 0; p < line.size();) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    const size_t start = p;
    while (p < line.size() && line[p] != ' ' && line[p] != '\t') ++p;
    if (p > start) tokens.emplace_back(start, p - start);
  }
  for (int c = 1; c <= columns && c <= int(tokens.size()); ++c) {
    const auto [at, length] = tokens[size_t(c - 1)];
    auto with = [&line, at = at, length = length](const std::string& number) {
      return line.substr(0, at) + number + line.substr(at + length);
    };
    for (const char* big : {"1e400", "3.5e38", "-3.5e38"})
      d.push_back({std::string(big) + " in column " + std::to_string(c), with(big),
                   LineDamage::kRefusal, c, big});
    d.push_back({"1e-45 in column " + std::to_string(c), with("1e-45"), LineDamage::kNumber, c});
  }
  return d;
}

}  // namespace testing_support
