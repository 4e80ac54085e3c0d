// Sedimentation-equilibrium experiments (one or several rotor speeds) under the self-association
// and the two- and three-component models: the checks, the values the calculators read, the
// testing prompts for complex extinctions, and the calculators by model flag (tables).
#include "dialogs/state.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "massaction/sedeq_profiles.h"
#include "numeric/messages.h"
#include "platform/app_window.h"

namespace evaluation {
namespace {

// Accepts four data types; both equilibrium cells below refuse any other before a calculator runs.
bool AucData(const CExperiment& x) {
  return x.DataType == ABSORBANCE || x.DataType == INTERFERENCE || x.DataType == INTENSITY ||
         x.DataType == FLUORESCENCEDATA;
}

// A testing prompt: the entered value goes to target (a cancelled prompt leaves it).
void AskExtinction(float& target, float suggestion, const char* prompt, platform::AppWindow* window) {
  // v starts at the suggestion and is copied to target only when GetFloat returns true, so a
  // cancelled prompt keeps the value of an earlier run, not the suggestion.
  float v = suggestion;
  if (GetFloat(window, &v, suggestion, true, prompt, "")) target = v;
}

using Calculator = void (*)(CExperiment*);

// ---- Self-association ----

enum class Prompts { NMer, DimerTetramer, SmallLarge, None };

// One self-association model as data. The flags are pointers to members, read as g.*flag from the
// live global state, so the table itself can stay constant. A zero number means that the global
// keeps its present value.
struct SelfAssociationRow {
  bool GlobalModelState::*flag;
  bool GlobalModelState::*alsoFlag;  // a second flag of the same row, or null
  float stoichiometry;               // ihomoassocn set before the call (0: left alone)
  bool constantFromMonoDimer;        // HomoAssocKa = logKaMoDi (else 0 with a stoichiometry)
  float oligomerM, oligomerN;        // MoMNassocM and MoMNassocN set (0: left alone)
  // Chosen per row because the suggested values depend on which globals the row's model uses.
  Prompts prompts;
  Calculator calculator;
};

// The order is a priority: with several flags set, the first matching row is used and the rest are
// ignored. Rows with stoichiometry 0, such as bHomoNAssoc, run with the ihomoassocn and
// HomoAssocKa already stored. The last two SedEqCalculateHomoMN rows differ only in their sizes:
// one keeps the stored pair, the other forces 4 and 8.
constexpr SelfAssociationRow kSelfAssociation[] = {
    {&GlobalModelState::bIASingleSpec, &GlobalModelState::bConfChangeKin, 1, false, 0, 0,
     Prompts::NMer, SedEqCalculateHomoAssoc},
    {&GlobalModelState::bMonoDimer, nullptr, 2, true, 0, 0, Prompts::NMer,
     SedEqCalculateHomoAssoc},
    {&GlobalModelState::bMonoTrimer, nullptr, 3, true, 0, 0, Prompts::NMer,
     SedEqCalculateHomoAssoc},
    {&GlobalModelState::bHomoNAssoc, nullptr, 0, false, 0, 0, Prompts::NMer,
     SedEqCalculateHomoAssoc},
    {&GlobalModelState::bMonoDimerTetramer, nullptr, 0, false, 0, 0, Prompts::DimerTetramer,
     SedEqCalculateHomoAssocMoDiTe},
    {&GlobalModelState::bMonoMmerNmer, nullptr, 0, false, 0, 0, Prompts::SmallLarge,
     SedEqCalculateHomoMN},
    {&GlobalModelState::bMonoTetraOctamer, nullptr, 0, false, 4, 8, Prompts::SmallLarge,
     SedEqCalculateHomoMN},
    {&GlobalModelState::b2StepIsodesmic, nullptr, 0, false, 0, 0, Prompts::None,
     SedEqCalculate2StepIsodesmic},
};

// The result points into the constant table, so it stays valid and must not be freed; null means
// that no flag is set.
const SelfAssociationRow* SelfAssociationModel() {
  const GlobalModelState& g = TheGlobalModelState();
  for (const SelfAssociationRow& row : kSelfAssociation)
    if (g.*row.flag || (row.alsoFlag && g.*row.alsoFlag)) return &row;
  return nullptr;
}

// Suggests the monomer extinction eps times the oligomer size. The sizes come from ihomoassocn,
// MoMNassocM and MoMNassocN, so the row's values must be stored before this call. For the trimer
// row with eps 10000 the suggestion is 30000.
void SelfAssociationPrompts(Prompts p, float eps, platform::AppWindow* window) {
  switch (p) {
    case Prompts::NMer:
      AskExtinction(testExt1, ihomoassocn * eps, "Oligmomer Extinction", window);
      break;
    case Prompts::DimerTetramer:
      AskExtinction(testExt1, 2 * eps, "Dimer Extinction", window);
      AskExtinction(testExt2, 4 * eps, "Tetramer Extinction", window);
      break;
    case Prompts::SmallLarge:
      AskExtinction(testExt1, MoMNassocM * eps, "Small Oligomer Extinction", window);
      AskExtinction(testExt2, MoMNassocN * eps, "Large Oligomer Extinction", window);
      break;
    case Prompts::None:
      break;
  }
}

// ---- Two and three components: every calculator whose flag is set, in this order ----

struct HeteroRow {
  bool GlobalModelState::*flag;
  Calculator calculator;
};

// Unlike the self-association table this is no priority list: each row is tested, and two set
// flags run two calculators in table order.
constexpr HeteroRow kHeteroAssociation[] = {
    {&GlobalModelState::bHetABC, SedEqCalculateABC},
    {&GlobalModelState::bHetABC2Site, SedEqCalculateABC2Site},
    {&GlobalModelState::bHetABTrimer, SedEqCalculateABTrimer},
    {&GlobalModelState::bHetAABC2Site, SedEqCalculateAABC2Site},
    {&GlobalModelState::bHetAABBCC2Site, SedEqCalculateAABBCC2Site},
    {&GlobalModelState::bHetAABBCCHomoHetero, SedEqCalculateAABBCCHomoHetero},
    {&GlobalModelState::bHetABCTriple, SedEqCalculateHetABCTriple},
    {&GlobalModelState::bHetABBCTriple, SedEqCalculateHetABBCTriple},
    {&GlobalModelState::bHetABBCCTriple, SedEqCalculateHetABBCCTriple},
    {&GlobalModelState::bHetABC_comp, SedEqCalculateABC_comp},
    {&GlobalModelState::bHetABC2Site_comp, SedEqCalculateABC2Site_comp},
    {&GlobalModelState::bHetABC2Site_compMACRO, SedEqCalculateABC2Site_compMACRO},
    {&GlobalModelState::bHetABC2Site_comp2, SedEqCalculateABC2Site_comp2},
    {&GlobalModelState::bHetABC2Site_indep, SedEqCalculateABC2Site_indep},
};

}  // namespace

bool SelfAssociationEquilibrium(CExperiment& x, platform::AppWindow* window) {
  // Tested before the general non-ideality check, which would otherwise catch this case first and
  // hide the more specific message.
  if (bWithEqNonIdeality && bSedEqMassConservation && IncompetentFractA > 0) {
    Refuse(x, "eq with mass conservation, non-ideality, and incompetent species not yet implemented",
           window);
    return false;
  }
  if (bWithEqNonIdeality) {
    Refuse(x, "sorry, non-ideal sedimentation equilibrium is temporarily disabled", window);
    return false;
  }
  UpdateABCConcs();
  if (!AucData(x)) {
    Refuse(x, "no AUC data in sedimentation equilibrium experiment #%d", window);
    return false;
  }
  // Looked up before any model global is written, so a refusal here leaves ihomoassocn,
  // HomoAssocKa and the oligomer sizes as they were.
  const SelfAssociationRow* row = SelfAssociationModel();
  if (!row) {
    Refuse(x, "model not implemented for sedimentation equilibrium experiment #%d", window);
    return false;
  }
  // The size and the constant change together: bMonoDimer gives 2 and logKaMoDi, bIASingleSpec
  // gives 1 and 0. Both are globals and keep these values after the call.
  if (row->stoichiometry > 0) {
    ihomoassocn = row->stoichiometry;
    HomoAssocKa = row->constantFromMonoDimer ? logKaMoDi : 0.0f;
  }
  // oligomerM alone decides for both sizes, so a new row must give M whenever it gives N.
  if (row->oligomerM > 0) {
    MoMNassocM = row->oligomerM;
    MoMNassocN = row->oligomerN;
  }
  // Must follow the two assignments above, since the suggestions are computed from them.
  if (SRTESTING) SelfAssociationPrompts(row->prompts, x.xExtinctionCoeffA, window);
  row->calculator(&x);
  if (bWithNonPartiSpec) SedEqAddNonPartiSpec(&x);
  return true;
}

// Returns false only for a refusal, which ends the evaluation without the tail. With no flag of
// the table set, no calculator runs and the result is still true.
bool HeteroAssociationEquilibrium(CExperiment& x, platform::AppWindow* window) {
  if (!AucData(x)) {
    Refuse(x, "no AUC data in sedimentation equilibrium experiment #%d", window);
    return false;
  }
  if (bWithEqNonIdeality) {
    Refuse(x, "sorry, this is temporarily disabled", window);
    return false;
  }
  UpdateABCConcs();
  if (SRTESTING) {
    const float a = x.xExtinctionCoeffA, b = x.xExtinctionCoeffB;
    // The suggestions add b once per further B: with a = 10000 and b = 20000 they are 30000, 50000
    // and 70000. bHetABTrimer asks for all three, bHetABC2Site for the first two, other models for
    // the first alone.
    AskExtinction(testExt1, a + b, "Extinction AB", window);
    if (bHetABTrimer || bHetABC2Site) AskExtinction(testExt2, a + 2 * b, "Extinction ABB", window);
    if (bHetABTrimer) AskExtinction(testExt3, a + 3 * b, "Extinction ABBB", window);
  }
  const GlobalModelState& g = TheGlobalModelState();
  // No break here, because several flags may be set at once.
  for (const HeteroRow& row : kHeteroAssociation)
    if (g.*row.flag) row.calculator(&x);
  if (bWithNonPartiSpec) SedEqAddNonPartiSpec(&x);
  return true;
}

}  // namespace evaluation
