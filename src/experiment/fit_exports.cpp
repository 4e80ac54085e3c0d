// Exports of an experiment's scans: its fit, its raw data within the fitting limits or whole,
// its residuals and aligned interference data, each scan written under the header of the scan it
// comes from so that it loads again like a measured scan.
// Intensity scans are written as the scan format holds them, the reference intensity in column
// 2 and the signal in column 3, so that the files load again with the channels in place;
// converted to absorbance they are written as absorbance scans. The exports report whether
// every file was written.
#include <cmath>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/export_names.h"
#include "experiment/scan_writers.h"
#include "platform/services.h"
#include "platform/app_window.h"

using namespace experiment_exports;

namespace {

// Absorbance log10(reference / intensity) where both are positive, else this value.
constexpr float kAbsorbanceOfNoLight = 10.0f;

float Absorbance(float intensity, float reference) {
  return intensity > 0 && reference > 0 ? std::log10(reference / intensity) : kAbsorbanceOfNoLight;
}

bool IsScanType(EXPERIMENTTYPE t) {
  return t == SEDVELOCITY || t == SEDEQUILIBRIUM || t == MULTISEDEQ;
}

class WaitCursor {
 public:
  WaitCursor() { platform::SetCursor(platform::CursorShape::Wait); }
  ~WaitCursor() { platform::SetCursor(platform::CursorShape::Arrow); }
};

// How the values of an export are written.
enum class Values {
  kPlain,         // x and the values
  kIntensity,     // intensities: the reference in column 2, the values in column 3
  kToAbsorbance,  // intensities converted to absorbances, written as an absorbance scan
};

// Writes points first .. last of scan i with the values of rows.
bool WriteScanPart(const CExperiment& x, int i, int first, int last, float* const* rows,
                   const std::string& file, const std::string& comment, Values values) {
  const int n = last - first + 1;
  std::vector<float> r(static_cast<size_t>(n) + 1), y(static_cast<size_t>(n) + 1),
      third(static_cast<size_t>(n) + 1);
  const bool intensity =
      values != Values::kPlain && x.DataType == INTENSITY && x.ppADataRef && x.ppADataRef[i];
  const bool toAbsorbance = values == Values::kToAbsorbance;
  for (int j = first; j <= last; ++j) {
    const size_t k = static_cast<size_t>(j - first + 1);
    r[k] = x.ppRData[i][j];
    y[k] = rows[i][j];
    if (intensity) third[k] = x.ppADataRef[i][j];
  }
  XLAPARAMETER header = x.pAllParams[i];
  if (intensity && toAbsorbance) {
    for (int k = 1; k <= n; ++k) y[k] = Absorbance(y[k], third[k]);
    header.ScanType = 'R';
    return SaveCurveInXLAFormat(file.c_str(), n, r.data(), y.data(), nullptr, comment.c_str(),
                                header.bTimeCorrectionOK, &header);
  }
  if (intensity)  // column 2 the reference, column 3 the signal
    return SaveCurveInXLAFormat(file.c_str(), n, r.data(), third.data(), y.data(), comment.c_str(),
                                header.bTimeCorrectionOK, &header);
  return SaveCurveInXLAFormat(file.c_str(), n, r.data(), y.data(), nullptr, comment.c_str(),
                              header.bTimeCorrectionOK, &header);
}

// One export over the scans in storage order within their export ranges.
bool ExportScans(const CExperiment& x, float* const* rows, ExportName name, const char* target,
                 const char* commentPrefix, Values values) {
  if (!IsScanType(x.ExperimentType) || !rows || !target) return true;
  WaitCursor wait;
  bool all = true;
  for (int i = 1; i <= x.NFILES; ++i) {
    int first = 0, last = 0;
    if (ExportRange(x, i, &first, &last) < 1 || !rows[i]) continue;
    const std::string data = x.ppDataFileNames[i];
    all = WriteScanPart(x, i, first, last, rows, ExportFileName(name, target, data),
                        commentPrefix + data, values) &&
          all;
  }
  return all;
}

}  // namespace

bool CExperiment::SaveFits(const char* filename, bool bconvtoabs) {
  return ExportScans(*this, ppAFit, ExportName::kFit, filename, "fitted to ",
                     bconvtoabs ? Values::kToAbsorbance : Values::kIntensity);
}

bool CExperiment::SaveRawDataFilesLim(const char* filename, bool bconvtoabs) {
  return ExportScans(*this, ppAData, ExportName::kRawLimited, filename, "fitted to ",
                     bconvtoabs ? Values::kToAbsorbance : Values::kIntensity);
}

bool CExperiment::SaveResiduals(const char* filename) {
  return ExportScans(*this, ppARes, ExportName::kFit, filename, "residuals to ", Values::kPlain);
}

bool CExperiment::SaveRawDataFiles(const char* filename) {
  if (!IsScanType(ExperimentType) || !filename) return true;
  WaitCursor wait;
  bool all = true;
  for (int i = 1; i <= NFILES; ++i) {
    const std::string file = ExportFileName(ExportName::kRawWhole, filename, ppDataFileNames[i]);
    const float* third = ppADataRef ? ppADataRef[i] : nullptr;
    const float* signal = ppAData[i];
    if (DataType == INTENSITY && third) std::swap(signal, third);  // reference in column 2
    all = SaveCurveInXLAFormat(file.c_str(), NDAT[i], ppRData[i], signal, third, "",
                               pAllParams[i].bTimeCorrectionOK, &pAllParams[i]) &&
          all;
  }
  return all;
}

// No command calls it: one of the experiment's exports, for a caller that saves aligned
// interference scans.
bool CExperiment::SaveNewInterferenceData(const char* filename) {
  if (!filename || !ppAData) return true;
  WaitCursor wait;
  bool all = true;
  for (int i = 1; i <= NFILES; ++i) {
    const std::string data = ppDataFileNames[i];
    const std::string file = ExportFileName(ExportName::kAligned, filename, data);
    all = SaveCurveInXLAFormat(file.c_str(), NDAT[i], ppRData[i], ppAData[i], nullptr,
                               ("aligned " + data).c_str(), pAllParams[i].bTimeCorrectionOK,
                               &pAllParams[i]) &&
          all;
  }
  return all;
}
