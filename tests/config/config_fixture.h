// Fixture of the configuration tests: a fresh program folder, the started main window and a
// folder for configurations and experiment files.
#pragma once
#include <memory>
#include <string>

#include "config/state.h"
#include "experiment/experiment.h"
#include "fit/float_store.h"
#include "model/state.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "support/testing.h"

class ConfigTest : public testing_support::VelcaroTest {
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
  TXLAWindow& Start() {
    window = std::make_unique<TXLAWindow>(nullptr, "VELCARO Analysis");
    pMainWindow = window.get();
    window->SetupWindow();
    return *window;
  }
  // A second run in the same program folder.
  TXLAWindow& Restart() {
    window.reset();
    FreeExperimentArray();
    testing_support::ResetAllState();
    VELCAROPATH = home.path().string() + "/";
    InitializeDirectories();
    return Start();
  }
  std::string Home(const std::string& name) const { return home.File(name); }
  std::string Data(const std::string& name) const { return data.File(name); }
  // The factory start-up configuration as the fixture types it, with CR LF line ends.
  std::string FactoryText() const;

  testing_support::TempDir home, data;
  std::unique_ptr<TXLAWindow> window;
};
