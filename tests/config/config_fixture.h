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
#include "support/window_test.h"

class ConfigTest : public testing_support::WindowTest {
 protected:
  std::string Data(const std::string& name) const { return data.File(name); }
  // The factory start-up configuration as the fixture types it, with CR LF line ends.
  std::string FactoryText() const;

  testing_support::TempDir data;
};
