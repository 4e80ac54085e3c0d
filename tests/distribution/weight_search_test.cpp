// The weight search on root functions of known shape: roots of tanh(x - x0) - r from either
// side, flat stretches, the local-minimum, interrupt and cycle-limit exits, and the exit at the
// reached probability level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "distribution/max_entropy.h"
#include "distribution/search_stop.h"
#include "distribution/state.h"
#include "numeric/fstatistics.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "solver_fixture.h"
#include "support/testing.h"

namespace distribution_test {
namespace {

const double kStart = std::log(1e-4);

class WeightSearchTest : public testing_support::VelcaroTest {
 protected:
  // Runs the search on f; every evaluation is recorded and leaves x in c[1] and a[1].
  double Search(const std::function<double(double)>& f, double tol, double pprec = 0) {
    xs.clear();
    auto F = [&](double x, double* a, double* c) {
      xs.push_back(x);
      c[1] = x;
      a[1] = x;
      return f(x);
    };
    return Adiabatroot(p.w, F, kStart, 0.01, tol, pprec, a, c);
  }

  SolverProblem p{1, 1};
  double a[2] = {0, 0}, c[2] = {0, 0};
  std::vector<double> xs;
};

TEST_F(WeightSearchTest, FindsRootsOfTanhFromEitherSide) {
  struct Case {
    double x0, r;
  };
  const double tol = 1e-4;
  for (const Case k : {Case{-3, 0.3}, Case{-12, -0.2}, Case{5, 0.5}, Case{-9.5, 0.9}}) {
    SCOPED_TRACE(k.x0);
    const double x = Search([&](double v) { return std::tanh(v - k.x0) - k.r; }, tol);
    EXPECT_LT(std::fabs(std::tanh(x - k.x0) - k.r), tol);
    EXPECT_EQ(c[1], xs.back());  // the distribution of the last evaluation stands
    EXPECT_LE(p.w.s.adiabrootiter, 200);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(WeightSearchTest, StartWithinToleranceEndsAtOnce) {
  EXPECT_EQ(Search([](double v) { return 1e-5 * (v - kStart + 0.1); }, 1e-4), kStart);
  EXPECT_EQ(xs.size(), 1u);
}

// Flat stretches: the step grows by 1.5 per evaluation while it is below 0.5, in either
// direction, and the root beyond is found.
TEST_F(WeightSearchTest, FlatStretchGrowsTheStep) {
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    // Flat at -0.5 (at 0.5 on the way down) until 0.55 before the root.
    const double root = kStart + side * 6;
    const double x = Search(
        [&](double v) { return side * std::max(-0.5, std::tanh(side * (v - root))); }, 1e-4);
    EXPECT_LT(std::fabs(std::tanh(x - root)), 1e-4);
    ASSERT_GT(xs.size(), 15u);
    double prev = xs[1] - xs[0];
    EXPECT_NEAR(prev, side * 0.01, 1e-12);
    for (size_t i = 2; side * (xs[i] - kStart) < 5.4 && i < xs.size(); ++i) {
      const double step = xs[i] - xs[i - 1];
      EXPECT_NEAR(step, std::fabs(prev) < 0.5 ? 1.5 * prev : prev, 1e-12) << i;
      prev = step;
    }
    EXPECT_GE(std::fabs(prev), 0.5);
    EXPECT_LT(std::fabs(prev), 0.75);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(WeightSearchTest, EndlessPlateauEndsAtTheCycleLimit) {
  Search([](double) { return -0.5; }, 1e-4);
  EXPECT_LE(xs.size(), 202u);
  EXPECT_EQ(Messages(), std::vector<std::string>{"too many iterations finding root"});
}

TEST_F(WeightSearchTest, SlowApproachEndsAtTheCycleLimit) {
  const double x = Search([](double v) { return -0.5 * std::exp(-0.001 * (v - kStart)); }, 1e-4);
  EXPECT_EQ(x, xs.back());
  EXPECT_EQ(c[1], x);
  EXPECT_EQ(p.w.s.adiabrootiter, 201);
  EXPECT_EQ(Messages(), std::vector<std::string>{"too many iterations finding root"});
}

// A minimum of |f| above the tolerance: every step is worse. The search returns to the start,
// halves the step until it is below 1e-9, or stops at once on a key press or an interrupt set
// by the solver; the best distribution and its amplitudes are restored. A key or an interrupt
// during an approach that improves at every step stops it as well, after the step it came in.
TEST_F(WeightSearchTest, LocalMinimumAndInterruptsRestoreTheBestPoint) {
  enum class Stop { SmallStep, Key, SolverInterrupt };
  struct Case {
    Stop stop;
    bool approach;  // the steps improve (a root ahead) rather than make it worse
  };
  platform::Window window;
  for (const Case k : {Case{Stop::SmallStep, false}, Case{Stop::Key, false},
                       Case{Stop::SolverInterrupt, false}, Case{Stop::Key, true},
                       Case{Stop::SolverInterrupt, true}}) {
    SCOPED_TRACE(int(k.stop) + 10 * k.approach);
    ui().ClearLog();
    BKBINTERRUPT = false;
    if (k.stop == Stop::Key) {
      window.Post(platform::KeyDownMsg(0, 'A'));
      window.Post(platform::KeyUpMsg(0, 'A'));
    }
    const double x = Search(
        [&](double v) {
          if (k.stop == Stop::SolverInterrupt && v != kStart) BKBINTERRUPT = true;
          return k.approach ? std::tanh(v - 5) - 0.5 : 0.3 + std::fabs(v - kStart);
        },
        1e-12);
    EXPECT_EQ(x, kStart);
    EXPECT_EQ(c[1], kStart);
    EXPECT_EQ(a[1], kStart);
    if (k.stop == Stop::SmallStep)
      EXPECT_GT(xs.size(), 20u);
    else
      EXPECT_EQ(xs.size(), 2u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("caught in local minimum or user interrupt at P = ", 0), 0u)
        << Messages()[0];
    // Switched off: the message now goes on to say what stands (the line below), so it no
    // longer ends after the level reached.
    // if (!k.approach)
    //   EXPECT_EQ(Messages()[0], "caught in local minimum or user interrupt at P = 1.000000");
    if (!k.approach) {
      EXPECT_EQ(Messages()[0].rfind("caught in local minimum or user interrupt at P = 1.000000\n",
                                    0),
                0u);
    }
    EXPECT_NE(Messages()[0].find(" stands, not at the confidence level set (P = 0.900000)"),
              std::string::npos)
        << Messages()[0];
  }
}

// With data points the search ends as soon as the misfit ratio reaches a probability level
// within pprec of AcceptedVarianceRatio, before the tolerance is met.
TEST_F(WeightSearchTest, EndsAtTheRequestedProbabilityLevel) {
  p.w.GlobalNPoints = 1000;
  p.w.s.AdjustToVarianceRatio = AcceptableVarianceAltFlexPointsParams(0.9, 1000, 1);
  const double x = Search(
      [this](double v) { return 1 + 0.002 * (v - kStart) - p.w.s.AdjustToVarianceRatio; }, 1e-12,
      0.02);
  const double reached =
      1 - FProbabilityAltFlexPointsParams(1 + 0.002 * (x - kStart), 1000, 1);
  EXPECT_LT(std::fabs(reached - 0.9), 0.02);
  EXPECT_LT(xs.size(), 60u);
  EXPECT_TRUE(Messages().empty());
}

// A root function shaped like a real search's: flat to the last bit far below the root (the
// solve does not feel a tiny weight), then (r - 1)(e^(x - x0) - 1). Noise of a few units in the
// last place (fixed by x and a seed, as another summation order would give) must not change the
// outcome: every variant meets the tolerance at the same root, without a message. (A flat
// stretch that had to be flat to the last bit would let the search creep over it in steps of
// 0.125 and end at the cycle limit.)
TEST_F(WeightSearchTest, RoundingNoiseDoesNotChangeTheRoot) {
  const double r1 = 0.008, x0 = kStart + 40, tol = r1 * 0.001;
  for (uint64_t seed : {0, 1, 2, 3}) {
    SCOPED_TRACE(seed);
    ui().ClearLog();
    const double x = Search(
        [&](double v) {
          const double exact = v < x0 - 12 ? -r1 : r1 * (std::exp(v - x0) - 1);
          uint64_t bits = 0;
          std::memcpy(&bits, &v, sizeof bits);
          bits = (bits ^ (seed * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
          const int ulps = seed == 0 ? 0 : int((bits >> 40) % 9) - 4;
          return exact + ulps * std::numeric_limits<double>::epsilon() * std::fabs(exact);
        },
        tol);
    EXPECT_NEAR(x, x0, 1.5 * tol / r1);  // the slope at the root is r1
    EXPECT_LE(p.w.s.adiabrootiter, 200);
    EXPECT_TRUE(Messages().empty());
  }
}

}  // namespace
}  // namespace distribution_test

namespace distribution_test {
namespace {

// The message of a stopped search: the search's own words with the level reached where one shows,
// what stands and the level set; no level of nothing ("P = 0.000000"); a ratio set above 1 named
// as the ratio; a level within the precision of the one set is said to lie within it.
TEST(StoppedWeightSearchText, SaysWhatStands) {
  const struct Case {
    bool byKey;
    double reached, target, precision;
    const char* text;
  } cases[] = {
      {true, 0.5, 0.9, 0.02,
       "caught in local minimum or user interrupt at P = 0.500000\nuser interrupt: the "
       "regularization search was stopped: the distribution at P = 0.500000 stands, not at the "
       "confidence level set (P = 0.900000); 7 of 9 grid points above zero"},
      {false, 0.95, 0.9, 0.02,
       "caught in local minimum or user interrupt at P = 0.950000\nno better regularization "
       "weight was found: the distribution at P = 0.950000 stands, not at the confidence level "
       "set (P = 0.900000); 7 of 9 grid points above zero"},
      {true, 0.89, 0.9, 0.02,
       "caught in local minimum or user interrupt at P = 0.890000\nuser interrupt: the "
       "regularization search was stopped: the distribution at P = 0.890000 stands, within 0.02 "
       "of the confidence level set (P = 0.900000); 7 of 9 grid points above zero"},
      {true, 4e-7, 0.9, 0.02,
       "user interrupt: the regularization search was stopped before the distribution reached a "
       "confidence level: it stands at the weight reached, not at the confidence level set "
       "(P = 0.900000); 7 of 9 grid points above zero"},
      {false, 0, 1.1, 0.02,
       "caught in local minimum: no better regularization weight was found before the "
       "distribution reached a confidence level: it stands at the weight reached, not at the "
       "chi-square ratio set (1.100000); 7 of 9 grid points above zero"},
  };
  for (const Case& c : cases) {
    StoppedWeightSearch stop;
    stop.byKey = c.byKey;
    stop.reached = c.reached;
    stop.target = c.target;
    stop.precision = c.precision;
    stop.what = "the distribution";
    stop.details = "7 of 9 grid points above zero";
    EXPECT_EQ(StoppedWeightSearchText(stop), c.text);
  }
}

}  // namespace
}  // namespace distribution_test
