// One small data file of each kind the loaders read besides scans, for the tests that load every
// kind: a light-scattering curve (a.dlsdat), a titration table (run.dat), a plain isotherm
// (iso.txt) and a surface-competition isotherm (comp.sprsolc).
#pragma once
#include <string>

#include "experiment/itc_file.h"
#include "support/testing.h"

namespace testing_support {

inline void WriteSampleDataFiles(const TempDir& dir) {
  dir.Write("a.dlsdat", "c\nA 20 100 1 1.33 0.01 90 6.328e-07\n 1e-6 0.81\n 1e-5 0.25\n 1e-4 0.04\n");
  dir.Write("run.dat", std::string(kItcTableHeader) +
                           "\n-1\t10\t0.01\t0.1\t0.1\t-1000\n-2\t10\t0.02\t0.1\t0.2\t-900\n"
                           "-3\t10\t0.03\t0.1\t0.3\t-800\n--\t0.04\t0.1\t-\t-");
  dir.Write("iso.txt", "1 2 0.5\n2 2 0.6\n4 2 0.7\n");
  dir.Write("comp.sprsolc", "CALIBRATION\n1 10\n2 20\nCOMPETITION_DATA\n1 2 0.5\n2 2 0.6\n");
}

}  // namespace testing_support
