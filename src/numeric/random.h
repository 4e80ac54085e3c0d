// Random numbers: the combined 32-bit generator Ranlim32, Gaussian deviates in float and double,
// uniform deviates in a range, and the minimal-standard generator ran1 with a caller-held seed.
// The generators behind gausdev, dgausdev, randminmax and ran1 are program-wide state
// (numeric/state.h): not for concurrent use from several threads.
#pragma once
#include <cstdint>
#include <functional>

// Combined generator of Press et al., Numerical Recipes, 3rd ed. (Ranlim32): a linear
// congruential step, a 32-bit xorshift and two multiply-with-carry generators, combined.
struct Ranlim32 {
  std::uint32_t u, v, w1, w2;

  constexpr explicit Ranlim32(std::uint32_t j) : v(2244614371U), w1(521288629U), w2(362436069U) {
    u = j ^ v;
    int32();
    v = u;
    int32();
  }
  // The next 32-bit value.
  constexpr std::uint32_t int32() {
    u = u * 2891336453U + 1640531513U;
    v ^= v >> 13;
    v ^= v << 17;
    v ^= v >> 5;
    w1 = 33378U * (w1 & 0xffffU) + (w1 >> 16);
    w2 = 57225U * (w2 & 0xffffU) + (w2 >> 16);
    std::uint32_t x = u ^ (u << 9);
    x ^= x >> 17;
    x ^= x << 6;
    std::uint32_t y = w1 ^ (w1 << 17);
    y ^= y >> 15;
    y ^= y << 5;
    return (x + v) ^ (y + w2);
  }
  // int32() x 2^-32: a double in [0, 1).
  constexpr double doub() { return kTwoToMinus32 * int32(); }
  // Two values combined for full double resolution; the first one drawn is the high part.
  constexpr double truedoub() {
    const double high = int32();
    return kTwoToMinus32 * (high + kTwoToMinus32 * int32());
  }

  static constexpr double kTwoToMinus32 = 2.32830643653869629E-10;
  friend constexpr bool operator==(const Ranlim32&, const Ranlim32&) = default;
};

// The seed of the Ranlim32 generators on their first use: the seconds the seed clock reads,
// by default the calendar clock.
long GetSeed();
// Sets the clock GetSeed reads (a test holds it at a second of its choosing); an empty function
// gives back the calendar clock. Set it before the generators are used, not while they are.
void SetSeedClock(std::function<long()> clock);

// A normal deviate of mean 0 and standard deviation sd (polar Box-Muller; each call that draws
// keeps the second deviate of the pair for the next call).
float gausdev(float sd);
// The same in double, from its own generator.
double dgausdev(double sd);
// Uniform in [min, max): min + (max - min) x doub (in (max, min] when max < min).
double randminmax(float min, float max);
// Minimal-standard generator (multiplier 16807, modulus 2^31 - 1) with Bays-Durham shuffle: a
// float uniform in (0, 1). *idum <= 0, or the first call of the run, re-initialises from
// max(-*idum, 1); afterwards *idum is the generator's state word and must not be changed.
float ran1(long* idum);
