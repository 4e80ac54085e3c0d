// Tests and reader of the partial-concentration isotherm files. The reader does not look at the
// header line: it reads the lines after it. Lines are read whole, whatever their length.
// A component count outside 1 .. 3 has no layout and is refused; header counts that add up to
// more numbers than a data line is read for are no file of this kind (a count beyond the range
// of int would narrow to 0 and the load would read an empty list of species).
#include "experiment/pconc_isotherm_file.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/data_text.h"
#include "experiment/isotherm_lines.h"
#include "experiment/isotherm_series.h"
#include "numeric/text_chars.h"

using namespace isotherm_series;

namespace {

constexpr const char* kPlainHeader = "PARTIAL CONCENTRATION ISOTHERM";
constexpr const char* kGilbertHeader = "GILBERT PARTIAL CONCENTRATION ISOTHERM";
// Characters of the file (from 0) at which the tests read the two counts.
constexpr size_t kPlainCountsAt = 31;
constexpr size_t kGilbertCountsAt = 39;
// Numbers counted on the first data line.
constexpr int kMaxColumns = 10;

bool TestHeader(const char* filename, const char* header, size_t countsAt, bool equalCounts,
                int* pcomponents, int* pspecies) {
  std::string text;
  if (!filename || !datatext::ReadText(filename, &text) || text.empty()) return false;
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (text.find(header) == std::string::npos) return false;
  long components = 0, species = 0;
  if (countsAt < text.size()) {
    const char* p = text.data() + countsAt;
    const char* end = text.data() + text.size();
    if (datatext::ScanInt(p, end, &components)) datatext::ScanInt(p, end, &species);
  }
  // A data line holds at most kMaxColumns numbers: larger counts cannot be a file of this kind
  // (and would not fit an int).
  if (components <= 0 || species <= 0 || components > kMaxColumns ||
      species > kMaxColumns - components)
    return false;
  if (equalCounts && components != species) return false;
  if (pcomponents) *pcomponents = static_cast<int>(components);
  if (pspecies) *pspecies = static_cast<int>(species);
  return true;
}


}  // namespace

bool IsPConcIsotherm(const char* filename, int* pcomponents, int* pspecies) {
  return TestHeader(filename, kPlainHeader, kPlainCountsAt, false, pcomponents, pspecies);
}

bool IsPConcIsothermGilbert(const char* filename, int* pcomponents, int* pspecies) {
  return TestHeader(filename, kGilbertHeader, kGilbertCountsAt, true, pcomponents, pspecies);
}

int LoadPConcIsothermFile(const char* filename, int ncomponents, int nspecies, int loadspecnumber,
                          int* pnpoints, float** ppCA, float** ppCB, float** ppCC,
                          float** ppSignal, bool* pbAAbszissa, bool* pbBAbszissa,
                          bool* pbCAbszissa, int* pnPrettypoints, float** ppPrettyCA,
                          float** ppPrettyCB, float** ppPrettyCC, float** ppConfidenceLimitUp,
                          float** ppConfidenceLimitDown, std::string* note, std::string* why) {
  if (!filename || loadspecnumber < 1 || loadspecnumber > nspecies || ncomponents < 1 ||
      ncomponents > 3 || !pnpoints || !ppCA || !ppCB || !ppSignal || !pnPrettypoints ||
      !ppPrettyCA || !ppPrettyCB)
    return 0;
  if (note) note->clear();
  if (why) why->clear();
  std::string file;
  if (!datatext::ReadDataText(filename, &file)) return 0;
  const std::string_view text(file);
  const size_t headerEnd = text.find('\n');
  const std::string_view block =
      headerEnd == std::string::npos ? std::string_view() : text.substr(headerEnd + 1);
  std::vector<std::string_view> lines = datatext::SplitLines(block);
  if (datatext::ScanNumbers(lines[0], kMaxColumns, nullptr) != ncomponents + nspecies) return 0;

  size_t marker = datatext::Find(block, "CONFIDENCE", 0, true);
  if (marker == 0) marker = std::string_view::npos;
  const int linecount =
      CountLineEnds(block.substr(0, marker == std::string_view::npos ? block.size() : marker)) + 1;

  // Data lines: the totals, then the values of species 1 .. loadspecnumber.
  const int needed = ncomponents + loadspecnumber;
  const size_t blockAt = static_cast<size_t>(block.data() - text.data());
  const isotherm_lines::DataRows rows = isotherm_lines::ReadDataRows(
      filename, text, lines, static_cast<size_t>(linecount), needed,
      marker == std::string_view::npos ? text.size()
                                       : blockAt + isotherm_lines::LineStartOf(block, marker),
      isotherm_lines::ConcentrationNames(ncomponents) + " and the values of " +
          std::to_string(nspecies) + " species");
  if (!rows.refusal.empty()) {
    if (why) *why = rows.refusal;
    return 0;
  }
  if (note) *note = rows.note;
  if (rows.count == 0) return 0;
  Series s;
  std::vector<float> value(1, 0.0f);
  std::vector<float> cols[3] = {std::vector<float>(1, 0.0f), std::vector<float>(1, 0.0f),
                                std::vector<float>(1, 0.0f)};
  for (int r = 0; r < rows.count; ++r) {
    for (int c = 0; c < 3; ++c) cols[c].push_back(c < ncomponents ? ToFloat(rows.at(r, c, needed)) : 0.0f);
    value.push_back(ToFloat(rows.at(r, needed - 1, needed)));
  }
  const int n = rows.count;
  s.n = n;
  for (int c = 0; c < 3; ++c) s.c[c] = std::move(cols[c]);

  const Column abscissa = Changes(s, kA) >= Changes(s, kB) ? kA : kB;

  // Confidence section: the lines after the one holding the marker.
  std::vector<float> lower(1, 0.0f), upper(1, 0.0f);
  bool withLimits = false;
  if (marker != std::string_view::npos) {
    const size_t lf = block.find('\n', marker);
    if (lf != std::string_view::npos) {
      const std::string_view section = block.substr(lf + 1);
      std::vector<std::string_view> conf = datatext::SplitLines(section);
      if (CountLineEnds(section) + 1 >= n && datatext::ScanNumbers(conf[0], 3, nullptr) == 2) {
        for (std::string_view line : conf) {
          double v[2];
          if (datatext::ScanNumbers(line, 2, v) < 2) break;
          const std::string refusal = isotherm_lines::LimitRefusal(filename, text, line, v);
          if (!refusal.empty()) {
            if (why) *why = refusal;
            if (note) note->clear();
            return 0;
          }
          lower.push_back(ToFloat(v[0]));
          upper.push_back(ToFloat(v[1]));
        }
        withLimits = static_cast<int>(lower.size()) - 1 == n;
      }
    }
  }

  MicroToMolar(&s);
  const Shape shape = Classify(s, abscissa, ncomponents + nspecies > 2);
  Ranges ranges;
  if (ncomponents == 1) {
    ranges = OneRange(n);
  } else if (ncomponents == 2) {
    ranges = shape.allEquimolar || shape.jobAB || shape.allMonotonousIncreasing ? OneRange(n)
                                                                                : RunsOfEqualPB(s, shape);
  } else {
    ranges = shape.allEquimolar && shape.cAllEquimolarToA ? OneRange(n) : OneRangePerPoint(n);
  }
  const Series pretty = SmoothCurve(s, shape, ranges, Shortcuts::kEvery);

  *pnpoints = n;
  *ppCA = NewVector(s.c[kA], n);
  *ppCB = NewVector(s.c[kB], n);
  if (ppCC) *ppCC = NewVector(s.c[kC], n);
  *ppSignal = NewVector(value, n);
  if (pbAAbszissa) *pbAAbszissa = abscissa == kA;
  if (pbBAbszissa) *pbBAbszissa = abscissa == kB;
  if (pbCAbszissa) *pbCAbszissa = false;
  *pnPrettypoints = pretty.n;
  *ppPrettyCA = NewVector(pretty.c[kA], pretty.n);
  *ppPrettyCB = NewVector(pretty.c[kB], pretty.n);
  if (ppPrettyCC) *ppPrettyCC = NewVector(pretty.c[kC], pretty.n);
  if (ppConfidenceLimitUp) *ppConfidenceLimitUp = withLimits ? NewVector(upper, n) : nullptr;
  if (ppConfidenceLimitDown) *ppConfidenceLimitDown = withLimits ? NewVector(lower, n) : nullptr;
  return 1;
}
