// Loading a set of ultracentrifuge scan files into one experiment: every n-th file of the list,
// elapsed times recomputed from the omega-square-t integral, the scans ordered in time, buffer
// and cell defaults, the common grid, the fitting window, the time-stamp check and the plots.
//
// Rules of the load, with their reasons:
// - MULTISEDEQ: the rotor-stretch tables made (and filled) while the fitting window is set are
//   kept; making them anew afterwards would zero the stretch of every scan and leak the first
//   ones.
// - An intensity scan without a reference column keeps its one value column as data.
// - Paths of any length load, beyond 260 characters too; the record's path buffers hold
//   experiment_storage::kPathChars.
// - A scan taken at rest (speed 0) keeps the elapsed time its file states: its omega-square-t
//   time is 0/0. The time order is a stable sort that ends for any times (a gnome sort on "<="
//   would swap two NaN times forever).
// - Scans whose radial range would need a common grid beyond kMaxCommonGridPoints are refused.
// - A scan whose data end at a damaged line loads the points before it, with a note; a file the
//   reader refuses for what it holds (a number beyond single precision, a type line that cannot
//   be read, a value no scan can hold) is reported as a refusal, so that a script stops there.
// - Points of radius 0 at the end of a scan (the rows empty lines at the end of a file give) are
//   not loaded.
// A load lent worker threads (ScanLoadRunner) reads the files in parallel before taking them in
// order; one only to be saved again (bLoadScansUnshown) makes no plots.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "experiment/common_grid.h"
#include "experiment/experiment.h"
#include "experiment/loading_dispatch.h"
#include "experiment/ragged_arrays.h"
#include "experiment/scan_file.h"
#include "experiment/scan_state.h"
#include "experiment/set_tables.h"
#include "experiment/state.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "plot/progress_line.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "shell/state.h"
#include "platform/app_window.h"

using namespace experiment_storage;

using namespace experiment_loading;

bool CExperiment::LoadXLAData(platform::AppWindow* pTWindow, const char* pLoadDataDirectory,
                              const char* DataFileNames) {
  const bool equilibrium = ExperimentType == SEDEQUILIBRIUM || ExperimentType == MULTISEDEQ;
  const std::vector<std::string> names = SplitNames(DataFileNames);
  if (!equilibrium && names.size() == 1) {
    platform::MessageBox("only one file selected", "ERROR", platform::Buttons::Ok,
                         platform::Icon::None, AsPlatformWindow(pTWindow));
    return false;
  }

  if (bIsLoaded && DataType == AUTOCORRELATIONFCT) {
    Meniscus = 0;
    Bottom = 0;
  }
  RemoveLammSimData();
  FreeCommonData();
  FreeData();
  bIsLoaded = false;
  DataType = NODATA;

  std::vector<std::string> chosen = SelectEveryNth(names);
  if (chosen.empty() && equilibrium) chosen.push_back(names.empty() ? std::string() : names[0]);
  const int n = static_cast<int>(chosen.size());
  if (n == 0) {
    ShowLoadError(pTWindow, DirectoryOf(pLoadDataDirectory));
    return false;
  }

  AllocateSetTables(*this, n);
  FreeIniData();
  IniPolOrder = 1;
  INIEXTRADISTFACT = 1;

  const std::string directory = DirectoryOf(pLoadDataDirectory);
  std::snprintf(pDataDirectory, kPathChars, "%s/", directory.c_str());
  std::snprintf(LoadFilenamesString, kLoadNamesChars, "\"%s\" \"", directory.c_str());

  // With worker threads lent for the load, the files where the list puts them are read at once
  // first; the loop below takes each scan read there in order, as it would have read it, and
  // looks for the others (a missing file, one that did not read) as without workers.
  std::vector<std::unique_ptr<XlaScan>> early(size_t(n) + 1);
  if (ScanLoadRunner && n > 1) {
    const XlaReadSettings settings = XlaReadSettings::Current();
    std::vector<std::string> paths(size_t(n) + 1);
    for (int i = 1; i <= n; ++i) {
      paths[size_t(i)] = directory + "/" + chosen[size_t(i - 1)];
      early[size_t(i)] = std::make_unique<XlaScan>();
    }
    ScanLoadRunner(n, [&](int k) {
      const size_t i = size_t(k) + 1;
      ReadXlaScan(paths[i].c_str(), true, 0.0f, settings, early[i].get());
    });
  }

  bool intensity = false;
  for (int i = 1; i <= n; ++i) {
    if (CPLLoadingProgress && !bSuppressLoadingProgress)
      CPLLoadingProgress->Progress(static_cast<float>(i) / static_cast<float>(n),
                                   AsPlatformWindow(pTWindow));
    NDAT[i] = 0;
    CTIMEORDER[i] = i;
    const std::string& name = chosen[static_cast<size_t>(i - 1)];
    ppDataFileNames[i] = new char[kFileNameChars]();
    std::snprintf(ppDataFileNames[i], kFileNameChars, "%s", name.c_str());
    const std::string fullPath = directory + "/" + name;
    if (i == 1) {
      std::string ext = ExtensionOf(name);
      NotesFileName = std::string(pDataDirectory) + "notes" + ext;
    }

    std::string path;
    bool timeOK = false;
    XlaScan* read = early[size_t(i)].get();
    // A scan read where the list puts it was found there (a refused one too: it is no less
    // refused elsewhere).
    const bool readEarly = read && (read->ok || read->refused);
    if (readEarly) path = fullPath;
    const char* readPath =
        readEarly ? path.c_str() : ResolvePath(pTWindow, fullPath, path, bValidatePathFix);
    XlaScan own;
    if (readPath && !readEarly) {
      ReadXlaScan(readPath, true, 0.0f, XlaReadSettings::Current(), &own);
      read = &own;
    }
    const bool loaded = readPath && TakeXlaScan(*read, &pAllParams[i], &NDAT[i], &ppRData[i],
                                                &ppAData[i], &ppADataRef[i], &timeOK, nullptr);
    if (!loaded) {
      // The path as the box shows it, and under it what the reader found; a refusal of what
      // the file holds stops a script there.
      const std::string text = path + "\n" + (readPath ? read->why : "the file cannot be found");
      if (readPath && read->refused)
        RefuseLoad(pTWindow, text);
      else
        ShowLoadError(pTWindow, text);
      FreeData();
      bIsLoaded = false;
      DataType = NODATA;
      return false;
    }
    // The data ended at a damaged line: the points before it are loaded, and the user told.
    if (!read->note.empty()) ShowDataNote(pTWindow, read->note);
    // Empty lines at the end of a file are rows of zeros, which the reader keeps in scans with
    // a third column: the bottom and the fitting window would end at radius 0, leaving no data
    // to fit.
    while (NDAT[i] > 1 && ppRData[i][NDAT[i]] == 0.0f) --NDAT[i];
    pAllParams[i].nPoints = NDAT[i];
    Append(LoadFilenamesString, kLoadNamesChars, " " + BaseNameOf(readPath));

    intensity = bIsIntensityData;
    if (intensity) {
      bExperimentalInitial = false;
      bConstantInitial = true;
      if (ppADataRef[i]) std::swap(ppAData[i], ppADataRef[i]);
    }

    XLAPARAMETER& h = pAllParams[i];
    const float omega = static_cast<float>((1.0 / 60.0) * 2.0 * _PI_ * h.Omega);
    const float omega2 = omega * omega;
    if (omega2 > 0) h.ElapsedSeconds = h.OmegaSquareT / static_cast<double>(omega2);
    h.OmSquareTime = h.ElapsedSeconds;

    FinishSetRows(*this, i, intensity && ppADataRef[i]);
  }
  Append(LoadFilenamesString, kLoadNamesChars, "\"");

  if (bIsInterferenceData) DataType = INTERFERENCE;
  if (bIsAbsorbanceData) DataType = ABSORBANCE;
  if (bIsIntensityData) DataType = INTENSITY;
  if (bIsFluorescenceData) DataType = FLUORESCENCEDATA;

  bPaintFit = false;
  float temperatureSum = 0;
  for (int i = 1; i <= n; ++i) temperatureSum += pAllParams[i].Temperature;
  fAverageTemperature = temperatureSum / static_cast<float>(n);
  fRT = (fAverageTemperature + _ABSOLUTETEMPERATURE_) * _GASCONSTANT_;
  fBufferDensity = STANDARDDENSITY;
  fBufferViscosity = STANDARDVISCOSITY;
  fBufferRelativeViscosity = 1;

  if (Meniscus == 0) Meniscus = ppRData[1][1];
  if (Bottom == 0) Bottom = ppRData[1][NDAT[1]];

  SortTimeOrder(CTIMEORDER, n, [this](int i) { return pAllParams[i].ElapsedSeconds; });

  if (!bKnowExperimentFileName)
    std::snprintf(ExperimentFileName, kPathChars, "%s...", pDataDirectory);

  if (!MakeCommonData()) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "\nthe radial range of the scans would need a common grid of more than %d points",
                  kMaxCommonGridPoints);
    ShowLoadError(pTWindow, DirectoryOf(pLoadDataDirectory) + text);
    FreeData();
    bIsLoaded = false;
    DataType = NODATA;
    return false;
  }

  if (equilibrium) {
    ppMultiLocalConcentrations = FilledMatrix(n, kLocalConcentrationSlots, defaultconc);
    ppMultiLocalExtraConcs = FilledMatrix(n, NEXTRACONCS, 0.0f);
  } else {
    ppMultiLocalExtraConcs = FilledMatrix(1, NEXTRACONCS, 0.0f);
  }

  FitLeftLim = ppRData[1][1];
  FitRightLim = ppRData[1][NDAT[1]];
  if (FitLeftLim != 0) SetFitLeftLimIndices();
  if (FitRightLim != 0) SetFitRightLimIndices();
  for (int i = 1; i <= n; ++i) {
    iVelBoundMin[i] = pFitLeftLimInd[i];
    iVelBoundMax[i] = pFitRightLimInd[i];
  }

  if (ExperimentType == MULTISEDEQ) {
    if (!piStretch) {
      piStretch = ivector(1, n);
      std::fill(piStretch + 1, piStretch + n + 1, 0);
    }
    if (!fStretch) {
      fStretch = vector(1, n);
      std::fill(fStretch + 1, fStretch + n + 1, 0.0f);
    }
  }

  if (bAlwaysCheckFileTimestamp && !equilibrium) {
    float factor = 1;
    if (CheckIsTimestampBad(pTWindow, &factor)) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "XLA/I file timestamp problem, factor %f:  fix in MARLOK and reload corrected files",
                    static_cast<double>(factor));
      platform::MessageBox(text, "ERROR", platform::Buttons::Ok, platform::Icon::None,
                           AsPlatformWindow(pTWindow));
    }
  }

  bIsLoaded = true;
  if (bLoadScansUnshown) return true;
  MakePlot();
  UpdateDataMF(true);
  RepaintMainWindow(pTWindow);
  return true;
}
