// Event sounds. The choice of a variant draws from a minimal-standard generator seeded from the
// clock at every event sound.
// The choice (the generator, the variants played last, SoundFile) is made under a lock and the file
// plays after it, so that sounds requested from several threads at once cannot corrupt that state.
#include "numeric/sounds.h"

#include <mutex>
#include <random>

#include "numeric/state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {

enum Event { kError, kInfo, kQuestion, kFitdone, kHi, kBye, kOk, kBeer, kEvents };
static_assert(kEvents == kSoundEvents);

// Guards the choice state of NumericState (generator, variants played last, SoundFile).
std::mutex g_choice;

std::int64_t Now() {
  const NumericState& s = TheNumericState();
  return s.SoundClock ? s.SoundClock() : platform::UnixSeconds();
}

// The generator's next value; its state is the last value drawn.
unsigned Next() {
  std::uint32_t& state = TheNumericState().SoundRandomState;
  std::minstd_rand engine(state);
  state = std::uint32_t(engine());
  return state;
}

void Seed() {
  // As the engine's own seeding: the seed modulo 2^31 - 1, and 1 in place of 0.
  std::minstd_rand::result_type x =
      std::minstd_rand::result_type(Now() & 0x7fffffff) % std::minstd_rand::modulus;
  TheNumericState().SoundRandomState = std::uint32_t(x == 0 ? 1 : x);
}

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

// The file of the variant chosen for e (recorded as the last played and in SoundFile).
std::string ChooseFile(Event e) {
  std::lock_guard<std::mutex> lock(g_choice);
  Seed();
  const int n = CounterOf(e);
  if (e == kHi) {
    for (unsigned i = 1; i <= Next() % 10; ++i)
      if (n != 0) Next();
  }
  int& last = TheNumericState().SoundLastVariant[e];
  last = ChooseSoundVariant(n, last, Next);
  SoundFile = MakeSoundFileIncrement(BaseOf(e), last + 1);
  return SoundFile;
}

void PlayEvent(Event e) {
  if (!bSwitchOnSounds || !SoundFileReady) return;
  const std::string file = ChooseFile(e);
  if (e == kBye)
    PlaySoundFunSync(file.c_str());
  else
    PlaySoundFun(file.c_str());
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
  std::lock_guard<std::mutex> lock(g_choice);
  Seed();
  SoundFileReady = true;
  for (Event e : {kError, kBeer, kInfo, kQuestion, kFitdone, kHi, kBye, kOk})
    CounterOf(e) = CountVariants(BaseOf(e));
}

void PlaySoundError() { PlayEvent(kError); }
void PlaySoundInfo() { PlayEvent(kInfo); }
void PlaySoundQuestion() { PlayEvent(kQuestion); }
// No caller in the program: the fit-done sound of the sound set.
void PlaySoundFitdone() { PlayEvent(kFitdone); }
void PlaySoundHi() { PlayEvent(kHi); }
void PlaySoundBye() { PlayEvent(kBye); }
void PlaySoundAcknowledge() { PlayEvent(kOk); }
void PlaySoundBeer() { PlayEvent(kBeer); }

void PlaySoundInfoRand() {
  unsigned draw;
  {
    std::lock_guard<std::mutex> lock(g_choice);
    draw = Next();
  }
  float p = float((draw % 100) + 1) * 0.01f;
  if (p <= fprobab) PlaySoundInfo();
}

void PlaySoundFun(const char* file) {
  if (bSwitchOnSounds && file && platform::FileExists(file)) platform::PlaySoundFile(file, true);
}

void PlaySoundFunSync(const char* file) {
  if (bSwitchOnSounds && file && platform::FileExists(file)) platform::PlaySoundFile(file, false);
}

void StopSoundFun() {}

void SetSoundClock(SoundClock clock) {
  std::lock_guard<std::mutex> lock(g_choice);
  TheNumericState().SoundClock = clock;
}
