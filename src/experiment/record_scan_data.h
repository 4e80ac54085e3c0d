// Fields of the experiment record: the data sets (names, points, x values, data, fit,
// residuals, reference values and confidence limits) and their headers.
#pragma once

#include "experiment/ragged_arrays.h"
#include "experiment/scan_file.h"

struct ExperimentScanData {
  int NFILES = 0;                       // number of data sets
  char* LoadFilenamesString = nullptr;  // kLoadNamesChars, owned: quoted directory and names
  char* pDataDirectory = nullptr;       // kPathChars, owned, ends in the separator
  char** ppDataFileNames = nullptr;     // NFILES + 1 buffers of kFileNameChars, owned
  int* NDAT = nullptr;                  // points per set
  int* CTIMEORDER = nullptr;            // CTIMEORDER[k] is the set that comes k-th in time
  float** ppRData = nullptr;            // x values (radius in cm for scans)
  float** ppAData = nullptr;            // measured values
  float** ppAFittmp = nullptr;          // scratch copy of the fit
  float** ppAFit = nullptr;             // current fit
  float** ppARes = nullptr;             // residuals (data - fit)
  float** ppADataRef = nullptr;         // reference values (intensity scans, titration heats)
  bool bDataIsOriginal = true;          // no systematic noise subtracted from the data
  // Upper confidence limit of each data point, where the data file gives one.
  float** ppADataConfidenceLimitUp = nullptr;
  float** ppADataConfidenceLimitDown = nullptr;   // lower confidence limit of each data point
  bool bWeightWithDataConfidenceLimit = false;    // residuals weighted by the confidence limits
  float DataConfidenceLimitAverage = 0;           // mean half-width of the confidence intervals
  float** ppADataRefConfidenceLimitUp = nullptr;  // upper confidence limit of each reference value
  // Lower confidence limit of each reference value.
  float** ppADataRefConfidenceLimitDown = nullptr;

  // Headers of the data sets (NFILES + 1 records, owned).
  XLAPARAMETER* pAllParams = nullptr;  // header of each scan

  // Releases the names, rows, tables and headers of sets 1 .. NFILES; NFILES becomes 0.
  void ReleaseScanData() {
    using namespace experiment_storage;
    const int n = NFILES;
    if (ppDataFileNames) {
      for (int i = 1; i <= n; ++i) {
        delete[] ppDataFileNames[i];
        ppDataFileNames[i] = nullptr;
      }
    }
    DeleteTable(ppDataFileNames);
    delete[] pDataDirectory;
    pDataDirectory = nullptr;
    delete[] LoadFilenamesString;
    LoadFilenamesString = nullptr;
    for (float*** rows :
         {&ppRData, &ppAFit, &ppAFittmp, &ppARes, &ppAData, &ppADataConfidenceLimitUp,
          &ppADataConfidenceLimitDown, &ppADataRefConfidenceLimitUp, &ppADataRefConfidenceLimitDown,
          &ppADataRef})
      FreeFloatRows(*rows, n);
    DataConfidenceLimitAverage = 0;
    delete[] pAllParams;
    pAllParams = nullptr;
    FreeIVec(NDAT);
    FreeIVec(CTIMEORDER);
    NFILES = 0;
  }
};
