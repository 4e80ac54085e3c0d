/*
 * Checks how fit limits given in cm turn into point indices, for single scans and for the grid
 * they share, and how an initial scan is continued to the meniscus and the bottom. Most tests fill
 * synthetic scans with evenly spaced radii, set the cell ends and the limits, call the limit
 * setters and read back both the corrected limits and the indices. The setters may change
 * FitLeftLim and FitRightLim themselves, so a second call starts from the corrected values. Where
 * the grid window is checked, MakeCommonData has to run before the setters. Scans, points and grid
 * points are counted from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "experiment/common_grid.h"
#include "experiment/experiment.h"
#include "experiment_fixture.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "support/testing.h"

using experiment_test::FillScans;

namespace {

// Supplies the usual set of scans. The meniscus at 5.95 lies inside the scanned range and the
// bottom at 7.30 beyond its end at 7.20, so a left limit can fall outside the cell while a right
// limit meets the scan end first, unless a test lowers Bottom.
class FitLimitsTest : public testing_support::VelcaroTest {
 protected:
  // Three absorbance scans from 5.90 to 7.20 cm in steps of 0.01 cm (131 points).
  void MakeScans(CExperiment& x) {
    FillScans(x, 3, 131, 5.90f, 0.01f, [](int i, int j) { return 0.1f * i + 0.001f * j; });
    x.Meniscus = 5.95f;
    x.Bottom = 7.30f;
    x.MakeCommonData();
  }
};

// A left limit of 5.90 lies before the meniscus at 5.95 and is moved to 0.005 cm inside it. The
// corrected value is written back to FitLeftLim, and the indices follow from it.
TEST_F(FitLimitsTest, LeftLimitMovesIntoTheCell) {
  CExperiment x;
  MakeScans(x);
  x.FitLeftLim = 5.90f;
  x.FitRightLim = 7.20f;
  x.SetFitLeftLimIndices();
  EXPECT_EQ(x.FitLeftLim, 5.95f + 0.005f);
  EXPECT_NEAR(x.FitLeftLim, 5.955f, 1e-6);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(x.pFitLeftLimInd[i], 7) << i;  // 5.96 is the first radius >= 5.955
    EXPECT_EQ(x.pStretchFitLeftLimInd[i], 7) << i;
  }
  // Common-grid window starts at the first grid point inside the window.
  ASSERT_GT(x.nCommonGrid, 0);
  // Together the two checks pin the index down: this grid point is inside the window and the one
  // before it is not.
  EXPECT_GE(x.pCommonDataGrid[x.iCommonGridLeftLimInd], x.FitLeftLim);
  EXPECT_LT(x.pCommonDataGrid[x.iCommonGridLeftLimInd - 1], x.FitLeftLim);
}

// The limits are copied from radii of scan 1, and scan 2 was filled with the same radii, so the
// comparison is exact. Both ends of the window must therefore be inclusive.
TEST_F(FitLimitsTest, LimitEqualToARadiusIncludesThatPoint) {
  CExperiment x;
  MakeScans(x);
  x.FitLeftLim = x.ppRData[1][20];
  x.FitRightLim = x.ppRData[1][100];
  x.SetFitLeftLimIndices();
  x.SetFitRightLimIndices();
  EXPECT_EQ(x.pFitLeftLimInd[2], 20);
  EXPECT_EQ(x.pFitRightLimInd[2], 100);
}

// Equal limits mean that no window was chosen. The indices 17 and 42 are far from point 61, where
// 6.5 cm lies, so a recalculation would show.
TEST_F(FitLimitsTest, EqualLimitsLeaveTheIndicesAlone) {
  CExperiment x;
  MakeScans(x);
  x.pFitLeftLimInd[1] = 17;
  x.pFitRightLimInd[1] = 42;
  x.FitLeftLim = x.FitRightLim = 6.5f;
  x.SetFitLeftLimIndices();
  x.SetFitRightLimIndices();
  EXPECT_EQ(x.pFitLeftLimInd[1], 17);
  EXPECT_EQ(x.pFitRightLimInd[1], 42);
  EXPECT_EQ(x.FitLeftLim, 6.5f);
}

// A scan that ends too early pulls the shared limit down, and the next scan is tested against the
// lowered value: 7.18 becomes 7.15 at scan 1, then 7.10 at scan 2. Scan 3 reaches 7.20 and stays
// silent.
TEST_F(FitLimitsTest, RightLimitFollowsTheShortestScanWithOneMessagePerScan) {
  CExperiment x;
  // Last radii 7.15, 7.10 and 7.20 cm.
  FillScans(x, {126, 121, 131}, 5.90f, 0.01f, [](int, int) { return 0.5f; });
  std::strcpy(x.ppDataFileNames[1] = new char[256](), "00001.RA1");
  std::strcpy(x.ppDataFileNames[2] = new char[256](), "00002.RA1");
  std::strcpy(x.ppDataFileNames[3] = new char[256](), "00003.RA1");
  x.Meniscus = 5.95f;
  x.Bottom = 7.30f;
  x.FitLeftLim = 6.0f;
  x.FitRightLim = 7.18f;
  x.SetFitRightLimIndices();
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  // The message, then why: where the scan ends and the limit it could not reach.
  EXPECT_EQ(boxes[0].text,
            "possible problem with right limit in file 00001.RA1\nsetting right limit to 7.150\n"
            "(the scan ends after 126 points at 7.150 cm, left of the right limit 7.180 cm: it is "
            "shorter than the others, or its file was cut short)");
  EXPECT_EQ(boxes[1].text,
            "possible problem with right limit in file 00002.RA1\nsetting right limit to 7.100\n"
            "(the scan ends after 121 points at 7.100 cm, left of the right limit 7.150 cm: it is "
            "shorter than the others, or its file was cut short)");
  EXPECT_NEAR(x.FitRightLim, 7.10f, 1e-6);
  // Scan 1 has 126 points but ends up at 121, so its index must be found again after scan 2 has
  // lowered the limit.
  EXPECT_EQ(x.pFitRightLimInd[1], 121);
  EXPECT_EQ(x.pFitRightLimInd[2], 121);
  EXPECT_EQ(x.pFitRightLimInd[3], 121);

  // Quiet loads lower the limit without a word.
  ui().ClearLog();
  bLOADSILENT = true;
  // The first call left the limit at 7.10, so it is raised again to give the quiet run something
  // to lower.
  x.FitRightLim = 7.18f;
  x.SetFitRightLimIndices();
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_NEAR(x.FitRightLim, 7.10f, 1e-6);
}

// The limit of 7.15 lies within the scans, which reach 7.20, so here the bottom alone moves it, to
// 0.005 cm inside.
TEST_F(FitLimitsTest, RightLimitBeyondTheBottomIsPulledInside) {
  CExperiment x;
  MakeScans(x);
  x.Bottom = 7.10f;
  x.FitLeftLim = 6.0f;
  x.FitRightLim = 7.15f;
  x.SetFitRightLimIndices();
  EXPECT_EQ(x.FitRightLim, 7.10f - 0.005f);
}

TEST_F(FitLimitsTest, NewCommonGridOfAbsorbanceScans) {
  CExperiment x;
  // 6.000 .. 6.010 cm, values 2 r: the re-gridded values follow the same line.
  FillScans(x, 2, 11, 6.000f, 0.001f, [](int, int j) { return 2.0f * (6.0f + 0.001f * (j - 1)); });
  x.MakeCommonData();
  EXPECT_TRUE(x.bNewCommonData);
  // The span of 0.010 cm holds ten steps of 0.001 cm, and two more points are added. Grid point k
  // lies at 6.000 + 0.001 k.
  ASSERT_EQ(x.nCommonGrid, 12);
  EXPECT_NEAR(x.pCommonDataGrid[1], 6.001, 1e-5);
  EXPECT_NEAR(x.pCommonDataGrid[12], 6.012, 1e-5);
  // Stops at point 9, because the scans end at 6.010 cm, which is grid point 10, and the points
  // after it have no data around them.
  for (int k = 1; k <= 9; ++k) EXPECT_NEAR(x.ppACommonGridAbs[2][k], 2.0 * x.pCommonDataGrid[k], 1e-4) << k;
  EXPECT_EQ(x.iCommonGridLeftLimInd, 1);
  EXPECT_EQ(x.iCommonGridRightLimInd, 12);
  // Both scans cover grid point 5, so its last time position is 2. The total below is 2 scans
  // times 12 grid points.
  EXPECT_EQ(x.iCommonGridScanMaxIndVEC[5], 2);
  EXPECT_FLOAT_EQ(x.nFitTotal, 24.0f);
  // The record's own grid is released with the common data.
  x.FreeCommonData();
  EXPECT_EQ(x.pCommonDataGrid, nullptr);
}

// Interference scans are not re-gridded: the common arrays point straight into the scans' own
// arrays. Swapping the time order makes scan 3 the first, so its radii must serve as the grid.
TEST_F(FitLimitsTest, InterferenceScansShareTheGridOfTheFirstScanInTime) {
  CExperiment x;
  FillScans(x, 3, 50, 6.0f, 0.01f, [](int i, int j) { return 1.0f * i + j; }, INTERFERENCE);
  x.CTIMEORDER[1] = 3;
  x.CTIMEORDER[3] = 1;
  x.MakeCommonData();
  EXPECT_FALSE(x.bNewCommonData);
  EXPECT_EQ(x.pCommonDataGrid, x.ppRData[3]);
  EXPECT_EQ(x.nCommonGrid, 50);
  EXPECT_EQ(x.ppACommonGridAbs[2], x.ppAData[2]);
  EXPECT_FLOAT_EQ(x.pCommonAvgData[1], (2.0f + 3.0f + 4.0f) / 3.0f);
  // Here the grid belongs to scan 3, so freeing the common data may drop the pointer but must not
  // release the radii.
  x.FreeCommonData();
  EXPECT_EQ(x.pCommonDataGrid, nullptr);
  EXPECT_FLOAT_EQ(x.ppRData[3][50], 6.49f);  // the scan's own radii stay
}

// Floats near 32768 are about 0.0039 apart, so a step of 0.001 rounds away. The count has to come
// from the span instead: 1 / 0.001 + 2 = 1002, and an empty span still gives 2.
TEST_F(FitLimitsTest, GridCountEndsForSpansBeyondSinglePrecisionSteps) {
  // At 32768 adding 0.001 to a float changes nothing: stepping a float radius never ended.
  EXPECT_EQ(32768.0f + 0.001f, 32768.0f);
  EXPECT_EQ(CommonGridPointCount(32768.0f, 32769.0f), 1002);
  EXPECT_EQ(CommonGridPointCount(6.000f, 6.010f), 12);
  EXPECT_EQ(CommonGridPointCount(6.0f, 6.0f), 2);
}

// The stretch grows with the square of the speed in thousands of rpm and is taken relative to the
// slower scan: 9.59e-6 * (60² - 3²) = 0.0344 cm. piStretch holds it in whole thousandths of a cm,
// hence 34.
TEST_F(FitLimitsTest, RotorStretchOfAnEightHoleRotor) {
  CExperiment x;
  FillScans(x, 2, 20, 6.8f, 0.01f, [](int, int) { return 0.0f; }, INTERFERENCE, MULTISEDEQ);
  x.Rotor = EIGHTHOLE;
  x.pAllParams[1].Omega = 60000;
  x.pAllParams[2].Omega = 3000;
  x.CalculateStretch();
  EXPECT_EQ(x.iStretchRefSet, 2);
  EXPECT_FLOAT_EQ(x.fStretch[1], 9.59e-6f * (3600.0f - 9.0f));
  EXPECT_EQ(x.fStretch[2], 0.0f);
  EXPECT_EQ(x.piStretch[1], 34);
  EXPECT_EQ(x.piStretch[2], 0);
  EXPECT_EQ(x.imaxStretch, 34);
  EXPECT_FLOAT_EQ(x.fmaxStretch, x.fStretch[1]);
  // The stretched windows follow the shifted radii.
  x.Meniscus = 6.75f;
  x.Bottom = 7.2f;
  x.FitLeftLim = 6.85f;
  x.FitRightLim = 6.95f;
  x.SetFitLeftLimIndices();
  x.SetFitRightLimIndices();
  EXPECT_EQ(x.pFitLeftLimInd[1], 6);
  EXPECT_EQ(x.pStretchFitLeftLimInd[1], 6 + 4);  // 6.85 + 0.0344 -> 6.89
  EXPECT_EQ(x.pStretchFitLeftLimInd[2], 6);
  // The right end moves from 6.95 to 6.9844 and takes the last radius inside, 6.98, three points
  // on. The left end rounds up to the next radius, hence four points there.
  EXPECT_EQ(x.pStretchFitRightLimInd[1], 16 + 3);
}

// With a partial boundary fit the left end of a scan is the larger of FitLeftLim and the radius
// that a 10 S boundary has reached at that scan's time. For scan 1 this is about 6.016 cm, so the
// window opens at 6.02, point 3.
TEST_F(FitLimitsTest, PartialBoundaryWindowOfAnEarlyAndALateScan) {
  CExperiment x;
  FillScans(x, 2, 101, 6.0f, 0.01f, [](int, int) { return 1.0f; });
  x.Meniscus = 6.0f;
  x.Bottom = 7.2f;
  x.bPartialBoundaryFit = true;
  x.PBFsmin = 10;
  x.PBFsmax = 100;
  for (int i = 1; i <= 2; ++i) x.pAllParams[i].Omega = 50000;
  x.pAllParams[1].ElapsedSeconds = 100;
  x.pAllParams[2].ElapsedSeconds = 1e5;  // the 10 S boundary has left the cell
  x.MakeCommonData();
  x.FitLeftLim = 6.01f;
  x.FitRightLim = 6.95f;
  x.SetFitLeftLimIndices();
  x.SetFitRightLimIndices();
  // Standard buffer: s is unchanged; rb = meniscus exp(s 1e-13 w^2 t).
  const double w = 50000.0 / 60.0 * 2.0 * _PI_;
  const double rb = 6.0 * std::exp(10e-13 * w * w * 100.0);
  int expected = 1;
  while (x.ppRData[1][expected] < rb || x.ppRData[1][expected] < x.FitLeftLim) ++expected;
  EXPECT_EQ(x.pFitLeftLimInd[1], expected);
  // After 1e5 s the calculated radius is far beyond the cell, so the index stops at the last
  // point, 101, and does not run past the array.
  EXPECT_EQ(x.pFitLeftLimInd[2], 101);
  // On the grid the late scan's window is empty; points before the early scan's left end
  // belong to no set, so their run of time positions is empty.
  EXPECT_EQ(x.iCommonGridLeftLimIndVEC[2], x.nCommonGrid);
  EXPECT_EQ(x.iCommonGridScanMaxIndVEC[1], 0);
  const int k = x.iCommonGridLeftLimIndVEC[1];
  // At the early scan's left end it is the sole member, so the run of time positions starts and
  // ends at 1.
  EXPECT_EQ(x.iCommonGridScanMinIndVEC[k], 1);
  EXPECT_EQ(x.iCommonGridScanMaxIndVEC[k], 1);
}

// ---- Initial-scan extrapolation ----

class InitialScanTest : public FitLimitsTest {
 protected:
  // An initial scan a = 1 + 2 (r - 6) from 5.90 to 7.20 cm.
  void MakeInitialScan(CExperiment& x) {
    // Both vectors are allocated from 1 to NDATIni, so the count has to match their bounds. The
    // line starts at 0.80 for 5.90 cm.
    x.NDATIni = 131;
    x.pIniScanR = vector(1, 131);
    x.pIniScanA = vector(1, 131);
    for (int j = 1; j <= 131; ++j) {
      x.pIniScanR[j] = 5.90f + 0.01f * (j - 1);
      x.pIniScanA[j] = 1.0f + 2.0f * (x.pIniScanR[j] - 6.0f);
    }
  }
};

// Any correct continuation of a straight line is the line itself, so the whole scan must come back
// unchanged. Bottom is set to the last radius.
TEST_F(InitialScanTest, StraightLineIsContinuedToMeniscusAndBottom) {
  CExperiment x;
  MakeScans(x);
  MakeInitialScan(x);
  x.FitLeftLim = 6.1f;
  x.FitRightLim = 7.0f;
  x.Bottom = 7.2f;
  x.ExtrapolateIniToMeniscus();
  x.ExtrapolateIniToBottom();
  for (int j = 1; j <= 131; ++j)
    EXPECT_NEAR(x.pIniScanA[j], 1.0f + 2.0f * (x.pIniScanR[j] - 6.0f), 2e-5) << j;
}

// The line falls below the baseline of 0.95 left of 5.975 cm. Points 1 to 8 are therefore raised
// to it, while point 10, at 0.98, keeps its value.
TEST_F(InitialScanTest, BaselineFloorsAndValuesDoNotRiseTowardsTheMeniscus) {
  CExperiment x;
  MakeScans(x);
  MakeInitialScan(x);
  x.xBaseline = 0.95f;
  x.FitLeftLim = 6.1f;
  x.FitRightLim = 7.0f;
  x.ExtrapolateIniToMeniscus();
  EXPECT_FLOAT_EQ(x.pIniScanA[1], 0.95f);  // 0.80 on the line
  EXPECT_NEAR(x.pIniScanA[10], 1.0f + 2.0f * (x.pIniScanR[10] - 6.0f), 2e-5);
  // Equality is allowed because the points raised to the baseline share one value.
  for (int j = 1; j < 131; ++j) EXPECT_LE(x.pIniScanA[j], x.pIniScanA[j + 1]) << j;
}

// Six nodes cannot be averaged out of a base region of two points. Both calls must then leave the
// scan as it is and not write the NaN that an average over no points would give.
TEST_F(InitialScanTest, TooFewPointsToAverageLeaveTheScanAsMeasured) {
  CExperiment x;
  MakeScans(x);
  MakeInitialScan(x);
  x.IniPolOrder = 5;           // six nodes
  x.INIEXTRADISTFACT = 0.01f;  // a base region of two points
  x.FitLeftLim = 6.1f;
  x.FitRightLim = 7.18f;
  x.Bottom = 7.2f;
  std::vector<float> before(x.pIniScanA + 1, x.pIniScanA + 132);
  x.ExtrapolateIniToMeniscus();
  x.ExtrapolateIniToBottom();
  for (int j = 1; j <= 131; ++j) {
    EXPECT_FALSE(std::isnan(x.pIniScanA[j])) << j;
    EXPECT_EQ(x.pIniScanA[j], before[j - 1]) << j;
  }
}

TEST_F(InitialScanTest, RefusedForInterferenceData) {
  CExperiment x;
  MakeScans(x);
  MakeInitialScan(x);
  // Changed after the scans were built as absorbance, so the data type alone causes the refusal.
  x.DataType = INTERFERENCE;
  x.FitLeftLim = 6.1f;
  const float first = x.pIniScanA[1];
  x.ExtrapolateIniToMeniscus();
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "extrapolation of initial scan for these data not implemented!");
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_EQ(x.pIniScanA[1], first);
}

}  // namespace
