// Program-wide state of the numeric and window utilities.
#pragma once
#include <atomic>
#include <string>

// Interrupt flag: set by a key press seen by a long computation, a solver error or a too slow
// rotor acceleration; read by every long loop and by worker threads between units of work;
// cleared by the commands that start long computations.
extern std::atomic<bool> BKBINTERRUPT;
// A pending key press for NewWinKbHit, which clears it; nothing else sets it.
extern std::atomic<bool> GLOBALKBHIT;

// Sounds. SoundFile holds the file name last built; SoundFileReady is false until
// IniSoundFiles has run, and no event sound plays before.
extern std::string SoundFile;
extern bool SoundFileReady;
// Number of variants found per event (0 when even the base file is missing).
extern int nErrorSounds, nInfoSounds, nQuestionSounds, nFitdoneSounds, nHiSounds, nByeSounds,
    nOkSounds, nBeerSounds;
// Probability with which PlaySoundInfoRand plays the information sound.
extern float fprobab;

// Rich-text viewer: the caller's buffer and its size (0 outside a call), and the initial text.
extern char* pEditTextBuffer;
extern int iEditTextBufferLen;
extern bool bwithinitext;
extern const char* pInitext;

// Restores every built-in default of this subsystem's program-wide state.
void ResetNumericState();

// ---- F-statistics and hydrodynamic settings ----
// F-statistics convention: true (built in) takes p and n - p degrees of freedom and the critical
// ratio 1 + p/(n - p) F; false takes n - p + 1 and n - p and ((n - p + 1)/(n - p)) F. Changed by
// the F-statistics preference command and kept in the preference file.
extern bool bAlternateFStatistics;
// Degrees of freedom of the last critical-ratio or probability computation; callers read them
// right after a call to show them.
extern double DEGFREE1, DEGFREE2;
// 1 - confidence level while a critical ratio is searched (overwritten by each search).
extern double CONFIDENCELEVEL;
// Values of the search's difference function at the lower and upper end of its bracket.
extern double ftest1, ftest2;
// The last critical ratio found.
extern double variance;
// The last F-probability computed by FProbabDiffAltFlex.
extern double probab;
// Set by betai when its x lies outside [0, 1]; tested, reported and cleared by the F-probability
// functions.
extern bool bbetaierror;

// Partial specific volume at 20 °C (mL/g) of all standard-condition quantities; set by the
// configuration and experiment-file readers, the vbar commands, the first experiment added and
// the optimiser when vbar floats.
extern float VBAR20;
// Hydration (g water per g macromolecule) of the hydrated sphere; set by the configuration and
// experiment-file readers.
extern float HYDRATION;
// Mass factor of the macromolecule in pure D2O; read from the global parameter file, changed by
// the vbar commands.
extern float HDExchangeMax;
// vbar is a fitted parameter.
extern bool bVaryVBAR;
// s-range (S) inside which a species takes VBAR20 under the invariant-particle vbar option.
extern float fVaryVBARSmin, fVaryVBARSmax;
// Alternative partial specific volume for species outside that range; it is fitted; it is used.
extern float VBAR20alt;
extern bool bVaryVBAR20alt, bUseVBAR20alt;
// Invariant-particle vbar option: species in the s-range take VBAR20 instead of the experiment's.
extern bool bInvariantParticleVBARoverwrite;
// Solvent compressibility, whether it is taken into account, and the rotor-speed limit (rpm) kept
// with it in the configuration file; set by the configuration reader and the compressibility
// command.
extern float COMPRESSIBILITY;
extern bool bWithCompressibility;
extern float CompressLimit;

// Restores the built-in values of the block above (ResetNumericState calls it).
void ResetStatisticsAndHydrodynamicsState();

// ---- Random numbers (numeric/random.h) ----
#include "numeric/random.h"

// The generators of gausdev, dgausdev and randminmax, one each. A generator is constructed from
// GetSeed() on its function's first call (its Seeded flag then turns true) and advances with
// every draw; nothing re-seeds it during a run.
extern Ranlim32 gausdevGenerator, dgausdevGenerator, randminmaxGenerator;
extern bool gausdevSeeded, dgausdevSeeded, randminmaxSeeded;
// The polar method makes deviates in pairs: after a call that drew, the other unit deviate of the
// pair waits in ...Stored with ...Pending true; the next call returns it (times its own sd) and
// clears the flag.
extern bool gausdevPending, dgausdevPending;
extern float gausdevStored;
extern double dgausdevStored;
// ran1: the shuffle table and the last output word iy; iy = 0 means "not yet initialised", so
// the first call of a run re-initialises whatever seed it is given.
constexpr long kRan1TableSize = 32;
extern long ran1Table[kRan1TableSize];
extern long ran1Last;

// Restores the random-number state above (unseeded, nothing pending); part of ResetNumericState.
void ResetRandomState();
