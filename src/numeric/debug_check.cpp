/*
 * Prints a failed check's place and condition, then aborts; compiled only with
 * VELCARO_DEBUG_CHECKS defined.
 */
#include "numeric/debug_check.h"

#ifdef VELCARO_DEBUG_CHECKS
#include <cstdio>
#include <cstdlib>

void VelcaroCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}
#endif
