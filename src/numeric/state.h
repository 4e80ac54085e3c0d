// Program-wide state of the numeric and window utilities.
//
// The variables are members of one NumericState whose member initialisers are the built-in
// values a run starts with; the program-wide names below are references into the one instance,
// and ResetNumericState() restores it. The two interrupt flags are atomics beside it.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "numeric/constants.h"
#include "numeric/random.h"

// Entries of the ran1 shuffle table.
constexpr long kRan1TableSize = 32;
// Events with their own sound: error, info, question, fit done, hi, bye, ok, beer.
constexpr int kSoundEvents = 8;

struct NumericState {
  // ---- Sounds ----
  // The sound file name last built; SoundFileReady is false until IniSoundFiles has run, and no
  // event sound plays before.
  std::string SoundFile;
  bool SoundFileReady = false;
  // Number of variants found per event (0 when even the base file is missing).
  int nErrorSounds = 0, nInfoSounds = 0, nQuestionSounds = 0, nFitdoneSounds = 0, nHiSounds = 0,
      nByeSounds = 0, nOkSounds = 0, nBeerSounds = 0;
  // Probability with which PlaySoundInfoRand plays the information sound.
  float fprobab = 0.2f;
  // The choice of a variant (numeric/sounds.cpp): the variant (0-based) played last per event,
  // -1 before the first play; the state word of the minimal-standard generator, seeded from the
  // clock at every event sound; the clock in seconds that seeds it (null: the system clock).
  int SoundLastVariant[kSoundEvents] = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::uint32_t SoundRandomState = 1;
  std::int64_t (*SoundClock)() = nullptr;

  // ---- Rich-text viewer ----
  // The caller's buffer and its size (0 outside a call), and the initial text.
  char* pEditTextBuffer = nullptr;
  int iEditTextBufferLen = 0;
  bool bwithinitext = false;
  const char* pInitext = nullptr;

  // ---- Memory ----
  // Tests only: the memory budget of numeric/memory_budget.h in bytes (0: half the machine's).
  double MemoryBudgetOverride = 0;
  // Requests refused by a memory estimate since the start (RefuseForMemory counts each, shown
  // or not), and the text of the last: a command that runs others (a Monte-Carlo analysis and
  // its refits) learns from them whether what it started was refused inside.
  long MemoryRefusalCount = 0;
  std::string LastMemoryRefusal;

  // ---- Messages ----
  // The texts ErrorMessageOnce showed since the main window's last command began, each
  // followed by '\x1f'; emptied at each command (ResetOncePerCommandMessages).
  std::string ErrorsShownThisCommand;

  // ---- F-statistics ----
  // Convention: true takes p and n - p degrees of freedom and the critical ratio 1 + p/(n - p) F;
  // false takes n - p + 1 and n - p and ((n - p + 1)/(n - p)) F. Changed by the F-statistics
  // preference command and kept in the preference file.
  bool bAlternateFStatistics = true;
  // Degrees of freedom of the last critical-ratio or probability computation; callers read them
  // right after a call to show them.
  double DEGFREE1 = 0, DEGFREE2 = 0;
  // 1 - confidence level while a critical ratio is searched (overwritten by each search).
  double CONFIDENCELEVEL = 0.683;
  // Values of the search's difference function at the lower and upper end of its bracket.
  double ftest1 = 0, ftest2 = 0;
  // The last critical ratio found.
  double variance = 0;
  // The last F-probability computed by FProbabDiffAltFlex.
  double probab = 0;
  // Set by betai when its x lies outside [0, 1]; tested, reported and cleared by the
  // F-probability functions.
  bool bbetaierror = false;

  // ---- Hydrodynamic settings ----
  // Partial specific volume at 20 °C (mL/g) of all standard-condition quantities; set by the
  // configuration and experiment-file readers, the vbar commands, the first experiment added and
  // the optimiser when vbar floats.
  float VBAR20 = 0.73f;
  // Hydration (g water per g macromolecule) of the hydrated sphere; set by the configuration and
  // experiment-file readers.
  float HYDRATION = 0.3f;
  // Mass factor of the macromolecule in pure D2O; read from the global parameter file, changed by
  // the vbar commands.
  float HDExchangeMax = 1.0155f;
  // vbar is a fitted parameter.
  bool bVaryVBAR = false;
  // s-range (S) inside which a species takes VBAR20 under the invariant-particle vbar option.
  float fVaryVBARSmin = 0.0f, fVaryVBARSmax = 100.0f;
  // Alternative partial specific volume for species outside that range; it is fitted; it is used.
  float VBAR20alt = 0.73f;
  bool bVaryVBAR20alt = false, bUseVBAR20alt = false;
  // Invariant-particle vbar option: species in the s-range take VBAR20 instead of the
  // experiment's.
  bool bInvariantParticleVBARoverwrite = false;
  // Solvent compressibility (that of water at start), whether it is taken into account, and the
  // rotor-speed limit (rpm) kept with it in the configuration file; set by the configuration
  // reader and the compressibility command.
  float COMPRESSIBILITY = WATERCOMPRESSIBILITY;
  bool bWithCompressibility = false;
  float CompressLimit = 40000.0f;

  // ---- Random numbers (numeric/random.h) ----
  // The generators of gausdev, dgausdev and randminmax, one each. A generator is constructed from
  // GetSeed() on its function's first call (its Seeded flag then turns true) and advances with
  // every draw; nothing re-seeds it during a run.
  Ranlim32 gausdevGenerator{0}, dgausdevGenerator{0}, randminmaxGenerator{0};
  bool gausdevSeeded = false, dgausdevSeeded = false, randminmaxSeeded = false;
  // The polar method makes deviates in pairs: after a call that drew, the other unit deviate of
  // the pair waits in ...Stored with ...Pending true; the next call returns it (times its own sd)
  // and clears the flag.
  bool gausdevPending = false, dgausdevPending = false;
  float gausdevStored = 0.0f;
  double dgausdevStored = 0.0;
  // ran1: the shuffle table and the last output word iy; iy = 0 means "not yet initialised", so
  // the first call of a run re-initialises whatever seed it is given.
  long ran1Table[kRan1TableSize] = {};
  long ran1Last = 0;

  bool operator==(const NumericState&) const = default;
};

// The one instance the program-wide names refer to.
NumericState& TheNumericState();

// Interrupt flag: set by a key press seen by a long computation, a solver error or a too slow
// rotor acceleration; read by every long loop and by worker threads between units of work;
// cleared by the commands that start long computations. False at start.
extern std::atomic<bool> BKBINTERRUPT;
// A pending key press for NewWinKbHit, which clears it; nothing else sets it. False at start.
extern std::atomic<bool> GLOBALKBHIT;

extern double& MemoryBudgetOverride;
extern long& MemoryRefusalCount;
extern std::string& LastMemoryRefusal;
extern std::string& SoundFile;
extern bool& SoundFileReady;
extern int &nErrorSounds, &nInfoSounds, &nQuestionSounds, &nFitdoneSounds, &nHiSounds,
    &nByeSounds, &nOkSounds, &nBeerSounds;
extern float& fprobab;

extern char*& pEditTextBuffer;
extern int& iEditTextBufferLen;
extern bool& bwithinitext;
extern const char*& pInitext;

extern bool& bAlternateFStatistics;
extern double &DEGFREE1, &DEGFREE2;
extern double& CONFIDENCELEVEL;
extern double &ftest1, &ftest2;
extern double& variance;
extern double& probab;
extern bool& bbetaierror;

extern float& VBAR20;
extern float& HYDRATION;
extern float& HDExchangeMax;
extern bool& bVaryVBAR;
extern float &fVaryVBARSmin, &fVaryVBARSmax;
extern float& VBAR20alt;
extern bool &bVaryVBAR20alt, &bUseVBAR20alt;
extern bool& bInvariantParticleVBARoverwrite;
extern float& COMPRESSIBILITY;
extern bool& bWithCompressibility;
extern float& CompressLimit;

extern Ranlim32 &gausdevGenerator, &dgausdevGenerator, &randminmaxGenerator;
extern bool &gausdevSeeded, &dgausdevSeeded, &randminmaxSeeded;
extern bool &gausdevPending, &dgausdevPending;
extern float& gausdevStored;
extern double& dgausdevStored;
extern long (&ran1Table)[kRan1TableSize];
extern long& ran1Last;

// Restores every built-in default of this subsystem's program-wide state.
void ResetNumericState();
