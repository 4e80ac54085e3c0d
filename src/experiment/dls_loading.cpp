// Loading light-scattering correlation curves into an experiment (lag times as decimal
// logarithms, values as g(1)), buffer conditions from the headers, order by recording time, and
// the switch of all curves between g(1) and g(2) - 1.
// Every file is read before the experiment is touched, so a file the
// reader refuses leaves the experiment as it was; bIsLoaded and DataType never describe data that
// are gone. Curves whose lag range would need an absurd common grid are refused the same way.
// A file whose data end at a damaged line loads the points before it, and its note is shown once
// the curves are loaded, one box per file; a number beyond single precision refuses the load
// (the box, and the command reported as failed, so that a script stops there).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "experiment/common_grid.h"
#include "experiment/dls_file.h"
#include "experiment/experiment.h"
#include "experiment/loading_dispatch.h"
#include "experiment/ragged_arrays.h"
#include "experiment/set_tables.h"
#include "numeric/constants.h"
#include "numeric/nrutil.h"
#include "plot/winplot.h"
#include "shell/state.h"
#include "platform/app_window.h"

using namespace experiment_storage;
using namespace experiment_loading;

namespace {

// Poise (the files) to the buffer viscosity's unit.
constexpr float kViscosityFromPoise = 0.1f;
constexpr const char* kFieldLabel = "g(1) field autocorrelation fct";
constexpr const char* kIntensityLabel = "g(2)-1 intensity autocorrelation fct";

struct DlsCurve {
  std::string name;
  DLSPARAMETER header{};
  int n = 0;
  float *lag = nullptr, *value = nullptr;
  DlsCurve() = default;
  DlsCurve(const DlsCurve&) = delete;
  DlsCurve& operator=(const DlsCurve&) = delete;
  ~DlsCurve() {
    FreeVec(lag);
    FreeVec(value);
  }
};

}  // namespace

bool CExperiment::LoadDLSData(platform::AppWindow* pTWindow, const char* directory, const char* fileNames) {
  std::vector<std::string> chosen = SelectEveryNth(SplitNames(fileNames));
  if (chosen.empty()) chosen.emplace_back();
  const std::string dir = DirectoryOf(directory);
  const std::string dataDir = dir + "/";

  std::vector<std::unique_ptr<DlsCurve>> curves;
  std::vector<std::string> notes;
  for (const std::string& name : chosen) {
    auto c = std::make_unique<DlsCurve>();
    c->name = name;
    const std::string fullPath = dataDir + name;
    std::string path, note, why;
    const char* p = ResolvePath(pTWindow, fullPath, path, bValidatePathFix);
    if (!p || !LoadDLSFile(p, &c->header, &c->n, &c->lag, &c->value, false, &note, &why)) {
      ShowReadFailure(pTWindow, why, note, path);
      return false;
    }
    if (!note.empty()) notes.push_back(note);
    curves.push_back(std::move(c));
  }

  const int n = static_cast<int>(curves.size());
  // Lag ranges that no common grid can cover are refused before the experiment changes.
  float first = 0, last = 0;
  for (const auto& c : curves) {
    first += c->lag[1] / static_cast<float>(n);
    last += c->lag[c->n] / static_cast<float>(n);
  }
  if (!std::isfinite(first) || !std::isfinite(last) ||
      CommonGridPointCount(first, last) > kMaxCommonGridPoints) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "\nthe lag times of the curves would need a common grid of more than %d points",
                  kMaxCommonGridPoints);
    ShowLoadError(pTWindow, dataDir + curves.front()->name + text);
    return false;
  }
  ReleaseData(*this);
  AllocateSetTables(*this, n);
  delete[] pAllParams;
  pAllParams = nullptr;
  pAllDLSParams = new DLSPARAMETER[n + 1]();
  ppMultiLocalConcentrations = FilledMatrix(n, kLocalConcentrationSlots, defaultconc);
  ppMultiLocalExtraConcs = FilledMatrix(n, NEXTRACONCS, 0.0f);
  ABCMolarRatios = vector(1, n);

  std::snprintf(pDataDirectory, kPathChars, "%s", dataDir.c_str());
  std::snprintf(LoadFilenamesString, kLoadNamesChars, "\"%s\" \"", dir.c_str());
  NotesFileName = dataDir + "notes" + ExtensionOf(curves.front()->name);
  for (int i = 1; i <= n; ++i) {
    DlsCurve& c = *curves[static_cast<size_t>(i - 1)];
    ppDataFileNames[i] = new char[kFileNameChars]();
    std::snprintf(ppDataFileNames[i], kFileNameChars, "%s", c.name.c_str());
    pAllDLSParams[i] = c.header;
    NDAT[i] = c.n;
    ppRData[i] = c.lag;
    ppAData[i] = c.value;
    c.lag = c.value = nullptr;
    bIsFieldACF = true;
    bFitDLSCoherenceAreas = true;
    Append(LoadFilenamesString, kLoadNamesChars, " " + c.name);
    ppADataRef[i] = vector(1, std::max(NDAT[i], 1));
    FinishSetRows(*this, i, true);
  }
  Append(LoadFilenamesString, kLoadNamesChars, "\"");

  DataType = AUTOCORRELATIONFCT;
  float temperature = 0, viscosity = 0;
  for (int i = 1; i <= n; ++i) {
    temperature += pAllDLSParams[i].Temperature;
    viscosity += pAllDLSParams[i].SolventViscosity;
  }
  fAverageTemperature = temperature / static_cast<float>(n);
  fBufferViscosity = kViscosityFromPoise * (viscosity / static_cast<float>(n));
  fBufferRelativeViscosity = fBufferViscosity / STANDARDVISCOSITY;
  fRT = (fAverageTemperature + _ABSOLUTETEMPERATURE_) * _GASCONSTANT_;
  fBufferDensity = STANDARDDENSITY;

  Meniscus = ppRData[1][1];
  Bottom = ppRData[1][NDAT[1]];
  FitLeftLim = Meniscus;
  FitRightLim = Bottom;
  bExperimentalInitial = false;
  bConstantInitial = true;

  SortTimeOrder(CTIMEORDER, n, [this](int i) { return pAllDLSParams[i].ElapsedSeconds; });

  if (!bKnowExperimentFileName) std::snprintf(ExperimentFileName, kPathChars, "%s...", pDataDirectory);
  MakeCommonData();
  SetFitLeftLimIndices();
  SetFitRightLimIndices();
  bPaintFit = false;
  MakePlot();
  UpdateDataMF(true);
  RepaintMainWindow(pTWindow);
  bIsLoaded = true;
  for (const std::string& note : notes) ShowDataNote(pTWindow, note);
  return true;
}

void CExperiment::XpDLSConvertFieldToIntensityAutocorrelation() {
  if (ExperimentType != DLS || !pAllDLSParams || !ppAData || !NDAT) return;
  for (int i = 1; i <= NFILES; ++i) ConvertFieldToIntensity(NDAT[i], ppAData[i], &pAllDLSParams[i]);
  bIsFieldACF = false;
  if (pDataPlot) pDataPlot->SetYLabel(kIntensityLabel);
  UpdateDataMF(true);
}

void CExperiment::XpDLSConvertIntensityToFieldAutocorrelation() {
  if (ExperimentType != DLS || !pAllDLSParams || !ppAData || !NDAT) return;
  for (int i = 1; i <= NFILES; ++i) ConvertIntensityToField(NDAT[i], ppAData[i], &pAllDLSParams[i]);
  bIsFieldACF = true;
  if (pDataPlot) pDataPlot->SetYLabel(kFieldLabel);
  UpdateDataMF(true);
}
