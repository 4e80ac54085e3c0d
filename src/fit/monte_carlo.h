// Monte-Carlo error analysis: refits of synthetic data (best fit plus noise) from the current
// best fit; the spread of the refitted values gives the confidence limits.
#pragma once
#include <string>

namespace platform {
class AppWindow;
}

// Most iterations one analysis takes (each a full refit; their rows are held in memory).
constexpr long kMaxMonteCarloIterations = 1000000;

// The file of the raw rows beside the results file `path`: the pre-existing iterations.
inline std::string MonteCarloRawPath(const std::string& path) { return path + "-raw"; }

// Runs up to `iterations` refits at confidence `level`, writing the results to `path` and the
// raw rows to path + "-raw"; with `add`, the rows of an existing raw file count as done
// iterations. The model is evaluated at the start values before the first refit (the synthetic
// data are made of that fit) and again after the last, on the measured data restored. True.
// Nothing is done, with a message, when the model cannot be evaluated at the start values.
// Nothing is done for iterations outside 1..kMaxMonteCarloIterations; storage that cannot be
// had is reported, and nothing is done.
bool MLMonteCarlo(platform::AppWindow* pWind, long iterations, float level, const char* path, bool add);
