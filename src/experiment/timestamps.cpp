// Scan time-stamp checks: the span between the first and the last scan in time as the file
// system saw it (modification times) against the span the instrument recorded (the headers'
// RealTime). A ratio above TIMESTAMPTHRESHOLD means the recorded times are suspect. Scan sets
// whose first and last scans carry a "[T OK]" or "[TIMESTAMP CORRECTED" marker are not checked.
// The file names are checked whatever their length, so that the files of a long directory
// (beyond 260 characters) open too.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "experiment/experiment.h"
#include "experiment/state.h"
#include "experiment/timestamps.h"
#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/state.h"
#include "platform/app_window.h"

namespace {

constexpr double kMinRecordedSpan = 60.0;     // s: shorter spans give no factor
constexpr double kNoFactor = 0.1;             // factors up to this mean "no information"
constexpr double kPreferenceScale = 100000.0;  // preference value per unit of (threshold - 1)
constexpr double kNanosecondsPerSecond = 1e9;

bool Marked(const XLAPARAMETER& h) { return XlaCommentHasTimeMarker(h.commentline); }

// Modification time of a file in seconds, or false when it cannot be opened.
bool ModificationTime(const char* path, double* seconds) {
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    ErrorMessage("\n\aAttention: could not open " + std::string(path), 0);
    return false;
  }
  std::fclose(f);
  platform::FileTimes t;
  if (!platform::GetFileTimes(path, &t)) return false;
  *seconds = static_cast<double>(t.write) / kNanosecondsPerSecond;
  return true;
}

}  // namespace

// The preference value 10 of the time-stamp setting.
int TimestampPreferenceValue(bool alwaysCheck, double threshold) {
  const double scale = alwaysCheck ? kPreferenceScale : -kPreferenceScale;
  return FloorToInt((threshold - 1.0) * scale);
}

bool CExperiment::CheckIsTimestampBad(platform::AppWindow* pTWindow, float* pcorrfactor) {
  if (ExperimentType == SEDEQUILIBRIUM || ExperimentType == MULTISEDEQ) {
    if (pAllParams)
      for (int i = 1; i <= NFILES; ++i) pAllParams[i].bTimeCorrectionOK = true;
    return false;
  }
  bool inconsistent = false;
  const bool done = AllScansTimeStampCorrected(&inconsistent);
  if (inconsistent) {
    ErrorMessage("Attention: some scans time corrected, others not", 0);
    *pcorrfactor = 0;
    return true;
  }
  if (done) return false;
  bool errors = false;
  const double factor = CheckElapsedTimesAgainstFileStamp(&errors, nullptr, nullptr);
  if (factor <= kNoFactor) {
    platform::MessageBox("Attention: no time stamp information available", "CHECK TIME STAMP",
                         platform::Buttons::YesNo, platform::Icon::None,
                         AsPlatformWindow(pTWindow));
    return false;
  }
  if (factor <= TIMESTAMPTHRESHOLD) return false;
  *pcorrfactor = static_cast<float>(factor);
  return true;
}

bool CExperiment::AllScansTimeStampCorrected(bool* pbInconsistent) {
  *pbInconsistent = false;
  if (NFILES == 0) return true;
  if (!pAllParams || !CTIMEORDER) return false;
  bool first = false, result = false;
  for (int k = 1; k <= NFILES; ++k) {
    const bool marked = Marked(pAllParams[CTIMEORDER[k]]);
    if (k == 1) {
      first = marked;
    } else if (k < NFILES) {
      if (first && !marked) *pbInconsistent = true;
    } else if (first && marked) {
      result = true;
    }
  }
  return result;
}

void CExperiment::MakeReducedLoadFileNameTable(int excludenb) {
  if (iFileNamesTableSize > 0 || ppLoadFileNamesTable) DeleteLoadFileNameTable();
  iFileNamesTableSize = excludenb > 0 ? NFILES - 1 : NFILES;
  if (iFileNamesTableSize < 0) iFileNamesTableSize = 0;
  ppLoadFileNamesTable = new char*[iFileNamesTableSize + 1]();

  // The directory: the text between the first two double quotes of the load list.
  std::string directory;
  if (LoadFilenamesString) {
    const char* open = std::strchr(LoadFilenamesString, '"');
    const char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (open && close) directory.assign(open + 1, close);
  }
  if (directory.empty() || (directory.back() != '/' && directory.back() != '\\')) directory += '/';

  int entry = 0;
  for (int k = 1; k <= NFILES && entry < iFileNamesTableSize; ++k) {
    const int set = CTIMEORDER[k];
    if (set == excludenb) continue;
    const std::string path =
        directory + (ppDataFileNames && ppDataFileNames[set] ? ppDataFileNames[set] : "");
    char* copy = new char[path.size() + 1];
    std::memcpy(copy, path.c_str(), path.size() + 1);
    ppLoadFileNamesTable[++entry] = copy;
  }
}

void CExperiment::DeleteLoadFileNameTable() {
  if (ppLoadFileNamesTable) {
    for (int i = 1; i <= iFileNamesTableSize; ++i) delete[] ppLoadFileNamesTable[i];
    delete[] ppLoadFileNamesTable;
  }
  ppLoadFileNamesTable = nullptr;
  iFileNamesTableSize = 0;
}

double CExperiment::CheckElapsedTimesAgainstFileStamp(bool* perrors, double** ppElapsedRecorded,
                                                      double** ppElapsedFile) {
  *perrors = false;
  if (NFILES < 2 || !pAllParams || !CTIMEORDER) return 1;
  MakeReducedLoadFileNameTable(0);
  const int n = NFILES;
  double* fileDiff = dvector(1, n);
  double* recordedDiff = dvector(1, n);
  for (int k = 1; k <= n; ++k) fileDiff[k] = recordedDiff[k] = 0;
  auto fail = [&]() {
    free_dvector(fileDiff, 1, n);
    free_dvector(recordedDiff, 1, n);
    DeleteLoadFileNameTable();
    *perrors = true;
    return 1.0;
  };
  double t1 = 0, tN = 0;
  if (!ModificationTime(ppLoadFileNamesTable[1], &t1)) return fail();
  if (!ModificationTime(ppLoadFileNamesTable[n], &tN)) return fail();
  const double real1 = pAllParams[CTIMEORDER[1]].RealTime;
  fileDiff[n] = tN - t1;
  recordedDiff[n] = pAllParams[CTIMEORDER[n]].RealTime - real1;
  const double factor = recordedDiff[n] >= kMinRecordedSpan ? fileDiff[n] / recordedDiff[n] : 0.0;
  for (int k = 2; k <= n - 1; ++k) {
    double tk = 0;
    if (!ModificationTime(ppLoadFileNamesTable[k], &tk)) return fail();
    fileDiff[k] = tk - t1;
    recordedDiff[k] = pAllParams[CTIMEORDER[k]].RealTime - real1;
  }
  if (ppElapsedRecorded) {
    *ppElapsedRecorded = recordedDiff;
  } else {
    free_dvector(recordedDiff, 1, n);
  }
  if (ppElapsedFile) {
    *ppElapsedFile = fileDiff;
  } else {
    free_dvector(fileDiff, 1, n);
  }
  DeleteLoadFileNameTable();
  *perrors = false;
  return factor;
}
