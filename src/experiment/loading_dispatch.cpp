// Loading dispatch: one call loads an experiment of any type through the loader of its type and
// gives the fresh experiment its local concentrations and noise options.
// When the loader fails while the experiment still holds its
// earlier data (the titration, isotherm and light-scattering loaders keep them), the type, data
// kind and path flag set for the load are put back, so that they describe the data held.
#include "experiment/loading_dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "platform/command_outcome.h"
#include "platform/services.h"
#include "shell/state.h"
#include "platform/app_window.h"

using namespace experiment_storage;

namespace experiment_loading {

// Splits at the blank character only, so a tab stays part of a name. Leading, trailing and
// repeated blanks give no empty names, and a null list gives an empty vector: " a.dat  b.dat "
// yields "a.dat" and "b.dat".
std::vector<std::string> SplitNames(const char* list) {
  std::vector<std::string> names;
  if (!list) return names;
  const char* p = list;
  while (*p) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    // After trailing blanks p already stands on the terminator and equals start, so nothing is
    // added.
    if (p > start) names.emplace_back(start, p);
  }
  return names;
}

// The counter c runs from 1 to group and restarts, and the name at c == 1 is taken. With
// nskipfiles 3 and seven names, names 1, 4 and 7 are chosen; a value of 0 or below counts as 1 and
// keeps the whole list.
std::vector<std::string> SelectEveryNth(const std::vector<std::string>& names) {
  const int group = std::max(nskipfiles, 1);
  std::vector<std::string> chosen;
  int c = 0;
  for (const std::string& name : names) {
    ++c;
    if (group == 1 || c == 1) chosen.push_back(name);
    if (c >= group) c = 0;
  }
  return chosen;
}

// A single "/" survives because the last remaining character is not removed; "data//" becomes
// "data", and null becomes "".
std::string DirectoryOf(const char* directory) {
  std::string d = directory ? directory : "";
  while (d.size() > 1 && (d.back() == '/' || d.back() == '\\')) d.pop_back();
  return d;
}

std::string ExtensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t sep = name.find_last_of("/\\");
  // A dot before the last separator belongs to a folder name: "run.1/scan" has no extension, while
  // "run.1/scan.dat" gives ".dat".
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return std::string();
  return name.substr(dot);
}

std::string BaseNameOf(const std::string& path) {
  const size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// The returned pointer is the text of the caller's path string, so it is valid only while that
// string lives unchanged. Without a window no question can be asked, and the file must exist
// exactly as named.
const char* ResolvePath(platform::AppWindow* window, const std::string& fullPath, std::string& path,
                        bool askUser) {
  path = fullPath;
  const bool found = window ? ValidateWindowPath(window, path, askUser) : file_exists(path.c_str());
  return found ? path.c_str() : nullptr;
}

void ShowLoadError(platform::AppWindow* window, const std::string& text, const char* caption) {
  platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None,
                       AsPlatformWindow(window));
}

void ShowDataNote(platform::AppWindow* window, const std::string& note) {
  platform::MessageBox(note, "LOAD FILES", platform::Buttons::Ok, platform::Icon::Warning,
                       AsPlatformWindow(window));
}

void RefuseLoad(platform::AppWindow* window, const std::string& text) {
  ShowLoadError(window, text);
  std::string oneLine = text;
  // The box may show several lines, but the failure reported to the command is kept on one.
  std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
  platform::ReportCommandFailure("LOAD ERROR: " + oneLine);
}

// The refusal takes precedence over the note. Both go through RefuseLoad and so reach the command
// as a failure; the last case, with the path alone, only shows the box.
void ShowReadFailure(platform::AppWindow* window, const std::string& refusal,
                     const std::string& note, const std::string& path) {
  if (!refusal.empty())
    RefuseLoad(window, refusal);
  else if (!note.empty())
    RefuseLoad(window, note);
  else
    ShowLoadError(window, path);
}

void Append(char* buffer, std::size_t capacity, const std::string& text) {
  const size_t used = std::strlen(buffer);
  // The capacity includes the terminating zero. This test also keeps the unsigned subtraction
  // below from wrapping around; with capacity 8 and "abcde" held, 8 - 5 - 1 = 2 more characters
  // fit.
  if (used + 1 >= capacity) return;
  std::strncat(buffer, text.c_str(), capacity - used - 1);
}

// LoadData sets the new ExperimentType before it calls a loader, so the type found here may
// already be that of the coming load. It is set aside during FreeData and put back afterwards.
void ReleaseData(CExperiment& x) {
  if (x.bIsLoaded) {
    x.Meniscus = 0;
    x.Bottom = 0;
  }
  // The kind of the data held decides what is released with them; the type set for the coming
  // load must not hide a common grid the old data had.
  const EXPERIMENTTYPE type = x.ExperimentType;
  x.ExperimentType = NONE;
  x.FreeData();
  x.ExperimentType = type;
  x.bIsLoaded = false;
}

// Indices start at 1 in both directions, so each row is filled from m[i] + 1 up to, but not
// including, m[i] + cols + 1.
float** FilledMatrix(int rows, int cols, float value) {
  float** m = matrix(1, rows, 1, cols);
  for (int i = 1; i <= rows; ++i) std::fill(m[i] + 1, m[i] + cols + 1, value);
  return m;
}

// Reads ExperimentType and NFILES, so both must describe the new data before the call. The
// previous tables are released first.
void MakeLocalConcentrationTables(CExperiment& x, bool withTitrations) {
  x.ReleasePerSetConcentrations();
  bool perSet = false;
  switch (x.ExperimentType) {
    case MULTISEDEQ:
    case SPRSOLCOMP:
    case ANISOTROPY:
    case FLUORESCENCEBIND:
    case ISOTHERM:
    case SURFBIND:
    case SEDEQUILIBRIUM:
      perSet = true;
      break;
    case ITC:
      perSet = withTitrations;
      break;
    default:
      break;
  }
  // Even an experiment without files gets one row, since the tables are made with the range 1..n.
  const int n = std::max(x.NFILES, 1);
  if (perSet) {
    x.ppMultiLocalConcentrations = FilledMatrix(n, kLocalConcentrationSlots, defaultconc);
    x.ppMultiLocalExtraConcs = FilledMatrix(n, NEXTRACONCS, 0.0f);
    x.ABCMolarRatios = vector(1, n);
  } else {
    x.ppMultiLocalExtraConcs = FilledMatrix(1, NEXTRACONCS, 0.0f);
  }
}

std::string ConfidenceLimitMessage(const CExperiment& x) {
  return std::string("error reading confidence limits of isotherm data ") +
         (x.LoadFilenamesString ? x.LoadFilenamesString : "");
}

// Sorts the set numbers, not the times, and leaves order[0] untouched. Times 5, NaN and 3 for sets
// 1, 2 and 3 give the order 3, 1, 2.
void SortTimeOrder(int* order, int n, const std::function<double(int)>& time) {
  if (n < 2) return;
  std::stable_sort(order + 1, order + n + 1, [&time](int a, int b) {
    const double ta = time(a), tb = time(b);
    // A plain < with NaN would make it equivalent to every number, which breaks the consistent
    // ordering std::stable_sort requires. Here a number precedes NaN, and two NaNs are equal; when
    // only ta is NaN, the comparison below is false.
    if (std::isnan(tb)) return !std::isnan(ta);
    return ta < tb;
  });
}

}  // namespace experiment_loading

namespace {

// Start values of the local noise options by data kind; every other kind: no time- or
// radially-invariant noise, a fitted baseline.
struct NoiseStart {
  DATATYPE kind;
  bool timeInvariant, radiallyInvariant, baseline;
};
constexpr NoiseStart kNoiseStarts[] = {
    {INTERFERENCE, true, true, true},
    {ELECTROPHORESISDATA, true, true, true},
    {FLUORESCENCEDATA, true, true, true},
    {SWISOTHERMDATA, false, false, false},
    {SURFCOMPISOTHERM, false, false, false},
    {FLUORQUENCHISOTHERM, false, false, false},
    {ANISOTROPISOTHERM, false, false, false},
    {PPOPISOTHERM, false, false, false},
    {MWISOTHERMDATA, false, false, false},
    {GILBERTSWFASTISO, false, false, false},
    {GILBERTPOPISO, false, false, false},
    {SWCOMPLEXISOTHERM, false, false, false},
    {SIGFRACTCOMPLEXISOTHERM, false, false, false},
    {SURFTITRATION, false, false, false},
};
// Used by LoadData for a DataType that has no row in the table above.
constexpr NoiseStart kOtherKinds = {NODATA, false, false, true};

// Entries of the local concentration and molar-ratio vectors.
constexpr int kLocalConcentrations = 4;
// Start of each local concentration, M.
constexpr float kLocalConcentrationStart = 1e-6f;

enum class Loader { kNone, kScans, kCorrelation, kIsotherm, kTitration };

// A type that gives kNone makes LoadData return false before it has changed any member.
Loader LoaderOf(EXPERIMENTTYPE type) {
  switch (type) {
    case SEDVELOCITY:
    case ELECTROPHORESIS:
    case SEDEQUILIBRIUM:
    case MULTISEDEQ:
      return Loader::kScans;
    case DLS:
      return Loader::kCorrelation;
    case ISOTHERM:
    case SURFBIND:
    case SPRSOLCOMP:
    case FLUORESCENCEBIND:
    case ANISOTROPY:
      return Loader::kIsotherm;
    case ITC:
      return Loader::kTitration;
    default:
      return Loader::kNone;
  }
}

}  // namespace

bool CExperiment::LoadData(platform::AppWindow* pTWindow, const char* pDataDirectory_,
                           const char* pStrDataFileNames, EXPERIMENTTYPE xtype) {
  const Loader loader = LoaderOf(xtype);
  if (loader == Loader::kNone) return false;

  // Type, kind and path flag are saved before they are overwritten, because the loader must
  // already see the new values while it runs.
  const EXPERIMENTTYPE oldType = ExperimentType;
  const DATATYPE oldKind = DataType;
  const bool oldValidate = bValidatePathFix;
  bValidatePathFix = xtype != SEDVELOCITY;
  ExperimentType = xtype;
  bool loaded = false;
  switch (loader) {
    case Loader::kScans:
      loaded = LoadXLAData(pTWindow, pDataDirectory_, pStrDataFileNames);
      break;
    case Loader::kCorrelation:
      DataType = AUTOCORRELATIONFCT;
      loaded = LoadDLSData(pTWindow, pDataDirectory_, pStrDataFileNames);
      break;
    case Loader::kIsotherm:
      loaded = LoadIsothermData(pTWindow, pDataDirectory_, pStrDataFileNames);
      break;
    case Loader::kTitration:
      loaded = LoadITCData(pTWindow, pDataDirectory_, pStrDataFileNames);
      break;
    case Loader::kNone:
      break;
  }
  if (!loaded) {
    // ReleaseData clears bIsLoaded, so a flag still set here means the earlier data were kept and
    // need their old description back. If nothing is held, the new type stays.
    if (bIsLoaded) {
      ExperimentType = oldType;
      DataType = oldKind;
      bValidatePathFix = oldValidate;
    }
    return false;
  }

  // From here on the load has succeeded. Vectors of an earlier load are freed before new ones are
  // assigned, since the same experiment can be loaded again.
  bIsActive = true;
  FreeVec(pLocalConcentrations);
  pLocalConcentrations = vector(1, kLocalConcentrations);
  std::fill(pLocalConcentrations + 1, pLocalConcentrations + kLocalConcentrations + 1,
            kLocalConcentrationStart);
  // Must follow the fill, which would otherwise overwrite this first entry.
  if (bNonIdealSedimentation) pLocalConcentrations[1] = 1;
  FreeVec(pLocalExtraConcs);
  pLocalExtraConcs = vector(1, NEXTRACONCS);
  FreeVec(ABCMolarRatios);
  ABCMolarRatios = vector(1, kLocalConcentrations);
  std::fill(ABCMolarRatios + 1, ABCMolarRatios + kLocalConcentrations + 1, 1.0f);

  // Chosen after the loader has run, so that the lookup sees the DataType of the data now held.
  NoiseStart noise = kOtherKinds;
  for (const NoiseStart& s : kNoiseStarts)
    if (s.kind == DataType) noise = s;
  blocalFitTimeIndepNoise = noise.timeInvariant;
  blocalFitRINoise = noise.radiallyInvariant;
  blocalAutoVaryBaseline = noise.baseline;

  // Keeps a copy of the first set's signal in ppADataRef, apart from the values in ppAData, and
  // marks the data as original and not normalized. With NDAT[1] == 0 one element is still
  // allocated and nothing is copied.
  if (DataType == FLUORQUENCHISOTHERM && NFILES >= 1 && ppAData && ppAData[1]) {
    FreeFloatRows(ppADataRef, NFILES);
    ppADataRef = NewTable<float>(NFILES);
    ppADataRef[1] = vector(1, std::max(NDAT[1], 1));
    std::copy(ppAData[1] + 1, ppAData[1] + NDAT[1] + 1, ppADataRef[1] + 1);
    bDataIsOriginal = true;
    bNormalizeSpectroscopyData = false;
    bNoIsothermAveragingForSpectroscopy = true;
  }
  if (DataType == ANISOTROPISOTHERM) bAnisotropyIsothermAveraging = true;
  // Only these two kinds get fresh vectors of spectral changes and their fit flags; for other
  // kinds the existing ones are left alone.
  if (DataType == FLUORQUENCHISOTHERM || DataType == ANISOTROPISOTHERM) {
    FreeVec(pSpectralChanges);
    FreeIVec(piFitSpectralChanges);
    pSpectralChanges = vector(1, NMAXSpectralChanges);
    piFitSpectralChanges = ivector(1, NMAXSpectralChanges);
  }
  return true;
}
