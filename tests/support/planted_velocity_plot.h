// A velocity experiment with a hand-made data plot, for the tests and benchmarks of the mouse:
// the plot's frame and its linear map from (r, signal) to canvas pixels, and the cell of the
// checks: meniscus 6.0 cm (bounds 5.95/6.05), fitting limits 6.1/7.1, bottom 7.2 (bounds 7.15/7.25).
#pragma once

#include "experiment/experiment.h"
#include "model/state.h"
#include "plot/winplot.h"

namespace testing_support {

struct PlotMap {
  int left, right, top, bottom;       // data frame in canvas pixels
  float abb11, abb01, abb22, abb02;  // canvas x = abb11 r + abb01, y = abb22 signal + abb02
};

// Canvas x = 500 r - 2900 (6.0 cm at x 100, 7.0 cm at 600), frame x 50..800, y 60..450.
constexpr PlotMap kMousePlot{50, 800, 60, 450, 500, -2900, -390, 450};

// Plants the experiment in `slot` of the allocated experiment array and returns it.
inline CExperiment& PlantVelocityPlot(int slot, const PlotMap& m = kMousePlot) {
  auto* x = new CExperiment();
  x->ExperimentType = SEDVELOCITY;
  x->iExperimentNumber = slot;
  x->bIsActive = true;
  x->pDataPlot = new CWINPlot();
  CWINPlot& p = *x->pDataPlot;
  p.XRMin = m.left;
  p.XRMax = m.right;
  p.YODMax = m.top;
  p.YODMin = m.bottom;
  p.abb11 = m.abb11;
  p.abb01 = m.abb01;
  p.abb22 = m.abb22;
  p.abb02 = m.abb02;
  x->XDataFrameTop = m.top;
  x->XDataFrameBottom = m.bottom;
  x->Meniscus = 6.0f;
  x->MINMENISCUS = 5.95f;
  x->MAXMENISCUS = 6.05f;
  x->FitLeftLim = 6.1f;
  x->FitRightLim = 7.1f;
  x->Bottom = 7.2f;
  x->MINBOTTOM = 7.15f;
  x->MAXBOTTOM = 7.25f;
  ppAllExperiments[slot] = x;
  return *x;
}

}  // namespace testing_support
