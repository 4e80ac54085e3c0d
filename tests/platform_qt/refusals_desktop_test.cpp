// Refused requests on the desktop, as a person meets them: the data loaded and the model set up
// first (on the headless backend), then the menus clicked and the boxes answered on the window.
// A refused model choice leaves the model, its check mark and its flags as they were; a text
// typed into log10(Ka2/Ka1) is refused as the dialog's other fields refuse text.
#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "desktop_user.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/services.h"
#include "qt_fixture.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"
#include "support/testing.h"

namespace {

using qt_testing::WhenModal;

class RefusalsDesktopTest : public qt_testing::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    ASSERT_TRUE(SetProgramPath());
    InitializeDirectories();
    platform::InstallHeadless();
    window = std::make_unique<TXLAWindow>();
  }
  void TearDown() override {
    window.reset();
    FreeExperimentArray();
    QtTest::TearDown();
  }
  // The script on the headless backend, then the window on the desktop.
  void SetUpThenShow(const std::string& script) {
    const ScriptResult r = RunScriptText(*window, script);
    ASSERT_TRUE(r.ok) << r.error;
    auto b = std::make_unique<platform::QtBackend>();
    platform::QtBackend* qt = b.get();
    platform::InstallBackend(std::move(b));
    qt->ShowWindow(*window);
    qt->ResizeClient(*window, {1280, 800});
    Pump();
    frame = qt->FrameOf(*window);
  }
  void Click(const std::vector<std::string>& path) {
    std::string error;
    ASSERT_TRUE(desktop_user::ClickMenuPath(frame, path, &error)) << error;
    Pump();
  }
  // The menu entry at the end of path (null when one is not there).
  QAction* Entry(const std::vector<std::string>& path) {
    QList<QAction*> actions = frame->menuBar()->actions();
    QAction* a = nullptr;
    for (const std::string& label : path) {
      a = desktop_user::ActionLabelled(actions, label);
      if (!a) return nullptr;
      if (a->menu()) actions = a->menu()->actions();
    }
    return a;
  }
  // The text of the message box the click on path opens (answered with OK).
  std::string BoxOf(const std::vector<std::string>& path) {
    std::string shown;
    WhenModal("velcaro_messagebox", [&](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      shown = box->text().toStdString();
      box->button(QMessageBox::Ok)->click();
    });
    Click(path);
    return shown;
  }
  std::unique_ptr<TXLAWindow> window;
  QMainWindow* frame = nullptr;
};

TEST_F(RefusalsDesktopTest, AFluorescenceModelRefusedForEquilibriumDataLeavesTheModelInUse) {
  ASSERT_NO_FATAL_FAILURE(SetUpThenShow(
      "command 1036\ncommand 197\nanswer files " +
      testing_support::AnalysisPath("2-equilibrium/00001.RA1") + " " +
      testing_support::AnalysisPath("2-equilibrium/00002.RA1") +
      "\nanswer dialog 471=0.005 463=0 464=1 465=0 466=0 467=0 ok\ncommand 514\n"
      "answer dialog 411=1 425=1 ok\ncommand 212\n"));
  const std::vector<std::string> monoDimer = {"Model", "Monomer-Dimer Self-Association"};
  const std::vector<std::string> fluorescence = {
      "Model", "Continuous, 2d and Fluorescence Distributions",
      "Fluorescence Multi-Component Discrete/Continuous Distribution Analysis"};
  ASSERT_NE(Entry(monoDimer), nullptr);
  ASSERT_TRUE(Entry(monoDimer)->isChecked());
  const int varyKa = VarylogKaMoDi;
  EXPECT_EQ(BoxOf(fluorescence), "Only SV experiments allowed in this model");
  EXPECT_TRUE(bMonoDimer);
  EXPECT_FALSE(bFloMultiContiDisc);
  EXPECT_TRUE(Entry(monoDimer)->isChecked());
  ASSERT_NE(Entry(fluorescence), nullptr);
  EXPECT_FALSE(Entry(fluorescence)->isChecked());
  EXPECT_TRUE(bSedEqMassConservation);
  EXPECT_EQ(VarylogKaMoDi, varyKa);
  // Its dialog shows the flags as they were: Mass Conservation and the log(Ka) fit box ticked.
  bool massConservation = false, fitKa = false;
  WhenModal("velcaro_dialog", [&](QWidget* d) {
    const auto ticked = [d](int id) {
      const auto* box = d->findChild<QAbstractButton*>(QString("control_%1").arg(id));
      return box && box->isChecked();
    };
    massConservation = ticked(411);
    fitKa = ticked(425);
    d->findChild<QPushButton*>(QString("control_%1").arg(platform::kIdCancel))->click();
  });
  Click({"Global Parameters"});
  EXPECT_TRUE(massConservation);
  EXPECT_TRUE(fitKa);
}

TEST_F(RefusalsDesktopTest, TextTypedIntoTheRatioOfTheTwoSiteConstantsIsRefused) {
  ASSERT_NO_FATAL_FAILURE(SetUpThenShow(
      "command 481\nanswer files " + testing_support::AnalysisPath("3-titration/titration.DAT") +
      "\nanswer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 ok\n"
      "command 905\n"));
  const float before = logKa2Ka1ratio;
  ASSERT_NE(before, 0.0f);
  std::string shown;
  bool stayedOpen = false;
  WhenModal("velcaro_dialog", [&](QWidget* d) {
    auto* edit = d->findChild<QLineEdit*>("control_435");
    ASSERT_NE(edit, nullptr);
    edit->setText("x");
    WhenModal("velcaro_messagebox", [&](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      shown = box->text().toStdString();
      box->button(QMessageBox::Ok)->click();
    });
    d->findChild<QPushButton*>(QString("control_%1").arg(platform::kIdOk))->click();
    stayedOpen = d->isVisible();
    d->findChild<QPushButton*>(QString("control_%1").arg(platform::kIdCancel))->click();
  });
  Click({"Global Parameters"});
  EXPECT_EQ(shown, "Invalid Entry: log10(Ka2/Ka1) must be a number from -3.4e38 to 3.4e38");
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(logKa2Ka1ratio, before);
}

}  // namespace
