// Fluorescence velocity data made by single Lamm solutions under each fluorophore's time course
// (one solver run per species and fluorophore, outside the model's list and cache), and the
// fluorescence model set up on them.
#pragma once

#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/state.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "lamm/fluorophores.h"
#include "lamm/lamm_ideal.h"
#include "lamm/state.h"
#include "model/state.h"
#include "multiwavelength/flo_run.h"
#include "multiwavelength/flo_storage.h"
#include "multiwavelength/fluorescence_channels.h"
#include "multiwavelength/state.h"
#include "numeric/hydrodynamics.h"
#include "support/scan_experiments.h"

namespace flo_test {

using Scans = std::vector<std::vector<float>>;  // [scan - 1][point - 1] on the data radii

constexpr float kFf0 = 1.2f;

// An empty velocity experiment in `slot`: meniscus 6.0 cm, bottom 7.2 cm, 50000 rpm, scans every
// 400 s, `radii` points from 6.02 cm every 0.003 cm (the common grid).
inline CExperiment* AddVelocity(int slot, int scans, int radii) {
  const eval_test::ScanLayout l = eval_test::CellLayout(SEDVELOCITY, 6.0f, 7.2f, scans, 50000, 400,
                                                        radii, 6.02, 6.02 + 0.003 * (radii - 1));
  return eval_test::AddScanExperiment(slot, l, [](int, int) { return 0.0f; });
}

// The fluorescence set with three fluorophores, those listed active (absolute numbers).
inline void MakeFluorophores(const std::vector<int>& active) {
  delete pFLUOROPHORES;
  pFLUOROPHORES = new CAllFluorophores();
  pFLUOROPHORES->Allocate(3);
  for (int f = 1; f <= 3; ++f) pFLUOROPHORES->IsActive[size_t(f)] = false;
  for (int f : active) pFLUOROPHORES->IsActive[size_t(f)] = true;
  pFLUOROPHORES->GetNFLOs();
}

inline CFluorophore& Fluorophore(int f) { return pFLUOROPHORES->pFLO[size_t(f)]; }

// Signal of unit concentration of a species (s in S, ff0 1.2, standard conditions) under
// fluorophore f, times its signal coefficient: one solver run on the experiment's data radii.
inline Scans UnitSignal(CExperiment& x, float s, int f) {
  const float M = CalculateS20andff0ToM(s, kFf0);
  const double D = 1e-7 * SvedbergEqS20MtoD20(s, M);
  std::vector<std::vector<float>> store(size_t(x.NFILES) + 1, std::vector<float>(size_t(x.NDAT[1]) + 1, 0.0f));
  std::vector<float*> rows(size_t(x.NFILES) + 1, nullptr);
  for (int k = 1; k <= x.NFILES; ++k) rows[size_t(k)] = store[size_t(k)].data();
  auto solver = std::make_unique<CLammIdeal>();
  solver->CLSetGlobalModelNonIAIdeal();
  evaluation::LoadLammSolver(x, x.S20ToSapp(s, x.fBufferViscosity, x.fBufferDensity, x.VBAR),
                             x.D20ToDapp(D, x.fBufferViscosity, x.fAverageTemperature), 1.0, 1,
                             solver.get(), nullptr, false, rows.data(), true);
  solver->CLExtractAllFluorophoreParameters(*pFLUOROPHORES, f);
  CExperiment::ResetCLammErrors();
  const int code = solver->CLRunSedimentation();
  Scans out(size_t(x.NFILES), std::vector<float>(size_t(x.NDAT[1]), 0.0f));
  if (code != 0) return out;
  const float b = Fluorophore(f).pSpecificSignalCoeffs[1];
  for (int k = 1; k <= x.NFILES; ++k)
    for (int j = 1; j <= x.NDAT[k]; ++j) out[size_t(k - 1)][size_t(j - 1)] = b * rows[size_t(k)][j];
  return out;
}

// Data := Σ parts (concentration × signal) + Gaussian noise (fixed seed), into the scans and the
// common grid.
inline void SetData(CExperiment& x, const std::vector<std::pair<double, Scans>>& parts, double noise) {
  std::mt19937 gen(56);
  std::normal_distribution<double> deviate(0, noise > 0 ? noise : 1);
  for (int k = 1; k <= x.NFILES; ++k)
    for (int j = 1; j <= x.NDAT[k]; ++j) {
      double v = noise > 0 ? deviate(gen) : 0.0;
      for (const auto& [c, u] : parts) v += c * u[size_t(k - 1)][size_t(j - 1)];
      x.ppAData[k][j] = float(v);
      x.ppACommonGridAbs[k][j] = float(v);
    }
}

// Discrete species i at s (ff0 1.2).
inline void Discrete(int i, float s) {
  MCDSpecExistArray[i] = 1;
  MCDglobS[i] = s;
  MCDglobM[i] = CalculateS20andff0ToM(s, kFf0);
}

// The fluorescence model selected with its first-use defaults, parameters entered for the
// active fluorophores.
inline void SelectModel() {
  bNonInteract = false;
  bFloMultiContiDisc = true;
  InitializeMonoChromFloContiDiscArrays();
  InitializeMonoChromFloPlot();
  nMultiWLParametersEntered = gNMULTIWLVEL;
}

// The Global Run's sequence: components and lists, then the run.
inline void Run() {
  FloSetgNMULTIContiMwls(pFLUOROPHORES->GetNFLOs());
  MakeGlobalMCDLists();
  RunFloMultiContiDisc(nullptr);
}

}  // namespace flo_test
