// The view switches of the main window: the data and residual frames (232, 209), screen redraw
// (969), continuous scan colours (971), spike removal (247), the time base of velocity scans
// (248), and Update (257), Show Last Fit Info Again (543), the notes file (216) and the
// subtraction and restoring of the systematic noise of the raw data (518, 960).
//
// The notes file opens through the platform's editor call with its path as one argument (never a
// command line); a velocity scan recorded at rotor speed 0 keeps its time when the time base
// switches to omega-square-t equivalents.
#include <cmath>

#include "dialogs/parameter_display.h"
#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "experiment/scan_file.h"
#include "experiment/scan_state.h"
#include "fit/chi_square.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "platform/services.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "shell/experiment_commands.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "shell/zoom_history.h"

namespace {

// Menu items of the switches.
constexpr int kShowResidualsItem = 209, kShowDataItem = 232, kNoRedrawItem = 969,
              kColorTempItem = 971, kNoSpikesItem = 247, kRampOmegaItem = 248;

// The frames every experiment gets for the two frame flags (neither: the frames stay).
struct FrameChoice {
  bool data, residuals;
  void (CExperiment::*set)();
};
constexpr FrameChoice kFrameChoices[] = {
    {true, true, &CExperiment::SetBothFrames},
    {true, false, &CExperiment::SetDataFrameOnly},
    {false, true, &CExperiment::SetResFrameOnly},
    {false, false, nullptr},
};

// After a frame flag changed: the frames of every experiment, each data plot at its current zoom
// level with a new metafile, and a repaint.
void ApplyFrameFlags(TXLAWindow* w) {
  for (const FrameChoice& c : kFrameChoices) {
    if (c.data != bPaintData || c.residuals != bPaintResiduals || !c.set) continue;
    for (int k = 1; k <= kZoomSlots; ++k)
      if (CExperiment* x = ExperimentInSlot(k)) (x->*c.set)();
  }
  for (int k = 1; k <= kZoomSlots; ++k) {
    CExperiment* x = ExperimentInSlot(k);
    if (!x || !x->pDataPlot) continue;
    ApplyZoomLevel(k, *x->pDataPlot, ZoomApply::StoredRange);
    x->pDataPlot->MakeMetaFile();
  }
  w->ExPaint();
}

void ToggleFrameFlag(TXLAWindow* w, bool& flag, int item) {
  if (GetNExpAllocated() == 0) return;
  flag = !flag;
  w->CheckMenuItem(item, flag);
  ApplyFrameFlags(w);
}

void ToggleChecked(TXLAWindow* w, bool& flag, int item) {
  flag = !flag;
  w->CheckMenuItem(item, flag);
}

// Calls fn on every experiment of the set, then fits the display ranges and repaints all.
template <class Fn>
void ForEveryExperimentThenRange(TXLAWindow* w, Fn fn) {
  for (int k = 1; k <= iMaxExp; ++k)
    if (CExperiment* x = ExperimentInSlot(k)) fn(*x);
  w->CmDataRange();
  w->Invalidate(true);
}

}  // namespace

void TXLAWindow::CmDisplayResiduals() { ToggleFrameFlag(this, bPaintResiduals, kShowResidualsItem); }

void TXLAWindow::CmDisplayData() { ToggleFrameFlag(this, bPaintData, kShowDataItem); }

void TXLAWindow::CmNoScreenRedraw() { ToggleChecked(this, bNoScreenRedraw, kNoRedrawItem); }

void TXLAWindow::CmNoSpikes() { ToggleChecked(this, bDontLoadSpikes, kNoSpikesItem); }

void TXLAWindow::CmScanColorTemp() {
  ToggleChecked(this, bScaleColorTime, kColorTempItem);
  for (int k = 1; k <= iMaxExp; ++k)
    if (CExperiment* x = ExperimentInSlot(k)) x->MakePlot();
  ExPaint();
}

void TXLAWindow::CmUpdateView() { Invalidate(true); }

void TXLAWindow::CmShowLastFitInfo() {
  // An active experiment without a calculated fit (loaded or read from a configuration and not
  // run since) would enter the chi-square with a fit of zeros.
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* x = ExperimentInSlot(s);
    if (x && x->bIsActive && !x->bPaintFit) {
      platform::MessageBox("no fit to show: the model has not been calculated for the data "
                           "loaded - run it first (Global Run)",
                           "Show Last Fit Info Again", platform::Buttons::Ok,
                           platform::Icon::Information, this);
      return;
    }
  }
  CalculateReducedChiSquare();
  DisplayInfo(this);
  // Where there is no screen the table is told, and the next picture painted shows it too.
  platform::TellShownText("Show Last Fit Info Again", DisplayInfoText());
  bWithSSROutput = true;
}

void TXLAWindow::CmNotes() { OpenInTextEditor(this, NotesFileName); }

void TXLAWindow::CmRampOmega() {
  const bool toRecorded = !bRampOmega;
  for (int k = 1; k <= iMaxExp; ++k) {
    CExperiment* x = ExperimentInSlot(k);
    if (!x || x->ExperimentType != SEDVELOCITY || !x->pAllParams) continue;
    for (int f = 1; f <= x->NFILES; ++f) {
      XLAPARAMETER& h = x->pAllParams[f];
      if (toRecorded) {
        h.ElapsedSeconds = h.RealTime;
        continue;
      }
      // Angular velocity and its square each in single precision, the quotient in double.
      const float omega = float(h.Omega * kRpmToRadPerSec);
      const float omega2 = omega * omega;
      if (omega2 > 0) h.ElapsedSeconds = h.OmegaSquareT / double(omega2);
    }
  }
  bRampOmega = toRecorded;
  bTimesFromWWT = !toRecorded;
  CheckMenuItem(kRampOmegaItem, bRampOmega);
}

void TXLAWindow::CmRawMinusTIRI() {
  ForEveryExperimentThenRange(this, [](CExperiment& x) { x.SubtractTIRIfromRawData(); });
}

void TXLAWindow::CmRawDataRestoreTIRI() {
  ForEveryExperimentThenRange(this, [](CExperiment& x) { x.RestoreTIRIToRawData(); });
}
