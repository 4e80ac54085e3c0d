#include "numeric/state.h"

#include "numeric/constants.h"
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
  ResetStatisticsAndHydrodynamicsState();
  ResetRandomState();
}

// ---- F-statistics and hydrodynamic settings ----
bool bAlternateFStatistics = true;
double DEGFREE1 = 0, DEGFREE2 = 0;
double CONFIDENCELEVEL = 0.683;
double ftest1 = 0, ftest2 = 0;
double variance = 0;
double probab = 0;
bool bbetaierror = false;

float VBAR20 = 0.73f;
float HYDRATION = 0.3f;
float HDExchangeMax = 1.0155f;
bool bVaryVBAR = false;
float fVaryVBARSmin = 0.0f, fVaryVBARSmax = 100.0f;
float VBAR20alt = 0.73f;
bool bVaryVBAR20alt = false, bUseVBAR20alt = false;
bool bInvariantParticleVBARoverwrite = false;
float COMPRESSIBILITY = WATERCOMPRESSIBILITY;
bool bWithCompressibility = false;
float CompressLimit = 40000.0f;

void ResetStatisticsAndHydrodynamicsState() {
  bAlternateFStatistics = true;
  DEGFREE1 = DEGFREE2 = 0;
  CONFIDENCELEVEL = 0.683;
  ftest1 = ftest2 = 0;
  variance = 0;
  probab = 0;
  bbetaierror = false;
  VBAR20 = 0.73f;
  HYDRATION = 0.3f;
  HDExchangeMax = 1.0155f;
  bVaryVBAR = false;
  fVaryVBARSmin = 0.0f;
  fVaryVBARSmax = 100.0f;
  VBAR20alt = 0.73f;
  bVaryVBAR20alt = bUseVBAR20alt = false;
  bInvariantParticleVBARoverwrite = false;
  COMPRESSIBILITY = WATERCOMPRESSIBILITY;
  bWithCompressibility = false;
  CompressLimit = 40000.0f;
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
