// Fixture of the model tests: a fresh program directory with the default-file names, a bare main
// window, and helpers to select a model by its flags and to write and read parameter files.
#pragma once
#include <memory>
#include <string>

#include "model/model_catalogue.h"
#include "model/state.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "support/testing.h"

class ModelTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    VELCAROPATH = home.path().string() + "/";
    IniModelFileNames();
    window = std::make_unique<TXLAWindow>();
  }
  void TearDown() override {
    window.reset();
    FreeExperimentArray();
    VelcaroTest::TearDown();
  }
  // Selects a model by setting its flag (and the wavelength count), as a model command would.
  static void Select(bool& flag, bool* wavelength = nullptr) {
    ClearModelFlags();
    flag = true;
    if (wavelength) *wavelength = true;
  }
  // The parameter file the writer makes under the selected model.
  std::string Saved(const std::string& name = "saved.txt") {
    const std::string path = home.File(name);
    EXPECT_TRUE(window->SaveGlobalParams(path.c_str()));
    return testing_support::ReadFile(path);
  }
  // Reads text as a parameter file (without the missing-file warning).
  bool Read(const std::string& text, const std::string& name = "read.txt") {
    return window->ReadGlobalParams(home.Write(name, text).c_str(), false);
  }
  std::string Home(const std::string& name) const { return home.File(name); }

  testing_support::TempDir home;
  std::unique_ptr<TXLAWindow> window;
};
