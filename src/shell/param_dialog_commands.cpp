// Commands 515, 713, 551 and 165 and the pre-check of floating flags. Prompt texts are built as
// strings, so a long data file name cannot overrun them. A typed experiment number that names no
// loaded experiment is not used: the prompt asks again.
#include "shell/param_dialog_commands.h"

#include <cmath>
#include <string>
#include <vector>

#include "dialogs/concentration_links.h"
#include "dialogs/param_rows.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

constexpr int kConcLinkPreference = 4;  // entry of bAlwaysConcLinkButtonEntry in the preferences

// An answer other than Yes counts as no.
bool Yes(TXLAWindow* w, const char* question, const char* caption) {
  return platform::MessageBox(question, caption, platform::Buttons::YesNo, platform::Icon::None,
                              w) == platform::Answer::Yes;
}

// Null for an empty slot and for an inactive experiment alike; the loops here use it to stop at
// the first such slot.
CExperiment* ActiveInSlot(int s) {
  CExperiment* x = ExperimentInSlot(s);
  return x && x->bIsActive ? x : nullptr;
}

// The interaction models' prompt sequence: experiment numbers, each initialised in turn.
void AskExperimentNumbers(TXLAWindow* w) {
  // k is the number offered next. Accepting 1 initialises experiment 1 and offers 2; typing 3
  // instead continues with 4. The loop ends when the offered slot is inactive or past iMaxExp, or
  // on Cancel, which keeps what was initialised before.
  float k = 1;
  while (std::floor(k) <= float(iMaxExp) && ActiveInSlot(FloorToInt(k))) {
    float typed = k;
    if (!GetCount(w, &typed, k, true, "Experiment #", "Initialize Local Parameters")) return;
    const int e = FloorToInt(typed);
    // Zero initialises nothing and makes the next offer 1 again.
    if (e != 0) {
      if (e < 1 || e > iMaxExp || !ExperimentInSlot(e)) continue;
      InitializeSedEqABC(w, e);
    }
    k = typed + 1;
  }
}

// The loading concentration (entry 1) of experiment k; false after Cancel.
bool AskLoadingConcentration(TXLAWindow* w, int k) {
  CExperiment* x = ExperimentInSlot(k);
  // Having nothing to ask is not a Cancel, so the caller's loop goes on to the next experiment.
  if (!x || !x->pLocalConcentrations) return true;
  const std::string caption = "Experiment #" + std::to_string(k);
  return GetFloat(w, &x->pLocalConcentrations[1], x->pLocalConcentrations[1], true,
                  "Loading Concentration", caption.c_str());
}

bool TakesPartInNonParti(const CExperiment& x) {
  return x.ExperimentType == SEDVELOCITY || x.ExperimentType == DLS ||
         x.ExperimentType == SEDEQUILIBRIUM || x.ExperimentType == MULTISEDEQ;
}

// The floating flags one census condition clears.
struct CensusRule {
  // A pointer, because the table is built once while the census changes with the loaded data: the
  // value is read at each check.
  bool* condition;
  std::vector<StateRef> flags;
};

// Built on the first call and kept. The flags listed are cleared while the condition is false,
// that is, while no experiment of that kind is loaded.
const std::vector<CensusRule>& CensusRules() {
  static const std::vector<CensusRule> rules = [] {
    std::vector<CensusRule> r;
    // Enthalpies: titration data only (the rule holds while they are absent).
    r.push_back({&bXpContainITC,
                 {VaryHetEnthalpyAB, VaryHetEnthalpyAAB, VaryHetEnthalpyAA, VaryHetEnthalpyBB,
                  VaryHetEnthalpyAABB, VaryHetEnthalpyAC, VaryHetEnthalpyddABC,
                  VaryHetEnthalpyAB2AB, VaryHetEnthalpyABB, VaryHetEnthalphyAB2Cratio,
                  VaryHetEnthalpyBABC, VaryHetEnthalpyBC, VaryHetEnthalpyCBAB,
                  VaryHetEnthalpydCBABC}});
    // Sedimentation coefficients and what only velocity data determine.
    r.push_back({&bXpContainSVEL,
                 {piVarySed[1], piVarySed[2], piVarySed[3], piVarySed[4], Varykcdeps,
                  VarykcdepSedcoeff, VarySedMo, VarySedDi, bFitNonPartiS, bFitNonPartiVbar,
                  VarySedMo148, VarySedTe148, VarySedOct148, VarySHetA, VarySHetB, VarySHetAB,
                  VarySHetAA, VarySHetBB, VarySHetAAB, VarySHetAABB, VarySHetC, VarySHetAC,
                  VarySHetABC, VarySHetAB2AB, VarySHetABB, VarySHetAB2Cratio, VarySHetBABC,
                  VarySHetBC, VarySHetCBAB, VarySHetCBABC}});
    return r;
  }();
  return rules;
}

// The opposite sense to CensusRule: the flags are cleared while the condition is true, when all
// data are of the one kind.
struct AllOfRule {
  bool* all;
  std::vector<StateRef> flags;
};

// With titration data alone, for example, neither the masses nor the rate constants stay floating,
// whereas equilibrium data alone clear only the rate constants.
const std::vector<AllOfRule>& AllOfRules() {
  static const std::vector<AllOfRule> rules = {
      {&bAllXpEquilibrium,
       {VarylogHetkoff, VarylogHetkoff2, VarylogHetkoffABCdissoCcoop, VarylogHetkoffABCdissoBcoop,
        VarylogHetkoffAC}},
      {&bAllXpITC,
       {VaryMassA, VaryMassB, VaryMassC, VarylogHetkoff, VarylogHetkoff2,
        VarylogHetkoffABCdissoCcoop, VarylogHetkoffABCdissoBcoop, VarylogHetkoffAC}},
      {&bAllXpDLS,
       {VarylogHetkoff, VarylogHetkoff2, VarylogHetkoffABCdissoCcoop, VarylogHetkoffABCdissoBcoop,
        VarylogHetkoffAC}},
      {&bAllXpIsotherm, {VarylogHetkoff, VarylogHetkoff2}},
  };
  return rules;
}

}  // namespace

// Flags are only ever cleared, so the order of the rules does not matter and a second run changes
// nothing. A flag cleared here does not come back when suitable data are loaded later.
void PreCheckFloatingParamsForXps() {
  for (const CensusRule& r : CensusRules())
    if (!*r.condition)
      for (const StateRef& f : r.flags) f.Set(0);
  for (const AllOfRule& r : AllOfRules())
    if (*r.all)
      for (const StateRef& f : r.flags) f.Set(0);
}

void TXLAWindow::CmInitializeParams() {
  const int n = GetNExpAllocated();
  if (IsInteractingSystem()) {
    const char* caption = "Show Concentration and Link Buttons";
    // A lone experiment needs no question about its number.
    if (n == 1 && ExperimentInSlot(1)) {
      InitializeSedEqABC(this, 1);
    } else {
      // The offer is made only while the buttons are neither shown nor already preferred.
      // Equilibrium data count only under mass conservation; velocity or DLS data suffice by
      // themselves.
      if (!bShowConcLinkButtons && !bAlwaysConcLinkButtonEntry &&
          ((bSedEqMassConservation && bXpContainEquilibrium) || bXpContainSVEL || bXpContainDLS)) {
        bAlwaysConcLinkButtonEntry =
            Yes(this, "show buttons instead of input dialog sequence?", caption);
        // The choice above already holds for this session; this asks whether to store it, and a No
        // to the buttons can be stored as well (as 0).
        if (Yes(this, "save in preferences?", caption))
          ChangeIniParams(kConcLinkPreference, bAlwaysConcLinkButtonEntry ? 1 : 0);
      }
      if (bSedEqMassConservation && bAlwaysConcLinkButtonEntry && !bShowConcLinkButtons &&
          (bXpContainEquilibrium || bXpContainSVEL || bXpContainDLS))
        CmShowConcLinkButtons();
      else
        AskExperimentNumbers(this);
    }
  } else if (bNonIdealSedimentation || bSpeciesMassBalance) {
    if (n == 1 && ExperimentInSlot(1))
      AskLoadingConcentration(this, 1);
    else
      for (int k = 1; k <= iMaxExp && ActiveInSlot(k); ++k)
        if (!AskLoadingConcentration(this, k)) break;
  }
  // Set on every path, also after a Cancel and for models that have nothing to ask.
  bParamsInitialized = true;
}

void TXLAWindow::CmLocalConcNonParti() {
  if (!bWithNonPartiSpec || !IsInteractingSystem()) return;
  // For these models the extra concentration is not asked for but set to zero.
  const bool none = bIASingleSpec || bConfChangeKin;
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* x = ActiveInSlot(s);
    // Stops at the first empty or inactive slot, so later slots are reached only if active
    // experiments fill the ones before them.
    if (!x) break;
    if (!TakesPartInNonParti(*x) || !x->ppMultiLocalExtraConcs) continue;
    // Equilibrium data without mass conservation have one concentration per scan: a set of 3 files
    // gives 3 prompts, each naming its file. In all other cases entry [1][1] serves the whole
    // experiment.
    const bool perFile = (x->ExperimentType == SEDEQUILIBRIUM || x->ExperimentType == MULTISEDEQ) &&
                         !bSedEqMassConservation;
    const int files = perFile ? x->NFILES : 1;
    for (int f = 1; f <= files; ++f) {
      // A reference, so that the zero or the typed value goes straight into the experiment.
      float& c = x->ppMultiLocalExtraConcs[f][1];
      if (none) {
        c = 0;
        continue;
      }
      std::string prompt = "exp #" + std::to_string(s);
      if (perFile) prompt += std::string(", scan ") + (x->ppDataFileNames ? x->ppDataFileNames[f] : "");
      GetPositiveFloat(this, &c, c, true, prompt.c_str(), "c in signal units");
    }
  }
}

void TXLAWindow::CmNonidealSedCoeffInIsotherm() {
  if (!bShowHydrodynamicIAIsothermMenu || !bXpContainSwIsotherm) return;
  const char* caption = "hydrodynamic nonideality for s-value";
  const char* question = "with hydrodynamic nonideality in sedimentation?";
  if (bHetABC || bHetABC2Site_indep || bHetABTrimer || bHetABC2Site || bHetAABC2Site ||
      bHetAABBCC2Site || bHetAABBCCHomoHetero) {
    bNonidealHeteroAssoc = Yes(this, question, caption);
  } else if (bHomoNAssoc || bMonoDimer || bMonoTrimer || bConfChangeKin || bMonoDimerTetramer ||
             bMonoMmerNmer || bMonoTetraOctamer || b2StepIsodesmic) {
    bNonidealSelfAssoc = Yes(this, question, caption);
  } else {
    platform::MessageBox("currently not implemented", "ERROR", platform::Buttons::Ok,
                         platform::Icon::None, this);
  }
  // With nonideality declined, only the menu tick is removed; the stored ks and its floating flag
  // keep their values.
  if (!bNonidealHeteroAssoc && !bNonidealSelfAssoc) {
    CheckMenuItem(551, false);
    return;
  }
  // Edited in a copy, so that Cancel leaves the stored logarithm as it was.
  float ks = logkcdepsmgml;
  if (!GetFloat(this, &ks, logkcdepsmgml, true, "log10(ks[1/mg/ml])", caption)) ks = logkcdepsmgml;
  logkcdepsmgml = ks;
  bFitkcdepsSelfAssoc = Yes(this, "float?", caption);
  CheckMenuItem(551, true);
}

void TXLAWindow::CmIsoConcCorrection() {
  if (!bVisualizeConcCorrectionMenu || !bXpContainIsotherm) return;
  bool found = false;
  // One isotherm experiment that allows a local correction is enough, so the search stops there.
  for (int s = 1; s <= iMaxExp && !found; ++s) {
    const CExperiment* x = ExperimentInSlot(s);
    found = x && x->ExperimentType == ISOTHERM && x->bConcCorrectionLocalAllowed;
  }
  if (!found) {
    // The factors themselves are kept; with the correction marked unused, the menu tick below goes
    // off whatever they are.
    bIsoConcCorrectionUsed = bIsoConcCorrectionFitA = bIsoConcCorrectionFitB =
        bIsoConcCorrectionFitC = false;
  } else {
    bIsoConcCorrectionUsed = true;
    struct Component {
      const char* name;
      double* factor;
      bool* fit;
      int* vary;
      bool asked;
    };
    // A is asked for in any case, B with two or three components, C only with three.
    const bool two = IsTwoComponentInteractingSystem(), three = IsThreeComponentInteractingSystem();
    const Component components[] = {
        {"A", &CtotHetACorrection, &bIsoConcCorrectionFitA, &VaryCtotHetA, true},
        {"B", &CtotHetBCorrection, &bIsoConcCorrectionFitB, &VaryCtotHetB, two || three},
        {"C", &CtotHetCCorrection, &bIsoConcCorrectionFitC, &VaryCtotHetC, three}};
    const char* caption = "isotherm concentration correction";
    for (const Component& c : components) {
      if (!c.asked) continue;
      const std::string prompt = std::string("correction factor for conc ") + c.name;
      // The dialog edits a float while the factor is a double. The neutral factor 1 passes through
      // unchanged, which the comparison with 1 further down relies on.
      float v = float(*c.factor);
      GetFloat(this, &v, v, true, prompt.c_str(), caption);
      *c.factor = v;
      const std::string question = std::string("float correction factor for conc ") + c.name + "?";
      *c.fit = Yes(this, question.c_str(), caption);
      // The global fit flag follows the answer only when all data are isotherms; with mixed data
      // it is left alone.
      if (bAllXpIsotherm) *c.vary = *c.fit ? 1 : 0;
    }
  }
  const bool anyFit = bIsoConcCorrectionFitA || bIsoConcCorrectionFitB || bIsoConcCorrectionFitC;
  const bool anyFactor =
      CtotHetACorrection != 1 || CtotHetBCorrection != 1 || CtotHetCCorrection != 1;
  // Ticked only if the correction has an effect: a factor of 1 that is not fitted gives no tick,
  // while 1.05, or a fitted factor of 1, does.
  CheckMenuItem(165, bIsoConcCorrectionUsed && (anyFit || anyFactor));
}
