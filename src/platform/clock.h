// Millisecond wall clock.
#pragma once
#include <cstdint>

namespace platform {
// Milliseconds of wall time since an arbitrary fixed start (steady, never goes back).
std::int64_t NowMs();
// Seconds since 1970-01-01 (the calendar clock).
std::int64_t UnixSeconds();
}  // namespace platform
