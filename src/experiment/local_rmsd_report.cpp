// The report of the local rms error of each scan within its export range ("localrmsd.txt").
#include <cmath>
#include <cstdio>
#include <string>

#include "experiment/experiment.h"
#include "experiment/export_names.h"
#include "model/state.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/app_window.h"

// Writes one line per data set, in the order of CTIMEORDER, with the root of the mean squared
// difference between data and fit. Differences of 0.3 and 0.4 over two points give sqrt(0.25 / 2)
// = 0.353553. True is returned only once Commit has succeeded.
bool CExperiment::MakeLocalRMSDFile(platform::AppWindow* pTWindow, const char* filename) {
  platform::SafeFile file;
  if (!filename || !file.Open(filename)) {
    platform::MessageBox(std::string("could not open ") + (filename ? filename : ""), "ERROR",
                         platform::Buttons::Ok, platform::Icon::None, pTWindow);
    return false;
  }
  FILE* f = file.get();
  if (bKnowExperimentFileName)
    std::fprintf(f, "local rms error in individual data sets of %s\n", ExperimentFileName);
  else
    std::fprintf(f, "local rms error in individual data sets\n");
  for (int k = 1; k <= NFILES; ++k) {
    const int i = CTIMEORDER[k];
    int first = 0, last = 0;
    // n is the divisor of the mean, while first and last bound the sum, both ends included.
    int n = experiment_exports::ExportRange(*this, i, &first, &last);
    const bool boundaryRange = bVelBoundSlope && !bCorrectRotorStretchTI && pFitLeftLimInd &&
                               pFitRightLimInd && pFitLeftLimInd[i] > 0 && pFitRightLimInd[i] > 0;
    // A set whose boundary is marked not visible keeps its line in the report, with 0.000000 as
    // its error.
    if (boundaryRange && iVelBoundVisible && iVelBoundVisible[i] == 0) n = 0;
    double sum = 0;
    for (int j = first; n > 0 && j <= last; ++j) {
      // Subtracted in double precision, so the small difference is not rounded again to float.
      const double d = static_cast<double>(ppAData[i][j]) - ppAFit[i][j];
      sum += d * d;
    }
    std::fprintf(f, "%s - %f\n", ppDataFileNames && ppDataFileNames[i] ? ppDataFileNames[i] : "",
                 n > 0 ? std::sqrt(sum / n) : 0.0);
  }
  if (!file.Commit()) {
    platform::MessageBox(std::string("could not write ") + filename, "ERROR", platform::Buttons::Ok,
                         platform::Icon::None, pTWindow);
    return false;
  }
  return true;
}
