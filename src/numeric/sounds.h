// Event sounds: each event has a base file in the sounds folder and numbered variants beside it
// (error.wav, error2.wav, ...); one variant is chosen at random per play, drawn a second time
// when the first draw repeats the variant played last.
#pragma once
#include <cstdint>
#include <string>

void IniSoundFiles();
// The name of variant k of base (k = 0 and 1: the base itself); empty for an empty base.
std::string MakeSoundFileIncrement(const std::string& base, int k);

void PlaySoundError();
void PlaySoundInfo();
void PlaySoundQuestion();
void PlaySoundFitdone();
void PlaySoundHi();
void PlaySoundBye();  // synchronous
void PlaySoundAcknowledge();
void PlaySoundBeer();
void PlaySoundInfoRand();

void PlaySoundFun(const char* file);
void PlaySoundFunSync(const char* file);
// Does nothing; the prompts and the file drop call it.
void StopSoundFun();

// The choice of a variant: k = r mod n (0 when n is 0), drawn once more when k equals last.
// next() yields the generator's next non-negative value.
template <class Next>
int ChooseSoundVariant(int n, int last, Next next) {
  int k = n > 0 ? int(next() % unsigned(n)) : 0;
  if (k == last) k = n > 0 ? int(next() % unsigned(n)) : 0;
  return k;
}

// The clock that seeds the choice (seconds; null: the system clock); tests replace it to make
// draws repeatable. ResetNumericState restores the system clock.
using SoundClock = std::int64_t (*)();
void SetSoundClock(SoundClock clock);
