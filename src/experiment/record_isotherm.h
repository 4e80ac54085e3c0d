// Fields of the experiment record: isotherms (concentrations per point, smooth curves,
// calibration of surface competition, axes), spectral changes, excluded points and the storage
// of the LEBS isotherm kind.
#pragma once

#include "experiment/ragged_arrays.h"

struct XLAPARAMETER;

struct ExperimentIsotherm {
  float** ppCAData = nullptr;        // total concentration of A per point
  float** ppCBData = nullptr;        // total concentration of B per point
  float** ppPrettyCAData = nullptr;  // smooth-curve concentrations of A
  float** ppPrettyCBData = nullptr;
  float** ppPrettyFit = nullptr;         // model value at each smooth-curve point
  int* PrettyNDAT = nullptr;             // smooth-curve points per set
  float** ppCalibAnalyteConc = nullptr;  // SPRSOLCOMP calibration
  float** ppCalibSignal = nullptr;
  int* CalibNDAT = nullptr;
  bool SurfCompBindFreeA = false;
  bool SurfCompBindFreeB = false;
  bool SurfCompBindFreeC = false;
  bool bAIsAbzissa = true;
  bool bBIsAbzissa = false;
  bool bCIsAbzissa = false;
  bool bPlotIsothermInLogUnits = true;
  float IsothermCMin = 0.001f;
  float IsothermCMax = 1000;
  float IsothermLogCMin = 0.001f;
  float IsothermLogCMax = 1000;
  bool bSwIsothermAInvisible = false;
  float** ppCCData = nullptr;
  float** ppPrettyCCData = nullptr;
  int PCIsoNComp = 0;
  int PCIsoNSpec = 0;
  float IsothermYMin = 0.001f;
  float IsothermYMax = 1000;
  float IsothermLogYMin = 0.001f;
  float IsothermLogYMax = 1000;
  bool bAllComponentCZero = false;  // the loaded isotherms carry no concentration of C

  // ---- Spectral changes ----
  float* pSpectralChanges = nullptr;    // [1..NMAXSpectralChanges], owned
  int* piFitSpectralChanges = nullptr;  // owned
  int SpecDataModel = 0;
  bool bNoIsothermAveragingForSpectroscopy = false;
  bool bNormalizeSpectroscopyData = false;
  bool bAnisotropyIsothermAveraging = false;

  // ---- Local correction and excluded points ----
  bool bConcCorrectionLocalAllowed = false;
  bool bSomeIsothermDataPointsExcluded = false;
  int nNumberExcludedIsothermDataPoints = 0;
  int* piListExcludedIsothermDataPoints = nullptr;  // owned
  int* piMaskExcludedIsothermDataPoints = nullptr;  // [1..NDAT[1]], 1 included, owned

  // ---- Storage of the LEBS isotherm kind (carried, unused) ----
  bool bLEBSNeedNew = true;
  bool bLEBSForceNew = false;
  float* pLEBS_RData = nullptr;
  float*** pppLEBS_AData = nullptr;
  int LEBS_NFILES = 50;
  int LEBS_NDAT = 0;
  int LEBS_NSIMS = 0;
  float LEBS_Omega = 50000;
  XLAPARAMETER* LEBS_pAllParams = nullptr;
  float LEBS_maxCofS = 0;

  // Releases the concentration, smooth-curve and calibration rows of sets 1 .. nsets.
  void ReleaseIsothermSets(int nsets) {
    using namespace experiment_storage;
    for (float*** rows : {&ppCAData, &ppCBData, &ppCCData, &ppPrettyCAData, &ppPrettyCBData,
                          &ppPrettyCCData, &ppPrettyFit, &ppCalibAnalyteConc, &ppCalibSignal})
      FreeFloatRows(*rows, nsets);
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
