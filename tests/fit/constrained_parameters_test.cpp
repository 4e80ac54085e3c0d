// Constrained parameters: split and merge of a full vector, the linear parameter count and the
// automatic choice of one held parameter.
#include <gtest/gtest.h>

#include <random>

#include "catalogue_fixture.h"
#include "fit/constrained_parameters.h"
#include "fit/state.h"
#include "fit_problems.h"

namespace catalogue_test {
namespace {

// Checks how a parameter vector is divided into held and remaining values, how linear parameters
// are counted, and how one parameter is chosen to be held. The split and merge test works on plain
// arrays and needs no model. The other tests build experiments through the catalogue fixture,
// float parameters and then read the choice from the global stores. Vectors count from 1, with
// element 0 unused.
TEST(ConstrainedSplit, SplitAndMergeRoundTrip) {
  // Positions {2, 4} of 5 as stated, then random position sets against membership.
  std::mt19937 rng(7);
  for (int trial = 0; trial < 50; ++trial) {
    // Later trials have 1 to 12 parameters, each held with a chance of one in three, so sets with
    // nothing held or nothing remaining can occur as well.
    const int n = trial == 0 ? 5 : 1 + static_cast<int>(rng() % 12);
    std::vector<int> pos{0};
    for (int i = 1; i <= n; ++i)
      if (trial == 0 ? (i == 2 || i == 4) : rng() % 3 == 0) pos.push_back(i);
    const int nc = static_cast<int>(pos.size()) - 1, nr = n - nc;
    // The merged vector starts at -1, a value that is never put in, so a position the merge fails
    // to write shows up in the comparison.
    std::vector<float> all(static_cast<size_t>(n) + 1), held(static_cast<size_t>(nc) + 1),
        rest(static_cast<size_t>(nr) + 1), back(static_cast<size_t>(n) + 1, -1);
    // Each value tells its own index. In trial 0 the vector 10 to 50 splits into held 20, 40 and
    // remaining 10, 30, 50.
    for (int i = 1; i <= n; ++i) all[static_cast<size_t>(i)] = 10.0f * i;
    ConstrainOptiParsSplitUp(n, all.data(), nr, rest.data(), nc, held.data(), pos.data());
    std::vector<float> wantHeld{0}, wantRest{0};
    // Builds the expected parts by looking up membership, independently of the way the split walks
    // through the positions.
    for (int i = 1; i <= n; ++i)
      (std::find(pos.begin() + 1, pos.end(), i) != pos.end() ? wantHeld : wantRest)
          .push_back(10.0f * i);
    held[0] = rest[0] = 0;
    EXPECT_EQ(held, wantHeld) << trial;
    EXPECT_EQ(rest, wantRest) << trial;
    ConstrainOptiPars(n, back.data(), nr, rest.data(), nc, held.data(), pos.data());
    // Element 0 carries no parameter, so it is levelled before whole vectors are compared.
    back[0] = 0;
    all[0] = 0;
    EXPECT_EQ(back, all) << trial;
  }
  // A null output is skipped, the other still filled.
  const float all[] = {0, 1, 2, 3};
  const int pos[] = {0, 2};
  float rest[3] = {};
  ConstrainOptiParsSplitUp(3, all, 2, rest, 1, nullptr, pos);
  EXPECT_EQ(rest[1], 1);
  EXPECT_EQ(rest[2], 3);
}

class ConstrainedParametersTest : public CatalogueTest {};

TEST_F(ConstrainedParametersTest, LinearCountByType) {
  // The expected counts add up per experiment: 40 scans plus 310 − 10 = 300 points give 340 for
  // sedimentation velocity. For sedimentation equilibrium the time-independent noise adds nothing,
  // and with radial-invariant noise the baseline is not counted on top, leaving 40. Dynamic light
  // scattering counts 1 even with no flag set, while anisotropy and isotherm count 0 with all of
  // them set.
  struct Case {
    EXPERIMENTTYPE type;
    bool ri, baseline, ti;
    int want;
  };
  // 40 scans; time-independent noise over indices 10 to 310.
  const Case cases[] = {
      {SEDVELOCITY, true, false, true, 340}, {SEDVELOCITY, false, true, false, 1},
      {MULTISEDEQ, false, false, true, 300}, {SEDEQUILIBRIUM, true, true, true, 40},
      {SEDEQUILIBRIUM, false, true, true, 1}, {DLS, false, false, false, 1},
      {DLS, true, false, false, 40},         {ITC, true, true, true, 1},
      {ANISOTROPY, false, false, false, 0},   {ISOTHERM, true, true, true, 0},
  };
  for (const Case& c : cases) {
    // Starts each case afresh, so that experiments of the previous case do not enter the count.
    Fresh();
    CExperiment& x = Add(1, {c.type, ABSORBANCE, 40});
    x.blocalFitRINoise = c.ri;
    x.blocalAutoVaryBaseline = c.baseline;
    x.blocalFitTimeIndepNoise = c.ti;
    x.pFitLeftLimInd = ivector(1, 40);
    x.pFitRightLimInd = ivector(1, 40);
    // Only the first scan gets limits here, and the 300 noise points are derived from them.
    x.pFitLeftLimInd[1] = 10;
    x.pFitRightLimInd[1] = 310;
    EXPECT_EQ(GetNumberOfFloatingLinearBaselineParameters(), c.want) << c.type;
    Add(2, {c.type, ABSORBANCE, 40}, false);  // inactive: not counted
    EXPECT_EQ(GetNumberOfFloatingLinearBaselineParameters(), c.want) << c.type;
  }
}

TEST_F(ConstrainedParametersTest, AutomaticChoiceHoldsOnePosition) {
  Select(bHetABC);
  CExperiment& x = Add(1, {SEDVELOCITY, ABSORBANCE, 5});
  // The floating baseline is the one linear parameter that makes the second count below n + 1.
  x.blocalAutoVaryBaseline = true;
  FloatEverything();
  const int n = Count();
  // With at least five parameters the positions 1, 3 and n are distinct: first, inner and last.
  ASSERT_GE(n, 5);
  const std::vector<std::string> names = Names();
  const std::vector<float> values = Gathered();
  for (int position : {1, 3, n}) {
    ASSERT_TRUE(GetConstrainedParametersAuto(nullptr, position)) << position;
    EXPECT_EQ(nStartingParameters, n);
    EXPECT_EQ(nStartingParameters_pluslinear, n + 1);
    EXPECT_EQ(nConstrainedParameters, 1);
    EXPECT_EQ(nAfterConstrainParameters, n - 1);
    EXPECT_EQ(piConstrainedParameterPosition[1], position);
    EXPECT_EQ(ppConstrainedParameterNames[1], names[static_cast<size_t>(position - 1)]);
    EXPECT_EQ(pConstrainedParameterStoreCovarErrors[1], 0);
    // j advances only for parameters that remain, so the names must close up over the held
    // position without changing their order.
    for (int j = 1, i = 1; i <= n; ++i) {
      if (i == position) continue;
      EXPECT_EQ(ppAfterConstrainParameterNames[static_cast<size_t>(j++)],
                names[static_cast<size_t>(i - 1)]);
    }
    EXPECT_EQ(Count(), n);  // the flags are unchanged
    EXPECT_EQ(Gathered(), values);
    EXPECT_FALSE(bDontRefreshScreen2);
  }
  // A position outside the vector holds nothing: refused.
  EXPECT_FALSE(GetConstrainedParametersAuto(nullptr, n + 1));
  // Run twice to show that cleaning stores that are already empty is harmless.
  CleanupConstrainedParameters();
  EXPECT_TRUE(TheConstrainedStores == ConstrainedStores{});
  CleanupConstrainedParameters();
  EXPECT_TRUE(TheConstrainedStores == ConstrainedStores{});
}

TEST_F(ConstrainedParametersTest, InteractiveChoiceWithNothingUncheckedIsRefused) {
  Select(bHetABC);
  Add(1, {SEDVELOCITY, ABSORBANCE, 5});
  FloatEverything();
  bVaryVBAR = false;  // no VBAR question
  // The covariance step evaluates the installed problem, not these data-less experiments.
  fit_test::CurveProblem line = fit_test::StraightLine(1, 2);
  ScopedFitProblem scoped(line);
  struct Mode {
    bool confidence;
    const char* instruction;
    const char* error;
  };
  const Mode modes[] = {
      {false, "\nuncheck parameters that should be constrained:",
       "Error: need to switch off floating parameters to constrain  - aborted"},
      {true, "\nuncheck parameter for which confidence interval should be determined:",
       "Error: need to switch off floating of the parameter of interest - aborted"},
  };
  for (const Mode& m : modes) {
    // Messages accumulate over both modes, so the number already present is noted and that many
    // are removed before the new ones are compared.
    const size_t before = Messages().size();
    // This flag alone selects the wording; the refusal follows the same course in both modes.
    bSearchConfidenceInterval = m.confidence;
    EXPECT_FALSE(GetConstrainedParameters(nullptr));  // no window: no dialog, nothing unchecked
    std::vector<std::string> shown = Messages();
    shown.erase(shown.begin(), shown.begin() + static_cast<long>(before));
    ASSERT_EQ(shown.size(), 3u);
    // A search from the end limited to position 0 is a prefix test: the parameter list after the
    // heading is not compared.
    EXPECT_EQ(shown[0].rfind(m.confidence ? "adjustable parameters are:\n"
                                          : "starting parameters to be fitted are:\n", 0),
              0u);
    EXPECT_EQ(shown[1], m.instruction);
    EXPECT_EQ(shown[2], m.error);
    EXPECT_FALSE(bDontRefreshScreen2);
  }
}

}  // namespace
}  // namespace catalogue_test
