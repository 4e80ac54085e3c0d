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
  ResetRandomState();
}

// ---- Random numbers ----
Ranlim32 gausdevGenerator{0}, dgausdevGenerator{0}, randminmaxGenerator{0};
bool gausdevSeeded = false, dgausdevSeeded = false, randminmaxSeeded = false;
bool gausdevPending = false, dgausdevPending = false;
float gausdevStored = 0.0f;
double dgausdevStored = 0.0;
long ran1Table[kRan1TableSize] = {};
long ran1Last = 0;

void ResetRandomState() {
  gausdevGenerator = dgausdevGenerator = randminmaxGenerator = Ranlim32(0);
  gausdevSeeded = dgausdevSeeded = randminmaxSeeded = false;
  gausdevPending = dgausdevPending = false;
  gausdevStored = 0.0f;
  dgausdevStored = 0.0;
  for (long& entry : ran1Table) entry = 0;
  ran1Last = 0;
}
