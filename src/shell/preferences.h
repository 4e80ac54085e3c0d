// The preference file INIPARAMSFILE: eleven lines (0..10), one number each; a longer file is
// accepted and its further values are kept by the one-line writer.
#pragma once

constexpr int kPreferenceLines = 11;  // nINIPARS
constexpr int kMaxPrettyPoints = 1000;

// Applies the file (sets bFirstTimeStartUp); false when it is missing or has fewer than 11
// values, and then nothing is applied.
bool LoadIniParams();
// Writes the whole file from the current settings; false (after a message) when it cannot.
bool WriteIniParams();
// Rewrites line `line` of an existing complete file as value, every line as "%f"; false, after a
// message, when the file is missing or too short (nothing written) or cannot be written.
bool ChangeIniParams(int line, int value);
// The value WriteIniParams writes for a line.
int PreferenceLineValue(int line);
