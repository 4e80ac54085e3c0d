// Program-wide state of the parameter dialogs: the numerical settings of the Lamm-equation and
// reacting-system solutions that the Lamm options dialog edits (the solvers only read them).
#pragma once

struct LammSettingsState {
  // Finite-element algorithm: chosen automatically (by the normalised s of the change), or
  // Claverie with Crank-Nicolson steps, or the moving hat (always the negation of bClaverieCN
  // after the dialog).
  bool bAutoSimMethod = true;
  bool bClaverieCN = false;
  bool bMovingGrid = true;
  float SCHANGEMETHOD = 5.0f, SCHANGEMETHODOPT = 60.0f;
  // Sedimentation coefficient of the moving grid (S), automatic or given.
  bool bAutoGridSed = true;
  double GridSedCoeff = 0.0;
  // Grid sizes: the default, the one in use, and the automatic choice with its limits.
  int nDefaultGridSize = 1000;
  int nGridSize = 500;
  bool bAutoDynamicGridSize = true;
  float fGridSizePPS = 5.0f;
  int nGridSizeUpperLimit = 2000, nGridSizeLowerLimit = 75;
  bool bOptimizeClaverieGrid = true;
  // Grid truncation and its relative cut-off level.
  bool bWithLowLimCutOffIfPossible = true;
  double RELCUTOFFLIM = 1e-6;
  // Scan times from omega-square-t, or recorded times with the rotor speed ramped (opposites).
  bool bTimesFromWWT = false, bRampOmega = true;
  // Time-step control: fixed step; the user's maximum dc/c and the derived controls.
  bool bFixedDt = false;
  double UserRelativeIncrease = 1.0;
  double MaxRelativeIncrease = 1.0, MinRelativeIncrease = 0.1, DesiredRelativeIncrease = 0.5;
  // Back-diffusion shut-off and its level.
  bool bSettingsMayShutOffBackDiffusion = true;
  double SettingsBackDiffusionLimit = 0.001;
  bool bExperimentalInitial = false;
  // Finite time and radial resolution of absorbance scans (cm/min, cm).
  bool bCorrectAbsorbanceTimeRes = false;
  float fAbsorbanceScanVelocity = 2.43f;
  bool bCorrectAbsorbanceRadialRes = false;
  float fAbsorbanceScanRadialResolution = 0.008f;
  // Sedimentation/reaction solver controls.
  double SRMAXSED = 0.5, SRMAXREACT = 0.5;
  int SRCORRLEVEL = 1;
  bool SRLIMITRANGE = false, bSRFixedDt = false, bNewSedReactSimulation = true,
       bIntermediateSpeciesOutput = false, SRTESTING = false;
  // Settings the dialog does not show, passed to the solvers with the others: the diagnostic
  // switch (no command sets it); the rate of relative change below which a step counts as
  // quiet for the equilibrium stop; the depletion level of the fitted window; the step-size
  // mixing and adjustment factors; the reaction step's shortest limited step and the smallest
  // step of its decrease loop (s).
  int TESTRUN = 0;
  double EquilibriumCond = 1e-6;
  float depletionratio = 1e-4f;
  double AdjustMixLinFactor = 1.0, TimestepAdjustFactor = 2.0;
  double SRMINDT = 0.1, SRDTMIN = 0.001;

  bool operator==(const LammSettingsState&) const = default;
};

// The one instance the program-wide names refer to.
LammSettingsState& TheLammSettingsState();

extern bool &bAutoSimMethod, &bClaverieCN, &bMovingGrid;
extern float &SCHANGEMETHOD, &SCHANGEMETHODOPT;
extern bool& bAutoGridSed;
extern double& GridSedCoeff;
extern int &nDefaultGridSize, &nGridSize;
extern bool& bAutoDynamicGridSize;
extern float& fGridSizePPS;
extern int &nGridSizeUpperLimit, &nGridSizeLowerLimit;
extern bool& bOptimizeClaverieGrid;
extern bool& bWithLowLimCutOffIfPossible;
extern double& RELCUTOFFLIM;
extern bool &bTimesFromWWT, &bRampOmega;
extern bool& bFixedDt;
extern double &UserRelativeIncrease, &MaxRelativeIncrease, &MinRelativeIncrease,
    &DesiredRelativeIncrease;
extern bool& bSettingsMayShutOffBackDiffusion;
extern double& SettingsBackDiffusionLimit;
extern bool& bExperimentalInitial;
extern bool& bCorrectAbsorbanceTimeRes;
extern float& fAbsorbanceScanVelocity;
extern bool& bCorrectAbsorbanceRadialRes;
extern float& fAbsorbanceScanRadialResolution;
extern double &SRMAXSED, &SRMAXREACT;
extern int& SRCORRLEVEL;
extern bool &SRLIMITRANGE, &bSRFixedDt, &bNewSedReactSimulation, &bIntermediateSpeciesOutput,
    &SRTESTING;
extern int& TESTRUN;
extern double& EquilibriumCond;
extern float& depletionratio;
extern double &AdjustMixLinFactor, &TimestepAdjustFactor, &SRMINDT, &SRDTMIN;
// Concentrations at or below this fraction of the larger of the first two loading totals are
// ignored by the step-size tests of the reacting-system solvers.
constexpr double MINTESTCONFACT = 0.001;

// Restores every built-in default of this subsystem's program-wide state.
void ResetDialogsState();
