// Program-wide state of titration calorimetry and thermodynamics: the work arrays every heat
// calculator shares, the path of the thermodynamic report and the once-per-command message of
// titrations that cannot be calculated; the global concentration corrections of the cell and
// syringe components.
#pragma once
#include <string>
#include <vector>

#include "experiment/itc_file.h"

namespace platform {
class AppWindow;
}

// The confidence search the serial analysis runs per configuration (the arguments of
// SearchConfidenceInterval); tests install one that returns scripted limits.
using SerialConfidenceSearch = void (*)(platform::AppWindow* pWind, float step, float* maximum,
                                        float* minimum, float* best, float* upper,
                                        bool* upperFound, float* lower, bool* lowerFound);

struct TitrationState {
  // Path of the last thermodynamic report, set by MakeThermoFilename at every report.
  std::string thermoinfofile;
  // "cannot calculate the heats of ITC #..." has been shown in this run or fit command; cleared
  // by ResetTitrationWarnings.
  bool bITCRefusalShown = false;
  // Concentration corrections of the cell and syringe components shared by the titration
  // experiments that fit them globally; set by the experiment-file reader and by the optimiser.
  float GlobalITCCellConcCorrection = 1;
  float GlobalITCSyringConcCorrection = 1;
  // Floating flags of the two corrections: 1 when any titration of the set fits it globally.
  int VaryGlobalITCCellConcCorrection = 0;
  int VaryGlobalITCSyringConcCorrection = 0;
  // Set by the generators of simulated titration configurations around their relative copies:
  // the experiment-file writer leaves the in-memory data-file list alone.
  bool bDontChangeXpLoadFileString = false;

  // ---- Titration series name list (written by the series generator, read by the serial
  // analysis; emptied by DeleteConfigFileNames) ----
  // Number of configurations of the current series.
  int nConfigFileNames = 0;
  // Configuration paths, 1-based (entry 0 unused; empty when there is no list).
  std::vector<std::string> ppConfigFileNames;
  // Grid coordinates (µM) per configuration, 1-based: the first and second cell concentration.
  // Empty when absent (ParamList2 in a one-dimensional series).
  std::vector<float> ParamList1, ParamList2;
  // Kind of the series: one-, two- or three-dimensional; exactly one is set (SetSeriesKind).
  bool b1dmap = true, b2dmap = false, b3dmap = false;

  // ---- Serial analysis ----
  // Grid points of the series under analysis.
  int nMaxResults = 0;
  // Smallest and largest first and second grid coordinate.
  float Param1Min = 0, Param1Max = 0, Param2Min = 0, Param2Max = 0;
  // Results table: lower and upper confidence limit per analysed configuration, in series order
  // (entry 0 unused; nResults rows). A limit not found is -1e10 (lower) or +1e10 (upper).
  struct ConfigResultRow {
    float lower = 0, upper = 0;
    bool operator==(const ConfigResultRow&) const = default;
  };
  std::vector<ConfigResultRow> ConfigResults;
  int nResults = 0;
  // Display name of the parameter analysed.
  std::string ResultParameterName;
  // The search of command 582; null: SearchConfidenceInterval.
  SerialConfidenceSearch SerialSearch = nullptr;

  bool operator==(const TitrationState&) const = default;
};

// The one instance the program-wide names refer to.
TitrationState& TheTitrationState();

extern std::string& thermoinfofile;
extern bool& bITCRefusalShown;
extern float& GlobalITCCellConcCorrection;
extern float& GlobalITCSyringConcCorrection;
extern int& VaryGlobalITCCellConcCorrection;
extern int& VaryGlobalITCSyringConcCorrection;
extern bool& bDontChangeXpLoadFileString;
extern int& nConfigFileNames;
extern std::vector<std::string>& ppConfigFileNames;
extern std::vector<float>&ParamList1, &ParamList2;
extern bool &b1dmap, &b2dmap, &b3dmap;
extern int& nMaxResults;
extern float &Param1Min, &Param1Max, &Param2Min, &Param2Max;
extern std::vector<TitrationState::ConfigResultRow>& ConfigResults;
extern int& nResults;
extern std::string& ResultParameterName;
extern SerialConfidenceSearch& SerialSearch;

// ---- Work arrays of the heat calculators ----
// Every calculator overwrites them; nothing outlives a call. A data set of n injections uses
// indices 1 .. n + 1 (states before the first injection and after each one), so the arrays
// hold the largest data set the titration readers accept plus its extra state.
constexpr int kITCMaxInjections = kMaxItcTableRows;
constexpr int kITCWorkLength = kITCMaxInjections + 2;  // indices 0 .. kITCMaxInjections + 1
using ITCWorkArray = double[kITCWorkLength];

// Totals in the cell (µM) of the species loaded in the cell and of the species coming from the
// syringe: index 1 before the first injection, i + 1 after injection i.
extern ITCWorkArray& UseCellConc;
extern ITCWorkArray& UseInjConc;
// Active totals of A, B, C (M) before and after injection i.
extern ITCWorkArray &preinjAvec, &preinjBvec, &preinjCvec;
extern ITCWorkArray &aftinjAvec, &aftinjBvec, &aftinjCvec;
// Volume factors 1 + v/2V0 (after) and 1 − v/2V0 (before) of injection i.
extern ITCWorkArray &reactvolfactAFT, &reactvolfactBEF;

// Restores every built-in default of this subsystem's program-wide state (the work arrays are
// zeroed).
void ResetTitrationState();
// Clears the once-per-command messages; the run and fit commands call it before they evaluate.
void ResetTitrationWarnings();
