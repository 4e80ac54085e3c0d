/*
 * Holds the single instance of the numeric state and gives its members program-wide names. A write
 * through a name such as bbetaierror and a write through TheNumericState() reach the same storage,
 * so neither view can lag behind the other. Members without a name here, such as SoundLastVariant,
 * are reached through TheNumericState() alone. The plain members carry no lock of their own, so
 * code that shares them between threads must bring one.
 */
#include "numeric/state.h"

#include "platform/state_init.h"

namespace {
// Initialised before any dynamic initialisation (platform/state_init.h), so the references
// below are valid from the start.
VELCARO_STATE_INIT NumericState g;
}  // namespace

NumericState& TheNumericState() { return g; }

// Kept outside NumericState because an atomic member would delete the copy assignment that
// ResetNumericState relies on.
std::atomic<bool> BKBINTERRUPT{false};
std::atomic<bool> GLOBALKBHIT{false};

void ResetNumericState() {
  // Assigns into the existing object, so every reference below stays bound. SoundFileReady turns
  // false again, which silences event sounds until IniSoundFiles runs. Pointers such as
  // pEditTextBuffer become null without being freed.
  g = NumericState{};
  BKBINTERRUPT = false;
  GLOBALKBHIT = false;
}

double& MemoryBudgetOverride = g.MemoryBudgetOverride;
long& MemoryRefusalCount = g.MemoryRefusalCount;
std::string& LastMemoryRefusal = g.LastMemoryRefusal;
std::string& SoundFile = g.SoundFile;
bool& SoundFileReady = g.SoundFileReady;
int& nErrorSounds = g.nErrorSounds;
int& nInfoSounds = g.nInfoSounds;
int& nQuestionSounds = g.nQuestionSounds;
int& nFitdoneSounds = g.nFitdoneSounds;
int& nHiSounds = g.nHiSounds;
int& nByeSounds = g.nByeSounds;
int& nOkSounds = g.nOkSounds;
int& nBeerSounds = g.nBeerSounds;
float& fprobab = g.fprobab;

char*& pEditTextBuffer = g.pEditTextBuffer;
int& iEditTextBufferLen = g.iEditTextBufferLen;
bool& bwithinitext = g.bwithinitext;
const char*& pInitext = g.pInitext;

bool& bAlternateFStatistics = g.bAlternateFStatistics;
double& DEGFREE1 = g.DEGFREE1;
double& DEGFREE2 = g.DEGFREE2;
double& CONFIDENCELEVEL = g.CONFIDENCELEVEL;
double& ftest1 = g.ftest1;
double& ftest2 = g.ftest2;
double& variance = g.variance;
double& probab = g.probab;
bool& bbetaierror = g.bbetaierror;

float& VBAR20 = g.VBAR20;
float& HYDRATION = g.HYDRATION;
float& HDExchangeMax = g.HDExchangeMax;
bool& bVaryVBAR = g.bVaryVBAR;
float& fVaryVBARSmin = g.fVaryVBARSmin;
float& fVaryVBARSmax = g.fVaryVBARSmax;
float& VBAR20alt = g.VBAR20alt;
bool& bVaryVBAR20alt = g.bVaryVBAR20alt;
bool& bUseVBAR20alt = g.bUseVBAR20alt;
bool& bInvariantParticleVBARoverwrite = g.bInvariantParticleVBARoverwrite;
float& COMPRESSIBILITY = g.COMPRESSIBILITY;
bool& bWithCompressibility = g.bWithCompressibility;
float& CompressLimit = g.CompressLimit;

Ranlim32& gausdevGenerator = g.gausdevGenerator;
Ranlim32& dgausdevGenerator = g.dgausdevGenerator;
Ranlim32& randminmaxGenerator = g.randminmaxGenerator;
bool& gausdevSeeded = g.gausdevSeeded;
bool& dgausdevSeeded = g.dgausdevSeeded;
bool& randminmaxSeeded = g.randminmaxSeeded;
bool& gausdevPending = g.gausdevPending;
bool& dgausdevPending = g.dgausdevPending;
float& gausdevStored = g.gausdevStored;
double& dgausdevStored = g.dgausdevStored;
// A reference to the whole array, not a pointer, so its size stays part of the type.
long (&ran1Table)[kRan1TableSize] = g.ran1Table;
long& ran1Last = g.ran1Last;
