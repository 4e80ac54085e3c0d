#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ctime>

#include "numeric/random.h"
#include "numeric/state.h"
#include "support/seed_clock.h"
#include "support/testing.h"

namespace {

using RandomTest = testing_support::VelcaroTest;

// Reference values computed offline in Python with arbitrary-precision integers straight from
// the recurrences (and NumPy float32 for the single-precision steps).
struct RanlimCase {
  std::uint32_t seed;
  std::uint32_t values[6];  // draws 1..5 and draw 1000
};
const RanlimCase kRanlimCases[] = {
    {0u, {1389342611u, 3299180787u, 3536202804u, 2476368046u, 3947925309u, 1852148672u}},
    {1u, {2823584729u, 680978788u, 921687435u, 2128813018u, 2905951088u, 1471681294u}},
    {12345u, {2879372732u, 1513455160u, 4101140625u, 1615574606u, 2154322653u, 3816466306u}},
    {4294967295u, {2165788063u, 3631419812u, 1168084732u, 2509337519u, 665516000u, 2078583813u}},
    {1700000000u, {1021227126u, 3004848110u, 3368069798u, 3232120071u, 942652482u, 799133425u}},
};

TEST_F(RandomTest, Ranlim32FollowsTheRecurrences) {
  for (const RanlimCase& c : kRanlimCases) {
    SCOPED_TRACE(c.seed);
    Ranlim32 ran(c.seed);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ran.int32(), c.values[i]);
    for (int i = 5; i < 999; ++i) ran.int32();
    EXPECT_EQ(ran.int32(), c.values[5]);
    Ranlim32 again(c.seed);
    EXPECT_EQ(again.doub(), double(c.values[0]) / 4294967296.0);
    const double t = again.truedoub();
    EXPECT_EQ(t, (double(c.values[1]) + double(c.values[2]) / 4294967296.0) / 4294967296.0);
  }
}

TEST_F(RandomTest, Ran1MinusThreeRepeatsItsSequence) {
  const float expected[10] = {8.979157209e-01f, 5.582491159e-01f, 7.669299245e-01f,
                              5.891005993e-01f, 6.031813845e-02f, 9.731121659e-01f,
                              3.788921610e-02f, 2.180576473e-01f, 1.423935443e-01f,
                              9.847027063e-01f};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    long idum = -3;
    for (float e : expected) EXPECT_EQ(ran1(&idum), e);
    EXPECT_EQ(idum, 664075424L);
  }
}

TEST_F(RandomTest, Ran1FirstCallOfARunStartsFromSeedOne) {
  long positive = 987654;
  const float first = ran1(&positive);
  ResetNumericState();
  long minusOne = -1;
  EXPECT_EQ(ran1(&minusOne), first);
  EXPECT_EQ(minusOne, positive);
  // Later calls with the (positive) state word continue instead of re-initialising.
  EXPECT_NE(ran1(&minusOne), first);
}

TEST_F(RandomTest, Ran1StaysInsideTheOpenUnitIntervalForEveryStateWord) {
  // Unfolded, -(2^31 - 1) would lock the generator at 0 and 64-bit words would leave the
  // shuffle table, both as seeds and as state words handed back after initialisation.
  for (bool initialised : {false, true}) {
    for (long word : {-3L, 0L, -2147483647L, 2147483647L, -2147483648L, LONG_MIN, LONG_MAX,
                      -99999999999L, 99999999999L}) {
      SCOPED_TRACE(testing::Message() << word << (initialised ? " as state" : " as seed"));
      ResetNumericState();
      long idum = -3;
      if (initialised) ran1(&idum);
      idum = word;
      for (int i = 0; i < 2000; ++i) {
        const float r = ran1(&idum);
        ASSERT_GT(r, 0.0f);
        ASSERT_LT(r, 1.0f);
      }
    }
  }
}

TEST_F(RandomTest, GausdevReturnsPairsOfThePolarMethod) {
  const float expected[6] = {-1.168708086e+00f, 1.349094987e+00f, -1.274459064e-01f,
                             4.680980146e-01f, -2.481436253e+00f, 3.685585409e-02f};
  gausdevGenerator = Ranlim32(12345);
  gausdevSeeded = true;
  for (int i = 0; i < 6; i += 2) {
    EXPECT_FLOAT_EQ(gausdev(1.0f), expected[i]);
    const Ranlim32 before = gausdevGenerator;
    EXPECT_TRUE(gausdevPending);
    // The second of a pair draws nothing and scales the stored deviate by its own sd.
    EXPECT_FLOAT_EQ(gausdev(-3.0f), -3.0f * expected[i + 1]);
    EXPECT_FALSE(gausdevPending);
    EXPECT_EQ(gausdevGenerator.u, before.u);
    EXPECT_EQ(gausdevGenerator.w2, before.w2);
  }
  // sd = 0 gives 0 and still consumes the pending deviate, or advances the generator.
  EXPECT_EQ(gausdev(0.0f), 0.0f);
  EXPECT_TRUE(gausdevPending);
  EXPECT_EQ(gausdev(0.0f), 0.0f);
  EXPECT_FALSE(gausdevPending);
}

TEST_F(RandomTest, DgausdevHasItsOwnGenerator) {
  const double expected[6] = {1.0590615470409344, 1.2384371215307022, 1.8191169836646084,
                              1.5147284506908241, 0.14187979555254748, -1.2340489273428312};
  dgausdevGenerator = Ranlim32(777);
  dgausdevSeeded = true;
  gausdevGenerator = Ranlim32(777);
  gausdevSeeded = true;
  gausdev(1.0f);  // must not disturb dgausdev
  for (double e : expected) EXPECT_DOUBLE_EQ(dgausdev(1.0), e);
}

TEST_F(RandomTest, GaussianMomentsOverManyDraws) {
  constexpr int kDraws = 100000;
  gausdevGenerator = Ranlim32(31337);
  gausdevSeeded = true;
  dgausdevGenerator = Ranlim32(4711);
  dgausdevSeeded = true;
  const double sdf = 2.5, sdd = 0.5;
  double sf = 0, sf2 = 0, sd = 0, sd2 = 0;
  for (int i = 0; i < kDraws; ++i) {
    const double x = gausdev(float(sdf)), y = dgausdev(sdd);
    sf += x, sf2 += x * x, sd += y, sd2 += y * y;
  }
  // Five standard errors of the mean and of the standard deviation.
  const double meanf = sf / kDraws, meand = sd / kDraws;
  EXPECT_NEAR(meanf, 0.0, 5 * sdf / std::sqrt(double(kDraws)));
  EXPECT_NEAR(meand, 0.0, 5 * sdd / std::sqrt(double(kDraws)));
  EXPECT_NEAR(std::sqrt(sf2 / kDraws - meanf * meanf), sdf, 5 * sdf / std::sqrt(2.0 * kDraws));
  EXPECT_NEAR(std::sqrt(sd2 / kDraws - meand * meand), sdd, 5 * sdd / std::sqrt(2.0 * kDraws));
}

TEST_F(RandomTest, RandminmaxMapsTheUnitIntervalOntoTheRange) {
  randminmaxGenerator = Ranlim32(4242);
  randminmaxSeeded = true;
  for (double e : {5.9521021372638643, 6.7128387121483684, 3.3665605976711959})
    EXPECT_DOUBLE_EQ(randminmax(2.0f, 7.0f), e);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(randminmax(2.0f, 2.0f), 2.0);
    const double r = randminmax(5.0f, 1.0f);
    EXPECT_GT(r, 1.0);
    EXPECT_LE(r, 5.0);
  }
}

TEST_F(RandomTest, GeneratorsSeedFromTheClockOnFirstUseAndResetForgetsThem) {
  // The seed clock is the calendar clock unless one is set.
  SetSeedClock({});
  EXPECT_NEAR(double(GetSeed()), double(std::time(nullptr)), 1.0);
  testing_support::HoldSeedClock();
  // Each generator is seeded with the second the clock reads at its first use.
  const testing_support::ScopedSeedSecond held(1766000278);
  EXPECT_EQ(GetSeed(), 1766000278);
  EXPECT_FALSE(randminmaxSeeded);
  EXPECT_EQ(randminmax(0.0f, 1.0f), Ranlim32(1766000278u).doub());
  EXPECT_TRUE(randminmaxSeeded);
  Ranlim32 expected(1766000278u);
  expected.doub();
  EXPECT_EQ(randminmax(0.0f, 1.0f), expected.doub());  // later draws go on, not re-seeded

  gausdev(1.0f);
  dgausdev(1.0);
  long idum = -3;
  ran1(&idum);
  ResetNumericState();
  EXPECT_FALSE(gausdevSeeded || dgausdevSeeded || randminmaxSeeded);
  EXPECT_FALSE(gausdevPending || dgausdevPending);
  EXPECT_EQ(ran1Last, 0);
}

}  // namespace
