/*
 * Checks the sum of squared fit residuals of an experiment and the swap of its data for synthetic
 * ones. Make builds scans whose residuals are chosen point by point, so the expected sums can be
 * worked out by hand. CalculateLocalSSR returns the sum and also leaves it in locssr, the number
 * of counted points in nlocres and their rms in locrmsd. The Monte Carlo tests depend on call
 * order: AllocateMonteCarloData sets the noise level, MakeMonteCarloData overwrites the data, and
 * FreeMonteCarloData puts the measured values back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "experiment_fixture.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

using experiment_test::FillScans;

namespace {

class LocalSSRTest : public testing_support::VelcaroTest {
 protected:
  // nsets sets of n points, data 1 + 0.1 j, fit = data + offset(i, j), window 1 .. n.
  void Make(CExperiment& x, int nsets, int n, const std::function<float(int, int)>& offset,
            DATATYPE type = ABSORBANCE, EXPERIMENTTYPE kind = SEDVELOCITY) {
    // Point j lies at 6.0 + 0.01 (j - 1), so 50 points end at 6.49 and 500 at 10.99; the fit
    // limits in the Monte Carlo tests match these ends.
    FillScans(x, nsets, n, 6.0f, 0.01f, [](int, int j) { return 1.0f + 0.1f * j; }, type, kind);
    for (int i = 1; i <= nsets; ++i) {
      for (int j = 1; j <= n; ++j) x.ppAFit[i][j] = x.ppAData[i][j] + offset(i, j);
      // The window spans the whole scan, so each point counts until a test narrows it.
      x.pFitLeftLimInd[i] = 1;
      x.pFitRightLimInd[i] = n;
    }
  }
  // Sum of squares of fit - data over all points, in double.
  static double PlainSSR(const CExperiment& x) {
    double s = 0;
    for (int i = 1; i <= x.NFILES; ++i)
      for (int j = 1; j <= x.NDAT[i]; ++j) {
        // Both values are widened before subtracting, so the difference is not rounded to float;
        // the exact comparison with the computed sum needs this.
        const double r = double(x.ppAFit[i][j]) - double(x.ppAData[i][j]);
        s += r * r;
      }
    return s;
  }
  // up and down are half-widths measured from the data. Make must run first, because the row
  // lengths and the centre values come from x.
  static void AddConfidenceLimits(CExperiment& x, float up, float down) {
    x.ppADataConfidenceLimitUp = experiment_storage::NewTable<float>(x.NFILES);
    x.ppADataConfidenceLimitDown = experiment_storage::NewTable<float>(x.NFILES);
    for (int i = 1; i <= x.NFILES; ++i) {
      x.ppADataConfidenceLimitUp[i] = vector(1, x.NDAT[i]);
      x.ppADataConfidenceLimitDown[i] = vector(1, x.NDAT[i]);
      for (int j = 1; j <= x.NDAT[i]; ++j) {
        x.ppADataConfidenceLimitUp[i][j] = x.ppAData[i][j] + up;
        x.ppADataConfidenceLimitDown[i][j] = x.ppAData[i][j] - down;
      }
    }
  }
};

TEST_F(LocalSSRTest, CountsSumsAndRms) {
  CExperiment x;
  Make(x, 3, 20, [](int i, int j) { return 0.01f * i - 0.002f * j; });
  const double ssr = x.CalculateLocalSSR();
  EXPECT_EQ(x.nlocres, 60);
  EXPECT_DOUBLE_EQ(ssr, PlainSSR(x));
  EXPECT_DOUBLE_EQ(x.locssr, ssr);
  EXPECT_DOUBLE_EQ(x.locrmsd, std::sqrt(ssr / 60));
}

TEST_F(LocalSSRTest, NoResidualLeavesTheRmsAlone) {
  // An experiment without sets must give zero, not fail on its empty tables.
  CExperiment x;
  EXPECT_EQ(x.CalculateLocalSSR(), 0.0);
  EXPECT_EQ(x.nlocres, 0);
  Make(x, 2, 10, [](int, int) { return 1.0f; });
  // An arbitrary marker: with no residuals there is nothing to divide by, so the previous rms has
  // to survive the call.
  x.locrmsd = 0.123;
  for (int i = 1; i <= 2; ++i) x.pFitLeftLimInd[i] = x.pFitRightLimInd[i] = 0;
  EXPECT_EQ(x.CalculateLocalSSR(), 0.0);
  EXPECT_EQ(x.nlocres, 0);
  EXPECT_EQ(x.locrmsd, 0.123);
}

TEST_F(LocalSSRTest, TitrationResidualsScaleWithTheSyringeFactor) {
  CExperiment x;
  Make(x, 1, 12, [](int, int j) { return 0.3f * j - 2.0f; }, TITRATION, ITC);
  const double plain = x.CalculateLocalSSR();
  x.ITCSyringConcCorrFactor = 1.1f;
  const double scaled = x.CalculateLocalSSR();
  // The factor multiplies each residual, so it enters the sum squared: 1.1 * 1.1 = 1.21.
  EXPECT_NEAR(scaled / plain, 1.21, 1e-6);
}

TEST_F(LocalSSRTest, ExcludedPointsDoNotCount) {
  CExperiment x;
  Make(x, 1, 20, [](int, int) { return 0.5f; });
  x.nNumberExcludedIsothermDataPoints = 3;
  // A count without a mask: no point counts.
  EXPECT_EQ(x.CalculateLocalSSR(), 0.0);
  EXPECT_EQ(x.nlocres, 0);
  x.piMaskExcludedIsothermDataPoints = ivector(1, 20);
  // 1 keeps a point and 0 drops it. Three zeros leave 17 points of 0.5 squared, 17 * 0.25 = 4.25.
  for (int j = 1; j <= 20; ++j) x.piMaskExcludedIsothermDataPoints[j] = (j == 3 || j == 9 || j == 20) ? 0 : 1;
  EXPECT_NEAR(x.CalculateLocalSSR(), 17 * 0.25, 1e-5);
  EXPECT_EQ(x.nlocres, 17);
}

TEST_F(LocalSSRTest, RangesFollowStretchThenBoundaryThenWindow) {
  CExperiment x;
  Make(x, 2, 20, [](int, int) { return 1.0f; });
  for (int i = 1; i <= 2; ++i) {
    x.pFitLeftLimInd[i] = 1, x.pFitRightLimInd[i] = 20;   // 20 points
    x.iVelBoundMin[i] = 5, x.iVelBoundMax[i] = 14;        // 10 points
    x.pStretchFitLeftLimInd[i] = 3, x.pStretchFitRightLimInd[i] = 5;  // 3 points
  }
  // With the boundary option on, a set whose boundary is not visible adds no points rather than
  // falling back to its window, so the count is 10 + 0.
  x.iVelBoundVisible[1] = 1;
  x.iVelBoundVisible[2] = 0;  // this set's boundary is not used
  bVelBoundSlope = true;
  x.CalculateLocalSSR();
  EXPECT_EQ(x.nlocres, 10);
  // The stretch range overrides the boundary range, even for set 2 with its hidden boundary: 3 + 3
  // = 6.
  x.bCorrectRotorStretchTI = true;
  x.CalculateLocalSSR();
  EXPECT_EQ(x.nlocres, 6);
  bVelBoundSlope = false;
  x.bCorrectRotorStretchTI = false;
  x.CalculateLocalSSR();
  EXPECT_EQ(x.nlocres, 40);
}

TEST_F(LocalSSRTest, SetsVisitedOutOfTimeOrderUseTheirOwnLimits) {
  CExperiment x;
  Make(x, 2, 10, [](int i, int) { return i == 1 ? 1.0f : 2.0f; });
  // Reversed order with unequal limits exposes mixed indices: the right sum is 2 + 20 = 22, while
  // limits taken by visiting position would give 5 * 1 + 2 * 4 = 13.
  x.CTIMEORDER[1] = 2;
  x.CTIMEORDER[2] = 1;
  x.pFitLeftLimInd[1] = 1, x.pFitRightLimInd[1] = 2;  // set 1: 2 points of 1
  x.pFitLeftLimInd[2] = 1, x.pFitRightLimInd[2] = 5;  // set 2: 5 points of 4
  EXPECT_NEAR(x.CalculateLocalSSR(), 2 * 1.0 + 5 * 4.0, 1e-5);
}

TEST_F(LocalSSRTest, ConfidenceLimitsWeighTheResiduals) {
  CExperiment x;
  Make(x, 1, 3, [](int, int j) { return j == 1 ? 1.0f : (j == 2 ? -1.0f : 1.0f); });
  AddConfidenceLimits(x, 4.0f, 1.0f);
  // A half-width of zero would put a zero in the divisor, so this point has to stay unweighted
  // without ending the weighting of the others.
  x.ppADataConfidenceLimitUp[1][3] = x.ppAData[1][3];  // limit on the data: no scaling
  x.bWeightWithDataConfidenceLimit = true;
  x.DataConfidenceLimitAverage = 2.0f;
  // Point 1: fit above by 1, upper half-width 4: (1 / (4/2))^2 = 0.25. Point 2: fit below by 1,
  // lower half-width 1: (1 / (1/2))^2 = 4. Point 3: plain 1.
  EXPECT_NEAR(x.CalculateLocalSSR(), 0.25 + 4.0 + 1.0, 1e-6);
  EXPECT_TRUE(x.bWeightWithDataConfidenceLimit);
}

TEST_F(LocalSSRTest, MissingAverageSwitchesWeightingOff) {
  CExperiment x;
  Make(x, 1, 5, [](int, int) { return 1.0f; });
  AddConfidenceLimits(x, 4.0f, 4.0f);
  x.bWeightWithDataConfidenceLimit = true;
  // The half-widths are scaled by this average, so zero leaves no usable weight. The sum falls
  // back to 5 plain residuals of 1 and the flag is cleared.
  x.DataConfidenceLimitAverage = 0;
  EXPECT_NEAR(x.CalculateLocalSSR(), 5.0, 1e-5);
  EXPECT_FALSE(x.bWeightWithDataConfidenceLimit);
}

TEST_F(LocalSSRTest, WeightingIsDecidedOnceForTheWholeCall) {
  // Set 2 has no confidence rows. Every residual of the call is then unweighted, not only
  // those of the sets visited after set 2.
  CExperiment x;
  Make(x, 3, 4, [](int, int) { return 1.0f; });
  AddConfidenceLimits(x, 4.0f, 4.0f);
  // Freed with the same bounds it was allocated with, then set to null so that the row reads as
  // absent and is not left dangling.
  free_vector(x.ppADataConfidenceLimitUp[2], 1, 4);
  x.ppADataConfidenceLimitUp[2] = nullptr;
  x.bWeightWithDataConfidenceLimit = true;
  x.DataConfidenceLimitAverage = 2.0f;
  // 3 sets of 4 unit residuals give 12. Weighting set 1 before noticing the gap would give 4 *
  // 0.25 + 8 = 9.
  EXPECT_NEAR(x.CalculateLocalSSR(), 12.0, 1e-5);
  EXPECT_FALSE(x.bWeightWithDataConfidenceLimit);
}

TEST_F(LocalSSRTest, MonteCarloCopyWithoutNoiseReproducesTheFitAndRestoresTheData) {
  CExperiment x;
  Make(x, 3, 50, [](int i, int j) { return 0.001f * std::sin(0.7f * j + i); });
  x.FitLeftLim = 6.0f;
  x.FitRightLim = 6.49f;
  x.Meniscus = 5.95f;
  x.Bottom = 6.6f;
  x.MakeCommonData();
  x.bUseMonteCarloResiduals = false;
  x.bUseMonteCarloNoise = true;
  // Zero noise makes the synthetic data equal the fit exactly, so the checks below can demand
  // equality instead of a tolerance.
  x.MonteCarloNoise = 0;
  std::vector<float> data;
  // Rows start at index 1, so + 51 is the end past point 50; set i begins at 50 * (i - 1) in the
  // flat copy.
  for (int i = 1; i <= 3; ++i) data.insert(data.end(), x.ppAData[i] + 1, x.ppAData[i] + 51);
  x.AllocateMonteCarloData();
  EXPECT_EQ(x.fMonteCarloNoise, 0.0f);
  x.MakeMonteCarloData();
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 50; ++j) EXPECT_EQ(x.ppAData[i][j], x.ppAFit[i][j]);
  EXPECT_EQ(x.CalculateLocalMonteCarloSSR(), 0.0);
  x.FreeMonteCarloData();
  EXPECT_EQ(x.ppADataMonteCarloStore, nullptr);
  EXPECT_EQ(x.fMonteCarloNoise, 0.0f);
  // Compared byte by byte, since the measured values must come back from a stored copy, not from
  // arithmetic that could round.
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(std::memcmp(x.ppAData[i] + 1, data.data() + 50 * (i - 1), 50 * sizeof(float)), 0);
  EXPECT_EQ(x.nlocres, 150);
}

// A titration's evaluation makes its heats per mole again from its raw heats (so that they follow
// the syringe concentration): synthetic heats go into the raw heats too, so that the
// renormalisation gives them back, and the measured raw heats return with the measured data.
TEST_F(LocalSSRTest, TitrationSyntheticHeatsSurviveTheirRenormalisation) {
  CExperiment x;
  constexpr int n = 12;
  Make(x, 1, n, [](int, int j) { return 0.05f * std::sin(0.9f * j); }, TITRATION, ITC);
  x.ITCsyringconc = 100;
  x.ITCSyringConcCorrFactor = 1.1f;
  x.ITCinjvol = vector(1, n);
  x.ppADataRef[1] = vector(1, n);
  for (int j = 1; j <= n; ++j) {
    x.ITCinjvol[j] = 8.0f + 0.5f * static_cast<float>(j);
    // Built with the uncorrected concentration 100, while the renormalisation below uses 110. Raw
    // heats left at their measured values would therefore not give the fit back.
    x.ppADataRef[1][j] = x.ppAData[1][j] * 100.0f * x.ITCinjvol[j] * 1e-6f;
  }
  const std::vector<float> raw(x.ppADataRef[1] + 1, x.ppADataRef[1] + n + 1);
  const std::vector<float> data(x.ppAData[1] + 1, x.ppAData[1] + n + 1);
  x.bUseMonteCarloResiduals = false;
  x.bUseMonteCarloNoise = true;
  x.MonteCarloNoise = 0;
  x.AllocateMonteCarloData();
  x.MakeMonteCarloData();
  x.ReNormalizeInjectionHeats(x.ITCSyringConcCorrFactor * x.ITCsyringconc);
  for (int j = 1; j <= n; ++j) EXPECT_FLOAT_EQ(x.ppAData[1][j], x.ppAFit[1][j]) << j;
  x.FreeMonteCarloData();
  EXPECT_EQ(x.ppADataRefMonteCarloStore, nullptr);
  EXPECT_EQ(std::memcmp(x.ppADataRef[1] + 1, raw.data(), n * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(x.ppAData[1] + 1, data.data(), n * sizeof(float)), 0);
}

TEST_F(LocalSSRTest, MonteCarloNoiseHasTheChosenSpread) {
  CExperiment x;
  Make(x, 4, 500, [](int i, int j) { return 0.01f * std::cos(0.01f * j * i); });
  x.FitLeftLim = 6.0f;
  x.FitRightLim = 10.99f;
  x.Meniscus = 5.9f;
  x.Bottom = 11.1f;
  // The residual option takes the best fit's rms deviation as the noise.
  x.CalculateLocalSSR();
  x.AllocateMonteCarloData();
  EXPECT_FLOAT_EQ(x.fMonteCarloNoise, static_cast<float>(x.locrmsd));
  // Set after the allocation, which would overwrite it. The residuals never exceed about 0.01, so
  // a spread of 0.02 can only come from this value.
  x.fMonteCarloNoise = 0.02f;
  x.MakeMonteCarloData();
  double s = 0, mean = 0;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 500; ++j) {
      // The deviates are added to the fit, so the spread is measured from the fit and not from the
      // measured data.
      const double r = double(x.ppAData[i][j]) - double(x.ppAFit[i][j]);
      s += r * r;
      mean += r;
    }
  const double rms = std::sqrt(s / 2000);
  // 2000 deviates: the rms has a relative standard error of about 1/sqrt(4000) = 1.6 %.
  EXPECT_NEAR(rms, 0.02, 0.02 * 0.06);
  // The mean of 2000 deviates has a standard error of 0.02 / sqrt(2000), about 0.00045; four of
  // these are allowed.
  EXPECT_NEAR(mean / 2000, 0.0, 4 * 0.02 / std::sqrt(2000.0));
  x.FreeMonteCarloData();
}

}  // namespace
