/*
 * Checks the maps that carry values from a source grid to a target grid by linear interpolation,
 * with arrays whose data starts at index 1. OneBased and Grid build such arrays, and outputs are
 * usually filled with -99 first so that an unwritten point is noticed. O1LinearMapToNewGrid is
 * tested inside the source, within one step outside it, where the end segments are extended, and
 * farther out, where it falls back on outer values. O1LinearMapToNewGridAdd adds to what the
 * output holds, and ShortMapToNewGrid writes just the overlap. A false return must leave the
 * output as it was.
 */
#include "numeric/regrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/testing.h"

namespace {

using RegridTest = testing_support::VelcaroTest;

// 1-based copy of values (slot 0 unused).
template <class T>
std::vector<T> OneBased(std::initializer_list<double> values) {
  std::vector<T> v(1, T(0));
  for (double x : values) v.push_back(T(x));
  return v;
}

// Builds n evenly spaced points in slots 1 to n. Each is computed from first, not from its
// neighbour, so rounding does not build up along the grid.
template <class T>
std::vector<T> Grid(double first, double step, int n) {
  std::vector<T> v(size_t(n) + 1, T(0));
  for (int k = 1; k <= n; ++k) v[size_t(k)] = T(first + step * (k - 1));
  return v;
}

// Reference: numpy.interp(xt, xs, ys) in double precision, for ys a bump plus a ripple on an
// uneven source grid (xt lies inside the source range).
const std::initializer_list<double> kXs = {6.0,  6.011, 6.025, 6.04,  6.052, 6.07,
                                           6.081, 6.1,  6.118, 6.13, 6.149, 6.16};
const std::initializer_list<double> kYs = {
    0.21683112742720964, 0.37692856050607626, 0.73957134967735205, 1.3777904770008202,
    2.0094686229025505,  2.7755196065074452,  2.90121251943782,    2.369738629299539,
    1.4254815591550398,  0.87502877115648636, 0.35681631439888506, 0.21998375408469145};
// Both source ends and the inner source point 6.1 are included, so hitting a grid point exactly is
// tested as well as falling between two.
const std::initializer_list<double> kXt = {6.0,   6.004, 6.019, 6.0333, 6.06, 6.075,
                                           6.09,  6.1,   6.127, 6.141,  6.16};
const std::initializer_list<double> kInterp = {
    0.21683112742720964, 0.27504837581951774, 0.58415301146108767, 1.0927192667963159,
    2.3499357267269354,  2.8326527487485227,  2.6494617293723239,  2.369738629299539,
    1.0126419681561349,  0.5750110330336633,  0.21998375408469145};

TEST_F(RegridTest, AgreesWithNumpyInterpInsideTheSourceInEveryPrecision) {
  int nt = int(kXt.size()), ns = int(kXs.size());
  std::vector<double> ref = OneBased<double>(kInterp);
  {
    auto xt = OneBased<double>(kXt), xs = OneBased<double>(kXs), ys = OneBased<double>(kYs);
    std::vector<double> yt(size_t(nt) + 1, -99);
    ASSERT_TRUE(O1LinearMapToNewGrid(nt, xt.data(), yt.data(), ns, xs.data(), ys.data()));
    for (int i = 1; i <= nt; ++i) EXPECT_NEAR(yt[size_t(i)], ref[size_t(i)], 1e-13) << i;
    std::vector<double> ys2(yt.size(), -99);
    ASSERT_TRUE(ShortMapToNewGrid(nt, xt.data(), ys2.data(), ns, xs.data(), ys.data()));
    for (int i = 1; i <= nt; ++i) EXPECT_NEAR(ys2[size_t(i)], ref[size_t(i)], 1e-13) << i;
  }
  // Float grids: the float abscissae differ from the reference by their rounding, so the
  // tolerance allows for the slope times that (about 1e-6).
  auto check = [&](const auto& yt, const char* what) {
    // The steepest segments have a slope near 53, and a float near 6 is rounded by up to about
    // 2.4e-7, so one rounded abscissa can shift a value by about 1.3e-5.
    for (int i = 1; i <= nt; ++i) EXPECT_NEAR(double(yt[size_t(i)]), ref[size_t(i)], 2e-5) << what << i;
  };
  auto xtf = OneBased<float>(kXt), xsf = OneBased<float>(kXs), ysf = OneBased<float>(kYs);
  auto xtd = OneBased<double>(kXt), xsd = OneBased<double>(kXs), ysd = OneBased<double>(kYs);
  // add starts at zero, so the adding variant must give the plain map and can share the same
  // check.
  std::vector<float> ff(size_t(nt) + 1), fd(size_t(nt) + 1), add(size_t(nt) + 1, 0.0f);
  std::vector<double> df(size_t(nt) + 1);
  ASSERT_TRUE(O1LinearMapToNewGrid(nt, xtf.data(), ff.data(), ns, xsf.data(), ysf.data()));
  ASSERT_TRUE(O1LinearMapToNewGrid(nt, xtf.data(), fd.data(), ns, xsd.data(), ysd.data()));
  ASSERT_TRUE(O1LinearMapToNewGrid(nt, xtd.data(), df.data(), ns, xsf.data(), ysf.data()));
  ASSERT_TRUE(O1LinearMapToNewGridAdd(nt, xtf.data(), add.data(), ns, xsd.data(), ysd.data()));
  check(ff, "float/float ");
  check(fd, "float/double ");
  check(df, "double/float ");
  check(add, "add ");
}

TEST_F(RegridTest, LinearFunctionsAreReproducedIncludingNearExtrapolation) {
  // Target from 0.95 (within one step below) to 2.08 (within one step beyond) over a source on
  // [1, 2] with step 0.1; f(x) = 3x - 1 everywhere.
  auto xs = Grid<double>(1.0, 0.1, 11);
  std::vector<double> ys(xs.size());
  for (size_t k = 1; k < xs.size(); ++k) ys[k] = 3 * xs[k] - 1;
  auto xt = Grid<double>(0.95, 0.0565, 21);
  // Keeps the last target point within one step of the source end at 2.0. Farther out the map no
  // longer follows the line, and the expectation 3x - 1 would not hold.
  ASSERT_LE(xt[21], 2.1);
  std::vector<double> yt(xt.size(), -99);
  ASSERT_TRUE(O1LinearMapToNewGrid(21, xt.data(), yt.data(), 11, xs.data(), ys.data()));
  for (int i = 1; i <= 21; ++i) EXPECT_NEAR(yt[size_t(i)], 3 * xt[size_t(i)] - 1, 1e-13) << i;

  // The expected values below use the rounded xtf, not xt, so the tolerance need not cover the
  // rounding of the abscissae.
  std::vector<float> ytf(xt.size(), -99), xtf(xt.begin(), xt.end());
  ASSERT_TRUE(O1LinearMapToNewGrid(21, xtf.data(), ytf.data(), 11, xs.data(), ys.data()));
  for (int i = 1; i <= 21; ++i) EXPECT_NEAR(ytf[size_t(i)], 3 * xtf[size_t(i)] - 1, 2e-6) << i;

  // Adding twice doubles the contribution.
  std::vector<float> twice(xt.size(), 1.0f);
  // Starting from 1 tells adding from overwriting: at x = 0.95 the function is 1.85, so two calls
  // must leave 1 + 2 * 1.85 = 4.7.
  O1LinearMapToNewGridAdd(21, xtf.data(), twice.data(), 11, xs.data(), ys.data());
  O1LinearMapToNewGridAdd(21, xtf.data(), twice.data(), 11, xs.data(), ys.data());
  for (int i = 1; i <= 21; ++i)
    EXPECT_NEAR(twice[size_t(i)], 1 + 2 * (3 * xtf[size_t(i)] - 1), 4e-6) << i;
}

TEST_F(RegridTest, FarOutsidePointsTakeTheMeanOfTheTenOutermostValues) {
  // Source 1.0, 1.1, ... with y = x^2; target from 0.5 to 3.5, far beyond both ends.
  for (int ns : {12, 10}) {
    SCOPED_TRACE(ns);
    auto xs = Grid<double>(1.0, 0.1, ns);
    std::vector<double> ys(xs.size());
    for (size_t k = 1; k < xs.size(); ++k) ys[k] = xs[k] * xs[k];
    auto xt = OneBased<double>({0.5, 0.7, 1.05, 1.15, 1.2, 1.3, 1.45, 3.0, 3.5});
    std::vector<double> yt(xt.size(), -99);
    ASSERT_TRUE(O1LinearMapToNewGrid(9, xt.data(), yt.data(), ns, xs.data(), ys.data()));
    double head = 0, tail = 0;
    for (int k = 1; k <= 10; ++k) {
      head += ys[size_t(k)];
      // Sums the last ten values: slots 3 to 12 for ns = 12, slots 1 to 10 for ns = 10.
      tail += ys[size_t(ns - 10 + k)];
    }
    // The mean applies from 11 source points on; with 10 the end value itself is expected. On the
    // left that is 21.85 / 10 = 2.185 for ns = 12 but ys[1] = 1 for ns = 10.
    double left = ns >= 11 ? head / 10 : ys[1];
    double right = ns >= 11 ? tail / 10 : ys[size_t(ns)];
    EXPECT_NEAR(yt[1], left, 1e-13);
    EXPECT_NEAR(yt[2], left, 1e-13);
    // 1.05 is halfway between 1.0 and 1.1, so the line gives 1.105 and not the parabola's 1.1025.
    // This shows that points inside are still interpolated when others lie far outside.
    EXPECT_NEAR(yt[3], 1.0 + 0.5 * (1.21 - 1.0), 1e-13);
    EXPECT_NEAR(yt[7], 1.4 * 1.4 + 0.5 * (1.5 * 1.5 - 1.4 * 1.4), 1e-13);
    EXPECT_NEAR(yt[8], right, 1e-13);
    EXPECT_NEAR(yt[9], right, 1e-13);
  }
}

TEST_F(RegridTest, NearOutsidePointsFollowTheEndSegments) {
  // Target 0.875, 1.0, ... 2.375 over source 1.0 .. 2.25 (step 0.125, exact in binary),
  // y = x^2: both outer target points lie one step outside and follow the first and last
  // segments' lines. 2.375 is exactly one step beyond the end and is written as well.
  auto xs = Grid<double>(1.0, 0.125, 11);
  std::vector<double> ys(xs.size());
  for (size_t k = 1; k < xs.size(); ++k) ys[k] = xs[k] * xs[k];
  auto xt = Grid<double>(0.875, 0.125, 13);
  // Exact equality is intended: 2 * 2.25 - 2.125 = 2.375 has no rounding in binary, so the last
  // point sits precisely on the one-step limit.
  ASSERT_EQ(xt[13], 2 * xs[11] - xs[10]);
  std::vector<double> yt(xt.size(), -99);
  ASSERT_TRUE(O1LinearMapToNewGrid(13, xt.data(), yt.data(), 11, xs.data(), ys.data()));
  // The first segment's line gives 1 - 0.265625 = 0.734375 at 0.875, clearly different from the
  // parabola's 0.765625.
  EXPECT_DOUBLE_EQ(yt[1], ys[1] - (ys[2] - ys[1]));
  // The target starts one step earlier, so its point i coincides with source point i - 1.
  for (int i = 2; i <= 12; ++i) EXPECT_DOUBLE_EQ(yt[size_t(i)], ys[size_t(i - 1)]) << i;
  EXPECT_DOUBLE_EQ(yt[12], 5.0625);  // exactly at the last source point: interpolated
  EXPECT_DOUBLE_EQ(yt[13], ys[11] + (ys[11] - ys[10]));
}

TEST_F(RegridTest, GridsThatCannotCarryTheMapAreLeftUntouched) {
  auto xs = Grid<double>(1.0, 0.1, 11);
  // The source value 1 differs from the -99 in the outputs, so either overwriting or adding would
  // be visible.
  std::vector<double> ys(xs.size(), 1.0);
  struct Case {
    const char* what;
    int nt, ns;
    double t0, tstep;
  };
  // In the last case the fifth target point is 1.55 + 4 * 0.1 = 1.95, past the fifth-last source
  // point xs[7] = 1.6, so the map is refused although the grids overlap. The case with ns = 4
  // passes just the first four points of the same source.
  for (Case c : {Case{"source of 4 points", 6, 4, 1.0, 0.1}, Case{"target of 4 points", 4, 11, 1.0, 0.1},
                 Case{"target below the source", 6, 11, 0.0, 0.1},
                 Case{"target beyond the source", 6, 11, 2.5, 0.1},
                 Case{"fifth target point beyond the fifth-last source point", 8, 11, 1.55, 0.1}}) {
    SCOPED_TRACE(c.what);
    auto xt = Grid<double>(c.t0, c.tstep, c.nt);
    std::vector<double> yt(xt.size(), -99);
    std::vector<float> xtf(xt.begin(), xt.end()), ytf(xt.size(), -99);
    EXPECT_FALSE(O1LinearMapToNewGrid(c.nt, xt.data(), yt.data(), c.ns, xs.data(), ys.data()));
    EXPECT_FALSE(O1LinearMapToNewGridAdd(c.nt, xtf.data(), ytf.data(), c.ns, xs.data(), ys.data()));
    for (size_t i = 1; i < yt.size(); ++i) {
      EXPECT_EQ(yt[i], -99);
      EXPECT_EQ(ytf[i], -99);
    }
  }
}

TEST_F(RegridTest, ShortMapWritesOnlyTheOverlap) {
  auto xs = OneBased<double>({1, 2, 4});
  auto ys = OneBased<double>({10, 20, 40});
  auto xt = OneBased<double>({0, 1, 1.5, 3, 4, 5});
  std::vector<double> yt(xt.size(), -99);
  ASSERT_TRUE(ShortMapToNewGrid(6, xt.data(), yt.data(), 3, xs.data(), ys.data()));
  // Target points 0 and 5 lie outside the source range 1 to 4 and keep their old contents even
  // though the call returns true. Callers must therefore set such points beforehand.
  EXPECT_EQ(yt[1], -99);
  EXPECT_DOUBLE_EQ(yt[2], 10);
  EXPECT_DOUBLE_EQ(yt[3], 15);
  // 3 is halfway between the unevenly spaced source points 2 and 4, hence 30.
  EXPECT_DOUBLE_EQ(yt[4], 30);
  EXPECT_DOUBLE_EQ(yt[5], 40);
  EXPECT_EQ(yt[6], -99);
  auto far = OneBased<double>({5, 6});
  // With no target point inside the source, the result is false.
  EXPECT_FALSE(ShortMapToNewGrid(2, far.data(), yt.data(), 3, xs.data(), ys.data()));
}

TEST_F(RegridTest, AbscissaeThatAreNotNumbersNeverHang) {
  auto xs = Grid<double>(1.0, 0.1, 11);
  std::vector<double> ys(xs.size(), 2.0);
  auto xt = Grid<double>(1.0, 0.05, 12);
  xt[7] = std::nan("");
  std::vector<double> yt(xt.size(), -99);
  // Returning at all is the main check, so the result is ignored and nothing is expected of yt[7],
  // whose abscissa is NaN. The constant source makes the end values independent of which segment
  // is used.
  O1LinearMapToNewGrid(12, xt.data(), yt.data(), 11, xs.data(), ys.data());
  EXPECT_DOUBLE_EQ(yt[1], 2.0);
  EXPECT_DOUBLE_EQ(yt[12], 2.0);
}

}  // namespace
