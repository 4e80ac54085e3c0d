/*
 * Clears the registers on x86 behind a one-time run-time check for AVX.
 */
#include "platform/qt/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// The attribute permits AVX here whatever the build flags; a processor lacking it would fault.
__attribute__((target("avx"))) void ZeroUpper() { _mm256_zeroupper(); }

}  // namespace

void ClearUpperVectorHalves() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) ZeroUpper();
}
#else
void ClearUpperVectorHalves() {}
#endif

}  // namespace platform
