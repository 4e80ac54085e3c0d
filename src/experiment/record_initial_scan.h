// Fields of the experiment record: the initial-condition scan and its extrapolation.
#pragma once

#include "experiment/ragged_arrays.h"
#include "experiment/scan_file.h"

struct ExperimentInitialScan {
  bool bExperimentalInitial = false;  // simulations start from the measured initial scan
  bool bConstantInitial = true;       // simulations start from a uniform loading concentration
  bool bFirstIsIni = false;           // the first scan is taken as the initial scan
  float* pIniScanR = nullptr;         // owned
  float* pIniScanA = nullptr;         // owned; changed in place by the extrapolations
  float* pIniScanARef = nullptr;      // owned
  int NDATIni = 0;                    // 0: no initial scan
  XLAPARAMETER IniParam{};
  int IniPolOrder = 1;         // order of the extrapolation polynomial
  float INIEXTRADISTFACT = 1;  // width factor of the base region towards the meniscus
  // Simulation option stored with the experiment: the data show no back-diffusion from the cell
  // bottom.
  bool bContainsNoBackdiffusion = false;

  // Releases the scan: no initial scan.
  void ReleaseInitialScan() {
    experiment_storage::FreeVec(pIniScanR);
    experiment_storage::FreeVec(pIniScanA);
    experiment_storage::FreeVec(pIniScanARef);
    NDATIni = 0;
  }
};
