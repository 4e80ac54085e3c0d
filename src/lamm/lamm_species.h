// Fields of the Lamm solver: the species (s, D, loading), the cell and fit limits, the loading
// shape (band, synthetic boundary, measured profile), the model choice and the load flags.
#pragma once

#include "numeric/nrutil.h"

// Copied whole from a template (CopyCLammIdealParams).
struct LammSpeciesSettings {
  double CLIniUniConc = 0;  // loading concentration c0
  double CLBottom = 0;      // cell bottom, cm
  double CLMeniscus = 0;    // meniscus, cm
  double CLSedcoeff = 0;    // s, svedberg
  double CLDiffcoeff = 0;   // D, cm²/s
  float CLFitRightLim = 6;  // outer fit limit, cm
  float CLFitLeftLim = 7;   // inner fit limit, cm
  float CLff0 = 1;          // frictional ratio f/f0

  // Load flags, checked by the run.
  bool bCLSimParamsLoadOK = false;
  bool bCLSimParamsLoadMeniscusOK = false;  // outer fit limit within meniscus and bottom
  int CLParamsLoadErrorType = 0;            // 0 none, 1 meniscus/bottom <= 0, 2 c0 < 0, 3 D < 0
  bool bCLGlobalModelLoadOK = false;
  bool bCLLammDiscLoadOK = false;

  // Band and synthetic-boundary loading.
  bool CLbBandAnalysis = false;
  float CLbandthickness = 0.1f;
  bool CLbInvertBand = false;
  bool CLbSynthBoundStepAnalysis = false;
  float CLpresteppercent = 0;

  // Model choice.
  bool CLbLocalSandD = false;
  bool CLbNonInteract = false;
  bool CLbMonoDimer = false;
  bool CLbMonoTetraOctamer = false;
  bool CLbMonoDimerKin = false;
  bool CLbMonoDimerTetramer = false;
  bool CLbSingleNonidealSpec = false;
  bool CLbMonoTrimer = false;
  bool CLbContiDistribSNonideal1DiscM = false;

  bool operator==(const LammSpeciesSettings&) const = default;
};

// Per object: the output load flag (set by SetNewSimParamsandOuputArray) and the measured
// profile, which the copy duplicates into storage of its own.
struct LammSpecies : LammSpeciesSettings {
  bool bCLOutputParamsLoadOK = false;

  // Measured initial profile (owned copies).
  bool CLbSpatialNonuniformInitial = false;
  double* CLdInitialConcentrationProfile = nullptr;
  double* CLdInitialConcentrationProfileGrid = nullptr;
  int CLnInitialConcentrationProfileGridN = 0;

  void ReleaseInitialProfile() {
    free_dvector(CLdInitialConcentrationProfile, 1, CLnInitialConcentrationProfileGridN);
    free_dvector(CLdInitialConcentrationProfileGrid, 1, CLnInitialConcentrationProfileGridN);
    CLdInitialConcentrationProfile = CLdInitialConcentrationProfileGrid = nullptr;
  }
};
