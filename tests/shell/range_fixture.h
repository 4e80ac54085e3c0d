// Fixture of the right-button, zoom, move, double-click and key tests: the mouse fixture's bare
// window at 1400 x 1000 (canvas units are pixels) with the zoom history allocated, velocity
// experiments laid out as a load lays them out (real data plots).
#pragma once
#include <string>
#include <vector>

#include "mouse_fixture.h"
#include "numeric/nrutil.h"
#include "platform/headless.h"
#include "shell/script_driver.h"
#include "shell/zoom_history.h"
#include "support/scan_experiments.h"

class RangeTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    pMainWindow = w.get();
    for (float*** m : {&PrevXMin, &PrevXMax, &PrevYMin, &PrevYMax})
      if (!*m) *m = matrix(1, kZoomSlots, 1, kZoomLevels);
    for (int s = 1; s <= kZoomSlots; ++s) {
      PrevRangeIndex[s] = 1;
      for (int l = 1; l <= kZoomLevels; ++l)
        PrevXMin[s][l] = PrevXMax[s][l] = PrevYMin[s][l] = PrevYMax[s][l] = 0;
    }
  }
  void TearDown() override {
    if (w) {
      delete w->HoldDC;
      w->HoldDC = nullptr;
    }
    MouseTest::TearDown();
  }
  // Scan value of the velocity fixture: scan f (1..5), radius index j (1..25).
  static float Signal(int f, int j) { return 0.2f + 0.1f * f + 0.02f * j; }
  // A velocity experiment in slot s: meniscus 6.0, bottom 7.2 cm, five scans on 25 radii from
  // 6.05 to 7.15 cm, with its data plot made and scaled.
  CExperiment& Velocity(int slot, float meniscus = 6.0f, float bottom = 7.2f) {
    eval_test::ScanLayout l =
        eval_test::CellLayout(SEDVELOCITY, meniscus, bottom, 5, 50000, 600, 25, 6.05, 7.15);
    l.type = ABSORBANCE;
    CExperiment* x = eval_test::AddScanExperiment(slot, l, Signal);
    x->MakePlot();
    x->UpdateDataMF(true);
    return *x;
  }
  // Lays the plots of every loaded experiment out again for the experiments now loaded.
  void Reframe() {
    for (int s = 1; s <= kZoomSlots; ++s)
      if (CExperiment* x = ppAllExperiments[s]) {
        x->SetBothFrames();
        x->UpdateDataMF(true);
      }
  }
  // Runs script lines on the window; fails the test on a refused line.
  void Script(const std::string& text) {
    const ScriptResult r = RunScriptText(*w, text);
    ASSERT_TRUE(r.ok) << r.error;
  }
  // A right drag from (x0, y0) to (x1, y1) through `moves` pointer moves.
  void RightDrag(int x0, int y0, int x1, int y1, int moves = 1) {
    std::string s = "down R " + std::to_string(x0) + " " + std::to_string(y0) + "\n";
    for (int k = 1; k <= moves; ++k)
      s += "move " + std::to_string(x0 + (x1 - x0) * k / moves) + " " +
           std::to_string(y0 + (y1 - y0) * k / moves) + "\n";
    s += "up R " + std::to_string(x1) + " " + std::to_string(y1) + "\n";
    Script(s);
  }
  // Pixel frame of a data plot (canvas = pixels here): left, top, right, bottom.
  static platform::Rect Frame(const CWINPlot& p) { return {p.XRMin, p.YODMax, p.XRMax, p.YODMin}; }
  platform::Point Centre(int slot) {
    const platform::Rect r = Frame(*ppAllExperiments[slot]->pDataPlot);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};
