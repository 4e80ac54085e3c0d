// Loading one titration file into a titration experiment: the three readers in turn, the
// injection and concentration tables, the confidence-limit companion, the fitting range over the
// molar ratio, neutral cell and buffer settings, and the plots.
// Rules of the loading, with their reasons:
// - The file is read before the experiment is touched: a file no reader accepts, or a second
//   name, leaves the experiment as it was.
// - A table of fewer than two injections, or one whose every row is marked, is refused with the
//   "LOAD ERROR" box: the fitting range reads the first two and the last two ratios and the first
//   unmarked row.
// - bITCwasSIM follows the file just loaded, never one loaded earlier with marked rows.
// - The companion of the limits sits beside the file actually read (also one the user located).
// - What a reader found is shown once per file, before the experiment takes the titration: the
//   note of data that ended at a damaged line or at the reader's limit (the load goes on), or
//   the refusal of a number beyond single precision (nothing is loaded, the experiment stays as
//   it was and a script stops there). The companion is read first for the same reason.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "experiment/loading_dispatch.h"
#include "experiment/ragged_arrays.h"
#include "experiment/set_tables.h"
#include "experiment/state.h"
#include "experiment/titration_heats.h"
#include "numeric/constants.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "shell/state.h"
#include "platform/app_window.h"

using namespace experiment_storage;
using namespace experiment_loading;

namespace {

// Temperature of a titration experiment, °C.
constexpr float kTitrationTemperature = 25.0f;
// Extension of the confidence-limit companion.
constexpr const char* kCompanionExtension = "error-dat";
// Cell path length set for titrations, cm.
constexpr float kTitrationPathlength = 1.2f;

// One titration as the readers return it; releases what was not handed over.
struct TitrationRead {
  int n = 0;
  float *x = nullptr, *y = nullptr, *v = nullptr, *Xt = nullptr, *Mt = nullptr, *q = nullptr;
  float V0 = 0;
  int m = 0;
  int* samples = nullptr;
  float*** thermogram = nullptr;
  bool fromExport = false, sim = false;
  int goodStart = 0;
  std::vector<int> excluded;  // injections marked as excluded after the first unmarked row
  std::string note;           // the reader's note (read) or refusal (not read), or ""
  float *lower = nullptr, *upper = nullptr;     // the companion's limits, when it was accepted
  std::string companionNote, companionRefusal;  // what the companion's reader found, or ""
  TitrationRead() = default;
  TitrationRead(const TitrationRead&) = delete;
  TitrationRead& operator=(const TitrationRead&) = delete;
  ~TitrationRead() {
    for (float* p : {x, y, v, Xt, Mt, q, lower, upper})
      if (p) free_vector(p, 1, 1);
    FreeThermogram(m, samples, thermogram);
  }
};

enum class Reader { kExport, kTable, kKestin };

bool Read(Reader r, const char* path, TitrationRead* t) {
  if (!path) return false;
  switch (r) {
    case Reader::kExport:
      return LoadBindWorksITCFile(path, &t->n, &t->x, &t->y, &t->v, &t->Xt, &t->Mt, &t->V0,
                                  &t->note) != 0;
    case Reader::kTable:
      return LoadVPITCFileAll(path, &t->n, &t->x, &t->y, &t->v, &t->Xt, &t->Mt, &t->V0, &t->q,
                              &t->note) != 0;
    case Reader::kKestin:
      return LoadKESTINITCFile(path, &t->n, &t->x, &t->y, &t->v, &t->Xt, &t->Mt, &t->V0, &t->q,
                               &t->m, &t->samples, &t->thermogram, &t->note) != 0;
  }
  return false;
}

// The path with the extension of its file name replaced by the companion's.
std::string CompanionOf(const std::string& path) {
  const size_t sep = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  const std::string base =
      dot == std::string::npos || (sep != std::string::npos && dot < sep) ? path : path.substr(0, dot);
  return base + "." + kCompanionExtension;
}

// The lines of a note after its first (the path), to follow a refusal that names the path.
std::string NoteBody(const std::string& note) {
  const size_t lf = note.find('\n');
  return lf == std::string::npos ? std::string() : note.substr(lf);
}

}  // namespace

void CExperiment::SaveOriginalMolarRatio() {
  FreeVec(pOriginalMolarRatioData);
  nOriginalMolarRatioData = 0;
  if (!NDAT || !ppRData || !ppRData[1]) return;
  nOriginalMolarRatioData = NDAT[1];
  pOriginalMolarRatioData = vector(1, std::max(NDAT[1], 1));
  std::copy(ppRData[1] + 1, ppRData[1] + NDAT[1] + 1, pOriginalMolarRatioData + 1);
}

bool CExperiment::LoadITCData(platform::AppWindow* pTWindow, const char* directory, const char* fileNames) {
  const std::vector<std::string> names = SplitNames(fileNames);
  if (SelectEveryNth(names).size() > 1) return false;  // one titration per experiment
  const std::string name = names.empty() ? std::string() : names[0];
  const std::string dir = DirectoryOf(directory);
  const std::string dataDir = dir + "/";
  const std::string fullPath = dataDir + name;

  // Read first: the readers in turn on the path that ValidatePath gives (a missing file is
  // asked for once, not once for each reader).
  TitrationRead t;
  std::string path;
  const char* readPath = ResolvePath(pTWindow, fullPath, path, bValidatePathFix);
  bool read = false;
  for (Reader r : {Reader::kExport, Reader::kTable, Reader::kKestin}) {
    if (readPath && Read(r, readPath, &t)) {
      read = true;
      break;
    }
    if (!t.note.empty()) {  // refused for what the file holds: no other reader takes it
      RefuseLoad(pTWindow, t.note);
      return false;
    }
  }
  if (!read) {
    ShowLoadError(pTWindow, path);
    return false;
  }
  t.fromExport = bITCWasBindWorksData;
  t.sim = bLoadedITCWasSIM;
  t.goodStart = iLastLoadedITCGoodDataStart;
  t.excluded = viLastLoadedITCExcludedInjections;
  // A refusal that a damaged line brought about stops a script there, as other refusals for
  // what a file holds do.
  const auto refuse = [&](const std::string& text) {
    if (t.note.empty())
      ShowLoadError(pTWindow, text);
    else
      RefuseLoad(pTWindow, text);
  };
  if (t.n < 2) {
    refuse(std::string(readPath) + "\n(a titration needs at least two injections)" +
           NoteBody(t.note));
    return false;
  }
  if (t.sim && (t.goodStart < 1 || t.goodStart > t.n)) {
    refuse(std::string(readPath) + "\n(every injection is marked as excluded)" + NoteBody(t.note));
    return false;
  }
  const int n = t.n;
  const std::string companion = CompanionOf(readPath);
  const bool withLimits =
      file_exists(companion.c_str()) && ReadITCErrorFile(companion.c_str(), n, &t.lower, &t.upper,
                                                         &t.companionNote, &t.companionRefusal);
  if (!t.companionRefusal.empty()) {
    RefuseLoad(pTWindow, t.companionRefusal);
    return false;
  }
  if (!t.note.empty()) ShowDataNote(pTWindow, t.note);
  if (!t.companionNote.empty()) ShowDataNote(pTWindow, t.companionNote);

  // The experiment takes the titration.
  ReleaseData(*this);
  AllocateSetTables(*this, 1);
  delete[] pAllParams;
  pAllParams = nullptr;
  ppADataConfidenceLimitUp = NewTable<float>(1);
  ppADataConfidenceLimitDown = NewTable<float>(1);
  ppADataRefConfidenceLimitUp = NewTable<float>(1);
  ppADataRefConfidenceLimitDown = NewTable<float>(1);
  piThermogramInjections = ivector(1, 1);
  piThermogramInjections[1] = 0;
  ppiThermogramInjectionLengths = NewTable<int>(1);
  ppppfThermogramData = NewTable<float**>(1);
  FreeIniData();
  IniPolOrder = 1;
  INIEXTRADISTFACT = 1;

  std::snprintf(pDataDirectory, kPathChars, "%s", dataDir.c_str());
  std::snprintf(LoadFilenamesString, kLoadNamesChars, "\"%s\" \"", dir.c_str());
  ppDataFileNames[1] = new char[kFileNameChars]();
  std::snprintf(ppDataFileNames[1], kFileNameChars, "%s", name.c_str());

  NDAT[1] = n;
  ppRData[1] = t.x;
  ppAData[1] = t.y;
  ppADataRef[1] = t.q ? t.q : vector(1, n);
  t.x = t.y = t.q = nullptr;
  if (t.m > 0 && t.thermogram) {
    piThermogramInjections[1] = t.m;
    ppiThermogramInjectionLengths[1] = t.samples;
    ppppfThermogramData[1] = t.thermogram;
    t.samples = nullptr;
    t.thermogram = nullptr;
    t.m = 0;
  }

  ITCinjvol = t.v;
  ITCinjconc = t.Xt;
  ITCcellconc = t.Mt;
  t.v = t.Xt = t.Mt = nullptr;
  ITCcellvolume = t.V0;
  bITCTitrateBintoA = true;
  bITCTitrateAintoB = bITCTitrateBintoAC = bITCTitrateBCintoAC = bITCTitrateACintoB =
      bITCTitrateAintoBC = bITCTitrateBCintoA = bITCTitrateCintoAB = bITCTitrateABintoC =
          bITCTitrateAintoC = bITCTitrateCintoA = bITCTitrateCintoB = bITCTitrateBintoC = false;
  ITCTripleIniCtoARatio = ITCTripleIniCtoBRatio = ITCTripleIniBtoARatio = 0;
  ITCTripleIniCtoBSyringeRatio = 0;

  ITCInicellconc = ITCcellconc[1];
  if (t.fromExport) {
    // Entry 1 of the titrant table carries the syringe concentration.
    ITCsyringconc = ITCinjconc[1];
    ITCinjconc[1] = 0;
    bITCUnmixedNeck = false;
  } else {
    ITCsyringconc = 0;
    bITCUnmixedNeck = true;
  }
  bITCRecalcConcs = true;
  bITCStoredConcs = false;
  SaveOriginalMolarRatio();
  Append(LoadFilenamesString, kLoadNamesChars, "\"" + name);

  const float* x = ppRData[1];
  const float* y = ppAData[1];
  bPlotIsothermInLogUnits = false;
  IsothermCMin = x[1];
  IsothermCMax = x[n];

  // Heat per injection (µcal) from the normalised heat when the syringe concentration is known.
  if (ITCsyringconc > 0) {
    ITCsyingeconcIniRef = ITCsyringconc;
    for (int j = 1; j <= n; ++j)
      ppADataRef[1][j] = y[j] / (1.0f / (ITCsyingeconcIniRef * ITCinjvol[j] * 1e-6f));
  }
  FinishSetRows(*this, 1, false);
  bITCwasSIM = t.sim;

  // Confidence limits from the companion file.
  bWeightWithDataConfidenceLimit = false;
  DataConfidenceLimitAverage = 0;
  float* const lower = t.lower;
  float* const upper = t.upper;
  t.lower = t.upper = nullptr;
  if (withLimits) {
    ppADataConfidenceLimitDown[1] = lower;
    ppADataConfidenceLimitUp[1] = upper;
    ppADataRefConfidenceLimitDown[1] = vector(1, n);
    ppADataRefConfidenceLimitUp[1] = vector(1, n);
    bWeightWithDataConfidenceLimit = true;
    if (ITCsyringconc > 0) {
      ITCsyingeconcIniRef = ITCsyringconc;
      for (int j = 1; j <= n; ++j) {
        const float perMole = 1.0f / (ITCsyingeconcIniRef * ITCinjvol[j] * 1e-6f);
        ppADataRefConfidenceLimitDown[1][j] = lower[j] / perMole;
        ppADataRefConfidenceLimitUp[1][j] = upper[j] / perMole;
      }
    }
    for (int j = 1; j <= n; ++j) {
      if (lower[j] > y[j] || upper[j] < y[j]) {
        char text[64];
        std::snprintf(text, sizeof text, "\n(data point #%d not bracketed by interval)", j);
        ErrorMessage(ConfidenceLimitMessage(*this) + text, 0);
        bWeightWithDataConfidenceLimit = false;
        break;
      }
    }
    if (bWeightWithDataConfidenceLimit) {
      float sum = 0;
      for (int j = 1; j <= n; ++j) sum += 0.5f * (upper[j] - lower[j]);
      DataConfidenceLimitAverage = sum / static_cast<float>(n);
      if (!(DataConfidenceLimitAverage > 0)) {
        ErrorMessage(ConfidenceLimitMessage(*this), 0);
        bWeightWithDataConfidenceLimit = false;
      }
    }
  }
  Append(LoadFilenamesString, kLoadNamesChars, "\"");

  DataType = TITRATION;
  Centerpiece = NOCENTERPIECE;
  Rotor = NOROTOR;
  fAverageTemperature = kTitrationTemperature;
  fBufferViscosity = STANDARDVISCOSITY;
  fBufferRelativeViscosity = 1;
  fRT = (kTitrationTemperature + _ABSOLUTETEMPERATURE_) * _GASCONSTANT_;
  fBufferDensity = STANDARDDENSITY;
  bCorrectRotorStretchTI = bCorrectRotorStretchMC = false;
  blocalFitTimeIndepNoise = blocalFitRINoise = blocalAutoVaryBaseline = false;
  blocalVaryMeniscus = blocalVaryBottom = false;
  blocalVaryMeniscusWarned = true;
  xBaseline = 0;
  Pathlength = kTitrationPathlength;
  Meniscus = 0;
  Bottom = x[n];

  // Fitting range in molar-ratio units: half a step beyond the first and last ratios.
  FitLeftLim = bITCwasSIM ? x[t.goodStart] : x[1] - 0.5f * (x[2] - x[1]);
  FitRightLim = x[n] + 0.5f * (x[n] - x[n - 1]);
  IsothermCMax = FitRightLim + 0.1f * (x[n] - x[n - 1]);
  pFitLeftLimInd[1] = bITCwasSIM ? t.goodStart : 1;
  pFitRightLimInd[1] = n;
  pStretchFitLeftLimInd[1] = pFitLeftLimInd[1];
  pStretchFitRightLimInd[1] = n;
  iVelBoundMin[1] = pFitLeftLimInd[1];
  iVelBoundMax[1] = pFitRightLimInd[1];

  bExperimentalInitial = false;
  bConstantInitial = true;
  if (!bKnowExperimentFileName) std::snprintf(ExperimentFileName, kPathChars, "%s...", pDataDirectory);
  MakeLocalConcentrationTables(*this, true);

  bPaintFit = false;
  // Injections marked as excluded within the table stay excluded.
  if (!t.excluded.empty()) {
    std::vector<int> list(1, 0);  // 1-based
    list.insert(list.end(), t.excluded.begin(), t.excluded.end());
    UpdateExcludedIsothermDataPoints(list.data(), static_cast<int>(t.excluded.size()), false);
  }
  MakePlot();
  UpdateDataMF(true);
  RepaintMainWindow(pTWindow);
  bIsLoaded = true;
  return true;
}

void RebuildTitrationRawHeats(CExperiment& x) {
  constexpr double kMicro = 1e-6;
  if (x.NFILES < 1 || !x.NDAT || !x.ITCinjvol) return;
  const int n = x.NDAT[1];
  auto rebuild = [&](float** raw, float** normalised) {
    if (!raw || !normalised || !normalised[1]) return;
    if (!raw[1]) raw[1] = vector(1, std::max(n, 1));
    for (int i = 1; i <= n; ++i)
      raw[1][i] = float(double(normalised[1][i]) * kMicro * double(x.ITCsyingeconcIniRef) *
                        double(x.ITCinjvol[i]));
  };
  rebuild(x.ppADataRef, x.ppAData);
  if (x.bWeightWithDataConfidenceLimit) {
    rebuild(x.ppADataRefConfidenceLimitDown, x.ppADataConfidenceLimitDown);
    rebuild(x.ppADataRefConfidenceLimitUp, x.ppADataConfidenceLimitUp);
  }
}
