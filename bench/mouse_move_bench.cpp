// Cost of one mouse-move message of the main window with 30 velocity experiments loaded,
// headless: the hover over the last plot (every plot is hit-tested first), the drag of a line,
// and the rubber band of a right drag. Target: under 0.2 ms per message each.
#include <benchmark/benchmark.h>

#include <memory>

#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/headless.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "../tests/support/planted_velocity_plot.h"

namespace {

constexpr int kBenchExperiments = 30;

// Thirty data plots in a 6 x 5 grid of frames (canvas units), canvas x = 20 r - 120 + left.
struct MouseBenchWindow {
  std::unique_ptr<TXLAWindow> w;
  MouseBenchWindow() {
    platform::InstallHeadless();
    w = std::make_unique<TXLAWindow>();
    w->SetClientSize({1400, 1000});
    w->WindXExt = 1400;
    w->WindYExt = 1000;
    AllocateExperimentArray();
    for (int s = 1; s <= kBenchExperiments; ++s) {
      const int col = (s - 1) % 6, row = (s - 1) / 6;
      const int left = 20 + 230 * col, bottom = 20 + 190 * row + 160;
      // r = 5.9 cm at the left edge, 7.9 cm at the right.
      testing_support::PlantVelocityPlot(
          s, {left, left + 200, bottom - 160, bottom, 100, float(left) - 590, -160, float(bottom)});
    }
  }
  ~MouseBenchWindow() {
    delete w->HoldDC;
    w->HoldDC = nullptr;
    w.reset();
    FreeExperimentArray();
    ResetShellState();
  }
  // Moves back and forth across the last plot's frame.
  void Moves(benchmark::State& state) {
    const CWINPlot& p = *ppAllExperiments[kBenchExperiments]->pDataPlot;
    const int y = (p.YODMax + p.YODMin) / 2;
    int k = 0;
    // One move before timing makes the window's pixel surface.
    w->EvMouseMove(platform::MouseMsg(platform::MsgType::MouseMove, w->Id(), p.XRMin + 5, y));
    for (auto _ : state) {
      const int x = p.XRMin + 5 + (k++ % 190);
      w->EvMouseMove(platform::MouseMsg(platform::MsgType::MouseMove, w->Id(), x, y));
      if (k % 4096 == 0) {
        state.PauseTiming();
        platform::Headless()->ClearDirectDrawing(w->Id());
        state.ResumeTiming();
      }
    }
  }
};

void BM_MouseMoveHover(benchmark::State& state) {
  MouseBenchWindow b;
  b.Moves(state);
}
BENCHMARK(BM_MouseMoveHover)->Unit(benchmark::kMicrosecond);

void BM_MouseMoveLineDrag(benchmark::State& state) {
  MouseBenchWindow b;
  bGrabLine = true;
  bGrabMeniscus = true;
  GrabPlotNumber = kBenchExperiments;
  b.Moves(state);
}
BENCHMARK(BM_MouseMoveLineDrag)->Unit(benchmark::kMicrosecond);

void BM_MouseMoveRightDrag(benchmark::State& state) {
  MouseBenchWindow b;
  const CWINPlot& p = *ppAllExperiments[kBenchExperiments]->pDataPlot;
  b.w->EvRButtonDown(platform::MouseMsg(platform::MsgType::RButtonDown, b.w->Id(), p.XRMin + 2,
                                        p.YODMax + 30));
  b.Moves(state);
}
BENCHMARK(BM_MouseMoveRightDrag)->Unit(benchmark::kMicrosecond);

}  // namespace
