// Realistic data files for the tables of damaged lines, and one data line damaged the ways a
// crash, an editor or a careless export damage it: a text line, "nan" and "-inf" in each column,
// a zero byte, an empty line, the line cut before its last number, and in each column a number
// beyond single precision (1e400, 3.5e38, -3.5e38) and the denormal 1e-45. Each damage says what
// a reader that takes the line's first `want` numbers must make of it.
// The files: the sw isotherm of analysis 4, a surface-competition and a partial-concentration
// file in the form the generators write, made from its points, and a light-scattering curve as
// the program's writer saves it.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "experiment/dls_file.h"
#include "support/testing.h"

namespace testing_support {

struct DamagedLine {
  std::string name;    // "nan in column 2"
  std::string text;    // the line as damaged
  int column = -1;     // the column a number was put in (0-based), -1 for the whole line
  int readable = 0;    // leading numbers of the line a reader can still take
  bool overflow = false;  // column holds a number beyond single precision
  bool tiny = false;      // column holds 1e-45

  // For a reader of the line's first `want` numbers: the file is refused ...
  bool Refuses(int want) const { return overflow && column < want; }
  // ... the data end at this line ...
  bool EndsData(int want) const { return !overflow && !tiny && readable < want; }
  // ... or the line is read (intact but for a 1e-45 in `column`).
};

// The blank-separated tokens of a line.
inline std::vector<std::string> LineTokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::istringstream in(line);
  std::string t;
  while (in >> t) tokens.push_back(t);
  return tokens;
}

// The damages of a data line of numbers separated by blanks or tabs.
inline std::vector<DamagedLine> DamagesOf(const std::string& line) {
  const std::vector<std::string> tokens = LineTokens(line);
  const int columns = static_cast<int>(tokens.size());
  // The line with token c replaced, keeping the separators.
  auto with = [&](int c, const std::string& value) {
    std::string out;
    size_t at = 0;
    for (int k = 0; k < columns; ++k) {
      const size_t start = line.find(tokens[size_t(k)], at);
      out += line.substr(at, start - at) + (k == c ? value : tokens[size_t(k)]);
      at = start + tokens[size_t(k)].size();
    }
    return out + line.substr(at);
  };
  std::vector<DamagedLine> d;
  d.push_back({"a text line", "abc", -1, 0});
  std::string zero = line;
  zero[line.find(tokens[0]) + 1] = '\0';  // inside the first number
  d.push_back({"a zero byte", zero, -1, 0});
  d.push_back({"an empty line", "", -1, 0});
  d.push_back({"the line cut before its last number",
               line.substr(0, line.rfind(tokens.back())), -1, columns - 1});
  for (int c = 0; c < columns; ++c) {
    const std::string col = " in column " + std::to_string(c + 1);
    d.push_back({"nan" + col, with(c, "nan"), c, c});
    d.push_back({"-inf" + col, with(c, "-inf"), c, c});
    for (const char* big : {"1e400", "3.5e38", "-3.5e38"})
      d.push_back({std::string(big) + col, with(c, big), c, columns, true});
    d.push_back({"1e-45" + col, with(c, "1e-45"), c, columns, false, true});
  }
  return d;
}

// text with its line `index` (0-based) replaced.
inline std::string WithLine(const std::string& text, size_t index, const std::string& line) {
  std::vector<std::string> lines = TextLines(text);
  lines.at(index) = line;
  return JoinedLines(lines);
}

// The sw isotherm of analysis 4 (cA, cB in uM, sw in S; 22 points, two series).
inline std::string SwIsotherm() { return ReadFile(AnalysisPath("4-isotherm/sw.isotherm")); }

struct IsothermPoint {
  double a, b, value;
};
inline std::vector<IsothermPoint> SwPoints() {
  std::vector<IsothermPoint> points;
  for (const std::string& line : TextLines(SwIsotherm())) {
    IsothermPoint p{};
    if (std::sscanf(line.c_str(), "%lf %lf %lf", &p.a, &p.b, &p.value) == 3) points.push_back(p);
  }
  return points;
}

// A surface-competition file as the generators write it: ten calibration rows (analyte in uM,
// a saturating signal; lines 2 to 11) and the sw points as competition data (lines 13 to 34).
inline std::string CompetitionFile() {
  std::string text = "CALIBRATION\n";
  char line[160];
  for (double c : {0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
    std::snprintf(line, sizeof line, "%f %f\n", c, 100 * c / (c + 1));
    text += line;
  }
  text += "COMPETITION_DATA\n";
  for (const IsothermPoint& p : SwPoints()) {
    std::snprintf(line, sizeof line, "%f %f %f\n", p.a, p.b, p.value);
    text += line;
  }
  return text;
}

// A partial-concentration file of 2 components and 3 species as the generators write it: the
// totals of the sw points and the populations of free A, free B and AB at K = 1/uM (the root
// of K (a - x)(b - x) = x); data on lines 2 to 23.
inline std::string SpeciesFile() {
  std::string text = "PARTIAL CONCENTRATION ISOTHERM 2 3\n";
  char line[200];
  for (const IsothermPoint& p : SwPoints()) {
    const double s = p.a + p.b + 1;
    const double ab = (s - std::sqrt(s * s - 4 * p.a * p.b)) / 2;
    std::snprintf(line, sizeof line, "%f %f %f %f %f\n", p.a, p.b, p.a - ab, p.b - ab, ab);
    text += line;
  }
  return text;
}

// A light-scattering curve of 40 lag times from 1e-7 to 1e-2 s (data on lines 3 to 42) as the
// program's writer saves it: a single decay of g(1) (D 1e-6 cm2/s at 90 degrees and 632.8 nm),
// saved as g(2) - 1 under the header of a measurement. Written to dir/name; its text.
inline std::string WrittenCorrelationCurve(const TempDir& dir, const std::string& name) {
  constexpr int kPoints = 40;
  constexpr double kDecayPerSecond = 3.487868263757204e14 * 1e-10;  // D q2, 1/s
  float x[kPoints + 1] = {}, y[kPoints + 1] = {};
  for (int j = 1; j <= kPoints; ++j) {
    x[j] = float(-7 + 5.0 * (j - 1) / (kPoints - 1));
    y[j] = float(0.8 * std::exp(-2 * kDecayPerSecond * std::pow(10.0, x[j])));
  }
  const std::string path = dir.File(name);
  SaveCurveInDLSFormat(path.c_str(), kPoints, x, y, "lysozyme 2 mg/ml", 20, 0, 12345.68f, 1.33f,
                       0.01002f, 90, 6.328e-7f, false);
  return ReadFile(path);
}

}  // namespace testing_support
