// The hybrid distribution plot: its s range and concentration scale, the integration of the
// distributions over a range (closed forms of straight-line pieces), and the integration of the
// recovered two-species sample of the hybrid run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/mcd_run.h"
#include "distribution/state.h"
#include "distribution/test_button.h"
#include "evaluation/hybrid_normal_equations.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/hydrodynamics.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "support/mcd_settings.h"
#include "support/scan_experiments.h"
#include "support/velocity_sample.h"

namespace {

class MCDPlotTest : public eval_test::EvaluationTest {
 protected:
  void TearDown() override {
    for (CExperiment* x : flo) {
      x->FloLocMultiWLCont1Concs = nullptr;
      x->FloLocMultiWLDiscConcs = nullptr;
      x->MCDLammNFlo = 0;
    }
    MCDcont1S = nullptr;
    CleanUpMCDPlot();
    EvaluationTest::TearDown();
  }
  // A small velocity experiment in `slot` with hybrid storage for one discrete species and a
  // segment of the grid's size.
  CExperiment* Experiment(int slot) {
    eval_test::ScanLayout l = eval_test::CellLayout(SEDVELOCITY, 6.0f, 7.2f, 3, 50000, 600, 20);
    CExperiment* x = eval_test::AddScanExperiment(slot, l, [](int, int) { return 0.1f; });
    EXPECT_TRUE(AllocateMCDLammFitData(x, 1 + int(grid.size()) - 1, 1, int(grid.size()) - 1, 0, 0));
    return x;
  }
  // Segment 1 on the grid s = 0, 0.5, ..., 2 (1-based), one discrete species at `sd`.
  // Built as a run builds it.
  void Grid(float sd) {
    mcd_test::SetDiscrete(1, sd, 50000);
    mcd_test::SetSegment(1, 5, 0, 2);
    MCDff01 = 1.2f;
    MakeGlobalMCDLists();
    ASSERT_EQ(MCDSegmentPoints(1), 5);
    ASSERT_EQ(MCDnactivedisc, 1);
    grid.assign(MCDcont1S, MCDcont1S + 6);
    ASSERT_EQ(grid, (std::vector<float>{0, 0, 0.5f, 1, 1.5f, 2}));
  }
  // Integrates [smin, smax] into rows 1..room-1.
  void Integrate(float smin, float smax) {
    const int room = MCDIntegrationRows();
    conc.assign(size_t(room), -9);
    avgs.assign(size_t(room), -9);
    names.assign(size_t(room), "");
    std::vector<char*> raw(size_t(room), nullptr);
    MCDContiIntegration(smin, smax, conc.data(), avgs.data(), raw.data());
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i]) names[i] = raw[i];
      delete[] raw[i];
    }
  }
  std::vector<float> grid;
  std::vector<float> conc, avgs;
  std::vector<std::string> names;
  std::vector<CExperiment*> flo;
};

// c(s) = s pieces on [0.5, 1]: zeroth and first moments of the clipped interval.
TEST_F(MCDPlotTest, IntervalIntegralIsTheClippedTrapezoidAndItsMoment) {
  struct Case {
    float smin, smax;
    double zeroth, first;
  } cases[] = {
      {0, 5, 0.375, (1 - 0.125) / 3.0},                 // wholly inside
      {0.75f, 5, (1 - 0.5625) / 2, (1 - 0.421875) / 3},  // half inside: end on the line
      {0.6f, 0.8f, (0.64 - 0.36) / 2, (0.512 - 0.216) / 3},
      {0, 0.5f, 0, 0},  // touches the lower end only
      {1, 2, 0, 0},     // touches the upper end only
      {3, 4, 0, 0},     // outside
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(GetAddIntegral(false, c.smin, c.smax, 1, 0.5f, 0.5f, 1), c.zeroth, 1e-6)
        << c.smin << " " << c.smax;
    EXPECT_NEAR(GetAddIntegral(true, c.smin, c.smax, 1, 0.5f, 0.5f, 1), c.first, 1e-6)
        << c.smin << " " << c.smax;
  }
  EXPECT_EQ(GetAddIntegral(false, 0, 5, 1, 1, 2, 3), 0.0f);  // no interval
  // A falling line: c = 3 - s on [1, 2].
  EXPECT_NEAR(GetAddIntegral(true, 0, 5, 2, 1, 2, 1), 1.5 * 3 - (8 - 1) / 3.0, 1e-6);
}

TEST_F(MCDPlotTest, IntegrationOfDensitiesAndOfPointAmounts) {
  Grid(3);
  CExperiment* x = Experiment(1);
  for (int i = 1; i <= 5; ++i) x->MCDlocCont1Concs[i] = grid[size_t(i)];
  x->MCDlocDiscConcs[1] = 0.25f;
  MCDbNormalize = true;
  Integrate(0, 2);  // the discrete species at 3 S lies outside
  EXPECT_NEAR(conc[1], 2, 1e-6);
  EXPECT_NEAR(avgs[1], 4.0 / 3.0, 1e-6);
  EXPECT_EQ(names[1], x->ExperimentFileName);
  Integrate(0, 1.25f);  // the last interval half inside
  EXPECT_NEAR(conc[1], 1.25 * 1.25 / 2, 1e-6);
  EXPECT_NEAR(avgs[1], (1.25 * 1.25 * 1.25 / 3) / (1.25 * 1.25 / 2), 1e-6);
  Integrate(0, 3);  // now with the discrete species (inclusive end)
  EXPECT_NEAR(conc[1], 2.25, 1e-6);
  EXPECT_NEAR(avgs[1], (8.0 / 3 + 0.75) / 2.25, 1e-6);
  Integrate(2, 2.9f);  // touches the segment's end only
  EXPECT_EQ(conc[1], 0.0f);
  EXPECT_EQ(avgs[1], 0.0f);
  MCDbNormalize = false;  // point amounts: both ends count fully
  Integrate(0.5f, 1);
  EXPECT_NEAR(conc[1], 1.5, 1e-6);
  EXPECT_NEAR(avgs[1], 1.25 / 1.5, 1e-6);
  x->MCDlocDiscConcs[1] = -5;  // a negative total reports average 0
  Integrate(0, 3);
  EXPECT_NEAR(conc[1], -5 + 5, 1e-6);
  EXPECT_EQ(avgs[1], 0.0f);
}

TEST_F(MCDPlotTest, IntegrationRowsByActiveSlotAndByFluorescenceComponent) {
  Grid(3);
  for (int s = 1; s <= 3; ++s) {
    CExperiment* x = Experiment(s);
    for (int i = 1; i <= 5; ++i) x->MCDlocCont1Concs[i] = float(s);
  }
  ppAllExperiments[2]->bIsActive = false;
  Integrate(0, 2);
  EXPECT_EQ(names[1], ppAllExperiments[1]->ExperimentFileName);
  EXPECT_EQ(names[2], "");
  EXPECT_EQ(conc[2], -9.0f);  // untouched
  EXPECT_NEAR(conc[3], 15, 1e-5);
  EXPECT_NEAR(avgs[3], 1, 1e-6);

  bMultiWLContiDisc = true;  // named by slot number
  ppAllExperiments[1]->LocMultiWLCont1Concs = ppAllExperiments[1]->MCDlocCont1Concs;
  Integrate(0, 2);
  EXPECT_EQ(names[1], "1");
  EXPECT_EQ(names[3], "3");
  EXPECT_NEAR(conc[1], 5, 1e-5);
  ppAllExperiments[1]->LocMultiWLCont1Concs = nullptr;
  bMultiWLContiDisc = false;

  bFloMultiContiDisc = true;  // first active experiment, one entry per component
  CExperiment* x = ppAllExperiments[1];
  flo.push_back(x);
  std::vector<float> row1 = {0, 1, 1, 1, 1, 1}, row2 = {0, 2, 2, 2, 2, 2}, disc = {0, 1};
  std::vector<float*> rows = {nullptr, row1.data(), row2.data()};
  x->FloLocMultiWLCont1Concs = rows.data();
  x->FloLocMultiWLDiscConcs = disc.data();
  x->MCDLammNFlo = 2;
  gNMULTIWLCONT1 = 1;  // segment 1 carries component 1 only
  Integrate(0, 3);
  EXPECT_EQ(names[1], "1");
  EXPECT_EQ(names[2], "2");
  EXPECT_EQ(names[3], "");
  EXPECT_NEAR(conc[1], 6, 1e-5);  // five points and the discrete species
  EXPECT_NEAR(conc[2], 1, 1e-6);  // the discrete species only
  EXPECT_NEAR(avgs[2], 3, 1e-6);
}

TEST_F(MCDPlotTest, RangeGrowsToTheListsAndScalesToTheLargestAmountInside) {
  Grid(3);
  CExperiment* x = Experiment(1);
  for (int i = 1; i <= 5; ++i) x->MCDlocCont1Concs[i] = 0.1f * float(i);
  x->MCDlocDiscConcs[1] = 7;
  InitializeMCDPlot();
  ASSERT_NE(pMCDPlot, nullptr);
  EXPECT_EQ(MCDPlotSmin, 0.0f);
  EXPECT_EQ(MCDPlotSmax, 1.0f);
  ASSERT_NE(pTestButton, nullptr);
  EXPECT_FALSE(pTestButton->bonstate);
  std::vector<double> lists = {0, 0.5, 20, 3};
  MCDSlist = lists.data();
  nMCDlist = 3;
  SetMCDFullRange();
  EXPECT_EQ(MCDPlotSmin, 0.0f);
  EXPECT_EQ(MCDPlotSmax, 20.0f);
  EXPECT_EQ(pMCDPlot->GetRMax(), 20.0f);
  EXPECT_EQ(pMCDPlot->GetODMax(), 7.0f);  // the discrete species
  std::vector<double> narrower = {0, 2, 5};
  MCDSlist = narrower.data();
  nMCDlist = 2;
  SetMCDFullRange();
  EXPECT_EQ(MCDPlotSmax, 20.0f);
  SetMCDDistRange(0.4f, 1.6f);  // grid points 0.5 .. 1.5 only
  EXPECT_EQ(pMCDPlot->GetRMin(), 0.4f);
  EXPECT_FLOAT_EQ(pMCDPlot->GetODMax(), 0.4f);
  SetMCDDistRange(10, 12);  // nothing inside: the axes stay
  EXPECT_EQ(MCDPlotSmin, 10.0f);
  EXPECT_EQ(pMCDPlot->GetRMin(), 0.4f);
  EXPECT_NE(GetMCDMetaFile(), nullptr);
  MCDSlist = nullptr;
  nMCDlist = 0;
  CleanUpMCDPlot();
  EXPECT_EQ(pMCDPlot, nullptr);
  EXPECT_EQ(pTestButton, nullptr);
  EXPECT_EQ(GetMCDMetaFile(), nullptr);
  SetMCDDistRange(1, 2);  // without a plot nothing changes
  EXPECT_EQ(MCDPlotSmin, 10.0f);
}

// The global hybrid run on data of 0.4 at 3 S and 0.6 at 7 S: each range holds one species.
TEST_F(MCDPlotTest, IntegratingTheRecoveredSampleGivesEachSpecies) {
  const distribution_test::Sample sample{{{3.0f, 0.4f}, {7.0f, 0.6f}}, 0.005};
  distribution_test::AddSampleExperiment(1, 40, 377, sample);
  bNonInteract = false;
  bGlobMixContiDisc = true;
  MCDSpecExistArray[1] = 1;
  MCDglobS[1] = 3.0f;
  MCDglobM[1] = CalculateS20andff0ToM(3.0f, 1.2f);
  nMCDspecies1 = 26;
  MCDsmin1 = 5;
  MCDsmax1 = 10;
  MCDlinlog1 = 1;
  MCDff01 = 1.2f;
  MakeGlobalMCDLists();
  RunGlobMixContiDisc(nullptr);
  ASSERT_TRUE(Messages().empty());
  Integrate(2, 4);
  EXPECT_NEAR(conc[1], 0.4, 0.02 * 0.4);
  EXPECT_NEAR(avgs[1], 3.0, 0.05);
  Integrate(6, 8);
  EXPECT_NEAR(conc[1], 0.6, 0.02 * 0.6);
  EXPECT_NEAR(avgs[1], 7.0, 0.05);
}

}  // namespace
