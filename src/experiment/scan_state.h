// Program-wide state of the ultracentrifuge scan reader: what the last scan held and how scans
// are read.
#pragma once
#include <functional>

// Kind of the last scan read. Each successful read of a type line clears all four and sets the
// one of its letter: "R"/"W" absorbance, "I"/"V" intensity, "P" interference, "F" fluorescence
// (and absorbance as well once its data are read). The experiment loader derives its data type
// from them.
extern bool bIsAbsorbanceData;
extern bool bIsInterferenceData;
extern bool bIsIntensityData;
extern bool bIsFluorescenceData;

// Remove single-point spikes while reading absorbance and fluorescence scans; toggled by the
// spike command of the main window.
extern bool bDontLoadSpikes;
// Read exactly iConstrainNCols numbers per data line (and return no third column); both set by
// the column-count command of the main window.
extern bool bSetnCols;
extern int iConstrainNCols;
// Spike thresholds (signal units) of absorbance and of fluorescence scans. SPIKE never changes;
// FLUORESCENCESPIKE is set at start-up.
extern float SPIKE;
extern float FLUORESCENCESPIKE;
// The threshold in force: the reader copies one of the two above into it for "R", "W" and "F"
// scans and leaves it alone for the others.
extern float TMPSPIKE;

// A scan set loaded only to be saved again: its load makes no plots and no picture records.
// Set around such a load by its caller; off by default.
extern bool bLoadScansUnshown;
// Runs body(k) for k = 0 .. count - 1 and returns when all have run; the calls may run at once
// on several threads. Set by a caller that lends its worker threads to a scan set's load (the
// files are then read in parallel); empty: the files are read one after another.
using ScanTaskRunner = std::function<void(int count, const std::function<void(int)>& body)>;
extern ScanTaskRunner ScanLoadRunner;

// Restores every built-in default of the scan reader's program-wide state.
void ResetScanFileState();
