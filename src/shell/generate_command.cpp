// Generate data (214): simulated data files of the current model, each loaded experiment the
// template of one file set. What is asked for each kind of experiment, which save dialog opens
// and which generator writes the files is one table.
//
// The multi-speed equilibrium kind, which asks no noise, uses the noise last entered in the run and
// 0.01 (the equilibrium default) until one is entered; the kinds without a generator of their own
// (electrophoresis, titration, surface binding and its light-scattering variant) are told "sorry,
// this function is not implemented yet" and the loop goes on.
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/conversions.h"
#include "numeric/decimal_text.h"
#include "numeric/messages.h"
#include "numeric/physical_ranges.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/open_file_filters.h"
#include "shell/state.h"

namespace {

constexpr const char* kGenerateCaption = "GENERATE DATA";
constexpr const char* kNotImplementedText = "sorry, this function is not implemented yet";
constexpr const char* kIsothermNotImplementedText = "simulate for ISOTHERM not implemented yet";
// Noise passed to the multi-speed generator before any noise was entered (OD).
constexpr float kGenerateDefaultNoise = 0.01f;

// The numbers a template's prompts fill.
enum class GenField { Conc, Viscosity, Density, Temperature, Rpm, Meniscus, Bottom, Noise, Dr,
                      Interval, Scans };

struct GenPrompt {
  GenField field;
  const char* text;
  float proposal;
};

struct GenAnswers {
  float conc = 1, viscosity = STANDARDVISCOSITY, density = STANDARDDENSITY, temperature = 20,
        rpm = 0, meniscus = 0, bottom = 0, noise = 0, dr = 0, interval = 0, scans = 0;
};

enum class GenCall { None, SedVel, DLS, SedEq, MultiSedEq };

struct GenerateKind {
  EXPERIMENTTYPE type;
  const char* question;  // %d: the slot; null: not asked
  std::span<const GenPrompt> prompts;
  const char* refusal;   // shown (caption "ERROR") after the prompts instead of generating
  bool asksAcceleration;
  const char* preset;    // the file buffer's proposal; null keeps its last content
  const char* saveTitle;
  GenCall call;
};

constexpr GenPrompt kConc{GenField::Conc, "total concentration", 1};
// Asked in tenths of the stored unit: the answer times 0.1 is the viscosity.
constexpr GenPrompt kViscosity{GenField::Viscosity, "buffer viscosity (cP)",
                               10 * STANDARDVISCOSITY};
constexpr GenPrompt kDensity{GenField::Density, "buffer density (g/ml)", STANDARDDENSITY};
constexpr GenPrompt kTemperature{GenField::Temperature, "temperature (C)", 20};

constexpr GenPrompt kVelocityPrompts[] = {
    kConc, kViscosity, kDensity, kTemperature,
    {GenField::Rpm, "rotor speed (rpm)", 50000},
    {GenField::Meniscus, "meniscus (cm)", 6.2f},
    {GenField::Bottom, "bottom (cm)", 7.2f},
    {GenField::Noise, "std of noise (OD)", 0.01f},
    {GenField::Dr, "density of points dr (cm)", 0.003f},
    {GenField::Interval, "time interval of scans (sec)", 500},
    {GenField::Scans, "number of simulated scans", 20},
};
constexpr GenPrompt kDlsPrompts[] = {
    kConc, kViscosity, kDensity, kTemperature, {GenField::Noise, "std of noise (OD)", 0.0001f},
};
constexpr GenPrompt kEquilibriumPrompts[] = {
    kConc, kDensity, kTemperature,
    {GenField::Rpm, "rotor speed (rpm)", 10000},
    {GenField::Meniscus, "meniscus (cm)", 6.8f},
    {GenField::Bottom, "bottom (cm)", 7.2f},
    {GenField::Noise, "std of noise (OD)", 0.01f},
    {GenField::Dr, "density of points dr (cm)", 0.001f},
};
constexpr GenPrompt kMultiSpeedPrompts[] = {kConc, kDensity, kTemperature};
constexpr GenPrompt kIsothermPrompts[] = {kConc};

constexpr GenerateKind kGenerateKinds[] = {
    {SEDVELOCITY, "generate AUC velocity data (set #%d)", kVelocityPrompts, nullptr, true,
     nullptr, "save generated velocity data as", GenCall::SedVel},
    {DLS, "generate DLS data (set #%d)", kDlsPrompts, nullptr, false, "0000x.dlsdat",
     "save generated DLS data as", GenCall::DLS},
    {SEDEQUILIBRIUM, "generate AUC equilibrium data (set #%d)", kEquilibriumPrompts, nullptr,
     false, "0000x.R01", "save generated equilibrium data as", GenCall::SedEq},
    {MULTISEDEQ, "generate AUC multi-sedeq data for template set #%d", kMultiSpeedPrompts, nullptr,
     false, "0000x.R01", "save generated equilibrium data with same name in new directory:",
     GenCall::MultiSedEq},
    {ISOTHERM, "generate ISOTHERM data (set #%d)", kIsothermPrompts, kIsothermNotImplementedText,
     false, nullptr, nullptr, GenCall::None},
    {SPRSOLCOMP, "generate solution competition data (using xp #%d as template)", {},
     kNotImplementedText, false, nullptr, nullptr, GenCall::None},
    {ANISOTROPY, "generate steady-state anisotropy data (using xp #%d as template)", {},
     kNotImplementedText, false, nullptr, nullptr, GenCall::None},
    {FLUORESCENCEBIND, "generate spectroscopy data (using xp #%d as template)", {},
     kNotImplementedText, false, nullptr, nullptr, GenCall::None},
    {ELECTROPHORESIS, nullptr, {}, kNotImplementedText, false, nullptr, nullptr, GenCall::None},
    {ITC, nullptr, {}, kNotImplementedText, false, nullptr, nullptr, GenCall::None},
    {SURFBIND, nullptr, {}, kNotImplementedText, false, nullptr, nullptr, GenCall::None},
    {LEBSISOTHERMXP, nullptr, {}, kNotImplementedText, false, nullptr, nullptr, GenCall::None},
};

const GenerateKind* GenerateKindOf(EXPERIMENTTYPE type) {
  for (const GenerateKind& k : kGenerateKinds)
    if (k.type == type) return &k;
  return nullptr;
}

float& GenFieldOf(GenAnswers& a, GenField f) {
  switch (f) {
    case GenField::Conc: return a.conc;
    case GenField::Viscosity: return a.viscosity;
    case GenField::Density: return a.density;
    case GenField::Temperature: return a.temperature;
    case GenField::Rpm: return a.rpm;
    case GenField::Meniscus: return a.meniscus;
    case GenField::Bottom: return a.bottom;
    case GenField::Noise: return a.noise;
    case GenField::Dr: return a.dr;
    case GenField::Interval: return a.interval;
    case GenField::Scans: return a.scans;
  }
  return a.conc;
}

bool AskGenerateYesNo(TXLAWindow* w, const char* text) {
  return platform::MessageBox(text, kGenerateCaption, platform::Buttons::YesNo,
                              platform::Icon::Question, w) == platform::Answer::Yes;
}

void TellGenerateError(TXLAWindow* w, const char* text) {
  platform::MessageBox(text, "ERROR", platform::Buttons::Ok, platform::Icon::Error, w);
}

// The buffer conditions of a template, stored once its temperature is known.
void StoreGenerateConditions(CExperiment& x, const GenAnswers& a) {
  x.xConcentrationFactor = a.conc;
  pfConcentration[1] = 1;
  x.fBufferDensity = a.density;
  x.fBufferViscosity = a.viscosity;
  x.fBufferRelativeViscosity = a.viscosity / STANDARDVISCOSITY;
  x.fAverageTemperature = a.temperature;
  x.fRT = (a.temperature + _ABSOLUTETEMPERATURE_) * _GASCONSTANT_;
  x.xBaseline = 0;
}

// Why a temperature typed for Generate Data is refused ("" when it is taken): a number from 0 C
// (the prompts take no negative number) up to what an experiment file holds.
std::string GenerateTemperatureRefusal(const std::string& text) {
  double v = 0;
  if (!WholeDecimal(text, &v) || !std::isfinite(static_cast<float>(v)) || v < 0)
    return "Invalid Entry: the temperature must be a number from 0 to " +
           ExactDecimal(kMaxTemperatureCelsius) + " C (\"" + text + "\" is not)";
  const std::string why = TemperatureRangeError("temperature", v);
  return why.empty() ? why : "Invalid Entry: " + why;
}

// Asks the prompts of a kind in order, storing what the table says after the temperature and the
// noise; false on Cancel.
bool AskGeneratePrompts(TXLAWindow* w, const GenerateKind& kind, CExperiment& x, GenAnswers& a,
                        float& lastNoise) {
  for (const GenPrompt& p : kind.prompts) {
    float v = p.proposal;
    // The temperature is written into every generated file, whose reader holds it to its
    // range: an entry that is no number, a negative one and one the file could not give back
    // are refused with the reason and asked again.
    const bool asked =
        p.field == GenField::Temperature
            ? GetCheckedFloat(w, &v, p.proposal, true, p.text, kGenerateCaption,
                              GenerateTemperatureRefusal)
            : GetPositiveFloat(w, &v, p.proposal, true, p.text, kGenerateCaption);
    if (!asked) return false;
    GenFieldOf(a, p.field) = p.field == GenField::Viscosity ? 0.1f * v : v;
    if (kind.type == ISOTHERM) continue;  // its one answer is not stored
    if (p.field == GenField::Temperature) StoreGenerateConditions(x, a);
    if (p.field == GenField::Noise) {
      lastNoise = v;
      if (kind.type == SEDVELOCITY || kind.type == SEDEQUILIBRIUM) {
        x.Meniscus = a.meniscus;
        x.Bottom = a.bottom;
      }
    }
  }
  return true;
}

// The save dialog of a kind on the shared block; on OK OutputFileName holds the choice.
bool AskGenerateFile(TXLAWindow* w, const GenerateKind& kind) {
  OpenFileBlock& block = w->OpenFileName;
  if (kind.preset) OutputFileName = kind.preset;
  block.spec.title = kind.saveTitle;
  std::vector<platform::FileFilter> filters;
  if (LoadFilters(kind.type, &filters)) block.spec.filters = filters;
  block.spec.initialName = OutputFileName;
  std::string chosen;
  if (!platform::SaveFileDialog(block.spec, chosen, w) || chosen.empty()) return false;
  OutputFileName = chosen;
  return true;
}

}  // namespace

void TXLAWindow::CmGenerate() {
  if (!bDiscreteDistribution) {
    if (!AskGenerateYesNo(this, "implemented only for discrete distribution - switch model?"))
      return;
    CmDiscreteDistribution();
  }
  bSimulateSeparateExperiments = true;
  CmFitParams();

  platform::SetCursor(platform::CursorShape::Wait);
  OpenFileName.flags = kOfnSaveAskExisting;
  OpenFileName.spec.multiSelect = false;
  OpenFileName.spec.defaultExt.clear();
  bSimulationOutput = true;

  float lastNoise = kGenerateDefaultNoise;
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* x = ExperimentInSlot(s);
    if (!x) continue;
    const GenerateKind* kind = GenerateKindOf(x->ExperimentType);
    if (!kind) continue;
    if (kind->question) {
      char question[160];
      std::snprintf(question, sizeof question, kind->question, s);
      if (!AskGenerateYesNo(this, question)) continue;
    }
    GenAnswers a;
    if (!AskGeneratePrompts(this, *kind, *x, a, lastNoise)) break;
    if (kind->refusal) {
      TellGenerateError(this, kind->refusal);
      continue;
    }
    float acceleration = -1;
    if (kind->asksAcceleration &&
        AskGenerateYesNo(this, "simulate with rotor acceleration phase?")) {
      float v = 200;
      if (GetPositiveFloat(this, &v, 200, true, "acceleration (rpm/sec)", kGenerateCaption))
        acceleration = v;
    }
    if (!AskGenerateFile(this, *kind)) break;
    const char* file = OutputFileName.c_str();
    switch (kind->call) {
      case GenCall::SedVel:
        x->GenerateSedVelData(this, false, a.dr, a.rpm, a.noise, a.interval, 0,
                              TruncToInt(a.scans), acceleration, file);
        break;
      case GenCall::DLS:
        x->GenerateDLSData(this, true, a.noise, file);
        break;
      case GenCall::SedEq:
        x->GenerateSedEqData(this, false, a.dr, a.rpm, a.noise, file);
        break;
      case GenCall::MultiSedEq:
        x->GenerateSedEqData(this, true, 0, 0, lastNoise, file);
        break;
      case GenCall::None:
        break;
    }
  }

  platform::SetCursor(platform::CursorShape::Arrow);
  OpenFileName.spec.initialName.clear();
  OpenFileName.flags = kOfnOpenMulti;
  OpenFileName.spec.multiSelect = true;
  OpenFileName.spec.defaultExt = "*";
  bSimulateSeparateExperiments = false;
}
