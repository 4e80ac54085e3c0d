// The data lines of the isotherm file readers (plain, partial-concentration and surface-
// competition files, their calibration tables too): each row the first numbers of its own line,
// whole plain numbers within single precision. The first line that is not such a line ends the
// rows, as the formats have it; the load says so in a note unless that line is blank and only
// blank lines follow it, or it belongs to the format's next section (the confidence marker's
// line, the competition header). A number beyond single precision refuses the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace isotherm_lines {

// Numbers a row of an isotherm file may be read for.
constexpr int kMaxRowNumbers = 10;

struct DataRows {
  int count = 0;
  std::vector<double> values;  // count x want, row after row
  std::string note;            // the rows ended at a damaged line: datalines::DataEndNote
  std::string refusal;         // a number beyond single precision: datalines::OverflowRefusal
  double at(int row, int k, int want) const { return values[static_cast<size_t>(row * want + k)]; }
};

// Reads rows of `want` numbers (at most kMaxRowNumbers) from lines[0], lines[1], ... (views into
// text, the whole file as read), at most maxLines of them. sectionAt is the position in text
// where the format's next section begins (text.size() when none): a line from there on ends the
// rows without a note, and so does a blank line followed by blank lines only up to there. holds
// names what a data line holds, for the note ("cA, cB and the value"). The refusal stops the
// reading: the rows then are of no use.
DataRows ReadDataRows(const char* path, std::string_view text,
                      const std::vector<std::string_view>& lines, size_t maxLines, int want,
                      size_t sectionAt, const std::string& holds);

// The refusal of a confidence line (read by "%f %f") whose limits are not both within single
// precision: the token of the one that is not; empty when both are.
std::string LimitRefusal(const char* path, std::string_view text, std::string_view line,
                         const double limits[2]);

// The 1-based number of the line of text that starts at or holds position at.
long LineNumberAt(std::string_view text, size_t at);

// Position in text of the start of the line that holds position at.
size_t LineStartOf(std::string_view text, size_t at);

// The names of 1 to 3 concentration columns: "cA", "cA, cB", "cA, cB, cC".
std::string ConcentrationNames(int concentrations);
// What a data line of 1 to 3 concentrations and the value holds: "cA, cB and the value".
std::string ColumnsHeld(int concentrations);

}  // namespace isotherm_lines
