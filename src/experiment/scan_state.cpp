/*
 * Defines the scan reader's program-wide variables with their defaults, and one function that puts
 * the same defaults back. They are plain globals without a lock.
 */
#include "experiment/scan_state.h"

namespace {
constexpr float kAbsorbanceSpike = 0.4f;       // absorbance units
constexpr float kFluorescenceSpike = 1000.0f;  // fluorescence counts
constexpr int kDefaultColumns = 2;
}  // namespace

bool bIsAbsorbanceData = false;
bool bIsInterferenceData = false;
bool bIsIntensityData = false;
bool bIsFluorescenceData = false;
bool bDontLoadSpikes = true;
bool bSetnCols = false;
int iConstrainNCols = kDefaultColumns;
float SPIKE = kAbsorbanceSpike;
float FLUORESCENCESPIKE = kFluorescenceSpike;
float TMPSPIKE = kAbsorbanceSpike;
bool bLoadScansUnshown = false;
ScanTaskRunner ScanLoadRunner;

// Shares the constants with the initialisers above, so start-up and reset agree. A
// FLUORESCENCESPIKE set since then returns to 1000.
void ResetScanFileState() {
  bIsAbsorbanceData = false;
  bIsInterferenceData = false;
  bIsIntensityData = false;
  bIsFluorescenceData = false;
  bDontLoadSpikes = true;
  bSetnCols = false;
  iConstrainNCols = kDefaultColumns;
  SPIKE = kAbsorbanceSpike;
  FLUORESCENCESPIKE = kFluorescenceSpike;
  TMPSPIKE = kAbsorbanceSpike;
  bLoadScansUnshown = false;
  // An empty runner means files are read one after another.
  ScanLoadRunner = nullptr;
}
