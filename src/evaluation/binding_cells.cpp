// Light-scattering, titration and binding experiments under the interacting models: the
// calculator by model flag and number of concentration columns (tables), the offer of a zero C
// column where a competition model meets two-column data, and the refusals.
//
// Light scattering under a hetero-association without a light-scattering form keeps a zero
// signal, and the cell tells the user so once per command: in silence a fit of nothing would
// look like a result.
#include <span>

#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "isotherm/light_scattering_interacting.h"
#include "isotherm/spectroscopy_isotherms.h"
#include "isotherm/surface_isotherms.h"
#include "itc/heat_calculators.h"
#include "lamm/text_format.h"
#include "numeric/printf_text.h"
#include "platform/services.h"
#include "platform/app_window.h"
#include "experiment/experiment.h"

namespace evaluation {
namespace {

using Calculator = void (*)(CExperiment*);
using Flag = bool GlobalModelState::*;
using G = GlobalModelState;

// ---- Light scattering ----

constexpr const char* kNoLightScatteringForm = "model not yet implemented for DLS experiment #%d";

struct SelfAssociationLightScattering {
  Flag flag, alsoFlag;
  float stoichiometry;        // ihomoassocn set before the call (0: left alone)
  bool constantFromMonoDimer; // HomoAssocKa = logKaMoDi (else 0 with a stoichiometry)
  float oligomerM, oligomerN; // MoMNassocM, MoMNassocN set (0: left alone)
  Calculator calculator;
};

constexpr SelfAssociationLightScattering kSelfAssociationLightScattering[] = {
    {&G::bIASingleSpec, &G::bConfChangeKin, 1, false, 0, 0, DLSCalculateHomoAssoc},
    {&G::bMonoDimer, nullptr, 2, true, 0, 0, DLSCalculateHomoAssoc},
    {&G::bMonoTrimer, nullptr, 3, true, 0, 0, DLSCalculateHomoAssoc},
    {&G::bHomoNAssoc, nullptr, 0, false, 0, 0, DLSCalculateHomoAssoc},
    {&G::bMonoDimerTetramer, nullptr, 0, false, 0, 0, DLSCalculateHomoAssocMoDiTe},
    {&G::bMonoMmerNmer, nullptr, 0, false, 0, 0, DLSCalculateHomoMN},
    {&G::bMonoTetraOctamer, nullptr, 0, false, 4, 8, DLSCalculateHomoMN},
};

struct FlagCalculator {
  Flag flag;
  Calculator calculator;
  bool computes = true;  // false: the model has no light-scattering form (no effect)
};

// Every set flag's calculator runs, in this order.
constexpr FlagCalculator kHeteroLightScattering[] = {
    {&G::bHetABC, DLSCalculateABC},
    {&G::bHetABC2Site, DLSCalculateABC2Site},
    {&G::bHetABTrimer, DLSCalculateABTrimer},
    {&G::bHetAABC2Site, DLSCalculateAABC2Site},
    {&G::bHetAABBCC2Site, DLSCalculateAABBCC2Site, false},
    {&G::bHetAABBCCHomoHetero, DLSCalculateAABBCCHomoHetero, false},
    {&G::bHetABCTriple, DLSCalculateHetABCTriple, false},
    {&G::bHetABBCTriple, DLSCalculateHetABBCTriple, false},
    {&G::bHetABBCCTriple, DLSCalculateHetABBCCTriple, false},
    {&G::bHetABC_comp, DLSCalculateABC_comp, false},
    {&G::bHetABC2Site_comp, DLSCalculateABC2Site_comp, false},
    {&G::bHetABC2Site_compMACRO, DLSCalculateABC2Site_compMACRO, false},
    {&G::bHetABC2Site_comp2, DLSCalculateABC2Site_comp2, false},
    {&G::bHetABC2Site_indep, DLSCalculateABC2Site_indep, false},
};

// ---- Binding observables: the first matching row wins ----

struct BindingRow {
  int columns;            // PCIsoNComp
  Flag flag, alsoFlag;    // the model (alsoFlag: a second model of the same row, or null)
  Calculator calculator;  // for flag
  Calculator alsoCalculator = nullptr;  // for alsoFlag
  bool offerC = false;    // two columns: ask for a zero C column first
  bool needsZeroC = false;  // only when the C column was added with zeros
};

constexpr BindingRow kSurfaceCompetition[] = {
    {2, &G::bHetABC, nullptr, SPRSurfCompCalcABC},
    {2, &G::bHetABC2Site, nullptr, SPRSurfCompCalcABC2Site},
    {2, &G::bHetABTrimer, nullptr, SPRSurfCompCalcABTrimer},
    {2, &G::bHetAABC2Site, nullptr, SPRSurfCompCalcAABC2Site},
    {2, &G::bHetAABBCC2Site, nullptr, SPRSurfCompCalcAABBCC2Site},
    {2, &G::bHetAABBCCHomoHetero, nullptr, SPRSurfCompCalcAABBCCHomoHetero},
    {2, &G::bHetABC2Site_indep, nullptr, SPRSurfCompCalcABC2Site_indep},
    {3, &G::bHetABCTriple, nullptr, SPRSurfCompCalcHetABCTriple},
    {3, &G::bHetABBCTriple, nullptr, SPRSurfCompCalcHetABBCTriple},
    {3, &G::bHetABBCCTriple, nullptr, SPRSurfCompCalcHetABBCCTriple},
    {3, &G::bHetABC_comp, nullptr, SPRSurfCompCalcHetABC_comp},
    {2, &G::bHetABC2Site_comp, &G::bHetABC2Site_compMACRO, SPRSurfCompCalcABC2Site_comp,
     SPRSurfCompCalcABC2Site_compMACRO, true},
    {3, &G::bHetABC2Site_comp, nullptr, SPRSurfCompCalcABC2Site_comp},
    {3, &G::bHetABC2Site_compMACRO, nullptr, SPRSurfCompCalcABC2Site_compMACRO},
};

constexpr BindingRow kAnisotropy[] = {
    {2, &G::bHetABC, nullptr, AnisotropyBindCalcABC},
    {2, &G::bHetABC2Site, nullptr, AnisotropyBindCalcABC2Site},
    {2, &G::bHetABC2Site_indep, nullptr, AnisotropyBindCalcABC2Site_indep},
    {3, &G::bHetABC_comp, nullptr, AnisotropyBindCalcABC_comp},
    {3, &G::bHetABC2Site_comp, nullptr, AnisotropyBindCalcABC2Site_comp},
    {3, &G::bHetABC2Site_compMACRO, nullptr, AnisotropyBindCalcABC2Site_compMACRO},
    {3, &G::bHetABC2Site_comp2, nullptr, AnisotropyBindCalcABC2Site_comp2},
};

constexpr BindingRow kSpectroscopy[] = {
    {2, &G::bHetABC, nullptr, FluoroSSBindCalcABC},
    {2, &G::bHetABC2Site, nullptr, FluoroSSBindCalcABC2Site},
    {2, &G::bHetABTrimer, nullptr, FluoroSSBindCalcABTrimer},
    {2, &G::bHetABC2Site_indep, nullptr, FluoroSSBindCalcABC2Site_indep},
    {3, &G::bHetABC_comp, nullptr, FluoroSSBindCalcABC_comp},
    {3, &G::bHetABC2Site_comp, nullptr, FluoroSSBindCalcABC2Site_comp},
    {3, &G::bHetABC2Site_compMACRO, nullptr, FluoroSSBindCalcABC2Site_compMACRO},
    {3, &G::bHetABC2Site_comp2, nullptr, FluoroSSBindCalcABC2Site_comp2},
    {2, &G::bHetABC2Site_comp, &G::bHetABC2Site_compMACRO, FluoroSSBindCalcABC2Site_comp,
     FluoroSSBindCalcABC2Site_compMACRO, true},
};

constexpr BindingRow kSurfaceBinding[] = {
    {2, &G::bHetABC, nullptr, SURFBINDCalcABC},
    {2, &G::bHetABC2Site, nullptr, SURFBINDCalcABC2Site},
    {3, &G::bHetABCTriple, nullptr, SURFBINDCalcHetABCTriple},
    {2, &G::bHetABC2Site_compMACRO, nullptr, SURFBINDCalcABC2Site_compMACRO_compAllCZero,
     nullptr, true},
    {3, &G::bHetABC2Site_compMACRO, nullptr, SURFBINDCalcABC2Site_compMACRO_compAllCZero,
     nullptr, false, true},
};

struct BindingType {
  EXPERIMENTTYPE type;
  std::span<const BindingRow> rows;
  const char* offer;    // the C-column question ("%d" the experiment's number)
  const char* refusal;  // no matching row
  bool declinedGoesOn;  // after No the tail still runs
};

constexpr BindingType kBindingTypes[] = {
    {SPRSOLCOMP, kSurfaceCompetition,
     "SPR competition data #%d: model requires 3 components - append data with C = 0?",
     "this heterogeneous association model is not implemented yet for SPR competition data #%d",
     false},
    {ANISOTROPY, kAnisotropy, nullptr,
     "this heterogeneous association model is not implemented yet for ANISOTROPY data #%d", false},
    {FLUORESCENCEBIND, kSpectroscopy,
     "SPECTROSCOPY data #%d: model requires 3 components - append data with C = 0?",
     "this heterogeneous association model is not implemented yet for SPECTROSCOPY data #%d",
     false},
    {SURFBIND, kSurfaceBinding, "SPR data #%d: model requires 3 components - append data with C = 0?",
     "isotherm #%d incompatible with association model", true},
};

bool Matches(const BindingRow& row, const CExperiment& x) {
  const GlobalModelState& g = TheGlobalModelState();
  if (row.columns != x.PCIsoNComp) return false;
  if (row.needsZeroC && !x.bAllComponentCZero) return false;
  return g.*row.flag || (row.alsoFlag && g.*row.alsoFlag);
}

}  // namespace

bool OfferZeroComponentC(CExperiment& x, const char* question, platform::AppWindow* window) {
  if (!AskYesNo(PrintfText(question, x.iExperimentNumber), "ERROR", window)) return false;
  x.ExpandComponentCIsZero();
  return true;
}

bool SelfAssociationLightScatteringCell(CExperiment& x, platform::AppWindow* window) {
  UpdateABCConcs();
  if (IncompetentFractA > 0 && ihomoassocincompn != 1) {
    platform::MessageBox("only incompetent monomer implemented with DLS - setting to 1", "ERROR",
                         platform::Buttons::Ok, platform::Icon::None, window);
    ihomoassocincompn = 1;
  }
  const GlobalModelState& g = TheGlobalModelState();
  for (const SelfAssociationLightScattering& row : kSelfAssociationLightScattering) {
    if (!(g.*row.flag || (row.alsoFlag && g.*row.alsoFlag))) continue;
    if (row.stoichiometry > 0) {
      ihomoassocn = row.stoichiometry;
      HomoAssocKa = row.constantFromMonoDimer ? logKaMoDi : 0.0f;
    }
    if (row.oligomerM > 0) {
      MoMNassocM = row.oligomerM;
      MoMNassocN = row.oligomerN;
    }
    row.calculator(&x);
    return true;
  }
  Refuse(x, kNoLightScatteringForm, window);
  return false;
}

bool HeteroLightScatteringCell(CExperiment& x, platform::AppWindow* window) {
  UpdateABCConcs();
  const GlobalModelState& g = TheGlobalModelState();
  bool computed = false;
  for (const FlagCalculator& row : kHeteroLightScattering) {
    if (!(g.*row.flag)) continue;
    row.calculator(&x);
    computed = computed || row.computes;
  }
  // The signal stays at zero: the user is told once per command rather than shown a fit of
  // nothing.
  if (!computed)
    ShowOncePerCommand(PrintfText(kNoLightScatteringForm, x.iExperimentNumber), "", window);
  return true;
}

bool TitrationCell(CExperiment& x, platform::AppWindow* window) {
  if (x.ITCsyringconc == 0) {
    Refuse(x, "syringe concentration = 0 for ITC #%d not allowed", window);
    return false;
  }
  const ITCCalculator calculator = ITCCalculatorOfModel();
  if (!calculator) {
    Refuse(x, "heterogeneous association model not implemented yet for ITC #%d", window);
    return false;
  }
  calculator(&x);
  return true;
}

bool BindingCell(CExperiment& x, platform::AppWindow* window) {
  const BindingType* type = nullptr;
  for (const BindingType& t : kBindingTypes)
    if (t.type == x.ExperimentType) type = &t;
  if (!type) return true;
  if (x.ExperimentType == SURFBIND) x.ScaleSurfaceConcsA();
  for (const BindingRow& row : type->rows) {
    if (!Matches(row, x)) continue;
    Calculator calculator = row.calculator;
    if (row.offerC) {
      if (!OfferZeroComponentC(x, type->offer, window)) return type->declinedGoesOn;
      if (row.alsoCalculator && !bHetABC2Site_comp) calculator = row.alsoCalculator;
    }
    calculator(&x);
    return true;
  }
  Refuse(x, type->refusal, window);
  return false;
}

}  // namespace evaluation
