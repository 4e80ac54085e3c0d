// The frame of the equilibrium profiles: σ and the single-species profile against values
// computed offline, the cell geometries, scan order, stretch, the three outputs, the
// non-participating species, the species visualisation and the key-press poll.
#include <gtest/gtest.h>

#include <cmath>

#include "distribution/state.h"
#include "evaluation/state.h"
#include "massaction/sedeq_frame.h"
#include "massaction/sedeq_profiles.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "sedeq_experiment.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using sedeq_test::EqExperiment;
using sedeq_test::ScanSpec;
using sedeq_test::SectorFactor;
using sedeq_test::Sigma;

class SedEqFrameTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    // The base runs first, so that nothing it resets can undo the flag set below.
    VelcaroTest::SetUp();
    bAutoVaryConc = false;  // data radii unless a test asks for the common grid
  }
};

// One species: loading conc / sector factor × its exponential, in long double.
long double SingleSpecies(long double conc, long double M, long double sigma, long double r,
                          long double men, long double bot, long double r0) {
  // Dividing by the sector factor makes the r-weighted mean from men to bot equal conc. The
  // reference radius cancels between factor and exponential, so r0 affects only the size of the
  // intermediate numbers.
  return conc / SectorFactor(M, sigma, r0, men, bot) * std::exp(M * sigma * (r * r - r0 * r0));
}

TEST_F(SedEqFrameTest, SingleSpeciesMatchesValuesComputedOffline) {
  // Mb 1e4, 20 °C, meniscus 6.8, bottom 7.2, loading 1 (values from an independent program;
  // printed to six digits they read 5.07193, 0.393842, 0.0328650, 1.75876, 3.01139).
  EXPECT_NEAR(SedEqSigma(20000.0f, 20.0f), 8.998346e-5, 1e-11);
  EqExperiment xp({{20000}, {10000}, {15000}}, 3);
  for (int s = 1; s <= 3; ++s) xp.SetRadii(s, {6.8f, 7.0f, 7.2f});
  SedEqCalculate(xp.get(), 1e4, 1.0);
  struct Expected {
    int set, point;
    double value;
  };
  // Points count from 0 here: 0 is the meniscus, 2 the bottom. The rows of scan 1 can be checked
  // by hand: 1e4 · 8.998e-5 · (7.2² − 6.8²) is about 5.039, and exp(5.039), about 154.3, is the
  // ratio of 5.0719 to 0.032865.
  const Expected table[] = {{1, 2, 5.071933994}, {1, 1, 0.3938419448}, {1, 0, 0.03286500769},
                            {2, 2, 1.758763814}, {3, 2, 3.011393519}};
  for (const Expected& e : table)
    EXPECT_NEAR(xp.Fit(e.set)[e.point], e.value, 2e-6 * e.value) << e.set << " " << e.point;

  // Results at the data radii add to what the fit row holds, so it is cleared first. A buoyant
  // mass of 0 gives exponent 0 and factor 1, hence exactly the loading at each radius.
  xp.ClearFit();
  SedEqCalculate(xp.get(), 0.0, 1.0);
  for (int s = 1; s <= 3; ++s)
    for (float v : xp.Fit(s)) EXPECT_EQ(v, 1.0f);
}

TEST_F(SedEqFrameTest, CellGeometries) {
  EqExperiment xp({{20000}}, 5);
  const long double sigma = Sigma(20000, 20);
  // Without a centerpiece the loading concentration is the one at the reference radius.
  xp->Centerpiece = NOCENTERPIECE;
  SedEqCalculate(xp.get(), 8000, 0.5);
  const std::vector<float> r = xp.Radii(1);
  for (int i = 0; i < 5; ++i) {
    const long double want = 0.5L * std::exp(8000 * sigma * ((long double)r[i] * r[i] - (long double)7.2f * 7.2f));
    EXPECT_NEAR(xp.Fit(1)[i], want, 1e-6 * want);
  }
  // The last radius is the reference radius, where the exponential is 1 and the loading itself
  // remains.
  EXPECT_FLOAT_EQ(xp.Fit(1)[4], 0.5f);
  // A floating species (negative buoyant mass) falls towards the bottom; nothing is refused.
  xp->Centerpiece = DOUBLESECTOR;
  xp.ClearFit();
  SedEqCalculate(xp.get(), -5000, 1.0);
  for (int i = 1; i < 5; ++i) EXPECT_LT(xp.Fit(1)[i], xp.Fit(1)[i - 1]);
  // A cell without an averaging rule: its message once, and a finite profile (factor 1).
  xp->Centerpiece = SINGLESECTOR;
  xp.ClearFit();
  SedEqCalculate(xp.get(), 8000, 0.5);
  SedEqCalculate(xp.get(), 8000, 0.5);
  EXPECT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, "centerpiece type not implemented");
  // Each call contributes 0.5 at the bottom, and the two calls add up to 1.0. The message count
  // above stays at 1 although the profile was computed twice.
  EXPECT_FLOAT_EQ(xp.Fit(1)[4], 1.0f);
}

TEST_F(SedEqFrameTest, ScansOutOfTimeOrderKeepTheirOwnConditions) {
  // Scan 1 ran last: each scan is computed with its own speed, temperature and stretch.
  const std::vector<ScanSpec> scans = {{25000, 4, 0.004f}, {9000, 20, 0.0f}, {16000, 10, 0.002f}};
  EqExperiment xp(scans, 7);
  // The index is the position in time and the value is the scan number, so the order of running is
  // 2, 3, 1. Confusing the two would give scans the speed or stretch of a neighbour.
  xp->CTIMEORDER[1] = 2;
  xp->CTIMEORDER[2] = 3;
  xp->CTIMEORDER[3] = 1;
  bWithNonPartiSpec = true;
  SimNonPartiBuoyantMass = 3000;
  // Entry 0 is filler; scan s takes entry s.
  pSimNonPartiConcs = {0.0, 0.1, 0.2, 0.3};
  SedEqCalculate(xp.get(), 12000, 0.8);
  SedEqAddNonPartiSpec(xp.get());
  for (int s = 1; s <= 3; ++s) {
    const ScanSpec& sc = scans[s - 1];
    const long double sigma = Sigma(sc.rpm, sc.tempC);
    // The ends move with the stretch while the reference radius stays at the unstretched 7.2.
    const long double men = (long double)6.8f + sc.stretch, bot = (long double)7.2f + sc.stretch,
                      r0 = 7.2f;
    const std::vector<float> r = xp.Radii(s), fit = xp.Fit(s);
    for (size_t i = 0; i < r.size(); ++i) {
      // Mass conservation is not switched on in this test, so the second term is a concentration
      // at the reference radius and is not divided by a sector factor.
      const long double want = SingleSpecies(0.8L, 12000, sigma, r[i], men, bot, r0) +
                               pSimNonPartiConcs[s] * std::exp(3000 * sigma * ((long double)r[i] * r[i] - r0 * r0));
      EXPECT_NEAR(fit[i], want, 1e-6 * want) << s << " " << i;
    }
  }
}

TEST_F(SedEqFrameTest, OnlyMultiSpeedExperimentsAreStretched) {
  for (EXPERIMENTTYPE type : {MULTISEDEQ, SEDEQUILIBRIUM}) {
    EqExperiment xp({{20000, 20, 0.01f}}, 2, 6.8f, 7.2f, type);
    xp.SetRadii(1, {7.2f});  // the reference radius: the amplitude itself
    SedEqCalculate(xp.get(), 10000, 1.0);
    const long double sigma = Sigma(20000, 20);
    // Both types carry the same stretch of 0.01, but only for MULTISEDEQ may it move the limits of
    // the average. At 7.2 the exponential is 1, so the fit shows the reciprocal of the factor and
    // nothing else.
    const long double stretch = type == MULTISEDEQ ? 0.01f : 0.0f;
    const long double want = 1.0L / SectorFactor(10000, sigma, 7.2f, 6.8f + stretch, 7.2f + stretch);
    EXPECT_NEAR(xp.Fit(1)[0], want, 1e-6 * want) << type;
  }
}

TEST_F(SedEqFrameTest, CommonGridIsReplacedByTheModelAndAddedToByTheNonParticipatingSpecies) {
  EqExperiment xp({{20000}, {30000}}, 4);
  xp.MakeCommonGrid(9);
  bAutoVaryConc = true;
  // Stale values that must be gone afterwards: on the common grid the model overwrites the
  // component's row, unlike the adding at the data radii.
  for (int s = 1; s <= 2; ++s)
    for (int i = 1; i <= 9; ++i) xp->pppACommonLammFitData[1][s][i] = 99.0f;
  xp->XPCurrentComponent = 1;
  SedEqCalculate(xp.get(), 9000, 0.7);
  const std::vector<float> grid = xp.Grid();
  std::vector<std::vector<float>> model;
  for (int s = 1; s <= 2; ++s) {
    const long double sigma = Sigma(s == 1 ? 20000 : 30000, 20);
    const long double amp = 0.7L / SectorFactor(9000, sigma, 7.2f, 6.8f, 7.2f);
    // The stored local concentration is the amplitude at the reference radius, after division by
    // the factor, and not the loading passed in.
    EXPECT_FLOAT_EQ(xp->ppMultiLocalConcentrations[s][1], static_cast<float>(amp));
    model.push_back(xp.CommonRow(1, s));
    for (int i = 0; i < 9; ++i)
      EXPECT_NEAR(model.back()[i], SingleSpecies(0.7L, 9000, sigma, grid[i], 6.8f, 7.2f, 7.2f),
                  1e-6);
  }
  for (float v : xp.Fit(1)) EXPECT_EQ(v, 0.0f);  // the data radii are not touched

  // Off, the non-participating species changes nothing but the plain-mass-action flag.
  bMCForIsotherm = true;
  // The call comes with the option still off, so the row is compared for exact equality with the
  // copy taken before.
  SedEqAddNonPartiSpec(xp.get());
  EXPECT_FALSE(bMCForIsotherm);
  EXPECT_EQ(xp.CommonRow(1, 1), model[0]);
  // On, with mass conservation: the loading divided by its factor, added to the model.
  bWithNonPartiSpec = true;
  bSedEqMassConservation = true;
  SimNonPartiBuoyantMass = 2000;
  // With mass conservation a single loading, entry 1, serves both scans; without it the scan-order
  // test above needs one entry per scan.
  pSimNonPartiConcs = {0.0, 0.25};
  SedEqAddNonPartiSpec(xp.get());
  for (int s = 1; s <= 2; ++s) {
    const long double sigma = Sigma(s == 1 ? 20000 : 30000, 20);
    const std::vector<float> row = xp.CommonRow(1, s);
    for (int i = 0; i < 9; ++i)
      EXPECT_NEAR(row[i], model[s - 1][i] + SingleSpecies(0.25L, 2000, sigma, grid[i], 6.8f, 7.2f, 7.2f),
                  1e-6);
  }
}

TEST_F(SedEqFrameTest, TwoSpeciesFillTheirOwnSlotsOnTheGridAndAddUpAtTheDataRadii) {
  EqExperiment xp({{20000}}, 6);
  xp.MakeCommonGrid(6);
  bAutoVaryConc = true;
  // The current component selects both the grid row and the local concentration slot, so the
  // second species must not disturb the first.
  xp->XPCurrentComponent = 1;
  SedEqCalculate(xp.get(), 9000, 0.4);
  xp->XPCurrentComponent = 2;
  SedEqCalculate(xp.get(), 30000, 0.6);
  const long double sigma = Sigma(20000, 20);
  EXPECT_FLOAT_EQ(xp->ppMultiLocalConcentrations[1][1],
                  static_cast<float>(0.4L / SectorFactor(9000, sigma, 7.2f, 6.8f, 7.2f)));
  EXPECT_FLOAT_EQ(xp->ppMultiLocalConcentrations[1][2],
                  static_cast<float>(0.6L / SectorFactor(30000, sigma, 7.2f, 6.8f, 7.2f)));
  const std::vector<float> one = xp.CommonRow(1, 1), two = xp.CommonRow(2, 1);

  // The same two species at the data radii, where both calls go into one fit row. Grid and data
  // radii are six points each over the same unstretched range, so the sums can be compared index
  // by index.
  bAutoVaryConc = false;
  xp->XPCurrentComponent = 1;
  SedEqCalculate(xp.get(), 9000, 0.4);
  xp->XPCurrentComponent = 2;
  SedEqCalculate(xp.get(), 30000, 0.6);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(xp.Fit(1)[i], one[i] + two[i], 1e-6 * (one[i] + two[i]));
}

TEST_F(SedEqFrameTest, DistributionKernelReplacesTheGridPointsUnitSignal) {
  for (bool hybrid : {false, true}) {
    EqExperiment xp({{20000}, {12000}}, 4);
    xp.MakeCommonGrid(5);
    xp.MakeDistributionKernel(3, hybrid);
    bMixContiDisc = hybrid;
    bSimForDistribution = true;
    // Selects the distribution point whose kernel rows are written. Point 1 is checked below to
    // have stayed zero, as are the component row and the fit.
    CurrentMNumber = 2;
    SedEqCalculate(xp.get(), 7000, 1.0);
    const std::vector<float> grid = xp.Grid();
    for (int s = 1; s <= 2; ++s) {
      const long double sigma = Sigma(s == 1 ? 20000 : 12000, 20);
      const std::vector<float> row = xp.KernelRow(2, s);
      for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(row[i], SingleSpecies(1, 7000, sigma, grid[i], 6.8f, 7.2f, 7.2f), 1e-6);
      for (float v : xp.KernelRow(1, s)) EXPECT_EQ(v, 0.0f);
      for (float v : xp.CommonRow(1, s)) EXPECT_EQ(v, 0.0f);
      for (float v : xp.Fit(s)) EXPECT_EQ(v, 0.0f);
    }
  }
}

TEST_F(SedEqFrameTest, VisualizationShowsTheFirstListedSpeciesThatIsSet) {
  EqExperiment xp({{20000}, {20000}}, 4);
  xp.MakeVisualization(5);
  // A first radius of 0 marks the row as one to skip, so its -7 must survive.
  xp->ppRVisualize[2][1] = 0.0f;  // this scan's row stays as it is
  bVisualizeFreeComplex = true;
  AssocMassA = 20000;
  AssocMassB = 30000;
  logHetKa = 6;
  for (int s = 1; s <= 2; ++s) {
    xp->ppMultiLocalConcentrations[s][1] = 2e-6f;
    xp->ppMultiLocalConcentrations[s][2] = 3e-6f;
  }
  xp->xExtinctionCoeffB = 40000;
  xp->VisualizeAB = xp->VisualizeB = true;  // B comes first in the list
  SedEqCalculateABC(xp.get());
  // The molar mass of B is turned into a buoyant mass, which the exponential needs.
  const double MbB = (1.0 - (double)xp->VBAR * xp->fBufferDensity) * 30000.0;
  const long double sigma = Sigma(20000, 20);
  const std::vector<float> row = xp.VisualizationRow(1);
  for (int j = 0; j < 5; ++j) {
    const long double r = xp->ppRVisualize[1][j + 1];
    // The row is a signal: local concentration times extinction, so 3e-6 · 40000 = 0.12 at the
    // reference radius. The concentration comes from slot 2, which belongs to B.
    const long double want = 3e-6f * 40000.0L * std::exp(MbB * sigma * (r * r - (long double)7.2f * 7.2f));
    EXPECT_NEAR(row[j], want, 1e-6 * want);
  }
  for (float v : xp.VisualizationRow(2)) EXPECT_EQ(v, -7.0f);

  // A flag the model does not list gives zeros.
  xp->VisualizeAB = xp->VisualizeB = false;
  xp->VisualizeAC = true;
  SedEqCalculateABC(xp.get());
  for (float v : xp.VisualizationRow(1)) EXPECT_EQ(v, 0.0f);
  // Without the option the rows are left alone.
  bVisualizeFreeComplex = false;
  // An arbitrary mark that has to be unchanged after the call, to show that not even zeros are
  // written.
  xp->ppAVisualize[1][1] = 5.0f;
  SedEqCalculateABC(xp.get());
  EXPECT_EQ(xp->ppAVisualize[1][1], 5.0f);
}

TEST_F(SedEqFrameTest, KeyPressOnlySetsTheInterruptFlag) {
  EqExperiment xp({{20000}, {15000}, {10000}}, 3);
  platform::ThisThreadQueue().Post(platform::KeyDownMsg(0, 'A'));
  platform::ThisThreadQueue().Post(platform::KeyUpMsg(0, 'A'));
  // Cleared right before the calculation, so the flag can only be raised by the poll during it.
  // The last check then shows that the remaining scans were computed all the same.
  BKBINTERRUPT = false;
  SedEqCalculate(xp.get(), 1e4, 1.0);
  EXPECT_TRUE(BKBINTERRUPT);
  for (int s = 1; s <= 3; ++s) EXPECT_GT(xp.Fit(s)[2], 0.0f);
}

TEST_F(SedEqFrameTest, NoScansNothingWritten) {
  // A record without scans has no radius, fit or concentration tables, so touching one would go
  // through an unset pointer. Returning normally from the four models is the whole test.
  EqExperiment xp({}, 3);
  SedEqCalculate(xp.get(), 1e4, 1.0);
  SedEqCalculateABC(xp.get());
  SedEqCalculateHomoAssoc(xp.get());
  SedEqCalculate2StepIsodesmic(xp.get());
  SUCCEED();
}

}  // namespace
