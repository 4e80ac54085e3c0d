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

// ---- Parameter texts: the lines of the parameter display ----
// Capacities in bytes: the usual line, the third model line (Ctext) and the file-name line.
constexpr int kTextLineBytes = 200, kCtextBytes = 400, kMWtextBytes = 260;

// Each holds one NUL-terminated line; every build of the texts (global or local) clears and
// rewrites them all, and the drawing reads them right after, in this order (slots 0 to 15).
// tmpstr is scratch and never drawn.
struct ParameterTextState {
  char nittext[kTextLineBytes] = {};      // optimiser progress
  char globssrtext[kTextLineBytes] = {};  // global reduced chi-square, constraints
  char ssrtext[kTextLineBytes] = {};      // the experiment's rms deviation
  char MWtext[kMWtextBytes] = {};         // file name, set and wavelength, inactive mark
  char RUNStext[kTextLineBytes] = {};     // titration mode, spectral discrimination or vbar
  char Dtext[kTextLineBytes] = {};        // model line 1
  char Stext[kTextLineBytes] = {};        // model line 2
  char Ctext[kCtextBytes] = {};           // model line 3 (or local concentrations)
  char Cfactext[kTextLineBytes] = {};     // corrections, signal coefficients
  char BAtext[kTextLineBytes] = {};       // baseline and systematic noise
  char Ctext2[kTextLineBytes] = {};       // temperature, density, viscosity
  char Rtext[kTextLineBytes] = {};        // fitting limits
  char Mtext[kTextLineBytes] = {};        // meniscus, or incompetent fractions of a titration
  char Btext[kTextLineBytes] = {};        // bottom, or linkage values of a titration
  char SimInfotext[kTextLineBytes] = {};  // solver grid of a velocity experiment
  char NPartitext[kTextLineBytes] = {};   // non-participating species
  char tmpstr[kTextLineBytes] = {};

  bool operator==(const ParameterTextState&) const = default;
};

// The one instance the program-wide names refer to.
ParameterTextState& TheParameterTextState();

extern char (&nittext)[kTextLineBytes];
extern char (&globssrtext)[kTextLineBytes];
extern char (&ssrtext)[kTextLineBytes];
extern char (&MWtext)[kMWtextBytes];
extern char (&RUNStext)[kTextLineBytes];
extern char (&Dtext)[kTextLineBytes];
extern char (&Stext)[kTextLineBytes];
extern char (&Ctext)[kCtextBytes];
extern char (&Cfactext)[kTextLineBytes];
extern char (&BAtext)[kTextLineBytes];
extern char (&Ctext2)[kTextLineBytes];
extern char (&Rtext)[kTextLineBytes];
extern char (&Mtext)[kTextLineBytes];
extern char (&Btext)[kTextLineBytes];
extern char (&SimInfotext)[kTextLineBytes];
extern char (&NPartitext)[kTextLineBytes];
extern char (&tmpstr)[kTextLineBytes];

// Restores every built-in default of this subsystem's program-wide state.
void ResetDialogsState();

// The parameter texts of a record made again and, with a window, drawn: the global block beside
// experiment 1, the local block beside the others (defined with the display,
// dialogs/parameter_display.cpp); the fits ask it through DisplayInfo (fit/parameter_info.h).
class CExperiment;
namespace platform {
class AppWindow;
}
extern void (*const ShowExperimentParameters)(CExperiment& x, platform::AppWindow* window);
