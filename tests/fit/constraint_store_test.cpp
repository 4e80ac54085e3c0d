// Box constraints: the clamp of a scattered vector by display name, what it reports, and the
// store replaced as a whole.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "fit/constraint_store.h"

namespace catalogue_test {
namespace {

// Constraints are loaded into the store, parameters are written to the model, and the model's
// globals are read back to see what arrived. The clamp changes only the value that reaches the
// model, and each hit is also reported through a flag and a text. Entries find their parameter by
// display name, so the model and its vary flags have to be set before a write. The last test
// checks the store's own arrays and writes no parameters.
constexpr XpSpec kStoreVelocity{SEDVELOCITY, ABSORBANCE, 5};

class ConstraintStoreTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    StartupInitializeConstraints();
    Select(bHetABC);
    Add(1, kStoreVelocity);
    VarylogHetKa = VarySHetA = 1;  // slots "sA", "log10(KAB)"
  }
  // Sets the switch as well, because stored entries are ignored while bFitWithConstraints is
  // false.
  static void Constrain(const std::vector<ConstraintEntry>& entries) {
    ReplaceConstraintStore(entries, nullptr);
    bFitWithConstraints = true;
  }
  static float At(const std::vector<float>& v, const char* name) {
    return v[static_cast<size_t>(SlotOf(name))];
  }
};

TEST_F(ConstraintStoreTest, OneConstraintClampsAndReports) {
  // The fields are name, lower bound, upper bound and absolute index.
  Constrain({{"log10(KAB)", 1, 2, 655}});
  struct Case {
    float written, model;
    bool active;
    const char* text;
  };
  // Row order matters: 1.5 lies inside the box, so its row expects the text left by the 2.5 row
  // before it.
  const Case cases[] = {
      {0.5f, 1, true, "log10(KAB) [1.000000* - 2.000000]"},
      {2.5f, 2, true, "log10(KAB) [1.000000 - 2.000000*]"},
      {1.5f, 1.5f, false, "log10(KAB) [1.000000 - 2.000000*]"},  // the text keeps the last hit
      {1.0f, 1, true, "log10(KAB) [1.000000* - 2.000000]"},      // at a bound counts as a hit
      {2.0f, 2, true, "log10(KAB) [1.000000 - 2.000000*]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const std::vector<float> v = Write("log10(KAB)", c.written);
    EXPECT_EQ(logHetKa, c.model);
    EXPECT_EQ(At(v, "log10(KAB)"), c.written);  // the caller's vector keeps its value
    EXPECT_EQ(bConstraintsActive, c.active);
    EXPECT_EQ(ActiveConstraintsParameterNames, c.text);
    // The guard has to be down again after a write, or the next one would pass unclamped.
    EXPECT_FALSE(bConstrainingRightNow);
  }
}

TEST_F(ConstraintStoreTest, SeveralHitsJoinedAndUnknownNamesIgnored) {
  Constrain({{"sA", 3, 4, 0}, {"log10(KAC)", 0, 1, 0}, {"log10(KAB)", 1, 2, 0}});
  std::vector<float> v = Gathered();
  v[static_cast<size_t>(SlotOf("sA"))] = 5;
  v[static_cast<size_t>(SlotOf("log10(KAB)"))] = 0.5f;
  OptiParsToSimValues(v.data());
  EXPECT_EQ(SHetA, 4);
  EXPECT_EQ(logHetKa, 1);
  EXPECT_EQ(ActiveConstraintsParameterNames,
            "sA [3.000000 - 4.000000*], log10(KAB) [1.000000* - 2.000000]");
  // A constraint whose name matches no slot of the layout clamps nothing.
  Constrain({{"log10(KAC)", 0, 1, 0}});
  Write("log10(KAB)", 7);
  EXPECT_EQ(logHetKa, 7);
  EXPECT_FALSE(bConstraintsActive);
}

TEST_F(ConstraintStoreTest, SwitchedOffEmptyOrInsideTheGuardNothingIsClamped) {
  Constrain({{"log10(KAB)", 1, 2, 0}});
  bFitWithConstraints = false;
  Write("log10(KAB)", 5);
  EXPECT_EQ(logHetKa, 5);
  // The switch is back on, so the guard alone explains why 6 gets through.
  bFitWithConstraints = bConstrainingRightNow = true;  // a constrained write under way
  Write("log10(KAB)", 6);
  EXPECT_EQ(logHetKa, 6);
  bConstrainingRightNow = false;
  // An empty store copies and clears the active flag.
  ClearConstraintStore();
  // Preset to true so that the final check proves a clear and not a leftover false.
  bConstraintsActive = true;
  // Parameters count from 1; element 0 is a filler.
  const float in[] = {0, 7, 8};
  float out[3] = {};
  ApplyConstraintsToPars(in, out, 2);
  EXPECT_EQ(out[1], 7);
  EXPECT_EQ(out[2], 8);
  EXPECT_FALSE(bConstraintsActive);
}

TEST_F(ConstraintStoreTest, AppliesToTheConstantOfEveryHeteroModelThatFloatsIt) {
  for (bool* model : {&bHetABC, &bHetABC2Site, &bHetABTrimer, &bHetABCTriple, &bHetABC2Site_comp2,
                      &bHetAABBCCHomoHetero}) {
    Select(*model);
    Constrain({{"log10(KAB)", 1, 2, 0}});
    Write("log10(KAB)", 9);
    EXPECT_EQ(logHetKa, 2);
  }
}

TEST_F(ConstraintStoreTest, TheDescriptionOfHitsStopsAtItsSize) {
  Fresh();
  StartupInitializeConstraints();
  Select(bHetABC);
  VaryCtotHetA = VaryCtotHetB = 1;
  for (int e = 1; e <= iMaxExp; ++e) Add(e, {SEDEQUILIBRIUM, ABSORBANCE, 5});
  std::vector<ConstraintEntry> all;
  for (const std::string& name : Names()) all.push_back({name, 10, 20, 0});
  // The size limit is only reached with this many names.
  ASSERT_EQ(all.size(), 300u);
  Constrain(all);
  std::vector<float> v = Gathered();
  OptiParsToSimValues(v.data());
  // An entry like the first takes 38 characters with its separator, so 300 would need about
  // 11,400, more than the 9999 kept.
  EXPECT_EQ(ActiveConstraintsParameterNames.size(), 9999u);
  EXPECT_EQ(
      ActiveConstraintsParameterNames.rfind("cA,1 (xp 1) [10.000000* - 20.000000], cA,2 (xp 1)", 0),
      0u);
  // A full text must not cut the clamping short: this late concentration still gets the lower
  // bound.
  EXPECT_EQ(ppAllExperiments[30]->ppMultiLocalConcentrations[5][2], 10.0f);
}

TEST_F(ConstraintStoreTest, TheStoreIsReplacedAsAWhole) {
  // Indexed by absolute index; the two marks match the indexes 3 and 700 carried by the entries
  // below.
  int positions[kFloatStoreSize + 1] = {};
  positions[3] = positions[700] = 1;
  ReplaceConstraintStore({{std::string(150, 'n'), 1, 2, 3}, {"sA", -1, 1, 700}}, positions);
  EXPECT_EQ(iConstrainParams, 2);
  // The 150-character name is cut to fit PARNAMEMAX.
  EXPECT_EQ(ConstrainParamsNames[1].size(), static_cast<size_t>(PARNAMEMAX - 1));
  EXPECT_EQ(ConstrainParamsAbsoluteIndex[2], 700);
  EXPECT_EQ(CONSTRAINSTOREABSPOS[700], 1);
  // A null table clears the earlier marks, as the check of position 700 shows.
  ReplaceConstraintStore({{"log10(KAB)", 0, 1, 655}}, nullptr);
  EXPECT_EQ(iConstrainParams, 1);
  // One entry gives size 2 because element 0 is unused.
  EXPECT_EQ(ConstrainParamsNames.size(), 2u);
  EXPECT_EQ(ConstrainParamsMax[1], 1.0f);
  EXPECT_EQ(CONSTRAINSTOREABSPOS[700], 0);
}

}  // namespace
}  // namespace catalogue_test
