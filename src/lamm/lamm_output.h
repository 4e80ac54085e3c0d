// Fields of the Lamm solver: where and how the scans are written (the caller's rows, radii,
// headers and time order, the temporary rows), the scanner corrections and the snapshot taken
// while the scanner moves.
#pragma once

#include "numeric/nrutil.h"

struct XLAPARAMETER;
class CWINPlot;
namespace platform {
class Window;
}

// Copied whole from a template (CopyCLammIdealParams): the copy shares the caller's window, plot,
// headers, time order, rows and radii with the template.
struct LammOutputSettings {
  // Output destination (all caller's).
  platform::Window* CLpExWind = nullptr;  // the main window (its platform window), for progress
  CWINPlot* CLpDataPlot = nullptr;        // the experiment's data plot, for live curves
  XLAPARAMETER* pXLADataToSimulate = nullptr;  // scan headers, 1..CLNFILES
  int CLNFILES = 0;                            // number of scans
  int* CLpCTIMEORDER = nullptr;                // file index of each scan in time order, 1..CLNFILES
  int CLSimNumber = 1;                         // species number in a list
  int CLThreadNumber = 0;                      // worker-thread number
  float** CLppOutputArray = nullptr;           // caller's rows, one per scan
  float* CLpOutputGrid = nullptr;              // common radii, 1..CLpnout
  int CLpnout = 0;                             // their count
  bool bCLWithVariableOutputGrid = false;      // each scan has its own radii
  bool bCLAddToSameOutputGrid = false;         // adding mode on the common radii
  float** CLppVarOutputGrid = nullptr;         // per-scan radii
  int* CLpVarnout = nullptr;                   // per-scan counts
  bool CLbSimulationOutput = false;            // progress text and live curves asked for
  bool CLbInOptimization = true;               // called from the optimiser
  bool CLbInContiOpt = true;                   // from the continuous-distribution optimiser

  double CLAbsOffsetTime = 0;  // added to every scan time, s

  // Absorbance scanner.
  bool CLbCorrectAbsorbanceTimeRes = false;          // correct the scan times for the scan
  float CLfAbsorbanceScanVelocity = 2.43f;           // scan velocity, cm/min
  bool CLbCorrectAbsorbanceRadialRes = false;        // correct for the radial resolution
  float CLfAbsorbanceScanRadialResolution = 0.008f;  // radial resolution, cm
  bool CLbIsAbsorbanceData = false;                  // the data are absorbance scans

  bool operator==(const LammOutputSettings&) const = default;
};

// Per object: the ownership of the time order, the temporary rows (rebuilt for a copy), the
// progress through the scans and the snapshot.
struct LammOutput : LammOutputSettings {
  bool bCLownctimeorder = false;         // the object made CLpCTIMEORDER and releases it
  float** CLpptmpOutputArray = nullptr;  // owned temporary rows (adding, per-scan radii)
  int CLlengthtmpOutputArray = 0;        // length of the temporary rows
  int CLnrowstmpOutputArray = 0;         // their number
  int CLnextcurve = 1;                   // time-order position of the next scan
  double CLnextcurvetime = 0;            // its time, s
  bool CLINOWNTHREAD = false;            // runs on a list worker thread: no keyboard, no window
  int CLStepsSinceKeyPoll = 0;           // time steps since the keyboard was last looked at

  // Snapshot taken in pieces while the scanner moves.
  bool CLbAccuCopying = false;              // a snapshot is being taken
  double CLTotalScanTimeNeeded = 0;         // time the scanner needs for the scan, s
  double CLScanTimeAccumulated = 0;         // time of the snapshot so far, s
  double CLNumberOfScanTimeUpdates = 100;   // pieces of a snapshot
  double CLScanTimeAccuInterval = 0;        // time per piece, s
  int CLiScanTimeGridIndexInterval = 0;     // grid nodes per piece
  int CLiScanTimeGridIndexAccumulated = 0;  // grid nodes copied so far
  int CLiScanTimeUpdatesMade = 0;           // pieces copied so far
  bool CLbSwitchToNextCurve = true;         // the next step starts the next scan
  double CLAbsScannerEndPos = 0;            // radius where the scanner ends, cm

  void ReleaseTemporaryRows() {
    if (CLpptmpOutputArray)
      free_matrix(CLpptmpOutputArray, 1, CLnrowstmpOutputArray, 1, CLlengthtmpOutputArray);
    CLpptmpOutputArray = nullptr;
    CLlengthtmpOutputArray = 0;
    CLnrowstmpOutputArray = 0;
  }
  // Releases the time order when the object made it; the caller's is only forgotten.
  void ReleaseOwnTimeOrder() {
    if (bCLownctimeorder && CLpCTIMEORDER) free_ivector(CLpCTIMEORDER, 1, CLNFILES);
    CLpCTIMEORDER = nullptr;
    bCLownctimeorder = false;
  }
};
