// What the concentration plane does for the generators: a loaded experiment's plane turned into a
// generator source, and the preview of a planned titration's heats.
#include <memory>

#include "experiment/experiment.h"
#include "experiment/template_experiments.h"
#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/metafile.h"
#include "plot/adhoc_plot.h"
#include "plot/state.h"
#include "plot/winplot.h"

namespace {

constexpr int kPreviewSize = 100;       // frame, canvas units
constexpr platform::Color kPreviewBlue = 0x00FF0000;  // RGB (0, 0, 255)
// The preview last drawn; the window forgets it at its next repaint, it is released here when
// the next preview replaces it.
std::unique_ptr<CAdHocPlot> gPreview;

}  // namespace

// Publishes the point count and the three concentration arrays by address, without copying them,
// so they must stay allocated until the waiting receiver has read them. The flag and pointers are
// set only once the simulation is prepared; a failure leaves them untouched.
bool CXConcPlaneIsotherm::AfterthoughtSetupGraphic2compIsothermConcs(platform::AppWindow* w) {
  CExperiment* x = ExperimentInSlot(AssociatedXPNumber);
  if (AssociatedXPNumber <= 0 || !x) return false;
  if (!AfterthoughtPrepareSimulation(w, x)) return false;
  bISOPWaitingForReturn = true;
  pnReturnIsothermN = &iSIMnpoints;
  ppReturnIsothermcA = ppSIMcavecs;
  ppReturnIsothermcB = ppSIMcbvecs;
  ppReturnIsothermcC = ppSIMccvecs;
  return true;
}

// Computes the heats on a scratch experiment that lives only for this call, so the template
// experiment keeps its own data.
void CXConcPlaneIsotherm::PreviewITCTitration(platform::AppWindow* w, int xclick, int yclick) {
  const int N = SimITCnInjections;
  if (!pIsoTemplateXP || N < 1) return;
  CExperiment t;
  CopyXpParametersButNoDataNoPlots(pIsoTemplateXP, &t);
  t.DataType = TITRATION;
  t.ExperimentType = ITC;
  if (!t.CreateDummyDataStructures(1, N, nullptr, nullptr, nullptr)) return;
  TranslateSimITCConditions(&t);
  // The null path makes MakeTitration stop after the evaluation, before noise, folder and files.
  // It therefore returns false even on success, and the result is ignored; the molar ratios are
  // left in ppRData and the heats in ppAFit.
  NewMakeSimulatedITCxpFromScratch(true, false, w, nullptr, &t, float(N), SimITCInjVols,
                                   iSIMTemplateXP);
  float* x = vector(1, N);
  float* y = vector(1, N);
  float xmin = 1e10f, xmax = -1e10f, ymin = 1e10f, ymax = -1e10f;
  for (int k = 1; k <= N; ++k) {
    x[k] = t.ppRData[1][k];
    y[k] = t.ppAFit[1][k];
    xmin = std::min(xmin, x[k]), xmax = std::max(xmax, x[k]);
    ymin = std::min(ymin, y[k]), ymax = std::max(ymax, y[k]);
  }
  // The frame goes below the click, or above it if it would cross the canvas edge: a click at y =
  // 300 gives 340 to 440, otherwise 190 to 290.
  int top = yclick + 40, bottom = top + kPreviewSize;
  if (bottom > kPaintCanvasHeight) bottom = yclick - 10, top = bottom - kPreviewSize;
  int left = xclick + 25, right = left + kPreviewSize;
  if (right > kPaintCanvasWidth) right = xclick - 10, left = right - kPreviewSize;
  // The assignment destroys the previous preview, so both global pointers are reset at once.
  gPreview = std::make_unique<CAdHocPlot>();
  pCAdHocPlot = gPreview.get();
  pAdHocPlot = gPreview->pCPlot;
  const int curve = gPreview->AddNRCPlot(N, x, y);
  CWINPlot& p = *gPreview->pCPlot;
  // Horizontal positions are divided by 1.4 and truncated: 140 to 240 becomes 100 to 171.
  p.SetFrame(top, static_cast<int>(left / 1.4), bottom, static_cast<int>(right / 1.4));
  p.bTightXFrame = true;
  p.SetRange(xmin, xmax, ymin, ymax);
  p.SetSymbol(curve, CIRCLE);
  p.SetSymbolSize(2);
  p.SetCurveColor(curve, kPreviewBlue);
  // Without a window the plot is still built and kept, just not painted.
  if (!p.MakeMetaFile() || !w) return;
  if (std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*w))
    if (const platform::Metafile* mf = p.GetHMetaFile())
      platform::PlayMetafileMapped(*dc, *mf, w->ClientSize());
}
