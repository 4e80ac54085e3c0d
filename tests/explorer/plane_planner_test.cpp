// The planner arithmetic of the concentration explorers against its defining relations (volumes
// that give back the wanted concentrations, conserved totals, Job series at constant total) and
// the mixing tables against golden files typed from the format of the plan.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "experiment/experiment.h"
#include "explorer/plane_isotherm.h"
#include "explorer/plane_planner.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "platform/headless.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

std::string PlannerSlurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PlaneMixFromStock, VolumesGiveBackTheWantedConcentrations) {
  struct Case {
    float a, b, sa, sb, V;
  };
  const Case cases[] = {{1, 2, 10, 8, 440}, {0.3f, 0, 5, 5, 110}, {0, 4, 1, 9, 200},
                        {5, 5, 10, 10, 440} /* stocks fill the whole volume */};
  for (const Case& c : cases) {
    float vA = -1, vB = -1, vBuf = -1;
    ASSERT_TRUE(IsoMixABFromStock(c.a, c.b, c.sa, c.sb, c.V, &vA, &vB, &vBuf));
    EXPECT_NEAR(vA * c.sa / c.V, c.a, 1e-6 * c.sa);
    EXPECT_NEAR(vB * c.sb / c.V, c.b, 1e-6 * c.sb);
    EXPECT_NEAR(vA + vB + vBuf, c.V, 1e-4);
    EXPECT_GE(vBuf, 0.0f);
  }
  float vA, vB, vBuf;
  ASSERT_TRUE(IsoMixABFromStock(5, 5, 10, 10, 440, &vA, &vB, &vBuf));
  EXPECT_EQ(vBuf, 0.0f);  // exactly at the volume: feasible without buffer
}

TEST(PlaneMixFromStock, RefusesExactlyWhatCannotBeMade) {
  struct Case {
    const char* why;
    float a, b, sa, sb;
  };
  const Case cases[] = {{"A above its stock", 11, 0, 10, 10},
                        {"B above its stock", 0, 10.5f, 10, 10},
                        {"no stock of A", 0, 1, 0, 10},
                        {"negative stock of B", 1, 0, 10, -1},
                        {"stocks together above the volume", 6, 6, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    float vA = 7, vB = 7, vBuf = 7;
    EXPECT_FALSE(IsoMixABFromStock(c.a, c.b, c.sa, c.sb, 440, &vA, &vB, &vBuf));
    EXPECT_EQ(vA + vB + vBuf, 0.0f);
  }
  EXPECT_TRUE(IsoMixABFromStock(10, 0, 10, 10, 440, nullptr, nullptr, nullptr));  // a = stock
}

TEST(PlaneTrajectorySamples, JobSeriesKeepsTheTotalAndSpacesTheRatioEvenly) {
  // (1, 9) uM to (9, 1) uM in log10 molar.
  const TrajectoryLine line{float(std::log10(1e-6)), float(std::log10(9e-6)),
                            float(std::log10(9e-6)), float(std::log10(1e-6))};
  const int n = 7;
  float total = 0;
  for (int i = 1; i <= n; ++i) {
    float a, b;
    JobSample(line, n, i, &a, &b, &total);
    const double A = std::pow(10.0, a), B = std::pow(10.0, b);
    EXPECT_NEAR(A + B, 10e-6, 1e-11) << "sample " << i;
    const double expectedRatio = std::log10(9.0) + (std::log10(1 / 9.0) - std::log10(9.0)) * (i - 1) / (n - 1);
    EXPECT_NEAR(std::log10(B / A), expectedRatio, 1e-5) << "sample " << i;
  }
  EXPECT_NEAR(total, 10e-6, 1e-11);
}

TEST(PlaneTrajectorySamples, EvenInLogConcentrationAndOneSampleIsTheStart) {
  const TrajectoryLine line{-7, -6, -5, -5.5f};
  float a, b;
  LinearSample(line, 5, 1, &a, &b);
  EXPECT_FLOAT_EQ(a, -7);
  EXPECT_FLOAT_EQ(b, -6);
  LinearSample(line, 5, 5, &a, &b);
  EXPECT_FLOAT_EQ(a, -5);
  EXPECT_FLOAT_EQ(b, -5.5f);
  LinearSample(line, 5, 3, &a, &b);
  EXPECT_FLOAT_EQ(a, -6);
  EXPECT_FLOAT_EQ(b, -5.75f);
  LinearSample(line, 1, 1, &a, &b);  // a drag leaves one sample before planning
  EXPECT_TRUE(std::isfinite(a) && std::isfinite(b));
  EXPECT_FLOAT_EQ(a, -7);
  EXPECT_FLOAT_EQ(b, -6);
}

TEST(PlaneTrajectorySamples, TitrationSamplesConserveBothComponents) {
  for (int direction : {1, 2}) {
    TitrationSettings t;
    t.direction = direction;
    t.cellVolume = 1400;
    t.injectionVolume = 14;
    t.syringeConc = 2e-4f;
    t.cellConc = 1e-5f;
    for (int nb : {0, 1, 12, 25}) {
      double a, b;
      TitrationSample(t, nb, &a, &b);
      const double v = nb * 14.0, V = 1400;
      const double injected = direction == 1 ? a : b, cell = direction == 1 ? b : a;
      EXPECT_NEAR((V + v) * injected, v * t.syringeConc, 1e-12);
      EXPECT_NEAR((V + v) * cell, V * t.cellConc, 1e-12);
    }
  }
}

TEST(PlaneTitrationPlan, DirectionSyringeAndStockCap) {
  // Mostly along A: A into B; cell = B at the start, syringe reaches the larger A with 1/4 of V.
  TrajectoryLine l{-7, -6, -5, -5.9f};
  EXPECT_EQ(TitrationDirectionOfLine(l), 1);
  float syringe, cell;
  PlanTitration(l, 1, 0.25f, {}, &syringe, &cell);
  EXPECT_FLOAT_EQ(l.yEnd, l.yStart);
  EXPECT_NEAR(cell, 1e-6, 1e-12);
  EXPECT_NEAR(syringe, 4e-5, 1e-11);
  // With a 1 mg/ml stock of A (30 kDa) the syringe is capped at 1/30000 M.
  TitrationLimits lim{true, 1, 10, 30000, 45000};
  PlanTitration(l, 1, 0.01f, lim, &syringe, &cell);
  EXPECT_NEAR(syringe, 1.0 / 30000, 1e-10);
  TrajectoryLine alongB{-6, -7, -5.9f, -5};
  EXPECT_EQ(TitrationDirectionOfLine(alongB), 2);
}

class PlanePlanFileTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    TEMPPATH = temp.path().string() + "/";
  }
  std::string Golden(const char* name) {
    return PlannerSlurp(std::string(VELCARO_FIXTURE_DIR) + "/explorer/" + name);
  }
  testing_support::TempDir temp;
};

TEST_F(PlanePlanFileTest, TwoComponentTableMatchesTheGoldenFile) {
  // A of 10 kDa, B of 20 kDa, stocks of 10 mg/ml, 440 ul, threshold 1 mg/ml: a sample at the
  // threshold keeps 440 ul, one above it is made in 110 ul; 11 mg/ml of A and 6 + 6 mg/ml
  // cannot be made.
  const std::vector<double> cA = {100e-6, 200e-6, 1100e-6, 600e-6}, cB = {25e-6, 0, 0, 300e-6};
  const auto rows = MixSamples(cA, cB, {true, true, true, true}, 10000, 20000, 10, 10, 440, 1);
  WriteExperimentalPlan(nullptr, TwoComponentPlanText(rows, 10, 10));
  EXPECT_EQ(PlannerSlurp(TEMPPATH + "ExperimentalPlan.txt"),
            Golden("ExperimentalPlan_two_component.txt"));
  const auto editor = ui().LogOf("editor");
  ASSERT_EQ(editor.size(), 1u);
}

TEST_F(PlanePlanFileTest, BOnlyTableMatchesTheGoldenFile) {
  const auto rows = MixBOnlySamples({25e-6, 100e-6, 550e-6}, {true, true, true}, 20000, 10, 440, 1);
  WriteExperimentalPlan(nullptr, BOnlyPlanText(rows, 10));
  EXPECT_EQ(PlannerSlurp(TEMPPATH + "ExperimentalPlan.txt"), Golden("ExperimentalPlan_B_only.txt"));
}

TEST_F(PlanePlanFileTest, UnwritableFolderAndMissingEditorAreReported) {
  TEMPPATH = temp.path().string() + "/missing/";
  WriteExperimentalPlan(nullptr, "x");
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), "could not open file " + TEMPPATH + "ExperimentalPlan.txt for writing");
  EXPECT_TRUE(ui().LogOf("editor").empty());

  TEMPPATH = temp.path().string() + "/";
  ui().SetEditorMissing(true);
  WriteExperimentalPlan(nullptr, "plan");
  EXPECT_NE(Messages().back().find(TEMPPATH + "ExperimentalPlan.txt"), std::string::npos);
  EXPECT_EQ(PlannerSlurp(TEMPPATH + "ExperimentalPlan.txt"), "plan ");
}

// A drag plans the same series whichever end it starts from: the plain series and the Job
// series (B falling while A rises) of an isotherm template.
TEST_F(PlanePlanFileTest, RightToLeftDragGivesTheSameTable) {
  ClearModelFlags();
  bHetABC = true;
  bNonInteract = bIASingleSpec = bConfChangeKin = bSimForDistribution = false;
  struct Case {
    const char* what;
    float x0, y0, x1, y1;
    bool job;  // the drag asks "make Job series?"
  };
  const Case cases[] = {{"series", -7, -6.5f, -5.5f, -5.4f, false},
                        {"Job series", -6, -5, -5, -6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string tables[2];
    for (int reversed = 0; reversed < 2; ++reversed) {
      CXConcPlaneIsotherm plane;
      CExperiment t;
      t.ExperimentType = ISOTHERM;
      t.DataType = SWISOTHERMDATA;
      t.bBufferCorrectionsMade = true;
      plane.SetupXConcPlaneIsothermGivenData(nullptr, &t, false);
      plane.npp1dIso = 10;
      for (const char* answer : {"5", "440", "1", "10", "10"}) ui().PushText(answer);
      if (c.job) ui().PushButton(platform::Answer::Yes);
      if (reversed) {
        plane.ISOPMouseTrajStart(c.x1, c.y1, nullptr);
        plane.ISOPMouseTrajEnd(c.x0, c.y0, nullptr);
      } else {
        plane.ISOPMouseTrajStart(c.x0, c.y0, nullptr);
        plane.ISOPMouseTrajEnd(c.x1, c.y1, nullptr);
      }
      EXPECT_TRUE(ui().TakeUnusedAnswers().empty());
      EXPECT_EQ(plane.bPPWantJob, c.job);
      tables[reversed] = PlannerSlurp(TEMPPATH + "ExperimentalPlan.txt");
      std::remove((TEMPPATH + "ExperimentalPlan.txt").c_str());
    }
    EXPECT_EQ(tables[0].rfind("proposed 5 samples along trajectory:", 0), 0u);
    EXPECT_EQ(tables[1], tables[0]);
  }
}

}  // namespace
