// One run of a global-state evolution for the benchmarks: a cell from 6.0 to 7.2 cm loaded with 1
// on `grid` nodes, no rotor ramp, scans every `interval` s into experiment x.
#pragma once
#include "dialogs/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "model/state.h"

inline void RunGlobalEvolution(CExperiment& x, void (*evolution)(), int grid, bool moving,
                               float omega, double interval) {
  nGridSize = grid;
  bClaverieCN = !moving;
  bMovingGrid = moving;
  if (moving) bAutoGridSed = true;
  SimMeniscus = 6.0f;
  SimBottom = 7.2f;
  SimFitLeftLim = 6.0f;
  SimFitRightLim = 7.2f;
  RemoveIterationVectors();
  InitializeIterationVectors();
  for (int k = 1; k <= grid; ++k) Free[k] = 1;
  bAutoVaryConc = false;
  bSimulationOutput = false;
  SimOmega = omega;
  bAccelerating = false;
  SetStepControls();
  running = 1;
  NumberOfIterations = 0;
  ElapsedTime = 0;
  nextcurve = 1;
  nextcurvetime = timert = interval;
  timeron = 1;
  dt = userdefdt;
  pSimExperiment = &x;
  evolution();
  pSimExperiment = nullptr;
}
