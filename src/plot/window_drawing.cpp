#include "plot/window_drawing.h"

#include <memory>
#include <mutex>

#include "platform/backend.h"
#include "platform/metafile.h"
#include "platform/window.h"
#include "plot/winplot.h"

namespace {

// Recording an overlay sets the plot's mark size for its duration: where drawing requests run
// on the threads that make them (a backend that may be called from any thread), two of them
// record one at a time.
std::mutex& OverlayMutex() {
  static std::mutex m;
  return m;
}

template <class Value>
void DrawCurve(platform::Window* window, CWINPlot* plot, const Value* x, const Value* y, int n,
               platform::Color colour) {
  if (!window || !plot || !x || !y || n < 1) return;
  platform::RunOnWindowThread([&] {
    platform::MetafileHandle mf = nullptr;
    {
      std::lock_guard<std::mutex> lock(OverlayMutex());
      // The overlay only reads the points.
      mf = plot->GetExternCurveMetafile(const_cast<Value*>(x), const_cast<Value*>(y), n, colour,
                                        LINE, 0);
    }
    if (!mf) return;
    if (std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*window))
      platform::PlayMetafileMapped(*dc, *mf, window->ClientSize());
    platform::DeleteMetafile(mf);
  });
}

}  // namespace

void DrawTextsOnWindow(platform::Window* window, int x, const int* ys, const std::string* texts,
                       int n) {
  if (!window || n < 1) return;
  platform::RunOnWindowThread([&] {
    std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*window);
    if (!dc) return;
    for (int i = 0; i < n; ++i) dc->TextOut(x, ys[i], texts[i]);
  });
}

void DrawPlotCurveOnWindow(platform::Window* window, CWINPlot* plot, const float* x,
                           const float* y, int n, platform::Color colour) {
  DrawCurve(window, plot, x, y, n, colour);
}

void DrawPlotCurveOnWindow(platform::Window* window, CWINPlot* plot, const double* x,
                           const double* y, int n, platform::Color colour) {
  DrawCurve(window, plot, x, y, n, colour);
}
