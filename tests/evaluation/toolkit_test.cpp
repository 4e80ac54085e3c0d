// The shared toolkit of the eliminations: the component map, unit scaling and C1 fractions,
// grid and scan averages, the weighted mean residual, and the fit projection.
#include <algorithm>
#include <cmath>
#include <utility>

#include "evaluation/model_links.h"
#include "evaluation/noise_support.h"
#include "evaluation/state.h"
#include "model/state.h"
#include "noise_fixture.h"
#include "numeric/nrutil.h"

namespace noise_test {
namespace {

// S scans of N points at radii 6 + 0.01 (i - 1) with data f + i / 10 and component c's signal
// c (f + i) / 100 at evaluation amplitude 2; each scan fits the whole grid unless ranges given.
Layout SmallLayout(int S, int N, std::vector<int> components,
                   std::vector<std::pair<int, int>> ranges = {}) {
  Layout l;
  l.S = S;
  l.N = N;
  for (int i = 1; i <= N; ++i) l.radius.push_back(6.0f + 0.01f * static_cast<float>(i - 1));
  l.components = std::move(components);
  l.partialBoundary = !ranges.empty();
  l.ranges = ranges.empty() ? std::vector<std::pair<int, int>>(S, {1, N}) : ranges;
  l.data = [](int f, int i) { return static_cast<float>(f) + 0.1f * static_cast<float>(i); };
  l.unit = [](int c, int f, int i) { return 0.01f * static_cast<float>(c * (f + i)); };
  l.amplitude = [](int, int) { return 2.0f; };
  return l;
}

TEST_F(NoiseTest, ComponentMapAndC1FractionsByModel) {
  struct Case {
    const char* what;
    bool species, nonideal, continuous, perThreadOff;
    std::vector<int> exist;
    std::vector<float> concs;      // pLocalConcentrations 1..4 before
    std::vector<int> map;          // expected map ({} = the previous one, {9})
    std::vector<float> fractions;  // expected pLocalConcentrations after MakeConcsToC1Fractions
    int first;                     // expected firstexistcompo (-1: unchanged)
  };
  const Case kCases[] = {
      {"species 2 and 3", true, false, false, false, {2, 3}, {5, 1, 3, 7}, {2, 3},
       {5, 4, 0.75f, 0}, 2},
      {"species, all zero", true, false, false, false, {1, 2, 4}, {0, 0, 9, 0}, {1, 2, 4},
       {0, 0, 0, 0}, 1},
      {"species without components", true, false, false, false, {}, {1, 2, 3, 4}, {},
       {1, 2, 3, 4}, -1},
      {"non-ideal", false, true, false, false, {1}, {1, 2, 3, 4}, {1}, {1, 2, 3, 4}, -1},
      {"continuous", false, false, true, false, {1}, {1, 2, 3, 4}, {1}, {1, 2, 3, 4}, -1},
      {"no model that maps", false, false, false, false, {1}, {1, 2, 3, 4}, {9}, {1, 2, 3, 4}, -1},
      {"map switched off on this thread", true, false, false, true, {2, 3}, {5, 1, 3, 7}, {9},
       {5, 4, 0.75f, 0}, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ResetEvaluationState();
    ncomps = 1;
    compindx[1] = 9;  // a previous map
    firstexistcompo = 3;
    bNonInteract = c.species;
    bNonIdealSedimentation = c.nonideal;
    bContinuous = c.continuous;
    bNoGlobalBaselineActions = c.perThreadOff;
    for (int k = 1; k <= 4; ++k) piComponentExist[k] = 0;
    for (int k : c.exist) piComponentExist[k] = 1;
    MapComps();
    ASSERT_EQ(ncomps, static_cast<int>(c.map.size()));
    for (int k = 1; k <= ncomps; ++k) EXPECT_EQ(compindx[k], c.map[k - 1]);

    CExperiment x;
    x.pLocalConcentrations = vector(1, 4);
    for (int k = 1; k <= 4; ++k) x.pLocalConcentrations[k] = c.concs[k - 1];
    x.MakeConcsToC1Fractions();
    for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(x.pLocalConcentrations[k], c.fractions[k - 1]) << k;
    EXPECT_EQ(firstexistcompo, c.first == -1 ? 3 : c.first);
    bNoGlobalBaselineActions = false;
  }
}

TEST_F(NoiseTest, UnitScalingOnlyUnderTheSpeciesModel) {
  for (bool species : {true, false}) {
    SCOPED_TRACE(species ? "species" : "other model");
    CExperiment x;
    Build(x, SmallLayout(2, 6, {1, 3}));
    bNonInteract = species;
    fSimCompoConcentrations[1] = 4;
    fSimCompoConcentrations[3] = 0;
    int map[] = {0, 1, 3};
    x.NormalizeLammFits(2, map);
    const float before = 2 * 0.01f * (1 + 5);  // component 1, scan 1, point 5
    EXPECT_FLOAT_EQ(x.pppACommonLammFitData[1][1][5], species ? before / 4 : before);
    EXPECT_EQ(x.pppACommonLammFitData[3][2][1], species ? 0.0f : 2 * 0.03f * 3);
    float amps[] = {0, 0.5f, 7};
    x.RescaleLammFits(2, map, amps);
    EXPECT_FLOAT_EQ(x.pppACommonLammFitData[1][1][5], species ? before / 8 : before);
    EXPECT_EQ(fSimCompoConcentrations[1], species ? 0.5f : 4.0f);
    EXPECT_EQ(fSimCompoConcentrations[3], species ? 7.0f : 0.0f);
  }
}

TEST_F(NoiseTest, AveragesOverRangesAndRunsOfScans) {
  // Scan f fits grid points f + 1 .. f + 4 of 10; points 1 and 9, 10 are in no scan's range.
  CExperiment x;
  Build(x, SmallLayout(4, 10, {1}, {{2, 5}, {3, 6}, {4, 7}, {5, 8}}));
  int map[] = {0, 1};
  x.MakeCommonDataAvgs();
  EXPECT_EQ(x.nFitTotal, 16.0f);
  // Grid point 5 is fitted in all four scans: mean of f + 0.5.
  EXPECT_FLOAT_EQ(x.pCommonAvgData[5], 2.5f + 0.5f);
  EXPECT_FLOAT_EQ(x.pCommonAvgData[2], 1.0f + 0.2f);
  for (int i : {1, 9, 10}) EXPECT_EQ(x.pCommonAvgData[i], 0.0f) << i;
  x.MakeLammFitAvgs(1, map);
  EXPECT_FLOAT_EQ(x.ppACommonLammFitAvg[1][6], 2 * 0.01f * (3 + 6));  // scans 2, 3, 4
  EXPECT_EQ(x.ppACommonLammFitAvg[1][10], 0.0f);
  x.MakeScanAverages(1, map);
  EXPECT_FLOAT_EQ(x.pCommonScanAvgData[3], 3 + 0.1f * 5.5f);
  x.MakeTotalLammAvgs(1, map);
  EXPECT_FLOAT_EQ(x.xpLammAvgs[1], 2 * 0.01f * (2.5f + 5));
  // TI from grid-point means of the residual: 0 where no scan is fitted.
  float amps[] = {0, 1};
  x.AverageResLocToTIBaseline(1, map, amps);
  EXPECT_FLOAT_EQ(x.pCommonTIBaseline[5], 3.0f - 2 * 0.01f * (2.5f + 5));
  for (int i : {1, 9, 10}) EXPECT_EQ(x.pCommonTIBaseline[i], 0.0f) << i;

  // Without fitted points the total averages are 0.
  for (int f = 1; f <= 4; ++f) x.iCommonGridRightLimIndVEC[f] = 0;
  x.MakeCommonDataAvgs();
  x.MakeTotalLammAvgs(1, map);
  EXPECT_EQ(x.xpLammAvgs[1], 0.0f);
}

TEST_F(NoiseTest, ScanCentringRoundTripRestoresTheWholeGrid) {
  CExperiment x;
  Build(x, SmallLayout(3, 12, {1, 2}, {{2, 6}, {4, 9}, {7, 11}}));
  int map[] = {0, 1, 2};
  std::vector<float> y, l2;
  for (int f = 1; f <= 3; ++f)
    for (int i = 1; i <= 12; ++i) {
      y.push_back(x.ppACommonGridAbs[f][i]);
      l2.push_back(x.pppACommonLammFitData[2][f][i]);
    }
  x.SubtractScanAverages(2, map);
  // Centred over each scan's range, shifted everywhere.
  double sum = 0;
  for (int i = 4; i <= 9; ++i) sum += x.ppACommonGridAbs[2][i];
  EXPECT_NEAR(sum, 0.0, 1e-5);
  EXPECT_FLOAT_EQ(x.ppACommonGridAbs[2][1], 2 + 0.1f - (2 + 0.65f));
  x.AddScanAverages(2, map);
  size_t n = 0;
  for (int f = 1; f <= 3; ++f)
    for (int i = 1; i <= 12; ++i, ++n) {
      EXPECT_NEAR(x.ppACommonGridAbs[f][i], y[n], 4e-7f * std::fabs(y[n]));
      EXPECT_NEAR(x.pppACommonLammFitData[2][f][i], l2[n], 4e-7f * std::fabs(l2[n]));
    }
}

// The averages and normal equations form their sums in blocks and rows to run faster; each must
// still be the plain sum of its own terms in double, to the bit. 43 grid points (five blocks of eight
// and three more) in six scans whose fitted ranges make some blocks fitted in the same scans and
// others not, three components.
TEST_F(NoiseTest, SumsAreThoseOfThePlainLoopsToTheBit) {
  constexpr int S = 6, N = 43;
  Layout l = SmallLayout(S, N, {1, 2, 3}, {{1, 43}, {3, 40}, {9, 43}, {1, 25}, {2, 33}, {17, 43}});
  l.order = {3, 1, 2, 6, 4, 5};
  // Values of very different magnitudes, as rounding would show a term left out or added twice.
  l.data = [](int f, int i) {
    return (f % 2 ? 3.1e8f : 1.7e-3f) * (1.5f + std::sin(0.37f * float(i))) + 0.013f * float(f);
  };
  l.unit = [](int c, int f, int i) {
    return (f % 3 ? 1e-2f : 5e7f) * std::exp(-0.05f * float(c * i)) + 0.001f * float(f + i % 7);
  };
  l.amplitude = [](int c, int) { return 0.3f + 0.7f * float(c); };
  CExperiment x;
  Build(x, l);
  int map[] = {0, 1, 2, 3};
  // P(i): the time positions in which grid point i is fitted; a scan's fitted range.
  auto positions = [&](int i) {
    return std::pair{std::max(x.iCommonGridScanMinIndVEC[i], 1),
                     std::min(x.iCommonGridScanMaxIndVEC[i], S)};
  };
  auto scanRange = [&](int f) {
    return std::pair{std::max(x.iCommonGridLeftLimIndVEC[f], 1),
                     std::min(x.iCommonGridRightLimIndVEC[f], N)};
  };

  x.MakeScanAverages(3, map);
  for (int f = 1; f <= S; ++f) {
    const auto [lo, hi] = scanRange(f);
    double y = 0;
    for (int i = lo; i <= hi; ++i) y += x.ppACommonGridAbs[f][i];
    EXPECT_EQ(x.pCommonScanAvgData[f], float(y / (hi - lo + 1))) << f;
    for (int c = 1; c <= 3; ++c) {
      double s = 0;
      for (int i = lo; i <= hi; ++i) s += x.pppACommonLammFitData[c][f][i];
      EXPECT_EQ(x.ppACommonLammFitScanAvg[c][f], float(s / (hi - lo + 1))) << c << " " << f;
    }
  }

  noise::MakeGridAverages(x, 3, map, true);
  bool mixed = false, whole = false;
  for (int i = 1; i <= N; ++i) {
    const auto [lo, hi] = positions(i);
    (lo == 1 && hi == S ? whole : mixed) = true;
    double y = 0, s[4] = {};
    for (int j = lo; j <= hi; ++j) {
      const int f = x.CTIMEORDER[j];
      y += x.ppACommonGridAbs[f][i] - x.pCommonScanAvgData[f];
      for (int c = 1; c <= 3; ++c)
        s[c] += x.pppACommonLammFitData[c][f][i] - x.ppACommonLammFitScanAvg[c][f];
    }
    const int n = hi - lo + 1;
    EXPECT_EQ(x.pCommonAvgData[i], n > 0 ? float(y / n) : 0.0f) << i;
    for (int c = 1; c <= 3; ++c)
      EXPECT_EQ(x.ppACommonLammFitAvg[c][i], n > 0 ? float(s[c] / n) : 0.0f) << c << " " << i;
  }
  EXPECT_TRUE(mixed && whole);

  const float amps[] = {0, 0.7f, 1.9f, 0.2f};
  noise::GridMeanResidualToTI(x, noise::MappedTerms(3, map, amps), true);
  for (int i = 1; i <= N; ++i) {
    const auto [lo, hi] = positions(i);
    double sum = 0;
    for (int j = lo; j <= hi; ++j) {
      const int f = x.CTIMEORDER[j];
      double r = x.ppACommonGridAbs[f][i] - x.pCommonScanAvgData[f];
      for (int c = 1; c <= 3; ++c)
        r -= double(amps[c]) *
             (x.pppACommonLammFitData[c][f][i] - x.ppACommonLammFitScanAvg[c][f]);
      sum += r;
    }
    EXPECT_EQ(x.pCommonTIBaseline[i], hi >= lo ? float(sum / (hi - lo + 1)) : 0.0f) << i;
  }

  // RI from scan means of the residual, with and without TI: four scans side by side, then two.
  for (bool withTI : {false, true}) {
    noise::ScanMeanResidualToRI(x, [&](int f) { return noise::ScanRange(x, f); }, withTI);
    for (int f = 1; f <= S; ++f) {
      const auto [lo, hi] = scanRange(f);
      double sum = 0;
      for (int i = lo; i <= hi; ++i) {
        double v = double(x.ppACommonGridAbs[f][i]) - (withTI ? x.pCommonTIBaseline[i] : 0.0f);
        for (int c = 1; c <= 3; ++c) v -= x.pppACommonLammFitData[c][f][i];
        sum += v;
      }
      EXPECT_EQ(x.pCommonRIBaseline[f], float(sum / (hi - lo + 1))) << withTI << " " << f;
    }
  }

  for (int nc = 1; nc <= 3; ++nc) {
    SCOPED_TRACE(nc);
    const noise::Centring both{.scan = true, .grid = true};
    noise::BuildNormalSystem(x, nc, noise::Region::Fitted, noise::CentredData(x, both),
                             noise::CentredSignal(x, map, both), x.xpamatrix, x.xpbmatrix, true);
    double a[4][4] = {}, b[4] = {};
    for (int f = 1; f <= S; ++f) {
      const auto [lo, hi] = scanRange(f);
      for (int i = lo; i <= hi; ++i) {
        const double y = double(x.ppACommonGridAbs[f][i]) - x.pCommonScanAvgData[f] - x.pCommonAvgData[i];
        double v[4];
        for (int k = 1; k <= nc; ++k)
          v[k] = double(x.pppACommonLammFitData[k][f][i]) - x.ppACommonLammFitScanAvg[k][f] -
                 x.ppACommonLammFitAvg[k][i];
        for (int k = 1; k <= nc; ++k) {
          b[k] += y * v[k];
          for (int m = 1; m <= k; ++m) a[k][m] += v[k] * v[m];
        }
      }
    }
    for (int k = 1; k <= nc; ++k) {
      EXPECT_EQ(x.xpbmatrix[k], float(b[k])) << k;
      for (int m = 1; m <= k; ++m) {
        EXPECT_EQ(x.xpamatrix[k][m], float(a[k][m])) << k << m;
        EXPECT_EQ(x.xpamatrix[m][k], float(a[k][m])) << k << m;
      }
    }
  }
}

// A five-point scan worked by hand: data 1..5, fit 0.8, 2.1, 3.0, 3.6, 5.3, residuals
// 0.2, -0.1, 0, 0.4, -0.3.
class WeightedResidualTest : public NoiseTest {
 protected:
  void SetUp() override {
    NoiseTest::SetUp();
    Build(x, SmallLayout(1, 5, {1}));
    const float fit[] = {0, 0.8f, 2.1f, 3.0f, 3.6f, 5.3f};
    for (int j = 1; j <= 5; ++j) {
      x.ppAData[1][j] = static_cast<float>(j);
      x.ppAFit[1][j] = fit[j];
    }
  }
  // Confidence limits at data + up[j] and data - down[j].
  void Limits(const float* up, const float* down) {
    x.ppADataConfidenceLimitUp = new float*[2]();
    x.ppADataConfidenceLimitDown = new float*[2]();
    x.ppADataConfidenceLimitUp[1] = vector(1, 5);
    x.ppADataConfidenceLimitDown[1] = vector(1, 5);
    for (int j = 1; j <= 5; ++j) {
      x.ppADataConfidenceLimitUp[1][j] = x.ppAData[1][j] + up[j - 1];
      x.ppADataConfidenceLimitDown[1][j] = x.ppAData[1][j] - down[j - 1];
    }
  }
  CExperiment x;
};

TEST_F(WeightedResidualTest, MeanResidualWeightsAndExclusions) {
  EXPECT_NEAR(x.AveragePpARes(), 0.2 / 5, 1e-7);

  // Weight = average / (distance to the limit on the residual's side): 2, 0.5, 1 (point 3 sits
  // on its lower limit), 1, 4. Sum of w^2 r = 0.8 - 0.025 + 0 + 0.4 - 4.8; sum of w^2 = 22.25.
  const float up[] = {9, 0.4f, 9, 9, 0.05f};
  const float down[] = {0.1f, 9, 0, 0.2f, 9};
  Limits(up, down);
  x.bWeightWithDataConfidenceLimit = true;
  x.DataConfidenceLimitAverage = 0.2f;
  EXPECT_NEAR(x.AveragePpARes(), -3.625 / 22.25, 2e-6);
  x.DataConfidenceLimitAverage = 0;  // no weighting without an average distance
  EXPECT_NEAR(x.AveragePpARes(), 0.2 / 5, 1e-7);

  // Excluded isotherm points: only mask entries 1 count; without a mask none does.
  x.bWeightWithDataConfidenceLimit = false;
  x.nNumberExcludedIsothermDataPoints = 2;
  x.piMaskExcludedIsothermDataPoints = ivector(1, 5);
  const int mask[] = {1, 0, 1, 1, 0};
  for (int j = 1; j <= 5; ++j) x.piMaskExcludedIsothermDataPoints[j] = mask[j - 1];
  EXPECT_NEAR(x.AveragePpARes(), (0.2 + 0 + 0.4) / 3, 1e-7);
  free_ivector(x.piMaskExcludedIsothermDataPoints, 1, 5);
  x.piMaskExcludedIsothermDataPoints = nullptr;
  EXPECT_EQ(x.AveragePpARes(), 0.0f);
}

TEST_F(NoiseTest, MeanResidualNeverReadsTheMaskPastItsEnd) {
  // The mask runs over the first scan's 5 points; the second scan has 7, and its last two
  // points (residual 10) count as excluded.
  CExperiment x;
  Layout l = SmallLayout(2, 7, {1});
  Build(x, l);
  x.NDAT[1] = 5;
  x.pFitRightLimInd[1] = 5;
  for (int f = 1; f <= 2; ++f)
    for (int j = 1; j <= 7; ++j) x.ppAFit[f][j] = x.ppAData[f][j] - (j <= 5 ? 0.5f : 10.0f);
  x.nNumberExcludedIsothermDataPoints = 1;
  x.piMaskExcludedIsothermDataPoints = ivector(1, 5);
  for (int j = 1; j <= 5; ++j) x.piMaskExcludedIsothermDataPoints[j] = 1;
  EXPECT_NEAR(x.AveragePpARes(), 0.5, 1e-6);
}

TEST_F(NoiseTest, ProjectionCarriesTIAndTheExistingSignalsToTheRadii) {
  CExperiment x;
  Build(x, SmallLayout(2, 10, {1, 2}));
  for (int i = 1; i <= 10; ++i) x.pCommonTIBaseline[i] = 0;
  x.ProjectToMakeNewPpAFit();
  for (int j = 1; j <= 10; ++j)
    EXPECT_FLOAT_EQ(x.ppAFit[2][j], 2 * 0.01f * (2 + j) + 2 * 0.02f * (2 + j)) << j;
  x.pCommonTIBaseline[3] = 1;
  x.ProjectToMakeNewPpAFit();
  EXPECT_FLOAT_EQ(x.ppAFit[1][3], 1 + 2 * 0.03f * 4);

  // A scan the grid cannot be carried to (radii beyond the grid) gets a fit of 0, not the old
  // one and not stale scratch.
  for (int j = 1; j <= 10; ++j) {
    x.ppRData[2][j] = 9.0f + 0.01f * static_cast<float>(j);
    x.ppAFit[2][j] = 7;
    x.ppAFittmp[2][j] = 5;
  }
  x.ProjectToMakeNewPpAFit();
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(x.ppAFit[2][j], 0.0f) << j;
  EXPECT_FLOAT_EQ(x.ppAFit[1][3], 1 + 2 * 0.03f * 4);
}

}  // namespace
}  // namespace noise_test

namespace noise_test {
namespace {

const EvaluationState kEvaluationAtStart = TheEvaluationState();

TEST_F(NoiseTest, ResetRestoresTheStartValues) {
  ncomps = 3;
  compindx[2] = 4;
  fSimCompoConcentrations[3] = 0.25f;
  firstexistcompo = 2;
  bNoGlobalBaselineActions = true;
  pbNoiseMessageShownInFit[1] = true;
  EXPECT_FALSE(TheEvaluationState() == kEvaluationAtStart);
  ResetEvaluationState();
  EXPECT_TRUE(TheEvaluationState() == kEvaluationAtStart);
  EXPECT_FALSE(bNoGlobalBaselineActions);
  EXPECT_FALSE(pbNoiseMessageShownInFit[1]);
}

}  // namespace
}  // namespace noise_test
