// In-memory titration experiments for the tests of the heat calculators, and the reference
// heats of tests/fixtures/itc/ab_heats.txt.
#pragma once
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "model/state.h"
#include "shell/main_window.h"
#include "support/testing.h"

namespace itc_test {

struct Schedule {
  float V0 = 1400;   // µL
  float M0 = 10;     // µM in the cell
  float X0 = 100;    // µM in the syringe
  std::vector<float> v = std::vector<float>(30, 10.0f);  // µL per injection
  bool unmixed = true;
};

// One data set of v.size() injections with molar ratios 0.1 i, zero data, the concentrations
// recomputed from the schedule and the direction "B into A"; the stored concentrations hold the
// schedule's unmixed-neck values.
void MakeTitration(CExperiment& x, const Schedule& s);
// The fit of data set 1 as doubles.
std::vector<double> Fit(const CExperiment& x);

// One case of ab_heats.txt.
struct ReferenceCase {
  std::string name;
  bool unmixed = true;
  double K = 0, dH = 0;
  bool BintoA = true;
  double V0 = 0, M0 = 0, X0 = 0, fA = 0, fB = 0;
  bool localA = false, localB = false;
  double corrA = 1, corrB = 1, cellcorr = 1, syrcorr = 1, baseline = 0, slope = 0;
  std::vector<double> v, q;
};
std::vector<ReferenceCase> ReadReferenceHeats();

// Every subsystem is reset before each test; the experiment set a test fills is released after
// it.
class TitrationTest : public testing_support::VelcaroTest {
 protected:
  // An experiment set under the A + B <-> AB model with log K 6 and an enthalpy of -10, the
  // interaction log cleared.
  void SetUpABModel(TXLAWindow& window) {
    AllocateExperimentArray();
    window.CmHetABC();
    ui().ClearLog();
    logHetKa = 6;
    HetEnthalpyAB = -10;
  }
  void TearDown() override {
    FreeExperimentArray();
    testing_support::VelcaroTest::TearDown();
  }
};

}  // namespace itc_test
