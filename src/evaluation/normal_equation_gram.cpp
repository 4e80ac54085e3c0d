// The tile is compiled twice: for AVX2 where the processor has it, else for the baseline. Both
// multiply and add separately (no fused multiply-add), so either gives the same bits.
#include "evaluation/normal_equation_gram.h"

#include "numeric/cpu_clones.h"

namespace ne {

namespace {
using Lanes = double __attribute__((vector_size(32)));

// Vectors pass by reference only: clang refuses a vector returned or passed by value in the
// baseline clone (it would change the ABI without AVX).
inline void Load(Lanes& v, const double* p) { __builtin_memcpy(&v, p, sizeof v); }
inline void Store(double* p, const Lanes& v) { __builtin_memcpy(p, &v, sizeof v); }
}  // namespace

VELCARO_AVX2_CLONES void GramTile(
    const double* rows, const double* cols, std::size_t n, double* acc) {
  Lanes a0, a1, b0, b1, c0, c1, d0, d1;
  Load(a0, acc);
  Load(a1, acc + 4);
  Load(b0, acc + 8);
  Load(b1, acc + 12);
  Load(c0, acc + 16);
  Load(c1, acc + 20);
  Load(d0, acc + 24);
  Load(d1, acc + 28);
  for (std::size_t i = 0; i < n; ++i) {
    const double* r = rows + kGramPanel * i;
    const double* c = cols + kGramPanel * i;
    Lanes lo, hi;
    Load(lo, r);
    Load(hi, r + 4);
    const Lanes t0 = {c[0], c[0], c[0], c[0]}, t1 = {c[1], c[1], c[1], c[1]};
    const Lanes t2 = {c[2], c[2], c[2], c[2]}, t3 = {c[3], c[3], c[3], c[3]};
    a0 += lo * t0;
    a1 += hi * t0;
    b0 += lo * t1;
    b1 += hi * t1;
    c0 += lo * t2;
    c1 += hi * t2;
    d0 += lo * t3;
    d1 += hi * t3;
  }
  Store(acc, a0);
  Store(acc + 4, a1);
  Store(acc + 8, b0);
  Store(acc + 12, b1);
  Store(acc + 16, c0);
  Store(acc + 20, c1);
  Store(acc + 24, d0);
  Store(acc + 28, d1);
}

}  // namespace ne
