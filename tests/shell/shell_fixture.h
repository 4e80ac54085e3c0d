// Fixture of the shell tests: a fresh program directory and helpers to start the main window.
#pragma once
#include <memory>
#include <string>

#include "model/state.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "support/testing.h"

class ShellTest : public testing_support::VelcaroTest {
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
  // A second run in the same program directory: the program-wide state starts afresh.
  TXLAWindow& Restart() {
    window.reset();
    FreeExperimentArray();
    std::string home_path = VELCAROPATH;
    testing_support::ResetAllState();
    VELCAROPATH = home_path;
    InitializeDirectories();
    return Start();
  }
  // All program-wide state afresh, in the same program directory.
  void ResetState() {
    window.reset();
    FreeExperimentArray();
    testing_support::ResetAllState();
    VELCAROPATH = home.path().string() + "/";
    InitializeDirectories();
  }
  std::string Home(const std::string& name) const { return home.File(name); }

  testing_support::TempDir home;
  std::unique_ptr<TXLAWindow> window;
};
