// Program-wide state of titration calorimetry and thermodynamics: the work arrays every heat
// calculator shares, the path of the thermodynamic report and the once-per-command message of
// titrations that cannot be calculated.
#pragma once
#include <string>

#include "experiment/itc_file.h"

struct TitrationState {
  // Path of the last thermodynamic report, set by MakeThermoFilename at every report.
  std::string thermoinfofile;
  // "cannot calculate the heats of ITC #..." has been shown in this run or fit command; cleared
  // by ResetTitrationWarnings.
  bool bITCRefusalShown = false;

  bool operator==(const TitrationState&) const = default;
};

// The one instance the program-wide names refer to.
TitrationState& TheTitrationState();

extern std::string& thermoinfofile;
extern bool& bITCRefusalShown;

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
