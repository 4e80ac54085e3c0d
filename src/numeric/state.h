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
