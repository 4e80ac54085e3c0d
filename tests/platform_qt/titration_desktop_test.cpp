// A fitted titration (analysis 3) on the desktop: what the window offers and shows after the fit.
// The titration is loaded and fitted by a script on the headless backend, then the window opens
// on the desktop (offscreen) and is used through its menus and keys: the names the save dialogs
// offer, the parameter texts beside the Monte-Carlo summary, Full Range, a key that stops a fit
// after a menu was opened, and the individual heat contributions of the titration edition.
// The titration's experiment file as the start file of a fresh program folder: its model, its
// check mark, its injections inside the frame and Global Run as after the load.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "desktop_user.h"
#include "experiment/experiment.h"
#include "fit/model_problem.h"
#include "fit/parameter_info.h"
#include "fit/state.h"
#include "config/state.h"
#include "model/state.h"
#include "platform/message_loop.h"
#include "plot/winplot.h"
#include "qt_fixture.h"
#include "shell/app_main.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "support/forwarding_problem.h"
#include "support/reset_all_state.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;

// Answers the modal widgets of the window in the order they open: each expected widget (by its
// object name and, for a message box, words of its text) is handed to its step; a message box
// nobody expects gets its Escape button, any other unexpected widget is rejected and counted.
// Every message box text is kept.
class TitrationModals {
 public:
  using Step = std::function<void(QWidget*)>;
  TitrationModals() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  void Expect(const char* objectName, Step step) { steps_.push_back({objectName, "", std::move(step)}); }
  void ExpectBox(const char* words, Step step) {
    steps_.push_back({"velcaro_messagebox", words, std::move(step)});
  }
  size_t Pending() const { return steps_.size(); }
  const std::vector<std::string>& Boxes() const { return boxes_; }
  int Unexpected() const { return unexpected_; }

  static void Press(QWidget* box, QMessageBox::StandardButton b) {
    static_cast<QMessageBox*>(box)->button(b)->click();
  }
  static void Type(QWidget* prompt, const char* text) {
    prompt->findChild<QLineEdit*>("prompt_edit")->setText(text);
    static_cast<QDialog*>(prompt)->accept();
  }

 private:
  void Poll() {
    if (busy_) return;
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    const std::string name = w->objectName().toStdString();
    std::string text;
    if (name == "velcaro_messagebox") {
      text = static_cast<QMessageBox*>(w)->text().toStdString();
      boxes_.push_back(w->windowTitle().toStdString() + ": " + text);
    }
    Step step;
    if (!steps_.empty() && steps_.front().name == name &&
        text.find(steps_.front().words) != std::string::npos) {
      step = std::move(steps_.front().step);
      steps_.pop_front();
    } else if (name == "velcaro_messagebox") {
      step = [](QWidget* box) { static_cast<QMessageBox*>(box)->escapeButton()->click(); };
    } else {
      ++unexpected_;
      step = [](QWidget* d) {
        if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
      };
    }
    // Acted on after the poll returns: the step may open a nested modal.
    busy_ = true;
    QTimer::singleShot(0, [this, w, step] {
      busy_ = false;
      step(w);
    });
  }

  QTimer timer_;
  bool busy_ = false;
  struct Expected {
    std::string name, words;
    Step step;
  };
  std::deque<Expected> steps_;
  std::vector<std::string> boxes_;
  int unexpected_ = 0;
};

class TitrationDesktopTest : public qt_testing::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    ASSERT_TRUE(SetProgramPath());
    InitializeDirectories();
    fs::copy_file(testing_support::AnalysisPath("3-titration/titration.DAT"),
                  folder.path() / "titration.DAT");
    fs::current_path(folder.path());
    // Loaded, saved as titration.xp when the loader offers it, fitted: on the headless backend.
    platform::InstallHeadless();
    window = std::make_unique<TXLAWindow>();
    const ScriptResult r = RunScriptText(
        *window,
        "command 267\n"
        "answer files titration.DAT\n"
        "answer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 ok\n"
        "answer text " + ExperimentFile() + "\n"
        "command 905\n"
        "answer dialog 425=1 428=7.2 909=1 908=-12 418=0 414=0 423=0 419=0 ok\n"
        "command 212\n"
        "command 818\n"
        "command 215\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(fs::exists(ExperimentFile()));
    // The desktop: the window as large as on a screen of 1600 x 1200.
    auto b = std::make_unique<platform::QtBackend>();
    qt = b.get();
    platform::InstallBackend(std::move(b));
    qt->ShowWindow(*window);
    qt->ResizeClient(*window, {1400, 1000});
    Pump();
    frame = qt->FrameOf(*window);
    canvas = qt->CanvasOf(*window);
  }
  void TearDown() override {
    fs::current_path(oldFolder);
    window.reset();
    FreeExperimentArray();
    QtTest::TearDown();
  }

  std::string ExperimentFile() const { return (folder.path() / "titration.xp").string(); }

  void Click(const std::vector<std::string>& path) {
    std::string error;
    ASSERT_TRUE(desktop_user::ClickMenuPath(frame, path, &error)) << error;
    Pump();
  }

  testing_support::TempDir folder;
  fs::path oldFolder = fs::current_path();
  std::unique_ptr<TXLAWindow> window;
  platform::QtBackend* qt = nullptr;
  QMainWindow* frame = nullptr;
  QWidget* canvas = nullptr;
};

// The Monte-Carlo results dialog offers a name with the extension "dat", never the experiment
// file the titration was saved to and loaded from; its OK leaves that file as it was. While the
// summary is shown, the parameter texts beside it are those of the best fit.
TEST_F(TitrationDesktopTest, MonteCarloOffersAResultsNameAndShowsTheBestFitBesideItsSummary) {
  const std::string experimentText = testing_support::ReadFile(ExperimentFile());
  struct Case {
    const char* what;
    bool freshSession;  // the name buffer empty, the experiment loaded from its file (523)
  };
  for (const Case c : {Case{"saved in this session", false}, Case{"loaded from its file", true}}) {
    SCOPED_TRACE(c.what);
    if (c.freshSession) {
      OutputFileName.clear();
      RemoveExperiment(window.get(), 1);
      TitrationModals load;
      load.Expect("velcaro_filedialog", [this](QWidget* d) {
        d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(ExperimentFile()));
        static_cast<QDialog*>(d)->accept();
      });
      window->Post(platform::CommandMsg(0, 523));
      Pump();
      ASSERT_EQ(load.Pending(), 0u);
      ASSERT_EQ(GetNExpAllocated(), 1);
      ASSERT_STREQ(ExperimentInSlot(1)->ExperimentFileName, ExperimentFile().c_str());
      window->Post(platform::CommandMsg(0, 213));  // the model on the experiment read back
      Pump();
    }
    // The best fit the analysis starts from.
    const float logK = logHetKa;
    const double chiSquare = CExperiment::globredchisq;
    std::string offered;
    bool summaryChecked = false;
    TitrationModals mc;
    const auto no = [](QWidget* b) { TitrationModals::Press(b, QMessageBox::No); };
    mc.ExpectBox("Precision of Monte-Carlo errors",
                 [](QWidget* b) { TitrationModals::Press(b, QMessageBox::Ok); });
    mc.Expect("velcaro_prompt", [](QWidget* p) { TitrationModals::Type(p, "5"); });
    mc.Expect("velcaro_prompt", [](QWidget* p) { TitrationModals::Type(p, "0.68"); });
    mc.Expect("velcaro_filedialog", [&](QWidget* d) {
      auto* dialog = static_cast<QFileDialog*>(d);
      offered = dialog->selectedFiles().value(0).toStdString();
      static_cast<QDialog*>(d)->accept();
    });
    // No earlier iterations beside the results file (each case removes them): adding to them
    // is not asked.
    mc.ExpectBox("randomize starting point", no);
    mc.ExpectBox("show residuals", no);
    mc.ExpectBox("Monte-Carlo Error Analysis, 5 iterations", [&](QWidget* summary) {
      // The model holds the best fit again, and its parameter texts are what the window shows:
      // drawing them once more changes no pixel.
      EXPECT_EQ(logHetKa, logK);
      EXPECT_NEAR(CExperiment::globredchisq, chiSquare, 1e-6 * chiSquare);
      const QImage shown = qt->ImageOf(*window);
      DisplayInfo(window.get());
      EXPECT_TRUE(qt->ImageOf(*window) == shown) << "the parameter texts are not the best fit's";
      summaryChecked = true;
      TitrationModals::Press(summary, QMessageBox::Ok);
    });
    ASSERT_NO_FATAL_FAILURE(Click({"Statistics", "Monte-Carlo for non-linear regression"}));
    EXPECT_EQ(mc.Pending(), 0u);
    EXPECT_EQ(mc.Unexpected(), 0);
    EXPECT_TRUE(summaryChecked);
    EXPECT_EQ(fs::path(offered).extension(), ".dat") << offered;
    EXPECT_NE(offered, ExperimentFile());
    EXPECT_TRUE(fs::exists(offered)) << offered;
    EXPECT_EQ(testing_support::ReadFile(ExperimentFile()), experimentText);
    EXPECT_EQ(testing_support::ReadFile(folder.File("titration.DAT")),
              testing_support::ReadFile(testing_support::AnalysisPath("3-titration/titration.DAT")));
    fs::remove(offered);
    fs::remove(offered + "-raw");
  }
}

// Save Fit Data (Ctrl+S) after each way the titration comes in: the name offered is never the
// measured table (nor, after a copy of all data, the table the copy was made of); that table
// typed gets the overwrite question naming it, whose No keeps the dialog; the fit written to the
// name offered leaves the measured tables byte for byte.
TEST_F(TitrationDesktopTest, SaveFitOffersNoMeasuredTableAfterAnyWayIn) {
  const std::string table = folder.File("titration.DAT");
  const std::string measured = testing_support::ReadFile(table);
  ASSERT_TRUE(window->SaveConfigToFile(folder.File("analysis.velcaro").c_str()));
  const auto loadedTable = [] {
    const CExperiment* x = ExperimentInSlot(1);
    return x ? std::string(x->pDataDirectory) + x->ppDataFileNames[1] : std::string();
  };
  // Runs a command whose modals are answered by the steps (anything else: Escape or rejected).
  const auto post = [this](int command, const std::function<void(TitrationModals&)>& steps) {
    TitrationModals modals;
    steps(modals);
    window->Post(platform::CommandMsg(0, command));
    Pump();
    EXPECT_EQ(modals.Pending(), 0u);
  };
  struct Case {
    const char* what;
    std::function<void()> in;
  };
  const Case cases[] = {
      {"Load New ITC Data in this session", [] {}},
      {"experiment file by the menu",
       [&] {
         RemoveExperiment(window.get(), 1);
         post(523, [&](TitrationModals& m) {
           m.Expect("velcaro_filedialog", [&](QWidget* d) {
             auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
             edit->setText(QString::fromStdString(ExperimentFile()));
             static_cast<QDialog*>(d)->accept();
           });
         });
       }},
      {"experiment file named at start, relative to the working folder",
       [&] {
         RemoveExperiment(window.get(), 1);
         OutputFileName.clear();  // a fresh program: no name chosen yet
         TitrationModals anyQuestion;
         ASSERT_GT(AddExperiment(window.get(), "titration.xp"), 0);
       }},
      {"configuration named relative to the working folder",
       [&] {
         TitrationModals anyQuestion;
         ASSERT_TRUE(window->ReadConfigFromFile("analysis.velcaro"));
       }},
      {"copy of all data",
       [&] {
         GlobalFileName = folder.File("copy.velcaro");
         bCmDeepCopyConfigDontAskFilename = true;
         post(928, [](TitrationModals& m) {
           m.Expect("velcaro_dialog", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
         });
         EXPECT_NE(loadedTable(), table);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(c.in());
    ASSERT_EQ(GetNExpAllocated(), 1);
    std::string offered, question;
    bool stayed = false;
    {
      TitrationModals save;
      // The table typed: the question, answered No; the dialog stays, and takes its proposal.
      save.Expect("velcaro_filedialog", [&](QWidget* d) {
        offered = static_cast<QFileDialog*>(d)->selectedFiles().value(0).toStdString();
        d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(loadedTable()));
        static_cast<QDialog*>(d)->accept();
      });
      save.ExpectBox("already exists", [&](QWidget* b) {
        question = static_cast<QMessageBox*>(b)->text().toStdString();
        EXPECT_EQ(static_cast<QMessageBox*>(b)->defaultButton(),
                  static_cast<QMessageBox*>(b)->button(QMessageBox::No));
        TitrationModals::Press(b, QMessageBox::No);
      });
      save.Expect("velcaro_filedialog", [&](QWidget* d) {
        stayed = true;
        static_cast<QFileDialog*>(d)->selectFile(QString::fromStdString(offered));
        static_cast<QDialog*>(d)->accept();
      });
      save.Expect("velcaro_prompt", [](QWidget* p) { TitrationModals::Type(p, "0"); });
      ASSERT_TRUE(desktop_user::PressKeys(canvas, "Ctrl+S"));
      Pump();
      EXPECT_EQ(save.Pending(), 0u);
      EXPECT_EQ(save.Unexpected(), 0);
    }
    std::error_code ec;
    EXPECT_FALSE(fs::equivalent(offered, table, ec) || fs::equivalent(offered, loadedTable(), ec))
        << offered;
    EXPECT_EQ(question, "titration.DAT already exists.\nIt holds the measured data of experiment "
                        "#1.\nDo you want to replace it?");
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(fs::exists(offered)) << offered;
    EXPECT_EQ(testing_support::ReadFile(table), measured);
    EXPECT_EQ(testing_support::ReadFile(loadedTable()), measured);
    fs::remove(offered);
  }
}

// Full Range on the fitted titration: every injection and every fitted heat lie inside the data
// frame, none on its edge (the automatic range puts the deepest heat on the frame's bottom).
TEST_F(TitrationDesktopTest, FullRangeHoldsEveryInjectionAndTheFitInsideTheFrame) {
  ASSERT_NO_FATAL_FAILURE(Click({"Display", "Full Range"}));
  const CExperiment& x = *ExperimentInSlot(1);
  ASSERT_TRUE(x.pDataPlot && x.bPaintFit);
  const CWINPlot& p = *x.pDataPlot;
  const double left = std::min(p.XRMin, p.XRMax), right = std::max(p.XRMin, p.XRMax);
  const double top = std::min(p.YODMin, p.YODMax), bottom = std::max(p.YODMin, p.YODMax);
  int points = 0;
  for (int f = 1; f <= x.NFILES; ++f)
    for (int i = 1; i <= x.NDAT[f]; ++i)
      for (const float y : {x.ppAData[f][i], x.ppAFit[f][i]}) {
        const double cx = p.abb11 * x.ppRData[f][i] + p.abb01, cy = p.abb22 * y + p.abb02;
        EXPECT_TRUE(cx > left && cx < right && cy > top && cy < bottom)
            << "injection " << i << " at (" << x.ppRData[f][i] << ", " << y << ") maps to ("
            << cx << ", " << cy << "), frame x " << left << ".." << right << ", y " << top
            << ".." << bottom;
        ++points;
      }
  EXPECT_EQ(points, 60);  // 30 injections and their fitted heats
}

// Escape pressed during a fit after the Model menu was opened and closed with Escape (which
// leaves the menu bar in its keyboard mode): the fit stops at that key. Counted in objective
// evaluations: the one under way when the key came may finish, no further one starts.
TEST_F(TitrationDesktopTest, AKeyAfterAMenuWasOpenedAndClosedStopsTheFit) {
  // A fresh start, 20 % off, so that the fit has many evaluations to go.
  logHetKa = 7.2f;
  HetEnthalpyAB = -12.0f;
  int evaluationsAtKey = -1;
  // The menu and the key come within the fit, as its third evaluation begins: the whole fit
  // takes about a millisecond, too short for a timer of the test to come round in it for sure.
  class KeyAtThirdEvaluation : public testing_support::ForwardingProblem {
   public:
    KeyAtThirdEvaluation(FitProblem& inner, std::function<void()> key)
        : ForwardingProblem(inner), key_(std::move(key)) {}
    double Evaluate(platform::AppWindow* w) override {
      if (key_ && nOptiItTot >= 3) std::exchange(key_, nullptr)();
      return ForwardingProblem::Evaluate(w);
    }

   private:
    std::function<void()> key_;
  };
  KeyAtThirdEvaluation problem(TheModelFitProblem(), [&] {
    QMenuBar* bar = frame->menuBar();
    QAction* model = desktop_user::ActionLabelled(bar->actions(), "Model");
    ASSERT_TRUE(model && model->menu());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(model).center());
    ASSERT_TRUE(desktop_user::WaitShown(model->menu()));
    QTest::keyClick(model->menu(), Qt::Key_Escape);
    QTest::qWait(20);
    // The desktop activates the window again once its pop-up is gone (offscreen, nobody does).
    QApplication::setActiveWindow(frame);
    ASSERT_FALSE(model->menu()->isVisible());
    // The key goes where the desktop sends it: to the widget holding the focus.
    QWidget* focus = QApplication::focusWidget();
    evaluationsAtKey = nOptiItTot;
    QTest::keyClick(focus ? focus : frame, Qt::Key_Escape);
  });
  ScopedFitProblem scoped(problem);
  // The window active, its client area holding the focus, as on a desktop after a click into it.
  QApplication::setActiveWindow(frame);
  canvas->setFocus();
  TitrationModals boxes;
  window->Post(platform::CommandMsg(0, 215));
  Pump();
  ASSERT_GE(evaluationsAtKey, 0) << "the fit ended before the key";
  EXPECT_LE(nOptiItTot - evaluationsAtKey, 1) << "the fit went on after the key";
  bool interrupted = false;
  for (const std::string& b : boxes.Boxes()) interrupted |= b.find("user interrupt") != std::string::npos;
  EXPECT_TRUE(interrupted);
}

// Show and Copy Individual Heat Contribution of the titration edition: under A + B <-> AB the
// display says why it has nothing to show (one complex makes the whole heat) and the copy where
// a species is chosen; under A + B + B <-> AB + B <-> ABB the questions come, the mark shows,
// and the copy puts the heats of the chosen complex on the clipboard.
TEST_F(TitrationDesktopTest, IndividualHeatContributionsShowOrSayWhyNot) {
  ASSERT_EQ(rOZUROVIVU, 1);  // the titration edition
  const QString before = "clipboard before";
  QGuiApplication::clipboard()->setText(before);
  {
    TitrationModals m;
    ASSERT_NO_FATAL_FAILURE(Click({"Copy", "Copy Individual Heat Contribution"}));
    ASSERT_NO_FATAL_FAILURE(Click({"Display", "Show Individual Heat Contribution"}));
    ASSERT_EQ(m.Boxes().size(), 2u);
    EXPECT_NE(m.Boxes()[0].find("Show Individual Heat Contribution"), std::string::npos)
        << m.Boxes()[0];
    EXPECT_NE(m.Boxes()[1].find("one complex"), std::string::npos) << m.Boxes()[1];
    EXPECT_FALSE(bVisualizeFreeComplex);
    EXPECT_FALSE(window->IsMenuItemChecked(128));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), before);
  }
  // Two sites: the model chosen in the menu, its parameters kept (OK), a run of the model.
  {
    TitrationModals m;
    m.Expect("velcaro_dialog", [](QWidget* d) {
      d->findChild<QPushButton*>("control_1")->click();
    });
    window->Post(platform::CommandMsg(0, 481));
    Pump();
    ASSERT_TRUE(bHetABC2Site);
    window->Post(platform::CommandMsg(0, 213));
    Pump();
  }
  {
    TitrationModals m;
    m.ExpectBox("show AB complex?", [](QWidget* b) { TitrationModals::Press(b, QMessageBox::Yes); });
    ASSERT_NO_FATAL_FAILURE(Click({"Display", "Show Individual Heat Contribution"}));
    ASSERT_EQ(m.Boxes().size(), 1u);
    EXPECT_EQ(m.Boxes()[0], "Visualize Species: show AB complex?");
    EXPECT_TRUE(bVisualizeFreeComplex);
    EXPECT_TRUE(window->IsMenuItemChecked(128));
  }
  window->Post(platform::CommandMsg(0, 213));  // a run computes the chosen complex's heats
  Pump();
  ASSERT_NO_FATAL_FAILURE(Click({"Copy", "Copy Individual Heat Contribution"}));
  const QStringList rows = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), 30);
  bool anyHeat = false;
  for (const QString& row : rows) anyHeat |= std::fabs(row.split('\t').value(1).toDouble()) > 0;
  EXPECT_TRUE(anyHeat);
}

// The rows of an image that are black over most of its width (the lines of the plots' frames),
// in runs of neighbouring rows: the first row of each run.
std::vector<int> FrameLineRows(const QImage& image) {
  std::vector<int> rows;
  int previous = -2;  // the last black row
  for (int y = 0; y < image.height(); ++y) {
    int black = 0;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      black += qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60;
    }
    if (black <= image.width() * 8 / 10) continue;
    if (previous + 1 < y) rows.push_back(y);
    previous = y;
  }
  return rows;
}

// The titration's marks and fitted curve (orange red), antialiased edges included.
bool TitrationOrange(QRgb p) { return qRed(p) > 200 && qGreen(p) < 160 && qBlue(p) < 130; }

// Between the data frame's top and bottom lines (the first two frame lines of the picture), the
// titration's orange pixels keep clear of both lines: every injection's mark is whole inside
// the frame, none drawn on a line and cut by the residual panel below it. The orange pixels
// inside the frame.
int ExpectInjectionsInsideTheDataFrame(const QImage& image) {
  const std::vector<int> lines = FrameLineRows(image);
  if (lines.size() < 2) {
    ADD_FAILURE() << "no data frame in the picture";
    return 0;
  }
  constexpr int kClearRows = 2;  // rows between a mark and a frame line
  const int top = lines[0], bottom = lines[1];
  int inside = 0;
  for (int y = top + 1; y < bottom; ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (!TitrationOrange(image.pixel(x, y))) continue;
      ++inside;
      EXPECT_TRUE(y > top + kClearRows && y < bottom - kClearRows)
          << "orange at (" << x << ", " << y << "), data frame rows " << top << ".." << bottom;
      if (y <= top + kClearRows || y >= bottom - kClearRows) return inside;  // one report
    }
  return inside;
}

// Closes every modal widget that opens (a message box by its Escape button) and keeps the texts
// of the message boxes.
class ModalsClosed {
 public:
  ModalsClosed() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || !w->isVisible() || w == last_) return;
      last_ = w;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        boxes_.push_back(box->text().toStdString());
        QTimer::singleShot(0, [box] { box->escapeButton()->click(); });
      } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
        boxes_.push_back("dialog " + w->objectName().toStdString());
        QTimer::singleShot(0, [dialog] { dialog->reject(); });
      }
    });
    timer_.start();
  }
  const std::vector<std::string>& Shown() const { return boxes_; }

 private:
  QTimer timer_;
  QWidget* last_ = nullptr;
  std::vector<std::string> boxes_;
};

class TitrationStartFileDesktopTest : public qt_testing::QtTest {
 protected:
  void TearDown() override {
    fs::current_path(oldFolder);
    window.reset();
    FreeExperimentArray();
    QtTest::TearDown();
  }
  testing_support::TempDir folder;
  fs::path oldFolder = fs::current_path();
  std::unique_ptr<TXLAWindow> window;
};

// A titration loaded with Load New ITC Data and saved as titration.xp (headless), then named on
// the command line of the desktop program in a fresh program folder: the Model menu shows
// A+B <-> AB checked, the injections lie inside their frame before and after Global Run at the
// window sizes of a 1600 x 1200 and a 1280 x 800 screen, and the run says nothing and gives the
// chi-square and the fitted heats of the run after the load.
TEST_F(TitrationStartFileDesktopTest, ATitrationStartFileComesUpUnderABWithItsInjectionsInside) {
  ASSERT_TRUE(SetProgramPath());
  InitializeDirectories();
  fs::copy_file(testing_support::AnalysisPath("3-titration/titration.DAT"),
                folder.path() / "titration.DAT");
  fs::current_path(folder.path());
  const std::string xp = (folder.path() / "titration.xp").string();
  platform::HeadlessBackend& headless = platform::InstallHeadless();
  window = std::make_unique<TXLAWindow>();
  const ScriptResult r = RunScriptText(
      *window,
      "command 267\n"
      "answer files titration.DAT\n"
      "answer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 ok\n"
      "answer text " + xp + "\n"
      "command 905\n"
      "command 213\n"
      "command 259\n");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(fs::exists(xp));
  const double loadedChiSquare = CExperiment::globredchisq;
  const std::string loadedFit = headless.ClipboardText();
  ASSERT_FALSE(loadedFit.empty());
  window.reset();
  FreeExperimentArray();
  testing_support::ResetAllState();

  // The desktop program started with the file, in a folder of its own (a first start).
  testing_support::TempDir fresh;
  VELCAROPATH = fresh.path().string() + "/";
  InitializeDirectories();
  auto b = std::make_unique<platform::QtBackend>();
  platform::QtBackend* qt = b.get();
  platform::InstallBackend(std::move(b));
  ApplyStartupArgument(xp.c_str());
  ModalsClosed modals;
  window = std::make_unique<TXLAWindow>(nullptr, "VELCARO Analysis");
  window->SetupWindow();
  Pump();
  ASSERT_EQ(GetNExpAllocated(), 1);
  QMainWindow* frame = qt->FrameOf(*window);
  QAction* model = desktop_user::ActionLabelled(frame->menuBar()->actions(), "Model");
  ASSERT_TRUE(model && model->menu());
  QAction* ab = desktop_user::ActionLabelled(model->menu()->actions(), "A+B <-> AB Hetero-Association");
  ASSERT_NE(ab, nullptr);
  EXPECT_TRUE(ab->isCheckable() && ab->isChecked());

  const auto expectInside = [&](const char* when) {
    for (const platform::Size size : {platform::Size{1400, 1000}, platform::Size{1200, 700}}) {
      SCOPED_TRACE(std::string(when) + " at " + std::to_string(size.cx) + " x " +
                   std::to_string(size.cy));
      qt->ResizeClient(*window, size);
      Pump();
      EXPECT_GT(ExpectInjectionsInsideTheDataFrame(qt->ImageOf(*window)), 30 * 20);
    }
  };
  expectInside("before the run");
  std::string error;
  ASSERT_TRUE(desktop_user::ClickMenuPath(frame, {"Run", "Global Run"}, &error)) << error;
  Pump();
  EXPECT_EQ(CExperiment::globredchisq, loadedChiSquare);
  ASSERT_TRUE(desktop_user::ClickMenuPath(frame, {"Copy", "Copy Fit Data Table"}, &error))
      << error;
  Pump();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), loadedFit);
  expectInside("after the run");
  for (const std::string& shown : modals.Shown()) ADD_FAILURE() << "shown: " << shown;
}

}  // namespace
