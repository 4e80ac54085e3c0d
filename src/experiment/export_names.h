// What the exports of an experiment share: the export range of a scan and the names of the files
// they write.
#pragma once

#include <string>

class CExperiment;

namespace experiment_exports {

// The export range of scan i: its fitting limits as point indices (the rotor-stretch limits with
// the stretch correction of the TI noise, the boundary range under the boundary-slope model), the
// whole scan when a limit is unset. Returns the number of points (below 1: nothing to export).
int ExportRange(const CExperiment& x, int i, int* first, int* last);

// Names of the files written for a data file, from the target path the user chose.
enum class ExportName {
  kFit,          // <folder><target name>_<data name><data ext>
  kRawLimited,   // <folder><data name, first letter "f"><data ext>
  kRawWhole,     // <folder><target name><data file name><data ext>
  kAligned,      // <folder><data name, first letter "a"><data ext>
  kNoise,        // <folder><target name><data ext> (the time-invariant noise, of scan 1)
};
std::string ExportFileName(ExportName kind, const std::string& target, const std::string& dataFile);

// The data file name with its first letter replaced (nothing replaced in an empty name).
std::string WithFirstLetter(const std::string& dataFile, char letter);

}  // namespace experiment_exports
