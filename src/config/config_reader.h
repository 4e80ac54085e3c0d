// Reading a configuration file in two phases: the whole file (and a file its "CALL " line
// names) is parsed into a ParsedConfig first; only a file that parses is applied, so a
// malformed file changes nothing.
#pragma once
#include <string>
#include <vector>

#include "config/settings_table.h"
#include "fit/constraint_store.h"

namespace platform {
class AppWindow;
}

struct ParsedExperimentRow {
  int slot = 0;  // the slot number the row gives (0 when it is none of 1..iMaxExp)
  bool active = true;
  std::string path;       // resolved against the configuration's folder
  bool relative = false;  // the row was not absolute
};

struct ParsedConfig {
  std::string path;  // the file that held the analysis (after "CALL " lines)
  std::vector<ParsedExperimentRow> experiments;
  float vbar20 = 0, hydration = 0;
  SettingsValues settings;
  int modelKey = 0;
  std::string parameterFile;
  // Link rows of slots 1..iMaxExp (index 0 unused), nine entries each in the written order;
  // linkRows: how many rows the file gave for slots; linkColumns: its column count.
  int linkRows = 0, linkColumns = 0;
  std::vector<std::vector<int>> links;
  bool hasPrior = false;
  std::string priorFile;
  // Spectral links: present when the block had the expected width; widthMismatch when it held
  // another (positive) width.
  bool hasSpectral = false, spectralWidthMismatch = false;
  std::vector<std::vector<int>> spectral;
  std::vector<ConstraintEntry> constraints;
  bool fitWithConstraints = false;
  // Groups: members of each group (experiment numbers).
  std::vector<std::vector<int>> groups;
};

// Parses the file at path; false after a message ("could not open %s", or one naming the file
// and the line that cannot be read, or a "CALL " loop).
bool ParseConfigFile(platform::AppWindow* window, const std::string& path, ParsedConfig& out);
// Sets the program's state from a parsed file: the experiments first (when one cannot be
// loaded, the previous set, the current configuration and everything else stay as they were
// and the result is false), then the other blocks in the file's order.
bool ApplyParsedConfig(platform::AppWindow* window, const ParsedConfig& c);
