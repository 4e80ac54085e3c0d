// The clock that seeds the random generators (GetSeed) in the test programs: held at one second,
// so that a test that draws random numbers without seeding them draws the same ones in every run.
// VELCARO_SEED_CLOCK (seconds) chooses the second; without it the test programs hold
// kDefaultSeedSecond. When VELCARO_SEED_CLOCK_LOG names a file, each test that read the clock
// appends its full name to it (scripts/seed-clock-table runs those tests at many seconds).
#pragma once
#include <cstdint>

namespace testing_support {

constexpr long kDefaultSeedSecond = 1766000000;

// Holds the seed clock for the test program and reports the tests that read it (test_main).
void InstallSeedClock();
// Sets the held seed clock again (after a test that set another one).
void HoldSeedClock();
// The second the seed clock is held at for the test program.
long HeldSeedSecond();

// Seeds the generators of gausdev, dgausdev and randminmax with `seed` (no deviate pending): the
// same random numbers in every run, whatever second the seed clock holds.
void SeedRandomGenerators(std::uint32_t seed);

// Holds the seed clock at another second while it lives (reads still count).
class ScopedSeedSecond {
 public:
  explicit ScopedSeedSecond(long second);
  ~ScopedSeedSecond();
  ScopedSeedSecond(const ScopedSeedSecond&) = delete;
  ScopedSeedSecond& operator=(const ScopedSeedSecond&) = delete;

 private:
  long before_;
};

}  // namespace testing_support
