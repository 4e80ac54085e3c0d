// Fields of the experiment record: light-scattering correlation curves.
#pragma once

#include "experiment/dls_parameter.h"

struct ExperimentLightScattering {
  DLSPARAMETER* pAllDLSParams = nullptr;  // headers of the curves, NFILES + 1 records, owned
  double DLSCoherenceAreas = 1;
  bool bFitDLSCoherenceAreas = false;
  bool bIsFieldACF = false;

  void ReleaseCorrelationHeaders() {
    delete[] pAllDLSParams;
    pAllDLSParams = nullptr;
  }
};
