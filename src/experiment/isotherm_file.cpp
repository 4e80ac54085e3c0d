// Reader of the plain isotherm data file.
// The results are handed over only when the read succeeds, so a file refused for a zero in the
// abscissa column leaves no arrays behind that nobody frees. Lines are read whole, whatever
// their length.
#include "experiment/isotherm_file.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/data_text.h"
#include "experiment/isotherm_series.h"
#include "numeric/messages.h"
#include "numeric/text_chars.h"

using namespace isotherm_series;

namespace {

constexpr const char* kConfidenceMarker = "CONFIDENCE";
constexpr const char* kZeroAbscissaMessage =
    "please replace 0 value in isotherm (dominant column) with very low concentration";


// Limits of the n points from the confidence section that starts after the line holding the
// marker at `marker`; false when there is no usable section.
bool ReadConfidence(std::string_view text, size_t marker, int n, std::vector<float>* lower,
                    std::vector<float>* upper) {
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
                      float** ppConfidenceLimitDown) {
  if (!filename || !pnpoints || !ppCA || !ppCB || !ppSignal || !pnPrettypoints || !ppPrettyCA ||
      !ppPrettyCB)
    return false;
  std::string text;
  if (!datatext::ReadText(filename, &text) || text.empty()) return false;
  std::vector<std::string_view> lines = datatext::SplitLines(text);
  const int ncols = datatext::ScanNumbers(lines[0], kMaxColumnsCounted, nullptr);
  if (ncols < 2 || ncols > 4) return false;

  const size_t marker = datatext::Find(text, kConfidenceMarker, 0, true);
  const int linecount =
      CountLineEnds(std::string_view(text).substr(0, marker == std::string_view::npos ? text.size() : marker)) + 1;

  // Data lines: cA [cB [cC]] value.
  Series s;
  std::vector<float> value(1, 0.0f);
  std::vector<float> cols[3] = {std::vector<float>(1, 0.0f), std::vector<float>(1, 0.0f),
                                std::vector<float>(1, 0.0f)};
  for (int li = 0; li < linecount && li < static_cast<int>(lines.size()); ++li) {
    double v[4];
    if (datatext::ScanNumbers(lines[static_cast<size_t>(li)], ncols, v) < ncols) break;
    for (int c = 0; c < 3; ++c) cols[c].push_back(c < ncols - 1 ? ToFloat(v[c]) : 0.0f);
    value.push_back(ToFloat(v[ncols - 1]));
  }
  const int n = static_cast<int>(value.size()) - 1;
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
  const bool withLimits = ReadConfidence(text, marker, n, &lower, &upper);
  if (withLimits && flipped) {
    std::reverse(lower.begin() + 1, lower.end());
    std::reverse(upper.begin() + 1, upper.end());
  }

  MicroToMolar(&s);
  for (int i = 1; i <= n; ++i) {
    if (s.c[abscissa][i] == 0) {
      ErrorMessage(kZeroAbscissaMessage, 0);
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
