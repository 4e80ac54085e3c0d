// Loading isotherm-like experiments (isotherms, partial-concentration isotherms, surface binding,
// surface competition, fluorescence and anisotropy), and the small operations on their data: the
// all-zero third component, the calibration of surface competition, and the surface-binding
// baseline and site concentration.
// Rules of the loading, with their reasons:
// - Every file is read before the experiment is touched: a file no reader accepts leaves the
//   experiment as it was (its data, kind and extinction coefficients).
// - A partial-concentration file found at any position of the list is loaded alone with the kind
//   its header gives; its name enters the list of loaded files once (the experiment file would
//   otherwise name it once per species and reopen with the "CAN ONLY LOAD ONE" box).
// - The number of components is the largest any set needs, so that a third component that only
//   earlier sets have is kept.
// - Weighting with confidence limits needs limits for every set, each bracketing its data with a
//   positive mean half-width; a set without limits is never weighted, and the plots draw no
//   error bars from missing rows. The average is that of the last set.
// - The calibration of a set with fewer than two rows, or ends of equal concentration, gives no
//   division by zero.
// - A load that read no set is refused, as there is no first set to read.
// - A file whose data end at a damaged line loads the points before it; its note is shown once
//   the experiment holds the sets, one box per file (a partial-concentration file: one box, the
//   first species' note that there is). A number beyond single precision refuses the load (the
//   box, and the command reported as failed, so that a script stops there); a surface-competition
//   file so refused is not read again as a plain isotherm.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/loading_dispatch.h"
#include "experiment/ragged_arrays.h"
#include "experiment/set_tables.h"
#include "experiment/state.h"
#include "experiment/isotherm_file.h"
#include "experiment/pconc_isotherm_file.h"
#include "experiment/surfcomp_isotherm_file.h"
#include "numeric/constants.h"
#include "numeric/cvector.h"
#include "numeric/curve.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "shell/state.h"
#include "platform/app_window.h"

using namespace experiment_storage;
using namespace experiment_loading;

namespace {

// Temperature of an isotherm experiment, °C.
constexpr float kIsothermTemperature = 20.0f;
// Extinction coefficient that makes a signal of fluorescence, anisotropy and surface-competition
// data proportional to concentration in M.
constexpr float kUnitSignalCoefficient = 1e6f;
// Path lengths, cm.
constexpr float kOpticalPathlength = 1.0f;
constexpr float kCellPathlength = 1.2f;
constexpr double kMolarToMicromolar = 1e6;
constexpr const char* kOnePartialConcentrationCaption =
    "LOAD ERROR -> CAN ONLY LOAD ONE PARTIAL CONCENTRATION ISOTHERM";

// One data set as a reader returns it; releases what was not handed over.
struct IsothermSet {
  std::string name;
  int n = 0, np = 0, ncal = 0;
  float *cA = nullptr, *cB = nullptr, *cC = nullptr, *y = nullptr;
  float *pA = nullptr, *pB = nullptr, *pC = nullptr, *up = nullptr, *down = nullptr;
  float *calK = nullptr, *calS = nullptr;
  bool a = false, b = false, c = false;
  std::string note, why;  // the reader's note and refusal (see the readers)
  IsothermSet() = default;
  IsothermSet(const IsothermSet&) = delete;
  IsothermSet& operator=(const IsothermSet&) = delete;
  ~IsothermSet() { Release(); }
  void Release() {
    for (float** p : {&cA, &cB, &cC, &y, &pA, &pB, &pC, &up, &down, &calK, &calS}) FreeVec(*p);
  }
  bool ReadPlain(const char* path) {
    return path && LoadIsothermFile(path, &n, &cA, &cB, &cC, &y, &a, &b, &c, &np, &pA, &pB, &pC, &up,
                                    &down, &note, &why);
  }
  bool ReadCompetition(const char* path) {
    return path && LoadSPRSurfCompIsothermFile(path, &n, &cA, &cB, &cC, &y, &a, &b, &c, &np, &pA,
                                               &pB, &pC, &calK, &calS, &ncal, &note, &why) != 0;
  }
  bool ReadSpecies(const char* path, int ncomp, int nspec, int species) {
    return path && LoadPConcIsothermFile(path, ncomp, nspec, species, &n, &cA, &cB, &cC, &y, &a, &b,
                                         &c, &np, &pA, &pB, &pC, &up, &down, &note, &why) != 0;
  }
  // The box of a file the readers did not take: the refusal (a script stops there), the reason
  // the reader gave, or the path.
  void ShowFailure(platform::AppWindow* window, const std::string& path) const {
    ShowReadFailure(window, why, note, path);
  }
  // The abscissa column of the points and of the smooth curve.
  float* X() const { return a ? cA : b ? cB : c ? cC : nullptr; }
  float* PrettyX() const { return a ? pA : b ? pB : c ? pC : nullptr; }
};

using Sets = std::vector<std::unique_ptr<IsothermSet>>;

DATATYPE KindOf(EXPERIMENTTYPE type) {
  switch (type) {
    case SURFBIND:
      return SURFTITRATION;
    case ANISOTROPY:
      return ANISOTROPISOTHERM;
    case FLUORESCENCEBIND:
      return FLUORQUENCHISOTHERM;
    case SPRSOLCOMP:
      return SURFCOMPISOTHERM;
    default:
      return SWISOTHERMDATA;
  }
}

int ComponentsOf(const IsothermSet& s) {
  for (int j = 1; j <= s.n; ++j)
    if (s.cC[j] != 0) return 3;
  for (int j = 1; j <= s.n; ++j)
    if (s.cB[j] != 0) return 2;
  return 1;
}

CVector* IsothermRowView(float* row, int n) {
  CVector* v = new CVector();
  v->UseNRCArray(row, static_cast<unsigned>(std::max(n, 0)), 1);
  return v;
}

// Smallest and largest value and smallest and largest positive value of rows, the positive ones
// starting from the first positive value of the first row when its first value is not positive.
struct Extremes {
  float min, max, logMin, logMax;
};
Extremes ExtremesOf(const std::vector<std::pair<const float*, int>>& rows) {
  const float first = rows.front().first[1];
  Extremes e{first, first, first, first};
  if (!(first > 0)) {
    for (int j = 1; j <= rows.front().second; ++j) {
      if (rows.front().first[j] > 0) {
        e.logMin = e.logMax = rows.front().first[j];
        break;
      }
    }
  }
  for (const auto& [row, n] : rows) {
    for (int j = 1; j <= n; ++j) {
      const float v = row[j];
      e.min = std::min(e.min, v);
      e.max = std::max(e.max, v);
      if (v > 0) {
        e.logMin = e.logMin > 0 ? std::min(e.logMin, v) : v;
        e.logMax = std::max(e.logMax, v);
      }
    }
  }
  return e;
}

}  // namespace

bool CExperiment::LoadIsothermData(platform::AppWindow* pTWindow, const char* directory, const char* fileNames) {
  DATATYPE kind = KindOf(ExperimentType);
  std::vector<std::string> chosen = SelectEveryNth(SplitNames(fileNames));
  if (chosen.empty()) chosen.emplace_back();
  const std::string dir = DirectoryOf(directory);
  const std::string dataDir = dir + "/";

  // Read every file first.
  Sets sets;
  std::vector<std::string> notes;  // one per file whose data end at a damaged line
  bool partial = false;
  int partialComponents = 0, partialSpecies = 0;
  for (const std::string& name : chosen) {
    const std::string fullPath = dataDir + name;
    std::string path;
    const char* p = ResolvePath(pTWindow, fullPath, path, bValidatePathFix);
    const bool plainPC = p && IsPConcIsotherm(p, &PCONCncomp, &PCONCnspecies);
    const bool gilbertPC = p && IsPConcIsothermGilbert(p, &PCONCncomp, &PCONCnspecies);
    if (plainPC || gilbertPC) {
      if (chosen.size() > 1) ShowLoadError(pTWindow, p, kOnePartialConcentrationCaption);
      partial = true;
      kind = gilbertPC ? GILBERTPOPISO : PPOPISOTHERM;
      partialComponents = PCONCncomp;
      partialSpecies = PCONCnspecies;
      sets.clear();
      const std::string partialPath = p;
      notes.clear();
      for (int s = 1; s <= partialSpecies; ++s) {
        auto set = std::make_unique<IsothermSet>();
        set->name = name;
        if (!set->ReadSpecies(partialPath.c_str(), partialComponents, partialSpecies, s)) {
          set->ShowFailure(pTWindow, partialPath);
          return false;
        }
        if (notes.empty() && !set->note.empty()) notes.push_back(set->note);
        sets.push_back(std::move(set));
      }
      break;
    }
    auto set = std::make_unique<IsothermSet>();
    set->name = name;
    bool read = false;
    // The path found above: a missing file is asked for once.
    std::string competitionNote;
    if (p && kind == SURFCOMPISOTHERM) {
      read = set->ReadCompetition(p);
      if (!read && !set->why.empty()) {
        set->ShowFailure(pTWindow, path);
        return false;
      }
      if (!read) {
        set->Release();
        competitionNote = set->note;
      }
    }
    if (p && !read) {
      read = set->ReadPlain(p);
      if (!read && set->why.empty() && set->note.empty()) set->note = competitionNote;
    }
    if (!read) {
      set->ShowFailure(pTWindow, path);
      return false;
    }
    if (!set->note.empty()) notes.push_back(set->note);
    sets.push_back(std::move(set));
  }

  if (sets.empty()) {  // nothing was read: no set to take
    ShowLoadError(pTWindow, dataDir + chosen.front());
    return false;
  }

  // The experiment takes the sets.
  ReleaseData(*this);
  DataType = kind;
  switch (kind) {
    case ANISOTROPISOTHERM:
    case FLUORQUENCHISOTHERM:
      xExtinctionCoeffA = kUnitSignalCoefficient;
      xExtinctionCoeffB = 0;
      xExtinctionCoeffC = 0;
      break;
    case SURFCOMPISOTHERM:
      xExtinctionCoeffA = xExtinctionCoeffB = xExtinctionCoeffC = kUnitSignalCoefficient;
      break;
    default:
      break;
  }
  const int n = static_cast<int>(sets.size());
  AllocateSetTables(*this, n);
  delete[] pAllParams;
  pAllParams = nullptr;
  DeleteTable(ppRData);  // the x values are a concentration column
  ppCAData = NewTable<float>(n);
  ppCBData = NewTable<float>(n);
  ppCCData = NewTable<float>(n);
  ppPrettyCAData = NewTable<float>(n);
  ppPrettyCBData = NewTable<float>(n);
  ppPrettyCCData = NewTable<float>(n);
  ppPrettyFit = NewTable<float>(n);
  ppCXPretty = NewTable<CVector>(n);
  ppCalibAnalyteConc = NewTable<float>(n);
  ppCalibSignal = NewTable<float>(n);
  ppADataConfidenceLimitUp = NewTable<float>(n);
  ppADataConfidenceLimitDown = NewTable<float>(n);
  PrettyNDAT = ivector(1, n);
  CalibNDAT = ivector(1, n);
  std::fill(PrettyNDAT + 1, PrettyNDAT + n + 1, 0);
  std::fill(CalibNDAT + 1, CalibNDAT + n + 1, 0);
  FreeIniData();
  IniPolOrder = 1;
  INIEXTRADISTFACT = 1;

  std::snprintf(pDataDirectory, kPathChars, "%s", dataDir.c_str());
  std::snprintf(LoadFilenamesString, kLoadNamesChars, "\"%s\" \"", dir.c_str());
  NotesFileName = dataDir + "notes" + ExtensionOf(sets.front()->name);
  if (partial) {
    PCIsoNComp = partialComponents;
    PCIsoNSpec = partialSpecies;
    Append(LoadFilenamesString, kLoadNamesChars, " " + sets.front()->name);
  } else {
    PCIsoNComp = 1;
  }

  bool weighting = true;
  for (int i = 1; i <= n; ++i) {
    IsothermSet& s = *sets[static_cast<size_t>(i - 1)];
    ppDataFileNames[i] = new char[kFileNameChars]();
    std::snprintf(ppDataFileNames[i], kFileNameChars, "%s", s.name.c_str());
    if (!partial) {
      Append(LoadFilenamesString, kLoadNamesChars, " " + s.name);
      PCIsoNComp = std::max(PCIsoNComp, ComponentsOf(s));
    }
    bAIsAbzissa = s.a;
    bBIsAbzissa = s.b;
    bCIsAbzissa = s.c;
    float* x = s.X();
    float* prettyX = s.PrettyX();
    NDAT[i] = s.n;
    PrettyNDAT[i] = s.np;
    ppCAData[i] = s.cA;
    ppCBData[i] = s.cB;
    ppCCData[i] = s.cC;
    ppAData[i] = s.y;
    ppPrettyCAData[i] = s.pA;
    ppPrettyCBData[i] = s.pB;
    ppPrettyCCData[i] = s.pC;
    ppADataConfidenceLimitUp[i] = s.up;
    ppADataConfidenceLimitDown[i] = s.down;
    ppCalibAnalyteConc[i] = s.calK;
    ppCalibSignal[i] = s.calS;
    CalibNDAT[i] = s.calK ? s.ncal : 0;
    s.cA = s.cB = s.cC = s.y = s.pA = s.pB = s.pC = s.up = s.down = s.calK = s.calS = nullptr;

    ppPrettyFit[i] = vector(1, std::max(PrettyNDAT[i], 1));
    ppAFit[i] = vector(1, std::max(NDAT[i], 1));
    ppAFittmp[i] = vector(1, std::max(NDAT[i], 1));
    ppARes[i] = vector(1, std::max(NDAT[i], 1));
    std::copy(ppAData[i] + 1, ppAData[i] + NDAT[i] + 1, ppARes[i] + 1);

    ppCX[i] = IsothermRowView(x, NDAT[i]);
    ppCY[i] = IsothermRowView(ppAData[i], NDAT[i]);
    ppCXPretty[i] = IsothermRowView(prettyX, PrettyNDAT[i]);
    ppCYFit[i] = IsothermRowView(ppPrettyFit[i], PrettyNDAT[i]);
    ppCYRes[i] = IsothermRowView(ppARes[i], NDAT[i]);
    ppCurves[i] = new CCurve(ppCX[i], ppCY[i]);
    ppFitCurves[i] = new CCurve(ppCXPretty[i], ppCYFit[i]);
    ppResCurves[i] = new CCurve(ppCX[i], ppCYRes[i]);

    // Confidence limits: every point inside its interval and a positive mean half-width.
    const float* up = ppADataConfidenceLimitUp[i];
    const float* down = ppADataConfidenceLimitDown[i];
    if (!up || !down) {
      weighting = false;
      continue;
    }
    bool bracketed = true;
    for (int j = 1; j <= NDAT[i]; ++j) {
      if (ppAData[i][j] < down[j] || ppAData[i][j] > up[j]) {
        bracketed = false;
        break;
      }
    }
    float sum = 0;
    for (int j = 1; j <= NDAT[i]; ++j) sum += 0.5f * (up[j] - down[j]);
    if (bracketed) DataConfidenceLimitAverage = sum / static_cast<float>(NDAT[i]);
    if (!bracketed || !(DataConfidenceLimitAverage > 0)) {
      ErrorMessage(ConfidenceLimitMessage(*this), 0);
      weighting = false;
    }
  }
  bWeightWithDataConfidenceLimit = weighting;
  if (!weighting) DataConfidenceLimitAverage = 0;

  if (DataType == SURFTITRATION) xExtinctionCoeffA = static_cast<float>(kMolarToMicromolar * ppCAData[1][1]);
  Append(LoadFilenamesString, kLoadNamesChars, "\"");

  bCorrectRotorStretchTI = bCorrectRotorStretchMC = false;
  blocalFitTimeIndepNoise = blocalFitRINoise = blocalAutoVaryBaseline = false;
  blocalVaryMeniscus = blocalVaryBottom = false;
  blocalVaryMeniscusWarned = true;
  xBaseline = 0;
  Pathlength = ExperimentType == SPRSOLCOMP || ExperimentType == ANISOTROPY ||
                       ExperimentType == FLUORESCENCEBIND
                   ? kOpticalPathlength
                   : kCellPathlength;
  Centerpiece = NOCENTERPIECE;
  bPaintFit = false;

  // Plotting ranges of the abscissa (data and smooth curves) and of the signal.
  float** X = bAIsAbzissa ? ppCAData : bBIsAbzissa ? ppCBData : bCIsAbzissa ? ppCCData : nullptr;
  float** PX = bAIsAbzissa ? ppPrettyCAData : bBIsAbzissa ? ppPrettyCBData : ppPrettyCCData;
  if (X) {
    std::vector<std::pair<const float*, int>> rows;
    for (int i = 1; i <= n; ++i) rows.emplace_back(X[i], NDAT[i]);
    for (int i = 1; i <= n; ++i) rows.emplace_back(PX[i], PrettyNDAT[i]);
    const Extremes e = ExtremesOf(rows);
    IsothermCMin = e.min;
    IsothermCMax = e.max;
    IsothermLogCMin = e.logMin;
    IsothermLogCMax = e.logMax;
  }
  std::vector<std::pair<const float*, int>> signals;
  for (int i = 1; i <= n; ++i) signals.emplace_back(ppAData[i], NDAT[i]);
  const Extremes ey = ExtremesOf(signals);
  IsothermYMin = ey.min;
  IsothermYMax = ey.max;
  IsothermLogYMin = ey.logMin;
  IsothermLogYMax = ey.logMax;

  fAverageTemperature = kIsothermTemperature;
  fRT = (kIsothermTemperature + _ABSOLUTETEMPERATURE_) * _GASCONSTANT_;
  fBufferDensity = STANDARDDENSITY;
  fBufferViscosity = STANDARDVISCOSITY;
  fBufferRelativeViscosity = 1;
  Meniscus = 0;
  Bottom = 0;
  if (!bKnowExperimentFileName) std::snprintf(ExperimentFileName, kPathChars, "%s...", pDataDirectory);
  MakeLocalConcentrationTables(*this, false);

  for (int i = 1; i <= n; ++i) {
    pFitLeftLimInd[i] = 1;
    pFitRightLimInd[i] = NDAT[i];
    pStretchFitLeftLimInd[i] = 1;
    pStretchFitRightLimInd[i] = NDAT[i];
    iVelBoundMin[i] = 1;
    iVelBoundMax[i] = NDAT[i];
    iVelBoundVisible[i] = 0;
    VelBoundSolventPlat[i] = 0;
    VelBoundSolutionPlat[i] = 0;
  }

  bIsLoaded = true;
  MakePlot();
  UpdateDataMF(true);
  RepaintMainWindow(pTWindow);
  for (const std::string& note : notes) ShowDataNote(pTWindow, note);
  return true;
}

void CExperiment::ExpandComponentCIsZero() {
  if (PCIsoNComp != 2 || NFILES < 1) return;
  if (!ppCCData) ppCCData = NewTable<float>(NFILES);
  if (!ppPrettyCCData) ppPrettyCCData = NewTable<float>(NFILES);
  for (int i = 1; i <= NFILES; ++i) {
    FreeVec(ppCCData[i]);
    FreeVec(ppPrettyCCData[i]);
    ppCCData[i] = vector(1, std::max(NDAT ? NDAT[i] : 0, 1));
    ppPrettyCCData[i] = vector(1, std::max(PrettyNDAT ? PrettyNDAT[i] : 0, 1));
  }
  xExtinctionCoeffC = 0;
  bVaryExtinctionCoeffC = false;
  PCIsoNComp = 3;
  bAllComponentCZero = true;
}

float CExperiment::TransposeConcToSignal(int set, float conc) {
  if (!ppCalibAnalyteConc || !ppCalibSignal || !CalibNDAT || set < 1 || set > NFILES) return 0;
  const float* K = ppCalibAnalyteConc[set];
  const float* S = ppCalibSignal[set];
  const int m = CalibNDAT[set];
  if (!K || !S || m < 2 || !(conc > 0)) return 0;
  const double c = conc;
  // Straight line through rows k and k + 1 at c; row k's signal where they share a concentration.
  auto line = [&](int k) {
    if (K[k + 1] == K[k]) return static_cast<double>(S[k]);
    return S[k] + (c - K[k]) * (static_cast<double>(S[k + 1]) - S[k]) / (static_cast<double>(K[k + 1]) - K[k]);
  };
  double v = 0;
  if (c <= K[1]) {
    v = line(1);
  } else if (c >= K[m]) {
    v = line(m - 1);
  } else {
    for (int k = 1; k < m; ++k) {
      if (K[k] < c && c <= K[k + 1]) {
        v = line(k);
        break;
      }
    }
  }
  const float signal = static_cast<float>(v);
  return signal < 0 ? 0.0f : signal;
}

void CExperiment::AddBaselineToPrettyFit() {
  if (ExperimentType != SURFBIND || !ppPrettyFit || !PrettyNDAT) return;
  for (int i = 1; i <= NFILES; ++i) {
    if (!ppPrettyFit[i]) continue;
    for (int j = 1; j <= PrettyNDAT[i]; ++j) ppPrettyFit[i][j] += xBaseline;
  }
}

void CExperiment::ScaleSurfaceConcsA() {
  if (ExperimentType != SURFBIND || !ppCAData || !NDAT) return;
  for (int i = 1; i <= NFILES; ++i) {
    if (!ppCAData[i]) continue;
    for (int j = 1; j <= NDAT[i]; ++j) ppCAData[i][j] = xExtinctionCoeffA;
  }
}
