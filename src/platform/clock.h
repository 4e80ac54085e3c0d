// Millisecond wall clock, and the stepped clock of headless synchronous loops.
#pragma once
#include <cstdint>

namespace platform {
// Milliseconds of wall time since an arbitrary fixed start (steady, never goes back).
std::int64_t NowMs();
// The same clock with its fraction of a millisecond (NowMs is its floor).
double NowMsPrecise();
// Seconds since 1970-01-01 (the calendar clock).
std::int64_t UnixSeconds();

// While a synchronous loop runs (a SynchronousLoop lives) and the stepped clock is on (the
// headless backend turns it on), every read of the clock advances it by half a frame, 1/120 s,
// instead of reading the wall clock: a paced loop plays at once and each 1/60 s frame reads the
// clock twice. The clock never goes back when the loop ends.
void UseSteppedClock(bool on);
class SynchronousLoop {
 public:
  SynchronousLoop();
  ~SynchronousLoop();
  SynchronousLoop(const SynchronousLoop&) = delete;
  SynchronousLoop& operator=(const SynchronousLoop&) = delete;
};
// Number of synchronous loops running on any thread.
int SynchronousLoopDepth();
}  // namespace platform
