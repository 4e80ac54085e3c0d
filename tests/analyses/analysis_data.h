// The analyses' data for the tests: their folders, the true parameters of each analysis (its
// truth.txt: one quantity a line, name then value, '#' comments), the small tables beside them,
// and an experiment loaded through the loading dispatch as the load commands do.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "support/testing.h"

namespace analysis_data {

// Folder of one analysis, without a trailing separator.
inline std::string Folder(const std::string& analysis) {
  return testing_support::AnalysisPath(analysis);
}

// The numeric values of a truth file by name (text values are left out).
class Truth {
 public:
  explicit Truth(const std::string& analysis) {
    std::ifstream in(Folder(analysis) + "/truth.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream words(line);
      std::string name, value;
      words >> name >> value;
      char* end = nullptr;
      const double v = std::strtod(value.c_str(), &end);
      if (!value.empty() && end && *end == 0) values_[name] = v;
    }
  }
  // The value of name; a failed expectation and NaN when the file lacks it.
  double operator[](const std::string& name) const {
    auto it = values_.find(name);
    EXPECT_NE(it, values_.end()) << "truth lacks " << name;
    return it == values_.end() ? NAN : it->second;
  }
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  size_t size() const { return values_.size(); }

 private:
  std::map<std::string, double> values_;
};

// The rows of a '#'-headed table of numbers beside the data (radius and value, or name, time
// and value): the last column of each row.
inline std::vector<double> LastColumn(const std::string& path) {
  std::vector<double> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t last = line.find_last_of(" \t");
    out.push_back(std::strtod(line.c_str() + (last == std::string::npos ? 0 : last + 1), nullptr));
  }
  return out;
}

// "00001.RA1 00002.RA1 ..." for the scans first .. last.
inline std::string ScanNames(int first, int last) {
  std::string names;
  for (int k = first; k <= last; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.RA1", k);
    names += (k > first ? " " : "") + std::string(name);
  }
  return names;
}

// Angular velocity squared, (rad/s)^2.
inline double OmegaSquared(double rpm) {
  const double w = 2 * M_PI * rpm / 60;
  return w * w;
}

// Concentration of AB (M) from the totals a, b (M) and the association constant k (1/M).
inline double ComplexAB(double a, double b, double k) {
  if (a <= 0 || b <= 0) return 0;
  const double p = a + b + 1 / k;
  return 2 * a * b / (p + std::sqrt(p * p - 4 * a * b));
}

// Base fixture: a window for the loaders, and a load through the loading dispatch.
class AnalysisDataTest : public testing_support::VelcaroTest {
 protected:
  bool Load(CExperiment& x, const std::string& analysis, const std::string& names,
            EXPERIMENTTYPE type) {
    return x.LoadData(&window, Folder(analysis).c_str(), names.c_str(), type);
  }
  TXLAWindow window;
};

}  // namespace analysis_data
