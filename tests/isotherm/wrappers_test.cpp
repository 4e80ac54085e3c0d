// Observable wrappers: the weights each passes to its core, as the wrapper tables give them
// (s-values, ratios, letter sums of molar masses, buffer factors, non-ideality), and the mode
// switches, which every wrapper leaves clear.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "evaluation/state.h"
#include "isotherm/isotherm_cores.h"
#include "isotherm/isotherm_experiment.h"
#include "isotherm/observable_wrappers.h"
#include "isotherm/reaction_boundary_isotherms.h"
#include "isotherm/self_association_isotherms.h"
#include "isotherm/spectroscopy_isotherms.h"
#include "isotherm/state.h"
#include "isotherm/surface_isotherms.h"
#include "model/state.h"
#include "support/testing.h"

namespace {

using isotherm_test::FillIsotherm;
using isotherm_test::Points;

// Wrapper and expected core call read the same global coefficients, so a comparison fails only
// where the wrapper picks, scales or orders its weights differently. The cores' own arithmetic is
// not judged here.
class WrappersTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    // Every coefficient distinct, so that a wrong one shows.
    float v = 2.0f;
    // The step is added before the assignment, so SHetA is 2.7, SHetB 3.4, SHetC 4.1 and SHetAB
    // 4.8, up to 12.5 for the fifteenth, SHetCBABC.
    for (float* s : {&SHetA, &SHetB, &SHetC, &SHetAB, &SHetABB, &SHetABBB, &SHetAA, &SHetBB,
                     &SHetAAB, &SHetAABB, &SHetAC, &SHetBC, &SHetABC, &SHetBABC, &SHetCBABC})
      *s = (v += 0.7f);
    // The ratios differ from 1 and from each other, because a ratio of 1 would hide a factor that
    // was left out or applied to the wrong species.
    SHetAB2AB = 1.13f;
    SHetAB2Cratio = 1.27f;
    RSHetCBAB = 0.91f;
    // The letter sums differ too: A + B is 75000, B + C 57000, A + B + C 87000 and A + 2B 120000,
    // so a miscounted letter changes the weight.
    AssocMassA = 30000;
    AssocMassB = 45000;
    AssocMassC = 12000;
    // With K = 1e6 and micromolar totals, K times concentration is near 1. Free and bound species
    // then both carry signal, and an error in either weight reaches the fit.
    logHetKa = 6;
    logHetKAC = 5.5f;
    logHetKBC = 5.2f;
  }
  // A comes first and B second, in molar units. The last point has an eightfold excess of B and a
  // third concentration of zero.
  const Points pts{{1e-6, 2e-6, 5e-7}, {3e-6, 1e-6, 2e-6}, {5e-7, 4e-6, 0}};
  // Runs a wrapper and the core with the expected weights on two experiments; equal fits.
  void ExpectSame(const std::function<void(CExperiment*)>& wrapper,
                  const std::function<void(CExperiment*)>& core, bool buffer = true) {
    // Separate experiments keep the wrapper's fit from being overwritten by the core's. Globals
    // are still shared, so anything the wrapper leaves set also acts on the core call after it.
    CExperiment a, b;
    FillIsotherm(a, 1, pts);
    FillIsotherm(b, 1, pts);
    // True tells a wrapper that the conversion to buffer conditions is already done. With false it
    // has to scale its weights itself, while the core lambda must spell the factors out.
    a.bBufferCorrectionsMade = b.bBufferCorrectionsMade = buffer;
    wrapper(&a);
    core(&b);
    for (size_t j = 1; j <= pts.size(); ++j) EXPECT_FLOAT_EQ(a.ppAFit[1][j], b.ppAFit[1][j]) << j;
  }
};

TEST_F(WrappersTest, SwCoefficientsFollowTheTable) {
  const double A = SHetA, B = SHetB, C = SHetC;
  // The second A, B pair weighs the incompetent material, and the last two zeros are the
  // non-ideality terms. The two 1:1 complexes get 4.8 and 4.8 × 1.13 = 5.424.
  ExpectSame(SwIsothermCalculateABC2Site_indep, [&](CExperiment* x) {
    IsothermCalculateABC2Site_indep(x, A, B, SHetAB, SHetAB * SHetAB2AB, SHetABB, A, B, 0, 0);
  });
  // The order is by component here: A and its dimer, then B and its dimer, then the mixed
  // complexes by size.
  ExpectSame(SwIsothermCalculateAABBCC2Site, [&](CExperiment* x) {
    IsothermCalculateAABBCC2Site(x, A, SHetAA, B, SHetBB, SHetAB, SHetAAB, SHetABB, SHetAABB, A, B,
                                 0, 0);
  });
  // SHetABC is a weight in its own right here, 11.1, and its second form gets 11.1 × 1.27. A third
  // incompetent weight joins for C, which leaves one trailing zero.
  ExpectSame(SwIsothermCalculateHetABBCCTriple, [&](CExperiment* x) {
    IsothermCalculateHetABBCCTriple(x, A, B, C, SHetAB, SHetAB * SHetAB2AB, SHetABB, SHetBC,
                                    SHetABC, SHetABC * SHetAB2Cratio, SHetBABC,
                                    SHetBABC * RSHetCBAB, SHetCBABC, A, B, C, 0);
  });
  // Unlike in the triple above, SHetABC acts as a factor on SHetBC, and SHetAB2Cratio is handed
  // over unmultiplied as a value of its own.
  ExpectSame(SwIsothermCalculateABC2Site_comp, [&](CExperiment* x) {
    IsothermCalculateHetABC2Site_comp(x, A, B, C, SHetAB, SHetAB * SHetAB2AB, SHetABB, SHetBC,
                                      SHetBC * SHetABC, SHetAB2Cratio, A, B, C, 0);
  });
  // The macroscopic form takes one weight for each stoichiometry, so neither SHetAB2AB nor SHetABC
  // appears.
  ExpectSame(SwIsothermCalculateABC2Site_compMACRO, [&](CExperiment* x) {
    IsothermCalculateHetABC2Site_compMACRO(x, A, B, C, SHetAB, SHetABB, SHetBC, SHetAB2Cratio, A, B,
                                           C, 0);
  });
  ExpectSame(SwIsothermCalculateABC2Site_comp2, [&](CExperiment* x) {
    IsothermCalculateHetABC2Site_comp2(x, A, B, C, SHetAB, SHetAB * SHetAB2AB, SHetABB, SHetBC,
                                       SHetBC * SHetABC, SHetAB2Cratio, SHetBABC,
                                       SHetBABC * RSHetCBAB, A, B, C, 0);
  });
  // Complex-only: free and incompetent weights 0, the switch set for the call.
  ExpectSame(SwComplexIsothermCalculateAABC2Site, [&](CExperiment* x) {
    // The core reads this global, so the lambda has to set it as the wrapper does. It is cleared
    // straight after the call, or the next comparison would run in complex-only mode.
    SimComplexOnlyVisible = true;
    // The homodimer AA keeps its weight: it counts as a complex, while free A and B do not.
    IsothermCalculateAABC2Site(x, 0, SHetAA, 0, SHetAB, SHetAAB, SHetAABB, 0, 0, 0, 0);
    SimComplexOnlyVisible = false;
  });
  // Signal fraction: complexes 1.
  ExpectSame(SwSigFractComplxIsothermCalculateHetABCTriple, [&](CExperiment* x) {
    IsothermCalculateHetABCTriple(x, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0);
  });
}

TEST_F(WrappersTest, BufferFactorsAndNonIdeality) {
  // Outside the evaluation's buffer conversion: s × S20ToSapp(1), masses × the buoyancy factor.
  CExperiment probe;
  probe.VBAR = 0.75f;
  probe.fBufferDensity = 1.05f;
  probe.fBufferViscosity *= 1.3f;
  // Both factors come from the experiment's own conversion methods, so this checks that wrappers
  // apply them, not that the formulas are right.
  const double fs = probe.S20ToSapp(1.0);
  const double fm = probe.Mbuoy20ToMbuoyapp(1.0f, probe.VBAR, probe.fBufferDensity);
  // A factor of 1 would let a wrapper that ignores the buffer pass, so the test stops here if the
  // settings above have no effect.
  ASSERT_NE(fs, 1.0);
  ASSERT_NE(fm, 1.0);
  // f is captured by copy because the parameter it refers to may be gone when the returned lambda
  // runs; probe outlives both and is taken by reference.
  auto withBuffer = [&](const std::function<void(CExperiment*)>& f) {
    return [&, f](CExperiment* x) {
      x->VBAR = probe.VBAR;
      x->fBufferDensity = probe.fBufferDensity;
      x->fBufferViscosity = probe.fBufferViscosity;
      f(x);
    };
  };
  ExpectSame(
      withBuffer(SwIsothermCalculateABC),
      [&](CExperiment* x) {
        IsothermCalculateABC(x, fs * SHetA, fs * SHetB, fs * SHetAB, fs * SHetA, fs * SHetB, 0, 0);
      },
      false);
  const double mA = AssocMassA, mB = AssocMassB, mC = AssocMassC;
  ExpectSame(
      withBuffer(MwIsothermCalculateHetABBCCTriple),
      [&](CExperiment* x) {
        // Isomers share a mass, so the s-value ratios have no counterpart: both AB forms weigh A +
        // B, and the largest complex A + 2B + 2C = 144000 before scaling.
        IsothermCalculateHetABBCCTriple(
            x, fm * mA, fm * mB, fm * mC, fm * (mA + mB), fm * (mA + mB), fm * (mA + 2 * mB),
            fm * (mB + mC), fm * (mA + mB + mC), fm * (mA + mB + mC), fm * (mA + 2 * mB + mC),
            fm * (mA + 2 * mB + mC), fm * (mA + 2 * mB + 2 * mC), fm * mA, fm * mB, fm * mC, 0);
      },
      false);
  // With the buffer conversion made: plain masses, except Mw of A + B.
  ExpectSame(MwIsothermCalculateABC2Site, [&](CExperiment* x) {
    IsothermCalculateABC2Site(x, mA, mB, mA + mB, mA + 2 * mB, mA, mB, 0, 0);
  });
  // The buffer argument stays true, yet fm is expected on every mass. withBuffer is needed so that
  // the wrapper sees the settings fm was computed from.
  ExpectSame(withBuffer(MwIsothermCalculateABC), [&](CExperiment* x) {
    IsothermCalculateABC(x, fm * mA, fm * mB, fm * (mA + mB), fm * mA, fm * mB, 0, 0);
  });
  // Non-ideal sedimentation of two-component models: 10^logkcdepsmgml × molar mass.
  bNonidealHeteroAssoc = true;
  // 10^-2 = 0.01, so the expected terms are 0.01 × 30000 = 300 for A and 450 for B.
  logkcdepsmgml = -2;
  ExpectSame(SwIsothermCalculateABTrimer, [&](CExperiment* x) {
    IsothermCalculateABTrimer(x, SHetA, SHetB, SHetAB, SHetABB, SHetABBB, SHetA, SHetB, 0.01 * mA,
                              0.01 * mB);
  });
  // The non-ideality flag is still set, but a three-component model must keep its last argument at
  // 0.
  ExpectSame(SwIsothermCalculateABC_comp, [&](CExperiment* x) {
    IsothermCalculateHetABCTriple_comp(x, SHetA, SHetB, SHetC, SHetAB, SHetAC, SHetA, SHetB, SHetC,
                                       0);
  });
  // Molar-mass averages ignore the flag as well, although this model has two components.
  ExpectSame(MwIsothermCalculateABC2Site_indep, [&](CExperiment* x) {
    IsothermCalculateABC2Site_indep(x, mA, mB, mA + mB, mA + mB, mA + 2 * mB, mA, mB, 0, 0);
  });
}

TEST_F(WrappersTest, SignalFractionOfTightBindingWithExcessB) {
  // K times 1e-6 M is 1e6, so practically all A is bound and AB equals total A. The expected
  // fraction is 5e-6 / 13e-6, about 0.385, with the unbound 4e-6 M of B only in the denominator.
  logHetKa = 12;
  CExperiment x;
  FillIsotherm(x, 1, {{1e-6, 5e-6, 0}});
  x.xExtinctionCoeffA = 3;
  x.xExtinctionCoeffB = 2;
  SwSigFractComplxIsothermCalculateABC(&x);
  EXPECT_NEAR(x.ppAFit[1][1], (3 + 2) * 1e-6 / (3 * 1e-6 + 2 * 5e-6), 1e-6);
}

// Every wrapper leaves both switches clear.
TEST_F(WrappersTest, NoWrapperLeavesASwitchSet) {
  // The list macro is defined twice, first with a core argument it ignores, then with the suffix
  // alone and a Pop wrapper added. Each expansion ends in a comma, so the pieces join into one
  // initialiser.
  std::vector<void (*)(CExperiment*)> all = {
      PopIsothermCalculateABC,
      PopIsothermCalculateABC2Site,
      PopIsothermCalculateABTrimer,
      PopIsothermCalculateHetABCTriple,
      PopIsothermCalculateABC_comp,
#define VELCARO_LIST(suffix, core)                                 \
  SwIsothermCalculate##suffix, SwComplexIsothermCalculate##suffix, \
      SwSigFractComplxIsothermCalculate##suffix, MwIsothermCalculate##suffix,
      VELCARO_HETERO_WRAPPERS(VELCARO_LIST)
#undef VELCARO_LIST
#define VELCARO_LIST(suffix)                                                                     \
  PopIsothermCalculate##suffix, SwIsothermCalculate##suffix, SwComplexIsothermCalculate##suffix, \
      SwSigFractComplxIsothermCalculate##suffix, MwIsothermCalculate##suffix,
          VELCARO_LIST(HomoAssoc) VELCARO_LIST(HomoAssocMoDiTe) VELCARO_LIST(HomoMN)
#undef VELCARO_LIST
              FluoroSSBindCalcABC,
      FluoroSSBindCalcABTrimer,
      FluoroSSBindCalcABC2Site,
      FluoroSSBindCalcABC2Site_indep,
      FluoroSSBindCalcABC_comp,
      FluoroSSBindCalcABC2Site_comp,
      FluoroSSBindCalcABC2Site_compMACRO,
      FluoroSSBindCalcABC2Site_comp2,
      AnisotropyBindCalcABC,
      AnisotropyBindCalcABC2Site,
      AnisotropyBindCalcABC2Site_indep,
      AnisotropyBindCalcABC_comp,
      AnisotropyBindCalcABC2Site_comp,
      AnisotropyBindCalcABC2Site_compMACRO,
      AnisotropyBindCalcABC2Site_comp2,
      SURFBINDCalcABC,
      SURFBINDCalcABC2Site,
      SURFBINDCalcHetABCTriple,
      SURFBINDCalcABC2Site_compMACRO_compAllCZero,
      SPRSurfCompCalcABC,
      SPRSurfCompCalcABC2Site,
      SPRSurfCompCalcABC2Site_indep,
      SPRSurfCompCalcABTrimer,
      SPRSurfCompCalcAABC2Site,
      SPRSurfCompCalcAABBCC2Site,
      SPRSurfCompCalcAABBCCHomoHetero,
      SPRSurfCompCalcHetABCTriple,
      SPRSurfCompCalcHetABBCTriple,
      SPRSurfCompCalcHetABBCCTriple,
      SPRSurfCompCalcHetABC_comp,
      SPRSurfCompCalcABC2Site_comp,
      SPRSurfCompCalcABC2Site_compMACRO,
      GilbertSwIsothermCalculateABC,
      GilbertPopIsothermCalculateABC,
      GilbertSwIsothermCalculateABC2Site,
      GilbertPopIsothermCalculateABC2Site,
      GilbertSwIsothermCalculateABC2Site_compAllCZero,
      GilbertPopIsothermCalculateABC2Site_compAllCZero,
      GilbertSwIsothermCalculateABC2Site_compMACROAllCZero,
      GilbertPopIsothermCalculateABC2Site_compMACROAllCZero,
      GilbertSwIsothermCalculateABC2Site_indepINDISTING,
      GilbertPopIsothermCalculateABC2Site_indepINDISTING,
      GilbertSwIsothermCalculateABTrimer,
      GilbertPopIsothermCalculateABTrimer};
  // These replace the values from SetUp and rise with size: both free species lie below AB, and AB
  // below ABB and ABBB.
  SHetAB = 9;
  SHetABB = 11;
  SHetABBB = 12;
  SHetA = 4;
  SHetB = 6;
  for (auto wrapper : all) {
    CExperiment x;
    FillIsotherm(x, 4, pts);
    // Clearing before each call pins a leftover switch on the wrapper that set it, not on those
    // that follow.
    bPartialPop = SimComplexOnlyVisible = false;
    wrapper(&x);
    EXPECT_FALSE(bPartialPop);
    EXPECT_FALSE(SimComplexOnlyVisible);
    // Only the first point is checked, and only for being a finite number; the value itself is not
    // compared.
    EXPECT_TRUE(std::isfinite(x.ppAFit[1][1]));
  }
}

}  // namespace
