// The error-surface plot window: building and closing, the probe of a level (limits and report),
// save and copy, rescale, the routing of a click and of Escape, the external mode, the
// information line, and the projection commands' dialogue on the linear test model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "error_surface_fixture.h"
#include "experiment/experiment.h"
#include "fit/error_surface_maps.h"
#include "fit/error_surface_plot.h"
#include "fit/error_surface_projection.h"
#include "fit/fit_problem.h"
#include "fit/state.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/main_window.h"

namespace es_test {
namespace {

using fit_test::CurveProblem;
using platform::ScriptedAnswer;

// Fixture for tests that work on global map and plot state: it owns a 1400 x 1000 main window and
// two builders, StoreLine for a one-parameter map and Store7Columns for a two-parameter one. Both
// fill the globals and hold parameters, and a test then calls MakeErrorSurfacePlot to open the
// view on them.
class ErrorSurfacePlotTest : public ErrorSurfaceTest {
 protected:
  void SetUp() override {
    ErrorSurfaceTest::SetUp();
    window = std::make_unique<TXLAWindow>();
    window->SetClientSize({1400, 1000});
  }
  void TearDown() override {
    // The globals are reset while the window still exists, and the base fixture is torn down last,
    // the reverse of SetUp.
    ResetErrorSurfaceState();
    window.reset();
    ErrorSurfaceTest::TearDown();
  }
  // A one-parameter map of the chi-squares chi (values 1, 2, ...), named by a held parameter.
  void StoreLine(const std::vector<float>& chi) {
    // Map arrays are 1-based, hence the extra element; slot 0 is filler. For chi = {3, 2, 1} the
    // arrays become x = {0, 1, 2, 3} and c = {0, 3, 2, 1}.
    std::vector<float> x(chi.size() + 1), c(chi.size() + 1);
    for (size_t i = 0; i < chi.size(); ++i) {
      x[i + 1] = static_cast<float>(i + 1);
      c[i + 1] = chi[i];
    }
    // The null second-parameter array makes this a one-parameter map; the count passed excludes
    // the filler slot.
    ESStoreMap(static_cast<int>(chi.size()), x.data(), nullptr, c.data());
    nChiSquareMapMax = 19000;
    pChiSquareMapPara2.clear();
    // Ten points of the second confidence line, again behind a filler slot. The ordinates start at
    // 0 so that a probe which moves the line to a new level shows up in p2ConfLimitY.
    p2ConfLimitX.assign(11, 1.0f);
    p2ConfLimitY.assign(11, 0.0f);
    npline95 = 10;
    // Holding parameter 2 is what makes p2 appear in reports and on the information line.
    EsHold(EsBestFit(), {2});
  }
  // A two-parameter map of 7 columns (x = c, y = j, chi = c + j / 10) through the live update.
  int Store7Columns() {
    // Column c has 2 + c points, so the columns differ in length (3 to 9) and the returned total
    // is 3 + 4 + ... + 9 = 42. Unequal columns expose code that assumes a rectangular grid.
    std::vector<int> nPer(8);
    std::vector<float> xs(8);
    std::vector<std::vector<float>> y(8), chi(8);
    std::vector<float*> ys(8), chis(8);
    int total = 0;
    for (int c = 1; c <= 7; ++c) {
      nPer[c] = 2 + c;
      xs[c] = static_cast<float>(c);
      y[c].assign(nPer[c] + 1, 0.0f);
      chi[c].assign(nPer[c] + 1, 0.0f);
      for (int j = 1; j <= nPer[c]; ++j) {
        y[c][j] = static_cast<float>(j);
        chi[c][j] = static_cast<float>(c) + 0.1f * static_cast<float>(j);
      }
      // The pointers are taken after both assign calls, which may reallocate; the vectors must not
      // be resized again before the update call below has read them.
      ys[c] = y[c].data();
      chis[c] = chi[c].data();
      total += nPer[c];
    }
    Update2dErrorSurfacePlot(window.get(), 7, nPer.data(), xs.data(), ys.data(), chis.data());
    EsHold(EsBestFit(), {2, 3});
    return total;
  }
  std::unique_ptr<TXLAWindow> window;
};

// The first argument is an ordinate and the result is the abscissa at which the line through the
// two given points reaches it: for (0,1)-(1,2), the ordinate 1.5 is reached at 0.5.
TEST_F(ErrorSurfacePlotTest, LinfuninvAgainstHandValues) {
  EXPECT_FLOAT_EQ(LINFUNINV(1.5f, 0, 1, 1, 2), 0.5f);
  EXPECT_FLOAT_EQ(LINFUNINV(3, 2, 1, 4, 5), 3);     // (2,1)-(4,5): slope 2, y = 3 at x = 3
  EXPECT_FLOAT_EQ(LINFUNINV(0, -1, 2, 1, -2), 0);
  EXPECT_FLOAT_EQ(LINFUNINV(7, 1, 3, 2, 5), 3);     // extrapolated beyond (2, 5)
  // A horizontal line has no unique inverse; the function must return 0 here instead of dividing
  // by the zero difference of the ordinates.
  EXPECT_EQ(LINFUNINV(2, 1, 4, 3, 4), 0);           // equal ordinates
}

TEST_F(ErrorSurfacePlotTest, ProbeLimitsAreTheOutermostPointsAboveTheLevel) {
  struct Case {
    std::vector<int> above;  // 1-based points above the level
    int n, i1, i2;
  };
  // Each limit belongs to the run of high points that starts at its end of the map. In the last
  // case point 10 is above the level but separated from both ends by low points, so it is ignored
  // and the lower limit stays 3. The values 1 and n double as not found, which is why a lone high
  // point 1 gives the same result as none.
  const Case cases[] = {
      {{1, 2, 3, 4, 19, 20, 21}, 21, 4, 19},
      {{1}, 21, 1, 21},       // only point 1 on the left: not found
      {{}, 21, 1, 21},        // none above
      {{20, 21}, 21, 1, 20},  // upper only
      {{1, 2, 3, 10}, 21, 3, 21},
  };
  for (const Case& k : cases) {
    // Low points are 1, high points 3 and the level 2, so no case depends on how equality with the
    // level is treated.
    std::vector<float> chi(static_cast<size_t>(k.n) + 1, 1.0f);
    for (int i : k.above) chi[static_cast<size_t>(i)] = 3.0f;
    // Starting from -1, which is no valid point, reveals an output that was left unset.
    int i1 = -1, i2 = -1;
    ESProbeLimits(chi.data(), k.n, 2.0f, &i1, &i2);
    // The number of high points differs in every case (7, 1, 0, 2, 4), so printing it identifies
    // the case that failed.
    EXPECT_EQ(i1, k.i1) << k.above.size();
    EXPECT_EQ(i2, k.i2) << k.above.size();
  }
}

TEST_F(ErrorSurfacePlotTest, ProbeReportWordings) {
  // The report takes the statistics from these globals, not from its arguments, so they must be
  // set before ESProbeReport is called.
  ACCEPTVARIANCE = 1.5f;
  REPORTNPOINTS = 200;
  REPORTNPARS = 5;
  DEGFREE1 = 196;
  DEGFREE2 = 195;
  const std::string stats =
      "\n(for P = 0.683000, critical chisq ratio = 1.500000, ndat = 200, npars = 5, degfree1 = "
      "196, degfree2 = 195)";
  struct Case {
    float P;
    bool lower, upper;
    std::string want;
  };
  // P = 2 is worded as a factor and P = 0.683 as a percentage, and only the latter carries the
  // statistics. One missing limit is replaced by not found inside the brackets; when both are
  // missing the brackets give way to not determined.
  const Case cases[] = {
      {2, false, false,
       "best-fit value of p2 is 0.6884, (factor 2.000000 increase) confidence interval not "
       "determined "},
      {2, true, true,
       "best-fit value of p2 is 0.6884, (factor 2.000000 increase) confidence interval [0.5000 - "
       "0.9000]"},
      {2, false, true,
       "best-fit value of p2 is 0.6884, (factor 2.000000 increase) confidence interval [not found "
       "- 0.9000]"},
      {0.683f, true, false,
       "best-fit value of p2 is 0.6884, 68.300% confidence interval [0.5000 - not found]" + stats},
      {0.683f, false, false,
       "best-fit value of p2 is 0.6884, 68.300% confidence interval not determined " + stats},
  };
  for (const Case& k : cases)
    EXPECT_EQ(ESProbeReport("p2", 0.68835f, k.P, k.lower, 0.5f, k.upper, 0.9f), k.want);
}

TEST_F(ErrorSurfacePlotTest, ProbeOfAOneParameterMapMovesTheSecondLineAndReports) {
  // Points 1-4 and 19-21 above twice the minimum 1 (at point 10).
  std::vector<float> chi(21, 1.5f);
  // These indices are 0-based, since StoreLine does the shift: index 0 is point 1 and index 18 is
  // point 19. With the level at 2 x 1 = 2, the value 2.5 is above it and 1.5 below.
  for (int i : {0, 1, 2, 3, 18, 19, 20}) chi[static_cast<size_t>(i)] = 2.5f;
  chi[9] = 1.0f;
  StoreLine(chi);
  MakeErrorSurfacePlot(window.get(), 1);
  ASSERT_TRUE(bESShowErrorSurfacePlot);
  // An entry above 1 is taken as a factor on the minimum, so the level is 2 and the limits are
  // points 4 and 19, whose parameter values equal their indices.
  ui().PushText("2");
  ESErrorSurfacePLevelButtonAction(window.get());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0],
            "best-fit value of p2 is 10.0000, (factor 2.000000 increase) confidence interval "
            "[4.0000 - 19.0000]");
  // The whole second line is redrawn at the probed level, all ten points having started at 0 in
  // StoreLine.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(p2ConfLimitY[i], 2.0f);
  EXPECT_EQ(REPORTP1, 2.0f);
  // The button must be back in its released state once the action has finished.
  EXPECT_FALSE(pESErrorSurfacePLevelButton->bonstate);

  // A probability: the critical ratio of the F-statistics for the points and parameters.
  CExperiment::nglobres = 10;
  ui().PushText("0.683");
  ESErrorSurfacePLevelButtonAction(window.get());
  EXPECT_NEAR(ACCEPTVARIANCE, kEsRatio683, 1e-4 * kEsRatio683);
  EXPECT_EQ(REPORTNPOINTS, 10);
  EXPECT_EQ(REPORTNPARS, 3);
  const std::string report = Messages().back();
  EXPECT_NE(report.find("68.300% confidence interval"), std::string::npos) << report;
  EXPECT_NE(report.find("ndat = 10, npars = 3, degfree1 = 3, degfree2 = 7)"), std::string::npos)
      << report;

  // Cancelled: nothing changes.
  ui().PushCancel();
  ESErrorSurfacePLevelButtonAction(window.get());
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_EQ(REPORTP1, 0.683f);
}

TEST_F(ErrorSurfacePlotTest, SaveAndCopyOfATwoParameterMap) {
  // The 42 points are stored column by column, so the copied rows must follow the same order: c in
  // the outer loop, j in the inner.
  const int total = Store7Columns();
  MakeErrorSurfacePlot(window.get(), 2);
  ASSERT_EQ(nChiSquareMap, total);
  // Copy: every point with x, y and chi-square.
  ESErrorSurfaceCopyButtonAction(window.get());
  std::istringstream table(ui().ClipboardText());
  std::string line;
  int rows = 0;
  for (int c = 1; c <= 7; ++c)
    for (int j = 1; j <= 2 + c; ++j) {
      ASSERT_TRUE(std::getline(table, line));
      ++rows;
      std::istringstream cells(line);
      float x = 0, y = 0, chi = 0;
      cells >> x >> y >> chi;
      EXPECT_EQ(x, c);
      EXPECT_EQ(y, j);
      EXPECT_FLOAT_EQ(chi, static_cast<float>(c) + 0.1f * static_cast<float>(j));
      // Reading with >> accepts any white space, so the tabs are counted separately to pin the
      // three-column format.
      EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2);
    }
  EXPECT_EQ(rows, total);
  // Nothing may follow the last point, not even an empty line.
  EXPECT_FALSE(std::getline(table, line));

  // Save: exactly nChiSquareMap lines of x, y, chi-square.
  const std::string path = temp.File("map.dat");
  ui().PushAnswer(ScriptedAnswer::WithFiles({path}));
  ESErrorSurfaceSaveButtonAction(window.get());
  std::ifstream file(path);
  int lines = 0;
  while (std::getline(file, line)) {
    ++lines;
    std::istringstream cells(line);
    float x = 0, y = 0, chi = 0;
    ASSERT_TRUE(cells >> x >> y >> chi) << line;
    EXPECT_EQ(x, pChiSquareMapPara[static_cast<size_t>(lines)]);
  }
  EXPECT_EQ(lines, nChiSquareMap);
  EXPECT_EQ(ui().LogOf("savefile").back().caption, "enter filename to save error projection");

  // A file that cannot be written: the message, nothing else.
  const std::string bad = temp.File("missing/map.dat");
  ui().PushAnswer(ScriptedAnswer::WithFiles({bad}));
  ESErrorSurfaceSaveButtonAction(window.get());
  EXPECT_EQ(Messages().back(), "\n\aAttention: could not open " + bad);
  // Cancelled: nothing written.
  ui().PushCancel();
  ESErrorSurfaceSaveButtonAction(window.get());
  // The count covers the whole test: neither the successful save nor the cancelled one adds a
  // message to that of the failed open.
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ErrorSurfacePlotTest, OneParameterCopyAndSaveHaveTwoColumns) {
  StoreLine({3, 2, 1, 2, 3});
  MakeErrorSurfacePlot(window.get(), 1);
  ESErrorSurfaceCopyButtonAction(window.get());
  // The clipboard has tab-separated values in short notation, while the file below has the same
  // points in exponent notation separated by a blank. Comparing complete strings also rules out a
  // header or a filler row.
  EXPECT_EQ(ui().ClipboardText(), "1\t3\n2\t2\n3\t1\n4\t2\n5\t3\n");
  const std::string path = temp.File("line.dat");
  ui().PushAnswer(ScriptedAnswer::WithFiles({path}));
  ESErrorSurfaceSaveButtonAction(window.get());
  EXPECT_EQ(testing_support::ReadFile(path),
            "1.000000e+00 3.000000e+00\n2.000000e+00 2.000000e+00\n3.000000e+00 1.000000e+00\n"
            "4.000000e+00 2.000000e+00\n5.000000e+00 3.000000e+00\n");
}

TEST_F(ErrorSurfacePlotTest, RescaleActsOnTwoParameterMapsOnly) {
  StoreLine({3, 2, 1, 2, 3});
  MakeErrorSurfacePlot(window.get(), 1);
  EXPECT_FALSE(pESErrorSurfaceRescaleButton);
  // The action is called directly although its button does not exist for a one-parameter map; it
  // must return without prompting, as no answer has been scripted.
  ESErrorSurfaceRescaleButtonAction(window.get());
  EXPECT_TRUE(ui().LogOf("prompt").empty());
  // The first view is closed before the second map is stored, so that the two-parameter plot
  // starts from cleared state.
  CleanUpErrorSurfacePlot(window.get(), true);

  Store7Columns();
  MakeErrorSurfacePlot(window.get(), 2);
  ASSERT_TRUE(pESErrorSurfaceRescaleButton);
  // The sum of both edges fixes the centre of the button at 1179, whatever its width.
  EXPECT_EQ(pESErrorSurfaceRescaleButton->xupper + pESErrorSurfaceRescaleButton->xlower,
            1149 + 1209);
  // The answers are used in order: first the colour minimum, then the maximum.
  ui().PushText("2");
  ui().PushText("5");
  ESErrorSurfaceRescaleButtonAction(window.get());
  const auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].text.substr(0, prompts[0].text.find('\n')), "value for color min");
  EXPECT_EQ(pESErrorSurfacePlot->fColorDensityColorMin, 2.0f);
  EXPECT_EQ(pESErrorSurfacePlot->fColorDensityColorMax, 5.0f);
}

TEST_F(ErrorSurfacePlotTest, EscapeAndCancelCloseTheView) {
  Store7Columns();
  MakeErrorSurfacePlot(window.get(), 2);
  // Presence is asserted first; otherwise the null checks after Escape could pass on a view that
  // had never opened.
  ASSERT_TRUE(bESShowErrorSurfacePlot && pESErrorSurfacePlot && pESErrorSurfaceSaveButton);
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Cross);
  EXPECT_TRUE(ESErrorSurfaceEscape(window.get()));
  EXPECT_FALSE(bESShowErrorSurfacePlot || bESCursor);
  EXPECT_FALSE(pESErrorSurfacePlot || pESErrorSurfaceSaveButton || pESErrorSurfaceCopyButton ||
               pESErrorSurfacePLevelButton || pESErrorSurfaceCancelButton ||
               pESErrorSurfaceRescaleButton);
  // Closing also drops the map and the line arrays, so each later view needs a newly stored map.
  EXPECT_EQ(nChiSquareMap, 0);
  EXPECT_TRUE(pChiSquareMapPara.empty() && p1ConfLimitX.empty() && pLineMINY.empty());
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Arrow);
  EXPECT_FALSE(ESErrorSurfaceEscape(window.get()));  // nothing shown: not taken

  // A click on the cancel button (frame 125..149 x 30..220 on the canvas) closes it too.
  Store7Columns();
  MakeErrorSurfacePlot(window.get(), 2);
  // A click outside the buttons must return false and leave the view open, or the next click would
  // have nothing to close.
  EXPECT_FALSE(ESErrorSurfaceLeftClick(window.get(), 5, 5));
  EXPECT_TRUE(ESErrorSurfaceLeftClick(window.get(), 100, 137));
  EXPECT_FALSE(bESShowErrorSurfacePlot);
  EXPECT_FALSE(pESErrorSurfaceCancelButton);
}

TEST_F(ErrorSurfacePlotTest, ExternalModeUsesTheCallersTextsAndSkipsMinus1) {
  ESSetExternalMode(true, "SAVE data", "COPY data", "probe", "CANCEL", "Rescale color",
                    "confidence intervals of KA", "log10 cell conc 1", "log10 cell conc 2");
  // Element 0 is filler; the four points form a 2 x 2 grid. The second has the chi-square -1, the
  // value that this mode leaves out of the colours.
  const float x[] = {0, 1, 2, 1, 2}, y[] = {0, 1, 1, 2, 2}, chi[] = {0, 0.5f, -1, 4, 2};
  ESStoreMap(4, x, y, chi);
  MakeErrorSurfacePlot(window.get(), 2);
  ASSERT_TRUE(pESErrorSurfacePlot);
  EXPECT_EQ(nChiSquareMapMax, 4);
  EXPECT_STREQ(pESErrorSurfacePlot->xlabel, "log10 cell conc 1");
  EXPECT_STREQ(pESErrorSurfacePlot->ylabel, "log10 cell conc 2");
  EXPECT_STREQ(pESErrorSurfacePlot->ColorBarCaption, "confidence intervals of KA");
  EXPECT_STREQ(pESErrorSurfaceSaveButton->ButtonText, "SAVE data");
  EXPECT_STREQ(pESErrorSurfaceRescaleButton->ButtonText, "Rescale color");
  EXPECT_EQ(pESErrorSurfacePlot->GetKurvenZahl(), 1);  // no critical lines
  EXPECT_TRUE(pESErrorSurfacePlot->ColorDensityMinus1Skip);
  // The smallest colour value is 0.5, not -1, which shows that the skipped point does not take
  // part in the range.
  EXPECT_EQ(pESErrorSurfacePlot->fColorDensityColorMin, 0.5f);
  EXPECT_EQ(pESErrorSurfacePlot->fColorDensityColorMax, 4.0f);
  // The probe only flashes; the copy has three columns.
  ESErrorSurfacePLevelButtonAction(window.get());
  EXPECT_TRUE(ui().LogOf("prompt").empty());
  ESErrorSurfaceCopyButtonAction(window.get());
  // Skipping concerns the colours only: the point with -1 is still copied.
  EXPECT_EQ(ui().ClipboardText(), "1\t1\t0.5\n2\t1\t-1\n1\t2\t4\n2\t2\t2\n");
  // Information line: the nearest point in the external wording.
  const std::string info = ESErrorSurfaceInfo(window.get(), {0, 0});
  EXPECT_EQ(info, std::string(131, ' '));  // outside the frame

  // Closed: the mode ends; the next projection has its own texts.
  CleanUpErrorSurfacePlot(window.get(), true);
  EXPECT_FALSE(bES_EXTERNAL || bESMinus1Skip);
  // The four-point external map left the maximum at 4, too small for the 42 points stored next.
  nChiSquareMapMax = 19000;
  Store7Columns();
  // Five contour points behind a filler slot, matching npline68. The other lines stay empty, and
  // so only one contour is added to the map in the curve count below.
  p1ConfLimitX = p1ConfLimitY = {0, 1, 2, 2, 1, 1};
  npline68 = 5;
  MakeErrorSurfacePlot(window.get(), 2);
  EXPECT_STREQ(pESErrorSurfacePlot->xlabel, "p2");
  EXPECT_STREQ(pESErrorSurfacePlot->ylabel, "p3");
  EXPECT_STREQ(pESErrorSurfacePlot->ColorBarCaption, "global red chisq.");
  EXPECT_STREQ(pESErrorSurfaceSaveButton->ButtonText, "SAVE error surface projection");
  EXPECT_EQ(pESErrorSurfacePlot->GetKurvenZahl(), 2);  // map and the first contour
}

TEST_F(ErrorSurfacePlotTest, InformationLineNamesTheNearestPoint) {
  StoreLine({3, 2, 1, 2, 3});
  MakeErrorSurfacePlot(window.get(), 1);
  CWINPlot& p = *pESErrorSurfacePlot;
  // The pixel of x = 3.9 in the middle of the frame height (one pixel per canvas unit).
  const int px = static_cast<int>(p.abb11 * 3.9f + p.abb01) + 1;
  const std::string info = ESErrorSurfaceInfo(window.get(), {px, 500});
  // The text has 31 characters and is followed by 44 blanks, 75 in all.
  EXPECT_EQ(info, "p2 = 4.000000, chisq = 2.000000" + std::string(44, ' '));
}

TEST_F(ErrorSurfacePlotTest, OneParameterProjectionCommandOnTheLinearModel) {
  CurveProblem problem = EsQuadratic();
  ScopedFitProblem scoped(problem);
  EsHold(EsBestFit(), {2});
  CExperiment::nglobres = 10;
  const float b = EsBestFit()[2];
  char max[32], min[32];
  // The limits lie 28.5 and 18.5 steps of 0.01 from the best fit. Ending halfway between two steps
  // keeps the point count independent of the rounding to six decimals.
  std::snprintf(max, sizeof max, "%.6f", b + 0.285);
  std::snprintf(min, sizeof min, "%.6f", b - 0.185);
  // Answers are queued in the order of the dialogue: stop factor, maximum, minimum, step, method,
  // then the two levels. Changing the order would feed a value to the wrong question.
  ui().PushButton(platform::Answer::No);  // no stop factor
  ui().PushText(max);
  ui().PushText(min);
  ui().PushText("0.01");
  ui().PushButton(platform::Answer::No);  // Marquardt-Levenberg only
  ui().PushText("0.683");
  ui().PushText("0.95");
  TraceErrorSurfaceProjection1d(window.get());
  const auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 5u);
  EXPECT_EQ(prompts[0].text.substr(0, prompts[0].text.find('\n')),
            "max value for search: (best-fit p2=0.6884)");
  // Defaults: maximum (1 + 10 e) b with e the standard error.
  const double e = std::sqrt(kEsAinv[1][1]);
  // The proposed default stands on the second line of the prompt text, after the line break.
  EXPECT_NEAR(std::atof(prompts[0].text.substr(prompts[0].text.find('\n') + 1).c_str()),
              (1 + 10 * e) * b, 1e-5);
  EXPECT_EQ(prompts[3].caption, "CALCULATE CRITICAL RED. CHI-SQUARE");

  // Each direction starts at the best fit: 20 points cover it and 19 steps down, 30 points cover
  // it and 29 steps up. The map runs upwards in the parameter, so the best fit appears twice, as
  // points 20 and 21.
  ASSERT_EQ(nChiSquareMap, 50);
  EXPECT_EQ(pChiSquareMapPara[20], b);
  EXPECT_EQ(pChiSquareMapPara[21], b);
  for (int i = 1; i <= 50; ++i)
    EXPECT_NEAR(pChiSquareMapChi[i], EsLineChi(2, pChiSquareMapPara[i]),
                1e-4 * pChiSquareMapChi[i]) << i;
  // The reduced chi-square at the best fit; both confidence lines lie at this value times their
  // critical ratio.
  const double c0 = kEsSmin / kEsPoints;
  ASSERT_EQ(p1ConfLimitY.size(), 11u);
  ASSERT_EQ(npline68, 10);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_NEAR(p1ConfLimitY[i], c0 * kEsRatio683, 2e-4 * c0 * kEsRatio683);
    EXPECT_NEAR(p2ConfLimitY[i], c0 * kEsRatio95, 2e-4 * c0 * kEsRatio95);
  }
  // Each level is a horizontal line that spans the map from its first to its last point.
  EXPECT_EQ(p1ConfLimitX[1], pChiSquareMapPara[1]);
  EXPECT_EQ(p1ConfLimitX[10], pChiSquareMapPara[50]);
  EXPECT_FALSE(bTraceErrorProjection || bDontRefreshScreen2);
  MakeErrorSurfacePlot(window.get(), 1);
  // The map itself and the two confidence lines.
  EXPECT_EQ(pESErrorSurfacePlot->GetKurvenZahl(), 3);
}

TEST_F(ErrorSurfacePlotTest, TwoParameterDialogueDefaultsCancelAndRectangle) {
  // The dialogue consumes these stores, so each run calls this again. The held parameters have the
  // best-fit values 5 and 2 with the errors 0.02 and 0.3; slot 0 is filler.
  auto hold = [] {
    EsHold(EsBestFit(), {2, 3});
    ConstrainedStores& s = TheConstrainedStores;
    s.pConstrainedParameterStore = {0, 5, 2};
    s.pConstrainedParameterStoreCovarErrors = {0, 0.02f, 0.3f};
    s.ppConstrainedParameterNames = {"", "s", "log10(KA)"};
  };
  // A prompt that was not shown yields a dash, so a short dialogue fails the text comparison
  // instead of reading past the end of the log.
  auto prompt = [&](size_t i) {
    const auto p = ui().LogOf("prompt");
    return i < p.size() ? p[i].text : std::string("-");
  };
  float f = 0, xs = 0, xM = 0, xm = 0, ys = 0, yM = 0, ym = 0;
  // Cancelled at the minimum of the first parameter: nothing further, no plot, stores freed.
  hold();
  // Yes adds a prompt for the stop factor, which takes index 0 and moves the maximum to index 1.
  ui().PushButton(platform::Answer::Yes);
  ui().PushText("2");
  ui().PushText("6");
  ui().PushCancel();
  EXPECT_FALSE(TraceErrorSurfaceProjection2dStart(window.get(), &f, &xs, &xM, &xm, &ys, &yM, &ym));
  // The error acts as a relative one: 5 (1 + 10 x 0.02) = 6, and the minimum is 5 (1 - 0.2) = 4.
  EXPECT_EQ(prompt(1), "enter max for s: (best-fit=5.0000)\n6.000000");
  EXPECT_EQ(prompt(2), "enter min for s: (best-fit=5.0000)\n4.000000");
  EXPECT_EQ(ui().LogOf("prompt").size(), 3u);
  EXPECT_EQ(nConstrainedParameters, 0);
  EXPECT_FALSE(bDontRefreshScreen2 || pESErrorSurfacePlot);
  EXPECT_EQ(nChiSquareMap, 0);

  // Everything given: the log10(K name proposes step 0.01 and best +- 2; the rectangle is shown.
  ui().ClearLog();
  hold();
  // Without a stop factor its prompt is left out, so the maximum of s is now prompt 0 and the step
  // of s is prompt 2.
  ui().PushButton(platform::Answer::No);
  for (const char* t : {"6", "4", "0.002", "4", "0", "0.01"}) ui().PushText(t);
  ui().PushButton(platform::Answer::No);
  ui().PushText("0.683");
  ui().PushText("2");
  ASSERT_TRUE(TraceErrorSurfaceProjection2dStart(window.get(), &f, &xs, &xM, &xm, &ys, &yM, &ym));
  EXPECT_EQ(prompt(2), "tracing step-size s: (best-fit=5.0000)\n2.000000e-03");
  // The error 0.3 would give 2 (1 + 10 x 0.3) = 8 by the rule used for s; the proposal of 4 shows
  // that the name takes precedence.
  EXPECT_EQ(prompt(3), "enter max for log10(KA): (best-fit=2.0000)\n4.000000");
  EXPECT_EQ(prompt(4), "enter min for log10(KA): (best-fit=2.0000)\n0.000000e+00");
  EXPECT_EQ(prompt(5), "tracing step-size log10(KA): (best-fit=2.0000)\n1.000000e-02");
  // Declining the stop factor returns this very large value, so the trace has no practical
  // ceiling.
  EXPECT_EQ(f, 1e10f);
  EXPECT_EQ(REPORTP2, 2.0f);
  EXPECT_FLOAT_EQ(xs, 0.002f);
  ASSERT_EQ(nChiSquareMap, 5);
  // Four corners and the first one repeated to close the outline, behind the filler slot: (4,0),
  // (4,4), (6,4), (6,0), (4,0).
  const std::vector<float> rx = {0, 4, 4, 6, 6, 4}, ry = {0, 0, 4, 4, 0, 0};
  EXPECT_EQ(pChiSquareMapPara, rx);
  EXPECT_EQ(pChiSquareMapPara2, ry);
  EXPECT_EQ(p1ConfLimitX, rx);
  EXPECT_EQ(pLineMINY, ry);
  // All three lines start as the same five-point rectangle, 3 x 5 = 15.
  EXPECT_EQ(npline68 + npline95 + nplineMIN, 15);
  MakeErrorSurfacePlot(window.get(), 2);
  EXPECT_EQ(pESErrorSurfacePlot->GetKurvenZahl(), 4);
}

TEST_F(ErrorSurfacePlotTest, TwoParameterProjectionOnTheLinearModel) {
  CurveProblem problem = EsQuadratic();
  ScopedFitProblem scoped(problem);
  EsHold(EsBestFit(), {2, 3});
  const float mx = EsBestFit()[2], my = EsBestFit()[3];
  char text[6][32];
  // Order of the prompts: maximum, minimum and step of the first parameter, then of the second.
  // The ranges are 30 steps of 0.01 and 50 steps of 0.001 to either side of the best fit.
  const float values[6] = {mx + 0.3f, mx - 0.3f, 0.01f, my + 0.05f, my - 0.05f, 0.001f};
  ui().PushButton(platform::Answer::Yes);
  // The stop factor 2.5 lies above both contour factors entered below, 1.5 and 2.
  ui().PushText("2.5");
  for (int i = 0; i < 6; ++i) {
    std::snprintf(text[i], sizeof text[i], "%.6f", values[i]);
    ui().PushText(text[i]);
  }
  ui().PushButton(platform::Answer::No);
  ui().PushText("1.5");
  ui().PushText("2");
  float f = 0, xs = 0, xM = 0, xm = 0, ys = 0, yM = 0, ym = 0;
  ASSERT_TRUE(TraceErrorSurfaceProjection2dStart(window.get(), &f, &xs, &xM, &xm, &ys, &yM, &ym));
  // The plot is opened between the start and the finish, so the trace runs with the view already
  // showing.
  MakeErrorSurfacePlot(window.get(), 2);
  FinishTraceErrorSurfaceProjection2d(window.get(), f, xs, xM, xm, ys, yM, ym);
  const double c0 = kEsSmin / kEsPoints;
  EXPECT_NEAR(pCriticalChi1ConfLimit, 1.5 * c0, 1e-4 * c0);
  ASSERT_GT(nplineMIN, 20);
  ASSERT_GT(npline68, 10);
  // The contour at factor 2 encloses the one at 1.5 and, traced with the same steps, needs more
  // points.
  ASSERT_GT(npline95, npline68);
  EXPECT_EQ(p1ConfLimitX.size(), static_cast<size_t>(npline68) + 1);
  // The deviation from the exact ellipse is measured in tracing steps; a contour followed on a
  // grid of xs and ys may be off by up to one step.
  EXPECT_LE(EsStepsFromEllipse(p1ConfLimitX, p1ConfLimitY, npline68, 1.5 * c0, xs, ys), 1.0);
  EXPECT_LE(EsStepsFromEllipse(p2ConfLimitX, p2ConfLimitY, npline95, 2.0 * c0, xs, ys), 1.0);
  for (int i = 1; i <= nChiSquareMap; ++i)
    EXPECT_NEAR(pChiSquareMapChi[i], EsAreaChi(2, 3, pChiSquareMapPara[i], pChiSquareMapPara2[i]),
                2e-4 * pChiSquareMapChi[i]);
  // The model is back at the best fit.
  EXPECT_NEAR(problem.p[1], kEsTheta[1], 1e-6);
  EXPECT_NEAR(problem.p[2], kEsTheta[2], 1e-7);
  ASSERT_TRUE(bESShowErrorSurfacePlot);
  EXPECT_EQ(pESErrorSurfacePlot->GetKurvenZahl(), 4);
  const std::string svg = window->PaintToSvg();
  EXPECT_NE(svg.find("global red chisq."), std::string::npos);
  // The drawing is written to disk only when this variable names a directory; otherwise the test
  // leaves no file behind.
  if (const char* keep = std::getenv("VELCARO_KEEP_SVG"))
    std::ofstream(std::string(keep) + "/error_surface_2d.svg") << svg;
}

}  // namespace
}  // namespace es_test
