/*
 * Exercises two solvers with opposite conventions: rpoly takes coefficients from the highest power
 * down and fills separate real and imaginary arrays from index 0, while realcubroot takes them
 * from the constant term up and fills real roots from index 1. Polynomials expected to solve fully
 * go through Zeros, and ExpectSameZeros then compares the result with the expected set in any
 * order. Expected zeros come from offline eigenvalues, from products multiplied out in the test,
 * or from polynomials solvable by hand. Refused input is passed to rpoly directly, because Zeros
 * treats a count other than the degree as a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "numeric/polynomial_roots.h"
#include "support/testing.h"

namespace {

using PolyRootsTest = testing_support::VelcaroTest;
using Complex = std::complex<double>;

// Runs rpoly and returns the zeros, or fails the test when not all were found.
std::vector<Complex> Zeros(const std::vector<double>& op) {
  const int degree = int(op.size()) - 1;
  // At least one slot is allocated even for a constant. im can take its size from re because re is
  // declared first in the same statement.
  std::vector<double> re(size_t(std::max(degree, 1)), -99), im(re.size(), -99);
  const int found = rpoly(op.data(), degree, re.data(), im.data());
  // A fatal ASSERT cannot be used in a function that returns a value. If rpoly returns -1, the
  // loop below does not run and the empty result then fails the size check in ExpectSameZeros.
  EXPECT_EQ(found, degree);
  std::vector<Complex> z;
  for (int i = 0; i < found; ++i) z.emplace_back(re[i], im[i]);
  return z;
}

// Every expected zero is matched by a distinct zero found, within tol relative to max(1, |z|).
void ExpectSameZeros(const std::vector<Complex>& found, const std::vector<Complex>& expected,
                     double tol) {
  ASSERT_EQ(found.size(), expected.size());
  // Marking zeros as used makes multiplicity count: four expected zeros at 1 need four found zeros
  // near 1, not one matched four times.
  std::vector<bool> used(found.size(), false);
  for (const Complex& e : expected) {
    // found.size() stands for "none chosen yet" and is tested first in the condition below, so
    // found[best] is not read out of range. The choice is greedy in the order of expected, which
    // is sound while tol is small against the spacing of distinct zeros.
    size_t best = found.size();
    for (size_t i = 0; i < found.size(); ++i)
      if (!used[i] && (best == found.size() || std::abs(found[i] - e) < std::abs(found[best] - e)))
        best = i;
    ASSERT_LT(best, found.size());
    used[best] = true;
    // The bound is absolute for small zeros and relative for large ones: with tol 1e-10, a zero at
    // 1e-3 may be off by 1e-10 and one at 1e3 by 1e-7. A NaN distance fails the comparison too.
    EXPECT_LE(std::abs(found[best] - e), tol * std::max(1.0, std::abs(e))) << e;
  }
}

// Random coefficients (highest power first) and their zeros from numpy.roots (companion-matrix
// eigenvalues), computed offline.
struct RootCase {
  std::vector<double> op;
  std::vector<Complex> zeros;
};
const std::vector<RootCase>& NumpyCases() {
  static const std::vector<RootCase> cases = {
      {{-3.104, 4.999, 0.867, 3.351, -2.343},
       {{-0.415445824717743, -0.775549277546326}, {-0.415445824717743, 0.775549277546326},
        {0.503092562036921, 0}, {1.93830166471815, 0}}},
      {{-3.875, 2.860, 0.199, 4.363, 1.445, -3.043},
       {{-0.745640805010689, 0}, {-0.25546435231418, -1.05877345510387},
        {-0.25546435231418, 1.05877345510387}, {0.670464877527827, 0}, {1.32416914824025, 0}}},
      {{0.083, 1.773, 2.822, -2.137, 2.916, -0.786, 3.470, 0.944},
       {{-19.5501875664739, 0}, {-2.66605420252157, 0}, {-0.244510465699024, -0.871204561933433},
        {-0.244510465699024, 0.871204561933433}, {-0.243673692764314, 0},
        {0.793745305012664, -0.680929142640498}, {0.793745305012664, 0.680929142640498}}},
      {{-3.431, 4.338, 1.463, -3.719, 4.222, 3.980, -1.543, 3.855, -2.216, 1.935, -4.454, -1.781,
        -2.050},
       {{-1.06979017464753, -0.369155764500606}, {-1.06979017464753, 0.369155764500606},
        {-0.417952528335932, -0.545416200622589}, {-0.417952528335932, 0.545416200622589},
        {-0.214708106561926, -0.675448288317357}, {-0.214708106561926, 0.675448288317357},
        {0.313655331834334, -0.933809059250097}, {0.313655331834334, 0.933809059250097},
        {0.737045993562407, -0.869619224013859}, {0.737045993562407, 0.869619224013859},
        {0.986260141468425, 0}, {1.58159324245113, 0}}},
      {{4.231, -3.527, -2.791, -0.327, 4.906, 0.463, -4.409, 0.017, -0.083, -4.280, -0.673, 0.312,
        -1.358, -1.845, 2.776, 1.359, 1.911, 3.758, 1.738, -0.156, -1.258},
       {{-0.918974783471248, -0.280145199057979}, {-0.918974783471248, 0.280145199057979},
        {-0.846626628147984, 0}, {-0.682155773631438, -0.604718325541992},
        {-0.682155773631438, 0.604718325541992}, {-0.55013517802128, -0.93937669620614},
        {-0.55013517802128, 0.93937669620614}, {-0.437086324610651, -0.60855369462726},
        {-0.437086324610651, 0.60855369462726}, {0.014488577160982, -0.902281035575237},
        {0.014488577160982, 0.902281035575237}, {0.311142935835778, -0.872476735566193},
        {0.311142935835778, 0.872476735566193}, {0.53858385938935, 0},
        {0.675616811847318, -0.74058096611612}, {0.675616811847318, 0.74058096611612},
        {1.01559089164563, 0}, {1.02198002497015, -0.618006629402069},
        {1.02198002497015, 0.618006629402069}, {1.25630837282236, 0}}},
  };
  return cases;
}

TEST_F(PolyRootsTest, RandomPolynomialsAgreeWithCompanionMatrixEigenvalues) {
  for (const RootCase& c : NumpyCases()) {
    SCOPED_TRACE(c.op.size() - 1);
    ExpectSameZeros(Zeros(c.op), c.zeros, 1e-9);
  }
}

TEST_F(PolyRootsTest, ClosedFormCases) {
  // (x - 1)(x - 2)(x - 3)
  ExpectSameZeros(Zeros({1, -6, 11, -6}), {1, 2, 3}, 1e-12);
  // x^3 + x: the origin first, then +-i
  const std::vector<Complex> z = Zeros({1, 0, 1, 0});
  // Fatal, because z[0] is read next.
  ASSERT_EQ(z.size(), 3u);
  // An exact comparison: the zero constant term makes the origin an exact zero, so no rounding is
  // allowed for.
  EXPECT_EQ(z[0], Complex(0, 0));
  ExpectSameZeros(z, {0, {0, 1}, {0, -1}}, 1e-12);
  // Widely spread zeros and coefficients (scaling): (x - 1e-3)(x - 1e3)(x^2 + 4)(x + 7)
  std::vector<Complex> product = {1.0};
  for (Complex r : {Complex(1e-3), Complex(1e3), Complex(0, 2), Complex(0, -2), Complex(-7)}) {
    // Multiplies the polynomial so far by (x - r): each coefficient keeps its place for the factor
    // x and adds -r times itself one place later. {1} becomes {1, -0.001} for r = 1e-3, then {1,
    // -1000.001, 1} for r = 1e3. A separate vector is needed because each old coefficient feeds
    // two new ones.
    std::vector<Complex> next(product.size() + 1, 0.0);
    for (size_t i = 0; i < product.size(); ++i)
      next[i] += product[i], next[i + 1] -= product[i] * r;
    product = next;
  }
  std::vector<double> op;
  // The factors for 2i and -2i multiply to x^2 + 4, so the finished coefficients are real and the
  // imaginary parts can be dropped.
  for (Complex c : product) op.push_back(c.real());
  ExpectSameZeros(Zeros(op), {1e-3, 1e3, {0, 2}, {0, -2}, -7}, 1e-10);
  // Tiny and huge coefficient scales give the same zeros.
  for (double s : {1e-200, 1e200}) ExpectSameZeros(Zeros({s, -6 * s, 11 * s, -6 * s}), {1, 2, 3}, 1e-10);
  // Linear and quadratic, solved directly; a double zero.
  ExpectSameZeros(Zeros({2, -5}), {2.5}, 1e-15);
  ExpectSameZeros(Zeros({1, 0, 4}), {{0, 2}, {0, -2}}, 1e-15);
  // The tolerance is loose because a fourfold zero is ill-conditioned: a relative change of about
  // 2e-16 in a coefficient can move it by the fourth root of that, about 1.2e-4.
  ExpectSameZeros(Zeros({1, -4, 6, -4, 1}), {1, 1, 1, 1}, 1e-3);
}

TEST_F(PolyRootsTest, ZerosAtTheOriginAndBadInput) {
  double re[4], im[4];
  // Nothing but zeros at the origin: all of them are found.
  const double cube[4] = {2, 0, 0, 0};
  EXPECT_EQ(rpoly(cube, 3, re, im), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Complex(re[i], im[i]), Complex(0, 0));
  const double constant[1] = {5};
  EXPECT_EQ(rpoly(constant, 0, re, im), 0);
  // The leading 0 contradicts the stated degree 2. rpoly must refuse it with -1, not solve x + 2
  // as a lower degree.
  const double leadingZero[3] = {0, 1, 2};
  EXPECT_EQ(rpoly(leadingZero, 2, re, im), -1);
  EXPECT_EQ(rpoly(constant, -1, re, im), -1);
  const double nan[4] = {1, std::numeric_limits<double>::quiet_NaN(), 1, 1};
  EXPECT_EQ(rpoly(nan, 3, re, im), -1);
  const double inf[4] = {1, 2, std::numeric_limits<double>::infinity(), 1};
  EXPECT_EQ(rpoly(inf, 3, re, im), -1);
}

TEST_F(PolyRootsTest, RealCubicRoots) {
  struct Case {
    // Constant term first, the reverse of rpoly: {-6, 11, -6, 1} means x^3 - 6x^2 + 11x - 6.
    double a0, a1, a2, a3;
    std::vector<double> roots;
  };
  const Case cases[] = {
      {-6, 11, -6, 1, {1, 2, 3}},      // (x - 1)(x - 2)(x - 3)
      {0, 1, 0, 1, {0}},               // x^3 + x: the pair +-i is not counted
      {-8, 0, 0, 1, {2}},              // x^3 - 8
      {0, 0, 0, 1, {0, 0, 0}},         // x^3
      {6, -5, 1, 0, {2, 3}},           // quadratic
      {1, 0, 1, 0, {}},                // x^2 + 1
      {3, -2, 0, 0, {1.5}},            // linear
      {0, 4, 0, 0, {0}},               // 4 x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a0 << " " << c.a1 << " " << c.a2 << " " << c.a3);
    double res[4] = {-1, -1, -1, -1};
    // -7 cannot be a real count, so a call that leaves nres unwritten shows up even where the
    // answer is 0, as for x^2 + 1.
    int nres = -7;
    const int n = realcubroot(c.a0, c.a1, c.a2, c.a3, res, &nres);
    EXPECT_EQ(n, int(c.roots.size()));
    EXPECT_EQ(nres, n);
    // Roots start at res[1]. The max keeps the range empty, not reversed, should n be negative.
    std::vector<double> got(res + 1, res + 1 + std::max(n, 0));
    // The order in which roots are returned is not part of the check; the expected lists are
    // ascending.
    std::sort(got.begin(), got.end());
    for (int i = 0; i < n && i < int(c.roots.size()); ++i) EXPECT_NEAR(got[i], c.roots[i], 1e-5);
  }
  double res[4];
  int nres = -7;
  // A nonzero constant returns 0 like x^2 + 1 does, but here nres must stay untouched, so callers
  // have to rely on the return value.
  EXPECT_EQ(realcubroot(5, 0, 0, 0, res, &nres), 0);
  EXPECT_EQ(nres, -7);
}

}  // namespace
