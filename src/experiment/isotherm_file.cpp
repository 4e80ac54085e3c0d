// Reader of the plain isotherm data file.
// The results are handed over only when the read succeeds, so a file refused for a zero in the
// abscissa column leaves no arrays behind that nobody frees. Lines are read whole, whatever
// their length. The data lines are checked one by one (isotherm_lines); the confidence section
// keeps its own rules (a section that does not fit is dropped without a word), but a limit
// beyond single precision refuses the file as a data value does.
#include "experiment/isotherm_file.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/data_text.h"
#include "experiment/isotherm_lines.h"
#include "experiment/isotherm_series.h"
#include "numeric/messages.h"
#include "numeric/text_chars.h"

using namespace isotherm_series;

namespace {

constexpr const char* kConfidenceMarker = "CONFIDENCE";
constexpr const char* kZeroAbscissaMessage =
    "please replace 0 value in isotherm (dominant column) with very low concentration";


// Limits of the n points from the confidence section that starts after the line holding the
// marker at `marker`; false when there is no usable section, and also, with the refusal, when a
// limit lies beyond single precision.
bool ReadConfidence(const char* path, std::string_view text, size_t marker, int n,
                    std::vector<float>* lower, std::vector<float>* upper, std::string* refusal) {
  if (marker == std::string_view::npos) return false;
  const size_t lf = text.find('\n', marker);
  if (lf == std::string_view::npos) return false;
  const std::string_view section = text.substr(lf + 1);
  if (CountLineEnds(section) + 1 < n) return false;
  std::vector<std::string_view> lines = datatext::SplitLines(section);
  if (datatext::ScanNumbers(lines[0], 3, nullptr) != 2) return false;
  lower->assign(1, 0.0f);
  upper->assign(1, 0.0f);
  for (std::string_view line : lines) {
    double v[2];
    if (datatext::ScanNumbers(line, 2, v) < 2) break;
    *refusal = isotherm_lines::LimitRefusal(path, text, line, v);
    if (!refusal->empty()) return false;
    lower->push_back(ToFloat(v[0]));
    upper->push_back(ToFloat(v[1]));
  }
  return static_cast<int>(lower->size()) - 1 == n;
}

}  // namespace

bool LoadIsothermFile(const char* filename, int* pnpoints, float** ppCA, float** ppCB,
                      float** ppCC, float** ppSignal, bool* pbAAbszissa, bool* pbBAbszissa,
                      bool* pbCAbszissa, int* pnPrettypoints, float** ppPrettyCA,
                      float** ppPrettyCB, float** ppPrettyCC, float** ppConfidenceLimitUp,
                      float** ppConfidenceLimitDown, std::string* note, std::string* why) {
  if (!filename || !pnpoints || !ppCA || !ppCB || !ppSignal || !pnPrettypoints || !ppPrettyCA ||
      !ppPrettyCB)
    return false;
  if (note) note->clear();
  if (why) why->clear();
  std::string file;
  if (!datatext::ReadDataText(filename, &file) || file.empty()) return false;
  const std::string_view text(file);
  std::vector<std::string_view> lines = datatext::SplitLines(text);
  const int ncols = datatext::ScanNumbers(lines[0], kMaxColumnsCounted, nullptr);
  if (ncols < 2 || ncols > 4) return false;

  const size_t marker = datatext::Find(text, kConfidenceMarker, 0, true);
  const bool withMarker = marker != std::string_view::npos;
  const int linecount = CountLineEnds(text.substr(0, withMarker ? marker : text.size())) + 1;

  // Data lines: cA [cB [cC]] value.
  const isotherm_lines::DataRows rows = isotherm_lines::ReadDataRows(
      filename, text, lines, static_cast<size_t>(linecount), ncols,
      withMarker ? isotherm_lines::LineStartOf(text, marker) : text.size(),
      isotherm_lines::ColumnsHeld(ncols - 1));
  if (!rows.refusal.empty()) {
    if (why) *why = rows.refusal;
    return false;
  }
  if (note) *note = rows.note;
  if (rows.count == 0) return false;
  Series s;
  std::vector<float> value(1, 0.0f);
  std::vector<float> cols[3] = {std::vector<float>(1, 0.0f), std::vector<float>(1, 0.0f),
                                std::vector<float>(1, 0.0f)};
  for (int r = 0; r < rows.count; ++r) {
    for (int c = 0; c < 3; ++c) cols[c].push_back(c < ncols - 1 ? ToFloat(rows.at(r, c, ncols)) : 0.0f);
    value.push_back(ToFloat(rows.at(r, ncols - 1, ncols)));
  }
  const int n = rows.count;
  s.n = n;
  for (int c = 0; c < 3; ++c) s.c[c] = std::move(cols[c]);

  const Column abscissa = ChooseAbscissa(s, ncols);

  // A series with every concentration column non-increasing is turned round.
  bool flipped = true;
  for (int c = 0; c < ncols - 1; ++c) {
    for (int i = 1; i < n; ++i)
      if (s.c[c][i] < s.c[c][i + 1]) flipped = false;
  }
  if (flipped) {
    for (auto& col : s.c) std::reverse(col.begin() + 1, col.end());
    std::reverse(value.begin() + 1, value.end());
  }

  std::vector<float> lower, upper;
  std::string limitRefusal;
  const bool withLimits = ReadConfidence(filename, text, marker, n, &lower, &upper, &limitRefusal);
  if (!limitRefusal.empty()) {
    if (why) *why = limitRefusal;
    if (note) note->clear();
    return false;
  }
  if (withLimits && flipped) {
    std::reverse(lower.begin() + 1, lower.end());
    std::reverse(upper.begin() + 1, upper.end());
  }

  MicroToMolar(&s);
  for (int i = 1; i <= n; ++i) {
    if (s.c[abscissa][i] == 0) {
      ErrorMessage(kZeroAbscissaMessage, 0);
      if (note) note->clear();
      return false;
    }
  }

  const Shape shape = Classify(s, abscissa, ncols == 3);
  Ranges ranges;
  if (ncols == 2) {
    ranges = OneRange(n);
  } else if (ncols == 3) {
    ranges = shape.allEquimolar || shape.jobAB || shape.allMonotonousIncreasing ? OneRange(n)
                                                                                : RunsOfEqualPB(s, shape);
  } else {
    ranges = (shape.allEquimolar && shape.cAllEquimolarToA) || shape.allMonotonousIncreasing
                 ? OneRange(n)
                 : OneRangePerPoint(n);
  }
  const Series pretty = SmoothCurve(s, shape, ranges, Shortcuts::kEvery);

  *pnpoints = n;
  *ppCA = NewVector(s.c[kA], n);
  *ppCB = NewVector(s.c[kB], n);
  if (ppCC) *ppCC = NewVector(s.c[kC], n);
  *ppSignal = NewVector(value, n);
  if (pbAAbszissa) *pbAAbszissa = abscissa == kA;
  if (pbBAbszissa) *pbBAbszissa = abscissa == kB;
  if (pbCAbszissa) *pbCAbszissa = abscissa == kC;
  *pnPrettypoints = pretty.n;
  *ppPrettyCA = NewVector(pretty.c[kA], pretty.n);
  *ppPrettyCB = NewVector(pretty.c[kB], pretty.n);
  if (ppPrettyCC) *ppPrettyCC = NewVector(pretty.c[kC], pretty.n);
  if (ppConfidenceLimitUp) *ppConfidenceLimitUp = withLimits ? NewVector(upper, n) : nullptr;
  if (ppConfidenceLimitDown) *ppConfidenceLimitDown = withLimits ? NewVector(lower, n) : nullptr;
  return true;
}
