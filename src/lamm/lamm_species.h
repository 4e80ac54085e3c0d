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
  bool bCLSimParamsLoadOK = false;          // simulation parameters loaded and consistent
  bool bCLSimParamsLoadMeniscusOK = false;  // outer fit limit within meniscus and bottom
  int CLParamsLoadErrorType = 0;            // 0 none, 1 meniscus/bottom <= 0, 2 c0 < 0, 3 D < 0
  bool bCLGlobalModelLoadOK = false;        // model selected
  bool bCLLammDiscLoadOK = false;           // numerical controls loaded

  // Band and synthetic-boundary loading.
  bool CLbBandAnalysis = false;            // band loading on
  float CLbandthickness = 0.1f;            // band thickness, cm
  bool CLbInvertBand = false;              // inverted band
  bool CLbSynthBoundStepAnalysis = false;  // synthetic-boundary loading on
  float CLpresteppercent = 0;              // pre-step fraction of the loading

  // Model choice.
  bool CLbLocalSandD = false;                   // s and D depend on the local concentration
  bool CLbNonInteract = false;                  // single ideal non-interacting species
  bool CLbMonoDimer = false;                    // monomer-dimer self-association
  bool CLbMonoTetraOctamer = false;             // monomer-tetramer-octamer self-association
  bool CLbMonoDimerKin = false;                 // monomer-dimer with finite kinetics
  bool CLbMonoDimerTetramer = false;            // monomer-dimer-tetramer self-association
  bool CLbSingleNonidealSpec = false;           // one non-ideal species
  bool CLbMonoTrimer = false;                   // monomer-trimer self-association
  bool CLbContiDistribSNonideal1DiscM = false;  // continuous distribution, one non-ideal species

  bool operator==(const LammSpeciesSettings&) const = default;
};

// Per object: the output load flag (set by SetNewSimParamsandOuputArray) and the measured
// profile, which the copy duplicates into storage of its own.
struct LammSpecies : LammSpeciesSettings {
  bool bCLOutputParamsLoadOK = false;  // output arrays loaded

  // Measured initial profile (owned copies).
  bool CLbSpatialNonuniformInitial = false;              // the loading follows the profile
  double* CLdInitialConcentrationProfile = nullptr;      // values, 1..N, signal units
  double* CLdInitialConcentrationProfileGrid = nullptr;  // their radii, 1..N, cm
  int CLnInitialConcentrationProfileGridN = 0;           // N

  void ReleaseInitialProfile() {
    free_dvector(CLdInitialConcentrationProfile, 1, CLnInitialConcentrationProfileGridN);
    free_dvector(CLdInitialConcentrationProfileGrid, 1, CLnInitialConcentrationProfileGridN);
    CLdInitialConcentrationProfile = CLdInitialConcentrationProfileGrid = nullptr;
  }
};
