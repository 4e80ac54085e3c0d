// Partial-boundary TI and RI: the four eliminations against dense least squares over the fitted
// points (S = 8, N = 60, ranges moving outward, a time order that is not the data order), the
// alternation's descent, its stops and its messages.
#include <cmath>
#include <limits>

#include "evaluation/alternation_messages.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "noise_fixture.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"

namespace noise_test {
namespace {

void BuildPB(CExperiment& x, const Table& t) {
  Build(x, FromTable(t, SEDVELOCITY));
  x.bPartialBoundaryFit = true;
}

// The fit as the eliminations leave it: TI and the signals carried to the radii, RI added.
void FitWithRI(CExperiment& x) {
  x.ProjectToMakeNewPpAFit();
  for (int f = 1; f <= x.NFILES; ++f)
    for (int j = 1; j <= x.NDAT[f]; ++j) x.ppAFit[f][j] += x.pCommonRIBaseline[f];
}

// The alternation's steps, repeated: each lowers the rms (up to float rounding), and together
// they reach the dense solution over the fitted points.
TEST_F(NoiseTest, AlternationStepsDescendToTheDenseSolution) {
  const Table t("partial_boundary.txt");
  constexpr int kSteps = 400;
  constexpr float kRounding = 1 + 3e-7f;
  {
    SCOPED_TRACE("signals as evaluated");
    CExperiment x;
    BuildPB(x, t);
    float prev = x.PBIterOptimRIforGivenTI();
    for (int it = 0; it < kSteps; ++it) {
      const float ti = x.PBIterOptimTIforGivenRI();
      const float ri = x.PBIterOptimRIforGivenTI();
      ASSERT_LE(ti, prev * kRounding) << it;
      ASSERT_LE(ri, ti * kRounding) << it;
      prev = ri;
    }
    FitWithRI(x);
    EXPECT_LT(FitError(x, t, "PBOptimizeTimeIDRIDNoise"), 1e-5 * DataRange(x));
  }
  {
    SCOPED_TRACE("with amplitudes");
    CExperiment x;
    BuildPB(x, t);
    MapComps();
    x.NormalizeLammFits(ncomps, compindx);
    x.MakeLammFitAvgs(ncomps, compindx);
    x.MakeScanAverages(ncomps, compindx);
    x.xpTIScanAvgs = vector(1, x.NFILES);
    x.xpRIavgs = vector(1, x.nCommonGrid);
    float prev = x.PBIterOptimRIandConcsforGivenTI();
    for (int it = 0; it < kSteps; ++it) {
      const float ti = x.PBIterOptimTIandConcsforGivenRI();
      const float ri = x.PBIterOptimRIandConcsforGivenTI();
      ASSERT_LE(ti, prev * kRounding) << it;
      ASSERT_LE(ri, ti * kRounding) << it;
      prev = ri;
    }
    for (int c : {1, 2}) {
      const double ref = t.Value("amp PBIterOptimizeTimeIDRIDNoiseandConcs " + std::to_string(c));
      EXPECT_NEAR(x.pLocalConcentrations[c], ref, 1e-5 * ref);
    }
    x.RescaleLammFits(ncomps, compindx, x.xpbmatrix);
    FitWithRI(x);
    EXPECT_LT(FitError(x, t, "PBIterOptimizeTimeIDRIDNoiseandConcs"), 1e-5 * DataRange(x));
    free_vector(x.xpTIScanAvgs, 1, x.NFILES);
    free_vector(x.xpRIavgs, 1, x.nCommonGrid);
    x.xpTIScanAvgs = x.xpRIavgs = nullptr;
  }
}

using Op = void (CExperiment::*)();

struct PBCase {
  const char* name;
  Op op;
  bool amplitudes;
  // Distance from the dense fit allowed, relative to the data range. The alternations stop when
  // the rms changes by less than their epsilon (5e-8, with amplitudes 1e-6, absolute), which
  // leaves them short of the optimum by about sqrt(2 rms epsilon / (1 - rate^2)); the others
  // are exact.
  double fitTolerance;
  double amplitudeTolerance;  // relative
};

const PBCase kPBCases[] = {
    {"PBOptimizeTimeIDNoise", &CExperiment::PBOptimizeTimeIDNoise, false, 1e-5, 0},
    {"PBOptimizeTimeIDNoiseAndConcs", &CExperiment::PBOptimizeTimeIDNoiseAndConcs, true, 1e-5,
     1e-5},
    {"PBOptimizeTimeIDRIDNoise", &CExperiment::PBOptimizeTimeIDRIDNoise, false, 2e-4, 0},
    {"PBIterOptimizeTimeIDRIDNoiseandConcs", &CExperiment::PBIterOptimizeTimeIDRIDNoiseandConcs,
     true, 2e-3, 0.03},
};

TEST_F(NoiseTest, PartialBoundaryEliminationsEqualDenseLeastSquares) {
  const Table t("partial_boundary.txt");
  for (const PBCase& c : kPBCases) {
    SCOPED_TRACE(c.name);
    ResetEvaluationState();
    ui().ClearLog();
    CExperiment x;
    BuildPB(x, t);
    (x.*c.op)();
    EXPECT_TRUE(ui().LogOf("messagebox").empty());  // stopped as converged
    EXPECT_LT(FitError(x, t, c.name), c.fitTolerance * DataRange(x));
    EXPECT_EQ(x.xBaseline, 0.0f);
    if (c.amplitudes)
      for (int comp : {1, 2}) {
        const double ref = t.Value(std::string("amp ") + c.name + " " + std::to_string(comp));
        EXPECT_NEAR(fSimCompoConcentrations[comp], ref, c.amplitudeTolerance * ref);
      }
    // A grid point outside every scan's range has no TI.
    for (int i : {1, 4, 52, 60}) EXPECT_EQ(x.pCommonTIBaseline[i], 0.0f) << i;
  }
}

}  // namespace
}  // namespace noise_test

namespace noise_test {
namespace {

int Boxes(platform::HeadlessBackend& ui, const std::string& text) {
  int n = 0;
  for (const auto& e : ui.LogOf("messagebox")) n += e.text == text;
  return n;
}

const std::string kNotConverging =
    "TI-RI iterations for partial boundary noise calculation not converging (1)";
const std::string kNotConverged =
    "TI-RI iterations for partial boundary noise calculation not converged (3)";

TEST_F(NoiseTest, AlternationMessagesOncePerCallAndOncePerFit) {
  {
    noise::AlternationMessages m(false);
    for (int it = 0; it < 1001; ++it) m.Show(1);
    EXPECT_EQ(Boxes(ui(), kNotConverging), 1);
    EXPECT_EQ(ui().LogOf("messagebox").at(0).caption, "Error");
  }
  ui().ClearLog();
  bInOptimization = true;
  for (int call = 0; call < 3; ++call) noise::AlternationMessages(false).Show(1);
  EXPECT_EQ(Boxes(ui(), kNotConverging), 1);
  ResetNoiseAlgebraWarnings();  // a new fit
  noise::AlternationMessages(false).Show(1);
  EXPECT_EQ(Boxes(ui(), kNotConverging), 2);

  // The alternation without amplitudes is quiet during fits and after an interruption.
  ui().ClearLog();
  ResetNoiseAlgebraWarnings();
  noise::AlternationMessages(true).Show(1);
  bInOptimization = false;
  BKBINTERRUPT = true;
  noise::AlternationMessages(true).Show(1);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  BKBINTERRUPT = false;
  noise::AlternationMessages(true).Show(1);
  EXPECT_EQ(Boxes(ui(), kNotConverging), 1);
}

// Data that never let the rms settle (a point that is not a number) run both alternations to
// their iteration limit: "not converged (3)" once per call outside a fit; during a fit the
// variant without amplitudes says nothing and the other says it once per fit.
TEST_F(NoiseTest, AlternationsStopAtTheirLimitAndSaySo) {
  const Table t("partial_boundary.txt");
  CExperiment x;
  BuildPB(x, t);
  x.ppACommonGridAbs[2][20] = std::numeric_limits<float>::quiet_NaN();
  x.PBOptimizeTimeIDRIDNoise();
  x.PBIterOptimizeTimeIDRIDNoiseandConcs();
  EXPECT_EQ(Boxes(ui(), kNotConverged), 2);
  EXPECT_EQ(x.xpTIScanAvgs, nullptr);
  EXPECT_EQ(x.xpRIavgs, nullptr);

  ui().ClearLog();
  bInOptimization = true;
  for (int step = 0; step < 2; ++step) {
    x.PBOptimizeTimeIDRIDNoise();
    x.PBIterOptimizeTimeIDRIDNoiseandConcs();
  }
  EXPECT_EQ(Boxes(ui(), kNotConverged), 1);
  EXPECT_EQ(ui().LogOf("messagebox").size(), 1u);
}

}  // namespace
}  // namespace noise_test
