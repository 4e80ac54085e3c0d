// STAND-IN of the prior file of the size distributions: the peak matrix is stored and read back
// as it stands.
#include <cstdio>
#include <string>

#include "distribution/stand_ins.h"
#include "experiment/data_text.h"
#include "numeric/conversions.h"
#include "numeric/decimal_text.h"
#include "platform/files.h"
#include "platform/services.h"

namespace {
// Saves the three-row peak matrix as text, one line per row with a tab before each number, and
// loads it back from the same layout. Both directions go through PriorPeaks, which is 1-based: row
// 0 and column 0 are neither written nor read.
constexpr int kRows = 3;
constexpr int kColumns = 120;
}  // namespace

float PriorPeaks[4][121] = {};

bool WritePriorToFile(const char* path) {
  std::string text;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) text += "\t" + ExactDecimal(PriorPeaks[r][c]);
    text += '\n';
  }
  return platform::WriteFileAtomically(path ? path : "", text);
}

bool ReadPriorFromFile(const char* path, bool /*setUse*/) {
  std::string text;
  // Rows are parsed into this copy and reach PriorPeaks only after all three have passed, so a
  // refused file leaves the earlier peaks as they were.
  float m[kRows + 1][kColumns + 1] = {};
  bool ok = datatext::ReadText(path ? path : "", &text);
  if (ok) {
    const auto lines = datatext::SplitLines(text);
    // Lines after the third are ignored.
    ok = lines.size() >= size_t(kRows);
    for (int r = 1; ok && r <= kRows; ++r) {
      double v[kColumns + 1];
      ok = datatext::ScanNumbers(lines[r - 1], kColumns + 1, v) == kColumns;
      for (int c = 1; ok && c <= kColumns; ++c) m[r][c] = ToFloat(v[c - 1]);
    }
  }
  if (!ok) {
    platform::MessageBox("could not load prior file", "", platform::Buttons::Ok);
    return false;
  }
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) PriorPeaks[r][c] = m[r][c];
  return true;
}
