// Set-up of the five generated isotherm kinds: surface binding, surface competition, velocity
// isotherm, anisotropy and spectroscopy, one table row each and one common skeleton.
#include <cmath>
#include <cstdio>

#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "experiment/isotherm_file.h"
#include "experiment/last_directory.h"
#include "experiment/ragged_arrays.h"
#include "experiment/surfcomp_isotherm_file.h"
#include "explorer/generate.h"
#include "explorer/generate_internal.h"
#include "explorer/state.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/nrutil.h"
#include "platform/app_window.h"
#include "shell/state.h"

namespace {

using generate_detail::Ask;
using generate_detail::Tell;

// Chooses what SettingsFromOthers borrows from an experiment in a lower slot: kExtinction takes
// the three extinction coefficients only, while kAnisotropy and kSpectroscopy take the spectral
// changes as well. These two part ways only when the template sits in slot 1: kSpectroscopy then
// gets starting values of its own, and kAnisotropy keeps what the template has.
enum class FromOthers { kNone, kExtinction, kAnisotropy, kSpectroscopy };

// Row fills this by position, so a field added, removed or moved here has to be changed the same
// way in each of its rows.
struct IsothermKind {
  DATATYPE data;
  EXPERIMENTTYPE type;
  // Flags PrepareIsotherm raises for the kind; a null entry is skipped.
  bool* census[2];
  const char* base;
  const char* caption;
  const char* templateFile;
  const char* dialogMessage;
  // When false, the dialog is left out if bXPSimStandardParams is set, and the defaults from
  // PrepareIsotherm stand.
  bool dialogAlways;
  double noise;
  float pathlength;
  bool baselineZero;
  FromOthers fromOthers;
};

// The numbers are the ones the five entry functions at the end of the file pass in. Any number not
// listed falls through to the spectroscopy row.
IsothermKind Row(int which) {
  switch (which) {
    case 1016:
      return {SURFTITRATION, SURFBIND, {&bXpContainIsotherm, nullptr}, "SimSurfBindiso",
              "generate surface binding isotherm data", "template.surfiso",
              "please set noise, RU immobilized, and temperature", false, 1.0, 1.0f, true,
              FromOthers::kNone};
    case 1017:
      return {SURFCOMPISOTHERM, SPRSOLCOMP, {&bXpContainIsotherm, nullptr}, "SimSurfCompiso",
              "generate surface competition isotherm data", "simtemplate.siso",
              "please set noise, surface binding species, and temperature", false, 1.0, 1.0f,
              true, FromOthers::kNone};
    case 1013:
      return {SWISOTHERMDATA, ISOTHERM, {&bXpContainSVEL, nullptr}, "SimSViso",
              "generate SV isotherm data", "simtemplate.isotherm",
              "please set noise, isotherm type, buffer parameters, exinction coefficients, "
              "pathlength,etc.",
              true, 0.05, 1.2f, false, FromOthers::kExtinction};
    case 1014:
      return {ANISOTROPISOTHERM, ANISOTROPY, {&bXpContainAnisotropy, &bXpContainSpectroscopy},
              "SimAnisoiso", "generate anisotropy isotherm data", "simtemplate.faniso",
              "please set noise, signal and quenching coefficients, etc.", true, 0.01, 1.0f, false,
              FromOthers::kAnisotropy};
    default:  // 1015
      return {FLUORQUENCHISOTHERM, FLUORESCENCEBIND, {&bXpContainSpectroscopy, nullptr},
              "SimSpecoiso", "generate spectroscopy isotherm data", "simtemplate.siso",
              "please set noise, signal and quenching coefficients, etc.", true, 0.01, 1.0f, false,
              FromOthers::kSpectroscopy};
  }
}

// The experiment in the highest slot below the template that is no titration or surface one.
CExperiment* NearestSuitable() {
  // Searches downwards, so the closest earlier experiment wins: with the template in slot 4, an
  // ITC experiment in slot 3 and a velocity isotherm in slot 2, slot 2 is returned. Empty slots
  // are passed over.
  for (int s = iSIMTemplateXP - 1; s >= 1; --s) {
    CExperiment* x = ExperimentInSlot(s);
    if (x && x->ExperimentType != ITC && x->ExperimentType != SURFBIND &&
        x->ExperimentType != SPRSOLCOMP)
      return x;
  }
  return nullptr;
}

// Replaces both arrays with fresh ones indexed from 1 to NMAXSpectralChanges. It has to run before
// SettingsFromOthers, which writes into pSpectralChanges without checking it.
void SpectralChangesZero(CExperiment& t) {
  experiment_storage::FreeVec(t.pSpectralChanges);
  experiment_storage::FreeIVec(t.piFitSpectralChanges);
  t.pSpectralChanges = vector(1, NMAXSpectralChanges);
  t.piFitSpectralChanges = ivector(1, NMAXSpectralChanges);
  for (int k = 1; k <= NMAXSpectralChanges; ++k) t.pSpectralChanges[k] = 0, t.piFitSpectralChanges[k] = 0;
}

void CopyExtinction(CExperiment& t, const CExperiment& from) {
  t.xExtinctionCoeffA = from.xExtinctionCoeffA;
  t.xExtinctionCoeffB = from.xExtinctionCoeffB;
  t.xExtinctionCoeffC = from.xExtinctionCoeffC;
}

void SettingsFromOthers(CExperiment& t, FromOthers how) {
  if (how == FromOthers::kNone) return;
  // No slot lies below the template, so there is nothing to borrow: A starts at 1e6, B at 0, and
  // the first spectral change at half of A, 5e5.
  if (how == FromOthers::kSpectroscopy && iSIMTemplateXP < 2) {
    t.xExtinctionCoeffA = 1e6f;
    t.xExtinctionCoeffB = 0;
    t.pSpectralChanges[1] = 0.5f * t.xExtinctionCoeffA;
    return;
  }
  CExperiment* near = iSIMTemplateXP > 1 ? NearestSuitable() : nullptr;
  if (!near) return;
  CopyExtinction(t, *near);
  // The lender may have no spectral changes; the zeros set earlier then stay.
  if (how != FromOthers::kExtinction && near->pSpectralChanges)
    for (int k = 1; k <= NMAXSpectralChanges; ++k) t.pSpectralChanges[k] = near->pSpectralChanges[k];
}

// The per-experiment dialog with the kind's data-file name shown after the comment.
void KindDialog(platform::AppWindow* w, CExperiment& t, const IsothermKind& k) {
  // The dialog takes its file name from the experiment, so one-entry arrays are lent to the
  // template while it is open. Entries count from 1, hence two pointers with names[0] left null.
  char** names = new char*[2]();
  names[1] = new char[experiment_storage::kFileNameChars]();
  std::snprintf(names[1], experiment_storage::kFileNameChars, "%s", k.templateFile);
  int* order = ivector(1, 1);
  order[1] = 1;
  char** oldNames = t.ppDataFileNames;
  int* oldOrder = t.CTIMEORDER;
  t.ppDataFileNames = names;
  t.CTIMEORDER = order;
  Tell(w, k.dialogMessage, k.caption);
  generate_detail::ModifyTemplate(w);
  // The template's own arrays go back before the lent ones are deleted; otherwise it would keep
  // pointers to freed memory.
  t.ppDataFileNames = oldNames;
  t.CTIMEORDER = oldOrder;
  delete[] names[1];
  delete[] names;
  free_ivector(order, 1, 1);
}

// Calibration of a surface-competition template from an isotherm file; false when cancelled or
// unreadable (the template then stays without calibration).
bool ReadCalibration(platform::AppWindow* w, CExperiment& t, const char* caption) {
  // The suggested name is the experiment's own path with its extension replaced by .siso.
  PathParts p = SplitPath(SimSavePath);
  std::string path = p.drive + p.dir + p.name + ".siso";
  Tell(w, "enter filename of calibration surface isotherm raw isotherm txt file", caption);
  if (!generate_detail::SuggestPath(w, path)) return false;
  int n = 0, pretty = 0, calibN = 0;
  float *ca = nullptr, *cb = nullptr, *cc = nullptr, *sig = nullptr;
  float *pa = nullptr, *pb = nullptr, *pc = nullptr, *up = nullptr, *down = nullptr;
  float *calibConc = nullptr, *calibSig = nullptr;
  bool ax = false, bx = false, cx = false;
  std::vector<float> conc, signal;
  // The competition format is tested first because it carries a separate calibration set, taken
  // over as it stands. Any other file is read as a plain isotherm whose data points become the
  // calibration.
  if (IsSPRSurfCompIsothermFile(path.c_str())) {
    if (LoadSPRSurfCompIsothermFile(path.c_str(), &n, &ca, &cb, &cc, &sig, &ax, &bx, &cx, &pretty,
                                    &pa, &pb, &pc, &calibConc, &calibSig, &calibN) == 1)
      for (int j = 1; j <= calibN; ++j) conc.push_back(calibConc[j]), signal.push_back(calibSig[j]);
  } else if (LoadIsothermFile(path.c_str(), &n, &ca, &cb, &cc, &sig, &ax, &bx, &cx, &pretty, &pa,
                              &pb, &pc, &up, &down)) {
    const float* b = cb ? cb : ca;  // a file of one component gives its only column
    // Concentrations are scaled by 1e6 to the µM that Calibration holds, so 2e-6 in the file
    // becomes 2.
    for (int j = 1; b && sig && j <= n; ++j) conc.push_back(1e6f * b[j]), signal.push_back(sig[j]);
  }
  // Each group is freed with the count it was loaded with: n for the data, pretty for the curves,
  // calibN for the calibration. The pointers start null, so arrays that were not loaded are
  // skipped.
  for (float* v : {ca, cb, cc, sig, up, down}) if (v) free_vector(v, 1, n);
  for (float* v : {pa, pb, pc}) if (v) free_vector(v, 1, pretty);
  for (float* v : {calibConc, calibSig}) if (v) free_vector(v, 1, calibN);
  if (conc.empty()) return false;
  generate_detail::PutCalibration(t, {conc, signal});
  // This comes after the dialog and so overrides any coefficients entered there.
  t.xExtinctionCoeffA = t.xExtinctionCoeffB = t.xExtinctionCoeffC = 1e6f;
  return true;
}

void PrepareIsotherm(platform::AppWindow* w, int which) {
  const IsothermKind k = Row(which);
  for (bool* flag : k.census)
    if (flag) *flag = true;
  if (CommandWindow* c = Commands(w)) c->CmFitParams();
  // The path is asked for before the template is made, so cancelling here leaves no template to
  // remove.
  if (!generate_detail::ChooseExperimentPath(w, k.base)) return;
  if (!PrepareSimulationXp()) return;
  CExperiment& t = *pSIMParameterTemplateXP;
  t.DataType = k.data;
  t.ExperimentType = k.type;
  if (k.type == SPRSOLCOMP) {
    float species = 1;
    Ask(w, &species, "surface binding species: A(=1), B(=2), C(=3)?",
        "simulate surface competition isotherm xp");
    // Rounded down, so 2.7 selects B; at most one of the three flags ends up set. If the prompt is
    // cancelled, the preset 1 selects A.
    const int s = static_cast<int>(std::floor(species));
    t.SurfCompBindFreeA = s == 1;
    t.SurfCompBindFreeB = s == 2;
    t.SurfCompBindFreeC = s == 3;
  }
  t.ExperimentalNoise = k.noise;
  t.bBufferStandardConditionsWarned = true;
  t.Meniscus = t.Bottom = 0;
  if (k.baselineZero) t.xBaseline = 0;
  t.Pathlength = k.pathlength;
  t.fAverageTemperature = 20;
  // Derived from the temperature, so it must follow the line that sets it.
  generate_detail::SetRT(t);
  if (k.type == ISOTHERM) {
    t.fBufferDensity = 1.005f;
    t.fBufferViscosity = 0.00102f;
    // Uses the same viscosity as the line above; change the two together.
    t.fBufferRelativeViscosity = 0.00102f / STANDARDVISCOSITY;
    t.VBAR = 0.73f;
  }
  if (k.type == SURFBIND) {
    t.xExtinctionCoeffA = 100;  // RU immobilized: the dialog's extinction coefficient of A
    t.xExtinctionCoeffB = 1;
  }
  if (k.type == ANISOTROPY || k.type == FLUORESCENCEBIND) {
    SpectralChangesZero(t);
    t.bAnisotropyIsothermAveraging = k.type == ANISOTROPY;
    if (k.type == FLUORESCENCEBIND) {
      t.bNormalizeSpectroscopyData = true;
      t.bNoIsothermAveragingForSpectroscopy = true;
    }
  }
  // Runs before the dialog, so that the borrowed values appear there and can still be edited.
  SettingsFromOthers(t, k.fromOthers);
  if (k.dialogAlways || !bXPSimStandardParams) KindDialog(w, t, k);
  // The dialog may have changed B, so it is set back to 1.
  if (k.type == SURFBIND) t.xExtinctionCoeffB = 1;
  // Without a calibration the competition data could not be read back: abandoned.
  if (k.type == SPRSOLCOMP && !ReadCalibration(w, t, k.caption)) {
    Tell(w, "no calibration isotherm - generation abandoned", k.caption);
    // This deletes the template that t refers to, so nothing after it may use t.
    FinishWithoutSimulations(w);
  }
}

}  // namespace

namespace generate_detail {

// Copies the set out before releasing its arrays. A missing count or table gives an empty result.
// FinishSimulation calls this before CreateDummyDataStructures replaces the calibration arrays,
// and PutCalibration afterwards.
Calibration TakeCalibration(CExperiment& x) {
  Calibration c;
  const int m = x.CalibNDAT ? x.CalibNDAT[1] : 0;
  for (int j = 1; j <= m && x.ppCalibAnalyteConc && x.ppCalibAnalyteConc[1] && x.ppCalibSignal &&
                  x.ppCalibSignal[1];
       ++j) {
    c.conc.push_back(x.ppCalibAnalyteConc[1][j]);
    c.signal.push_back(x.ppCalibSignal[1][j]);
  }
  experiment_storage::FreeFloatRows(x.ppCalibAnalyteConc, 1);
  experiment_storage::FreeFloatRows(x.ppCalibSignal, 1);
  experiment_storage::FreeIVec(x.CalibNDAT);
  return c;
}

void PutCalibration(CExperiment& x, const Calibration& c) {
  // Called only to release the previous set; its result is dropped. An empty c therefore leaves
  // the experiment without calibration.
  TakeCalibration(x);
  const int m = static_cast<int>(c.conc.size());
  if (m < 1) return;
  x.CalibNDAT = ivector(1, 1);
  x.CalibNDAT[1] = m;
  x.ppCalibAnalyteConc = experiment_storage::NewTable<float>(1);
  x.ppCalibSignal = experiment_storage::NewTable<float>(1);
  x.ppCalibAnalyteConc[1] = vector(1, m);
  x.ppCalibSignal[1] = vector(1, m);
  for (int j = 1; j <= m; ++j) {
    // The tables count from 1 and the vectors from 0: j = 1 takes conc[0]. The count comes from
    // conc alone, so signal must be at least as long.
    x.ppCalibAnalyteConc[1][j] = c.conc[size_t(j - 1)];
    x.ppCalibSignal[1][j] = c.signal[size_t(j - 1)];
  }
}

}  // namespace generate_detail

void GetSurfBindIsoxpSimulationPrepared(platform::AppWindow* w) { PrepareIsotherm(w, 1016); }
void GetSurfCompIsoxpSimulationPrepared(platform::AppWindow* w) { PrepareIsotherm(w, 1017); }
void GetSVIsothermSimulationPrepared(platform::AppWindow* w) { PrepareIsotherm(w, 1013); }
void GetAnisoIsoxpSimulationPrepared(platform::AppWindow* w) { PrepareIsotherm(w, 1014); }
void GetSpectroscopyIsoxpSimulationPrepared(platform::AppWindow* w) { PrepareIsotherm(w, 1015); }
