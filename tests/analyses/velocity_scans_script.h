// Script lines that load a few scans of an analysis' data, as the tests of odd requests take
// them: a small velocity experiment made quickly.
#pragma once
#include <cstdio>
#include <string>

#include "support/testing.h"

namespace analysis_scripts {

// Scans 1·step, 2·step, ... (count of them) of an analysis' folder, loaded as one velocity
// experiment (Load New Sedimentation Velocity Data, 200): noise 0.005, no systematic noise,
// meniscus 6.0 and bottom 7.2 cm fixed.
inline std::string LoadVelocityScans(const std::string& folder, int count, int step) {
  std::string line = "answer files";
  for (int k = 1; k <= count; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/%05d.RA1", k * step);
    line += " \"" + testing_support::AnalysisPath(folder + name) + "\"";
  }
  return line +
         "\nanswer text 1\n"
         "answer dialog 471=0.005 463=0 464=0 465=0 466=0 467=0 469=6.0 470=7.2 ok\n"
         "command 200\n";
}

}  // namespace analysis_scripts
