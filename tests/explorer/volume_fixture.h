// Fixture of the concentration-volume script tests: the main window started, script lines, and
// canvas points of the volume's buttons and of (x, y) on the slice shown.
#pragma once
#include <string>

#include "explorer/state.h"
#include "explorer/volume_object.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "shell/script_driver.h"
#include "support/window_test.h"

class VolumeWindowTest : public testing_support::ScriptWindowTest {
 protected:
  void TearDown() override {
    delete pMainConcVolumeIsotherm;  // the object stays after Escape until the next generation
    pMainConcVolumeIsotherm = nullptr;
    ScriptWindowTest::TearDown();
  }
  // The window painted to an SVG file in the test's home, and its text.
  std::string Paint(const std::string& name) {
    Run("paint " + Home(name) + "\n");
    return testing_support::ReadFile(Home(name));
  }
  static std::string Mid(const CScreenButton& b) {
    return std::to_string((b.xlower + b.xupper) / 2) + " " +
           std::to_string((b.yupper + b.ylower) / 2);
  }
  static std::string At(float x, float y) {
    const CWINPlot3d& p = *pMainConcVolumeIsotherm->pISOPPlot3d;
    return std::to_string(p.RToX(x)) + " " + std::to_string(p.ODToY(y));
  }
};
