// Fields of the experiment record: light-scattering correlation curves.
#pragma once

#include "experiment/dls_parameter.h"

struct ExperimentLightScattering {
  DLSPARAMETER* pAllDLSParams = nullptr;  // headers of the curves, NFILES + 1 records, owned
  double DLSCoherenceAreas = 1;  // number of coherence areas of the light-scattering detection
  bool bFitDLSCoherenceAreas = false;  // DLSCoherenceAreas floats
  // The correlation curves are field (g1) functions, not intensity (g2) functions.
  bool bIsFieldACF = false;

  void ReleaseCorrelationHeaders() {
    delete[] pAllDLSParams;
    pAllDLSParams = nullptr;
  }
};
