// The parameter store: values as the model would hold them after a scatter, display names, the
// species renormalisation, the hybrid integration entries and the limits of the buffers.
#include <gtest/gtest.h>

#include <cstring>

#include "catalogue_fixture.h"
#include "distribution/state.h"
#include "fit/concentration_scale.h"

namespace catalogue_test {
namespace {

constexpr XpSpec kParamVelocity{SEDVELOCITY, ABSORBANCE, 5};

class ParameterStoreTest : public CatalogueTest {
 protected:
  // Fills the store from v after making it for `entries` entries marked with a sentinel.
  static void Store(const std::vector<float>& v, int entries) {
    AllocateParameterStore(entries);
    for (int k = 1; k <= entries; ++k) {
      pExternParameterStore[k] = kSentinel;
      std::strcpy(ppParameterNames[k], "unwritten");
    }
    OptiParsToMCStore(v.data());
  }
  static constexpr float kSentinel = -12345.0f;
};

TEST_F(ParameterStoreTest, NothingFloatingWritesNothing) {
  Select(bSpeciesAnalysis);
  Add(1, kParamVelocity);
  ASSERT_EQ(Count(), 0);
  Store({0.0f, 3.0f}, 1);
  EXPECT_EQ(pExternParameterStore[1], kSentinel);
  EXPECT_STREQ(ppParameterNames[1], "unwritten");
  OptiParsToMCStore(nullptr);  // ignored
}

TEST_F(ParameterStoreTest, ValuesAsTheModelWouldHoldThem) {
  Select(bHetABC);
  VarylogHetKa = VaryCtotHetA = 1;
  CExperiment& x = Add(1, {SEDEQUILIBRIUM, ABSORBANCE, 2});
  x.blocalVaryMeniscus = x.blocalVaryBottom = true;
  x.ppMultiLocalConcentrations[2][1] = 4;
  SimplexScaleConcs(true);
  std::vector<float> v = Gathered();  // log K, cA,1, cA,2, meniscus, bottom
  ASSERT_EQ(v.size(), 6u);
  v[1] = 12;    // beyond the scatter's range: the store keeps it
  v[3] = 1.5f;  // scaled: stored times its factor
  v[4] = 6.1f;  // beyond the fit limit, then beyond the upper bound
  v[5] = 7.0f;  // inside the fit limit, then below the lower bound
  Store(v, 5);
  EXPECT_EQ(pExternParameterStore[1], 12.0f);
  EXPECT_FLOAT_EQ(pExternParameterStore[3], 6.0f);
  EXPECT_EQ(pExternParameterStore[4], kMaxMeniscus);
  EXPECT_EQ(pExternParameterStore[5], kMinBottom);
  EXPECT_STREQ(ppParameterNames[1], "log10(KAB)");
  EXPECT_STREQ(ppParameterNames[3], "cA,2 (xp 1)");
  EXPECT_STREQ(ppParameterNames[5], "bottom (xp 1)");
  EXPECT_STREQ(tmpparametername, "bottom (xp 1)");
  SimplexScaleConcs(false);
}

TEST_F(ParameterStoreTest, SpeciesFractionsRenormalisedStoreUnchanged) {
  Select(bSpeciesMassBalance);
  for (int c = 2; c <= 4; ++c) piComponentExist[c] = 1;
  pfConcentration[2] = 0.2f;
  piVaryConc[3] = piVaryConc[4] = 1;
  Add(1, kParamVelocity);
  Store({0.0f, 0.6f, 0.4f}, 2);
  EXPECT_EQ(pExternParameterStore[1], 0.6f);
  EXPECT_EQ(pExternParameterStore[2], 0.4f);
  pfConcentration[3] = 0.6f;
  pfConcentration[4] = 0.4f;
  OptiParsToMCStore(std::vector<float>{0.0f, 0.6f, 0.4f}.data());
  EXPECT_FLOAT_EQ(pfConcentration[3], 0.48f);
  EXPECT_FLOAT_EQ(pfConcentration[4], 0.32f);
  pfConcentration[3] = 0.5f;  // varied 0.8: room enough
  pfConcentration[4] = 0.3f;
  OptiParsToMCStore(std::vector<float>{0.0f, 0.5f, 0.3f}.data());
  EXPECT_EQ(pfConcentration[3], 0.5f);
  EXPECT_EQ(pfConcentration[4], 0.3f);
}

TEST_F(ParameterStoreTest, IntegrationEntriesFollowTheLastSlot) {
  Select(bMixContiDisc);
  MCDSpecExistArray[1] = MCDfitS[1] = 1;
  std::strcpy(Add(1, kParamVelocity).ExperimentFileName, "first.xp");
  Add(2, kParamVelocity, false);
  std::strcpy(Add(3, kParamVelocity).ExperimentFileName, "third.xp");
  bMonteCarloMixContiDiscMCIntegration = true;
  MonteCarloMCDIntegrationnranges = 2;
  pMonteCarloMixContiDiscMCIntegrationSLowLim = {0, 0.5f, 2.0f};
  pMonteCarloMixContiDiscMCIntegrationSUpLim = {0, 2.0f, 10.0f};
  ASSERT_EQ(Count(), 1);
  Store({0.0f, 3.25f}, 1 + 2 * 2 * 2);
  const char* want[] = {"MCDglobS1",
                        "signal1 (0.500 to 2.000) (first.xp)",
                        "sw1 (0.500 to 2.000) (first.xp)",
                        "signal1 (0.500 to 2.000) (third.xp)",
                        "sw1 (0.500 to 2.000) (third.xp)",
                        "signal2 (2.000 to 10.000) (first.xp)",
                        "sw2 (2.000 to 10.000) (first.xp)",
                        "signal2 (2.000 to 10.000) (third.xp)",
                        "sw2 (2.000 to 10.000) (third.xp)"};
  for (int k = 1; k <= 9; ++k) EXPECT_STREQ(ppParameterNames[k], want[k - 1]) << k;
  EXPECT_EQ(pExternParameterStore[1], 3.25f);
}

TEST_F(ParameterStoreTest, LongNamesAreCutAndSmallStoresNotOverrun) {
  Select(bMixContiDisc);
  MCDSpecExistArray[1] = MCDfitS[1] = MCDfitM[1] = 1;
  CExperiment& x = Add(1, kParamVelocity);
  std::memset(x.ExperimentFileName, 'f', 300);
  x.ExperimentFileName[300] = '\0';
  bMonteCarloMixContiDiscMCIntegration = true;
  MonteCarloMCDIntegrationnranges = 1;
  pMonteCarloMixContiDiscMCIntegrationSLowLim = {0, 1};
  pMonteCarloMixContiDiscMCIntegrationSUpLim = {0, 5};
  Store({0.0f, 1, 2}, 4);
  EXPECT_EQ(std::strlen(ppParameterNames[3]), static_cast<size_t>(PARNAMEMAX - 1));
  EXPECT_EQ(std::string(ppParameterNames[3]).rfind("signal1 (1.000 to 5.000) (fff", 0), 0u);
  // A store made for fewer entries than the walk has: the rest is not written.
  Store({0.0f, 1, 2}, 1);
  EXPECT_EQ(pExternParameterStore[1], 1.0f);
  EXPECT_STREQ(ppParameterNames[1], "MCDglobM1");
}

}  // namespace
}  // namespace catalogue_test
