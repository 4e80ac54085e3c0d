// Fields of the experiment record: isotherms (concentrations per point, smooth curves,
// calibration of surface competition, axes), spectral changes, excluded points and the storage
// of the LEBS isotherm kind.
#pragma once

#include "experiment/ragged_arrays.h"

struct XLAPARAMETER;

struct ExperimentIsotherm {
  float** ppCAData = nullptr;            // total concentration of A per point
  float** ppCBData = nullptr;            // total concentration of B per point
  float** ppPrettyCAData = nullptr;      // smooth-curve concentrations of A
  float** ppPrettyCBData = nullptr;      // concentration of B at each smooth-curve point
  float** ppPrettyFit = nullptr;         // model value at each smooth-curve point
  int* PrettyNDAT = nullptr;             // smooth-curve points per set
  float** ppCalibAnalyteConc = nullptr;  // SPRSOLCOMP calibration
  float** ppCalibSignal = nullptr;       // signals of the calibration data
  int* CalibNDAT = nullptr;              // number of calibration points of each set
  // Surface-competition configuration flag of A (competition type 1)
  bool SurfCompBindFreeA = false;
  // Surface-competition configuration flag of B (competition type 2)
  bool SurfCompBindFreeB = false;
  // Surface-competition configuration flag of C (competition type 3)
  bool SurfCompBindFreeC = false;
  bool bAIsAbzissa = true;              // the concentration of A is the isotherm's x axis
  bool bBIsAbzissa = false;             // the concentration of B is the x axis
  bool bCIsAbzissa = false;             // the concentration of C is the x axis
  bool bPlotIsothermInLogUnits = true;  // isotherm plots use a logarithmic concentration axis
  float IsothermCMin = 0.001f;          // lower end of the concentration axis
  float IsothermCMax = 1000;            // upper end of the concentration axis
  float IsothermLogCMin = 0.001f;       // lower end of the logarithmic concentration axis
  float IsothermLogCMax = 1000;         // upper end of the logarithmic concentration axis
  // Component A does not contribute to the weight-average signal of the isotherm.
  bool bSwIsothermAInvisible = false;
  float** ppCCData = nullptr;        // total concentration of C at each point
  float** ppPrettyCCData = nullptr;  // concentration of C at each smooth-curve point
  int PCIsoNComp = 0;                // number of components of a partial-concentration isotherm
  int PCIsoNSpec = 0;                // number of species of a partial-concentration isotherm
  float IsothermYMin = 0.001f;       // lower end of the signal axis
  float IsothermYMax = 1000;         // upper end of the signal axis
  float IsothermLogYMin = 0.001f;    // lower end of the logarithmic signal axis
  float IsothermLogYMax = 1000;      // upper end of the logarithmic signal axis
  bool bAllComponentCZero = false;   // the loaded isotherms carry no concentration of C

  // ---- Spectral changes ----
  float* pSpectralChanges = nullptr;                 // [1..NMAXSpectralChanges], owned
  int* piFitSpectralChanges = nullptr;               // owned
  int SpecDataModel = 0;                             // signal model of spectroscopy data
  bool bNoIsothermAveragingForSpectroscopy = false;  // spectroscopy isotherms are not averaged
  bool bNormalizeSpectroscopyData = false;           // spectroscopy data are normalised
  bool bAnisotropyIsothermAveraging = false;         // anisotropy isotherms are averaged

  // ---- Local correction and excluded points ----
  // A local concentration correction may float for this experiment.
  bool bConcCorrectionLocalAllowed = false;
  // The user excluded points of an isotherm-like experiment.
  bool bSomeIsothermDataPointsExcluded = false;
  // Number of points the user excluded (isotherm-like data)
  int nNumberExcludedIsothermDataPoints = 0;
  int* piListExcludedIsothermDataPoints = nullptr;  // owned
  int* piMaskExcludedIsothermDataPoints = nullptr;  // [1..NDAT[1]], 1 included, owned

  // ---- Storage of the LEBS isotherm kind (carried, unused) ----
  bool bLEBSNeedNew = true;                 // the simulated velocity profiles must be made anew
  bool bLEBSForceNew = false;               // force a new simulation
  float* pLEBS_RData = nullptr;             // radii of the simulated profiles
  float*** pppLEBS_AData = nullptr;         // simulated profiles
  int LEBS_NFILES = 50;                     // number of simulated scans
  int LEBS_NDAT = 0;                        // number of radii per simulated scan
  int LEBS_NSIMS = 0;                       // number of simulations
  float LEBS_Omega = 50000;                 // rotor speed of the simulations (rpm)
  XLAPARAMETER* LEBS_pAllParams = nullptr;  // headers of the simulated scans
  float LEBS_maxCofS = 0;                   // largest value of the simulated s-distribution

  // Releases the concentration, smooth-curve and calibration rows of sets 1 .. nsets.
  void ReleaseIsothermSets(int nsets) {
    using namespace experiment_storage;
    for (float*** rows : {&ppCAData, &ppCBData, &ppCCData, &ppPrettyCAData, &ppPrettyCBData,
                          &ppPrettyCCData, &ppPrettyFit})
      FreeFloatRows(*rows, nsets);
    // A template without data sets still holds its one calibration set.
    for (float*** rows : {&ppCalibAnalyteConc, &ppCalibSignal})
      FreeFloatRows(*rows, nsets > 1 ? nsets : 1);
    FreeIVec(PrettyNDAT);
    FreeIVec(CalibNDAT);
  }
  // Releases the list and mask of excluded points: no point is excluded.
  void ReleaseExcludedPoints() {
    experiment_storage::FreeIVec(piListExcludedIsothermDataPoints);
    experiment_storage::FreeIVec(piMaskExcludedIsothermDataPoints);
    bSomeIsothermDataPointsExcluded = false;
    nNumberExcludedIsothermDataPoints = 0;
  }
  void ReleaseSpectralChanges() {
    experiment_storage::FreeVec(pSpectralChanges);
    experiment_storage::FreeIVec(piFitSpectralChanges);
  }
};
