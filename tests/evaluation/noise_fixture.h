// Experiments for the noise-algebra tests: the reference tables of tests/fixtures/evaluation
// (inputs and dense least-squares solutions made offline), and in-memory experiments whose data
// radii are the common grid points, so that the projection onto the data radii is exact.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "support/testing.h"

namespace noise_test {

// "key : numbers" lines of a reference file.
class Table {
 public:
  explicit Table(const std::string& fixtureName);
  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  const std::vector<double>& At(const std::string& key) const;
  double Value(const std::string& key) const { return At(key).at(0); }
  int Int(const std::string& key) const { return static_cast<int>(Value(key)); }

 private:
  std::map<std::string, std::vector<double>> values_;
};

// What an in-memory experiment is made of. Signals are unit signals; the experiment's
// common-grid signal of component c in scan f is amplitude(c, f) x unit signal.
struct Layout {
  int S = 0, N = 0;
  EXPERIMENTTYPE type = SEDVELOCITY;
  std::vector<float> radius;                 // N radii
  std::vector<int> components;               // existing components
  std::vector<int> order;                    // data index at each time position (empty: 1..S)
  std::vector<std::pair<int, int>> ranges;   // fitted grid range of each scan
  bool partialBoundary = false;  // grid points are fitted in runs of scans (else in all scans)
  std::function<float(int f, int i)> data;
  std::function<float(int c, int f, int i)> unit;
  std::function<float(int c, int f)> amplitude;  // evaluation amplitude
  std::vector<int> stretch;                  // rotor stretch of each scan (multi-speed)
};

// Fills x from the layout: scans on the grid radii (data type interference, so the common grid
// is the scans' own), the fitted ranges and their runs of time positions, the signals, the
// species model's existing components and evaluation concentrations, a zero fit.
void Build(CExperiment& x, const Layout& l);

// The layout of a reference file: data rows "<prefix>data f".
Layout FromTable(const Table& t, EXPERIMENTTYPE type, const std::string& dataPrefix = "");

// Largest |a - b| over the fitted points [lo_f, hi_f] of every scan, reference fit rows
// "fit <name> f" (first entry lo, then the values).
double FitError(const CExperiment& x, const Table& t, const std::string& name);
// The data's range (max - min) over all points.
double DataRange(const CExperiment& x);

// The test fixture: a fresh state per test, the species model with bAutoVaryConc.
class NoiseTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override;
};

}  // namespace noise_test
