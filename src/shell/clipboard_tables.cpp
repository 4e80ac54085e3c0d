/*
 * Turns 1-based float arrays into tab-separated text, one line per table row, and puts it on the
 * clipboard. The text builders that take an x array per series differ in how many columns a series
 * has and where its limits come from; they share one routine that lines up series of unequal
 * length. Tables with a single x column have a loop of their own. Each clipboard function builds
 * its text first and hands it over only if it is not empty, so a request that yields no rows
 * leaves the clipboard as it was.
 */
#include "shell/clipboard_tables.h"

#include <algorithm>
#include <functional>
#include <locale>
#include <sstream>
#include <vector>

#include "platform/services.h"

namespace {

// A stream that writes floats as the tables want them, whatever the user's locale.
struct TableStream {
  std::ostringstream out;
  // The classic locale has to be set before the first number is written: it gives a decimal point
  // and no digit grouping. The stream's default precision stays in force, so a value gets at most
  // six significant digits, and 1234567 comes out as 1.23457e+06.
  TableStream() { out.imbue(std::locale::classic()); }
  void Number(float v) { out << v; }
};

// A row whose mask index lies outside the mask counts as used.
bool ClipboardRowUsed(const int* mask, int maskLength, long i) {
  // The mask is 1-based and maskLength is its last valid index, so this test must come before the
  // read below. Within the mask only the value 1 keeps a row.
  if (!mask || i < 1 || i > maskLength) return true;
  return mask[i] == 1;
}

// The columns of the per-series writers: for series k, columns[c][k] is a 1-based row.
// Series whose row of some column is missing count as empty (written as zeros).
std::string PerSeriesText(const std::vector<float**>& columns, int nsets,
                          const std::function<int(int)>& leftOf,
                          const std::function<int(int)>& rightOf, const int* mask,
                          int maskLength, int maskLeft) {
  if (nsets < 1) return "";
  // A missing column table gives no text at all, whereas a single missing row inside a table only
  // empties its series.
  for (float** c : columns)
    if (!c) return "";
  std::vector<long> length(static_cast<size_t>(nsets) + 1, 0);
  long rows = 0;
  for (int k = 1; k <= nsets; ++k) {
    bool present = true;
    for (float** c : columns) present = present && c[k] != nullptr;
    // Both limits are inclusive: 3 to 5 gives 3 rows. A left limit below 1 empties the series, and
    // a right limit below the left one gives a count that the clamp below turns into 0.
    const long n = leftOf(k) < 1 ? 0 : static_cast<long>(rightOf(k)) - leftOf(k) + 1;
    // Length 0 also keeps the write loop from dereferencing a missing row.
    length[static_cast<size_t>(k)] = present ? std::max(0L, n) : 0;
    rows = std::max(rows, length[static_cast<size_t>(k)]);
  }
  TableStream t;
  for (long r = 0; r < rows; ++r) {
    // The mask decides on a whole table row, across all series. maskLeft is the mask index that
    // belongs to row 0.
    if (!ClipboardRowUsed(mask, maskLength, r + maskLeft)) continue;
    for (int k = 1; k <= nsets; ++k) {
      const bool has = r < length[static_cast<size_t>(k)];
      for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) t.out << '\t';
        // Series are aligned by their position after their own left limit, not by index: with left
        // limits 1 and 4, the first row shows points 1 and 4. A series that has run out is padded
        // with zeros so that later columns keep their place; x/y series of 3 and 2 points end with
        // the row x, y, 0, 0.
        if (has)
          t.Number(columns[c][k][leftOf(k) + r]);
        else
          t.out << '0';
      }
      t.out << (k < nsets ? '\t' : '\n');
    }
  }
  return t.out.str();
}

void ToClipboard(const std::string& text) {
  if (!text.empty()) platform::SetClipboardText(text);
}

}  // namespace

std::string ClipboardNumber(float v) {
  TableStream t;
  t.Number(v);
  return t.out.str();
}

std::string MultiXTableText(float** ppX, float** ppY, const int* left, const int* right,
                            int nsets) {
  if (!left || !right) return "";
  // With no mask every row is used, so the last two arguments have no effect here.
  return PerSeriesText({ppX, ppY}, nsets, [left](int k) { return left[k]; },
                       [right](int k) { return right[k]; }, nullptr, 0, 0);
}

std::string MultiXTableText(float** ppX, float** ppY, int left, int right, int nsets) {
  return PerSeriesText({ppX, ppY}, nsets, [left](int) { return left; },
                       [right](int) { return right; }, nullptr, 0, 0);
}

std::string MultiXY1TableText(float** ppX, float** ppY, float** ppZ, int left, const int* right,
                              int nsets, const int* mask, int maskLength) {
  if (!right) return "";
  // Since all series start at the same left limit, passing it as the mask start makes each row
  // test the mask at the index of the points it shows.
  return PerSeriesText({ppX, ppY, ppZ}, nsets, [left](int) { return left; },
                       [right](int k) { return right[k]; }, mask, maskLength, left);
}

std::string MultiXYZ1TableText(float** ppA, float** ppB, float** ppC, float** ppZ, int left,
                               const int* right, int nsets, const int* mask, int maskLength) {
  if (!right) return "";
  return PerSeriesText({ppA, ppB, ppC, ppZ}, nsets, [left](int) { return left; },
                       [right](int k) { return right[k]; }, mask, maskLength, left);
}

std::string MultiXYTableText(float** ppX, float** ppY, float** ppZ, const int* left,
                             const int* right, int nsets, const int* mask, int maskLength) {
  // The nsets test is needed here as well, because left[nsets] is read while the arguments are
  // built, before the shared routine can check the count.
  if (!left || !right || nsets < 1) return "";
  return PerSeriesText({ppX, ppY, ppZ}, nsets, [left](int k) { return left[k]; },
                       [right](int k) { return right[k]; }, mask, maskLength, left[nsets]);
}

std::string MultiXYZTableText(float** ppA, float** ppB, float** ppC, float** ppZ, const int* left,
                              const int* right, int nsets, const int* mask, int maskLength) {
  if (!left || !right || nsets < 1) return "";
  return PerSeriesText({ppA, ppB, ppC, ppZ}, nsets, [left](int k) { return left[k]; },
                       [right](int k) { return right[k]; }, mask, maskLength, left[nsets]);
}

std::string SingleXTableText(const float* pX, float** ppY, int left, int right, int nsets,
                             const int* mask, int maskLength) {
  if (!pX || !ppY || nsets < 1) return "";
  // One missing y column gives up the whole table; there is no padding with zeros as in the
  // per-series tables.
  for (int k = 1; k <= nsets; ++k)
    if (!ppY[k]) return "";
  TableStream t;
  // A left limit below 1 is raised to 1 instead of emptying the table: limits 0 to 3 write points
  // 1 to 3. The mask is tested at the same index as the point.
  for (long i = std::max(left, 1); i <= right; ++i) {
    if (!ClipboardRowUsed(mask, maskLength, i)) continue;
    t.Number(pX[i]);
    for (int k = 1; k <= nsets; ++k) {
      t.out << '\t';
      t.Number(ppY[k][i]);
    }
    t.out << '\n';
  }
  return t.out.str();
}

void MultiXTableToClipboard(float** ppX, float** ppY, const int* left, const int* right,
                            int nsets) {
  ToClipboard(MultiXTableText(ppX, ppY, left, right, nsets));
}
void MultiXTableToClipboard(float** ppX, float** ppY, int left, int right, int nsets) {
  ToClipboard(MultiXTableText(ppX, ppY, left, right, nsets));
}
void MultiXY1TableToClipboard(float** ppX, float** ppY, float** ppZ, int left, const int* right,
                              int nsets, const int* mask, int maskLength) {
  ToClipboard(MultiXY1TableText(ppX, ppY, ppZ, left, right, nsets, mask, maskLength));
}
void MultiXYZ1TableToClipboard(float** ppA, float** ppB, float** ppC, float** ppZ, int left,
                               const int* right, int nsets, const int* mask, int maskLength) {
  ToClipboard(MultiXYZ1TableText(ppA, ppB, ppC, ppZ, left, right, nsets, mask, maskLength));
}
void MultiXYTableToClipboard(float** ppX, float** ppY, float** ppZ, const int* left,
                             const int* right, int nsets, const int* mask, int maskLength) {
  ToClipboard(MultiXYTableText(ppX, ppY, ppZ, left, right, nsets, mask, maskLength));
}
void MultiXYZTableToClipboard(float** ppA, float** ppB, float** ppC, float** ppZ,
                              const int* left, const int* right, int nsets, const int* mask,
                              int maskLength) {
  ToClipboard(MultiXYZTableText(ppA, ppB, ppC, ppZ, left, right, nsets, mask, maskLength));
}
void SingleXTableToClipboard(const float* pX, float** ppY, int left, int right, int nsets,
                             const int* mask, int maskLength) {
  ToClipboard(SingleXTableText(pX, ppY, left, right, nsets, mask, maskLength));
}
