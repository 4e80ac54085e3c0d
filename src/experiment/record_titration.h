// Fields of the experiment record: titrations (injections, titration direction, concentration
// corrections, incompetent fractions, baseline), the local linkage to buffer ionisation and
// cosolvent, the molar ratios as loaded and the thermograms.
#pragma once

#include "experiment/ragged_arrays.h"

struct ExperimentTitration {
  float* ITCinjvol = nullptr;       // injected volume of each injection, owned
  float* ITCinjconc = nullptr;      // syringe concentration at each injection, owned
  float* ITCcellconc = nullptr;     // cell concentration at each injection, owned
  bool bITCTitrateBintoA = false;   // titration configuration: B in the syringe into A in the cell
  bool bITCTitrateAintoB = false;   // A into B
  bool bITCTitrateBintoAC = false;  // B into a cell holding A and C
  bool bITCTitrateACintoB = false;  // A and C into B
  bool bITCTitrateBCintoA = false;  // B and C into A
  bool bITCTitrateAintoBC = false;  // A into B and C
  bool bITCTitrateCintoAB = false;  // C into A and B
  bool bITCTitrateABintoC = false;  // A and B into C
  bool bITCTitrateCintoA = false;   // C into A
  bool bITCTitrateAintoC = false;   // A into C
  bool bITCTitrateBintoC = false;   // B into C
  bool bITCTitrateCintoB = false;   // C into B
  // Initial molar ratio of C to A in the cell (three-component titrations)
  float ITCTripleIniCtoARatio = 0;
  float ITCTripleIniCtoBRatio = 0;   // initial ratio of C to B
  float ITCTripleIniBtoARatio = 0;   // initial ratio of B to A
  float ITCcellvolume = 0;           // cell volume
  float ITCInicellconc = 0;          // initial cell concentration
  float ITCsyingeconcIniRef = 0;     // stored as "ITCsyringeconcIniRef"
  float ITCsyringconc = 0;           // syringe concentration
  bool bITCRecalcConcs = true;       // the concentrations per injection are recalculated
  bool bITCStoredConcs = false;      // the concentrations per injection are stored with the data
  bool bITCUnmixedNeck = true;       // the cell neck is treated as unmixed
  bool bITCwasSIM = false;           // the titration data were simulated
  bool bITCTitrateBCintoAC = false;  // B and C into A and C
  float ITCTripleIniCtoBSyringeRatio = 0;    // ratio of C to B in the syringe
  bool bITCLocalIncompA = false;             // a local incompetent fraction of A is used
  bool bITCLocalIncompB = false;             // the same for B
  bool bITCLocalIncompC = false;             // the same for C
  float ITCLocalIncompA = 0;                 // local incompetent fraction of A
  float ITCLocalIncompB = 0;                 // local incompetent fraction of B
  float ITCLocalIncompC = 0;                 // local incompetent fraction of C
  int FitITCLocalIncompA = 0;                // floating flag of ITCLocalIncompA
  int FitITCLocalIncompB = 0;                // floating flag of ITCLocalIncompB
  int FitITCLocalIncompC = 0;                // floating flag of ITCLocalIncompC
  float ITCLocalMaxIncomp = 1;               // upper bound of the local incompetent fractions
  float ITCSyringConcCorrFactor = 1;         // also scales the residuals of titrations
  bool bFitITCSyringConcCorrLocal = false;   // the syringe factor floats for this experiment alone
  bool bFitITCSyringConcCorrGlobal = false;  // the syringe factor floats as one global value
  float ITCCellConcCorrFactor = 1;           // correction factor of the cell concentration
  bool bFitITCCellConcCorrLocal = false;     // the cell factor floats for this experiment alone
  bool bFitITCCellConcCorrGlobal = false;    // the cell factor floats as one global value
  float QFluorescenceRatio = 1;  // fluorescence ratio Q of the experiment, stored with it
  float ITCBaselineSlope = 0;    // slope of the heat baseline over the injections
  int FitITCBaselineSlope = 0;   // floating flag of ITCBaselineSlope
  float ITCBaseline = 0;         // heat baseline offset
  bool VaryITCBaseline = false;  // floating flag of ITCBaseline

  // ---- Buffer ionisation and local linkage ----
  float fBufferIonizationEnthalpy = 1.22f;        // kcal/mol
  float fBufferIonizationHeatCapacity = -0.045f;  // ionisation heat capacity of the buffer
  float fpH = 7.5f;                               // pH of the experiment
  float fCosolventConc = 0;                       // cosolvent concentration of the experiment
  float deltaHapplocal = -10;                     // kcal/mol
  int VarydeltaHapplocal = 0;                     // floating flag of deltaHapplocal
  float nProtonslocal = 0;                        // local number of protons linked to binding
  float logKapplocal = 0;                         // local apparent log10 binding constant

  // ---- Molar ratios as loaded, and thermograms ----
  float* pOriginalMolarRatioData = nullptr;       // owned
  int nOriginalMolarRatioData = 0;                // number of entries of pOriginalMolarRatioData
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
