// Kernels compiled for AVX2 and for the baseline, the loader picking one by the processor.
// Not under ThreadSanitizer: the loader's pick runs before the sanitizer's runtime is up and
// crashes the program at load; the baseline alone computes the same.
#pragma once

// VELCARO_AVX512_CLONES adds AVX-512 for kernels written on eight lanes (the narrower clones
// split them). Contraction to fused multiply-add is off in the whole build (-ffp-contract=off),
// so that every clone rounds each product and each sum as the baseline does.
#if defined(__SANITIZE_THREAD__)
#define VELCARO_AVX2_CLONES
#define VELCARO_AVX512_CLONES
#else
#define VELCARO_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#define VELCARO_AVX512_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#endif
