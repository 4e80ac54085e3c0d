// The per-experiment overlays of the distribution plot: which members draw and which give
// nothing, and the g*(s,t) broadening against its closed form (tools/gstar_width_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_metafiles.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "distribution/test_button.h"
#include "evaluation/hybrid_normal_equations.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "platform/metafile.h"
#include "plot/winplot.h"
#include "support/mcd_settings.h"
#include "support/scan_experiments.h"

namespace {

// tools/gstar_width_reference.py: 50000 rpm, meniscus 6.0 cm, right limit 7.15 cm, last scan at
// 6000 s, s = 5 S, D = 6e-7 cm²/s.
constexpr double kSigma = 0.85973875;       // S
constexpr double kBoundaryTime = 12792.213;  // s, for 5 S

struct Extent {
  int xmin = std::numeric_limits<int>::max(), xmax = std::numeric_limits<int>::min();
  int ymin = std::numeric_limits<int>::max();
};

Extent ExtentOf(const platform::Metafile& mf) {
  Extent e;
  auto add = [&](platform::Point p) {
    e.xmin = std::min(e.xmin, p.x);
    e.xmax = std::max(e.xmax, p.x);
    e.ymin = std::min(e.ymin, p.y);
  };
  for (const platform::MetaOp& o : mf.ops) {
    if (auto* m = std::get_if<platform::op::MoveTo>(&o)) add(m->p);
    if (auto* l = std::get_if<platform::op::LineTo>(&o)) add(l->p);
    if (auto* p = std::get_if<platform::op::Polyline>(&o))
      for (platform::Point q : p->pts) add(q);
  }
  return e;
}

class MCDMetafilesTest : public eval_test::EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    eval_test::ScanLayout l = eval_test::CellLayout(SEDVELOCITY, 6.0f, 7.2f, 10, 50000, 600, 40,
                                                    6.02, 7.18);
    l.fitRight = 7.15f;
    x = eval_test::AddScanExperiment(1, l, [](int, int) { return 0.1f; });
    x->FitRightLim = 7.15f;
    M5 = SvedbergEqS20D20toM(5, 6);
    // One discrete species at 5 S and a one-point segment at 5 S, the same amount 0.4; the
    // lists built as a run builds them, the segment's point given the species' molar mass.
    mcd_test::SetDiscrete(1, 5, M5);
    mcd_test::SetSegment(1, 1, 5, 5);
    MakeGlobalMCDLists();
    ASSERT_EQ(MCDnactivedisc, 1);
    ASSERT_EQ(MCDSegmentPoints(1), 1);
    ASSERT_EQ(MCDcont1S[1], 5.0f);
    MCDcont1M[1] = M5;
    ASSERT_TRUE(AllocateMCDLammFitData(x, 2, 1, 1, 0, 0));
    x->MCDlocDiscConcs[1] = 0.4f;
    x->MCDlocCont1Concs[1] = 0.4f;
    InitializeMCDPlot();
    pMCDPlot->SetRange(0, 10, 0, 1);
  }
  void TearDown() override {
    MCDcont1S = MCDcont1M = nullptr;
    CleanUpMCDPlot();
    EvaluationTest::TearDown();
  }
  std::unique_ptr<platform::Metafile> Get(MCDComponent c, int index = 0) {
    return std::unique_ptr<platform::Metafile>(GetLocalMCDMetaFile(x, c, index, 1));
  }
  CExperiment* x = nullptr;
  float M5 = 0;
};

TEST_F(MCDMetafilesTest, BoundaryWidthMatchesTheClosedFormForSlowAndFastSpecies) {
  EXPECT_NEAR(GStarWidth(*x, 5, M5), kSigma, 1e-4 * kSigma);  // boundary after the last scan
  // 50 S with the same D reaches the limit at a tenth of the time: the width grows by
  // sqrt(6000 / t).
  const float M50 = SvedbergEqS20D20toM(50, 6);
  EXPECT_NEAR(GStarWidth(*x, 50, M50), kSigma * std::sqrt(6000 / (kBoundaryTime / 10)),
              1e-4 * kSigma);
  // No diffusion, no width (s or M zero or negative).
  for (auto [s, M] : {std::pair{0.0f, M5}, {5.0f, 0.0f}, {-2.0f, M5}})
    EXPECT_EQ(GStarWidth(*x, s, M), 0.0f) << s << " " << M;
}

TEST_F(MCDMetafilesTest, BroadeningCurvesSpanThreeWidthsAndFollowTheSwitch) {
  bShowSappDiffBroadeing = false;
  EXPECT_EQ(Get(MCDComponent::DiscGauss, 1), nullptr);
  EXPECT_EQ(Get(MCDComponent::Conti1Gauss), nullptr);
  ASSERT_NE(Get(MCDComponent::Disc), nullptr);
  ASSERT_NE(Get(MCDComponent::Conti1), nullptr);
  EXPECT_EQ(Get(MCDComponent::Conti2), nullptr);  // no grid

  bShowSappDiffBroadeing = true;
  auto disc = Get(MCDComponent::DiscGauss, 1);
  ASSERT_NE(disc, nullptr);
  const Extent d = ExtentOf(*disc);
  EXPECT_NEAR(d.xmin, pMCDPlot->RToX(float(5 - 3 * kSigma)), 2);
  EXPECT_NEAR(d.xmax, pMCDPlot->RToX(float(5 + 3 * kSigma)), 2);
  // The one-point segment: both ends coincide, one Gaussian of twice the height.
  auto seg = Get(MCDComponent::Conti1Gauss);
  ASSERT_NE(seg, nullptr);
  const Extent g = ExtentOf(*seg);
  const int zero = pMCDPlot->ODToY(0);
  EXPECT_NEAR(double(zero - g.ymin), 2.0 * (zero - d.ymin), 3);
  EXPECT_NEAR(g.xmin, d.xmin, 1);
  EXPECT_NEAR(g.xmax, d.xmax, 1);
  EXPECT_EQ(Get(MCDComponent::DiscGauss, 2), nullptr);  // beyond the discrete species

  MCDactivesdiscM[1] = 0;  // no diffusion: no curve instead of a division by zero
  EXPECT_EQ(Get(MCDComponent::DiscGauss, 1), nullptr);
  MCDactivesdiscM[1] = M5;
  x->ExperimentType = SEDEQUILIBRIUM;  // discrete broadening for velocity experiments only
  EXPECT_EQ(Get(MCDComponent::DiscGauss, 1), nullptr);
  EXPECT_NE(Get(MCDComponent::Conti1Gauss), nullptr);
  x->ExperimentType = SEDVELOCITY;
}

TEST_F(MCDMetafilesTest, CurvesNeedTheirArraysAndTheFluorescenceComponentCount) {
  MCDnactivedisc = 0;
  EXPECT_EQ(Get(MCDComponent::Disc), nullptr);
  MCDnactivedisc = 1;
  bFloMultiContiDisc = true;  // the fluorescence arrays are not there
  EXPECT_EQ(Get(MCDComponent::Disc), nullptr);
  EXPECT_EQ(Get(MCDComponent::Conti1Flo, 1), nullptr);
  EXPECT_EQ(Get(MCDComponent::Conti1Gauss), nullptr);
  bFloMultiContiDisc = false;
  std::vector<double> prior = {0, 1.5};
  PriorProb1P = prior.data();
  EXPECT_NE(Get(MCDComponent::Prior1), nullptr);
  PriorProb1P = nullptr;
  EXPECT_EQ(Get(MCDComponent::Prior1), nullptr);
  CleanUpMCDPlot();  // without the plot nothing is drawn
  EXPECT_EQ(Get(MCDComponent::Disc), nullptr);
}

}  // namespace
