// Each instruction set gets the kernels compiled for its own vector width (lane_kernels.inc),
// so that the sums of a tile stay in its registers; the processor's best is picked at the first
// call. Vector types wider than the instruction set (eight lanes under AVX2) would be split by
// the compiler through memory.
#include "numeric/lane_kernels.h"

#include <cstddef>

// The kernels' vector arguments are no interface.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

#if defined(__x86_64__) || defined(__i386__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif
namespace lanes512 {
using lanes::kPackWidth;
constexpr int W = 8;
#include "numeric/lane_kernels.inc"
}  // namespace lanes512
#if defined(__clang__)
#pragma clang attribute pop
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace lanes256 {
using lanes::kPackWidth;
constexpr int W = 4;
#include "numeric/lane_kernels.inc"
}  // namespace lanes256
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

namespace lanes128 {
using lanes::kPackWidth;
constexpr int W = 2;
#include "numeric/lane_kernels.inc"
}  // namespace lanes128

using lanes::Variant;

#define VELCARO_LANE_KERNELS(ns, w)                                                       \
  Variant {                                                                               \
    w, ns::SubtractMultiple, ns::DivideBy, ns::Rotate, ns::PanelTile, ns::ColumnTerms, \
        ns::CurvatureTerms                                                                \
  }
#if defined(__x86_64__) || defined(__i386__)
const Variant kLanes512 = VELCARO_LANE_KERNELS(lanes512, 8);
const Variant kLanes256 = VELCARO_LANE_KERNELS(lanes256, 4);
#endif
const Variant kLanes128 = VELCARO_LANE_KERNELS(lanes128, 2);
#undef VELCARO_LANE_KERNELS

bool Supported(int width) {
  if (width == 2) return true;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (width == 8) return __builtin_cpu_supports("avx512f");
  if (width == 4) return __builtin_cpu_supports("avx2");
#endif
  return false;
}

const Variant& Chosen() {
  static const Variant& kernels = *lanes::VariantOfWidth(Supported(8) ? 8 : Supported(4) ? 4 : 2);
  return kernels;
}

}  // namespace

namespace lanes {

void SubtractMultiple(double* s, const double* r, double f, int len) {
  Chosen().subtractMultiple(s, r, f, len);
}
void DivideBy(double* r, double d, int len) { Chosen().divideBy(r, d, len); }
void Rotate(double* x, double* y, double cs, double sn, int len) {
  Chosen().rotate(x, y, cs, sn, len);
}
void PanelTile(double* C, std::size_t stride, const double* A, const double* B, int depth) {
  Chosen().panelTile(C, stride, A, B, depth);
}
void ColumnTerms(double* s, double* const* a, int i, int first, int len) {
  Chosen().columnTerms(s, a, i, first, len);
}
void CurvatureTerms(double* K, const double* b, const double* g, const double* t,
                    const double* ag, double gi, double bi, double ti, double agi, double s,
                    int len) {
  Chosen().curvatureTerms(K, b, g, t, ag, gi, bi, ti, agi, s, len);
}
int Width() { return Chosen().width; }

const Variant* VariantOfWidth(int width) {
  if (!Supported(width)) return nullptr;
#if defined(__x86_64__) || defined(__i386__)
  if (width == 8) return &kLanes512;
  if (width == 4) return &kLanes256;
#endif
  return width == 2 ? &kLanes128 : nullptr;
}

}  // namespace lanes
