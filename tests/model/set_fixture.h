// Fixture of the experiment-set tests: the model fixture with an allocated set, records placed
// straight into slots, and velocity experiments loaded from small scan files.
#pragma once
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "model/model_fixture.h"
#include "shell/scan_fixtures.h"

class SetTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    AllocateExperimentArray();
  }
  // A bare record of a type placed in slot s (numbered s).
  static CExperiment* Put(int s, EXPERIMENTTYPE type, DATATYPE data = ABSORBANCE) {
    auto* x = new CExperiment();
    x->ExperimentType = type;
    x->DataType = data;
    x->bIsActive = true;
    x->iExperimentNumber = s;
    ppAllExperiments[s] = x;
    return x;
  }
  // Writes n velocity scans into a fresh folder; the blank-separated names.
  std::string Scans(int n, const std::string& prefix = "v") {
    const std::vector<std::string> names = WriteVelocityScans(data, n, prefix);
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
    return list;
  }
  // Loads velocity scans quietly through the set; the slot or 0.
  int AddVelocity(const std::string& names) {
    bLOADSILENT = true;
    const int s = AddExperiment(window.get(), data.path().string().c_str(), names.c_str(),
                                SEDVELOCITY);
    bLOADSILENT = false;
    return s;
  }

  testing_support::TempDir data;
};
