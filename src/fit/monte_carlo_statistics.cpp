// Order statistics by quickselect (Press et al., Numerical Recipes in C, 2nd ed., select), with
// the median of the first, middle and last elements as the partitioning element.
// The limit indices are kept within 1..c, so few iterations or a level above 1 never read outside
// the values.
#include "fit/monte_carlo_statistics.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/files.h"

// Turns the rows of refitted values into limits, deviations, a text report and two files.
// ComputeMonteCarloStatistics copies one column at a time, takes two ranks from
// MonteCarloLimitIndices and lets select pick the values at those ranks. MonteCarloSummary formats
// the result, and the writers store the raw rows and the finished text. Rows, columns and names
// are 1-based, so slot 0 is allocated but unused.
float select(unsigned long k, unsigned long n, float* arr) {
  unsigned long l = 1, ir = n;
  for (;;) {
    if (ir <= l + 1) {
      if (ir == l + 1 && arr[ir] < arr[l]) std::swap(arr[l], arr[ir]);
      return arr[k];
    }
    const unsigned long mid = (l + ir) >> 1;
    std::swap(arr[mid], arr[l + 1]);
    // These three swaps leave arr[l] <= arr[l+1] <= arr[ir]. The outer two then act as sentinels,
    // which is why the scans below need no bounds check.
    if (arr[l] > arr[ir]) std::swap(arr[l], arr[ir]);
    if (arr[l + 1] > arr[ir]) std::swap(arr[l + 1], arr[ir]);
    if (arr[l] > arr[l + 1]) std::swap(arr[l], arr[l + 1]);
    unsigned long i = l + 1, j = ir;
    const float a = arr[l + 1];
    for (;;) {
      do ++i; while (arr[i] < a);
      do --j; while (arr[j] > a);
      if (j < i) break;
      std::swap(arr[i], arr[j]);
    }
    arr[l + 1] = arr[j];
    arr[j] = a;
    // Slot j now holds its final sorted value, so only the side containing k is kept. When j
    // equals k both bounds move, they cross, and the next pass returns arr[k].
    if (j >= k) ir = j - 1;
    if (j <= k) l = i;
  }
}

// Cuts (1 - level) / 2 of the values off each tail, truncating to whole ranks. With c = 100 and
// level 0.5 the ranks are 25 and 75.
void MonteCarloLimitIndices(long c, float level, long* lower, long* upper) {
  const long double p = level;
  *lower = static_cast<long>(static_cast<long double>(c) * (1 - p) * 0.5L);
  *upper = static_cast<long>(static_cast<long double>(c) * ((1 - p) * 0.5L + p));
  // With c = 4 and level 0.68 the lower rank truncates from 0.64 to 0 and is raised to 1; the
  // upper one, 3.36, becomes 3.
  auto clamp = [c](long v) { return v < 1 ? 1 : (v > c ? c : v); };
  *lower = clamp(*lower);
  *upper = clamp(*upper);
}

MonteCarloStatistics ComputeMonteCarloStatistics(const std::vector<std::vector<float>>& rows,
                                                 long c, int N, float level) {
  MonteCarloStatistics s;
  const auto size = static_cast<size_t>(N) + 1;
  s.deviation.assign(size, 0.0f);
  s.lower.assign(size, 0.0f);
  s.upper.assign(size, 0.0f);
  // A run without a completed refit gets zeros here, before the mean would divide by c.
  if (c < 1) return s;
  long lo = 0, hi = 0;
  MonteCarloLimitIndices(c, level, &lo, &hi);
  std::vector<float> column(static_cast<size_t>(c) + 1);
  for (int j = 1; j <= N; ++j) {
    float mean = 0;
    for (long k = 1; k <= c; ++k) mean += rows[static_cast<size_t>(k)][static_cast<size_t>(j)];
    mean /= static_cast<float>(c);
    float sum = 0;
    for (long k = 1; k <= c; ++k) {
      const float d = rows[static_cast<size_t>(k)][static_cast<size_t>(j)] - mean;
      sum += d * d;
    }
    // The sample form divides by c - 1, so a single row is given 0 instead of a division by zero.
    s.deviation[static_cast<size_t>(j)] = c < 2 ? 0 : std::sqrt(sum / static_cast<float>(c - 1));
    for (long k = 1; k <= c; ++k)
      column[static_cast<size_t>(k)] = rows[static_cast<size_t>(k)][static_cast<size_t>(j)];
    // select reorders the copied column, leaving the rows intact for the raw file. The second call
    // may work on the reordered copy because the set of values is unchanged.
    s.lower[static_cast<size_t>(j)] = select(static_cast<unsigned long>(lo),
                                             static_cast<unsigned long>(c), column.data());
    s.upper[static_cast<size_t>(j)] = select(static_cast<unsigned long>(hi),
                                             static_cast<unsigned long>(c), column.data());
  }
  return s;
}

std::string MonteCarloSummary(const MonteCarloStatistics& s, const std::vector<std::string>& names,
                              long c, float level) {
  if (c < 3) return "Monte-Carlo Error Analysis: fewer than 3 iterations completed - no statistics";
  char line[64 + 4 * 100];
  std::snprintf(line, sizeof line,
                "Monte-Carlo Error Analysis, %.0f iterations, confidence level %f\nparameter - avg. "
                "error, [lower limit, upper limit], standard deviation (assuming Gaussian "
                "distributed error)",
                static_cast<double>(c), static_cast<double>(level));
  std::string text = line;
  for (size_t j = 1; j < s.lower.size() && j < names.size(); ++j) {
    const double lo = s.lower[j], hi = s.upper[j];
    std::string entry = "\n" + names[j];
    std::snprintf(line, sizeof line, ": error +/- %e, [%e,%e] (std = %e)", (hi - lo) / 2, lo, hi,
                  static_cast<double>(s.deviation[j]));
    entry += line;
    // This test must precede the plain log10 one, which would match these names too. The sign is
    // reversed here, so the limits trade places: lo = 5 and hi = 6 print as [1e-6, 1e-5].
    if (names[j].find("log10(K") != std::string::npos) {
      std::snprintf(line, sizeof line, " i.e. [%e, %e]", std::pow(10.0, -hi), std::pow(10.0, -lo));
      entry += line;
    } else if (names[j].find("log10") != std::string::npos) {
      std::snprintf(line, sizeof line, " i.e. [%e, %e]", std::pow(10.0, lo), std::pow(10.0, hi));
      entry += line;
    }
    text += entry;
  }
  return text;
}

bool WriteMonteCarloRaw(const std::string& path, const std::vector<std::vector<float>>& rows,
                        const std::vector<float>& chisq, long c, int N) {
  platform::SafeFile file(path);
  if (!file) return false;
  for (long k = 1; k <= c; ++k) {
    for (int j = 1; j <= N; ++j)
      std::fprintf(file.get(), "%e\t",
                   static_cast<double>(rows[static_cast<size_t>(k)][static_cast<size_t>(j)]));
    // The chi-square ends the row, giving the N + 1 values ReadRawRows demands when a later run
    // adds to this file.
    std::fprintf(file.get(), "%e\t\n", static_cast<double>(chisq[static_cast<size_t>(k)]));
  }
  return file.Commit();
}

bool WriteMonteCarloResults(const std::string& path, const std::string& summary) {
  platform::SafeFile file(path);
  if (!file) return false;
  std::fputs(summary.c_str(), file.get());
  return file.Commit();
}
