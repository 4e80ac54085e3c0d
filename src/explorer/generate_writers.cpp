// The writers of generated experiments: the model evaluated on the template, Gaussian noise, the
// data file(s) of the kind written straight into the data folder "_<name>.xp" beside the
// experiment file, the data loaded from there as an experiment, the experiment file saved (its
// data already in place: nothing copied) and the loaded experiment removed again.
// For speed, no temporary folder and no copies; the saves are forced to disk on threads
// of their own while the work goes on, and a generation that fails takes back exactly what it
// wrote (an experiment file or data folder of the user's stays).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "evaluation/worker_threads.h"
#include "experiment/experiment.h"
#include "experiment/injection_concentrations.h"
#include "experiment/itc_file.h"
#include "experiment/last_directory.h"
#include "experiment/scan_state.h"
#include "experiment/scan_writers.h"
#include "experiment/synthetic_output.h"
#include "explorer/synthetic_model.h"
#include "experiment/template_experiments.h"
#include "explorer/generate.h"
#include "explorer/generate_internal.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/messages.h"
#include "numeric/random.h"
#include "numeric/state.h"
#include "platform/app_window.h"
#include "platform/files.h"
#include "platform/services.h"

namespace {

namespace fs = std::filesystem;

enum class Noise { kData, kFit, kSpectroscopy, kScans, kTitration };
enum class Format { kSurfBind, kSurfComp, kTitration, kAnisotropy, kSpectroscopy, kPartial, kScans };

struct WriterKind {
  DATATYPE data;  // NONE: any data type
  EXPERIMENTTYPE type;
  const char* pattern;  // data-file name from the experiment's name and the set's index
  Format format;
  Noise noise;
  void (*copy)(const CExperiment& t, CExperiment& x);
};

void CopyCommon(const CExperiment& t, CExperiment& x) {
  x.fRT = t.fRT;
  x.fAverageTemperature = t.fAverageTemperature;
  x.ExperimentalNoise = t.ExperimentalNoise;
  if (x.pLocalConcentrations && t.pLocalConcentrations)
    for (int k = 1; k <= 3; ++k) x.pLocalConcentrations[k] = t.pLocalConcentrations[k];
  x.xExtinctionCoeffA = t.xExtinctionCoeffA;
  x.xExtinctionCoeffB = t.xExtinctionCoeffB;
  x.xExtinctionCoeffC = t.xExtinctionCoeffC;
  x.DataType = t.DataType;
  x.bBufferStandardConditionsWarned = true;
}
void CopySurfBind(const CExperiment& t, CExperiment& x) { CopyCommon(t, x); }
void CopySurfComp(const CExperiment& t, CExperiment& x) {
  CopyCommon(t, x);
  x.SurfCompBindFreeA = t.SurfCompBindFreeA;
  x.SurfCompBindFreeB = t.SurfCompBindFreeB;
  x.SurfCompBindFreeC = t.SurfCompBindFreeC;
}
void CopyTitration(const CExperiment& t, CExperiment& x) {
  CopyXpITCParameters(const_cast<CExperiment*>(&t), &x);
  x.VaryITCBaseline = true;
}
void CopyAnisotropy(const CExperiment& t, CExperiment& x) {
  CopyCommon(t, x);
  x.blocalAutoVaryBaseline = t.blocalAutoVaryBaseline;
  x.Pathlength = t.Pathlength;
  if (x.pSpectralChanges && t.pSpectralChanges)
    for (int k = 1; k <= NMAXSpectralChanges; ++k) x.pSpectralChanges[k] = t.pSpectralChanges[k];
}
void CopySpectroscopy(const CExperiment& t, CExperiment& x) {
  CopyAnisotropy(t, x);
  x.bAnisotropyIsothermAveraging = t.bAnisotropyIsothermAveraging;
  x.bNormalizeSpectroscopyData = t.bNormalizeSpectroscopyData;
  x.bNoIsothermAveragingForSpectroscopy = t.bNoIsothermAveragingForSpectroscopy;
}
void CopyVelocityIsotherm(const CExperiment& t, CExperiment& x) {
  CopyCommon(t, x);
  x.fBufferDensity = t.fBufferDensity;
  x.fBufferViscosity = t.fBufferViscosity;
  x.fBufferRelativeViscosity = t.fBufferRelativeViscosity;
  x.VBAR = t.VBAR;
  x.blocalAutoVaryBaseline = t.blocalAutoVaryBaseline;
  x.Pathlength = t.Pathlength;
}
void CopyScansCommon(const CExperiment& t, CExperiment& x, bool ranges) {
  x.Rotor = t.Rotor;
  x.fBufferDensity = t.fBufferDensity;
  x.VBAR = t.VBAR;
  x.xBaseline = t.xBaseline;
  x.ExperimentalNoise = t.ExperimentalNoise;
  x.blocalAutoVaryBaseline = t.blocalAutoVaryBaseline;
  x.blocalFitRINoise = t.blocalFitRINoise;
  x.blocalFitTimeIndepNoise = t.blocalFitTimeIndepNoise;
  x.FitLeftLim = t.FitLeftLim;
  x.FitRightLim = t.FitRightLim;
  x.Meniscus = t.Meniscus;
  x.Bottom = t.Bottom;
  if (ranges) {
    x.MAXMENISCUS = t.MAXMENISCUS;
    x.MINMENISCUS = t.MINMENISCUS;
    x.MAXBOTTOM = t.MAXBOTTOM;
    x.MINBOTTOM = t.MINBOTTOM;
  }
  x.SetFitLeftLimIndices();
  x.SetFitRightLimIndices();
  if (x.pLocalConcentrations && t.pLocalConcentrations)
    for (int k = 1; k <= 3; ++k) x.pLocalConcentrations[k] = t.pLocalConcentrations[k];
  x.xExtinctionCoeffA = t.xExtinctionCoeffA;
  x.xExtinctionCoeffB = t.xExtinctionCoeffB;
  x.xExtinctionCoeffC = t.xExtinctionCoeffC;
  x.bBufferStandardConditionsWarned = true;
}
void CopyVelocity(const CExperiment& t, CExperiment& x) { CopyScansCommon(t, x, true); }
void CopyEquilibrium(const CExperiment& t, CExperiment& x) { CopyScansCommon(t, x, false); }

constexpr DATATYPE kAnyData = static_cast<DATATYPE>(-1);
const WriterKind kWriters[] = {
    {SURFTITRATION, SURFBIND, "%s_%d.surfiso", Format::kSurfBind, Noise::kData, CopySurfBind},
    {SURFCOMPISOTHERM, SPRSOLCOMP, "%s_%d.sprsolc", Format::kSurfComp, Noise::kData, CopySurfComp},
    {ANISOTROPISOTHERM, ANISOTROPY, "%s_%d.faniso", Format::kAnisotropy, Noise::kFit, CopyAnisotropy},
    {TITRATION, ITC, "%s_%d.dat", Format::kTitration, Noise::kTitration, CopyTitration},
    {kAnyData, ISOTHERM, "%s_%d.isotherm", Format::kPartial, Noise::kFit, CopyVelocityIsotherm},
    {FLUORQUENCHISOTHERM, FLUORESCENCEBIND, "%s_%d.siso", Format::kSpectroscopy, Noise::kSpectroscopy,
     CopySpectroscopy},
    {ABSORBANCE, SEDVELOCITY, "%s_%d.r00", Format::kScans, Noise::kScans, CopyVelocity},
    {ABSORBANCE, MULTISEDEQ, "%s_%d.r00", Format::kScans, Noise::kScans, CopyEquilibrium},
};

std::string Folder(const CExperiment& t) {
  std::string f = t.pDataDirectory ? t.pDataDirectory : "";
  if (!f.empty() && f.back() != '/') f += '/';
  return f;
}

// ---- Own formats ----
std::string Line(const char* format, std::initializer_list<double> values) {
  char buffer[64];
  std::string out;
  const char* f = format;
  for (double v : values) {
    std::snprintf(buffer, sizeof buffer, f, v);
    out += buffer;
    f = " %f";
  }
  return out + "\n";
}

std::string FormatA(const CExperiment& t) {
  std::string s;
  for (int j = 1; j <= t.NDAT[1]; ++j)
    s += Line("%f", {t.xExtinctionCoeffA, 1e6 * t.ppCBData[1][j], t.ppAData[1][j]});
  return s;
}

std::string FormatB(const CExperiment& t) {
  std::string s = "CALIBRATION\n";
  const int nc = t.CalibNDAT ? t.CalibNDAT[1] : 0;
  for (int j = 1; j <= nc; ++j) s += Line("%f", {t.ppCalibAnalyteConc[1][j], t.ppCalibSignal[1][j]});
  s += "COMPETITION_DATA\n";
  const bool two = IsTwoComponentInteractingSystem(), three = IsThreeComponentInteractingSystem();
  for (int j = 1; (two || three) && j <= t.NDAT[1]; ++j) {
    const double a = 1e6 * t.ppCAData[1][j], b = 1e6 * t.ppCBData[1][j];
    s += two ? Line("%f", {a, b, t.ppAData[1][j]})
             : Line("%f", {a, b, 1e6 * t.ppCCData[1][j], t.ppAData[1][j]});
  }
  return s;
}

std::string FormatC(const CExperiment& t) {
  std::string s;
  const int n = t.NDAT[1];
  auto concs = [&](int j, int components) {
    std::vector<double> v{1e6 * t.ppCAData[1][j]};
    if (components >= 2) v.push_back(1e6 * t.ppCBData[1][j]);
    if (components >= 3) v.push_back(1e6 * t.ppCCData[1][j]);
    return v;
  };
  auto line = [](const std::vector<double>& v) {
    std::string out;
    char buffer[64];
    for (size_t k = 0; k < v.size(); ++k) {
      std::snprintf(buffer, sizeof buffer, k ? " %f" : "%f", v[k]);
      out += buffer;
    }
    return out + "\n";
  };
  if (t.DataType == PPOPISOTHERM || t.DataType == GILBERTPOPISO) {
    char head[120];
    std::snprintf(head, sizeof head, "%sPARTIAL CONCENTRATION ISOTHERM %d %d\n",
                  t.DataType == GILBERTPOPISO ? "GILBERT " : "", t.PCIsoNComp, t.PCIsoNSpec);
    s = head;
    const int nc = t.PCIsoNComp;
    const bool usable = t.DataType == PPOPISOTHERM ? (nc >= 1 && nc <= 3) : (nc == 2 || nc == 3);
    const int sets = t.DataType == PPOPISOTHERM ? t.NFILES : nc;
    for (int j = 1; usable && j <= n; ++j) {
      std::vector<double> v = concs(j, nc);
      for (int i = 1; i <= sets; ++i) v.push_back(t.ppAFit[i][j]);
      s += line(v);
    }
    return s;
  }
  const int nc = IsTwoComponentInteractingSystem() ? 2 : IsThreeComponentInteractingSystem() ? 3 : 1;
  for (int j = 1; j <= n; ++j) {
    std::vector<double> v = concs(j, nc);
    v.push_back(t.ppAFit[1][j]);
    s += line(v);
  }
  s += "CONFIDENCE\n";
  for (int j = 1; j <= n; ++j)
    s += line({t.ppADataConfidenceLimitDown[1][j], t.ppADataConfidenceLimitUp[1][j]});
  return s;
}

bool WriteOwn(platform::AppWindow* w, const std::string& path, const std::string& text) {
  if (platform::WriteFileAtomically(path, text)) return true;
  generate_detail::Tell(w, "Attention: could not open " + path);
  return false;
}

// The template's scans (noisy fit, no error column, empty comment, time-stamp flag) written
// into folder on the file workers, each through a temporary name and unsynced (forced to disk
// afterwards); written gets the names of those written, in scan order. A scan that could not be written is reported as
// SaveCurveInXLAFormat reports it (the first one in scan order), and false returned.
bool WriteScans(const CExperiment& t, const std::string& folder, std::vector<std::string>& written) {
  enum : char { kWritten, kNotOpened, kNotWritten };
  const int n = t.NFILES;
  std::vector<char> outcome(size_t(n) + 1, kWritten);
  generate_detail::RunFileTasks(n, [&](int k) {
    const int i = k + 1;
    const XLAPARAMETER& h = t.pAllParams[i];
    const std::string path = folder + t.ppDataFileNames[i];
    platform::UnsyncedSaves unsynced;
    platform::SafeFile file;
    if (!file.Open(path)) {
      outcome[size_t(i)] = kNotOpened;
      return;
    }
    const std::string text = XlaScanText(t.NDAT[i], t.ppRData[i], t.ppAFit[i], nullptr, "", h);
    platform::FileTimes times;
    times.creation = h.filetimestamp1;
    times.access = h.filetimestamp2;
    times.write = h.filetimestamp3;
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
        !file.Commit(h.couldreadftime ? &times : nullptr))
      outcome[size_t(i)] = kNotWritten;
  });
  bool ok = true;
  for (int i = 1; i <= n; ++i) {
    if (outcome[size_t(i)] == kWritten) {
      written.push_back(t.ppDataFileNames[i]);
    } else if (ok) {
      ok = false;
      ErrorMessage(std::string("\n\aAttention: could not ") +
                       (outcome[size_t(i)] == kNotOpened ? "open " : "write ") + folder +
                       t.ppDataFileNames[i],
                   0);
    }
  }
  return ok;
}

// ---- Noise ----
void AddNoise(CExperiment& t, Noise noise) {
  const float sigma = static_cast<float>(t.ExperimentalNoise);
  for (int i = 1; i <= t.NFILES; ++i)
    for (int j = 1; j <= t.NDAT[i]; ++j) {
      float& fit = t.ppAFit[i][j];
      switch (noise) {
        case Noise::kData:
          t.ppAData[i][j] = fit + gausdev(sigma);
          break;
        case Noise::kFit:
          fit += gausdev(sigma);
          t.ppAData[i][j] = fit;
          break;
        case Noise::kSpectroscopy:
          t.ppAData[i][j] = fit + gausdev(sigma);
          fit = t.ppAData[i][j];
          if (t.ppADataRef && t.ppADataRef[i]) t.ppADataRef[i][j] = fit;
          break;
        default:
          break;
      }
      if (t.ppADataConfidenceLimitUp && t.ppADataConfidenceLimitUp[i]) {
        t.ppADataConfidenceLimitUp[i][j] = fit + sigma;
        t.ppADataConfidenceLimitDown[i][j] = fit - sigma;
      }
    }
  if (noise == Noise::kSpectroscopy) t.bDataIsOriginal = true;
}

// ---- Load and save ----
// The data written in folder (their final place) loaded as a new experiment and saved at path,
// then removed from the set; the template's slot emptied first, so that the new experiment needs
// no further slot. The experiment file's sync is started; on failure what was written is
// removed and the user told.
bool LoadAndSave(platform::AppWindow* w, const char* path, CExperiment* t,
                 const std::vector<std::string>& written, EXPERIMENTTYPE kind,
                 void (*copy)(const CExperiment&, CExperiment&),
                 generate_detail::GeneratedFiles& files) {
  const std::string folder = Folder(*t);
  if (t->iExperimentNumber >= 1 && t->iExperimentNumber <= iMaxExp &&
      ppAllExperiments[t->iExperimentNumber] == t)
    ppAllExperiments[t->iExperimentNumber] = nullptr;
  std::string names;
  for (const std::string& name : written) names += (names.empty() ? "" : " ") + name;
  const bool silent = bLOADSILENT;
  bLOADSILENT = true;
  int slot = 0;
  {
    const generate_detail::ScanLoadScope lend(true);  // only saved: no plots
    slot = AddExperiment(w, folder.c_str(), names.c_str(), kind);
  }
  CExperiment* x = slot > 0 ? ExperimentInSlot(slot) : nullptr;
  bool ok = x != nullptr;
  if (ok) {
    copy(*t, *x);
    // The data are in their folder already: the experiment file alone, as a copy would save it.
    const bool relative = bMakeConfigDirsRelative;
    bMakeConfigDirsRelative = true;
    x->bInCopyX = true;
    ok = x->SaveExperiment(w, path);
    x->bInCopyX = false;
    bMakeConfigDirsRelative = relative;
    if (ok) {
      files.SetExperimentFile(path);
      files.StartSync({path});
    }
    generate_detail::DropExperiment(w, slot);
  }
  bLOADSILENT = silent;
  if (!ok) {
    files.Remove();
    generate_detail::Tell(w, std::string("could not make the experiment ") + path);
  }
  return ok;
}

// The data folder of t, made unless it exists; files learns whether this generation made it.
bool MakeFolder(platform::AppWindow* w, const CExperiment& t, generate_detail::GeneratedFiles& files) {
  std::error_code ec;
  const std::string folder = Folder(t);
  const bool existed = fs::is_directory(folder, ec);
  if (!existed) fs::create_directories(folder, ec);
  if (fs::is_directory(folder, ec)) {
    files.SetFolder(folder, !existed);
    return true;
  }
  generate_detail::Tell(w, "Attention: could not open " + folder);
  return false;
}

// Waits for the saves of a writer called without a finishing to be on disk; when they cannot be
// made durable, they are removed and the user told.
bool Durable(platform::AppWindow* w, const char* path, generate_detail::GeneratedFiles& files) {
  if (files.FinishSync()) return true;
  files.Remove();
  generate_detail::Tell(w, std::string("could not make the experiment ") + path);
  return false;
}

bool MakeTitration(platform::AppWindow* w, const char* path, CExperiment* t, float ninj, float vol,
                   generate_detail::GeneratedFiles& files);

// The model's signal into t's fit; false when the evaluation refused (a solver not built, a
// model the kind does not suit: its message was shown) or was interrupted, so that no file of
// noise alone is written as a simulated experiment.
bool Evaluate(platform::AppWindow* w, CExperiment& t) {
  bSimForDistributionError = false;
  BKBINTERRUPT = false;
  platform::SetCursor(platform::CursorShape::Wait);
  synthetic_output::EvaluateSyntheticModel(t, w);
  platform::SetCursor(platform::CursorShape::Arrow);
  const bool refused = bSimForDistributionError || BKBINTERRUPT;
  bSimForDistributionError = false;
  BKBINTERRUPT = false;
  return !refused;
}

// With the rotor ramp off (times from omega-square-t) the scan reader times every velocity scan
// by its omega-square-t at the scan's speed; the template's scans are simulated at those times,
// so that what is written loads back as generated.
void TimeScansAsRead(CExperiment& t) {
  if (t.ExperimentType != SEDVELOCITY || !bTimesFromWWT || !t.pAllParams) return;
  for (int i = 1; i <= t.NFILES; ++i) {
    XLAPARAMETER& h = t.pAllParams[i];
    const float omega = static_cast<float>((1.0 / 60.0) * 2.0 * _PI_ * h.Omega);
    const float omega2 = omega * omega;
    if (omega2 > 0) h.ElapsedSeconds = h.OmegaSquareT / static_cast<double>(omega2);
  }
}

const WriterKind* KindOf(const CExperiment& t) {
  for (const WriterKind& k : kWriters)
    if (k.type == t.ExperimentType && (k.data == kAnyData || k.data == t.DataType)) return &k;
  return nullptr;
}

}  // namespace

namespace generate_detail {

int FileWorkers() {
  constexpr int kFileWorkers = 4;
  static const int cores = std::max(1, int(std::thread::hardware_concurrency()));
  return std::min(kFileWorkers, cores);
}

void RunFileTasks(int count, const std::function<void(int)>& body) {
  const int n = std::min(FileWorkers(), count);
  if (n <= 1) {
    for (int k = 0; k < count; ++k) body(k);
    return;
  }
  // Each worker takes the next task when it is free: a worker the machine slows holds up no
  // fixed share of them.
  std::atomic<int> next{0};
  workers::RunWorkers(n, [&](int) {
    for (int k = next.fetch_add(1); k < count; k = next.fetch_add(1)) body(k);
  });
}

ScanLoadScope::ScanLoadScope(bool unshown) : unshown_(bLoadScansUnshown), runner_(ScanLoadRunner) {
  bLoadScansUnshown = unshown;
  ScanLoadRunner = RunFileTasks;
}

ScanLoadScope::~ScanLoadScope() {
  bLoadScansUnshown = unshown_;
  ScanLoadRunner = runner_;
}

void DropExperiment(platform::AppWindow* w, int slot) {
  CExperiment* x = ExperimentInSlot(slot);
  if (!x) return;
  ppAllExperiments[slot] = nullptr;
  delete x;
  DeleteSlotPlane(slot);
  CheckXpTypes();
  if (w) w->UpdateXPDependentMenu();
}

}  // namespace generate_detail

// The data-file name pattern of a template's kind (null: no writer).
const char* GeneratedDataFilePattern(const CExperiment& t) {
  const WriterKind* k = KindOf(t);
  return k ? k->pattern : nullptr;
}

bool WriteGeneratedExperiment(platform::AppWindow* w, const char* path, CExperiment* t,
                              generate_detail::GeneratedFiles* files) {
  const WriterKind* k = t ? KindOf(*t) : nullptr;
  if (!k || !path) return false;
  generate_detail::GeneratedFiles own;
  generate_detail::GeneratedFiles& out = files ? *files : own;
  if (k->format == Format::kTitration)
    return MakeTitration(w, path, t, float(t->NDAT[1]), SimITCInjVols, out) &&
           (files || Durable(w, path, own));
  TimeScansAsRead(*t);
  if (!Evaluate(w, *t)) return false;
  if (k->noise == Noise::kScans) {
    for (int i = 1; i <= t->NFILES; ++i)
      for (int j = 1; j <= t->NDAT[i]; ++j)
        if (t->ppRData[i][j] < t->Meniscus || t->ppRData[i][j] > t->Bottom) t->ppAFit[i][j] = 0;
  } else {
    AddNoise(*t, k->noise);
  }
  if (!MakeFolder(w, *t, out)) return false;
  platform::UnsyncedSaves unsynced;  // forced to disk by out
  const std::string folder = Folder(*t);
  std::vector<std::string> written;
  bool ok = true;
  if (k->format == Format::kScans) {
    const float sigma = static_cast<float>(t->ExperimentalNoise);
    for (int i = 1; i <= t->NFILES; ++i)
      for (int j = 1; j <= t->NDAT[i]; ++j) t->ppAFit[i][j] += gausdev(sigma);
    ok = WriteScans(*t, folder, written);
  } else {
    const std::string file = folder + t->ppDataFileNames[1];
    switch (k->format) {
      case Format::kSurfBind: ok = WriteOwn(w, file, FormatA(*t)); break;
      case Format::kSurfComp: ok = WriteOwn(w, file, FormatB(*t)); break;
      case Format::kPartial: ok = WriteOwn(w, file, FormatC(*t)); break;
      case Format::kAnisotropy: ok = t->SaveAnisotropyIsotherm(file.c_str(), 0); break;
      default: {
        // A normalising template re-evaluates without normalisation while writing; the noise
        // is then drawn there.
        const float extra = t->bNormalizeSpectroscopyData ? float(t->ExperimentalNoise) : 0.0f;
        ok = t->SaveSpectroscopyIsotherm(file.c_str(), extra);
      }
    }
    if (ok) written.push_back(t->ppDataFileNames[1]);
  }
  std::vector<std::string> paths;
  for (const std::string& name : written) {
    paths.push_back(folder + name);
    out.Add(paths.back());
  }
  if (!ok) {
    out.Remove();
    return false;
  }
  out.StartSync(paths);
  return LoadAndSave(w, path, t, written, k->type, k->copy, out) && (files || Durable(w, path, own));
}

bool NewMakeSimulatedITCxpFromScratch(bool /*noDialog*/, bool /*noLoad*/, platform::AppWindow* w,
                                      const char* path, CExperiment* t, float ninj, float vol,
                                      int /*slot*/) {
  generate_detail::GeneratedFiles files;
  return MakeTitration(w, path, t, ninj, vol, files) && Durable(w, path, files);
}

namespace {

bool MakeTitration(platform::AppWindow* w, const char* path, CExperiment* t, float ninj, float vol,
                   generate_detail::GeneratedFiles& files) {
  if (!t || !t->ITCinjvol || !t->ITCcellconc || !t->ITCinjconc) return false;
  const int n = static_cast<int>(ninj);
  if (n < 1 || n > t->NDAT[1]) return false;
  for (int k = 1; k <= n; ++k) t->ITCinjvol[k] = vol;
  std::vector<double> cell(size_t(n) + 2), inj(size_t(n) + 2);
  ITCCalculateConcentrations(t->bITCUnmixedNeck, t->ITCcellvolume,
                             t->ITCCellConcCorrFactor * t->ITCInicellconc,
                             t->ITCSyringConcCorrFactor * t->ITCsyringconc, t->ITCinjvol, n,
                             cell.data(), inj.data());
  for (int k = 1; k <= n + 1; ++k) {
    t->ITCcellconc[k] = static_cast<float>(cell[size_t(k)]);
    t->ITCinjconc[k] = static_cast<float>(inj[size_t(k)]);
  }
  for (int k = 1; k <= n; ++k)
    t->ppRData[1][k] = t->ITCcellconc[k] != 0 ? t->ITCinjconc[k + 1] / t->ITCcellconc[k] : 0.0f;
  t->FitLeftLim = t->ppRData[1][1];
  t->FitRightLim = t->ppRData[1][n];
  t->bIsActive = true;
  // The dummy data's limits are ± the noise: without noise they have no width to weight with,
  // and the heat calculation would report them as unreadable confidence limits.
  if (!(t->ExperimentalNoise > 0)) t->bWeightWithDataConfidenceLimit = false;
  if (!Evaluate(w, *t) || !path) return false;
  const float sigma = static_cast<float>(t->ExperimentalNoise);
  if (sigma > 0)
    for (int k = 1; k <= n; ++k) t->ppAFit[1][k] += gausdev(sigma);
  if (!MakeFolder(w, *t, files)) return false;
  platform::UnsyncedSaves unsynced;  // forced to disk by files
  const std::string name = t->ppDataFileNames[1];
  const std::string file = Folder(*t) + name;
  if (!WriteITCDatFile(file.c_str(), n, t->ppRData[1], t->ppAFit[1], t->ITCinjvol, t->ITCinjconc,
                       t->ITCcellconc)) {
    files.Remove();
    return false;
  }
  files.Add(file);
  files.StartSync({file});
  return LoadAndSave(w, path, t, {name}, ITC, CopyTitration, files);
}

}  // namespace
