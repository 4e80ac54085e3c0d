// Fields of the experiment record: buffer and temperature, cell and rotor (meniscus, bottom and
// their limits, rotor stretch), and the H/D exchange.
#pragma once

#include "experiment/experiment_types.h"
#include "experiment/ragged_arrays.h"
#include "numeric/constants.h"
#include "numeric/state.h"

struct ExperimentConditions {
  // ---- Buffer and temperature ----
  float fAverageTemperature = 4;               // °C
  float fRT = 277.0f * _GASCONSTANT_;          // R (T + 273.15), erg/mol
  float fBufferDensity = STANDARDDENSITY;      // g/mL
  float fBufferViscosity = STANDARDVISCOSITY;  // buffer viscosity, in the unit of STANDARDVISCOSITY
  float fBufferRelativeViscosity = 1;          // buffer viscosity relative to water
  float VBAR = VBAR20;  // mL/g; the program-wide VBAR20 when the record is made
  // The warning about standard buffer conditions has been given for this experiment (stored in the
  // experiment file as "normal conditions warned")
  bool bBufferStandardConditionsWarned = false;

  // ---- Cell and rotor ----
  float Meniscus = 0;                    // cm; 0 = not set
  float Bottom = 0;                      // cm; 0 = not set
  float MAXMENISCUS = 0;                 // upper bound of a fitted meniscus
  float MINMENISCUS = 0;                 // lower bound of a fitted meniscus
  float MAXBOTTOM = 0;                   // upper bound of a fitted bottom
  float MINBOTTOM = 0;                   // lower bound of a fitted bottom
  bool bMenBotConstraintWarned = false;  // the warning about meniscus/bottom bounds has been given
  ROTORTYPE Rotor = NOROTOR;             // rotor kind; selects the rotor-stretch module
  // "correct for rotor stretch in TI noise": fitting windows and time-invariant noise follow the
  // stretch-shifted radii.
  bool bCorrectRotorStretchTI = false;
  bool bCorrectRotorStretchMC = false;  // "correct for rotor stretch in mass balance"
  int* piStretch = nullptr;             // stretch per scan in steps of 0.001 cm, owned
  int iStretchRefSet = 1;               // set with the lowest rotor speed
  int imaxStretch = 0;                  // largest piStretch
  float fmaxStretch = 0;                // largest fStretch
  float* fStretch = nullptr;            // stretch per scan in cm, owned
  // First point of each set inside the stretch-shifted fitting window.
  int* pStretchFitLeftLimInd = nullptr;
  // Last point of each set inside the stretch-shifted fitting window.
  int* pStretchFitRightLimInd = nullptr;

  // ---- H/D exchange ----
  bool bWithHDExchange = false;   // the experiment is in a buffer containing D2O
  float HDExchangeDmolfract = 0;  // mole fraction of D2O in the buffer

  // Releases the stretch tables.
  void ReleaseStretch() {
    experiment_storage::FreeIVec(piStretch);
    experiment_storage::FreeVec(fStretch);
    experiment_storage::FreeIVec(pStretchFitLeftLimInd);
    experiment_storage::FreeIVec(pStretchFitRightLimInd);
  }
};
