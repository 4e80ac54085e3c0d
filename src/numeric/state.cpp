#include "numeric/state.h"

#include "numeric/sounds.h"

std::atomic<bool> BKBINTERRUPT{false};
std::atomic<bool> GLOBALKBHIT{false};

std::string SoundFile;
bool SoundFileReady = false;
int nErrorSounds = 0, nInfoSounds = 0, nQuestionSounds = 0, nFitdoneSounds = 0, nHiSounds = 0,
    nByeSounds = 0, nOkSounds = 0, nBeerSounds = 0;
float fprobab = 0.2f;

char* pEditTextBuffer = nullptr;
int iEditTextBufferLen = 0;
bool bwithinitext = false;
const char* pInitext = nullptr;

void ResetNumericState() {
  BKBINTERRUPT = false;
  GLOBALKBHIT = false;
  SoundFile.clear();
  SoundFileReady = false;
  nErrorSounds = nInfoSounds = nQuestionSounds = nFitdoneSounds = nHiSounds = nByeSounds =
      nOkSounds = nBeerSounds = 0;
  fprobab = 0.2f;
  ResetSoundChoices();
  pEditTextBuffer = nullptr;
  iEditTextBufferLen = 0;
  bwithinitext = false;
  pInitext = nullptr;
}
