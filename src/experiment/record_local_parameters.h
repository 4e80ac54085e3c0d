// Fields of the experiment record: local parameters (noise and meniscus switches, baseline,
// concentration factor, optical path and extinction coefficients, centerpiece) and the local
// concentrations.
#pragma once

#include "experiment/experiment_types.h"
#include "experiment/ragged_arrays.h"

struct ExperimentLocalParameters {
  bool blocalFitTimeIndepNoise = false;   // fit time-invariant (TI) systematic noise
  bool blocalFitRINoise = false;          // fit radially-invariant (RI) noise, one offset per set
  bool blocalAutoVaryBaseline = false;    // fit a baseline offset
  bool blocalVaryMeniscus = false;        // fit the meniscus
  bool blocalVaryBottom = false;          // fit the bottom
  bool blocalVaryMeniscusWarned = false;  // the warning about fitting the meniscus has been given
  float xBaseline = 0;                    // also the floor of the initial-scan extrapolation
  float xConcentrationFactor = 1;         // scale factor of the loading concentrations
  float Pathlength = 1.2f;                // cm
  float xExtinctionCoeffA = 50000;        // extinction coefficient of component A
  float xExtinctionCoeffB = 50000;        // extinction coefficient of component B
  bool bVaryExtinctionCoeffA = false;     // fit the extinction coefficient of A
  bool bVaryExtinctionCoeffB = false;     // fit the extinction coefficient of B
  CENTERPIECETYPE Centerpiece = DOUBLESECTOR;  // centerpiece of the cell
  float xExtinctionCoeffC = 50000;             // extinction coefficient of component C
  bool bVaryExtinctionCoeffC = false;          // fit the extinction coefficient of C

  // ---- Local concentrations ----
  float* pLocalConcentrations = nullptr;         // [1..4], owned
  float** ppMultiLocalConcentrations = nullptr;  // [set][1..8], owned
  float* ABCMolarRatios = nullptr;               // [1..4], owned
  // Loading concentration used while the experiment is simulated.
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
