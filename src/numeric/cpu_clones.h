// Kernels compiled for AVX2 and for the baseline, the loader picking one by the processor.
// Not under ThreadSanitizer: the loader's pick runs before the sanitizer's runtime is up and
// crashes the program at load; the baseline alone computes the same.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define VELCARO_AVX2_CLONES
#else
#define VELCARO_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
