// Statistics of a Monte-Carlo error analysis: order-statistic limits, standard deviations and
// the summary text, and the raw and results files.
#pragma once
#include <string>
#include <vector>

// The k-th smallest of arr[1..n] (quickselect, median-of-three partitioning); rearranges arr.
float select(unsigned long k, unsigned long n, float* arr);

// Indices of the lower and upper limits among c sorted values at level, kept within 1..c.
void MonteCarloLimitIndices(long c, float level, long* lower, long* upper);

// Per stored value: standard deviation and limits over rows 1..c of values (row-major, each row
// holding the stored values 1..N at [row][1..N]).
struct MonteCarloStatistics {
  std::vector<float> deviation, lower, upper;  // 1-based
};
MonteCarloStatistics ComputeMonteCarloStatistics(const std::vector<std::vector<float>>& rows,
                                                 long c, int N, float level);

// The summary text for c iterations; fewer than three give a plain message instead.
std::string MonteCarloSummary(const MonteCarloStatistics& s, const std::vector<std::string>& names,
                              long c, float level);

// Raw file: rows 1..c, their N values and chi-square each "%e\t", one line each. Both writers
// replace the file through a temporary one; false when it could not be written.
bool WriteMonteCarloRaw(const std::string& path, const std::vector<std::vector<float>>& rows,
                        const std::vector<float>& chisq, long c, int N);
bool WriteMonteCarloResults(const std::string& path, const std::string& summary);
