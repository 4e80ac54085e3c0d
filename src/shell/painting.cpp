// TXLAWindow::Paint: early exits, the repaint latch, the canvas mapping, the exclusive views and
// the layers of the experiments view; DisplayConcLinkButtons; the printer pass.
//
// The painting canvas is 1400 x 1000 (kPaintCanvasWidth x kPaintCanvasHeight); the plots and
// controls record on their own 1399-wide canvas and set that extent in their metafiles, so every
// played metafile is followed by the painting's own extent again (as the system's metafile
// player restores the context after playing).
#include <memory>

#include "dialogs/parameter_display.h"
#include "distribution/test_button.h"
#include "platform/metafile.h"
#include "experiment/experiment.h"
#include "explorer/ept_explorer.h"
#include "explorer/plane_isotherm.h"
#include "explorer/volume_object.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "fit/chi_square.h"
#include "fit/state.h"
#include "model/state.h"
#include "platform/services.h"
#include "platform/svg.h"
#include "plot/button_bank.h"
#include "plot/controls_state.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "plot/slider_discrete.h"
#include "plot/state.h"
#include "plot/symbol.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "explorer/ebel_figure.h"

// Stretches the 1400 x 1000 canvas over the client area, each axis with its own scale: in a 700 x
// 500 window the logical point (1400, 1000) falls on pixel (700, 500). It reads WindXExt and
// WindYExt, so a caller that may face a resized window sets them first.
void TXLAWindow::SetCanvasMapping(platform::DC& dc) {
  dc.SetMapMode(platform::MapMode::Anisotropic);
  dc.SetWindowOrg({0, 0});
  dc.SetViewportOrg({0, 0});
  dc.SetWindowExt({kPaintCanvasWidth, kPaintCanvasHeight});
  dc.SetViewportExt({static_cast<int>(WindXExt), static_cast<int>(WindYExt)});
}

// A null metafile draws nothing and leaves the mapping alone. Otherwise extent and origin are set
// again, since what is drawn next counts on the 1400 x 1000 canvas.
void TXLAWindow::PlayMeta(platform::DC& dc, const platform::Metafile* mf) {
  if (!mf) return;
  mf->Play(dc);
  dc.SetWindowExt({kPaintCanvasWidth, kPaintCanvasHeight});
  dc.SetWindowOrg({0, 0});
}

// For metafiles made for a single playing: this takes ownership, and the handle must not be used
// afterwards. Metafiles that a plot or button keeps go through PlayMeta instead.
void TXLAWindow::PlayAndDelete(platform::DC& dc, platform::MetafileHandle mf) {
  PlayMeta(dc, mf);
  platform::DeleteMetafile(mf);
}

void TXLAWindow::PaintButton(platform::DC& dc, const CScreenButton* b) {
  if (b) PlayMeta(dc, b->hMetaFile);
}

// Draws straight to the window, outside Paint and its repaint latch, with the client size that was
// last stored in WindXExt and WindYExt.
void TXLAWindow::RedrawDistribution() {
  auto dc = platform::GetBackend().WindowDC(*this);
  SetCanvasMapping(*dc);
  PaintDistributions(*dc, false);
  PaintButton(*dc, pTestButton);
}

namespace {

// Offsets of the printed parameter texts in the page's logical space.
constexpr int kPrintTextLeft = 100, kPrintTextTop = 500;

bool PlaneShown(const CXConcPlaneIsotherm* p) { return p && p->bShowISOPPlot && p->pISOPPlot; }

// Lets Paint go on when no experiment is loaded. The conditions match those of PaintExclusiveView,
// so a view added there needs its test here too. The ad hoc plot is the exception: alone it is no
// exclusive view and is drawn by the experiments view.
bool AnyViewPresent() {
  return pAdHocPlot || (bShowPPPlot && pPPPlot) || PlaneShown(pMainConcPlaneIsotherm) ||
         (pMainConcVolumeIsotherm && pMainConcVolumeIsotherm->bShowISOPPlot &&
          pMainConcVolumeIsotherm->pISOPPlot3d) ||
         (pCEbelPlot && pCEbelPlot->bShowPlot && pCEbelPlot->pISOPPlot3d) ||
         (bESShowErrorSurfacePlot && pESErrorSurfacePlot) || (bShowPPMovie && pPPMoviePlot) ||
         (bShowPSPPlot && pPSPPlot);
}

}  // namespace

void TXLAWindow::Paint(platform::DC& dc, bool erase, const platform::Rect& /*rect*/) {
  if (GetNExpAllocated() == 0 && !AnyViewPresent()) return;
  if (bDontRefreshScreen || bDontRefreshScreen2) return;
  // Comes before the latch and the window mapping: the printer's context brings its own extents,
  // and a pass put off by Invalidate would not reach the page.
  if (bPaintForPrinter) {
    PaintPrinterPass(dc);
    return;
  }
  // A paint without erasing is not drawn but exchanged for an erasing one. The latch allows this
  // once: the first call sets it and invalidates, the next call draws whatever its erase argument
  // says and clears it. Without it, a window that keeps painting without erasing would invalidate
  // itself for ever.
  if (!erase && !didbefore) {
    didbefore = true;
    Invalidate(true);
    return;
  }
  didbefore = false;

  platform::Size client = ClientSize();
  WindXExt = static_cast<float>(client.cx);
  WindYExt = static_cast<float>(client.cy);
  ::WindXExt = WindXExt;
  ::WindYExt = WindYExt;
  SetCanvasMapping(dc);
  bAdHocPlotShown = false;
  bParameterTextsShown = false;  // until the texts are drawn into the new picture

  // Points at the caller's context, so it is set only while the views draw and cleared before
  // returning.
  paintDC_ = &dc;
  if (!PaintExclusiveView(dc)) PaintExperimentsView(dc);
  paintDC_ = nullptr;
}

// The metafile is recorded anew at each paint and played only if that succeeded. Unless
// bDontEraseAdHocPlot is set, the plot is then erased, so it shows in one painting and is gone at
// the next.
void TXLAWindow::PaintAdHocStep(platform::DC& dc) {
  if (!pAdHocPlot) return;
  if (pAdHocPlot->MakeMetaFile()) PlayMeta(dc, pAdHocPlot->GetHMetaFile());
  if (!bDontEraseAdHocPlot) EraseAdHocPlot();
  bAdHocPlotShown = true;
}

namespace {
// The button tables count from 1, so entry 0 is not visited and a table needs n + 1 entries. A
// null table is skipped here; a null entry is passed on, and PaintButton ignores it.
template <class Paint>
void ForButtons(CScreenButton** table, int n, Paint paint) {
  if (!table) return;
  for (int i = 1; i <= n; ++i) paint(table[i]);
}
}  // namespace

// Returns true once a view has taken the window, and Paint then leaves out the experiments. The
// first view whose conditions hold wins, so the order of the blocks decides which one shows when
// several flags are set.
bool TXLAWindow::PaintExclusiveView(platform::DC& dc) {
  auto button = [&](const CScreenButton* b) { PaintButton(dc, b); };
  auto planeButtons = [&](const CXConcPlaneIsotherm* p) {
    ForButtons(p->ppISOPButtons, p->nISOPButtons, button);
    ForButtons(p->ppISOPSpeciesButtons, p->nISOPSpeciesButtons, button);
    ForButtons(p->ppISOPSpeciesSignalButtons, p->nISOPSpeciesSignalButtons, button);
  };
  // 1 effective-particle map
  if (bShowPPPlot && pPPPlot) {
    PlayMeta(dc, pPPPlot->GetHMetaFile());
    for (const CScreenButton* b :
         {pPPSvalueButton, pPPMvalueButton, pPPSwvalueButton, pPPSunvalueButton,
          pPPCompositionButton, pPPUndistFractButton, pPPBoundaryRatioButton, pPPConcInputButton,
          pPPParamInputButton, pPPCancelButton, pPPSaveToFileButton, pPPMovieButton,
          pPPExport3dButton, pPPInfoButton, pPPCropConcButton})
      button(b);
    // The read-out under the cursor, at its client pixel.
    if (const std::string& line = TheEPTState().PPReadOutLine; !line.empty()) {
      // With the window extent equal to the viewport extent, one unit is one pixel. On the
      // 1400-wide canvas, x = 300 in a 700-pixel window would land at pixel 150. The canvas extent
      // is put back for whatever follows.
      dc.SetWindowExt(dc.ViewportExt());
      dc.TextOut(kPPReadOutPixelX, kPPReadOutPixelY, line);
      dc.SetWindowExt({kPaintCanvasWidth, kPaintCanvasHeight});
    }
    return true;
  }
  // 2 two-component concentration plane
  if (PlaneShown(pMainConcPlaneIsotherm)) {
    PlayMeta(dc, pMainConcPlaneIsotherm->pISOPPlot->GetHMetaFile());
    planeButtons(pMainConcPlaneIsotherm);
    PaintPlaneReadOuts(dc, *pMainConcPlaneIsotherm);
    PaintAdHocStep(dc);
    return true;
  }
  // 3 three-component concentration volume
  if (CXConcVolumeIsotherm* v = pMainConcVolumeIsotherm;
      v && v->bShowISOPPlot && v->pISOPPlot3d) {
    PlayMeta(dc, v->pISOPPlot3d->GetHMetaFile3d(v->currentHMetaFilenumber));
    // The overlay hands out metafiles for this painting only, so they are freed after playing,
    // while the plot's own metafile above is kept.
    for (platform::MetafileHandle mf : v->TrajectoryOverlay()) PlayAndDelete(dc, mf);
    planeButtons(v);
    ForButtons(v->pCSelectionButtons, v->nselectionbuttons, button);
    if (v->pITCSelectionButtons) PlayMeta(dc, v->pITCSelectionButtons->GetHMetaFileAll());
    if (v->pSlider) PlayMeta(dc, v->pSlider->hMetaFile);
    PaintPlaneReadOuts(dc, *v);
    PaintAdHocStep(dc);
    return true;
  }
  // 4 detergent-binding plot
  if (pCEbelPlot && pCEbelPlot->bShowPlot && pCEbelPlot->pISOPPlot3d) {
    PlayMeta(dc, pCEbelPlot->pISOPPlot3d->GetHMetaFile3d(pCEbelPlot->currentHMetaFilenumber));
    ForButtons(pCEbelPlot->ppISOPButtons, pCEbelPlot->nISOPButtons, button);
    if (pCEbelPlot->pSlider) PlayMeta(dc, pCEbelPlot->pSlider->hMetaFile);
    return true;
  }
  // 5 error surface
  if (bESShowErrorSurfacePlot && pESErrorSurfacePlot) {
    PlayMeta(dc, pESErrorSurfacePlot->GetHMetaFile());
    for (const CScreenButton* b :
         {pESErrorSurfaceSaveButton.get(), pESErrorSurfaceCopyButton.get(),
          pESErrorSurfacePLevelButton.get(), pESErrorSurfaceCancelButton.get(),
          pESErrorSurfaceRescaleButton.get()})
      button(b);
    return true;
  }
  // 6 co-sedimentation movie: its frame, axes and labels only
  if (bShowPPMovie && pPPMoviePlot) {
    // The flag is raised only around the recording, so that metafiles made later contain the data
    // again.
    pPPMoviePlot->MetaFileNoData = true;
    pPPMoviePlot->MakeMetaFile();
    pPPMoviePlot->MetaFileNoData = false;
    PlayMeta(dc, pPPMoviePlot->GetHMetaFile());
    return true;
  }
  // 7 species population plot
  if (bShowPSPPlot && pPSPPlot) {
    PlayMeta(dc, pPSPPlot->GetHMetaFile());
    return true;
  }
  return false;
}

void TXLAWindow::PaintExperimentsView(platform::DC& dc) {
  // Runs downwards so that slot 1 is drawn last and lies on top where slots overlap.
  for (int slot = iMaxExp; slot >= 1; --slot) PaintSlot(dc, slot);
  PaintDistributions(dc, false);
  PaintAdHocStep(dc);
  PaintButton(dc, pTestButton);
  PaintButton(dc, pConfirmButton);
  PaintButton(dc, pCancelButton);
  // A one-time request: the statistics are brought up to date before the texts that show them, and
  // the flag is cleared so that later repaints do not compute them again.
  if (bWithSSROutput) {
    CalculateReducedChiSquare();
    PaintDisplayInfo(dc);
    bWithSSROutput = false;
  }
  PaintConcLinkButtons(dc);
  PlayAllExperimentButtons(this);
  PaintGroupFrames(dc);
}

void TXLAWindow::PaintConcLinkButtons(platform::DC& dc) {
  if (!bShowConcLinkButtons) return;
  for (CScreenButton** table : {ppConcAButtons, ppConcBButtons, ppConcCButtons})
    ForButtons(table, iMaxExp, [&](const CScreenButton* b) { PaintButton(dc, b); });
}

// Groups and members count from 1, hence the size tests: 3 groups need vectors of at least 4
// entries. Anything shorter is passed over instead of being read beyond its end.
void TXLAWindow::PaintGroupFrames(platform::DC& dc) {
  if (iGroupMaxNbXp <= 0 || nActiveExptsOrGroups <= 0 ||
      iiExptGroups.size() <= static_cast<size_t>(nActiveExptsOrGroups) ||
      iGroupSizes.size() <= static_cast<size_t>(nActiveExptsOrGroups) || !ppAllExperiments)
    return;
  for (int g = 1; g <= nActiveExptsOrGroups; ++g) {
    if (iGroupSizes[g] < 1 || iiExptGroups[g].size() <= static_cast<size_t>(iGroupSizes[g])) continue;
    int first = iiExptGroups[g][1];
    if (first < 1 || first > iMaxExp || !ppAllExperiments[first]) continue;
    // The first member supplies the colour for the whole group, so that its frames match. If that
    // experiment is missing, the group gets no frames at all.
    platform::Color colour = ppAllExperiments[first]->XPGetCurveColor(g, nActiveExptsOrGroups);
    for (int m = 1; m <= iGroupSizes[g]; ++m) {
      int k = iiExptGroups[g][m];
      if (k < 1 || k > iMaxExp || !ppAllExperiments[k]) continue;
      CExperiment* x = ppAllExperiments[k];
      if (x->pDataPlot) PlayAndDelete(dc, x->pDataPlot->GetHighlightFrameMetaFile(colour));
      if (x->pResPlot) PlayAndDelete(dc, x->pResPlot->GetHighlightFrameMetaFile(colour));
    }
  }
}

// Draws the buttons over the present picture without a repaint. The client size is read again
// here, since no Paint need have run since the window was resized.
void TXLAWindow::DisplayConcLinkButtons() {
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*this);
  platform::Size client = ClientSize();
  WindXExt = static_cast<float>(client.cx);
  WindYExt = static_cast<float>(client.cy);
  ::WindXExt = WindXExt;
  ::WindYExt = WindYExt;
  SetCanvasMapping(*dc);
  PaintConcLinkButtons(*dc);
}

void TXLAWindow::PaintPrinterPass(platform::DC& dc) {
  platform::Size savedWindow = dc.WindowExt();
  // One unit becomes one device pixel for the whole pass; the extent found on entry is restored at
  // the end. Answering No to the first question drops only the slots, and the distributions are
  // printed either way.
  dc.SetWindowExt(dc.ViewportExt());
  if (platform::MessageBox("print data and residuals?", "Printing", platform::Buttons::YesNo,
                           platform::Icon::Question, this) == platform::Answer::Yes)
    for (int slot = iMaxExp; slot >= 1; --slot) PaintSlotForPrinter(dc, slot);
  PaintDistributions(dc, true);
  if (platform::MessageBox("print with last best-fit information?", "Printing",
                           platform::Buttons::YesNo, platform::Icon::Question,
                           this) == platform::Answer::Yes) {
    CalculateReducedChiSquare();
    PrintDisplayInfo(this, dc, kPrintTextLeft, kPrintTextTop);
  }
  dc.SetWindowExt(savedWindow);
}

std::string TXLAWindow::PaintToSvg() {
  platform::Size client = ClientSize();
  platform::SvgDC dc(client);
  // Together with erase = true this gets past the latch, so the one call to Paint draws at once.
  didbefore = false;
  // The file's picture, not the window's: what the window's holds stays as it was.
  const bool textsShown = bParameterTextsShown;
  Paint(dc, true, platform::Rect{0, 0, client.cx, client.cy});
  bParameterTextsShown = textsShown;
  return dc.Svg();
}

void TXLAWindow::PaintPlaneReadOuts(platform::DC& dc, const CXConcPlaneIsotherm& plane) {
  if (plane.readOutLines.empty()) return;
  dc.SetWindowExt(dc.ViewportExt());
  for (const auto& l : plane.readOutLines) dc.TextOut(l.x, l.y, l.text);
  dc.SetWindowExt({kPaintCanvasWidth, kPaintCanvasHeight});
}
