// Heats of A + B <-> AB titrations against independent truth: a table computed offline with
// NumPy from the single-site closed form (tests/fixtures/itc/generate_ab_heats.py: both
// cell-volume schemes and directions, K 1e4 to 1e9, incompetent fractions, corrections,
// baseline and slope), the published small-injection isotherm, and the limit of very tight
// binding; then the edge cases of the procedure every calculator shares.
#include <cmath>
#include <vector>

#include "itc/heat_calculators.h"
#include "itc/heat_skeleton.h"
#include "itc/state.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "titration_fixture.h"

namespace {

using namespace itc_test;

class ABHeatsTest : public TitrationTest {
 protected:
  // logHetKa, HetEnthalpyAB and a fresh titration of schedule s.
  void Prepare(CExperiment& x, const Schedule& s, double K, double dH) {
    MakeTitration(x, s);
    logHetKa = static_cast<float>(std::log10(K));
    HetEnthalpyAB = static_cast<float>(dH);
  }
};

TEST_F(ABHeatsTest, FollowTheOfflineReferenceTable) {
  const std::vector<ReferenceCase> cases = ReadReferenceHeats();
  ASSERT_EQ(cases.size(), 13u);
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ResetAllState();
    CExperiment x;
    Schedule s;
    s.V0 = float(c.V0);
    s.M0 = float(c.M0);
    s.X0 = float(c.X0);
    s.v.assign(c.v.begin(), c.v.end());
    s.unmixed = c.unmixed;
    Prepare(x, s, c.K, c.dH);
    x.bITCTitrateBintoA = c.BintoA;
    x.bITCTitrateAintoB = !c.BintoA;
    (c.localA ? x.ITCLocalIncompA : IncompetentFractA) = float(c.fA);
    x.bITCLocalIncompA = c.localA;
    (c.localB ? x.ITCLocalIncompB : IncompetentFractB) = float(c.fB);
    x.bITCLocalIncompB = c.localB;
    CtotHetACorrection = c.corrA;
    CtotHetBCorrection = c.corrB;
    bIsothermCorrectionWarned = true;
    x.ITCCellConcCorrFactor = float(c.cellcorr);
    x.ITCSyringConcCorrFactor = float(c.syrcorr);
    x.ITCBaseline = float(c.baseline);
    x.ITCBaselineSlope = float(c.slope);
    ITCCalcABC(&x);
    const std::vector<double> fit = Fit(x);
    ASSERT_EQ(fit.size(), c.q.size());
    // Single precision, also of the baseline and slope terms added to the heat (the slope's
    // up to 1000 x slope x 3).
    const double added = 1e-6 * (std::fabs(c.baseline) + 3000 * std::fabs(c.slope));
    for (size_t i = 0; i < fit.size(); ++i)
      EXPECT_NEAR(fit[i], c.q[i], 1e-5 * std::fabs(c.q[i]) + 1e-6 + added) << "injection " << i + 1;
  }
}

TEST_F(ABHeatsTest, AnchorValuesOfBothSchemes) {
  struct Anchor {
    bool unmixed;
    int injection;
    double heat;  // cal/mol of injectant
  };
  const Anchor anchors[] = {{true, 1, -9027.83},  {true, 2, -8886.88},  {true, 15, -3442.20},
                            {true, 30, -424.72},  {false, 1, -8996.01}, {false, 15, -3517.04},
                            {false, 30, -609.43}};
  for (const Anchor& a : anchors) {
    CExperiment x;
    Schedule s;
    s.unmixed = a.unmixed;
    Prepare(x, s, 1e6, -10);
    ITCCalcABC(&x);
    EXPECT_NEAR(x.ppAFit[1][a.injection], a.heat, 0.005) << a.unmixed << " " << a.injection;
  }
}

TEST_F(ABHeatsTest, TightBindingFirstInjectionIsTheEnthalpy) {
  CExperiment x;
  Prepare(x, Schedule{}, 1e12, -10);
  ITCCalcABC(&x);
  EXPECT_NEAR(x.ppAFit[1][1], -10000.0, 1e-6 * 10000);
}

// Wiseman, Williston, Brandts and Lin (1989): dQ/dXt = ΔH [1/2 + (1 − Xr − r) /
// (2 sqrt((1 + Xr + r)² − 4 Xr))], Xr the molar ratio, r = 1/(K Mt); evaluated at the middle
// of each 0.02 µL injection.
TEST_F(ABHeatsTest, SmallInjectionsFollowTheWisemanIsotherm) {
  const int n = 1500;
  const double V0 = 1400, M0 = 10, X0 = 1000, v = 0.02, dH = -10;
  for (double K : {1e7, 1e8, 1e9}) {
    SCOPED_TRACE(K);
    CExperiment x;
    Schedule s;
    s.M0 = float(M0);
    s.X0 = float(X0);
    s.v.assign(n, float(v));
    Prepare(x, s, K, dH);
    ITCCalcABC(&x);
    auto cell = [&](int k) { return M0 * (1 - k * v / (2 * V0)) / (1 + k * v / (2 * V0)); };
    auto titrant = [&](int k) { return X0 * (k * v / V0) / (1 + k * v / (2 * V0)); };
    for (int i = 1; i <= n; ++i) {
      const double Xr = 0.5 * (titrant(i - 1) / cell(i - 1) + titrant(i) / cell(i));
      const double Mt = 0.5 * (cell(i - 1) + cell(i)) * 1e-6;
      const double r = 1 / (K * Mt);
      const double wiseman =
          1000 * dH * (0.5 + (1 - Xr - r) / (2 * std::sqrt((1 + Xr + r) * (1 + Xr + r) - 4 * Xr)));
      ASSERT_NEAR(x.ppAFit[1][i], wiseman, 1e-3 * std::fabs(1000 * dH)) << "injection " << i;
    }
  }
}

TEST_F(ABHeatsTest, DirectionFlags) {
  CExperiment reference, both, none;
  Prepare(reference, Schedule{}, 1e6, -10);
  ITCCalcABC(&reference);
  // Both flags: B into A wins.
  Prepare(both, Schedule{}, 1e6, -10);
  both.bITCTitrateAintoB = true;
  ITCCalcABC(&both);
  EXPECT_EQ(Fit(both), Fit(reference));
  // Neither flag: zero heats, while the data are still renormalised.
  Prepare(none, Schedule{}, 1e6, -10);
  none.bITCTitrateBintoA = false;
  none.ppADataRef[1] = vector(1, 30);
  for (int i = 1; i <= 30; ++i) none.ppADataRef[1][i] = -3.0f;
  none.ITCSyringConcCorrFactor = 2;
  ITCCalcABC(&none);
  for (int i = 1; i <= 30; ++i) {
    EXPECT_EQ(none.ppAFit[1][i], 0.0f);
    EXPECT_FLOAT_EQ(none.ppAData[1][i], -3.0f / (200.0f * 10.0f * 1e-6f));
  }
}

TEST_F(ABHeatsTest, StoredConcentrationsIgnoreTheCellCorrectionButNotTheSyringeCorrection) {
  CExperiment plain, cell, syringe;
  for (CExperiment* x : {&plain, &cell, &syringe}) {
    Prepare(*x, Schedule{}, 1e6, -10);
    x->bITCRecalcConcs = false;
  }
  cell.ITCCellConcCorrFactor = 0.7f;
  syringe.ITCSyringConcCorrFactor = 1.25f;
  for (CExperiment* x : {&plain, &cell, &syringe}) ITCCalcABC(x);
  EXPECT_EQ(Fit(cell), Fit(plain));
  for (int i = 1; i <= 30; ++i) EXPECT_FLOAT_EQ(syringe.ppAFit[1][i], plain.ppAFit[1][i] / 1.25f);
}

// A correction of 1.2 on A counts only once the user confirmed it; then A is 1.2 times as
// active, as if the cell held 1.2 times as much A.
TEST_F(ABHeatsTest, ConcentrationCorrectionShiftsTheFractionOnceConfirmed) {
  CExperiment plain, corrected, scaled;
  for (CExperiment* x : {&plain, &corrected, &scaled}) Prepare(*x, Schedule{}, 1e6, -10);
  scaled.ITCCellConcCorrFactor = 1.2f;
  ITCCalcABC(&plain);
  ITCCalcABC(&scaled);
  CtotHetACorrection = 1.2;
  ITCCalcABC(&corrected);
  EXPECT_EQ(Fit(corrected), Fit(plain));
  bIsothermCorrectionWarned = true;
  ITCCalcABC(&corrected);
  for (int i = 1; i <= 30; ++i)
    EXPECT_NEAR(corrected.ppAFit[1][i], scaled.ppAFit[1][i], 1e-4 * std::fabs(scaled.ppAFit[1][i]));
}

// The slope term is 1000 x slope x the molar ratio after the injection, the ratio as the cell
// factor makes it (the titrant over the corrected cell concentration), not the abscissa as it
// was: a slope belongs to the factor it was computed with.
TEST_F(ABHeatsTest, SlopeAddsThousandTimesSlopeTimesMolarRatio) {
  for (float factor : {1.0f, 1.25f}) {
    SCOPED_TRACE(factor);
    CExperiment plain, sloped;
    Prepare(plain, Schedule{}, 1e6, -10);
    Prepare(sloped, Schedule{}, 1e6, -10);
    plain.ITCCellConcCorrFactor = sloped.ITCCellConcCorrFactor = factor;
    sloped.ITCBaselineSlope = 0.3f;
    ITCCalcABC(&plain);
    ITCCalcABC(&sloped);
    for (int i = 1; i <= 30; ++i) {
      // Unmixed neck: after S = 10 i uL of 1400, the titrant X0 (S/V0) / (1 + S/2V0) over the
      // cell's f M0 (1 - S/2V0) / (1 + S/2V0).
      const double S = 10.0 * i, ratio = 100 * S / 1400 / (factor * 10 * (1 - S / 2800));
      EXPECT_NEAR(sloped.ppAFit[1][i] - plain.ppAFit[1][i], 1000 * 0.3 * ratio, 2e-3) << i;
    }
  }
}

TEST_F(ABHeatsTest, KeyPressSetsTheInterruptAndTheCalculationCompletes) {
  CExperiment x;
  Prepare(x, Schedule{}, 1e6, -10);
  platform::ThisThreadQueue().Post(platform::KeyDownMsg(0, 'A'));
  platform::ThisThreadQueue().Post(platform::KeyUpMsg(0, 'A'));
  BKBINTERRUPT = false;
  ITCCalcABC(&x);
  EXPECT_TRUE(BKBINTERRUPT);
  EXPECT_LT(x.ppAFit[1][30], 0.0f);
}

// The readers accept 10,000 injections: the states before and after all of them fit the work
// arrays; a longer data set is refused.
TEST_F(ABHeatsTest, LargestDataSetFitsTheWorkArrays) {
  CExperiment x;
  Schedule s;
  s.v.assign(kITCMaxInjections, 0.03f);
  Prepare(x, s, 1e6, -10);
  ITCCalcABC(&x);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_FALSE(BKBINTERRUPT);
  EXPECT_GT(UseInjConc[kITCMaxInjections + 1], UseInjConc[kITCMaxInjections]);
  EXPECT_LT(x.ppAFit[1][kITCMaxInjections], 0.0f);

  CExperiment longer;
  s.v.assign(kITCMaxInjections + 1, 0.03f);
  Prepare(longer, s, 1e6, -10);
  ITCCalcABC(&longer);
  EXPECT_TRUE(BKBINTERRUPT);
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_NE(ui().LogOf("messagebox")[0].text.find("at most 10000 injections"), std::string::npos);
}

// Volumes that are not positive, a syringe concentration corrected to 0 or missing stored
// concentrations give no heats, stop the run and are reported once per command.
TEST_F(ABHeatsTest, ImpossibleTitrationsAreRefusedOncePerCommand) {
  struct Case {
    const char* what;
    void (*spoil)(CExperiment&);
  };
  const Case cases[] = {
      {"cell volume", [](CExperiment& x) { x.ITCcellvolume = 0; }},
      {"injection volume", [](CExperiment& x) { x.ITCinjvol[7] = -2; }},
      {"injection volume", [](CExperiment& x) { x.ITCinjvol[1] = 0; }},
      {"syringe concentration", [](CExperiment& x) { x.ITCSyringConcCorrFactor = 0; }},
      {"stored concentrations",
       [](CExperiment& x) {
         x.bITCRecalcConcs = false;
         free_vector(x.ITCcellconc, 1, 1);
         x.ITCcellconc = nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTitrationWarnings();
    ui().ClearLog();
    BKBINTERRUPT = false;
    CExperiment first, second;
    for (CExperiment* x : {&first, &second}) {
      Prepare(*x, Schedule{}, 1e6, -10);
      for (int i = 1; i <= 30; ++i) x->ppAFit[1][i] = 99;
      c.spoil(*x);
      ITCCalcABC(x);
      for (int i = 1; i <= 30; ++i) EXPECT_EQ(x->ppAFit[1][i], 0.0f);
    }
    EXPECT_TRUE(BKBINTERRUPT);
    const auto boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("cannot calculate the heats of ITC #1"), std::string::npos);
    EXPECT_NE(boxes[0].text.find(c.what), std::string::npos) << boxes[0].text;
  }
}

}  // namespace
