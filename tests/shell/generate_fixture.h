// Fixture of the generator tests: the window under A + B <-> AB with a fixed noise seed, script
// lines, and canvas points of the free-standing plane's map and buttons.
#pragma once
#include <string>

#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "numeric/state.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/script_driver.h"
#include "shell_fixture.h"

class GenerateTest : public testing_support::ScriptWindowTest {
 protected:
  void SetUp() override {
    ScriptWindowTest::SetUp();
    gausdevGenerator = Ranlim32{20261215};
    gausdevSeeded = true;
    gausdevPending = false;
    Run("command 267\n");  // A + B <-> AB
  }
  void TearDown() override {
    delete pMainConcPlaneIsotherm;  // a plane still waiting when the test ends
    pMainConcPlaneIsotherm = nullptr;
    ScriptWindowTest::TearDown();
  }
  // Canvas point of (log10 [A], log10 [B]) on the map, and the centre of button i.
  static std::string At(float x, float y) {
    const CWINPlot& p = *pMainConcPlaneIsotherm->pISOPPlot;
    return std::to_string(p.RToX(x)) + " " + std::to_string(p.ODToY(y));
  }
  static std::string Button(int i) {
    const CScreenButton& b = *pMainConcPlaneIsotherm->ppISOPButtons[i];
    return std::to_string((b.xlower + b.xupper) / 2) + " " +
           std::to_string((b.yupper + b.ylower) / 2);
  }
  // A right drag on the plane from (a0, b0) to (a1, b1), log10 M; answers for its prompts first.
  static std::string Drag(float a0, float b0, float a1, float b1, const std::string& answers) {
    return "down R " + At(a0, b0) + "\nmove " + At((a0 + a1) / 2, (b0 + b1) / 2) + "\n" +
           answers + "up R " + At(a1, b1) + "\n";
  }
};
