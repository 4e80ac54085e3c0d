/*
 * Works out which points of a scan an export covers and what the written file is called. A caller
 * asks for the range first and skips the scan when the count is below 1, then builds the name from
 * the folder of the target and the parts of the data file's path. Neither step changes the
 * experiment.
 */
#include "experiment/export_names.h"

#include "experiment/experiment.h"
#include "model/state.h"
#include "experiment/last_directory.h"

namespace experiment_exports {

int ExportRange(const CExperiment& x, int i, int* first, int* last) {
  *first = 1;
  *last = x.NDAT ? x.NDAT[i] : 0;
  if (x.pFitLeftLimInd && x.pFitRightLimInd && x.pFitLeftLimInd[i] > 0 && x.pFitRightLimInd[i] > 0) {
    // The stretch limits win over the boundary range when both apply. Only the plain limits were
    // tested above 0, so the substituted pair is returned as it stands; 20 to 120 counts 101
    // points.
    if (x.bCorrectRotorStretchTI && x.pStretchFitLeftLimInd && x.pStretchFitRightLimInd) {
      *first = x.pStretchFitLeftLimInd[i];
      *last = x.pStretchFitRightLimInd[i];
    } else if (bVelBoundSlope && x.iVelBoundMin && x.iVelBoundMax) {
      *first = x.iVelBoundMin[i];
      *last = x.iVelBoundMax[i];
    } else {
      *first = x.pFitLeftLimInd[i];
      *last = x.pFitRightLimInd[i];
    }
  }
  return *last - *first + 1;
}

std::string WithFirstLetter(const std::string& dataFile, char letter) {
  std::string name = dataFile;
  if (!name.empty()) name[0] = letter;
  return name;
}

std::string ExportFileName(ExportName kind, const std::string& target, const std::string& dataFile) {
  const PathParts t = SplitPath(target);
  const PathParts d = SplitPath(dataFile);
  const std::string folder = t.drive + t.dir;
  switch (kind) {
    case ExportName::kFit:
      return folder + t.name + "_" + d.name + d.ext;
    case ExportName::kRawLimited:
      return folder + WithFirstLetter(d.name, 'f') + d.ext;
    case ExportName::kRawWhole:
      return folder + t.name + d.name + d.ext + d.ext;
    case ExportName::kAligned:
      return folder + WithFirstLetter(d.name, 'a') + d.ext;
    case ExportName::kNoise:
      return folder + t.name + d.ext;
  }
  return std::string();
}

}  // namespace experiment_exports
