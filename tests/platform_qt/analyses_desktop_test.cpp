// The analyses' scripts repeated on the desktop: the same commands posted to the main window
// under the Qt backend (offscreen), their message boxes, prompts, file dialogs and parameter
// dialogs answered by clicking and typing into the real widgets, the answers taken from the same
// script lines. The fitted parameters are checked against the truth as in the headless runs, and
// a second run on a fresh desktop (rerun.script) must give the fit back from the saved files.
#include "analyses_desktop.h"
#include "plot/state.h"

namespace {

// README's desktop recipe of analysis 1, as it stands there, at the program's defaults: the fit
// ends within 3 standard errors of the truth, as the script's does; a second run on a fresh
// desktop reads the saved configuration and gives the fit back.
TEST_F(AnalysesDesktopTest, VelocityOfTwoSpeciesByReadmeRecipe) {
  const desktop_recipe::Recipe recipe =
      desktop_recipe::ReadFile(testing_support::AnalysisPath("../../README.md"), "1");
  ASSERT_EQ(recipe.error, "");
  DesktopAnswers answers;
  RunDesktopRecipe("1-velocity", recipe, answers);
  ASSERT_FALSE(HasFatalFailure()) << Logged(answers);
  const std::string folder = "1-velocity";
  const analysis_runs::CovarianceReport report = analysis_runs::ReadCovarianceReport(
      copy.File(folder, "analysis_.velcaro_CovarianceMatrix_Results.txt"));
  analysis_runs::ExpectWithinThreeErrors(
      report, analysis_runs::ReadExpected(copy.File(folder, "expected.txt")));
  EXPECT_GE(report.chiSquare / (30 * 369), 0.9);
  EXPECT_LE(report.chiSquare / (30 * 369), 1.1);
  CheckRerunScript("1-velocity");
}
// README's desktop recipe of analysis 3: the titration fitted as the script fits it ends within
// 3 standard errors of the truth; a second run reads the saved configuration and gives the fit
// back.
TEST_F(AnalysesDesktopTest, TitrationByReadmeRecipe) {
  const desktop_recipe::Recipe recipe =
      desktop_recipe::ReadFile(testing_support::AnalysisPath("../../README.md"), "3");
  ASSERT_EQ(recipe.error, "");
  DesktopAnswers answers;
  const char* folder = "3-titration";
  RunDesktopRecipe(folder, recipe, answers);
  ASSERT_FALSE(HasFatalFailure()) << Logged(answers);
  const analysis_runs::CovarianceReport report = analysis_runs::ReadCovarianceReport(
      copy.File(folder, "analysis_.velcaro_CovarianceMatrix_Results.txt"));
  analysis_runs::ExpectWithinThreeErrors(
      report, analysis_runs::ReadExpected(copy.File(folder, "expected.txt")));
  EXPECT_GE(report.chiSquare / 30, 0.9);
  EXPECT_LE(report.chiSquare / 30, 1.1);
  CheckRerunScript(folder);
}

TEST_F(AnalysesDesktopTest, EquilibriumAtThreeSpeeds) {
  CheckFitScript("2-equilibrium", 870);
  CheckRerunScript("2-equilibrium");
}
// The titration loaded from its heat table still reloads with a difference in the seventh digit
// of the chi-square, as in the headless run.
TEST_F(AnalysesDesktopTest, TitrationOfBIntoA) {
  CheckFitScript("3-titration", 30);
  CheckRerunScript("3-titration");
}
TEST_F(AnalysesDesktopTest, IsothermAlone) {
  CheckFitScript("4-isotherm", 22);
  CheckRerunScript("4-isotherm");
}
TEST_F(AnalysesDesktopTest, TitrationAndIsothermTogether) {
  CheckFitScript("5-titration-isotherm", 52);
  CheckRerunScript("5-titration-isotherm");
}

// Analysis 11: the titration and the plane series generated on the desktop (the plane's drags
// and its hand-back button clicked on the real window), fitted back and reread. Analysis 10's
// reacting-system fits are left to the headless runs: each takes minutes.
TEST_F(AnalysesDesktopTest, GeneratedExperimentsFitBack) {
  CheckFitScript("11-generated", 50 + 100);
  CheckRerunScript("11-generated");
}

// ---- Analyses 8 (hybrid) and 9 (multi-wavelength) on the desktop ----

// The desktop's answers as the headless log writes them: one line each, line breaks as " | ".
std::string OneLineLog(const std::vector<std::string>& log) {
  std::string all;
  for (std::string l : log) {
    for (size_t at = l.find('\n'); at != std::string::npos; at = l.find('\n', at + 3))
      l.replace(at, 1, " | ");
    all += l + "\n";
  }
  return all;
}

class DistributionAnalysesDesktopTest : public AnalysesDesktopTest {
 protected:
  // fit.script, then rerun.script on a fresh desktop: the report within 3 standard errors of the
  // truth, and the rerun giving back parameters, chi-square and integrals as printed. The fit's
  // integrals are returned.
  std::vector<analysis_runs::DistributionIntegral> FitAndRerun(const char* folder, int points) {
    const std::string reportFile = "analysis_.velcaro_CovarianceMatrix_Results.txt";
    DesktopAnswers fit;
    EXPECT_TRUE(RunDesktopScript(folder, "fit.script", fit));
    EXPECT_EQ(fit.Pending(), 0u) << Logged(fit);
    const analysis_runs::CovarianceReport report =
        analysis_runs::ReadCovarianceReport(copy.File(folder, reportFile));
    analysis_runs::ExpectWithinThreeErrors(
        report, analysis_runs::ReadExpected(copy.File(folder, "expected.txt")));
    EXPECT_GE(report.chiSquare / points, 0.9);
    EXPECT_LE(report.chiSquare / points, 1.1);
    const std::vector<analysis_runs::DistributionIntegral> integrals =
        analysis_runs::ReadIntegrals(OneLineLog(fit.Log()));
    RestartWindow();
    DesktopAnswers rerun;
    EXPECT_TRUE(RunDesktopScript(folder, "rerun.script", rerun));
    analysis_runs::ExpectSameReport(
        analysis_runs::ReadCovarianceReport(copy.File(folder, reportFile)), report);
    const std::vector<analysis_runs::DistributionIntegral> reintegrated =
        analysis_runs::ReadIntegrals(OneLineLog(rerun.Log()));
    EXPECT_FALSE(reintegrated.empty()) << Logged(rerun);
    for (size_t k = 0; k < reintegrated.size() && k < integrals.size(); ++k)
      EXPECT_EQ(reintegrated[k].text, integrals[k].text);
    return integrals;
  }
};

TEST_F(DistributionAnalysesDesktopTest, HybridDiscreteSpeciesWithSegment) {
  const auto integrals = FitAndRerun("8-hybrid", 30 * 367);
  ASSERT_EQ(integrals.size(), 2u);
  ASSERT_EQ(integrals[1].entries.size(), 1u);
  EXPECT_NEAR(integrals[0].entries.at(0).amount, 0.4, 0.03 * 0.4);
  EXPECT_NEAR(integrals[1].entries[0].amount, 0.3, 0.03 * 0.3);
}

TEST_F(DistributionAnalysesDesktopTest, TwoChromophoresAtThreeWavelengths) {
  const auto integrals = FitAndRerun("9-multi-wavelength", 3 * 30 * 367);
  ASSERT_EQ(integrals.size(), 4u);
  ASSERT_EQ(integrals[0].entries.size(), 3u);
  ASSERT_EQ(integrals[1].entries.size(), 3u);
  EXPECT_NEAR(integrals[0].entries[0].amount, 6e-6, 0.03 * 6e-6);
  EXPECT_NEAR(integrals[1].entries[1].amount, 4e-6, 0.03 * 4e-6);
  EXPECT_EQ(integrals[2].text, integrals[0].text);  // the refused spectra changed nothing
}

// ---- Analyses 6 (c(s)) and 7 (size and shape) on the desktop ----

// The checks of the headless runs (distribution_checks.h) on the files and messages of the
// desktop's runs.
class DistributionChecksDesktopTest : public DistributionAnalysesDesktopTest {
 protected:
  // fit.script, then rerun.script on a fresh desktop: the messages of each run, one a line.
  void RunFitThenRerun(const char* folder) {
    {
      DesktopAnswers fit;
      ASSERT_TRUE(RunDesktopScript(folder, "fit.script", fit));
      EXPECT_EQ(fit.Pending(), 0u) << Logged(fit);
      fitLog = OneLineLog(fit.Log());
    }
    RestartWindow();
    DesktopAnswers rerun;
    ASSERT_TRUE(RunDesktopScript(folder, "rerun.script", rerun));
    EXPECT_EQ(rerun.Pending(), 0u) << Logged(rerun);
    rerunLog = OneLineLog(rerun.Log());
  }
  std::string fitLog, rerunLog;
};

// One suite each, so that CTest runs them side by side.
using ContinuousDistributionDesktopTest = DistributionChecksDesktopTest;
using SizeAndShapeDesktopTest = DistributionChecksDesktopTest;

TEST_F(ContinuousDistributionDesktopTest, MeniscusFittedMaximumEntropyThenTikhonovPhillips) {
  ASSERT_NO_FATAL_FAILURE(RunFitThenRerun(distribution_checks::kContinuous));
  distribution_checks::CheckContinuousAnalysis(copy, fitLog, rerunLog);
}

// README's desktop recipe of analysis 6: c(s) with the meniscus fitted, as the script does it,
// finds the two species and the aggregate in the copied table, the meniscus within 0.002 cm of
// the truth, and the window draws the distribution as c(s) over s.
using ContinuousDistributionRecipeDesktopTest = AnalysesDesktopTest;
TEST_F(ContinuousDistributionRecipeDesktopTest, MeniscusFittedMaximumEntropyByReadmeRecipe) {
  const desktop_recipe::Recipe recipe =
      desktop_recipe::ReadFile(testing_support::AnalysisPath("../../README.md"), "6");
  ASSERT_EQ(recipe.error, "");
  DesktopAnswers answers;
  const char* folder = distribution_checks::kContinuous;
  RunDesktopRecipe(folder, recipe, answers);
  ASSERT_FALSE(HasFatalFailure()) << Logged(answers);
  const std::string table = QGuiApplication::clipboard()->text().toStdString();
  ASSERT_TRUE(platform::WriteFileAtomically(copy.File(folder, "recipe-maxent.txt"), table));
  const std::vector<analysis_runs::Expected> expected =
      analysis_runs::ReadExpected(copy.File(folder, "expected.txt"));
  distribution_checks::ExpectPeaks(
      distribution_checks::ReadDistribution(copy.File(folder, "recipe-maxent.txt")), false,
      expected, 100);
  const analysis_runs::CovarianceReport report = analysis_runs::ReadCovarianceReport(
      copy.File(folder, "analysis_.velcaro_CovarianceMatrix_Results.txt"));
  ASSERT_TRUE(report.parameters.count("meniscus (xp1)")) << "no fitted meniscus";
  EXPECT_NEAR(report.parameters.at("meniscus (xp1)").value, 6.0, 0.002);
  std::string error;
  bool quit = false;
  int code = 0;
  ASSERT_TRUE(RunScriptLine(*window, "paint recipe.svg", &error, &quit, &code)) << error;
  distribution_checks::ExpectPaintedAnalysis(
      testing_support::ReadFile(copy.File(folder, "recipe.svg")), 100, false);
}

TEST_F(SizeAndShapeDesktopTest, TwoSpeciesOfOneSAndTwoShapes) {
  ASSERT_NO_FATAL_FAILURE(RunFitThenRerun(distribution_checks::kTwoDimensional));
  distribution_checks::CheckSizeAndShapeAnalysis(copy, fitLog);
}


// A Global Run of analysis 1 under the species analysis on the desktop: every scan of each
// species is drawn onto the window as it is written, in the species' colour (purple, green),
// over the experiment's data; the repaint the run asks for at its end draws the picture anew
// without them (data points of those colours stay, where the fit curves leave them).
using LiveCurveDesktopTest = AnalysesDesktopTest;

// The names of the first n velocity scans of an analysis, each after a blank.
std::string ScanNames(int n) {
  std::string files;
  for (int i = 1; i <= n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, " %05d.RA1", i);
    files += name;
  }
  return files;
}

TEST_F(LiveCurveDesktopTest, GlobalRunDrawsEachScanOntoTheWindowAsItIsWritten) {
  const std::string folder = "1-velocity";
  const std::string files = ScanNames(30);
  std::ofstream(copy.File(folder, "live.script"))
      << "command 198\n"
      << "answer files" << files << "\n"
      << "answer text 1\n"
      << "answer dialog 471=0.005 464=1 465=1 466=0 467=0 470=7.2 ok\n"
      << "command 200\n"
      << "answer dialog 401=1 408=1 415=0 422=0 406=41071 407=4.8 413=172500 414=6.4 ok\n"
      << "command 212\n";
  DesktopAnswers answers;
  ASSERT_TRUE(RunDesktopScript(folder, "live.script", answers));
  ASSERT_EQ(answers.Pending(), 0u) << Logged(answers);
  const CExperiment* x = ExperimentInSlot(1);
  ASSERT_TRUE(x && x->pDataPlot);

  // The data frame in client pixels (the plot's canvas mapped onto the client area).
  const platform::Size canvas = PlotCanvasExtent(), client = window->ClientSize();
  const CWINPlot& p = *x->pDataPlot;
  const QRect frame(QPoint(p.XRMin * client.cx / canvas.cx, p.YODMax * client.cy / canvas.cy),
                    QPoint(p.XRMax * client.cx / canvas.cx, p.YODMin * client.cy / canvas.cy));
  auto count = [&](const QImage& image, QRgb colour, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int xx = area.left(); xx <= area.right(); ++xx) n += image.pixel(xx, y) == colour;
    return n;
  };
  const QRgb purple = qRgb(150, 0, 150), green = qRgb(0, 255, 0);
  const QImage before = backend().ImageOf(*window);
  ASSERT_TRUE(window->Find(213));  // Global Run as its menu item runs it; its repaint waits
  const QImage during = backend().ImageOf(*window);
  Pump();
  const QImage after = backend().ImageOf(*window);

  for (QRgb colour : {purple, green}) {
    SCOPED_TRACE(colour);
    const int drawn = count(during, colour, frame) - count(before, colour, frame);
    EXPECT_GT(drawn, 30 * frame.width() / 4);  // 30 lines over much of the frame
    EXPECT_EQ(count(during, colour, before.rect()) - count(before, colour, before.rect()),
              drawn);  // all of it over the data
    // Gone again: the fit curves now cover some of the data points.
    EXPECT_LE(count(after, colour, frame), count(before, colour, frame));
  }
}


// A key pressed during a fit of the c(s) distribution: one message says so, the window shows no
// progress text afterwards, and the next menu command is done.
class InterruptDesktopTest : public AnalysesDesktopTest {
 protected:
  // Analysis 6's first ten scans under c(s), the meniscus floating, Marquardt-Levenberg chosen:
  // the fit is the next command.
  void PrepareContinuousFit() {
    const std::string folder = "6-continuous";
    std::ofstream(copy.File(folder, "interrupt.script"))
        << "command 527\nanswer dialog 445=0 ok\ncommand 212\ncommand 520\n"
        << "answer files" << ScanNames(10) << "\n"
        << "answer text 1\n"
        << "answer dialog 471=0.005 464=1 465=1 466=1 467=0 470=7.2 ok\n"
        << "command 200\n"
        << "answer dialog 405=100 406=0.5 407=15 413=0.68 ok\n"
        << "command 212\ncommand 818\n";
    answers = std::make_unique<DesktopAnswers>();
    ASSERT_TRUE(RunDesktopScript(folder, "interrupt.script", *answers));
    ASSERT_EQ(answers->Pending(), 0u) << Logged(*answers);
    ASSERT_TRUE(bContinuousSDistribution);
    canvas = backend().CanvasOf(*window);
  }
  // The fit, and the message boxes it showed, one a line, with how many speak of the interrupt.
  int FitAndCountInterruptMessages(std::string* shown) {
    const std::vector<std::string>& log = answers->Log();
    const size_t logged = log.size();
    EXPECT_TRUE(window->Find(215));
    Pump();
    int interrupts = 0;
    for (size_t k = logged; k < log.size(); ++k) {
      *shown += log[k] + "\n";
      interrupts += log[k].find("user interrupt") != std::string::npos;
    }
    return interrupts;
  }
  static void PressEscape() { QTest::keyClick(canvas, Qt::Key_Escape); }

  std::unique_ptr<DesktopAnswers> answers;
  static inline QWidget* canvas = nullptr;
};

TEST_F(InterruptDesktopTest, EscapeDuringContinuousFitGivesOneMessageAndTheNextClickCounts) {
  ASSERT_NO_FATAL_FAILURE(PrepareContinuousFit());
  // Escape once, when the fit's first evaluation has its unit signals and builds its normal
  // equations (whose key polls take it).
  pAfterUnitSignalsHook = [] {
    pAfterUnitSignalsHook = nullptr;
    PressEscape();
  };
  std::string all;
  EXPECT_EQ(FitAndCountInterruptMessages(&all), 1) << all;
  pAfterUnitSignalsHook = nullptr;

  // Left of the data frame, where the progress texts were written, the picture is what a new
  // paint of the window gives.
  const QImage shown = backend().ImageOf(*window);
  window->Invalidate(true);
  Pump();
  const QImage repainted = backend().ImageOf(*window);
  const QRect strip(0, 40, 65, 60);
  EXPECT_EQ(shown.copy(strip), repainted.copy(strip));

  // The next menu command is done.
  std::string error;
  ASSERT_TRUE(desktop_user::ClickMenuPath(backend().FrameOf(*window), {"Model", "Species Analysis"},
                                          &error))
      << error;
  Pump();
  EXPECT_TRUE(bSpeciesAnalysis);
  EXPECT_FALSE(bContinuousSDistribution);
}

// The one message of a fit that a key stopped in its first evaluation (while its normal
// equations are built) is the fit's own, "user interrupt" captioned "FITTING" (not the run's
// "ERROR"), and while it is up the window shows the picture painted anew where the fit stopped:
// the same picture as a repaint after it, no progress line of the work left under the message.
TEST_F(InterruptDesktopTest, FitStoppedByAKeySaysSoOverThePicturePaintedWhereItStopped) {
  ASSERT_NO_FATAL_FAILURE(PrepareContinuousFit());
  pAfterUnitSignalsHook = [] {
    pAfterUnitSignalsHook = nullptr;
    PressEscape();
  };
  // Every message of the fit is answered OK; the window is rendered while the interrupt's is up.
  QImage whileShown;
  std::string caption;
  for (int k = 0; k < 4; ++k) {
    QueuedAnswer ok;
    ok.kind = "ok";
    ok.whileShown = [&](QWidget* box) {
      if (static_cast<QMessageBox*>(box)->text() != "user interrupt") return;
      whileShown = backend().ImageOf(*window);
      caption = box->windowTitle().toStdString();
    };
    answers->Push(ok);
  }
  std::string all;
  EXPECT_EQ(FitAndCountInterruptMessages(&all), 1) << all;
  pAfterUnitSignalsHook = nullptr;
  EXPECT_NE(all.find("message box [FITTING] user interrupt -> ok"), std::string::npos) << all;
  EXPECT_EQ(all.find("[ERROR]"), std::string::npos) << all;
  ASSERT_FALSE(whileShown.isNull()) << all;
  EXPECT_EQ(caption, "FITTING");
  // The window painted again with its parameter texts, as a new size paints it.
  ASSERT_TRUE(bParameterTextsShown);
  bWithSSROutput = true;
  window->Invalidate(true);
  Pump();
  const QImage repainted = backend().ImageOf(*window);
  ASSERT_EQ(whileShown.size(), repainted.size());
  EXPECT_TRUE(whileShown == repainted)
      << "the picture under the message is not the one painted where the fit stopped";
}

// A key pressed while the run that ends the fit searches the weight of its regularisation stops
// the search at its best point, and one message says so: the search's own (the fit itself had
// ended), not the fit's "user interrupt" besides.
TEST_F(InterruptDesktopTest, KeyDuringTheRegularisationSearchGivesOneMessage) {
  ASSERT_NO_FATAL_FAILURE(PrepareContinuousFit());
  pWeightSearchStepHook = [] {
    pWeightSearchStepHook = nullptr;
    PressEscape();
  };
  std::string all;
  EXPECT_EQ(FitAndCountInterruptMessages(&all), 1) << all;
  EXPECT_NE(all.find("[ATTENTION] caught in local minimum or user interrupt at P = "),
            std::string::npos)
      << all;
  pWeightSearchStepHook = nullptr;
}

// The same key: the search's message names what stands (the level its distribution reaches, the
// level set, its grid points above zero) and stands over the picture painted anew with it.
TEST_F(InterruptDesktopTest, KeyDuringTheRegularisationSearchNamesWhatStandsOverItsPicture) {
  ASSERT_NO_FATAL_FAILURE(PrepareContinuousFit());
  pWeightSearchStepHook = [] {
    pWeightSearchStepHook = nullptr;
    PressEscape();
  };
  QImage whileShown;
  for (int k = 0; k < 4; ++k) {
    QueuedAnswer ok;
    ok.kind = "ok";
    ok.whileShown = [&](QWidget* box) {
      if (static_cast<QMessageBox*>(box)->windowTitle() == "ATTENTION")
        whileShown = backend().ImageOf(*window);
    };
    answers->Push(ok);
  }
  std::string all;
  EXPECT_EQ(FitAndCountInterruptMessages(&all), 1) << all;
  EXPECT_NE(all.find("[ATTENTION] caught in local minimum or user interrupt at P = "),
            std::string::npos)
      << all;
  pWeightSearchStepHook = nullptr;
  EXPECT_NE(all.find(" stands, not at the confidence level set (P = 0.680000); "),
            std::string::npos)
      << all;
  EXPECT_NE(all.find(" of 100 grid points above zero -> ok"), std::string::npos) << all;
  ASSERT_FALSE(whileShown.isNull()) << all;
  bWithSSROutput = true;
  window->Invalidate(true);
  Pump();
  EXPECT_TRUE(whileShown == backend().ImageOf(*window))
      << "the picture under the message is not the one painted anew with what stands";
}

// The window's caption names the configuration saved as soon as it is saved; loaded scans make
// the analysis no longer the configuration on disk, and the caption is empty again.
using CaptionDesktopTest = AnalysesDesktopTest;

TEST_F(CaptionDesktopTest, NamesTheConfigurationSaved) {
  const std::string folder = "1-velocity";
  QMainWindow* frame = backend().FrameOf(*window);
  std::ofstream(copy.File(folder, "caption.script"))
      << "answer files 00001.RA1 00002.RA1\nanswer text 1\n"
      << "answer dialog 471=0.005 464=1 465=1 466=0 467=0 470=7.2 ok\ncommand 200\n"
      << "answer text caption.velcaro\nanswer no\ncommand 803\n";
  DesktopAnswers answers;
  ASSERT_TRUE(RunDesktopScript(folder, "caption.script", answers));
  ASSERT_EQ(answers.Pending(), 0u) << Logged(answers);
  ASSERT_EQ(fs::path(CurrentConfigPath).filename(), "caption.velcaro");
  EXPECT_EQ(frame->windowTitle().toStdString(), CurrentConfigPath);

  std::ofstream(copy.File(folder, "caption2.script"))
      << "answer files 00003.RA1 00004.RA1\nanswer text 1\n"
      << "answer dialog 471=0.005 464=1 465=1 466=0 467=0 470=7.2 ok\ncommand 200\n";
  ASSERT_TRUE(RunDesktopScript(folder, "caption2.script", answers));
  EXPECT_EQ(frame->windowTitle().toStdString(), "");
}

}  // namespace
