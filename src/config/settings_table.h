// The settings block of a configuration file: 34 lines of solver, reacting-system and
// simulated-annealing settings, one table that the writer and the reader both walk.
#pragma once
#include <string>
#include <string_view>

namespace platform {
class AppWindow;
}

constexpr int kSettingsLines = 34;

// The numbers taken from the block's lines: value[n] of line n (1-based); line 1 also carries
// the compressibility. lines: how many lines the block held (at most kSettingsLines);
// present: the file had a block at all.
struct SettingsValues {
  bool present = false;
  int lines = 0;
  double value[kSettingsLines + 1] = {};
  float compressibility = 0;
};

// Appends the 34 lines ('\n' ends) for the current settings.
void WriteSettingsLines(std::string& out);
// Takes the number(s) of block line n from text into values; false when none can be read.
bool ParseSettingsLine(int n, std::string_view text, SettingsValues& values);
// Sets the variables from the lines read, the fixed values of the missing lines 11 to 14 (and,
// without a block, the compressibility 0 and its limit 40000), then the scan times of the
// velocity experiments.
void ApplySettings(platform::AppWindow* window, const SettingsValues& values);
// Elapsed time of a velocity scan from the integral of ω² and the rotor speed (rpm), with ω and
// ω² formed in single precision.
double ElapsedFromOmegaSquareT(double omegaSquareT, float rpm);
