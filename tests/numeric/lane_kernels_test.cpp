// Every vector width the processor runs gives the bits of the scalar loops written out here,
// at lengths across the vector and block boundaries, with signed zeros and badly scaled values.
#include "numeric/lane_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace numeric_test {
namespace {

// Magnitudes range up to 1e4 with random exponents from -4 to 4, so a changed order of additions
// is likely to show in the last bits. The remainder is cast to int before 4 is subtracted, as
// unsigned arithmetic would wrap.
std::vector<double> Values(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = u(rng) * std::pow(10.0, double(int(rng() % 9) - 4));
  if (n > 3) v[3] = -0.0;
  return v;
}

// Bytes are compared because == treats -0.0 and 0.0 as equal. A failed ASSERT leaves only this
// helper, so the calling test goes on to its next case.
void ExpectSameBits(const std::vector<double>& want, const std::vector<double>& got,
                    const std::string& what) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(0, std::memcmp(&want[i], &got[i], sizeof(double)))
        << what << " entry " << i << ": " << want[i] << " vs " << got[i];
}

class LaneKernelsTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    variant_ = lanes::VariantOfWidth(GetParam());
    // A skip in SetUp keeps the test body from running, which is why the bodies use variant_
    // without a null check.
    if (!variant_) GTEST_SKIP() << "the processor has no vectors of " << GetParam() << " doubles";
  }
  const lanes::Variant* variant_ = nullptr;
};

TEST_P(LaneKernelsTest, RowLoopsGiveTheScalarBits) {
  std::mt19937 rng(7);
  // The lengths fall on and beside multiples of the vector widths, so full vectors, leftover
  // elements and the empty row are all exercised.
  for (const int len : {0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 100}) {
    SCOPED_TRACE(len);
    const std::vector<double> r = Values(rng, len), s0 = Values(rng, len);
    const double f = -0.37, d = 3.3, cs = 0.6, sn = -0.8;

    std::vector<double> want = s0, got = s0;
    for (int i = 0; i < len; ++i) want[size_t(i)] -= r[size_t(i)] * f;
    variant_->subtractMultiple(got.data(), r.data(), f, len);
    ExpectSameBits(want, got, "subtract");

    want = got = s0;
    // A true division is required: multiplying by a rounded 1 / 3.3 could change the last bit.
    for (int i = 0; i < len; ++i) want[size_t(i)] = want[size_t(i)] / d;
    variant_->divideBy(got.data(), d, len);
    ExpectSameBits(want, got, "divide");

    std::vector<double> wx = s0, wy = r, gx = s0, gy = r;
    for (int k = 0; k < len; ++k) {
      // Both old values are saved first, because the second assignment needs x as it was before
      // the first overwrote it.
      const double u = wx[size_t(k)], v = wy[size_t(k)];
      wx[size_t(k)] = cs * u + sn * v;
      wy[size_t(k)] = -sn * u + cs * v;
    }
    variant_->rotate(gx.data(), gy.data(), cs, sn, len);
    ExpectSameBits(wx, gx, "rotated x");
    ExpectSameBits(wy, gy, "rotated y");
  }
}

TEST_P(LaneKernelsTest, PanelTileGivesTheScalarBits) {
  constexpr int kP = lanes::kPackWidth;
  std::mt19937 rng(11);
  for (const int depth : {0, 1, 5, 64}) {
    SCOPED_TRACE(depth);
    // The tile is 8 rows of kP entries inside rows of 40. The whole buffer is compared afterwards,
    // so a write beyond the tile's columns is caught as well.
    const size_t stride = 40;  // wider than the tile: entries beside it stay
    const std::vector<double> C0 = Values(rng, int(8 * stride));
    // Both panels are packed step by step: A[k * kP + x] belongs to row x and B[k * kP + l] to
    // column l at step k. Depth 0 leaves them empty and the tile unchanged.
    const std::vector<double> A = Values(rng, depth * kP), B = Values(rng, depth * kP);
    std::vector<double> want = C0, got = C0;
    for (int x = 0; x < 8; ++x)
      for (int l = 0; l < kP; ++l) {
        // The sum starts from the stored entry and subtracts products in rising k. Floating-point
        // addition is not associative, so summing the products first could give other bits.
        double sum = want[size_t(x) * stride + size_t(l)];
        for (int k = 0; k < depth; ++k)
          sum -= B[size_t(k * kP + l)] * A[size_t(k * kP + x)];
        want[size_t(x) * stride + size_t(l)] = sum;
      }
    variant_->panelTile(got.data(), stride, A.data(), B.data(), depth);
    ExpectSameBits(want, got, "tile");
  }
}

TEST_P(LaneKernelsTest, ColumnTermsGiveTheScalarBits) {
  std::mt19937 rng(13);
  const int n = 80;
  std::vector<std::vector<double>> rows(size_t(n) + 1);
  // The kernel takes row pointers, while rows owns the storage and must outlive them. Indices 0 to
  // n are all allocated, although the loops start at 1.
  std::vector<double*> a(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    rows[size_t(i)] = Values(rng, n + 1);
    a[size_t(i)] = rows[size_t(i)].data();
  }
  for (const int i : {1, 2, 9, 40}) {
    for (const int len : {0, 1, 7, 8, 33, n - i}) {
      const int first = i + 1;
      // The last column read is first + len - 1, which may not pass n. For i = 40 and len = n - i
      // = 40 it is 41 + 40 - 1 = 80, just inside.
      if (first + len > n + 1) continue;
      SCOPED_TRACE(std::to_string(i) + " " + std::to_string(len));
      const std::vector<double> s0 = Values(rng, len);
      std::vector<double> want = s0, got = s0;
      for (int l = 0; l < len; ++l) {
        double sum = want[size_t(l)];
        // Here k runs downwards, and that order is part of the expected result. For i = 1 there
        // are no terms, so the values must come back untouched.
        for (int k = i - 1; k >= 1; --k) sum -= a[size_t(i)][k] * a[size_t(k)][first + l];
        want[size_t(l)] = sum;
      }
      variant_->columnTerms(got.data(), a.data(), i, first, len);
      ExpectSameBits(want, got, "column terms");
    }
  }
}

TEST_P(LaneKernelsTest, CurvatureTermsGiveTheScalarBits) {
  std::mt19937 rng(17);
  for (const int len : {0, 1, 5, 8, 13, 64, 101}) {
    SCOPED_TRACE(len);
    const std::vector<double> K0 = Values(rng, len), b = Values(rng, len), g = Values(rng, len),
                              t = Values(rng, len), ag = Values(rng, len);
    const double gi = -0.7, bi = 1.3e-3, ti = 4.5, agi = -2.25, s = 17.5;
    std::vector<double> want = K0, got = K0;
    for (int j = 0; j < len; ++j) {
      const size_t u = size_t(j);
      // The whole right-hand side is summed from left to right and then added to the entry once.
      // Adding the terms to the entry one by one would round differently.
      want[u] += -gi * b[u] - g[u] * bi + gi * g[u] * s + agi * t[u] + ag[u] * ti;
    }
    variant_->curvatureTerms(got.data(), b.data(), g.data(), t.data(), ag.data(), gi, bi, ti, agi,
                             s, len);
    ExpectSameBits(want, got, "curvature terms");
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, LaneKernelsTest, testing::Values(2, 4, 8),
                         [](const testing::TestParamInfo<int>& i) {
                           // The suffix names the width, as in Lanes4, so a skipped or failing
                           // case shows which variant it concerns.
                           return "Lanes" + std::to_string(i.param);
                         });

TEST(LaneKernelsChoiceTest, TheWidestVariantOfTheProcessorIsInUse) {
  const int w = lanes::Width();
  ASSERT_NE(lanes::VariantOfWidth(w), nullptr);
  for (const int wider : {4, 8}) {
    // On a width of 2 both wider variants must be absent, on 4 only that of 8 is checked, and on 8
    // the loop has nothing left to check.
    if (wider > w) {
      EXPECT_EQ(lanes::VariantOfWidth(wider), nullptr) << wider;
    }
  }
}

}  // namespace
}  // namespace numeric_test
