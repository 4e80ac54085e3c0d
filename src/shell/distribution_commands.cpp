// Commands of the distribution models besides their selection (model_selection.cpp): the axes of
// the distribution plot, the load of previous two-dimensional data and the assignment of
// experiments to multi-wavelength sets.
#include "distribution/conti_plot.h"
#include "model/model_commands.h"
#include "multiwavelength/mwl_run.h"
#include "model/state.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {

struct PlotAxes {
  int id;
  DISTRIBUTIONPLOTTYPE type;
};
constexpr PlotAxes kPlotAxes[] = {
    {531, M_FF_2dDISTRIBUTION}, {532, S_FF_2dDISTRIBUTION}, {533, Rh_FF_2dDISTRIBUTION},
    {534, S_D_2dDISTRIBUTION},  {535, s_M_2dDISTRIBUTION},  {537, Rh_M_2dDISTRIBUTION},
    {538, M_Rh_2dDISTRIBUTION}, {545, S_Rh_2dDISTRIBUTION},
};

// The axes apply to a two-dimensional distribution; under another model the command says so.
void ChoosePlotAxes(TXLAWindow& w, int id) {
  if (!TwoDimensionalDistribution()) {
    platform::MessageBox(
        "the axes of the 2d distribution plot apply to the two-dimensional distributions "
        "(2d s - f/f0, M - f/f0 or s - Rh): choose one of these models first",
        "ATTENTION", platform::Buttons::Ok, platform::Icon::Information, &w);
    return;
  }
  w.UncheckAll2dDists();
  w.CheckMenuItem(id, true);
  for (const PlotAxes& a : kPlotAxes) {
    if (a.id != id || DistributionPlotType == a.type) continue;
    DistributionPlotType = a.type;
    Change2dPlot();
    w.ExPaint();
  }
  w.UpdateModelDependentMenu();
}

}  // namespace

void TXLAWindow::UncheckAll2dDists() {
  for (const PlotAxes& a : kPlotAxes) CheckMenuItem(a.id, false);
}

void TXLAWindow::Cm2dPlotMff() { ChoosePlotAxes(*this, 531); }
void TXLAWindow::Cm2dPlotSff() { ChoosePlotAxes(*this, 532); }
void TXLAWindow::Cm2dPlotRff() { ChoosePlotAxes(*this, 533); }
void TXLAWindow::Cm2dPlotSD() { ChoosePlotAxes(*this, 534); }
void TXLAWindow::Cm2dPlotSM() { ChoosePlotAxes(*this, 535); }
void TXLAWindow::Cm2dPlotRM() { ChoosePlotAxes(*this, 537); }
void TXLAWindow::Cm2dPlotMR() { ChoosePlotAxes(*this, 538); }
void TXLAWindow::Cm2dPlotSR() { ChoosePlotAxes(*this, 545); }

void TXLAWindow::Cm2dLoadPreviousData() {
  ConfigUnknown();
  Cm2dDistMFF();
}

void TXLAWindow::CmMultiWLAssign() {
  if (bMultiWLContiDisc && GetNExpAllocated() > 0) bUserSetNWLLinks();
}
