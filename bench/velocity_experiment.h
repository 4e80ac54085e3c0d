// A velocity experiment for the benchmarks, laid out as a load lays it out: interference scans
// at 20 °C and one rotor speed, every `interval` seconds from one interval on, on one radius grid
// (`radii` points from `first` cm every `step` cm) with zero data, fitted over the whole grid;
// put into slot `slot` of the set (active) with its local concentrations. Also the species model
// of the distribution benchmarks, its data on such an experiment, and the worker threads.
#pragma once

#include <algorithm>
#include <random>
#include <thread>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "experiment/experiment.h"
#include "experiment/set_tables.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/nrutil.h"
#include "shell/state.h"

namespace bench_support {

// The species model of 3 S and 7 S, f/f0 1.2, with the given total and species 2's share of it,
// M and s fitted, no interaction.
inline void TwoSpeciesModel(float total, float share) {
  bFitMandS = true;
  bNonInteract = true;
  for (int c = 1; c <= NMAXCOMPONENTS; ++c) piComponentExist[c] = 0;
  piComponentExist[1] = piComponentExist[2] = 1;
  pfSed[1] = 3;
  pfDiffCoeff[1] = CalculateS20andff0ToM(3, 1.2f);
  pfSed[2] = 7;
  pfDiffCoeff[2] = CalculateS20andff0ToM(7, 1.2f);
  pfConcentration[1] = total;
  pfConcentration[2] = share;
  bAutoVaryConc = false;
}

// The set allocated and the species model of the distribution benchmarks: the total 1 with
// species 2's share 0.6.
inline void UseTwoSpeciesModel() {
  AllocateExperimentArray();
  bRampOmega = false;
  TwoSpeciesModel(1, 0.6f);
}

// The worker threads off, or on with one a core.
inline void UseThreads(bool on) {
  bWITHMULTITHREAD = on;
  iNUMBEROFLAMMTHREADS = on ? int(std::max(1u, std::thread::hardware_concurrency())) : 1;
}

struct VelocityLayout {
  int scans = 40, radii = 401;
  float first = 6.0f, step = 0.003f;  // cm
  double interval = 300;              // s
  float rpm = 50000;
  float meniscus = 6.0f, bottom = 7.2f, fitLeft = 6.0f, fitRight = 7.2f;  // cm
};

// The fine grid of the distribution benchmarks: `radii` points from 6.02 cm every 0.003 cm, all
// fitted, scans every 400 s.
inline VelocityLayout FineGridLayout(int scans, int radii) {
  VelocityLayout l;
  l.scans = scans;
  l.radii = radii;
  l.first = l.fitLeft = 6.02f;
  l.fitRight = 6.02f + 0.003f * (radii - 1);
  l.interval = 400;
  return l;
}

inline CExperiment* MakeVelocityExperiment(int slot, const VelocityLayout& l) {
  auto* x = new CExperiment();
  ppAllExperiments[slot] = x;
  x->iExperimentNumber = slot;
  x->bIsActive = true;
  x->ExperimentType = SEDVELOCITY;
  x->DataType = INTERFERENCE;
  x->fAverageTemperature = 20;
  x->Meniscus = l.meniscus;
  x->Bottom = l.bottom;
  experiment_storage::AllocateSetTables(*x, l.scans);
  for (int f = 1; f <= l.scans; ++f) {
    XLAPARAMETER& h = x->pAllParams[f];
    h.ElapsedSeconds = h.RealTime = l.interval * f;
    h.Omega = l.rpm;
    h.Temperature = 20;
    x->NDAT[f] = l.radii;
    x->ppRData[f] = vector(1, l.radii);
    x->ppAData[f] = vector(1, l.radii);
    for (int j = 1; j <= l.radii; ++j) {
      x->ppRData[f][j] = l.first + l.step * float(j - 1);
      x->ppAData[f][j] = 0;
    }
    experiment_storage::FinishSetRows(*x, f, false);
  }
  x->bIsLoaded = true;
  x->pLocalConcentrations = vector(1, 4);
  x->ppMultiLocalConcentrations = matrix(1, 1, 1, 8);
  for (int c = 1; c <= 4; ++c) x->pLocalConcentrations[c] = 0;
  x->FitLeftLim = l.fitLeft;
  x->FitRightLim = l.fitRight;
  // As a load leaves them: the common grid and the fitting ranges of the scans.
  x->MakeCommonData();
  x->SetFitLeftLimIndices();
  x->SetFitRightLimIndices();
  return x;
}

// The data of experiment x (scans × radii): the active experiments' model signal with normal
// noise of 0.005 drawn from `seed`, and the common grid made again.
inline void NoisyModelData(CExperiment* x, int scans, int radii, unsigned seed) {
  RunAllActiveExperiments(nullptr, true);
  std::mt19937 gen(seed);
  std::normal_distribution<double> noise(0, 0.005);
  for (int f = 1; f <= scans; ++f)
    for (int j = 1; j <= radii; ++j) x->ppAData[f][j] = float(x->ppAFit[f][j] + noise(gen));
  x->MakeCommonData();
}

}  // namespace bench_support
