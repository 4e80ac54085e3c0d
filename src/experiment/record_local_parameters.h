// Fields of the experiment record: local parameters (noise and meniscus switches, baseline,
// concentration factor, optical path and extinction coefficients, centerpiece) and the local
// concentrations.
#pragma once

#include "experiment/experiment_types.h"
#include "experiment/ragged_arrays.h"

struct ExperimentLocalParameters {
  bool blocalFitTimeIndepNoise = false;
  bool blocalFitRINoise = false;
  bool blocalAutoVaryBaseline = false;
  bool blocalVaryMeniscus = false;
  bool blocalVaryBottom = false;
  bool blocalVaryMeniscusWarned = false;
  float xBaseline = 0;  // also the floor of the initial-scan extrapolation
  float xConcentrationFactor = 1;
  float Pathlength = 1.2f;  // cm
  float xExtinctionCoeffA = 50000;
  float xExtinctionCoeffB = 50000;
  bool bVaryExtinctionCoeffA = false;
  bool bVaryExtinctionCoeffB = false;
  CENTERPIECETYPE Centerpiece = DOUBLESECTOR;
  float xExtinctionCoeffC = 50000;
  bool bVaryExtinctionCoeffC = false;

  // ---- Local concentrations ----
  float* pLocalConcentrations = nullptr;         // [1..4], owned
  float** ppMultiLocalConcentrations = nullptr;  // [set][1..8], owned
  float* ABCMolarRatios = nullptr;               // [1..4], owned
  float localXPSimConcentration = 0;
  float* pLocalExtraConcs = nullptr;         // [1..NEXTRACONCS], owned
  float** ppMultiLocalExtraConcs = nullptr;  // [rows][1..NEXTRACONCS], owned

  // Releases the per-set tables (they follow the data sets).
  void ReleasePerSetConcentrations() {
    experiment_storage::FreeMat(ppMultiLocalConcentrations);
    experiment_storage::FreeMat(ppMultiLocalExtraConcs);
    experiment_storage::FreeVec(ABCMolarRatios);
  }
  // Releases all local concentrations.
  void ReleaseLocalConcentrations() {
    ReleasePerSetConcentrations();
    experiment_storage::FreeVec(pLocalConcentrations);
    experiment_storage::FreeVec(pLocalExtraConcs);
  }
};
