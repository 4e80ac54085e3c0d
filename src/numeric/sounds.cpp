#include "numeric/sounds.h"

#include <random>

#include "numeric/state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {

enum Event { kError, kInfo, kQuestion, kFitdone, kHi, kBye, kOk, kBeer, kEvents };

// Variant (0-based) played last per event; -1 before the first play.
int g_last[kEvents] = {-1, -1, -1, -1, -1, -1, -1, -1};
SoundClock g_clock = &platform::UnixSeconds;
std::minstd_rand g_rng;

unsigned Next() { return unsigned(g_rng()); }
void Seed() { g_rng.seed(std::minstd_rand::result_type(g_clock() & 0x7fffffff)); }

const std::string& BaseOf(Event e) {
  switch (e) {
    case kError: return SOUNDFILEERROR;
    case kInfo: return SOUNDFILEINFO;
    case kQuestion: return SOUNDFILEQUESTION;
    case kFitdone: return SOUNDFILEFITDONE;
    case kHi: return SOUNDFILEHI;
    case kBye: return SOUNDFILEBYE;
    case kOk: return SOUNDFILEACKNOWLEDGE;
    default: return SOUNDFILEBEER;
  }
}

int& CounterOf(Event e) {
  switch (e) {
    case kError: return nErrorSounds;
    case kInfo: return nInfoSounds;
    case kQuestion: return nQuestionSounds;
    case kFitdone: return nFitdoneSounds;
    case kHi: return nHiSounds;
    case kBye: return nByeSounds;
    case kOk: return nOkSounds;
    default: return nBeerSounds;
  }
}

int CountVariants(const std::string& base) {
  int k = 1;
  while (!base.empty() && platform::FileExists(MakeSoundFileIncrement(base, k))) ++k;
  return k - 1;
}

void PlayEvent(Event e) {
  if (!bSwitchOnSounds || !SoundFileReady) return;
  Seed();
  int n = CounterOf(e);
  if (e == kHi) {
    for (unsigned i = 1; i <= Next() % 10; ++i)
      if (n != 0) Next();
  }
  int k = ChooseSoundVariant(n, g_last[e], Next);
  g_last[e] = k;
  if (!bSwitchOnSounds) return;
  SoundFile = MakeSoundFileIncrement(BaseOf(e), k + 1);
  if (e == kBye)
    PlaySoundFunSync(SoundFile.c_str());
  else
    PlaySoundFun(SoundFile.c_str());
}

}  // namespace

std::string MakeSoundFileIncrement(const std::string& base, int k) {
  if (base.empty()) return "";
  if (k <= 1) return base;
  size_t slash = base.find_last_of("/\\");
  size_t dot = base.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = base.size();
  return base.substr(0, dot) + std::to_string(k) + base.substr(dot);
}

void IniSoundFiles() {
  Seed();
  SoundFileReady = true;
  for (Event e : {kError, kBeer, kInfo, kQuestion, kFitdone, kHi, kBye, kOk})
    CounterOf(e) = CountVariants(BaseOf(e));
}

void PlaySoundError() { PlayEvent(kError); }
void PlaySoundInfo() { PlayEvent(kInfo); }
void PlaySoundQuestion() { PlayEvent(kQuestion); }
void PlaySoundFitdone() { PlayEvent(kFitdone); }
void PlaySoundHi() { PlayEvent(kHi); }
void PlaySoundBye() { PlayEvent(kBye); }
void PlaySoundAcknowledge() { PlayEvent(kOk); }
void PlaySoundBeer() { PlayEvent(kBeer); }

void PlaySoundInfoRand() {
  float p = float((Next() % 100) + 1) * 0.01f;
  if (p <= fprobab) PlaySoundInfo();
}

void PlaySoundFun(const char* file) {
  if (bSwitchOnSounds && file && platform::FileExists(file)) platform::PlaySoundFile(file, true);
}

void PlaySoundFunSync(const char* file) {
  if (bSwitchOnSounds && file && platform::FileExists(file)) platform::PlaySoundFile(file, false);
}

void StopSoundFun() {}

void ResetSoundChoices() {
  for (int& l : g_last) l = -1;
  g_clock = &platform::UnixSeconds;
}

void SetSoundClock(SoundClock clock) { g_clock = clock ? clock : &platform::UnixSeconds; }
