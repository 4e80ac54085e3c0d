// Experiments for the tests of the evaluation and of the reacting-system simulation: scan experiments laid out as a load lays them out
// (one radius grid shared by every scan, so that the common grid of interference data is that
// grid), placed in slots of the experiment set, and the set released after each test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "support/testing.h"

namespace eval_test {

struct ScanLayout {
  EXPERIMENTTYPE kind = SEDVELOCITY;
  DATATYPE type = INTERFERENCE;
  std::vector<float> radii;        // shared by every scan
  std::vector<float> rpm;          // one speed per scan (scan f takes rpm[f - 1])
  std::vector<double> seconds;     // elapsed time of each scan
  float temperature = 20;          // °C, also the experiment's mean temperature
  float meniscus = 0, bottom = 0;  // cm
  float fitLeft = 0, fitRight = 0; // cm; 0: as a load leaves them (first and last radius)
  float reference = 1000;          // reference intensity of every point of intensity scans
};

// n radii from first to last, evenly spaced.
std::vector<float> Radii(double first, double last, int n);

// A cell from meniscus to bottom with `scans` scans at rpm, every `interval` seconds from one
// interval on, and n radii evenly from first to last (0: the meniscus, the bottom).
ScanLayout CellLayout(EXPERIMENTTYPE kind, float meniscus, float bottom, int scans, float rpm,
                      double interval, int n, double first = 0, double last = 0);

// A scan experiment in slot `slot` (active, experiment number = slot) with data value(f, j) at
// radius j of scan f; the local concentrations (per scan too) exist, every fit row is 0. The
// set is made when it does not exist yet.
CExperiment* AddScanExperiment(int slot, const ScanLayout& layout,
                               const std::function<float(int f, int j)>& value);

// The per-test fixture: fresh state, an empty set of experiments released afterwards, the
// species model with one species, no rotor ramp.
class EvaluationTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Texts of the message boxes shown since the last call (and clears the log).
  std::vector<std::string> Messages();
  std::vector<std::pair<std::string, std::string>> MessagesWithCaptions();
};

// Reference scans "case scan radius value" of a fixture file: value[scan - 1][k] at radius
// 6.0 + 0.06 k (k = 0 .. 20), 40 scans.
std::vector<std::vector<double>> LoadReferenceScans(const std::string& fixture, char name);

}  // namespace eval_test
