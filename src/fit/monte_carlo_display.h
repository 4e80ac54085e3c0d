// What the Monte-Carlo analysis shows while it runs: a purple progress line at window pixel
// (10, 10) and, when the user asks for them, the residual plots of the shown experiments after
// every refit, drawn straight into the window in its logical space, without a repaint.
#pragma once
#include <memory>

class CProgressLine;
namespace platform {
class AppWindow;
}

class MonteCarloDisplay {
 public:
  // Places the progress line (nothing is drawn without a window).
  MonteCarloDisplay(platform::AppWindow* pWind, bool showResiduals);
  ~MonteCarloDisplay();
  MonteCarloDisplay(const MonteCarloDisplay&) = delete;
  MonteCarloDisplay& operator=(const MonteCarloDisplay&) = delete;

  // Advances the progress line to fraction (0..1).
  void Progress(float fraction);
  // Rebuilds the residual plot of every shown experiment, slot iMaxExp down to 1, and plays it
  // into the window (only when residuals were asked for).
  void ShowResiduals();
  // Puts back the pixels under the progress line; later calls do nothing.
  void Close();

 private:
  platform::AppWindow* pWind_;
  bool showResiduals_;
  std::unique_ptr<CProgressLine> progress_;
};
