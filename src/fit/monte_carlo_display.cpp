// Drawing of the Monte-Carlo analysis. The drawing context of the residual plots is taken for
// each iteration's drawing and released right after it (rather than held for the whole run), so
// that the window shows each drawing at once and the progress line can draw in between.
#include "fit/monte_carlo_display.h"

#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/backend.h"
#include "platform/metafile.h"
#include "plot/progress_line.h"
#include "plot/state.h"
#include "platform/app_window.h"

namespace {
// Place of the progress line in the window (pixels).
constexpr int kMonteCarloProgressX = 10;
constexpr int kMonteCarloProgressY = 10;

// The window's logical space: xyExtentRatio x MaxExtent by MaxExtent (each truncated) mapped
// anisotropically onto the client area.
void MapMonteCarloWindowSpace(platform::DC& dc, const platform::AppWindow& window) {
  dc.SetMapMode(platform::MapMode::Anisotropic);
  dc.SetWindowOrg({0, 0});
  dc.SetViewportOrg({0, 0});
  dc.SetWindowExt({static_cast<int>(xyExtentRatio * MaxExtent), static_cast<int>(MaxExtent)});
  dc.SetViewportExt(window.ClientSize());
}
}  // namespace

MonteCarloDisplay::MonteCarloDisplay(platform::AppWindow* pWind, bool showResiduals)
    : pWind_(pWind), showResiduals_(showResiduals) {
  if (!pWind_) return;
  progress_ = std::make_unique<CProgressLine>();
  progress_->Setup(pWind_, kMonteCarloProgressX, kMonteCarloProgressY);
  progress_->MakeItPurple();
}

MonteCarloDisplay::~MonteCarloDisplay() { Close(); }

void MonteCarloDisplay::Progress(float fraction) {
  if (progress_) progress_->Progress(fraction, pWind_);
}

void MonteCarloDisplay::ShowResiduals() {
  if (!pWind_ || !showResiduals_ || !ppAllExperiments) return;
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*pWind_);
  if (!dc) return;
  MapMonteCarloWindowSpace(*dc, *pWind_);
  for (int slot = iMaxExp; slot >= 1; --slot) {
    CExperiment* x = ppAllExperiments[slot];
    if (!x || !x->bShowExperiment) continue;
    x->UpdateResMF(true);
    if (const platform::Metafile* mf = x->GetResMetaFile()) mf->Play(*dc);
  }
}

void MonteCarloDisplay::Close() {
  if (!progress_) return;
  progress_->Close(pWind_);
  progress_.reset();
}
