/*
 * Keeps the numerical settings and the display lines in two objects, g and texts, and gives the
 * program plain names for their members. Each name is a reference, so writing nGridSize writes
 * g.nGridSize, and the accessors reach the same storage as whole objects that can be copied or
 * compared. A reset assigns new contents to the objects without replacing them, which keeps every
 * reference bound.
 */
#include "dialogs/state.h"

#include "platform/state_init.h"

namespace {
VELCARO_STATE_INIT LammSettingsState g;
VELCARO_STATE_INIT ParameterTextState texts;
}  // namespace

LammSettingsState& TheLammSettingsState() { return g; }
ParameterTextState& TheParameterTextState() { return texts; }

// The fresh temporaries take their values from the member initialisers in the header, so nGridSize
// returns to 500 and the lines become empty. A member added there with an initialiser is reset
// without a change here.
void ResetDialogsState() {
  g = LammSettingsState{};
  texts = ParameterTextState{};
}

// A new setting needs its member, its extern declaration and its reference here, and the three
// types must agree.
bool& bAutoSimMethod = g.bAutoSimMethod;
bool& bClaverieCN = g.bClaverieCN;
bool& bMovingGrid = g.bMovingGrid;
float& SCHANGEMETHOD = g.SCHANGEMETHOD;
float& SCHANGEMETHODOPT = g.SCHANGEMETHODOPT;
bool& bAutoGridSed = g.bAutoGridSed;
double& GridSedCoeff = g.GridSedCoeff;
int& nDefaultGridSize = g.nDefaultGridSize;
int& nGridSize = g.nGridSize;
bool& bAutoDynamicGridSize = g.bAutoDynamicGridSize;
float& fGridSizePPS = g.fGridSizePPS;
int& nGridSizeUpperLimit = g.nGridSizeUpperLimit;
int& nGridSizeLowerLimit = g.nGridSizeLowerLimit;
bool& bOptimizeClaverieGrid = g.bOptimizeClaverieGrid;
bool& bWithLowLimCutOffIfPossible = g.bWithLowLimCutOffIfPossible;
double& RELCUTOFFLIM = g.RELCUTOFFLIM;
bool& bTimesFromWWT = g.bTimesFromWWT;
bool& bRampOmega = g.bRampOmega;
bool& bFixedDt = g.bFixedDt;
double& UserRelativeIncrease = g.UserRelativeIncrease;
double& MaxRelativeIncrease = g.MaxRelativeIncrease;
double& MinRelativeIncrease = g.MinRelativeIncrease;
double& DesiredRelativeIncrease = g.DesiredRelativeIncrease;
bool& bSettingsMayShutOffBackDiffusion = g.bSettingsMayShutOffBackDiffusion;
double& SettingsBackDiffusionLimit = g.SettingsBackDiffusionLimit;
bool& bExperimentalInitial = g.bExperimentalInitial;
bool& bCorrectAbsorbanceTimeRes = g.bCorrectAbsorbanceTimeRes;
float& fAbsorbanceScanVelocity = g.fAbsorbanceScanVelocity;
bool& bCorrectAbsorbanceRadialRes = g.bCorrectAbsorbanceRadialRes;
float& fAbsorbanceScanRadialResolution = g.fAbsorbanceScanRadialResolution;
double& SRMAXSED = g.SRMAXSED;
double& SRMAXREACT = g.SRMAXREACT;
int& SRCORRLEVEL = g.SRCORRLEVEL;
bool& SRLIMITRANGE = g.SRLIMITRANGE;
bool& bSRFixedDt = g.bSRFixedDt;
bool& bNewSedReactSimulation = g.bNewSedReactSimulation;
bool& bIntermediateSpeciesOutput = g.bIntermediateSpeciesOutput;
bool& SRTESTING = g.SRTESTING;
int& TESTRUN = g.TESTRUN;
double& EquilibriumCond = g.EquilibriumCond;
float& depletionratio = g.depletionratio;
double& AdjustMixLinFactor = g.AdjustMixLinFactor;
double& TimestepAdjustFactor = g.TimestepAdjustFactor;
double& SRMINDT = g.SRMINDT;
double& SRDTMIN = g.SRDTMIN;

// References to arrays keep the length in the type, so SetLine and AppendLine deduce the capacity
// from the name: 400 bytes for Ctext, 200 for Dtext. A char pointer would lose it and not match
// those templates.
char (&nittext)[kTextLineBytes] = texts.nittext;
char (&globssrtext)[kTextLineBytes] = texts.globssrtext;
char (&ssrtext)[kTextLineBytes] = texts.ssrtext;
char (&MWtext)[kMWtextBytes] = texts.MWtext;
char (&RUNStext)[kTextLineBytes] = texts.RUNStext;
char (&Dtext)[kTextLineBytes] = texts.Dtext;
char (&Stext)[kTextLineBytes] = texts.Stext;
char (&Ctext)[kCtextBytes] = texts.Ctext;
char (&Cfactext)[kTextLineBytes] = texts.Cfactext;
char (&BAtext)[kTextLineBytes] = texts.BAtext;
char (&Ctext2)[kTextLineBytes] = texts.Ctext2;
char (&Rtext)[kTextLineBytes] = texts.Rtext;
char (&Mtext)[kTextLineBytes] = texts.Mtext;
char (&Btext)[kTextLineBytes] = texts.Btext;
char (&SimInfotext)[kTextLineBytes] = texts.SimInfotext;
char (&NPartitext)[kTextLineBytes] = texts.NPartitext;
char (&tmpstr)[kTextLineBytes] = texts.tmpstr;
