// Fixture of the tests that start the main window: a fresh program folder, the start-up of the
// window, and a second run in the same folder.
#pragma once
#include <memory>
#include <string>

#include "model/state.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "support/testing.h"

namespace testing_support {

class WindowTest : public VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    VELCAROPATH = home.path().string() + "/";
    InitializeDirectories();
  }
  void TearDown() override {
    window.reset();
    FreeExperimentArray();
    VelcaroTest::TearDown();
  }
  // The program's start-up: the main window with its data, then SetupWindow.
  TXLAWindow& Start() {
    window = std::make_unique<TXLAWindow>(nullptr, "VELCARO Analysis");
    pMainWindow = window.get();
    window->SetupWindow();
    return *window;
  }
  // All program-wide state afresh, in the same program folder.
  void ResetState() {
    window.reset();
    FreeExperimentArray();
    ResetAllState();
    VELCAROPATH = home.path().string() + "/";
    InitializeDirectories();
  }
  // A second run in the same program folder.
  TXLAWindow& Restart() {
    ResetState();
    return Start();
  }
  std::string Home(const std::string& name) const { return home.File(name); }

  TempDir home;
  std::unique_ptr<TXLAWindow> window;
};

// The main window started before each test, and scripts run on it: a script that fails (a line
// that cannot be done) fails the test.
class ScriptWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    w = &Start();
  }
  void Run(const std::string& script) {
    const ScriptResult r = RunScriptText(*w, script);
    ASSERT_TRUE(r.ok) << r.error;
  }
  TXLAWindow* w = nullptr;
};

}  // namespace testing_support
