// Fields of the experiment record: titrations (injections, titration direction, concentration
// corrections, incompetent fractions, baseline), the local linkage to buffer ionisation and
// cosolvent, the molar ratios as loaded and the thermograms.
#pragma once

#include "experiment/ragged_arrays.h"

struct ExperimentTitration {
  float* ITCinjvol = nullptr;    // injected volume of each injection, owned
  float* ITCinjconc = nullptr;   // syringe concentration at each injection, owned
  float* ITCcellconc = nullptr;  // cell concentration at each injection, owned
  bool bITCTitrateBintoA = false;
  bool bITCTitrateAintoB = false;
  bool bITCTitrateBintoAC = false;
  bool bITCTitrateACintoB = false;
  bool bITCTitrateBCintoA = false;
  bool bITCTitrateAintoBC = false;
  bool bITCTitrateCintoAB = false;
  bool bITCTitrateABintoC = false;
  bool bITCTitrateCintoA = false;
  bool bITCTitrateAintoC = false;
  bool bITCTitrateBintoC = false;
  bool bITCTitrateCintoB = false;
  float ITCTripleIniCtoARatio = 0;
  float ITCTripleIniCtoBRatio = 0;
  float ITCTripleIniBtoARatio = 0;
  float ITCcellvolume = 0;
  float ITCInicellconc = 0;
  float ITCsyingeconcIniRef = 0;  // stored as "ITCsyringeconcIniRef"
  float ITCsyringconc = 0;
  bool bITCRecalcConcs = true;
  bool bITCStoredConcs = false;
  bool bITCUnmixedNeck = true;
  bool bITCwasSIM = false;
  bool bITCTitrateBCintoAC = false;
  float ITCTripleIniCtoBSyringeRatio = 0;
  bool bITCLocalIncompA = false;
  bool bITCLocalIncompB = false;
  bool bITCLocalIncompC = false;
  float ITCLocalIncompA = 0;
  float ITCLocalIncompB = 0;
  float ITCLocalIncompC = 0;
  int FitITCLocalIncompA = 0;
  int FitITCLocalIncompB = 0;
  int FitITCLocalIncompC = 0;
  float ITCLocalMaxIncomp = 1;
  float ITCSyringConcCorrFactor = 1;  // also scales the residuals of titrations
  bool bFitITCSyringConcCorrLocal = false;
  bool bFitITCSyringConcCorrGlobal = false;
  float ITCCellConcCorrFactor = 1;
  bool bFitITCCellConcCorrLocal = false;
  bool bFitITCCellConcCorrGlobal = false;
  float QFluorescenceRatio = 1;
  float ITCBaselineSlope = 0;
  int FitITCBaselineSlope = 0;
  float ITCBaseline = 0;
  bool VaryITCBaseline = false;

  // ---- Buffer ionisation and local linkage ----
  float fBufferIonizationEnthalpy = 1.22f;  // kcal/mol
  float fBufferIonizationHeatCapacity = -0.045f;
  float fpH = 7.5f;
  float fCosolventConc = 0;
  float deltaHapplocal = -10;  // kcal/mol
  int VarydeltaHapplocal = 0;
  float nProtonslocal = 0;
  float logKapplocal = 0;

  // ---- Molar ratios as loaded, and thermograms ----
  float* pOriginalMolarRatioData = nullptr;  // owned
  int nOriginalMolarRatioData = 0;
  int* piThermogramInjections = nullptr;          // per set, owned
  int** ppiThermogramInjectionLengths = nullptr;  // [set][injection], owned
  float**** ppppfThermogramData = nullptr;        // [set][injection] -> matrix [1..2][1..len]

  // Releases the injection arrays, the thermograms of sets 1 .. nsets and the molar ratios.
  void ReleaseTitrationSets(int nsets) {
    using namespace experiment_storage;
    FreeVec(ITCinjvol);
    FreeVec(ITCinjconc);
    FreeVec(ITCcellconc);
    if (ppppfThermogramData) {
      for (int i = 1; i <= nsets; ++i) {
        float*** injections = ppppfThermogramData[i];
        if (!injections) continue;
        const int ninj = piThermogramInjections ? piThermogramInjections[i] : 0;
        for (int k = 1; k <= ninj; ++k) FreeMat(injections[k]);
        delete[] injections;
        ppppfThermogramData[i] = nullptr;
      }
    }
    if (ppiThermogramInjectionLengths) {
      for (int i = 1; i <= nsets; ++i) FreeIVec(ppiThermogramInjectionLengths[i]);
    }
    DeleteTable(ppiThermogramInjectionLengths);
    DeleteTable(ppppfThermogramData);
    FreeIVec(piThermogramInjections);
    if (pOriginalMolarRatioData) {
      FreeVec(pOriginalMolarRatioData);
      nOriginalMolarRatioData = 0;
    }
  }
};
