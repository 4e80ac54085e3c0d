// The window's picture after work on the desktop: Save Fit Data of a two-dimensional run leaves
// the picture and its texts as they were, while its prompt is up and after it, also through what
// a window system does around its dialogs; while the
// covariance matrix's message at its end is up, the window shows the picture painted anew with
// the parameter texts (no progress text of its evaluations over them, no progress line under the
// menu bar); a window made smaller and back during a c(s) fit keeps no tail of a text that a
// shorter one was written over.
#include <QFocusEvent>
#include <QTest>

#include "analyses_desktop.h"
#include "fit/fit_problem.h"
#include "fit/model_problem.h"
#include "support/forwarding_problem.h"

namespace {

// A desktop on which no text editor can be started: the covariance report ends with the
// message that names the file.
class NoEditorBackend : public platform::QtBackend {
 public:
  bool OpenInEditor(const std::string&) override { return false; }
};

class PicturesAfterWorkTest : public AnalysesDesktopTest {
 protected:
  std::unique_ptr<platform::QtBackend> MakeBackend() override {
    return std::make_unique<NoEditorBackend>();
  }

  // The steps of README's desktop recipe of an analysis after the one whose item is `after`
  // (from the first when empty) and before the one whose item is `before` (to the last when
  // empty).
  void RunRecipeSteps(const char* analysis, const std::string& folder, const std::string& after,
                      const std::string& before) {
    desktop_recipe::Recipe recipe =
        desktop_recipe::ReadFile(testing_support::AnalysisPath("../../README.md"), analysis);
    ASSERT_EQ(recipe.error, "");
    auto item = [&](const std::string& name) {
      return std::find_if(recipe.steps.begin(), recipe.steps.end(),
                          [&](const desktop_recipe::Step& s) { return s.menu.back() == name; });
    };
    auto last = before.empty() ? recipe.steps.end() : item(before);
    auto first = after.empty() ? recipe.steps.begin() : item(after);
    ASSERT_TRUE(first != recipe.steps.end() && last != recipe.steps.end()) << "no such step";
    if (!after.empty()) ++first;
    recipe.steps.erase(last, recipe.steps.end());
    recipe.steps.erase(recipe.steps.begin(), first);
    if (!answers) answers = std::make_unique<DesktopAnswers>();
    RunDesktopRecipe(folder, recipe, *answers);
  }

  // The picture of the window painted anew with the parameter texts.
  void Repaint() {
    bWithSSROutput = true;
    window->Invalidate(true);
    Pump();
  }

  // Statistics ▸ Covariance matrix: its note, then its message at the end ("no text editor
  // could be started to show"), while which the window shows the picture painted anew.
  void CheckTheCovarianceMessageStandsOverThePicturePaintedAnew(const std::string& ownLine) {
    QImage whileShown, resizedWhileShown;
    std::vector<std::string> textsWhileShown;
    QueuedAnswer note, end;
    note.kind = end.kind = "ok";
    note.expect = "Errors estimates from the covariance matrix";
    end.expect = "no text editor could be started to show";
    end.whileShown = [&](QWidget*) {
      whileShown = backend().ImageOf(*window);
      textsWhileShown = backend().TextsOf(*window);
      backend().ResizeClient(*window, {1000, 650});
      resizedWhileShown = backend().ImageOf(*window);
    };
    answers->Push(note);
    answers->Push(end);
    std::string error;
    ASSERT_TRUE(desktop_user::ClickMenuPath(backend().FrameOf(*window),
                                            {"Statistics", "Covariance matrix"}, &error))
        << error;
    Pump();
    ASSERT_EQ(answers->Pending(), 0u) << Logged(*answers);
    ASSERT_FALSE(whileShown.isNull());

    // The window made smaller shows the picture painted anew at its size.
    QImage scaled(resizedWhileShown.size(), QImage::Format_RGB32);
    scaled.fill(Qt::white);
    {
      QPainter p(&scaled);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(scaled.rect(), whileShown);
    }
    EXPECT_TRUE(resizedWhileShown.convertToFormat(QImage::Format_RGB32) == scaled);
    // No progress line in its rows under the menu bar: red where done, grey (200) before.
    for (const QImage* image : {&whileShown, &resizedWhileShown}) {
      int bar = 0;
      for (int y = 5; y <= 13; ++y)
        for (int x = 5; x <= 112; ++x) {
          const QRgb p = image->pixel(x, y);
          bar += (qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100) ||
                 (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 150 && qRed(p) < 230);
        }
      EXPECT_EQ(bar, 0) << (image == &whileShown ? "as shown" : "resized");
    }
    Pump();  // the resize waited for the command
    backend().ResizeClient(*window, {1400, 1000});
    Pump();
    // The parameter texts of the fit, and nothing the evaluations wrote over them: the picture
    // painted anew.
    bool chiSquare = false, own = false;
    for (const std::string& t : textsWhileShown) {
      chiSquare = chiSquare || t.rfind("glob red chisq = ", 0) == 0;
      own = own || t.find(ownLine) != std::string::npos;
    }
    EXPECT_TRUE(chiSquare && own);
    Repaint();
    EXPECT_EQ(textsWhileShown, backend().TextsOf(*window));
    EXPECT_TRUE(whileShown == backend().ImageOf(*window));
  }

  // An analysis's script through its first Global Run (its Global Fit made a Global Run), done
  // by the script or by Global Run's key (Ctrl+R) on the window.
  void RunThroughGlobalRun(const std::string& folder, bool runByKey) {
    {
      std::ifstream in(copy.File(folder, "fit.script"));
      std::ofstream out(copy.File(folder, "run.script"));
      for (std::string line; std::getline(in, line);) {
        if (line == "command 818") line = "command 213";
        if (line == "command 213" && runByKey) break;
        out << line << "\n";
        if (line == "command 213") break;
      }
    }
    answers = std::make_unique<DesktopAnswers>();
    ASSERT_TRUE(RunDesktopScript(folder, "run.script", *answers));
    if (runByKey) {
      ASSERT_TRUE(desktop_user::PressKeys(backend().CanvasOf(*window), "Ctrl+R"));
      Pump();
    }
    ASSERT_EQ(answers->Pending(), 0u) << Logged(*answers);
  }

  // Save Fit Data (Ctrl+S) as fit.DAT in the analysis's folder, no noise, then the closing
  // message when one is named; whilePrompted is called while the noise prompt is up. The file
  // `written` (of the folder) is there after it.
  void SaveFitData(const std::string& folder, const std::string& closing,
                   const std::string& written, std::function<void()> whilePrompted) {
    QueuedAnswer file, noise, message;
    file.kind = "text";
    file.text = "fit.DAT";
    file.nameOnly = true;
    noise.kind = "text";
    noise.text = "0";
    noise.expect = "add noise?";
    noise.whileShown = [whilePrompted](QWidget*) { whilePrompted(); };
    message.kind = "ok";
    message.expect = closing;
    answers->Push(file);
    answers->Push(noise);
    if (!closing.empty()) answers->Push(message);
    ASSERT_TRUE(desktop_user::PressKeys(backend().CanvasOf(*window), "Ctrl+S"));
    Pump();
    ASSERT_EQ(answers->Pending(), 0u) << Logged(*answers);
    EXPECT_TRUE(fs::exists(copy.File(folder, written))) << written;
  }

  std::unique_ptr<DesktopAnswers> answers;
};

// Analysis 7's script up to its Global Run (the 165-point size-and-shape grid), then Save Fit
// Data (Ctrl+S) into the data folder: while its noise prompt is up and after its closing message,
// the picture and its texts are those of the run, the parameter texts among them.
TEST_F(PicturesAfterWorkTest, SaveFitDataOfATwoDimensionalRunKeepsThePicture) {
  ASSERT_NO_FATAL_FAILURE(RunThroughGlobalRun("7-two-dimensional", false));
  const std::vector<std::string> texts = backend().TextsOf(*window);
  const QImage picture = backend().ImageOf(*window);
  ASSERT_TRUE(std::find(texts.begin(), texts.end(), "s increment = 0.200") != texts.end());

  std::vector<std::string> textsWhilePrompted;
  QImage whilePrompted;
  ASSERT_NO_FATAL_FAILURE(SaveFitData("7-two-dimensional", "the fit of 40 scans was written to",
                                      "fit_00040.RA1", [&] {
    textsWhilePrompted = backend().TextsOf(*window);
    whilePrompted = backend().ImageOf(*window);
  }));
  EXPECT_EQ(textsWhilePrompted, texts);
  EXPECT_TRUE(whilePrompted == picture);
  EXPECT_EQ(backend().TextsOf(*window), texts);
  EXPECT_TRUE(backend().ImageOf(*window) == picture);
}

// Analysis 7's run and the titration's (analysis 3 up to its fit, a Global Run instead), each
// by Global Run's key, then saved with what a window system does around the save's dialogs and
// the offscreen platform does not: while the noise prompt is up (the command still at work) the
// window is made 1000 x 650 and 1400 x 1000 again, as a window manager or its user may do, and
// its client area is exposed; after the last dialog the window is active again and gets the
// release of the key that closed it. The picture then is the run's, with the parameter texts.
TEST_F(PicturesAfterWorkTest, SaveFitDataKeepsThePictureThroughAResizeWhileItsPromptIsUp) {
  struct Case {
    const char* folder;
    const char* parameterLine;  // one of its parameter texts
    const char* closing;        // the message after the fit is written, or none
    const char* written;        // a file the save writes
  };
  for (const Case& c : {Case{"7-two-dimensional", "s increment = 0.200",
                             "the fit of 40 scans was written to", "fit_00040.RA1"},
                        Case{"3-titration", "Baseline=240", "", "fit.DAT"}}) {
    SCOPED_TRACE(c.folder);
    ASSERT_NO_FATAL_FAILURE(RunThroughGlobalRun(c.folder, true));
    const std::vector<std::string> texts = backend().TextsOf(*window);
    const QImage picture = backend().ImageOf(*window);
    ASSERT_TRUE(std::find(texts.begin(), texts.end(), c.parameterLine) != texts.end());

    QWidget* canvas = backend().CanvasOf(*window);
    ASSERT_NO_FATAL_FAILURE(SaveFitData(c.folder, c.closing, c.written, [&] {
      backend().ResizeClient(*window, {1000, 650});
      backend().ResizeClient(*window, {1400, 1000});
      canvas->repaint();
    }));
    QApplication::setActiveWindow(backend().FrameOf(*window));
    canvas->setFocus(Qt::ActiveWindowFocusReason);
    QTest::keyRelease(canvas, Qt::Key_Return);
    Pump();
    EXPECT_EQ(backend().TextsOf(*window), texts);
    EXPECT_TRUE(backend().ImageOf(*window) == picture);
    answers.reset();
    RestartWindow();
  }
}

// README's velocity and titration recipes fitted, then their covariance matrix.
TEST_F(PicturesAfterWorkTest, TheCovarianceMessageStandsOverThePicturePaintedAnew) {
  struct Case {
    const char* analysis;
    const char* folder;
    const char* ownLine;  // a line of the experiment's parameter texts
  };
  for (const Case& c :
       {Case{"1", "1-velocity", "Meniscus = "}, Case{"3", "3-titration", "Baseline="}}) {
    SCOPED_TRACE(c.folder);
    ASSERT_NO_FATAL_FAILURE(RunRecipeSteps(c.analysis, c.folder, "", "Covariance matrix"));
    ASSERT_NO_FATAL_FAILURE(CheckTheCovarianceMessageStandsOverThePicturePaintedAnew(c.ownLine));
    answers.reset();
    RestartWindow();
  }
}

// A fit problem that calls `at` before and after each evaluation (with the evaluation's number
// and whether it is done), within the fit's work.
class AtEvaluations : public testing_support::ForwardingProblem {
 public:
  AtEvaluations(FitProblem& inner, std::function<void(int, bool)> at)
      : ForwardingProblem(inner), at_(std::move(at)) {}
  double Evaluate(platform::AppWindow* w) override {
    ++n_;
    if (at_) at_(n_, false);
    const double chisq = ForwardingProblem::Evaluate(w);
    if (at_) at_(n_, true);
    return chisq;
  }
  void Stop() { at_ = nullptr; }

 private:
  std::function<void(int, bool)> at_;
  int n_ = 0;
};

// README's c(s) recipe: the window made 1000 x 650 as the fit's second evaluation begins and
// 1400 x 1000 again as its third begins. Each evaluation writes its progress lines at fixed
// pixels, "calculating normal equations experiment #1 " where the picture the fit began with
// holds the longer chi-square line: after the third, the rows of that line show what they
// showed after the first, when nothing was resized (the progress line, nothing of the
// chi-square line beside it). Then its covariance matrix, as for the other recipes.
using PicturesAfterCsFitTest = PicturesAfterWorkTest;
TEST_F(PicturesAfterCsFitTest, AResizeDuringTheFitLeavesNoTailOfAnOldLine) {
  // The rows of the chi-square line, second of the global texts (canvas y 50, 20 a line), left
  // half of the window.
  const QRect rows(0, 50, 700, 19);
  QImage afterFirst, afterThird;
  AtEvaluations problem(TheModelFitProblem(), [&](int k, bool done) {
    if (k == 1 && done) afterFirst = backend().ImageOf(*window).copy(rows);
    if (k == 2 && !done) backend().ResizeClient(*window, {1000, 650});
    if (k == 3 && !done) backend().ResizeClient(*window, {1400, 1000});
    if (k == 3 && done) afterThird = backend().ImageOf(*window).copy(rows);
  });
  {
    ScopedFitProblem scoped(problem);
    // Through its Global Fit.
    ASSERT_NO_FATAL_FAILURE(RunRecipeSteps("6", distribution_checks::kContinuous, "",
                                           "Save Current Configuration As"));
    problem.Stop();
  }
  ASSERT_FALSE(afterFirst.isNull());
  ASSERT_FALSE(afterThird.isNull());
  EXPECT_TRUE(afterThird == afterFirst);
  ASSERT_NO_FATAL_FAILURE(RunRecipeSteps("6", distribution_checks::kContinuous, "Global Fit",
                                         "Covariance matrix"));
  ASSERT_NO_FATAL_FAILURE(CheckTheCovarianceMessageStandsOverThePicturePaintedAnew("Meniscus = "));
}

}  // namespace
