// The catalogue's slot layout and scatter rules: golden name lists of whole models, the range
// rules of the written values, the loading-concentration slots per experiment type and the
// species mass balance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "catalogue_fixture.h"
#include "distribution/state.h"
#include "itc/state.h"
#include "shell/state.h"

namespace catalogue_test {
namespace {

using NameList = std::vector<std::string>;
// The third number is the count of files. With separate loading concentrations, kEquilibrium2
// yields cA,1 and cA,2, while the five velocity files share the single slot "ctot A (xp 1)".
constexpr XpSpec kVelocity{SEDVELOCITY, ABSORBANCE, 5};
constexpr XpSpec kEquilibrium2{SEDEQUILIBRIUM, ABSORBANCE, 2};

// The model switches set here are globals, while the cell and extinction switches belong to the
// experiment passed in. That experiment must therefore exist first, which is why callers pass the
// result of Add straight in.
class CatalogueRulesTest : public CatalogueTest {
 protected:
  // A+B <-> AB with its usual floating set and the experiment's cell and extinctions.
  static void HeteroAssociation(CExperiment& x) {
    Select(bHetABC);
    VarylogHetKa = VarySHetA = VarySHetB = VarySHetAB = VaryMassA = VaryMassB = 1;
    // A switch only asks for a slot, and the experiment types decide whether it appears. The
    // golden lists below hold no enthalpy at all, and logHetkoff shows up with velocity data but
    // not with equilibrium data.
    VarylogHetkoff = VaryHetEnthalpyAB = VaryIncompetentFractB = VaryCtotHetA = VaryCtotHetB = 1;
    x.blocalVaryMeniscus = x.blocalVaryBottom = true;
    x.bVaryExtinctionCoeffA = x.bVaryExtinctionCoeffB = true;
  }
};

TEST_F(CatalogueRulesTest, HeteroAssociationNamesWithVelocityAndEquilibrium) {
  HeteroAssociation(Add(1, kVelocity));
  // The vectors are compared element by element, so a slot that moves fails just like one that is
  // missing or renamed. The order matters because a name's position tells which number of the fit
  // vector it describes.
  EXPECT_EQ(Names(),
            (NameList{"logHetkoff", "sA", "sB", "sAB", "molar mass A", "molar mass B", "log10(KAB)",
                      "incomp B fraction", "ctot A (xp 1)", "ctot B (xp 1)", "meniscus (xp 1)",
                      "bottom (xp 1)", "extinction coefficient A (xp 1)",
                      "extinction coefficient B (xp 1)"}));
  Fresh();
  HeteroAssociation(Add(1, kEquilibrium2));
  // Against the velocity list, logHetkoff and the three s slots drop out, and the two ctot slots
  // become four per-file ones: the files of A first, then those of B.
  const NameList perFile{"molar mass A",
                         "molar mass B",
                         "log10(KAB)",
                         "incomp B fraction",
                         "cA,1 (xp 1)",
                         "cA,2 (xp 1)",
                         "cB,1 (xp 1)",
                         "cB,2 (xp 1)",
                         "meniscus (xp 1)",
                         "bottom (xp 1)",
                         "extinction coefficient A (xp 1)",
                         "extinction coefficient B (xp 1)"};
  EXPECT_EQ(Names(), perFile);
  // The experiment stays as it is. The next Names() call must follow the changed switch from the
  // current state alone.
  bSedEqMassConservation = true;
  NameList single = perFile;
  // Zero-based positions 4 to 7 hold cA,1 to cB,2. Taking out these four and putting two ctot
  // names in their place turns 12 names into 10, with the neighbours in unchanged order.
  single.erase(single.begin() + 4, single.begin() + 8);
  single.insert(single.begin() + 4, {"ctot A (xp 1)", "ctot B (xp 1)"});
  EXPECT_EQ(Names(), single);
}

TEST_F(CatalogueRulesTest, PerFileNamesCountFilesWithinEachExperiment) {
  Select(bHetABC);
  // The association constant is kept out of the fit so that the list holds nothing but
  // concentrations.
  VarylogHetKa = 0;
  VaryCtotHetA = 1;
  Add(1, {SEDEQUILIBRIUM, ABSORBANCE, 3});
  Add(2, {SEDEQUILIBRIUM, ABSORBANCE, 3});
  // The file number starts again at 1 in the second experiment, and each experiment's files stay
  // together: experiment on the outside, file on the inside.
  EXPECT_EQ(Names(), (NameList{"cA,1 (xp 1)", "cA,2 (xp 1)", "cA,3 (xp 1)", "cA,1 (xp 2)",
                               "cA,2 (xp 2)", "cA,3 (xp 2)"}));
}

TEST_F(CatalogueRulesTest, MonomerTetramerOctamerNamesFollowTheSecondStepOption) {
  Select(bMonoTetraOctamer);
  VaryMassA = VarySedMo148 = VarySedTe148 = VarySedOct148 = 1;
  VarylogKaMoTe148 = VarylogKaMoOct148 = 1;
  Add(1, kVelocity);
  EXPECT_EQ(Names(), (NameList{"molar mass A", "s1", "s4", "s8", "log10(Ka14)", "log10(Ka18)"}));
  // The option only relabels the last slot, from Ka18 to Ka48. The number of slots and their order
  // stay the same, so the same position then stands for a different constant.
  Vary148SecondStepDiff = 1;
  EXPECT_EQ(Names(), (NameList{"molar mass A", "s1", "s4", "s8", "log10(Ka14)", "log10(Ka48)"}));
}

TEST_F(CatalogueRulesTest, SpeciesNonIdealAndGlobalHybridNames) {
  Select(bSpeciesMassBalance);
  // Three components with all three switches on show the grouping: the fractions come first as a
  // block, then D/M and s alternate component by component.
  for (int c = 1; c <= 3; ++c)
    piComponentExist[c] = piVaryConc[c] = piVaryDiffCoeff[c] = piVarySed[c] = 1;
  CExperiment& x = Add(1, kVelocity);
  x.blocalVaryMeniscus = x.blocalVaryBottom = true;
  // The spelling is part of the expectation, including "c1" beside "c 2" and "(xp1)" without the
  // space that the A+B model writes. SlotOf looks slots up by these texts, so a tidied name would
  // break the lookups.
  EXPECT_EQ(Names(), (NameList{"c1 fraction (exp 1)", "c 2 fraction (not normalized)",
                               "c 3 fraction (not normalized)", "D/M1", "s1", "D/M2", "s2", "D/M3",
                               "s3", "meniscus (xp1)", "bottom (xp1)"}));

  Fresh();
  Select(bNonIdealSedimentation);
  VarykcdepConcs = VarykcdepDiffcoeff = VarykcdepSedcoeff = Varykcdepd = Varykcdeps = 1;
  CExperiment& y = Add(1, kVelocity);
  y.blocalVaryMeniscus = y.blocalVaryBottom = true;
  EXPECT_EQ(Names(),
            (NameList{"ctot (xp1)", "D", "s", "kd", "ks", "meniscus (xp1)", "bottom (xp1)"}));

  // The global hybrid model: a signal factor for every active experiment but the first.
  Fresh();
  Select(bGlobMixContiDisc);
  nMCDspecies1 = 10;
  MCDSpecExistArray[1] = MCDfitM[1] = 1;
  Add(1, kVelocity);
  Add(2, kVelocity);
  // The third argument leaves experiment 3 inactive. It gets no factor, yet experiment 4 keeps its
  // own number, so the names jump from xp2 to xp4.
  Add(3, kVelocity, false);
  Add(4, kVelocity);
  EXPECT_EQ(Names(), (NameList{"signal factor xp2", "signal factor xp4", "MCDglobM1", "MCDff01"}));
}

TEST_F(CatalogueRulesTest, LoadingConcentrationSlotsPerExperimentType) {
  struct Case {
    XpSpec xp;
    bool massConservation;
    NameList names;
  };
  // The same switch, VaryCtotHetA, gives one slot for velocity data, one per file for equilibrium
  // data, one again under mass conservation, and none for an isotherm or a titration.
  const Case cases[] = {
      {kVelocity, false, {"ctot A (xp 1)"}},
      {kEquilibrium2, false, {"cA,1 (xp 1)", "cA,2 (xp 1)"}},
      {kEquilibrium2, true, {"ctot A (xp 1)"}},
      {{ISOTHERM, SWISOTHERMDATA, 1}, false, {}},
      {{ITC, TITRATION, 1}, false, {}},
  };
  for (const Case& c : cases) {
    // Each row starts from a clean state, otherwise the experiment and switches of the row before
    // would add to its names.
    Fresh();
    Select(bHetABC);
    VarylogHetKa = 0;
    VaryCtotHetA = 1;
    bSedEqMassConservation = c.massConservation;
    Add(1, c.xp);
    EXPECT_EQ(Names(), c.names) << c.xp.type << " " << c.massConservation;
  }
}

TEST_F(CatalogueRulesTest, WrittenValuesAreRepairedByTheirRules) {
  // Each row writes one value into a slot, then reads the model variable and the vector
  // separately. The rules repair the model's copy and leave the caller's number alone, except for
  // the per-file concentration, where -2 becomes 0 in the vector too.
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* slot;
    float written;
    std::function<double()> model;
    double expected;
    float inVector;  // what the caller's vector holds afterwards
  };
  // Log K is held within -20 to 10 and a fraction within 0 to 1: 12 becomes 10, -25 becomes -20
  // and 1.2 becomes 1.
  auto hetero = [] {
    Select(bHetABC);
    VarylogHetKa = VaryIncompetentFractA = 1;
  };
  // Three different repairs meet here: a mass of -0 becomes 1, an s of 0 becomes 0.0001, and a
  // negative vbar changes sign, so -0.7 becomes 0.7.
  auto nonParticipating = [] {
    Select(bHetABC);
    bWithNonPartiSpec = bFitNonPartiMass = bFitNonPartiVbar = bFitNonPartiS = true;
  };
  // The complex may not sediment more slowly than its faster partner. With sA 3.5 and sB 5.0, a
  // written sAB of 4.0 is raised to 5.00005, just above the larger of the two.
  auto ept = [] {
    Select(bHetABC);
    VarySHetAB = 1;
    SHetA = 3.5f;
    SHetB = 5.0f;
    bXpContainEPTIsotherm = bXpContainSVEL = bXpContainSVELorDLS =
        true;  // a reaction-boundary isotherm
  };
  auto titration = [] {
    Select(bHetABC);
    bXpContainITC = true;
    VaryGlobalITCCellConcCorrection = 1;
  };
  auto isothermCorrection = [] {
    Select(bHetABC);
    bXpContainIsotherm = bIsoConcCorrectionUsed = bIsoConcCorrectionFitB = true;
  };
  auto perFile = [] {
    Select(bHetABC);
    VaryCtotHetA = 1;
  };
  // Fit limits and, to show the order of the tests, a lower bound that may cross the upper one.
  auto cell = [](float fitLeft, float fitRight, float minMeniscus = kMinMeniscus,
                 float minBottom = kMinBottom) {
    // The limits are captured by value because the returned setup runs later, in the loop, after
    // the call that received them has ended.
    return [=] {
      Select(bHetABC);
      CExperiment& x = *ppAllExperiments[1];
      x.blocalVaryMeniscus = x.blocalVaryBottom = true;
      x.FitLeftLim = fitLeft;
      x.FitRightLim = fitRight;
      x.MINMENISCUS = minMeniscus;
      x.MINBOTTOM = minBottom;
    };
  };
  // The experiment is looked up at the moment of reading. When the table is built the loop has not
  // yet added it, so a pointer stored here would be of no use.
  auto xp = [] { return ppAllExperiments[1]; };
  // Expected values such as 0.7f are widened from float on purpose: EXPECT_EQ compares exactly,
  // and 0.7f as a double differs from 0.7.
  const Case cases[] = {
      {"log K above its range", hetero, "log10(KAB)", 12, [] { return logHetKa; }, 10, 12},
      {"log K below its range", hetero, "log10(KAB)", -25, [] { return logHetKa; }, -20, -25},
      {"log K at its bounds", hetero, "log10(KAB)", -20, [] { return logHetKa; }, -20, -20},
      {"fraction above 1", hetero, "incomp A fraction", 1.2f, [] { return IncompetentFractA; }, 1,
       1.2f},
      {"fraction below 0", hetero, "incomp A fraction", -0.1f, [] { return IncompetentFractA; }, 0,
       -0.1f},
      {"mass -0", nonParticipating, "Mw non-part. species", -0.0f, [] { return NonPartiMass; }, 1.0,
       -0.0f},
      {"s 0", nonParticipating, "s non-part. species", 0, [] { return NonPartiS; }, 0.0001, 0},
      {"vbar negative", nonParticipating, "vbar non-part. species", -0.7f,
       [] { return NonPartiVbar; }, static_cast<double>(0.7f), -0.7f},
      {"EPT", ept, "sAB", 4.0f, [] { return SHetAB; }, static_cast<double>(5.00005f), 4.0f},
      {"titration correction 0", titration, "glob cell Corr", 0,
       [] { return GlobalITCCellConcCorrection; }, static_cast<double>(0.001f), 0},
      {"titration correction negative", titration, "glob cell Corr", -0.3f,
       [] { return GlobalITCCellConcCorrection; }, static_cast<double>(0.001f), -0.3f},
      {"isotherm correction negative", isothermCorrection,
       "correction factor for concentrations of B in isotherm ", -1.5f,
       [] { return CtotHetBCorrection; }, 0, -1.5f},
      {"per-file concentration", perFile, "cA,2 (xp 1)", -2,
       [=] { return xp()->ppMultiLocalConcentrations[2][1]; }, 0, 0},
      // Meniscus: fit limit, then the upper, then the lower bound; the last one wins.
      {"meniscus order", cell(5.8f, kRightLimit), "meniscus (xp 1)", 6.0f,
       [=] { return xp()->Meniscus; }, static_cast<double>(kMinMeniscus), 6.0f},
      {"meniscus bounds crossed", cell(kLeftLimit, kRightLimit, 6.045f), "meniscus (xp 1)", 6.0f,
       [=] { return xp()->Meniscus; }, static_cast<double>(6.045f), 6.0f},
      {"meniscus beyond the fit limit", cell(kLeftLimit, kRightLimit), "meniscus (xp 1)", 6.1f,
       [=] { return xp()->Meniscus; }, static_cast<double>(kMaxMeniscus), 6.1f},
      // Bottom: fit limit, then the lower, then the upper bound.
      {"bottom order", cell(kLeftLimit, 7.4f), "bottom (xp 1)", 7.2f, [=] { return xp()->Bottom; },
       static_cast<double>(kMaxBottom), 7.2f},
      {"bottom bounds crossed", cell(kLeftLimit, kRightLimit, kMinMeniscus, 7.35f), "bottom (xp 1)",
       7.2f, [=] { return xp()->Bottom; }, static_cast<double>(kMaxBottom), 7.2f},
      {"bottom inside the fit limit", cell(kLeftLimit, kRightLimit), "bottom (xp 1)", 7.0f,
       [=] { return xp()->Bottom; }, static_cast<double>(kMinBottom), 7.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // The experiment comes before the setup, since the cell setups write through
    // ppAllExperiments[1]. It needs two files because one row addresses "cA,2 (xp 1)".
    Add(1, kEquilibrium2);
    c.setup();
    const std::vector<float> v = Write(c.slot, c.written);
    EXPECT_EQ(c.model(), c.expected);
    const int k = SlotOf(c.slot);
    // Slots count from 1, so 0 is no parameter. A failed ASSERT leaves the whole test, and later
    // rows are then not run.
    ASSERT_GT(k, 0);
    EXPECT_EQ(v[static_cast<size_t>(k)], c.inVector);
    // EXPECT_EQ takes -0 and 0 as equal, so the sign bit is compared separately to show that the
    // vector still holds the zero as written.
    if (c.written == 0) {
      EXPECT_EQ(std::signbit(v[static_cast<size_t>(k)]), std::signbit(c.inVector));
    }
  }
}

TEST_F(CatalogueRulesTest, SpeciesMassBalanceSharesTheRoomLeft) {
  Select(bSpeciesMassBalance);
  for (int c = 2; c <= 4; ++c) piComponentExist[c] = 1;
  // Component 2 is present but not fitted, so its 0.5 is fixed and leaves 0.5 of the total of 1
  // for components 3 and 4.
  pfConcentration[2] = 0.5f;
  piVaryConc[3] = piVaryConc[4] = 1;
  Add(1, kVelocity);
  std::vector<float> v = Gathered();
  ASSERT_EQ(v.size(), 3u);
  v[1] = 0.3f;
  v[2] = 0.4f;
  // The written 0.3 and 0.4 add up to 0.7, more than the 0.5 left. Both are scaled by 0.5 / 0.7,
  // to about 0.214 and 0.286, which keeps their ratio.
  OptiParsToSimValues(v.data());
  EXPECT_FLOAT_EQ(pfConcentration[3], 0.3f * 0.5f / 0.7f);
  EXPECT_FLOAT_EQ(pfConcentration[4], 0.4f * 0.5f / 0.7f);
  EXPECT_EQ(pfConcentration[2], 0.5f);
  EXPECT_EQ(v[1], 0.3f);  // the vector keeps what was written
  EXPECT_EQ(v[2], 0.4f);
  // Room enough: nothing changes.
  v[1] = 0.2f;
  // Now the sum is 0.45, below 0.5, so the values must arrive exactly, without any scaling.
  v[2] = 0.25f;
  OptiParsToSimValues(v.data());
  EXPECT_EQ(pfConcentration[3], 0.2f);
  EXPECT_EQ(pfConcentration[4], 0.25f);
}

TEST_F(CatalogueRulesTest, GatherRepairsANegativeDiffusionCoefficientCountDoesNot) {
  Select(bSpeciesAnalysis);
  piComponentExist[1] = piVaryDiffCoeff[1] = 1;
  pfDiffCoeff[1] = -3;
  Add(1, kVelocity);
  // Counting comes first because gathering changes the model: it sets the -3 to 0 in pfDiffCoeff
  // itself as well as in the vector. In the other order the untouched -3 could not be seen.
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(pfDiffCoeff[1], -3);
  EXPECT_EQ(Gathered()[1], 0);
  EXPECT_EQ(pfDiffCoeff[1], 0);
}

TEST_F(CatalogueRulesTest, GatherFillsNoSlotBeyondItsSize) {
  HeteroAssociation(Add(1, kVelocity));
  // The marker -7 shows which elements were written. With a size of 3, slots 1 to 3 may be filled
  // and v[4] must keep the marker.
  std::vector<float> v(5, -7.0f);
  // The return value is the full number of slots, 14 as in the velocity name list, even though
  // only three were filled. A caller can thus learn the size it needs.
  EXPECT_EQ(SimValuesToOptiPars(3, v.data()), 14);
  EXPECT_EQ(v[4], -7.0f);
  EXPECT_EQ(v[1], logHetkoff);
}

}  // namespace
}  // namespace catalogue_test
