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
