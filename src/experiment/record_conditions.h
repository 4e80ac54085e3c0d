// Fields of the experiment record: buffer and temperature, cell and rotor (meniscus, bottom and
// their limits, rotor stretch), and the H/D exchange.
#pragma once

#include "experiment/experiment_types.h"
#include "experiment/ragged_arrays.h"
#include "numeric/constants.h"
#include "numeric/state.h"

struct ExperimentConditions {
  // ---- Buffer and temperature ----
  float fAverageTemperature = 4;           // °C
  float fRT = 277.0f * _GASCONSTANT_;      // R (T + 273.15), erg/mol
  float fBufferDensity = STANDARDDENSITY;  // g/mL
  float fBufferViscosity = STANDARDVISCOSITY;
  float fBufferRelativeViscosity = 1;
  float VBAR = VBAR20;  // mL/g; the program-wide VBAR20 when the record is made
  bool bBufferStandardConditionsWarned = false;

  // ---- Cell and rotor ----
  float Meniscus = 0;  // cm; 0 = not set
  float Bottom = 0;    // cm; 0 = not set
  float MAXMENISCUS = 0;
  float MINMENISCUS = 0;
  float MAXBOTTOM = 0;
  float MINBOTTOM = 0;
  bool bMenBotConstraintWarned = false;
  ROTORTYPE Rotor = NOROTOR;
  bool bCorrectRotorStretchTI = false;
  bool bCorrectRotorStretchMC = false;
  int* piStretch = nullptr;  // stretch per scan in steps of 0.001 cm, owned
  int iStretchRefSet = 1;    // set with the lowest rotor speed
  int imaxStretch = 0;
  float fmaxStretch = 0;
  float* fStretch = nullptr;  // stretch per scan in cm, owned
  int* pStretchFitLeftLimInd = nullptr;
  int* pStretchFitRightLimInd = nullptr;

  // ---- H/D exchange ----
  bool bWithHDExchange = false;
  float HDExchangeDmolfract = 0;

  // Releases the stretch tables.
  void ReleaseStretch() {
    experiment_storage::FreeIVec(piStretch);
    experiment_storage::FreeVec(fStretch);
    experiment_storage::FreeIVec(pStretchFitLeftLimInd);
    experiment_storage::FreeIVec(pStretchFitRightLimInd);
  }
};
