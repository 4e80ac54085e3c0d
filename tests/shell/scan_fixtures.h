// Small ultracentrifuge velocity scans written by the tests: a boundary moving out from 6.0 cm,
// absorbance scans of 80 points from 5.90 to 6.69 cm, one every 600 s at 50000 rpm. Their
// comment lines carry the marker of checked scan times, as the program's own scans do.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/testing.h"

// Writes n scans "<prefix>00001.RA1" ... into dir; their names in order.
inline std::vector<std::string> WriteVelocityScans(const testing_support::TempDir& dir, int n,
                                                   const std::string& prefix = "") {
  constexpr double kRpm = 50000.0;
  constexpr double kSecondsPerScan = 600.0;
  const double omega = kRpm * M_PI / 30.0;  // rad/s
  std::vector<std::string> names;
  for (int k = 1; k <= n; ++k) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%05d.RA1", prefix.c_str(), k);
    const double t = kSecondsPerScan * k;
    char line[256];
    std::snprintf(line, sizeof line, "R 1 20.0 %.0f %ld %1.4e 280 1\n", kRpm,
                  static_cast<long>(t), t * omega * omega);
    std::string text = "[T OK] velocity scan " + std::to_string(k) + "\n" + line;
    const double boundary = 6.0 + 0.08 * k;  // cm
    for (int j = 0; j < 80; ++j) {
      const double r = 5.9 + 0.01 * j;
      const double c = 0.5 * (1 + std::erf((r - boundary) / 0.03));
      std::snprintf(line, sizeof line, "   %1.4f  %1.5e   %1.5e \n", r, c, 0.0);
      text += line;
    }
    dir.Write(name, text);
    names.push_back(name);
  }
  return names;
}
