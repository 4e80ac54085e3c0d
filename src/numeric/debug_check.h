// VELCARO_CHECK(condition): a precondition or index-range check of the sanitizer builds. There
// (VELCARO_DEBUG_CHECKS defined) a false condition prints where it failed and aborts; in release
// builds the check compiles to nothing and its condition is not evaluated.
#pragma once

#ifdef VELCARO_DEBUG_CHECKS
[[noreturn]] void VelcaroCheckFailed(const char* condition, const char* file, int line);
#define VELCARO_CHECK(condition) \
  ((condition) ? void(0) : VelcaroCheckFailed(#condition, __FILE__, __LINE__))
#else
#define VELCARO_CHECK(condition) void(0)
#endif
