// Isotherm experiments: the self-association cell (calculator by model and data type, the
// incompetent species' s for the s-value isotherms) and CExperiment::RunISOTHERM for the two-
// and three-component models (calculator by data type, model flag and number of concentration
// and species columns; the offer of a zero C column to the competition models). Tables.
//
// The warnings of the cells (the unknown incompetent oligomer, the non-participating species
// of a molar-mass or hetero-association isotherm) are shown once per command, not once per
// objective evaluation of a fit.
#include <span>

#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "isotherm/observable_wrappers.h"
#include "isotherm/reaction_boundary_isotherms.h"
#include "isotherm/self_association_isotherms.h"
#include "lamm/text_format.h"
#include "massaction/isodesmic.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/app_window.h"
#include "experiment/experiment.h"

namespace evaluation {
namespace {

using Calculator = void (*)(CExperiment*);
using Flag = bool GlobalModelState::*;
using G = GlobalModelState;

// Each of these texts holds one %d for the experiment number. An edit has to keep exactly that one
// placeholder, since the number is filled in where the text is shown.
constexpr const char* kNotImplemented = "model not implemented for isotherm experiment #%d";
constexpr const char* kIncompatible = "isotherm #%d incompatible with association model";
constexpr const char* kNonParticipating = "non-participatinc species not implemented for isotherm #%d";

// Groups the three data types that share s-value handling: the incompetent species' s, the zero C
// column offer and the choice of warning all depend on this test. A new s-value type also needs a
// case in ForDataType and in the switch of RunISOTHERM.
bool SValueIsotherm(DATATYPE t) {
  return t == SWISOTHERMDATA || t == SWCOMPLEXISOTHERM || t == SIGFRACTCOMPLEXISOTHERM;
}

// The calculators of one model by observable: s-value, complex s-value, signal fraction in
// complexes, molar mass, populations.
struct Observables {
  Calculator sw, swComplex, sigFract, mw, pop;
};

// Returns null both for a data type without a column in Observables and for a model whose entry is
// null, so a caller that can meet either case has to test the result before calling it.
Calculator ForDataType(const Observables& o, DATATYPE t) {
  switch (t) {
    case SWISOTHERMDATA: return o.sw;
    case SWCOMPLEXISOTHERM: return o.swComplex;
    case SIGFRACTCOMPLEXISOTHERM: return o.sigFract;
    case MWISOTHERMDATA: return o.mw;
    case PPOPISOTHERM: return o.pop;
    default: return nullptr;
  }
}

// ---- Self-association ----

struct SelfAssociationIsothermRow {
  // Pointer to a member of GlobalModelState: the table stores which flag to look at, and the value
  // is read at lookup time, so the constant rows follow the current model selection.
  Flag flag;
  float stoichiometry;         // ihomoassocn set before the call (0: left alone)
  // The two are set together, and only oligomerM is tested. A row that gives M must give N as
  // well, or MoMNassocN would be overwritten with 0.
  float oligomerM, oligomerN;  // MoMNassocM, MoMNassocN set (0: left alone)
  bool anyColumns;             // the isodesmic calculators need no column count
  int species;                 // PCIsoNSpec of the population calculator
  Observables calculators;
};

// Pastes the suffix onto five function names, so HomoAssoc yields SwIsothermCalculateHomoAssoc and
// so on. The order must match the members of Observables: all five have the same type, so a
// swapped pair would compile and silently compute the wrong observable.
#define VELCARO_SELF(suffix)                                                                   \
  {SwIsothermCalculate##suffix, SwComplexIsothermCalculate##suffix,                           \
   SwSigFractComplxIsothermCalculate##suffix, MwIsothermCalculate##suffix,                    \
   PopIsothermCalculate##suffix}

// The first matching model decides, in this order.
const SelfAssociationIsothermRow kSelfAssociationIsotherms[] = {
    {&G::bMonoDimer, 2, 0, 0, false, 2, VELCARO_SELF(HomoAssoc)},
    {&G::bMonoTrimer, 3, 0, 0, false, 2, VELCARO_SELF(HomoAssoc)},
    {&G::bHomoNAssoc, 0, 0, 0, false, 2, VELCARO_SELF(HomoAssoc)},
    {&G::bMonoDimerTetramer, 0, 0, 0, false, 3, VELCARO_SELF(HomoAssocMoDiTe)},
    {&G::bMonoMmerNmer, 0, 0, 0, false, 3, VELCARO_SELF(HomoMN)},
    {&G::bMonoTetraOctamer, 0, 4, 8, false, 3, VELCARO_SELF(HomoMN)},
    {&G::b2StepIsodesmic, 0, 0, 0, true, 0,
     {SwIsothermCalculate2StepIsodesmic, nullptr, nullptr, MwIsothermCalculate2StepIsodesmic,
      nullptr}},
};
#undef VELCARO_SELF

// Finds the calculator for the selected model, or null if the data do not suit it. *found is
// written as soon as a flag matches, even when null is returned afterwards, and stays untouched
// when no flag is set; a non-null result therefore guarantees a valid row.
Calculator SelfAssociationCalculator(const CExperiment& x, const SelfAssociationIsothermRow** found) {
  const GlobalModelState& g = TheGlobalModelState();
  for (const SelfAssociationIsothermRow& row : kSelfAssociationIsotherms) {
    if (!(g.*row.flag)) continue;
    *found = &row;
    // A mismatch ends the search instead of trying later rows. With bMonoDimer set and two
    // concentration columns the answer is null, whatever other flags are set.
    if (!row.anyColumns && x.PCIsoNComp != 1) return nullptr;
    // The species count matters for population data only. Monomer-dimer expects 2 species, so a
    // population file with 3 is turned down, while an s-value isotherm is not tested for it.
    if (x.DataType == PPOPISOTHERM && x.PCIsoNSpec != row.species) return nullptr;
    return ForDataType(row.calculators, x.DataType);
  }
  return nullptr;
}

// ---- Two and three components ----

constexpr Flag kTwoComponentModels[] = {&G::bHetABC,          &G::bHetABC2Site,
                                        &G::bHetABTrimer,     &G::bHetAABC2Site,
                                        &G::bHetAABBCC2Site,  &G::bHetAABBCCHomoHetero,
                                        &G::bHetABC2Site_indep};
// bHetABC2Site_comp and bHetABC2Site_compMACRO also need three columns but are left out on
// purpose: listed here, their two-column data would be refused in RunISOTHERM before the zero C
// column could be offered.
constexpr Flag kThreeComponentModels[] = {&G::bHetABCTriple, &G::bHetABBCTriple,
                                          &G::bHetABBCCTriple, &G::bHetABC_comp,
                                          &G::bHetABC2Site_comp2};

// Reads the flags at the time of the call; an empty list gives false.
bool AnySet(std::span<const Flag> flags) {
  const GlobalModelState& g = TheGlobalModelState();
  for (Flag f : flags)
    if (g.*f) return true;
  return false;
}

struct HeteroIsothermRow {
  Flag flag;
  int columns;        // PCIsoNComp
  // Has an effect only while PCIsoNComp is 2; molar-mass data never lead to the offer.
  bool offerC;        // s-value isotherms with two columns: ask for a zero C column
  Observables calculators;
};

// The population entry is null because populations are looked up in kPopulations, which also
// checks the species count. This table may therefore only be used with s-value and molar-mass
// data.
#define VELCARO_HETERO(suffix)                                                                 \
  {SwIsothermCalculate##suffix, SwComplexIsothermCalculate##suffix,                           \
   SwSigFractComplxIsothermCalculate##suffix, MwIsothermCalculate##suffix, nullptr}

const HeteroIsothermRow kHeteroIsotherms[] = {
    {&G::bHetABC, 2, false, VELCARO_HETERO(ABC)},
    {&G::bHetABC2Site, 2, false, VELCARO_HETERO(ABC2Site)},
    {&G::bHetABTrimer, 2, false, VELCARO_HETERO(ABTrimer)},
    {&G::bHetAABC2Site, 2, false, VELCARO_HETERO(AABC2Site)},
    {&G::bHetAABBCC2Site, 2, false, VELCARO_HETERO(AABBCC2Site)},
    {&G::bHetAABBCCHomoHetero, 2, false, VELCARO_HETERO(AABBCCHomoHetero)},
    {&G::bHetABCTriple, 3, false, VELCARO_HETERO(HetABCTriple)},
    {&G::bHetABBCTriple, 3, false, VELCARO_HETERO(HetABBCTriple)},
    {&G::bHetABBCCTriple, 3, false, VELCARO_HETERO(HetABBCCTriple)},
    {&G::bHetABC2Site_indep, 2, false, VELCARO_HETERO(ABC2Site_indep)},
    {&G::bHetABC_comp, 3, false, VELCARO_HETERO(ABC_comp)},
    {&G::bHetABC2Site_comp, 3, true, VELCARO_HETERO(ABC2Site_comp)},
    {&G::bHetABC2Site_compMACRO, 3, true, VELCARO_HETERO(ABC2Site_compMACRO)},
    {&G::bHetABC2Site_comp2, 3, false, VELCARO_HETERO(ABC2Site_comp2)},
};
#undef VELCARO_HETERO

// Both counts must agree with the experiment before the calculator runs, unlike the rows above,
// which fix only the concentration columns.
struct PopulationRow {
  Flag flag;
  int columns, species;
  Calculator calculator;
};

constexpr PopulationRow kPopulations[] = {
    {&G::bHetABC, 2, 3, PopIsothermCalculateABC},
    {&G::bHetABC2Site, 2, 4, PopIsothermCalculateABC2Site},
    {&G::bHetABTrimer, 2, 5, PopIsothermCalculateABTrimer},
    {&G::bHetABCTriple, 3, 6, PopIsothermCalculateHetABCTriple},
    {&G::bHetABC_comp, 3, 5, PopIsothermCalculateABC_comp},
};

// The reaction-boundary isotherms: fast-boundary s and populations.
struct ReactionBoundaryRow {
  Flag flag;
  Calculator sfast, population;
};

// These rows are matched by flag alone, with no test of the column count in the lookup.
constexpr ReactionBoundaryRow kReactionBoundaries[] = {
    {&G::bHetABC, GilbertSwIsothermCalculateABC, GilbertPopIsothermCalculateABC},
    {&G::bHetABC2Site, GilbertSwIsothermCalculateABC2Site, GilbertPopIsothermCalculateABC2Site},
    {&G::bHetABTrimer, GilbertSwIsothermCalculateABTrimer, GilbertPopIsothermCalculateABTrimer},
};

// Clears SimSwAInvisible whichever way RunISOTHERM returns.
struct SwInvisibleClear {
  // Runs on every exit from the scope that holds the object, so an early return or an exception
  // cannot leave the flag set for a later calculation.
  ~SwInvisibleClear() { SimSwAInvisible = false; }
};

void NonParticipatingWarning(const CExperiment& x, platform::AppWindow* window) {
  if (bWithNonPartiSpec)
    ShowOncePerCommand(PrintfText(kNonParticipating, x.iExperimentNumber), "", window);
}

// s-value and molar-mass isotherms of the two- and three-component models.
void ObservableIsotherm(CExperiment& x, platform::AppWindow* window) {
  const GlobalModelState& g = TheGlobalModelState();
  const bool sValue = SValueIsotherm(x.DataType);
  // Unlike the self-association lookup, a row whose flag is set but whose columns do not fit is
  // passed over, and the search goes on to the next set flag.
  for (const HeteroIsothermRow& row : kHeteroIsotherms) {
    if (!(g.*row.flag)) continue;
    const Calculator calculator = ForDataType(row.calculators, x.DataType);
    if (row.columns == x.PCIsoNComp) {
      calculator(&x);
      NonParticipatingWarning(x, window);
      return;
    }
    // Example: bHetABC2Site_comp with two-column s-value data fails the test 3 == 2 above and
    // arrives here. The calculator runs only after the offer is accepted, because it works on
    // three components; if declined, the experiment is left without a calculation and without a
    // further message.
    if (row.offerC && sValue && x.PCIsoNComp == 2) {
      if (!OfferZeroComponentC(
              x, "SW data #%d: model requires 3 components - append data with C = 0?", window))
        return;
      calculator(&x);
      NonParticipatingWarning(x, window);
      return;
    }
  }
  // Reached when no flag is set or no set flag fits the columns. bHetABC with three columns, for
  // instance, passes the checks in RunISOTHERM and is turned down here.
  Refuse(x, kIncompatible, window);
}

void PopulationIsotherm(CExperiment& x, platform::AppWindow* window) {
  const GlobalModelState& g = TheGlobalModelState();
  for (const PopulationRow& row : kPopulations) {
    // Flag, columns and species must all match. bHetABC takes 2 columns and 3 species; the same
    // model with 4 species falls through to the refusal.
    if (g.*row.flag && row.columns == x.PCIsoNComp && row.species == x.PCIsoNSpec) {
      row.calculator(&x);
      return;
    }
  }
  Refuse(x, kNotImplemented, window);
}

// Tries the plain table first, then the two-site models, which have calculators only for sites
// that share one s-value. sfast picks the fast-boundary s; otherwise the populations are
// calculated, so the caller must pass only the two reaction-boundary data types.
void ReactionBoundaryIsotherm(CExperiment& x, platform::AppWindow* window) {
  const GlobalModelState& g = TheGlobalModelState();
  const bool sfast = x.DataType == GILBERTSWFASTISO;
  for (const ReactionBoundaryRow& row : kReactionBoundaries) {
    if (g.*row.flag) {
      (sfast ? row.sfast : row.population)(&x);
      return;
    }
  }
  // SHetAB2AB equal to 1 stands for sAB = sBA, the condition named in the refusal below.
  const bool indistinguishable = SHetAB2AB == 1;
  if (bHetABC2Site_indep && indistinguishable) {
    (sfast ? GilbertSwIsothermCalculateABC2Site_indepINDISTING
           : GilbertPopIsothermCalculateABC2Site_indepINDISTING)(&x);
    return;
  }
  // Both competition calculators cover only the case of C being zero at all points, which is why
  // the branches below require either an appended zero column or bAllComponentCZero.
  const Calculator comp = sfast ? GilbertSwIsothermCalculateABC2Site_compAllCZero
                                : GilbertPopIsothermCalculateABC2Site_compAllCZero;
  const Calculator macro = sfast ? GilbertSwIsothermCalculateABC2Site_compMACROAllCZero
                                 : GilbertPopIsothermCalculateABC2Site_compMACROAllCZero;
  // The macro model is accepted here whatever SHetAB2AB is, whereas the competition model needs
  // indistinguishable sites.
  if (x.PCIsoNComp == 2 && ((bHetABC2Site_comp && indistinguishable) || bHetABC2Site_compMACRO)) {
    const char* question =
        sfast ? "Sfast data #%d: model requires 3 components - append data with C = 0?"
              : "EPT population data #%d: model requires 3 components - append data with C = 0?";
    if (!OfferZeroComponentC(x, question, window)) return;
    (bHetABC2Site_comp ? comp : macro)(&x);
    return;
  }
  // Data that already have a C column qualify only if it is zero throughout. With a nonzero C
  // nothing here runs, and control goes on to the refusals.
  if (x.PCIsoNComp == 3 && x.bAllComponentCZero) {
    if (indistinguishable && bHetABC2Site_comp) {
      comp(&x);
      return;
    }
    if (bHetABC2Site_compMACRO) {
      macro(&x);
      return;
    }
  }
  // Comes after the branches that can calculate, so this more specific reason is given only when
  // none of them applied; other cases get the general message.
  if ((bHetABC2Site_indep || bHetABC2Site_comp) && !indistinguishable) {
    Refuse(x,
           sfast ? "Sfast data #%d: model only implemented for sites indistinguishable by "
                   "s-value (sAB = sBA)"
                 : "EPT population data #%d: model only implemented for sites "
                   "indistinguishable by s-value (sAB = sBA)",
           window);
    return;
  }
  Refuse(x, kNotImplemented, window);
}

}  // namespace

// Sets the globals the calculators read, then runs the calculator. Returns false only after a
// refusal, true once the calculator has been called.
bool SelfAssociationIsotherm(CExperiment& x, platform::AppWindow* window) {
  if (bConfChangeKin) {
    Refuse(x, "no conformational change models implemented for isotherms #%d", window);
    return false;
  }
  const bool sValue = SValueIsotherm(x.DataType);
  // Has to precede the calculator call. It is skipped after an interrupt and for a zero
  // incompetent fraction, in which case SimSedcoeff keeps its value.
  if (sValue && IncompetentFractA > 0 && !BKBINTERRUPT) {
    SimSedcoeff = SelfAssociationIncompetent(x, window).s;
  }
  const SelfAssociationIsothermRow* row = nullptr;
  const Calculator calculator = SelfAssociationCalculator(x, &row);
  if (!calculator) {
    if (sValue) {
      Refuse(x, kNotImplemented, window);
      if (x.PCIsoNComp > 1) Refuse(x, "(too many concentration columns in isotherm data file?)", window);
    } else if (x.DataType == MWISOTHERMDATA) {
      Refuse(x, kNotImplemented, window);
    } else if (x.DataType == PPOPISOTHERM) {
      Refuse(x, "model not yet implemented for isotherm experiment #%d", window);
    } else {
      Refuse(x, "no known isotherm model for isotherm experiment #%d", window);
    }
    return false;
  }
  // Only the dimer and trimer rows get here, with 2 and 3. For bHomoNAssoc the entry is 0, so the
  // stoichiometry already in ihomoassocn is used. The globals are not restored after the call.
  if (row->stoichiometry > 0) {
    ihomoassocn = row->stoichiometry;
    HomoAssocKa = logKaMoDi;
  }
  if (row->oligomerM > 0) {
    MoMNassocM = row->oligomerM;
    MoMNassocN = row->oligomerN;
  }
  calculator(&x);
  // The s-value warning is held back by its own flag, which stays set until other code clears it;
  // molar-mass data use the once-per-command route instead.
  if (bWithNonPartiSpec && sValue && !bNonPartiSpecIsothermWarned) {
    Refuse(x, kNonParticipating, window);
    bNonPartiSpecIsothermWarned = true;
  } else if (bWithNonPartiSpec && x.DataType == MWISOTHERMDATA) {
    NonParticipatingWarning(x, window);
  }
  return true;
}

// RunISOTHERM has no result, so true is returned after a refusal too and must not be read as a
// completed calculation.
bool HeteroAssociationIsotherm(CExperiment& x, platform::AppWindow* window) {
  x.RunISOTHERM(window);
  return true;
}

}  // namespace evaluation

using namespace evaluation;

void CExperiment::RunISOTHERM(platform::AppWindow* pTWindow) {
  // Declared before the checks so that their early returns clear the flag as well.
  SwInvisibleClear clear;
  // Refuses only the single-column case; three columns pass and are judged by the tables.
  if (AnySet(kTwoComponentModels) && PCIsoNComp == 1) {
    Refuse(*this,
           "model requires concentration data for two components, but only one component "
           "present in isotherm data file of xp #%d ",
           pTWindow);
    return;
  }
  if (AnySet(kThreeComponentModels) && PCIsoNComp != 3) {
    platform::MessageBox(
        PrintfText("model requires concentration data for three components, but only %d "
                   "component(s) present in isotherm data file of xp #%d ",
                   PCIsoNComp, iExperimentNumber),
        "", platform::Buttons::Ok, platform::Icon::None, pTWindow);
    return;
  }
  switch (DataType) {
    case SWISOTHERMDATA:
    case SWCOMPLEXISOTHERM:
    case SIGFRACTCOMPLEXISOTHERM:
      // Must be set before the calculator runs. It is done for the s-value types only, and the
      // guard object resets it on return.
      SimSwAInvisible = bSwIsothermAInvisible;
      ObservableIsotherm(*this, pTWindow);
      return;
    case MWISOTHERMDATA:
      ObservableIsotherm(*this, pTWindow);
      return;
    case PPOPISOTHERM:
      PopulationIsotherm(*this, pTWindow);
      return;
    case GILBERTSWFASTISO:
    case GILBERTPOPISO:
      ReactionBoundaryIsotherm(*this, pTWindow);
      return;
    default:
      Refuse(*this, kNotImplemented, pTWindow);
  }
}
