// The routing table of a left press (steps 0 to 13). Objects of later subsystems (the
// explorers, the distribution plot's two-state button) are offered while present and act. The error-surface view's actions
// are its own (fit/error_surface_plot.h).
#include "shell/left_click_offers.h"

#include <string>

#include "distribution/test_button.h"
#include "experiment/experiment.h"
#include "explorer/ept_explorer.h"
#include "explorer/ebel_figure.h"
#include "explorer/plane_isotherm.h"
#include "explorer/volume_object.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "fit/error_surface_plot.h"
#include "fit/state.h"
#include "model/state.h"
#include "platform/backend.h"
#include "plot/button_bank.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "plot/slider_discrete.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "shell/left_button.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "shell/yes_no_buttons.h"

namespace {

// ---- Hit tests ----
// The first button of a 1-based row hit by the press (into c.index).
bool RowHit(CScreenButton** row, int n, LeftClick& c) {
  // A row that is not allocated counts as missed, so the offer is passed over and the press goes
  // on down the table.
  if (!row) return false;
  // Entry 0 of a row is not tested. With n = 0 the loop does not run and the row is missed; where
  // two buttons overlap, the lower index wins.
  for (int i = 1; i <= n; ++i)
    if (ButtonHit(row[i], c.click)) {
      // The index is stored for the action, which runs later with the same LeftClick and has no
      // other way to tell which button was hit.
      c.index = i;
      return true;
    }
  return false;
}

// On a hit, c.x and c.y hold the position in the plot that the offer's action hands to the plot's
// own handler. They mean something only to actions whose test went through here.
bool PlotHitOf(CWINPlot* plot, LeftClick& c) { return PlotHit(plot, c.click, &c.x, &c.y); }

// The slider's own test: -1 misses, >= 0 the new fraction after a click on the track, -2 and -3
// a step by a pad. The click stays with the slider only after a click on the track.
bool SliderHit(CScreenSliderDiscreteValueButton* slider, LeftClick& c) {
  // The result is kept in c.slider and the test reports a hit even for -1, because the action must
  // run on a miss too: that is where a drag still marked as running gets ended. Whether the press
  // is used up is decided by the action, through takenByAction.
  c.slider = slider->CheckChangeSliderPos(&c.window, c.click.x, c.click.y);
  return true;
}
// The volume explorer's slider: a press on the track starts a drag, a pad step shows its slice
// and routes on, anything else ends the drag and routes on.
void VolumeSliderPress(LeftClick& c) {
  CXConcVolumeIsotherm& e = *pMainConcVolumeIsotherm;
  // Fractions start at 0, so 0 is already a press on the track; the miss and the two pads have
  // negative codes.
  if (c.slider >= 0) {
    // The explorer is prepared before the first move. bSliderClicked must be set as well: the
    // button release looks at it to decide whether there is a drag to finish, and without it the
    // release would leave the slider alone.
    e.SliderActionPrepareforMoving(&c.window);
    e.bSliderClicked = true;
    e.SliderActionMove(&c.window, c.slider);
    c.takenByAction = true;
    return;
  }
  // The flag is cleared for a pad step as well as for a miss, so the coming release does not take
  // either for the end of a drag.
  e.bSliderClicked = false;
  // A pad code is not a position. Passing -2 on as a fraction would be meaningless, so the slice
  // is chosen by the slider's own sliderpercent.
  if (c.slider == -2 || c.slider == -3)
    e.SliderAction(&c.window, e.pSlider->sliderpercent);
  else
    e.SliderActionStopMoving();
  // Here a pad step also leaves the press free, so the offers from step 5 on are still tried after
  // the slice has changed. The Ebel slider differs in this.
  c.takenByAction = false;
}

// The Ebel plot's slider: a press on the track starts a drag, a pad step shows its slice,
// anything else ends the drag.
void EbelSliderPress(LeftClick& c) {
  CXEbelPlotFigure& e = *pCEbelPlot;
  if (c.slider >= 0) {
    e.SliderActionPrepareforMoving(&c.window);
    // Read again by the button release, which then stops the movement and applies the final
    // position.
    e.bSliderClicked = true;
    e.SliderActionMove(&c.window, c.slider);
    c.takenByAction = true;
    return;
  }
  e.bSliderClicked = false;
  if (c.slider == -2 || c.slider == -3) {
    e.SliderAction(&c.window, e.pSlider->sliderpercent);
    // Unlike the volume explorer's slider, a pad step uses up the press, so nothing below in the
    // table sees it.
    c.takenByAction = true;
    return;
  }
  e.SliderActionStopMoving();
  // A miss only ends the drag; the press goes on to the per-experiment planes of step 6 and
  // further.
  c.takenByAction = false;
}

bool EsShown() { return bESShowErrorSurfacePlot; }
// These conditions run before the hit tests and actions of their offers, which therefore use the
// explorer pointers without testing them again. An offer on another object needs a condition that
// covers each pointer it follows.
bool MainPlaneShown() { return pMainConcPlaneIsotherm && pMainConcPlaneIsotherm->bShowISOPPlot; }
bool VolumeShown() { return pMainConcVolumeIsotherm && pMainConcVolumeIsotherm->bShowISOPPlot; }
// Asks for the slider alone and not for bShowISOPPlot, in contrast to EbelSlider below, which also
// needs its plot to be shown.
bool VolumeSlider() { return pMainConcVolumeIsotherm && pMainConcVolumeIsotherm->pSlider; }
bool EbelShown() { return pCEbelPlot && pCEbelPlot->bShowPlot; }
bool EbelSlider() { return EbelShown() && pCEbelPlot->pSlider; }
// For offers that need no condition of their own: the line grab and the experiment buttons check
// in their hit tests whether there are experiments at all.
bool Always() { return true; }

// The fifteen buttons of the effective-particle explorer, in routing order.
struct PPButton {
  // The address of the global pointer, not its value: the table is filled once, while the button
  // is looked up at each press, so buttons made or replaced later are found.
  CScreenButton** button;
  // Used only as the name in the trace.
  const char* action;
  void (*run)(platform::AppWindow*);
};
// The position in this table is what c.index refers to (row 0 is index 1), and the first row hit
// wins. The loop takes its length from the table, so a new row needs no count changed elsewhere.
const PPButton kPPButtons[] = {
    {&pPPSvalueButton, "PPSvalueButtonAction", PPSvalueButtonAction},
    {&pPPMvalueButton, "PPMvalueButtonAction", PPMvalueButtonAction},
    {&pPPSwvalueButton, "PPSwvalueButtonAction", PPSwvalueButtonAction},
    {&pPPSunvalueButton, "PPSunvalueButtonAction", PPSunvalueButtonAction},
    {&pPPCompositionButton, "PPCompositionButtonAction", PPCompositionButtonAction},
    {&pPPUndistFractButton, "PPUndistFractButtonAction", PPUndistFractButtonAction},
    {&pPPBoundaryRatioButton, "PPBoundaryRatioButtonAction", PPBoundaryRatioButtonAction},
    {&pPPConcInputButton, "PPConcInputButtonAction", PPConcInputButtonAction},
    {&pPPParamInputButton, "PPParamInputButtonAction", PPParamInputButtonAction},
    {&pPPCancelButton, "PPCancelButtonAction", PPCancelButtonAction},
    {&pPPSaveToFileButton, "PPSaveToFileButtonAction", PPSaveToFileButtonAction},
    {&pPPMovieButton, "PPMovieButtonAction", PPMovieButtonAction},
    {&pPPExport3dButton, "PPExport3dButtonAction", PPExport3dButtonAction},
    {&pPPInfoButton, "PPInfoButtonAction", PPInfoButtonAction},
    {&pPPCropConcButton, "PPCropConcButtonAction", PPCropConcButtonAction},
};

// Within one concentration plane of step 6: its buttons, species buttons, species-signal
// buttons, then its plot.
enum PlaneGroup { kPlaneButtons = 1, kPlaneSpecies, kPlaneSignals, kPlanePlot };
// Stores in c.group which part was hit, for PlanePress to branch on, and in c.index the button
// within its row. Buttons are asked before the plot, so a button lying over the plot gets the
// press; the main plane of step 2 asks its plot first.
bool PlaneHit(CXConcPlaneIsotherm& p, LeftClick& c) {
  if (RowHit(p.ppISOPButtons, p.nISOPButtons, c)) return c.group = kPlaneButtons, true;
  if (RowHit(p.ppISOPSpeciesButtons, p.nISOPSpeciesButtons, c)) return c.group = kPlaneSpecies, true;
  if (RowHit(p.ppISOPSpeciesSignalButtons, p.nISOPSpeciesSignalButtons, c))
    return c.group = kPlaneSignals, true;
  if (PlotHitOf(p.pISOPPlot, c)) return c.group = kPlanePlot, true;
  return false;
}

// The press on a per-experiment plane, by the group that PlaneHit found.
void PlanePress(LeftClick& c) {
  // c.slot was set by the hit test of step 6, which found this plane present and shown.
  CXConcPlaneIsotherm& p = *ppAllConcPlanes[c.slot];
  TXLAWindow* w = &c.window;
  if (c.group == kPlaneButtons) {
    // Because the plane may be gone after this call, nothing in this branch may use p afterwards.
    p.ISOPButtonActions(c.index, w);  // may close the plane
  } else if (c.group == kPlaneSpecies) {
    p.ISOPSpeciesButtonActions(c.index, w);
    // The plot is made after the button's action, so that it is drawn from the changed selection.
    p.MakeISOPPlot(w);
  } else if (c.group == kPlaneSignals) {
    p.ISOPSpeciesSignalButtonActions(c.index, w);
    p.MakeISOPPlot(w);
  } else if (c.group == kPlanePlot) {
    // c.x and c.y are filled in only for this group, as the plot is tested last.
    p.ISOPPlotAction(c.x, c.y, w);
  }
}

// The concentration-link buttons of one component.
template <int Component>
bool ConcButtonHit(LeftClick& c) {
  // Component 1 takes row A, 2 row B and any other value row C. The choice is fixed per template
  // instance, which lets the table name each one as a plain function.
  CScreenButton** row = Component == 1 ? ppConcAButtons : Component == 2 ? ppConcBButtons
                                                                         : ppConcCButtons;
  if (!row) return false;
  // The button's place in the row is the experiment's slot, so the row must reach up to iMaxExp.
  for (int n = 1; n <= iMaxExp; ++n)
    if (ButtonHit(row[n], c.click)) {
      c.slot = n;
      return true;
    }
  return false;
}
template <int Component>
void ConcButtonPress(LeftClick& c) {
  // The link handlers get the raw window pixels, not the scaled click that the hit test used.
  TXLAWindow& w = c.window;
  if (Component == 1) w.ConcLinkAEvLClick(c.slot, c.pixel.x, c.pixel.y);
  if (Component == 2) w.ConcLinkBEvLClick(c.slot, c.pixel.x, c.pixel.y);
  if (Component == 3) w.ConcLinkCEvLClick(c.slot, c.pixel.x, c.pixel.y);
  // Tells the release that a link drag is under way: while the link buttons are shown it then
  // looks for a target button, or cancels the link, instead of finishing a line grab.
  bMouseCapturedByConcLinkButton = true;
}

bool ExperimentButtonHit(LeftClick& c) {
  if (!ppAllExperiments) return false;
  for (int n = 1; n <= iMaxExp; ++n) {
    CExperiment* x = ppAllExperiments[n];
    // Slots without an experiment, without a data plot or with a plot that has no buttons are
    // skipped.
    if (!x || !x->pDataPlot || x->pDataPlot->nButtons < 1) continue;
    CWINPlot& p = *x->pDataPlot;
    // Bounded by the count and by the size of the array, whose entry 0 is unused: with nButtons =
    // 4 and a size of 4, k stops at 3.
    for (int k = 1; k <= p.nButtons && size_t(k) < p.ppButtons.size(); ++k)
      if (ButtonHit(p.ppButtons[size_t(k)], c.click)) {
        // Both numbers are needed, since ExperimentButtonAction takes the experiment's slot and
        // the button's index on that plot.
        c.slot = n;
        c.index = k;
        return true;
      }
  }
  return false;
}

// Step 13: the two-state button shows its new state at once, then its action runs.
void TestButtonPress(LeftClick& c) {
  TXLAWindow& w = c.window;
  const platform::Size client = w.ClientSize();
  // The extents follow the client area as it is now, and are set before anything is drawn; a
  // resized window would otherwise leave the old scale in place.
  w.WindXExt = float(client.cx);
  w.WindYExt = float(client.cy);
  pTestButton->PlayButton(&w);
  TestButtonAction();
  // Comes last, so that the distribution is drawn with whatever the button's action has changed.
  w.RedrawDistribution();
}

}  // namespace

// The order of the rows is the routing order; the step number is only a label, read by the trace.
// Each row gives step, name, condition, hit test (null: no test), action and what happens to the
// press afterwards. Moving rows changes behaviour: the yes/no pair of step 9 must come before step
// 10, which withdraws a pending line move and would cancel it before "yes" could be seen.
const std::vector<LeftClickOffer>& LeftClickOffers() {
  using A = AfterOffer;
  // Built on the first call and then shared. The entries hold no objects, only functions that read
  // the global pointers at each press, so the table stays valid while explorers open and close.
  static const std::vector<LeftClickOffer> offers = {
      // 0 the ad-hoc plot goes away with any press
      {0, "EraseAdHocPlot", [] { return bAdHocPlotShown && !bDontEraseAdHocPlot; }, nullptr,
       [](LeftClick& c) {
         // The button release does the same erase and repaint under the same condition, for a plot
         // still shown by then.
         c.window.EraseAdHocPlot();
         c.window.ExPaint();
       },
       A::GoesOn},
      // 1 error-surface view
      {1, "ESErrorSurfacePlotAction", EsShown,
       [](LeftClick& c) { return PlotHitOf(pESErrorSurfacePlot.get(), c); },
       [](LeftClick& c) { ESErrorSurfacePlotAction(c.x, c.y, &c.window); }, A::Takes},
      {1, "ESErrorSurfaceSaveButtonAction", EsShown,
       [](LeftClick& c) { return ButtonHit(pESErrorSurfaceSaveButton.get(), c.click); },
       [](LeftClick& c) { ESErrorSurfaceSaveButtonAction(&c.window); }, A::Takes},
      {1, "ESErrorSurfaceCopyButtonAction", EsShown,
       [](LeftClick& c) { return ButtonHit(pESErrorSurfaceCopyButton.get(), c.click); },
       [](LeftClick& c) { ESErrorSurfaceCopyButtonAction(&c.window); }, A::Takes},
      {1, "ESErrorSurfacePLevelButtonAction", EsShown,
       [](LeftClick& c) { return ButtonHit(pESErrorSurfacePLevelButton.get(), c.click); },
       [](LeftClick& c) { ESErrorSurfacePLevelButtonAction(&c.window); }, A::Takes},
      {1, "ESErrorSurfaceCancelButtonAction", EsShown,
       [](LeftClick& c) { return ButtonHit(pESErrorSurfaceCancelButton.get(), c.click); },
       [](LeftClick& c) { ESErrorSurfaceCancelButtonAction(&c.window); }, A::Takes},
      {1, "ESErrorSurfaceRescaleButtonAction", EsShown,
       [](LeftClick& c) { return ButtonHit(pESErrorSurfaceRescaleButton.get(), c.click); },
       [](LeftClick& c) { ESErrorSurfaceRescaleButtonAction(&c.window); }, A::Takes},
      // 2 main concentration-plane explorer: plot first, then its button rows
      {2, "ISOPPlotAction", MainPlaneShown,
       [](LeftClick& c) { return PlotHitOf(pMainConcPlaneIsotherm->pISOPPlot, c); },
       [](LeftClick& c) { pMainConcPlaneIsotherm->ISOPPlotAction(c.x, c.y, &c.window); },
       A::Takes},
      {2, "ISOPButtonActions", MainPlaneShown,
       [](LeftClick& c) {
         auto& p = *pMainConcPlaneIsotherm;
         return RowHit(p.ppISOPButtons, p.nISOPButtons, c);
       },
       [](LeftClick& c) { pMainConcPlaneIsotherm->ISOPButtonActions(c.index, &c.window); },
       A::Takes},
      {2, "ISOPSpeciesButtonActions", MainPlaneShown,
       [](LeftClick& c) {
         auto& p = *pMainConcPlaneIsotherm;
         return RowHit(p.ppISOPSpeciesButtons, p.nISOPSpeciesButtons, c);
       },
       [](LeftClick& c) {
         pMainConcPlaneIsotherm->ISOPSpeciesButtonActions(c.index, &c.window);
         pMainConcPlaneIsotherm->MakeISOPPlot(&c.window);
       },
       A::Takes},
      {2, "ISOPSpeciesSignalButtonActions", MainPlaneShown,
       [](LeftClick& c) {
         auto& p = *pMainConcPlaneIsotherm;
         return RowHit(p.ppISOPSpeciesSignalButtons, p.nISOPSpeciesSignalButtons, c);
       },
       [](LeftClick& c) {
         // The index means a button of the species-signal row here; the plot is made anew after
         // the action, as for the species buttons.
         pMainConcPlaneIsotherm->ISOPSpeciesSignalButtonActions(c.index, &c.window);
         pMainConcPlaneIsotherm->MakeISOPPlot(&c.window);
       },
       A::Takes},
      // 3 main concentration-volume explorer
      {3, "ISOPPlotAction3d", VolumeShown,
       [](LeftClick& c) { return PlotHitOf(pMainConcVolumeIsotherm->pISOPPlot3d, c); },
       [](LeftClick& c) { pMainConcVolumeIsotherm->ISOPPlotAction(c.x, c.y, &c.window); },
       A::Takes},
      {3, "ISOPButtonActions3d", VolumeShown,
       [](LeftClick& c) {
         auto& p = *pMainConcVolumeIsotherm;
         return RowHit(p.ppISOPButtons, p.nISOPButtons, c);
       },
       [](LeftClick& c) { pMainConcVolumeIsotherm->ISOPButtonActions(c.index, &c.window); },
       A::Takes},
      {3, "ISOPSpeciesButtonActions3d", VolumeShown,
       [](LeftClick& c) {
         auto& p = *pMainConcVolumeIsotherm;
         return RowHit(p.ppISOPSpeciesButtons, p.nISOPSpeciesButtons, c);
       },
       [](LeftClick& c) {  // the action draws the map anew
         pMainConcVolumeIsotherm->ISOPSpeciesButtonActions(c.index, &c.window);
       },
       A::Takes},
      {3, "ISOPSpeciesSignalButtonActions3d", VolumeShown,
       [](LeftClick& c) {
         auto& p = *pMainConcVolumeIsotherm;
         return RowHit(p.ppISOPSpeciesSignalButtons, p.nISOPSpeciesSignalButtons, c);
       },
       [](LeftClick& c) {
         pMainConcVolumeIsotherm->ISOPSpeciesSignalButtonActions(c.index, &c.window);
         // Two calls follow the action here, in this order, where the species buttons of the
         // volume explorer need none.
         pMainConcVolumeIsotherm->MakeISOPPlot3d(&c.window);
         pMainConcVolumeIsotherm->RecalculateISOPPlot3d(&c.window, true);
       },
       A::Takes},
      {3, "SelectionButtonsAction", VolumeShown,
       [](LeftClick& c) {
         auto& p = *pMainConcVolumeIsotherm;
         return RowHit(p.pCSelectionButtons, p.nselectionbuttons, c);
       },
       [](LeftClick& c) { pMainConcVolumeIsotherm->SelectionButtonsAction(c.index, &c.window); },
       A::Takes},
      // the titration-type bank: a press on it selects, anywhere else removes it; both go on
      {3, "SelectITCSimType/RemoveITCSelectionButtons",
       [] { return VolumeShown() && pMainConcVolumeIsotherm->pITCSelectionButtons; },
       [](LeftClick& c) {
         // Starts at 0, which the action reads as a press beside the bank. The test reports a hit
         // in both cases, because the action has work to do in both.
         int which = 0;
         pMainConcVolumeIsotherm->pITCSelectionButtons->CheckClickAction(c.click.x, c.click.y,
                                                                         &which);
         c.index = which;
         return true;
       },
       [](LeftClick& c) {
         CXConcVolumeIsotherm& v = *pMainConcVolumeIsotherm;
         // Three cases. With SimITCtype 2, a press on button 3 selects type 3, a press beside the
         // bank (0) removes it, and a press on button 2 fits neither branch, so the bank stays as
         // it is.
         if (c.index > 0 && c.index != SimITCtype)
           v.SelectITCSimType(&c.window, c.index);  // closes the bank
         else if (c.index == 0)
           v.RemoveITCSelectionButtons(&c.window);
       },
       A::GoesOn},
      // 4 the volume explorer's slider, shown or not
      {4, "SliderAction", VolumeSlider,
       [](LeftClick& c) { return SliderHit(pMainConcVolumeIsotherm->pSlider, c); },
       VolumeSliderPress, A::ActionDecides},
      // 5 the detergent-binding plot
      {5, "EbelISOPPlotAction", EbelShown,
       [](LeftClick& c) { return PlotHitOf(pCEbelPlot->pISOPPlot3d, c); },
       [](LeftClick& c) { pCEbelPlot->ISOPPlotAction(c.x, c.y, &c.window); }, A::Takes},
      {5, "EbelISOPButtonActions", EbelShown,
       [](LeftClick& c) { return RowHit(pCEbelPlot->ppISOPButtons, pCEbelPlot->nISOPButtons, c); },
       [](LeftClick& c) { pCEbelPlot->ISOPButtonActions(c.index, &c.window); }, A::Takes},
      {5, "EbelSliderAction", EbelSlider,
       [](LeftClick& c) { return SliderHit(pCEbelPlot->pSlider, c); }, EbelSliderPress,
       A::ActionDecides},
      // 6 per-experiment concentration planes, slot by slot: buttons before the plot
      {6, "ConcentrationPlaneAction", [] { return ppAllConcPlanes != nullptr; },
       [](LeftClick& c) {
         // The lowest slot wins where planes overlap. Hidden planes are passed over, and c.slot is
         // set only together with the group that PlaneHit found.
         for (int s = 1; s <= iMaxExp; ++s) {
           CXConcPlaneIsotherm* p = ppAllConcPlanes[s];
           if (p && p->bShowISOPPlot && PlaneHit(*p, c)) {
             c.slot = s;
             return true;
           }
         }
         return false;
       },
       PlanePress, A::Takes},
      // 7 effective-particle explorer: its map, then its fifteen buttons
      {7, "PPPlotAction", [] { return bShowPPPlot; },
       [](LeftClick& c) { return PlotHitOf(pPPPlot, c); },
       [](LeftClick& c) { PPPlotAction(c.x, c.y, &c.window); }, A::Takes},
      {7, "PPButtonAction", [] { return bShowPPPlot; },
       [](LeftClick& c) {
         for (size_t i = 0; i < std::size(kPPButtons); ++i)
           if (ButtonHit(*kPPButtons[i].button, c.click)) {
             // Stored from 1, as 0 stands for no button; the action subtracts 1 again. The cancel
             // button, at i = 9, gives index 10 and runs kPPButtons[9].
             c.index = int(i) + 1;
             return true;
           }
         return false;
       },
       [](LeftClick& c) { kPPButtons[size_t(c.index) - 1].run(&c.window); }, A::Takes},
      // 8 concentration entry and link buttons: A, then B, then C
      {8, "ConcLinkAEvLClick", [] { return bShowConcLinkButtons; }, ConcButtonHit<1>,
       ConcButtonPress<1>, A::Takes},
      {8, "ConcLinkBEvLClick", [] { return bShowConcLinkButtons; }, ConcButtonHit<2>,
       ConcButtonPress<2>, A::Takes},
      {8, "ConcLinkCEvLClick", [] { return bShowConcLinkButtons; }, ConcButtonHit<3>,
       ConcButtonPress<3>, A::Takes},
      // 9 the yes/no pair of a pending line move
      {9, "YesNoButtonAction(yes)", [] { return pConfirmButton != nullptr; },
       [](LeftClick& c) { return ButtonHit(pConfirmButton, c.click); },
       [](LeftClick& c) { YesNoButtonAction(&c.window, true); }, A::Takes},
      {9, "YesNoButtonAction(no)", [] { return pCancelButton != nullptr; },
       [](LeftClick& c) { return ButtonHit(pCancelButton, c.click); },
       [](LeftClick& c) { YesNoButtonAction(&c.window, false); }, A::Takes},
      // 10 any pending line move is withdrawn
      {10, "GrabLineConfirmBoxAction(false)", Always, nullptr,
       [](LeftClick& c) { c.window.GrabLineConfirmBoxAction(false); }, A::GoesOn},
      // 11 a line of the plot under the pointer
      {11, "GrabLine", Always, LineGrabHit, LineGrabStart, A::Takes},
      // 12 the buttons of the experiments' data plots
      {12, "ExperimentButtonAction", Always, ExperimentButtonHit,
       [](LeftClick& c) { ExperimentButtonAction(&c.window, c.slot, c.index); }, A::Takes},
      // 13 the distribution plot's two-state button
      {13, "TestButtonAction", [] { return pTestButton != nullptr; },
       [](LeftClick& c) { return ButtonHit(pTestButton, c.click); }, TestButtonPress, A::Takes},
  };
  return offers;
}

namespace {
// Builds the text from the fields that the hit test filled in, leaving out those still 0. Slot 2,
// group 1, index 3 at step 6 gives "ConcentrationPlaneAction slot 2 group 1 #3".
std::string TraceName(const LeftClickOffer& o, const LeftClick& c) {
  std::string name = o.name;
  // The fifteen buttons share one offer, so the name comes from their own table and is returned
  // without any suffix.
  if (o.step == 7 && c.index > 0 && std::string(o.name) == "PPButtonAction")
    return kPPButtons[c.index - 1].action;
  if (c.slot > 0) name += " slot " + std::to_string(c.slot);
  if (c.group > 0) name += " group " + std::to_string(c.group);
  if (c.index > 0) name += " #" + std::to_string(c.index);
  return name;
}
}  // namespace

// Walks the table from the top until an offer takes the press. Offers that go on may act before
// that, so one press can erase the ad-hoc plot, withdraw a line move and then grab a line. If
// nothing takes it, the press ends without further effect. The trace may be null.
void RouteLeftButtonDown(TXLAWindow& window, platform::Point pixel,
                         std::vector<std::string>* trace) {
  // Scaled once for all hit tests; the raw pixel is kept beside it because the line grab compares
  // pixel columns.
  const ClickPoint click = ClickScale(pixel, window.ClientSize());
  for (const LeftClickOffer& o : LeftClickOffers()) {
    // Asked only when its turn comes, so it sees what earlier actions of the same press have
    // changed.
    if (!o.condition()) continue;
    // A fresh record for each offer, so an index, slot or slider code left by one test cannot
    // reach the action of another.
    LeftClick c{window, pixel, click};
    // Without a hit test the condition alone decides, as in steps 0 and 10.
    if (o.hit && !o.hit(c)) continue;
    o.action(c);
    // Written after the action, from the local record, so it does not matter if the action closed
    // its explorer. It lists each offer that acted, not only the one that took the press: a slider
    // appears even when missed, as its test always reports a hit.
    if (trace) trace->push_back(TraceName(o, c));
    const bool taken = o.after == AfterOffer::Takes ||
                       (o.after == AfterOffer::ActionDecides && c.takenByAction);
    // For ActionDecides the action's own takenByAction counts; after GoesOn the loop continues in
    // every case.
    if (taken) return;
  }
}
