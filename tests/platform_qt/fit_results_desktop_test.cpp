// What a fit leaves on the desktop: its parameter texts stay through resizes of the window
// during and after it and after the covariance matrix, the chi-square it reports is that of a
// run at its parameters, the parameter dialogs of the fitted analysis, closed with OK without an
// edit, change nothing, and the Monte-Carlo summary stands over the best fit's picture.
#include <bit>
#include <cstdint>

#include "analyses_desktop.h"
#include "dialogs/state.h"
#include "fit/chi_square.h"
#include "fit/parameter_catalogue.h"
#include "fit/state.h"
#include "model/run_dispatch.h"
#include "plot/winplot.h"

namespace {

class FitResultsDesktopTest : public AnalysesDesktopTest {
 public:
  // Resizes the window's client area (as the work polls for keys, the work goes on).
  void ResizeDuringWork(int width, int height) { backend().ResizeClient(*window, {width, height}); }

 protected:
  // README's desktop recipe of an analysis done up to and including the step whose item is
  // `last`.
  void RunRecipeThrough(const char* analysis, const std::string& folder, const std::string& last) {
    desktop_recipe::Recipe recipe =
        desktop_recipe::ReadFile(testing_support::AnalysisPath("../../README.md"), analysis);
    ASSERT_EQ(recipe.error, "");
    auto end = std::find_if(recipe.steps.begin(), recipe.steps.end(),
                            [&](const desktop_recipe::Step& s) { return s.menu.back() == last; });
    ASSERT_NE(end, recipe.steps.end()) << "no step " << last;
    recipe.steps.erase(end + 1, recipe.steps.end());
    answers = std::make_unique<DesktopAnswers>();
    RunDesktopRecipe(folder, recipe, *answers);
  }
  // Clicks a menu path of the window's menu bar and lets the command run.
  void Click(const std::vector<std::string>& path) {
    std::string error;
    ASSERT_TRUE(desktop_user::ClickMenuPath(backend().FrameOf(*window), path, &error)) << error;
    Pump();
  }

  // Data ▸ Read Configuration From File, the global parameter dialog that the read opens closed
  // with `button` (ok or cancel).
  void ReadConfiguration(const std::string& name, const std::string& button) {
    QueuedAnswer file, dialog;
    file.kind = "files";
    file.words = {name};
    dialog.kind = button;
    answers->Push(file);
    answers->Push(dialog);
    // The item as each edition's menu names it.
    Click({"Data", rOZUROVIVU ? "read configuration from file" : "Read Configuration From File"});
    ASSERT_EQ(answers->Pending(), 0u) << Logged(*answers);
  }
  // A dialog opened by a menu path, closed with OK as it shows itself.
  void OkUntouched(const std::vector<std::string>& path) {
    QueuedAnswer ok;
    ok.kind = "ok";
    answers->Push(ok);
    Click(path);
    ASSERT_EQ(answers->Pending(), 0u) << Logged(*answers);
  }
  // Run ▸ Global Run; the reduced chi-square it leaves.
  double GlobalRun() {
    Click({"Run", "Global Run"});
    return CalculateReducedChiSquare();
  }

  // Answers of the queue by kind and, for a prompt or a save dialog, the text typed.
  void Answer(const std::string& kind, const std::string& text = "") {
    QueuedAnswer a;
    a.kind = kind;
    a.text = text;
    a.nameOnly = kind == "text" && text.find('.') != std::string::npos;  // a file name
    answers->Push(a);
  }
  // Resizes the window's client area and lets what follows run.
  void ResizeTo(int width, int height) {
    backend().ResizeClient(*window, {width, height});
    Pump();
  }

  std::unique_ptr<DesktopAnswers> answers;
};

// Whether the texts of a picture hold the parameter texts of a fit: the global reduced
// chi-square and the given line of the experiment's texts.
bool HoldsFitTexts(const std::vector<std::string>& texts, const std::string& line = "Meniscus = ") {
  bool chiSquare = false, own = false;
  for (const std::string& t : texts) {
    chiSquare = chiSquare || t.rfind("glob red chisq = ", 0) == 0;
    own = own || t.find(line) != std::string::npos;
  }
  return chiSquare && own;
}

// The fit of the fit command, with the window resized as it starts and as it ends (the command
// works on: it draws the result after it).
bool (*gOptimize)(platform::AppWindow*) = nullptr;
FitResultsDesktopTest* gResizingTest = nullptr;
bool OptimizeWhileResized(platform::AppWindow* w) {
  gResizingTest->ResizeDuringWork(1300, 950);
  const bool done = gOptimize(w);
  gResizingTest->ResizeDuringWork(1000, 650);
  return done;
}

// The bits of every value the global and experiment dialogs of a species analysis carry, and of
// every floating parameter.
std::vector<std::uint64_t> DialogValueBits() {
  std::vector<double> v;
  for (int i = 1; i <= NMAXCOMPONENTS; ++i)
    for (double x : {double(pfConcentration[i]), double(pfDiffCoeff[i]), double(pfSed[i]),
                     double(piComponentExist[i]), double(piVaryConc[i]),
                     double(piVaryDiffCoeff[i]), double(piVarySed[i])})
      v.push_back(x);
  for (double x : {double(FITTOL), double(nGridSize), MaxRelativeIncrease, MinRelativeIncrease,
                   DesiredRelativeIncrease})
    v.push_back(x);
  for (int slot = 1; slot <= iMaxExp; ++slot) {
    const CExperiment* x = ExperimentInSlot(slot);
    if (!x) continue;
    for (double d : {double(x->VBAR), double(x->fBufferDensity), double(x->fBufferViscosity),
                     double(x->xConcentrationFactor), double(x->WeightExperiment),
                     double(x->ExperimentalNoise), double(x->MonteCarloNoise),
                     double(x->fAverageTemperature), double(x->fRT), double(x->Meniscus),
                     double(x->Bottom), double(x->xExtinctionCoeffA), double(x->xExtinctionCoeffB),
                     double(x->xExtinctionCoeffC), double(x->Centerpiece), double(x->Pathlength),
                     double(x->MAXMENISCUS), double(x->MINMENISCUS), double(x->MAXBOTTOM),
                     double(x->MINBOTTOM), double(x->FitLeftLim), double(x->FitRightLim)})
      v.push_back(d);
  }
  const int n = SimValuesToOptiPars(0, nullptr);
  std::vector<float> floating(static_cast<size_t>(n) + 1, 0.0f);
  SimValuesToOptiPars(n, floating.data());
  for (int k = 1; k <= n; ++k) v.push_back(floating[static_cast<size_t>(k)]);
  std::vector<std::uint64_t> bits;
  for (double x : v) bits.push_back(std::bit_cast<std::uint64_t>(x));
  return bits;
}

// README's velocity recipe fitted, the window made smaller twice while the fit works and twice
// after it (back to its size at last): the picture shows the texts of the same fit in a window
// left at its size, the parameter texts among them, after each resize.
TEST_F(FitResultsDesktopTest, TheFitsTextsStayThroughResizesDuringAndAfterTheFit) {
  ASSERT_NO_FATAL_FAILURE(RunRecipeThrough("1", "1-velocity", "Global Fit"));
  const std::vector<std::string> unresized = backend().TextsOf(*window);
  ASSERT_TRUE(HoldsFitTexts(unresized));

  RestartWindow();
  fs::remove(copy.File("1-velocity", "00001.xp"));  // saved again, without a question
  answers.reset();  // the one made next answers
  gOptimize = TheRunFitEntries().optimize;
  gResizingTest = this;
  TheRunFitEntries().optimize = OptimizeWhileResized;
  RunRecipeThrough("1", "1-velocity", "Global Fit");
  TheRunFitEntries().optimize = gOptimize;
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(window->ClientSize().cx, 1000);
  EXPECT_EQ(backend().TextsOf(*window), unresized);
  ResizeTo(1300, 950);
  EXPECT_EQ(backend().TextsOf(*window), unresized);
  ResizeTo(1400, 1000);
  EXPECT_EQ(backend().TextsOf(*window), unresized);
}

// README's velocity recipe fitted by Marquardt-Levenberg: a Global Run straight after the fit,
// at the fitted parameters, gives the reduced chi-square the fit reported.
TEST_F(FitResultsDesktopTest, AGlobalRunAfterTheVelocityFitGivesTheFitsChiSquare) {
  ASSERT_NO_FATAL_FAILURE(RunRecipeThrough("1", "1-velocity", "Global Fit"));
  const double fitted = CalculateReducedChiSquare();
  Click({"Run", "Global Run"});
  EXPECT_EQ(CalculateReducedChiSquare(), fitted);
}

// README's velocity recipe fitted and saved, then opened in a new session: its global and
// experiment dialogs closed with OK, untouched (their fields show M rounded to whole g/mol, the
// meniscus to 1e-4 cm), leave every value as it was, bit for bit, and a run gives the reduced
// chi-square it gave after the read with Cancel; so does the read's own dialog closed with OK.
TEST_F(FitResultsDesktopTest, DialogsClosedWithOkWithoutAnEditChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(
      RunRecipeThrough("1", "1-velocity", "Save Current Configuration As"));
  RestartWindow();
  answers.reset();  // the one made next answers
  answers = std::make_unique<DesktopAnswers>();
  ASSERT_NO_FATAL_FAILURE(ReadConfiguration("analysis.velcaro", "cancel"));
  const double read = GlobalRun();
  const std::vector<std::uint64_t> values = DialogValueBits();

  ASSERT_NO_FATAL_FAILURE(OkUntouched({"Global Parameters"}));
  ASSERT_NO_FATAL_FAILURE(OkUntouched({"Experiment Parameters"}));
  EXPECT_EQ(DialogValueBits(), values);
  EXPECT_EQ(GlobalRun(), read);

  ASSERT_NO_FATAL_FAILURE(ReadConfiguration("analysis.velcaro", "ok"));
  EXPECT_EQ(DialogValueBits(), values);
  EXPECT_EQ(GlobalRun(), read);
  EXPECT_TRUE(answers->Unanswered().empty()) << Logged(*answers);
}

// README's titration recipe fitted: the first and last injections lie inside the frames of the
// heats and of the residuals, not on their edges, and so do the largest residuals (off the
// residual frame's top and bottom lines): each at least 2 % of its frame inside.
TEST_F(FitResultsDesktopTest, TheTitrationsMarksLieInsideTheirFrames) {
  ASSERT_NO_FATAL_FAILURE(RunRecipeThrough("3", "3-titration", "Global Fit"));
  const CExperiment* x = ExperimentInSlot(1);
  ASSERT_TRUE(x && x->pDataPlot && x->pResPlot && x->NDAT[1] > 1);
  const int n = x->NDAT[1];
  for (const CWINPlot* p : {x->pDataPlot, x->pResPlot}) {
    const int width = p->XRMax - p->XRMin;
    EXPECT_GE(p->RToX(x->ppRData[1][1]) - p->XRMin, width / 50);
    EXPECT_GE(p->XRMax - p->RToX(x->ppRData[1][n]), width / 50);
  }
  const CWINPlot& r = *x->pResPlot;
  const float* res = x->ppARes[1];
  const float lowest = *std::min_element(res + 1, res + n + 1);
  const float highest = *std::max_element(res + 1, res + n + 1);
  const int height = std::abs(r.YODMin - r.YODMax);
  EXPECT_GE(std::abs(r.ODToY(highest) - r.YODMax), height / 50);
  EXPECT_GE(std::abs(r.YODMin - r.ODToY(lowest)), height / 50);
}

// README's titration recipe through its covariance matrix: the parameter texts stay, also when
// the window is resized. A Monte-Carlo analysis of 40 refits, the residuals of each drawn: while
// its summary is open the residual panel is the best fit's (as a new paint of the window draws
// it), not a synthetic set's, and the texts are the fit's.
TEST_F(FitResultsDesktopTest, TheMonteCarloSummaryStandsOverTheBestFit) {
  ASSERT_NO_FATAL_FAILURE(RunRecipeThrough("3", "3-titration", "Covariance matrix"));
  const std::vector<std::string> fitted = backend().TextsOf(*window);
  EXPECT_TRUE(HoldsFitTexts(fitted, "Baseline="));
  ResizeTo(1300, 950);
  ResizeTo(1400, 1000);
  EXPECT_EQ(backend().TextsOf(*window), fitted);

  const CExperiment* x = ExperimentInSlot(1);
  ASSERT_TRUE(x && x->pResPlot);
  const platform::Size canvas = PlotCanvasExtent(), client = window->ClientSize();
  const CWINPlot& r = *x->pResPlot;
  const QRect panel(QPoint(r.XRMin * client.cx / canvas.cx - 40, r.YODMax * client.cy / canvas.cy - 10),
                    QPoint(r.XRMax * client.cx / canvas.cx + 10, r.YODMin * client.cy / canvas.cy + 30));
  QImage whileOpen;
  std::vector<std::string> textsWhileOpen;
  Answer("ok");                 // the note on the precision
  Answer("text", "40");         // iterations
  Answer("text", "0.68");       // confidence level
  Answer("text", "mc.dat");     // the results file
  Answer("no");                 // randomize the starting points
  Answer("yes");                // show the residuals of each refit
  QueuedAnswer summary;
  summary.kind = "ok";
  summary.expect = "Monte-Carlo Error Analysis, 40 iterations";
  summary.whileShown = [&](QWidget*) {
    whileOpen = backend().ImageOf(*window);
    textsWhileOpen = backend().TextsOf(*window);
  };
  answers->Push(summary);
  Click({"Statistics", "Monte-Carlo for non-linear regression"});
  ASSERT_EQ(answers->Pending(), 0u) << Logged(*answers);
  ASSERT_FALSE(whileOpen.isNull());
  EXPECT_TRUE(HoldsFitTexts(textsWhileOpen, "Baseline="));
  window->Invalidate(true);
  Pump();
  EXPECT_EQ(whileOpen.copy(panel), backend().ImageOf(*window).copy(panel));
  EXPECT_TRUE(answers->Unanswered().empty()) << Logged(*answers);
}

}  // namespace
