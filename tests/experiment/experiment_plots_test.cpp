/*
 * Checks where CExperiment places its data and residual plots and what those plots then show:
 * curves and their order, symbols, colours, labels, scale factors and residual values. The layout
 * tests construct records and call CalculateXFrame, whose result depends on class-wide settings
 * and on how many records exist, so the records must all be built before the frames are
 * calculated. The curve tests fill a record with FillScans, call MakePlot and read the two
 * CWINPlot objects back. Flags, time order and fit values therefore have to be set before the call
 * that reads them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/owned_objects.h"
#include "experiment_fixture.h"
#include "model/state.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "support/testing.h"

using experiment_test::FillScans;

namespace {

class ExperimentPlotsTest : public testing_support::VelcaroTest {
 protected:
  // Builds all n records first and calculates the frames in a second pass. A frame calculated
  // inside the first loop would be laid out for the smaller number of records alive at that
  // moment.
  std::vector<std::unique_ptr<CExperiment>> Make(int n) {
    std::vector<std::unique_ptr<CExperiment>> v;
    for (int i = 0; i < n; ++i) v.push_back(std::make_unique<CExperiment>());
    for (auto& x : v) x->CalculateXFrame();
    return v;
  }
};

// The order of the fields is the order of the brace lists in the tests. All are int, so swapping
// two fields would still compile and compare the wrong edges.
struct Frame {
  int left, right, dataTop, dataBottom, resTop, resBottom;
};

// Streams the experiment number into each message, since one test may check several records with
// the same call sites.
void ExpectFrame(const CExperiment& x, Frame f) {
  EXPECT_EQ(x.XFrameLeft, f.left) << x.iExperimentNumber;
  EXPECT_EQ(x.XFrameRight, f.right) << x.iExperimentNumber;
  EXPECT_EQ(x.XDataFrameTop, f.dataTop) << x.iExperimentNumber;
  EXPECT_EQ(x.XDataFrameBottom, f.dataBottom) << x.iExperimentNumber;
  EXPECT_EQ(x.XResFrameTop, f.resTop) << x.iExperimentNumber;
  EXPECT_EQ(x.XResFrameBottom, f.resBottom) << x.iExperimentNumber;
}

// With the scales linked the residual frame starts one unit above the end of the data frame (739
// against 740), so the two share an edge. Without the link a gap of 30 units opens between them,
// from 716 to 746.
TEST_F(ExperimentPlotsTest, OneExperimentFillsTheArea) {
  ASSERT_EQ(CExperiment::nExperiments, 0);
  auto xs = Make(1);
  ExpectFrame(*xs[0], {50, 985, 25, 740, 739, 950});
  CExperiment::bResidualsLinkScaletoDataPlot = false;
  xs[0]->CalculateXFrame();
  ExpectFrame(*xs[0], {50, 985, 25, 716, 746, 950});
}

// The area is 985 - 50 = 935 wide. Less the gap of 60, two columns get 437.5 each: the first ends
// at 487.5 and the second starts at 547.5, and the frames hold these without the fraction.
TEST_F(ExperimentPlotsTest, TwoAndThreeExperimentsSideBySide) {
  auto xs = Make(2);
  ExpectFrame(*xs[0], {50, 487, 25, 740, 739, 950});
  ExpectFrame(*xs[1], {547, 985, 25, 740, 739, 950});
  xs.push_back(std::make_unique<CExperiment>());
  // The frames of the first two records were calculated for two columns, so all three are
  // calculated again.
  for (auto& x : xs) x->CalculateXFrame();
  for (auto& x : xs) EXPECT_EQ(x->XDataFrameTop, 25);  // three stay in one row
}

// The height is 950 - 25 = 925. Less the gap of 30, each of the two rows gets 447.5, so the upper
// row ends at 472.5 and the lower starts at 502.5, both cut to whole units. With stacking off, the
// fourth record returns to the top of a single row.
TEST_F(ExperimentPlotsTest, FourExperimentsInTwoRows) {
  auto xs = Make(4);
  EXPECT_EQ(xs[0]->XResFrameBottom, 472);
  EXPECT_EQ(xs[2]->XDataFrameTop, 502);
  ExpectFrame(*xs[2], {50, 487, 502, 861, 860, 950});
  EXPECT_EQ(xs[3]->XFrameLeft, 547);
  EXPECT_EQ(xs[3]->XFrameRight, 985);
  CExperiment::bShowStacked = false;
  for (auto& x : xs) x->CalculateXFrame();
  EXPECT_EQ(xs[3]->XDataFrameTop, 25);
}

// The upper row holds three records and the lower one two. Three steps of 935 / 3 from 50 land
// just under 985 and are cut to 984, while two steps of 467.5 are exact and reach 985.
TEST_F(ExperimentPlotsTest, FiveStackedEndOneUnitShort) {
  auto xs = Make(5);
  EXPECT_EQ(xs[2]->XFrameRight, 984);  // 3 x 311.666 in single precision
  EXPECT_EQ(xs[2]->XDataFrameTop, 25);
  EXPECT_EQ(xs[3]->XDataFrameTop, 502);
  EXPECT_EQ(xs[4]->XFrameRight, 985);
}

TEST_F(ExperimentPlotsTest, ZoomUsesTheWholeArea) {
  auto xs = Make(2);
  FillScans(*xs[1], 2, 20, 6.0f, 0.01f, [](int i, int j) { return 0.1f * i + 0.01f * j; });
  xs[1]->MakePlot();
  // The zoom overwrites the frame of this record although a second one exists; SetBothFrames then
  // brings back the place in the right-hand column.
  xs[1]->RescaleToShowThisExperimentOnly();
  ExpectFrame(*xs[1], {50, 985, 25, 740, 739, 950});
  xs[1]->SetBothFrames();
  EXPECT_EQ(xs[1]->XFrameLeft, 547);
}

TEST_F(ExperimentPlotsTest, DataAndResidualCurvesInTimeOrder) {
  CExperiment x;
  FillScans(x, 3, 20, 6.0f, 0.01f, [](int i, int j) { return 0.1f * i + 0.01f * j; });
  // Sets 2, 3, 1 in order of time. Plot curves count from 0 and sets from 1, so curve 0 is set 2,
  // curve 1 is set 3 and curve 2 is set 1.
  x.CTIMEORDER[1] = 2;
  x.CTIMEORDER[2] = 3;
  x.CTIMEORDER[3] = 1;
  // The label carries the wavelength cut to a whole number: 280.7 gives OD280, where rounding
  // would give 281.
  x.pAllParams[1].Wavelength = 280.7f;
  x.MakePlot();
  ASSERT_NE(x.pDataPlot, nullptr);
  ASSERT_NE(x.pResPlot, nullptr);
  CWINPlot& data = *x.pDataPlot;
  CWINPlot& res = *x.pResPlot;
  ASSERT_EQ(data.GetKurvenZahl(), 3);
  EXPECT_EQ(data.GetpData(0), x.ppCurves[2]);
  EXPECT_EQ(data.GetpData(2), x.ppCurves[1]);
  EXPECT_EQ(res.GetpData(1), x.ppResCurves[3]);
  EXPECT_EQ(data.GetCurveSymbol(0), FULLCIRCLE);
  EXPECT_EQ(res.GetCurveSymbol(0), LINE);
  // The colour follows the position in time, 2 of 3, and not the number of the set drawn there,
  // which is 3.
  EXPECT_EQ(data.GetCurveColor(1), x.XPGetCurveColor(2, 3));
  EXPECT_EQ(res.GetCurveColor(1), x.XPGetCurveColor(2, 3));
  EXPECT_EQ(data.GetSymbolSize(), 2);
  EXPECT_STREQ(data.ylabel, "absorbance [OD280]");
  EXPECT_STREQ(res.xlabel, "radius [cm]");  // named under the residuals, which carry the scale
  EXPECT_TRUE(res.withxlabel);
  EXPECT_TRUE(data.bTightBottomAxis);
  EXPECT_TRUE(res.bTightTopAxis);
  EXPECT_TRUE(res.bBidirectionalTopTicks);
  x.UpdateDataMF(true);
  x.UpdateResMF(true);
  EXPECT_NE(x.GetDataMetaFile(), nullptr);
  EXPECT_NE(x.GetResMetaFile(), nullptr);
}

// A record that was never filled has no plots, and MakePlot must return without making them or a
// metafile.
TEST_F(ExperimentPlotsTest, MakePlotWithoutDataKeepsTheOldPlots) {
  CExperiment x;
  x.MakePlot();
  EXPECT_EQ(x.pDataPlot, nullptr);
  EXPECT_EQ(x.GetDataMetaFile(), nullptr);
}

// The two counts lie on either side of the limit: up to 50 scans are drawn with circles, from 51
// on with lines.
TEST_F(ExperimentPlotsTest, InterferenceSymbolsDependOnTheNumberOfScans) {
  for (int n : {50, 51}) {
    CExperiment x;
    FillScans(x, n, 10, 6.0f, 0.01f, [](int, int j) { return 0.1f * j; }, INTERFERENCE);
    x.MakePlot();
    EXPECT_EQ(x.pDataPlot->GetSymbolSize(), 0);
    EXPECT_EQ(x.pDataPlot->GetCurveSymbol(n - 1), n > 50 ? LINE : FULLCIRCLE) << n;
    EXPECT_STREQ(x.pDataPlot->ylabel, "fringes");
  }
}

// The values are multiples of -1000 and the label factor is 0.001, so a heat of -1000 is labelled
// -1, in line with the kcal/mol of the label. The direction and simulation flags take effect at
// the next MakePlot, which is why it is called twice.
TEST_F(ExperimentPlotsTest, TitrationWithoutDirectionHasNoLabelButTheScale) {
  CExperiment x;
  FillScans(x, 1, 10, 0.1f, 0.2f, [](int, int j) { return -1000.0f * j; }, TITRATION, ITC);
  x.MakePlot();
  EXPECT_EQ(x.pDataPlot->withylabel, 0);
  EXPECT_FLOAT_EQ(x.pDataPlot->YLabelScaleFactor, 0.001f);
  EXPECT_FLOAT_EQ(x.pResPlot->YLabelScaleFactor, 0.001f);
  EXPECT_EQ(x.pDataPlot->GetSymbolSize(), 5);
  x.bITCTitrateAintoC = true;
  x.bITCwasSIM = true;
  x.MakePlot();
  EXPECT_STREQ(x.pDataPlot->ylabel, "heat A into C [kcal/mol]");
  EXPECT_STREQ(x.pResPlot->xlabel, "molar ratio");
  EXPECT_EQ(x.pDataPlot->GetSymbolSize(), 2);
}

TEST_F(ExperimentPlotsTest, IntensityScansShowTheirReferences) {
  CExperiment x;
  FillScans(x, 2, 10, 6.0f, 0.01f, [](int, int j) { return 1.0f * j; }, INTENSITY);
  for (int i = 1; i <= 2; ++i) {
    x.ppADataRef[i] = vector(1, 10);
    for (int j = 1; j <= 10; ++j) x.ppADataRef[i][j] = 20.0f;
    // FillScans made the wrappers before the reference rows existed, so they are made again for
    // ppCurvesRef to have something to show.
    experiment_storage::MakeSetWrappers(x, i, true);
  }
  x.MakePlot();
  // Two data curves come first, then two references: indices 2 and 3 are the references of sets 1
  // and 2. A reference takes the colour of its own scan.
  ASSERT_EQ(x.pDataPlot->GetKurvenZahl(), 4);
  EXPECT_EQ(x.pDataPlot->GetpData(3), x.ppCurvesRef[2]);
  EXPECT_EQ(x.pDataPlot->GetCurveSymbol(2), SYMPOINT);
  EXPECT_EQ(x.pDataPlot->GetCurveColor(2), x.XPGetCurveColor(1, 2));
  EXPECT_STREQ(x.pDataPlot->ylabel, "intensity");
}

// FitLeftLim and FitRightLim keep their start value of 0, and UpdateResMF then subtracts the fit
// at all points. Set 2, point 10: 12 - 5 = 7.
TEST_F(ExperimentPlotsTest, ResidualsWithoutFittingRangeCoverEveryPoint) {
  CExperiment x;
  FillScans(x, 2, 15, 6.0f, 0.01f, [](int i, int j) { return 1.0f * i + j; });
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 15; ++j) x.ppAFit[i][j] = 0.5f * j;
  x.MakePlot();
  x.UpdateResMF(true);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 15; ++j) EXPECT_FLOAT_EQ(x.ppARes[i][j], 1.0f * i + 0.5f * j);
}

TEST_F(ExperimentPlotsTest, ResidualsInsideTheWindowsOnly) {
  CExperiment x;
  FillScans(x, 2, 15, 6.0f, 0.01f, [](int, int) { return 2.0f; });
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 15; ++j) x.ppAFit[i][j] = 1.5f;
  x.FitLeftLim = 6.03f;
  x.FitRightLim = 6.1f;
  for (int i = 1; i <= 2; ++i) {
    // Points lie 0.01 apart from 6.0, so the limits 6.03 and 6.1 are points 4 and 11. The boundary
    // range 6 to 9 lies inside this window, which leaves point 5 fitted but outside the boundary.
    x.pFitLeftLimInd[i] = 4, x.pFitRightLimInd[i] = 11;
    x.iVelBoundMin[i] = 6, x.iVelBoundMax[i] = 9;
  }
  // Set 2 is marked hidden from the start, yet its residuals are still data minus fit until
  // bVelBoundSlope is switched on.
  x.iVelBoundVisible[1] = 1;
  x.iVelBoundVisible[2] = 0;
  x.MakePlot();
  x.UpdateResMF(false);
  EXPECT_FLOAT_EQ(x.ppARes[1][3], 2.0f);  // outside: kept
  EXPECT_FLOAT_EQ(x.ppARes[1][4], 0.5f);
  EXPECT_FLOAT_EQ(x.ppARes[2][11], 0.5f);
  // The boundary-slope model: a hidden boundary shows residuals of 0.
  bVelBoundSlope = true;
  x.UpdateResMF(false);
  EXPECT_FLOAT_EQ(x.ppARes[1][7], 0.5f);
  EXPECT_FLOAT_EQ(x.ppARes[2][7], 0.0f);
  EXPECT_FLOAT_EQ(x.ppARes[2][5], 0.5f);  // outside the boundary range: kept
}

TEST_F(ExperimentPlotsTest, EveryNthPointOfVelocityInterference) {
  CExperiment x;
  FillScans(x, 2, 10, 6.0f, 0.01f, [](int, int j) { return 0.1f * j; }, INTERFERENCE);
  x.MakePlot();
  x.SetDisplayOnlyEveryNthPoint();
  EXPECT_EQ(x.pDataPlot->iDiluteDisplayEveryNth, 4);
  EXPECT_EQ(x.pResPlot->iDiluteDisplayEveryNth, 4);
  x.ResetDisplayOnlyEveryNthPoint();
  EXPECT_EQ(x.pDataPlot->iDiluteDisplayEveryNth, 1);
  // The plots stay as they are and just the data type changes, after the reset to 1, so a
  // remaining 1 shows that absorbance scans are not thinned.
  x.DataType = ABSORBANCE;
  x.SetDisplayOnlyEveryNthPoint();
  EXPECT_EQ(x.pDataPlot->iDiluteDisplayEveryNth, 1);
}

}  // namespace
