/*
 * Collects number rows from a file's lines and words the messages for lines that stop the reading.
 * Each line is a view into the whole text, so its offset comes from pointer subtraction, and that
 * offset decides the section check, the count of lines left and the line number reported. Rows
 * gathered before a stop stay in the result beside the note or refusal.
 */
#include "experiment/isotherm_lines.h"

#include <algorithm>

#include "experiment/data_lines.h"
#include "experiment/data_text.h"
#include "numeric/text_chars.h"

namespace isotherm_lines {

DataRows ReadDataRows(const char* path, std::string_view text,
                      const std::vector<std::string_view>& lines, size_t maxLines, int want,
                      size_t sectionAt, const std::string& holds) {
  DataRows rows;
  // Keeps v within bounds; rows are stored at this clamped width, which at() must be given.
  want = std::clamp(want, 1, kMaxRowNumbers);
  const std::string file = path ? path : "";
  const size_t n = std::min(maxLines, lines.size());
  for (size_t li = 0; li < n; ++li) {
    const std::string_view line = lines[li];
    double v[kMaxRowNumbers];
    const datalines::LineNumbers read = datalines::ReadLineNumbers(line, want, v);
    const size_t start = static_cast<size_t>(line.data() - text.data());
    if (read.fault == datalines::Fault::kOverflow) {
      rows.refusal = datalines::OverflowRefusal(file, LineNumberAt(text, start), line, read.token);
      return rows;
    }
    if (read.fault != datalines::Fault::kNone) {
      if (start >= sectionAt) break;  // the next section of the format
      const std::string_view region = text.substr(0, std::min(sectionAt, text.size()));
      // The extra 1 steps over the line's own end, so the count starts with the following line.
      const long left = datalines::LinesLeft(region, start + line.size() + 1);
      if (read.fault == datalines::Fault::kEmpty && left == 0) break;  // blank lines only
      rows.note = datalines::DataEndNote(file, LineNumberAt(text, start), line,
                                         datalines::FaultReason(read, want), holds, rows.count,
                                         left);
      break;
    }
    // Appended only once the whole line has passed, so values always holds count x want numbers.
    rows.values.insert(rows.values.end(), v, v + want);
    ++rows.count;
  }
  return rows;
}

std::string LimitRefusal(const char* path, std::string_view text, std::string_view line,
                         const double limits[2]) {
  if (datalines::IsTableNumber(limits[0]) && datalines::IsTableNumber(limits[1])) return "";
  datatext::TokenStream tokens(line);
  std::string_view token;
  // Stops at the first token out of range: for "1.5 1e50" that is 1e50.
  while (tokens.Next(&token) && datalines::IsTableNumber(datatext::TokenValue(token))) {
  }
  return datalines::OverflowRefusal(path ? path : "",
                                    LineNumberAt(text, size_t(line.data() - text.data())), line,
                                    std::string(token));
}

long LineNumberAt(std::string_view text, size_t at) {
  return 1 + CountLineEnds(text.substr(0, std::min(at, text.size())));
}

size_t LineStartOf(std::string_view text, size_t at) {
  if (at == 0 || text.empty()) return 0;
  // Searching from at - 1 keeps a line feed with the line it ends: in "ab\ncd", position 2 gives 0
  // and position 3 gives 3.
  const size_t lf = text.rfind('\n', std::min(at, text.size()) - 1);
  return lf == std::string_view::npos ? 0 : lf + 1;
}

std::string ConcentrationNames(int concentrations) {
  switch (concentrations) {
    case 1: return "cA";
    case 2: return "cA, cB";
    default: return "cA, cB, cC";
  }
}

std::string ColumnsHeld(int concentrations) {
  return ConcentrationNames(concentrations) + " and the value";
}

}  // namespace isotherm_lines
