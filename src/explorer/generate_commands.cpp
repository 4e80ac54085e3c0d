// The Generate commands, the template experiment, the titration set-up and the titration types.
// A titration template whose concentrations or sample volume lie outside their physical ranges
// (0 or negative, beyond 1 M or 1 l) abandons the generation with a message before anything is
// simulated or written, and the number of injections is refused above the most a titration can
// hold, at the prompt (999999 would pass it and fail later).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "experiment/last_directory.h"
#include "experiment/template_experiments.h"
#include "explorer/generate.h"
#include "explorer/volume_object.h"
#include "explorer/generate_internal.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "explorer/volume_prompts.h"
#include "itc/state.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/command_outcome.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {

// ---- Titration types: flag, direction and premix ratios, read both ways ----
struct TitrationType {
  int type;
  // A pointer to member, so the same row can test the flag in SimITCTypeFromFlags and set it in
  // TranslateSimITCConditions.
  bool CExperiment::*flag;
  const char* direction;
  float CExperiment::*cellRatio;     // receives SimITCmixcellratio (null: none)
  float CExperiment::*syringeRatio;  // receives SimITCmixsyringeratio (null: none)
};
// Row order is the priority when an experiment carries several flags. Types 7 and 8 use the same C
// to A field, but 7 puts it in the cell and 8 in the syringe; type 9 premixes both sides and so
// needs two different fields. A new row must keep SyringeHoldsComplex in step: it is true for the
// rows that name a syringe ratio.
constexpr TitrationType kTitrationTypes[] = {
    {1, &CExperiment::bITCTitrateAintoB, "A into B", nullptr, nullptr},
    {2, &CExperiment::bITCTitrateBintoA, "B into A", nullptr, nullptr},
    {3, &CExperiment::bITCTitrateCintoA, "C into A", nullptr, nullptr},
    {4, &CExperiment::bITCTitrateAintoC, "A into C", nullptr, nullptr},
    {5, &CExperiment::bITCTitrateBintoC, "B into C", nullptr, nullptr},
    {6, &CExperiment::bITCTitrateCintoB, "C into B", nullptr, nullptr},
    {7, &CExperiment::bITCTitrateBintoAC, "B into AC", &CExperiment::ITCTripleIniCtoARatio, nullptr},
    {8, &CExperiment::bITCTitrateACintoB, "AC into B", nullptr, &CExperiment::ITCTripleIniCtoARatio},
    {9, &CExperiment::bITCTitrateBCintoAC, "BC into AC", &CExperiment::ITCTripleIniCtoARatio,
     &CExperiment::ITCTripleIniCtoBSyringeRatio},
    {10, &CExperiment::bITCTitrateBCintoA, "BC into A", nullptr, &CExperiment::ITCTripleIniCtoBRatio},
    {11, &CExperiment::bITCTitrateAintoBC, "A into BC", &CExperiment::ITCTripleIniCtoBRatio, nullptr},
    {12, &CExperiment::bITCTitrateCintoAB, "C into AB", &CExperiment::ITCTripleIniBtoARatio, nullptr},
    {13, &CExperiment::bITCTitrateABintoC, "AB into C", nullptr, &CExperiment::ITCTripleIniBtoARatio},
};

// Null for a number without a row; callers then give an empty direction or leave all the flags
// cleared.
const TitrationType* TypeRow(int type) {
  for (const TitrationType& t : kTitrationTypes)
    if (t.type == type) return &t;
  return nullptr;
}

constexpr const char* kComplexInSyringe =
    "Attention - this isotherm plot does not account for heat of dilution of pre-formed complex "
    "in syringe.\nIt will be considered in the simulated ITC data, though.  ";
constexpr const char* kSetFull = "maximum # of experiments reached - cannot generate an experiment";
// Largest concentration (uM) and cell volume (ul) of a titration to simulate: 1 M and 1 l.
constexpr float kMaxTitrationMicromolar = 1e6f;
// Both limits are inclusive and are compared with the template's own units, before the conversion
// to molar.
constexpr float kMaxCellMicrolitres = 1e6f;

// The concentrations and cell volume of a titration template within their physical ranges: ""
// when they are, else the refusal.
std::string TitrationTemplateError(const CExperiment& t) {
  // Written as a test for the good range, so that NaN, for which both comparisons are false, is
  // refused as well.
  const auto concentration = [](float c) { return c > 0 && c <= kMaxTitrationMicromolar; };
  if (!concentration(t.ITCsyringconc))
    return "the syringe concentration must lie above 0 and at most 1e6 uM (1 M)";
  // Unlike the syringe, the cell may start at 0. The negated form again refuses NaN.
  if (!(t.ITCInicellconc >= 0 && t.ITCInicellconc <= kMaxTitrationMicromolar))
    return "the cell concentration must lie from 0 to 1e6 uM (1 M)";
  // A volume of 0 has to stop here because the settings step later divides the total syringe
  // volume by it.
  if (!(t.ITCcellvolume > 0 && t.ITCcellvolume <= kMaxCellMicrolitres))
    return "the sample volume must lie above 0 and at most 1e6 ul (1 l)";
  return "";
}

// Titration settings of command 579 once its template exists; false (after a message) when the
// template's values are out of range.
bool ApplyGeneratorTitrationSettings(platform::AppWindow* w, CExperiment& t) {
  using generate_detail::Ask;
  // Checked before any SimITC setting is touched, so a refused template leaves the previous
  // generator settings as they were. The caller removes the template when this returns false.
  const std::string refused = TitrationTemplateError(t);
  if (!refused.empty()) {
    generate_detail::Tell(w, refused + " - generation abandoned", "Input Error");
    return false;
  }
  // A 1400 µl cell gives 18.67 µl, rounded down to 18.6 µl.
  SimITCInjVols = generate_math::InjectionVolume(t.ITCcellvolume);
  // The template holds µM and the SimITC settings hold M: 100 µM becomes 1e-4.
  // TranslateSimITCConditions multiplies by 1e6 on the way back, so both factors must change
  // together.
  SimITCsyringconc = 1e-6f * t.ITCsyringconc;
  SimITCcellconc = 1e-6f * t.ITCInicellconc;
  SimITCmixcellratio = SimITCmixsyringeratio = 0;
  // With standard parameters no prompt appears, and the stored volume fraction and number of
  // injections are used as they are.
  if (!bXPSimStandardParams) {
    const float V = t.ITCcellvolume;
    // The setting is stored as a fraction of the cell volume, so it carries over to a cell of
    // another size. With a fraction of 0.2 and a 1400 µl cell the prompt proposes 280 µl; an
    // answer of 350 µl stores 0.25.
    float total = SimITCtotinjfraction * V;
    // A refused volume keeps the previous one.
    if (AskSyringeVolume(w, &total, total, V, "total syringe volume", ""))
      SimITCtotinjfraction = total / V;
    // The prompt edits a float, so the integer setting goes through a copy and stays unchanged on
    // cancel or refusal.
    float n = static_cast<float>(SimITCnInjections);
    if (Ask(w, &n, "# of injections (>= 2)")) {
      // The range is tested before the conversion to int, so a huge or NaN entry never reaches the
      // cast. A fraction is dropped: 20.7 gives 20.
      if (n >= 2 && n <= kITCMaxInjections)
        SimITCnInjections = static_cast<int>(std::floor(n));
      else
        generate_detail::Tell(w, PrintfText("from 2 to %d injections can be simulated - kept the "
                                            "previous number",
                                            kITCMaxInjections));
    }
  }
  // Read after the template dialog, so a direction chosen there decides the type. If no flag is
  // set, the type of the previous generation stays.
  SimITCTypeFromFlags(t);
  if (SyringeHoldsComplex(SimITCtype)) generate_detail::Tell(w, kComplexInSyringe);
  return true;
}

bool TwoComponent() { return IsTwoComponentInteractingSystem(); }
// Three-component systems count only with one of these two triple models; other three-component
// models get no generator.
bool TwoOrTripleComponent() {
  return IsTwoComponentInteractingSystem() ||
         (IsThreeComponentInteractingSystem() && (bHetABCTriple || bHetABC_comp));
}

struct GenerateCommand {
  int id;
  bool (*condition)();
  void (*prepare)(platform::AppWindow*);
};
// Titration (579) and equilibrium (581) also accept the triple models; the other commands need a
// two-component system. CmGenerate takes the condition and the preparation from the matching row.
constexpr GenerateCommand kCommands[] = {
    {579, TwoOrTripleComponent, GetITCxpSimulationPrepared},
    {581, TwoOrTripleComponent, GetSESimulationPrepared},
    {1012, TwoComponent, GetSVSimulationPrepared},
    {1013, TwoComponent, GetSVIsothermSimulationPrepared},
    {1014, TwoComponent, GetAnisoIsoxpSimulationPrepared},
    {1015, TwoComponent, GetSpectroscopyIsoxpSimulationPrepared},
    {1016, TwoComponent, GetSurfBindIsoxpSimulationPrepared},
    {1017, TwoComponent, GetSurfCompIsoxpSimulationPrepared},
};

// Slots run from 1 to iMaxExp inclusive. The array is allocated first because it is indexed right
// after.
bool SetHasFreeSlot() {
  AllocateExperimentArray();
  for (int s = 1; s <= iMaxExp; ++s)
    if (!ppAllExperiments[s]) return true;
  return false;
}

}  // namespace

// ---- Shared helpers ----

namespace generate_detail {

// The dialog edits a fixed buffer in place, so a proposal longer than kPathChars is cut. On cancel
// the caller's path is unchanged; an empty answer counts as a refusal.
bool SuggestPath(platform::AppWindow* w, std::string& path) {
  if (!w) return false;
  std::vector<char> buffer(experiment_storage::kPathChars, '\0');
  std::snprintf(buffer.data(), buffer.size(), "%s", path.c_str());
  if (!w->SuggestASavePath(buffer.data(), static_cast<int>(buffer.size()), kSaveGeneratedTitle,
                           "xp"))
    return false;
  path = buffer.data();
  return !path.empty();
}

// Sets SimConfigName before the dialog and SimSavePath after it is accepted, so a cancel leaves
// the earlier save path standing.
bool ChooseExperimentPath(platform::AppWindow* w, const char* base) {
  std::string proposal;
  // A folder that cannot be made leaves an empty proposal for the dialog, and no configuration
  // for the generation (not an earlier generation's, nor an empty name to save to).
  if (!PrepareConfigPaths(w, SimConfigName, proposal, base)) {
    proposal.clear();
    SimConfigName.clear();
  }
  if (!SuggestPath(w, proposal)) {
    DropGenerationFolder();  // cancelled: nothing of the generation stays
    return false;
  }
  SimSavePath = proposal;
  return true;
}

// Runs the ordinary modify command on the template's slot, silenced for the duration of the call.
// The flag is shared state and must be cleared again, or later additions would stay silenced.
void ModifyTemplate(platform::AppWindow* w) {
  if (!w || !pSIMParameterTemplateXP) return;
  bAddExperimentSILENCED = true;
  Commands(w)->CmModifyExperiment(iSIMTemplateXP);
  bAddExperimentSILENCED = false;
}

void Tell(platform::AppWindow* w, const std::string& text, const char* caption) {
  platform::MessageBox(text, caption ? caption : "", platform::Buttons::Ok, platform::Icon::None,
                       AsPlatformWindow(w));
}

// The current value serves as the proposal and is overwritten with the answer, so it must be
// initialised before the call.
bool Ask(platform::AppWindow* w, float* value, const char* prompt, const char* caption) {
  return GetFloat(AsPlatformWindow(w), value, *value, true, prompt, caption ? caption : "");
}

// Converts the temperature from °C to kelvin before multiplying: 25 °C counts as about 298 K. Call
// it after fAverageTemperature is set.
void SetRT(CExperiment& x) {
  x.fRT = (x.fAverageTemperature + _ABSOLUTETEMPERATURE_) * _GASCONSTANT_;
}

}  // namespace generate_detail

// ---- Titration types ----

const char* TitrationDirection(int type) {
  const TitrationType* row = TypeRow(type);
  return row ? row->direction : "";
}

// These are the directions with two letters before "into" in the table: AC, BC, BC and AB.
bool SyringeHoldsComplex(int type) { return type == 8 || type == 9 || type == 10 || type == 13; }

void SimITCTypeFromFlags(const CExperiment& x) {
  // Cleared first, so a type without a premix does not inherit the ratio of an earlier one.
  SimITCmixcellratio = SimITCmixsyringeratio = 0;
  for (const TitrationType& t : kTitrationTypes) {
    if (!(x.*t.flag)) continue;
    // For example, the "B into AC" flag with a C to A ratio of 1.5 gives type 7, cell ratio 1.5
    // and syringe ratio 0.
    SimITCtype = t.type;
    if (t.cellRatio) SimITCmixcellratio = x.*t.cellRatio;
    if (t.syringeRatio) SimITCmixsyringeratio = x.*t.syringeRatio;
    return;
  }
}

// The reverse of SimITCTypeFromFlags, plus the concentrations converted from M back to µM.
void TranslateSimITCConditions(CExperiment* x) {
  if (!x) return;
  x->ITCsyringconc = 1e6f * SimITCsyringconc;
  // The reference concentration follows the syringe concentration, as in a freshly prepared
  // titration template.
  x->ITCsyingeconcIniRef = x->ITCsyringconc;
  x->ITCInicellconc = 1e6f * SimITCcellconc;
  // All flags are cleared before one is set, because the reader takes the first set flag and a
  // leftover one could win. A type without a row leaves none set.
  for (const TitrationType& t : kTitrationTypes) x->*t.flag = false;
  if (const TitrationType* row = TypeRow(SimITCtype)) {
    x->*row->flag = true;
    // Ratios that the row does not name keep their values in x.
    if (row->cellRatio) x->*row->cellRatio = SimITCmixcellratio;
    if (row->syringeRatio) x->*row->syringeRatio = SimITCmixsyringeratio;
  }
}

// ---- Template ----

bool GenerationPending() { return pSIMParameterTemplateXP != nullptr; }

// The slot, the experiment's number, the template pointer and its index are set together and must
// stay in agreement. The new experiment is reached through both its slot and the template pointer,
// so abandoning has to clear both.
bool PrepareSimulationXp() {
  AllocateExperimentArray();
  for (int s = 1; s <= iMaxExp; ++s) {
    if (ppAllExperiments[s]) continue;
    auto* t = new CExperiment();
    ppAllExperiments[s] = t;
    t->iExperimentNumber = s;
    pSIMParameterTemplateXP = t;
    iSIMTemplateXP = s;
    return true;
  }
  return false;
}

// The path is asked for first, so a cancelled dialog returns before a template exists. The values
// set here are starting values for the modify dialog, which opens last.
void GetITCxpSimulationPrepared(platform::AppWindow* w) {
  if (!generate_detail::ChooseExperimentPath(w, "SimITC")) return;
  if (!PrepareSimulationXp()) return;
  CExperiment& t = *pSIMParameterTemplateXP;
  t.DataType = TITRATION;
  t.ExperimentType = ITC;
  t.bBufferStandardConditionsWarned = true;
  t.ITCsyringconc = t.ITCsyingeconcIniRef = 100;  // µM
  t.ITCInicellconc = 10;                          // µM
  t.ITCcellvolume = 1400;                         // µl
  t.bITCTitrateAintoB = true;
  t.bIsActive = true;
  t.ExperimentalNoise = 100;
  t.blocalAutoVaryBaseline = true;
  t.fAverageTemperature = 25;
  // Needs the temperature assigned just above.
  generate_detail::SetRT(t);
  generate_detail::ModifyTemplate(w);
}

// Gives up a pending generation first, which frees its slot for the new template. From the moment
// the template exists, each failure goes through FinishWithoutSimulations, so no half-made
// template remains in the set.
bool AfterthoughtPrepareSimulation(platform::AppWindow* w, CExperiment* source) {
  if (!source) return false;
  if (GenerationPending()) FinishWithoutSimulations(w);
  if (!PrepareSimulationXp()) {
    generate_detail::Tell(w, kSetFull);
    return false;
  }
  CExperiment& t = *pSIMParameterTemplateXP;
  // Brings over parameters without data or plots, which is why the equilibrium and velocity kinds
  // build their own scans further down.
  CopyXpParametersButNoDataNoPlots(source, &t);
  // Kinds with a generator: base name, and whether scans are built.
  enum class Extra { kNone, kCalibration, kEquilibriumScans, kVelocityScans };
  struct Branch {
    bool (*matches)(const CExperiment&);
    const char* base;
    Extra extra;
  };
  // The lambdas capture nothing, so they convert to plain function pointers. They test the copied
  // template, not the source. A kind that matches no row is refused.
  static constexpr Branch kBranches[] = {
      {[](const CExperiment& x) { return x.DataType == SURFCOMPISOTHERM && x.ExperimentType == SPRSOLCOMP; },
       "SimSurfCompiso", Extra::kCalibration},
      {[](const CExperiment& x) { return x.ExperimentType == ISOTHERM; }, "SimSViso", Extra::kNone},
      {[](const CExperiment& x) { return x.ExperimentType == SEDEQUILIBRIUM || x.ExperimentType == MULTISEDEQ; },
       "SimSE", Extra::kEquilibriumScans},
      {[](const CExperiment& x) { return x.DataType == ABSORBANCE && x.ExperimentType == SEDVELOCITY; },
       "SimSV", Extra::kVelocityScans},
      {[](const CExperiment& x) { return x.DataType == ANISOTROPISOTHERM && x.ExperimentType == ANISOTROPY; },
       "SimAnisoiso", Extra::kNone},
      {[](const CExperiment& x) { return x.DataType == FLUORQUENCHISOTHERM && x.ExperimentType == FLUORESCENCEBIND; },
       "SimSpecoiso", Extra::kNone},
      {[](const CExperiment& x) { return x.DataType == TITRATION && x.ExperimentType == ITC; },
       "SimITC", Extra::kNone},
  };
  const Branch* branch = nullptr;
  for (const Branch& b : kBranches)
    if (b.matches(t)) {
      branch = &b;
      break;
    }
  if (!branch) {
    generate_detail::Tell(w, "no generator for experiments of this kind - generation abandoned");
    FinishWithoutSimulations(w);
    return false;
  }
  if (!generate_detail::ChooseExperimentPath(w, branch->base)) {
    FinishWithoutSimulations(w);
    return false;
  }
  if (branch->extra == Extra::kCalibration) {
    // Kept from the source: a new calibration is not read here; the source's stays.
  } else if (branch->extra != Extra::kNone) {
    const bool velocity = branch->extra == Extra::kVelocityScans;
    const int nfiles = source->NFILES;
    // The grid reaches 0.01 cm past both ends: a meniscus of 6.0 and a bottom of 7.2 cm span 1.22
    // cm, about 1220 points at 0.001 cm. The interval must equal the step that fills the radii
    // below.
    const int n = generate_math::RadialPoints(source->Meniscus, source->Bottom, 0.001);
    // Asked before the scans are allocated. The counts are multiplied as doubles, so a large
    // product cannot overflow an int.
    const std::string tooLarge = generate_detail::GenerationMemoryRefusal(
        PrintfText("an experiment of %d scans of %d points", nfiles, n),
        double(nfiles) * double(n), generate_detail::GenerationStage::kTemplate,
        generate_detail::ConcentrationPlaneBytes());
    if (!tooLarge.empty()) {
      generate_detail::Tell(w, tooLarge);
      FinishWithoutSimulations(w);
      return false;
    }
    // At least one scan and two radii are required; a failed allocation ends the same way.
    if (nfiles < 1 || n < 2 || !t.CreateDummyDataStructures(nfiles, n, nullptr, nullptr, nullptr)) {
      generate_detail::Tell(w, "the experiment has no scans to simulate - generation abandoned");
      FinishWithoutSimulations(w);
      return false;
    }
    // Scans and points are both counted from 1.
    for (int i = 1; i <= t.NFILES; ++i) {
      float r = source->Meniscus - 0.01f;
      for (int j = 1; j <= n; ++j, r += 0.001f) t.ppRData[i][j] = r;
      XLAPARAMETER& h = t.pAllParams[i];
      // A source without scan headers falls back to 20 degrees and rotor speed 0.
      const XLAPARAMETER* s = source->pAllParams ? &source->pAllParams[i] : nullptr;
      std::snprintf(h.commentline, sizeof h.commentline, "synthetic");
      h.cell = 1;
      h.Temperature = s ? s->Temperature : 20;
      h.Omega = s ? s->Omega : 0;
      h.Wavelength = 100;
      h.nAverages = 1;
      h.nPoints = n;
      h.ScanType = 'R';
      h.couldreadftime = 0;
      // Velocity scans keep the source's times and acceleration, so the simulation falls on the
      // same schedule as the copied run.
      if (velocity && s) {
        h.ElapsedSeconds = s->ElapsedSeconds;
        h.OmegaSquareT = s->OmegaSquareT;
        h.RealTime = s->RealTime;
        h.Accelerationdwdt = s->Accelerationdwdt;
        h.AccelerationTime = s->AccelerationTime;
      } else {
        // Rotor speed goes from rpm to rad/s, and the scan is placed at 100000 s. At 10000 rpm
        // omega is about 1047 rad/s, so omega squared times t is about 1.1e11. A velocity source
        // without headers also lands here, with 0.
        const double omega = 2 * M_PI * h.Omega / 60;
        h.ElapsedSeconds = h.RealTime = 100000;
        h.OmegaSquareT = omega * omega * 100000;
      }
    }
    // These calls come after the loop, once all the scans have their radii and headers.
    t.MakeCommonData();
    t.SetFitLeftLimIndices();
    t.SetFitRightLimIndices();
  }
  t.bIsActive = false;  // dummy data: no run or fit takes it until the finishing
  return true;
}

// ---- Commands ----

bool CmGenerate(platform::AppWindow* w, int id) {
  const GenerateCommand* c = nullptr;
  for (const GenerateCommand& k : kCommands)
    if (k.id == id) c = &k;
  // False means the id belongs to another handler. From here on the result is true even when the
  // command is refused or abandoned, since it has been dealt with.
  if (!c) return false;
  if (!c->condition()) return true;
  // A generation still waiting for its hand-back is abandoned first.
  if (GenerationPending()) FinishWithoutSimulations(w);
  // Tested after the pending generation is dropped, so a set whose last slot was held by that
  // template still has room.
  if (!SetHasFreeSlot()) {
    generate_detail::Tell(w, kSetFull);
    platform::ReportCommandFailure(kSetFull);
    return true;
  }
  c->prepare(w);
  // Preparations return nothing; a null template is how they report that they ended early.
  if (!pSIMParameterTemplateXP) return true;
  // Titration alone has these extra settings, and they must be read after the preparation because
  // its dialog may change the concentrations, the volume and the direction.
  if (id == 579 && !ApplyGeneratorTitrationSettings(w, *pSIMParameterTemplateXP)) {
    FinishWithoutSimulations(w);
    return true;
  }
  if (IsTwoComponentInteractingSystem()) {
    // The plane and the finishing within the memory budget, or nothing made (the volume checks
    // its own once its resolution is chosen).
    const std::string tooLarge = generate_detail::GenerationMemoryRefusal(
        "", generate_detail::GenerationPoints(*pSIMParameterTemplateXP),
        generate_detail::GenerationStage::kPlane, generate_detail::ConcentrationPlaneBytes());
    if (!tooLarge.empty()) {
      generate_detail::Tell(w, tooLarge);
      FinishWithoutSimulations(w);
      return true;
    }
    // Opens the plane on the template; the point count and the concentration arrays are passed for
    // the series it hands back.
    SetupGraphic2compIsothermConcs(w, pSIMParameterTemplateXP, &iSIMnpoints, ppSIMcavecs,
                                   ppSIMcbvecs, ppSIMccvecs);
    // Its data are dummies: no run or fit takes it until the finishing activates it.
    pSIMParameterTemplateXP->bIsActive = false;
  } else {
    SetupGraphic3compIsothermConcs(w, pSIMParameterTemplateXP, &iSIMnpoints, ppSIMcavecs,
                                   ppSIMcbvecs, ppSIMccvecs);
    // The pointer is tested again because the three-component set-up can end the generation
    // itself, leaving no template.
    if (pSIMParameterTemplateXP) pSIMParameterTemplateXP->bIsActive = false;
  }
  return true;
}
