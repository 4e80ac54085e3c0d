// The species profiles of a reacting system as scan files, one writer for every solver of it.
#include <cmath>
#include <string>
#include <vector>

#include "experiment/scan_writers.h"
#include "kinetics/reacting_system.h"

// The folder is joined to the name as it stands and so must end in a separator: "x/" with nb 3
// gives x/3.R2 for species 2 and x/total3.R00.
void SaveSpeciesScans(const ReactingSystemState& st, const double* total, int nb,
                      const char* folder, double rpm, double t) {
  const int n = st.n;
  if (n < 1 || !folder || !total) return;
  std::vector<float> radii(static_cast<size_t>(n) + 1), values(static_cast<size_t>(n) + 1),
      noise(static_cast<size_t>(n) + 1, 0.0f);
  for (int j = 1; j <= n; ++j) radii[size_t(j)] = static_cast<float>(st.r[size_t(j)]);
  // Revolutions per minute to radians per second: 60000 gives about 6283.
  const double w = 2 * M_PI * rpm / 60;
  const float w2t = static_cast<float>(w * w * t);
  const FILETIME none{};
  // Captures the buffers by reference, so values must be filled before each call.
  auto save = [&](const std::string& name) {
    SaveCurveInXLAFormat(name.c_str(), n, radii.data(), values.data(), noise.data(), "", false,
                         none, none, none, 0, 'R', 0, 0.0f, static_cast<long>(std::floor(rpm)),
                         static_cast<long>(std::floor(t)), w2t, 0, 0);
  };
  for (int s = 1; s <= st.nSpecies; ++s) {
    for (int j = 1; j <= n; ++j) values[size_t(j)] = static_cast<float>(st.scale * st.c[s][j]);
    save(std::string(folder) + std::to_string(nb) + ".R" + std::to_string(s));
  }
  // Unlike the species, the total is written as passed, without st.scale.
  for (int j = 1; j <= n; ++j) values[size_t(j)] = static_cast<float>(total[j]);
  save(std::string(folder) + "total" + std::to_string(nb) + ".R00");
}
