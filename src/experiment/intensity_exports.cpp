// Intensity scans written as absorbance scans (log10 I0/I) and as pseudo-absorbances of the
// sample and the reference channel (log10 1000/I), beside the scans they come from.
// The files go into the experiment's own data folder, not into the folder of the last
// light-scattering or titration file loaded, which has nothing to do with these scans.
#include <cmath>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/export_names.h"
#include "experiment/scan_writers.h"
#include "platform/services.h"
#include "experiment/last_directory.h"

namespace {

constexpr float kNoLightAbsorbance = 10.0f;
constexpr float kPseudoReference = 1000.0f;

float LogRatio(float reference, float intensity) {
  return intensity > 0 && reference > 0 ? std::log10(reference / intensity) : kNoLightAbsorbance;
}

// The name of scan i with the absorbance extension (second letter "i" -> "a") and the given
// first letter of the name (0: unchanged); false when the extension's second letter is not "i".
bool AbsorbanceName(const CExperiment& x, int i, char firstLetter, std::string* name) {
  const PathParts d = SplitPath(x.ppDataFileNames[i]);
  if (d.ext.size() < 3 || d.ext[2] != 'i') return false;
  std::string ext = d.ext;
  ext[2] = 'a';
  const std::string base = firstLetter ? experiment_exports::WithFirstLetter(d.name, firstLetter) : d.name;
  *name = std::string(x.pDataDirectory ? x.pDataDirectory : "") + base + ext;
  return true;
}

// Writes values[1 .. NDAT[i]] of scan i as an absorbance scan under its header.
bool WriteAbsorbance(CExperiment& x, int i, const std::string& file, const std::vector<float>& values,
                     const float* third) {
  XLAPARAMETER header = x.pAllParams[i];
  header.ScanType = 'R';
  return SaveCurveInXLAFormat(file.c_str(), x.NDAT[i], x.ppRData[i], values.data(), third, "",
                              header.bTimeCorrectionOK, &header);
}

}  // namespace

void CExperiment::SaveIntensityAsAbsorbance() {
  if (DataType != INTENSITY || !ppADataRef) return;
  for (int i = 1; i <= NFILES; ++i) {
    std::string file;
    if (!AbsorbanceName(*this, i, 0, &file)) return;
    std::vector<float> a(static_cast<size_t>(NDAT[i]) + 1);
    for (int j = 1; j <= NDAT[i]; ++j) a[static_cast<size_t>(j)] = LogRatio(ppADataRef[i][j], ppAData[i][j]);
    WriteAbsorbance(*this, i, file, a, ppADataRef[i]);
  }
  platform::Beep();
}

// No command calls it: one of the experiment's exports of intensity data.
void CExperiment::SaveIntensityAsPseudoAbsorbance() {
  if (DataType != INTENSITY || !ppADataRef) return;
  for (char channel : {'S', 'R'}) {
    float* const* rows = channel == 'S' ? ppAData : ppADataRef;
    for (int i = 1; i <= NFILES; ++i) {
      std::string file;
      if (!AbsorbanceName(*this, i, channel, &file)) return;
      std::vector<float> a(static_cast<size_t>(NDAT[i]) + 1);
      for (int j = 1; j <= NDAT[i]; ++j) a[static_cast<size_t>(j)] = LogRatio(kPseudoReference, rows[i][j]);
      WriteAbsorbance(*this, i, file, a, nullptr);
    }
  }
  platform::Beep();
}
