// Fixture of the mouse tests: a bare main window of a chosen client size whose paint size is
// recorded, and experiments with a hand-made data plot (canvas x = 500 r - 2900, so r = 6.0 cm
// lies at canvas x 100 and r = 7.0 cm at 600; frame x 50..800, y 60..450, whose top 20 units
// are the plot's button strip).
#pragma once
#include <memory>

#include "experiment/experiment.h"
#include "model/state.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/grab_lines.h"
#include "shell/main_window.h"
#include "shell/mouse_mapping.h"
#include "shell/state.h"
#include "shell/yes_no_buttons.h"
#include "shell_fixture.h"
#include "support/planted_velocity_plot.h"

class MouseTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    w = std::make_unique<TXLAWindow>();
    AllocateExperimentArray();
    Resize(1400, 1000);
  }
  void TearDown() override {
    // The buttons belong to the commands that made them.
    CleanupYesNoButtons(nullptr);
    if (w) w->ConcLinkButtonsKill();
    pMainWindow = nullptr;
    w.reset();
    ShellTest::TearDown();
  }
  // Client size and the sizes a paint records.
  void Resize(int cx, int cy) {
    w->SetClientSize({cx, cy});
    w->WindXExt = float(cx);
    w->WindYExt = float(cy);
  }
  // A velocity experiment in slot s with the plot above and the cell of the checks: meniscus
  // 6.0, bounds 5.95/6.05, fitting limits 6.1/7.1, bottom 7.2, bounds 7.15/7.25 (cm).
  CExperiment& Plant(int slot, int frameLeft = 50, int frameRight = 800) {
    testing_support::PlotMap m = testing_support::kMousePlot;
    m.left = frameLeft;
    m.right = frameRight;
    return testing_support::PlantVelocityPlot(slot, m);
  }
  // A button over a canvas rectangle.
  static CScreenButton* Button(int top, int left, int bottom, int right) {
    auto* b = new CScreenButton();
    b->SetFrame(float(top), float(left), float(bottom), float(right));
    return b;
  }
  // Left press and release at client pixels, as the window's messages.
  void Press(int x, int y) {
    w->EvLButtonDown(platform::MouseMsg(platform::MsgType::LButtonDown, w->Id(), x, y,
                                        platform::Mod::LButton));
  }
  void Release(int x, int y) {
    w->EvLButtonUp(platform::MouseMsg(platform::MsgType::LButtonUp, w->Id(), x, y));
  }
  // The pixel column of value v on slot s's data plot.
  int Column(int s, float v) {
    return PlotValueToPixelX(*ppAllExperiments[s]->pDataPlot, v, w->WindXExt);
  }

  std::unique_ptr<TXLAWindow> w;
};
