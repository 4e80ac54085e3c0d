// Exports of the systematic noise an experiment's fit found (the current and the already
// subtracted part together) and of the averaged light-scattering curve.
#include <string>
#include <vector>

#include "experiment/dls_file.h"
#include "experiment/experiment.h"
#include "experiment/export_names.h"
#include "numeric/curve.h"
#include "experiment/scan_writers.h"

// Writes the noise only inside the common grid's fitting window. A true result can also mean that
// the guards found nothing to export and no file was written.
bool CExperiment::SaveTimeIndependentNoise(const char* filename) {
  if ((ExperimentType != SEDVELOCITY && ExperimentType != MULTISEDEQ) || !blocalFitTimeIndepNoise)
    return true;
  // The NFILES test must come before the reads of ppDataFileNames[1] and pAllParams[1] below,
  // which need a first scan.
  if (!filename || !pCommonDataGrid || !pCommonTIBaseline || !pCumCommonTIBaseline || NFILES < 1)
    return true;
  const std::string file = experiment_exports::ExportFileName(experiment_exports::ExportName::kNoise,
                                                              filename, ppDataFileNames[1]);
  // Clamping keeps the window on the 1-based grid. After ReleaseCommonGrid both limits and
  // nCommonGrid are 0, so first = 1, last = 0 and the method leaves before sizing the vectors.
  const int first = std::max(iCommonGridLeftLimInd, 1);
  const int last = std::min(iCommonGridRightLimInd, nCommonGrid);
  if (last < first) return true;
  const int n = last - first + 1;
  // Slot 0 stays unused: for a window of 5 .. 8, n is 4, point 5 goes to slot 1 and point 8 to
  // slot 4.
  std::vector<float> r(static_cast<size_t>(n) + 1), y(static_cast<size_t>(n) + 1);
  for (int k = first; k <= last; ++k) {
    r[static_cast<size_t>(k - first + 1)] = pCommonDataGrid[k];
    // SubtractTIRIfromRawData and RestoreTIRIToRawData only shift noise between these two arrays,
    // so their sum stays the same, apart from rounding, whichever ran last.
    y[static_cast<size_t>(k - first + 1)] = pCommonTIBaseline[k] + pCumCommonTIBaseline[k];
  }
  return SaveCurveInXLAFormat(file.c_str(), n, r.data(), y.data(), nullptr,
                              "time-independent noise ", true, &pAllParams[1]);
}

bool CExperiment::SaveRadialIndependentNoise(const char* filename) {
  if ((ExperimentType != SEDVELOCITY && ExperimentType != MULTISEDEQ) || !blocalFitRINoise)
    return true;
  if (!pCommonRIBaseline || !pCumCommonRIBaseline || !pAllParams) return true;
  std::vector<float> t(static_cast<size_t>(NFILES) + 1), ri(static_cast<size_t>(NFILES) + 1);
  for (int k = 1; k <= NFILES; ++k) {
    // The noise and the scan parameters are both indexed by storage position, so one lookup keeps
    // them paired while the rows come out in time order.
    const int i = CTIMEORDER[k];
    t[static_cast<size_t>(k)] = static_cast<float>(pAllParams[i].ElapsedSeconds);
    ri[static_cast<size_t>(k)] = pCommonRIBaseline[i] + pCumCommonRIBaseline[i];
  }
  return O1VecSaveXY(filename, NFILES, t.data(), ri.data());
}

// No command calls it: one of the experiment's exports, for a caller that saves averaged
// autocorrelation data.
bool CExperiment::SaveAverageDLSData(const char* outfilename) {
  if (DataType != AUTOCORRELATIONFCT || !pAllDLSParams || !pCommonDataGrid || !pCommonAvgData)
    return true;
  // Working on a copy leaves the first set's stored temperature unchanged when the average
  // replaces it.
  DLSPARAMETER header = pAllDLSParams[1];
  header.Temperature = fAverageTemperature;
  // The curve covers the whole common grid, not just the fitting window.
  return SaveCurveInDLSFormat(outfilename, nCommonGrid, pCommonDataGrid, pCommonAvgData, "averaged",
                              &header);
}
