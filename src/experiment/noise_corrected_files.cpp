// Scan files rewritten with a correction: the fitted time-invariant noise (and an offset) taken
// out of a copied scan, the noise of an equilibrium scan within the grid limits, and a blank scan
// subtracted from every scan of the experiment. Values are carried between grids by linear
// re-gridding; a scan that does not overlap the grid is left uncorrected.
// Intensity scans converted to absorbance are written as absorbance scans: written under "I"
// with zeros in column 3 they would reload as no light.
#include <cmath>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/loading_dispatch.h"
#include "experiment/ragged_arrays.h"
#include "experiment/scan_state.h"
#include "experiment/scan_writers.h"
#include "numeric/messages.h"
#include "numeric/regrid.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

bool IsScanKind(EXPERIMENTTYPE t) {
  return t == SEDVELOCITY || t == SEDEQUILIBRIUM || t == MULTISEDEQ;
}

// One scan read from a file, released with it.
struct ScanCopy {
  XLAPARAMETER header{};
  int n = 0;
  float* r = nullptr;
  float* a = nullptr;
  float* third = nullptr;
  ~ScanCopy() {
    experiment_storage::FreeVec(r);
    experiment_storage::FreeVec(a);
    experiment_storage::FreeVec(third);
  }
};

// Reads infilename (offered for locating when missing); false after the "LOAD ERROR" box.
bool ReadScanCopy(CExperiment& x, platform::AppWindow* window, const char* infilename, ScanCopy* scan) {
  std::string path = infilename ? infilename : "";
  const bool found = window ? window->ValidatePath(path, x.bValidatePathFix) : !path.empty();
  bool timeOK = false;
  std::string why, note;
  if (!found || !LoadXLAFile(path.c_str(), &scan->header, &scan->n, &scan->r, &scan->a,
                             &scan->third, &timeOK, 0.0f, &why, &note)) {
    // Under the path, what the reader found in a file it could read.
    const std::string text = found && platform::FileExists(path) && !why.empty() ? path + "\n" + why
                                                                                 : path;
    platform::MessageBox(text, "LOAD ERROR", platform::Buttons::Ok, platform::Icon::None, window);
    return false;
  }
  if (!note.empty()) experiment_loading::ShowDataNote(window, note);
  // Intensity scans: the values on the common grid's scale, log10(column 3 / column 2).
  if (bIsIntensityData) {
    for (int j = 1; j <= scan->n; ++j)
      if (scan->third && scan->a[j] > 0 && scan->third[j] > 0)
        scan->a[j] = std::log10(scan->third[j] / scan->a[j]);
    scan->header.ScanType = 'R';
  }
  return true;
}

// The total TI noise (fitted and already subtracted) at the radii of the scan; 0 where the grids
// do not meet.
std::vector<float> TotalTINoiseAt(const CExperiment& x, const ScanCopy& scan) {
  const int g = x.nCommonGrid;
  std::vector<float> total(static_cast<size_t>(g) + 1), atRadii(static_cast<size_t>(scan.n) + 1, 0.0f);
  for (int k = 1; k <= g; ++k) total[static_cast<size_t>(k)] = x.pCommonTIBaseline[k] + x.pCumCommonTIBaseline[k];
  O1LinearMapToNewGrid(scan.n, scan.r, atRadii.data(), g, x.pCommonDataGrid, total.data());
  return atRadii;
}

bool HasTINoise(const CExperiment& x) {
  return IsScanKind(x.ExperimentType) && x.blocalFitTimeIndepNoise && x.pCommonTIBaseline &&
         x.pCumCommonTIBaseline && x.pCommonDataGrid && x.nCommonGrid > 0;
}

void WriteCorrected(const ScanCopy& scan, const char* outfilename, int first, int last,
                    const std::vector<float>& noise) {
  const int n = last - first + 1;
  if (n < 1) return;
  std::vector<float> r(static_cast<size_t>(n) + 1), a(static_cast<size_t>(n) + 1);
  for (int j = first; j <= last; ++j) {
    r[static_cast<size_t>(j - first + 1)] = scan.r[j];
    a[static_cast<size_t>(j - first + 1)] = scan.a[j] - noise[static_cast<size_t>(j)];
  }
  SaveCurveInXLAFormat(outfilename, n, r.data(), a.data(), nullptr,
                       "time-independent noise corrected file ", true, &scan.header);
}

}  // namespace

void CExperiment::SubtractOffsetAndTINoiseFromFile(platform::AppWindow* pTWindow, const char* infilename,
                                                   const char* outfilename, float offset) {
  if (!HasTINoise(*this)) return;
  ScanCopy scan;
  if (!ReadScanCopy(*this, pTWindow, infilename, &scan)) return;
  std::vector<float> noise = TotalTINoiseAt(*this, scan);
  for (int j = 1; j <= scan.n; ++j) {
    float& v = noise[static_cast<size_t>(j)];
    if (scan.r[j] < FitLeftLim || scan.r[j] > FitRightLim) v = 0;
    v += offset;
  }
  WriteCorrected(scan, outfilename, 1, scan.n, noise);
  if (MCDNormalEquationnmws > 0) MCDNormalEquationsNeedRecalc = true;
}

// No command calls it: one of the experiment's noise-corrected file writers.
void CExperiment::SubtractTINoiseFromEq(platform::AppWindow* pTWindow, const char* infilename,
                                        const char* outfilename) {
  if (!HasTINoise(*this)) return;
  ScanCopy scan;
  if (!ReadScanCopy(*this, pTWindow, infilename, &scan)) return;
  const std::vector<float> noise = TotalTINoiseAt(*this, scan);
  const int left = std::max(iCommonGridLeftLimInd, 1);
  const int right = std::min(iCommonGridRightLimInd, nCommonGrid);
  if (right < left) return;
  const float rmin = pCommonDataGrid[left], rmax = pCommonDataGrid[right];
  int first = 1;
  while (first <= scan.n && scan.r[first] < rmin) ++first;
  int last = first - 1;
  while (last + 1 <= scan.n && scan.r[last + 1] <= rmax) ++last;
  WriteCorrected(scan, outfilename, first, last, noise);
  if (MCDNormalEquationnmws > 0) MCDNormalEquationsNeedRecalc = true;
}

void CExperiment::SubtractBlankScan(const char* filename) {
  if (!IsScanKind(ExperimentType) || NFILES < 1) return;
  ScanCopy blank;
  bool timeOK = false;
  std::string why, note;
  if (!filename || !LoadXLAFile(filename, &blank.header, &blank.n, &blank.r, &blank.a, nullptr,
                                &timeOK, 0.0f, &why, &note)) {
    // What the reader found in a file it could read.
    ErrorMessage(filename && platform::FileExists(filename) && !why.empty()
                     ? "LOAD ERROR: " + std::string(filename) + "\n" + why
                     : std::string("LOAD ERROR"),
                 0);
    return;
  }
  if (!note.empty()) experiment_loading::ShowDataNote(nullptr, note);
  for (int i = 1; i <= NFILES; ++i) {
    std::vector<float> atRadii(static_cast<size_t>(NDAT[i]) + 1, 0.0f);
    O1LinearMapToNewGrid(NDAT[i], ppRData[i], atRadii.data(), blank.n, blank.r, blank.a);
    for (int j = 1; j <= NDAT[i]; ++j) ppAData[i][j] -= atRadii[static_cast<size_t>(j)];
  }
  MakeCommonData();
}
