// The fifteen titration heat calculators as data: per model its species, constants and solver
// (the hetero-association table of the speciation engine), the enthalpy coefficient of each
// complex, the enthalpies it derives on entry, its solve condition, its order of the titration
// directions and its species display; and the evaluation's choice of calculator by model flag.
#include "itc/heat_calculators.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "experiment/experiment.h"
#include "itc/heat_skeleton.h"
#include "itc/linkage.h"
#include "model/state.h"

namespace itc {
namespace {

using G = GlobalModelState;

// Pairs a complex, by its name in the model's species table, with the enthalpy of forming it from
// the free components. HeatContent multiplies this by the concentration of the complex, so the
// value must be the total over all binding steps, not that of the last step.
struct Coefficient {
  const char* species;
  EnthalpyOf h;
};

// Turns a name into the index the solver uses for that species, by exact comparison. The word
// syringe is tested first because it stands for the pre-formed syringe complexes, which have no
// row in the species table; it belongs in display lists only.
int SpeciesIndex(const hetero::Model& m, const char* name) {
  if (std::strcmp(name, "syringe") == 0) return kSyringeChoice;
  for (int i = 0; i < m.nspecies; ++i)
    if (std::strcmp(m.species[i].name, name) == 0) return i;
  return kSyringeChoice - 1;  // never: every name below is one of the model's
}

// Builds a descriptor by looking up names, so the enthalpy list need not follow the solver's
// species order. A species left out keeps a null entry, which ConstantsOf reads as 0 heat. The
// descriptor holds the address of the model, so the model must live as long as the descriptor
// does.
HeatModel Make(const char* name, const hetero::Model& model, void (*derive)(), bool clearsABB,
               SolveWhen when, DirectionOrder order, std::initializer_list<Coefficient> enthalpy,
               std::initializer_list<const char*> display) {
  HeatModel m{name, &model, derive, clearsABB, when, order};
  for (const Coefficient& c : enthalpy) m.enthalpy[SpeciesIndex(model, c.species)] = c.h;
  // The order given here is a ranking: CalculateHeats shows the first entry whose switch is set
  // and ignores the rest, so moving a name changes what is shown when several are chosen.
  for (const char* s : display) m.display[m.ndisplay++] = SpeciesIndex(model, s);
  return m;
}

// Enthalpy coefficients shared by several models.
double HAB(const G& g) { return g.HetEnthalpyAB; }
// The second site's enthalpy is stored as a ratio to the first: with AB at -10 and a ratio of 0.8,
// BA gets -8.
double HBA(const G& g) { return g.HetEnthalpyAB2AB * g.HetEnthalpyAB; }
// Both sites filled: the two site enthalpies plus HetEnthalpyABB as the departure from additivity.
// With AB at -10, a ratio of 0.8 and an extra of -1 this is 1.8 * -10 - 1 = -19.
double HBAB(const G& g) { return (1 + g.HetEnthalpyAB2AB) * g.HetEnthalpyAB + g.HetEnthalpyABB; }
double HAA(const G& g) { return g.HetEnthalpyAA; }
double HBB(const G& g) { return g.HetEnthalpyBB; }
// HetEnthalpyAAB is the step of adding B to the dimer AA, so the dimer's own enthalpy has to be
// added to reach the total.
double HAAB(const G& g) { return g.HetEnthalpyAA + g.HetEnthalpyAAB; }
double HAABB(const G& g) { return g.HetEnthalpyAA + g.HetEnthalpyAAB + g.HetEnthalpyAABB; }
double HAC(const G& g) { return g.HetEnthalpyAC; }
double HBC(const G& g) { return g.HetEnthalpyBC; }

constexpr DirectionOrder kTwo = DirectionOrder::TwoComponent;
constexpr DirectionOrder kLate = DirectionOrder::BCintoACLate;

// With A or B at 0 no complex can form, so the solver is skipped and the state counts as 0 heat.
// The empty display list makes ITCModelOffersSpeciesDisplay answer false for this model.
const HeatModel kABC = Make("ITCCalcABC", hetero::ABC(), nullptr, false, SolveWhen::AandB, kTwo,
                            {{"AB", HAB}}, {});

// The derive function stores the second step's enthalpy in a global that the ABB coefficient reads
// back, so it has to run before ConstantsOf, as RunCalculator does. With AB at -10 and a
// difference of 2, the step is -8 and ABB totals -18.
const HeatModel kABC2Site = Make(
    "ITCCalcABC2Site", hetero::ABC2Site(),
    [] { HetEnthalpyABB = HetEnthalpyAB + diffHetEnthalpyABB; }, true, SolveWhen::AandB, kTwo,
    {{"AB", HAB}, {"ABB", [](const G& g) -> double { return g.HetEnthalpyABB + g.HetEnthalpyAB; }}},
    {"AB", "ABB"});

// Nothing is derived here: HetEnthalpyABB is used as it stands, as the extra enthalpy in HBAB,
// whereas kABC2Site overwrites the same global with a step enthalpy.
const HeatModel kABC2Site_indep =
    Make("ITCCalcABC2Site_indep", hetero::ABC2Site_indep(), nullptr, true, SolveWhen::AandB, kTwo,
         {{"AB", HAB}, {"BA", HBA}, {"BAB", HBAB}}, {"AB", "BA", "BAB"});

const HeatModel kABTrimer = Make(
    "ITCCalcABTrimer", hetero::ABTrimer(),
    [] {
      HetEnthalpyABB = HetEnthalpyAB + diffHetEnthalpyABB;
      // The third step is also measured from AB, not from the second step. With AB at -10 and
      // differences of 1 and 3, the steps are -10, -9 and -7, and ABBB totals -26.
      HetEnthalpyABBB = HetEnthalpyAB + diffHetEnthalpyABBB;
    },
    true, SolveWhen::AandB, kTwo,
    {{"AB", HAB},
     {"ABB", [](const G& g) -> double { return g.HetEnthalpyABB + g.HetEnthalpyAB; }},
     {"ABBB",
      [](const G& g) -> double { return g.HetEnthalpyABBB + g.HetEnthalpyABB + g.HetEnthalpyAB; }}},
    {"AB", "ABB", "ABBB"});

// A alone is enough to solve a state, because AA forms without B; without A none of the listed
// complexes can exist.
const HeatModel kAABC2Site = Make(
    "ITCCalcAABC2Site", hetero::AABC2Site(),
    [] {
      HetEnthalpyAAB = diffHetEnthalpyAAB + HetEnthalpyAB;
      // Uses the HetEnthalpyAAB set on the line above, so the order matters: swapped, it would
      // take the value left by an earlier run.
      HetEnthalpyAABB = diffHetEnthalpyAABB + HetEnthalpyAAB;
    },
    false, SolveWhen::A, kTwo, {{"AA", HAA}, {"AB", HAB}, {"AAB", HAAB}, {"AABB", HAABB}},
    {"AA", "AB", "AAB", "AABB"});

// The species named ABB of this model is the B dimer with one A (BBA).
const HeatModel kAABBCC2Site = Make(
    "ITCCalcAABBCC2Site", hetero::AABBCC2Site(),
    [] {
      HetEnthalpyAAB = diffHetEnthalpyAAB + HetEnthalpyAB;
      HetEnthalpyAABB = diffHetEnthalpyAABB + HetEnthalpyAAB;
      // This is the step of adding A to the dimer BB; its coefficient below therefore adds
      // HetEnthalpyBB. Since either component can dimerise alone, a state is solved as soon as A
      // or B is present.
      HetEnthalpyABB = diffHetEnthalpyABB + HetEnthalpyAB;
    },
    false, SolveWhen::AorB, kTwo,
    {{"AA", HAA},
     {"BB", HBB},
     {"AB", HAB},
     {"AAB", HAAB},
     {"ABB", [](const G& g) -> double { return g.HetEnthalpyBB + g.HetEnthalpyABB; }},
     {"AABB", HAABB}},
    {});

// HetEnthalpyAABB is a total in this model, not a step, so its coefficient adds nothing to it.
// With AB at -10 and a difference of 3 it is 2 * -10 + 3 = -17.
const HeatModel kAABBCCHomoHetero = Make(
    "ITCCalcAABBCCHomoHetero", hetero::AABBCCHomoHetero(),
    [] { HetEnthalpyAABB = 2 * HetEnthalpyAB + diffHetEnthalpyAABB; }, false, SolveWhen::Always,
    kTwo,
    {{"AA", HAA}, {"BB", HBB}, {"AB", HAB}, {"AABB", [](const G& g) -> double { return g.HetEnthalpyAABB; }}},
    {"AA", "AB", "AABB", "BB"});

// The solve condition depends on the direction: C into B needs C above 0, B into C needs B above
// 0, and the other directions need A above 0. HetEnthalpyddABC is the departure from additivity:
// AB at -10, AC at -5 and -2 for it give ABC -17.
const HeatModel kHetABCTriple = Make(
    "ITCCalcHetABCTriple", hetero::HetABCTriple(), nullptr, false, SolveWhen::Ternary,
    DirectionOrder::Table,
    {{"AB", HAB},
     {"AC", HAC},
     {"ABC", [](const G& g) -> double { return g.HetEnthalpyAB + g.HetEnthalpyAC + g.HetEnthalpyddABC; }}},
    {"AB", "AC", "ABC", "syringe"});

// A carries either B or C but not both, so there is no mixed complex and HetEnthalpyddABC is not
// read.
const HeatModel kABC_comp = Make("ITCCalcABC_comp", hetero::ABC_comp(), nullptr, false,
                                 SolveWhen::Ternary, DirectionOrder::Table,
                                 {{"AB", HAB}, {"AC", HAC}}, {"AB", "AC", "syringe"});

const HeatModel kHetABBCTriple = Make(
    "ITCCalcHetABBCTriple", hetero::HetABBCTriple(), nullptr, false, SolveWhen::Ternary, kLate,
    {{"AB", HAB},
     {"BA", HBA},
     {"BAB", HBAB},
     {"AC", HAC},
     {"ABC", [](const G& g) -> double { return g.HetEnthalpyAB + g.HetEnthalpyAC + g.HetEnthalpyddABC; }},
     {"BAC",
      [](const G& g) -> double {
        // The ratio scales only the coupling term: a HetEnthalpyddABC of -2 with a ratio of 0.5
        // contributes -1 here, against the full -2 in ABC.
        return g.HetEnthalpyAB + g.HetEnthalpyAC + g.HetEnthalphyAB2Cratio * g.HetEnthalpyddABC;
      }},
     {"BABC", [](const G& g) -> double { return HBAB(g) + g.HetEnthalpyAC + g.HetEnthalpyBABC; }}},
    {});

const HeatModel kHetABBCCTriple = Make(
    "ITCCalcHetABBCCTriple", hetero::HetABBCCTriple(), nullptr, false, SolveWhen::Ternary, kLate,
    {{"AB", HAB},
     {"BA", HBA},
     {"BAB", HBAB},
     {"BC", HBC},
     {"ABC", [](const G& g) -> double { return g.HetEnthalpyAB + g.HetEnthalpyBC + g.HetEnthalpyddABC; }},
     {"BAC",
      [](const G& g) -> double {
        return g.HetEnthalpyAB + g.HetEnthalpyBC + g.HetEnthalphyAB2Cratio * g.HetEnthalpyddABC;
      }},
     {"BABC",
      [](const G& g) -> double {
        // HetEnthalpyBABC is a factor on HetEnthalpyddABC here, while in kHetABBCTriple it is an
        // enthalpy added as it is. With a coupling of -2 and a factor of 1.5 the term is -3.
        return HBAB(g) + g.HetEnthalpyBC + g.HetEnthalpyBABC * g.HetEnthalpyddABC;
      }},
     {"CBAB",
      [](const G& g) -> double {
        return HBAB(g) + g.HetEnthalpyBC +
               g.HetEnthalpyCBABratio * g.HetEnthalpyBABC * g.HetEnthalpyddABC;
      }},
     {"CBABC",
      [](const G& g) -> double {
        // Two C are bound, hence twice HetEnthalpyBC, and the couplings of BABC and CBAB add up:
        // with -2, 1.5 and a ratio of 0.5 they are -3 and -1.5, together -4.5. HetEnthalpydCBABC
        // is the remainder beyond that sum.
        return HBAB(g) + 2 * g.HetEnthalpyBC +
               (1 + g.HetEnthalpyCBABratio) * g.HetEnthalpyBABC * g.HetEnthalpyddABC +
               g.HetEnthalpydCBABC;
      }}},
    {});

// H_dd is here the ratio of the enthalpies of C's second and first B site, r_C the extra
// enthalpy of BCB.
const HeatModel kABC2Site_comp = Make(
    "ITCCalcABC2Site_comp", hetero::ABC2Site_comp(), nullptr, false, SolveWhen::Always, kLate,
    {{"AB", HAB},
     {"BA", HBA},
     {"BAB", HBAB},
     {"CB", HBC},
     {"BC", [](const G& g) -> double { return g.HetEnthalpyBC * g.HetEnthalpyddABC; }},
     {"BCB",
      [](const G& g) -> double {
        // With HetEnthalpyBC at -4 and a site ratio of 1.25 the sites give -4 and -5; an extra of
        // 1 makes BCB -8.
        return (1 + g.HetEnthalpyddABC) * g.HetEnthalpyBC + g.HetEnthalphyAB2Cratio;
      }}},
    {"AB", "BA", "BAB", "CB", "BC", "BCB", "syringe"});

// The single-bound forms are not split by site, so no site ratio is read: BAB is what HBAB would
// give at a ratio of 1.
const HeatModel kABC2Site_compMACRO = Make(
    "ITCCalcABC2Site_compMACRO", hetero::ABC2Site_compMACRO(), nullptr, false, SolveWhen::Always,
    kLate,
    {{"AB", HAB},
     {"BAB", [](const G& g) -> double { return 2 * g.HetEnthalpyAB + g.HetEnthalpyABB; }},
     {"CB", HBC},
     {"BCB", [](const G& g) -> double { return 2 * g.HetEnthalpyBC + g.HetEnthalphyAB2Cratio; }}},
    {"AB", "BAB", "CB", "BCB", "syringe"});

// H_dd is here the ratio of the enthalpies of A's second and first C site, r_C the extra
// enthalpy of CAC.
const HeatModel kABC2Site_comp2 = Make(
    "ITCCalcABC2Site_comp2", hetero::ABC2Site_comp2(), nullptr, false, SolveWhen::Always, kLate,
    {{"AB", HAB},
     {"BA", HBA},
     {"BAB", HBAB},
     {"AC", HBC},
     {"CA", [](const G& g) -> double { return g.HetEnthalpyBC * g.HetEnthalpyddABC; }},
     {"CAC",
      [](const G& g) -> double {
        return (1 + g.HetEnthalpyddABC) * g.HetEnthalpyBC + g.HetEnthalphyAB2Cratio;
      }},
     {"BAC",
      [](const G& g) -> double {
        return g.HetEnthalpyAB2AB * g.HetEnthalpyAB + g.HetEnthalpyBABC + g.HetEnthalpyBC;
      }},
     {"CAB",
      [](const G& g) -> double {
        // HetEnthalpyBABC is the coupling enthalpy between B and C on A, taken whole in BAC and
        // scaled by the ratio here: -2 with a ratio of 0.5 adds -1.
        return g.HetEnthalpyAB2AB * g.HetEnthalpyAB +
               g.HetEnthalpyCBABratio * g.HetEnthalpyBABC + g.HetEnthalpyBC;
      }}},
    {"AB", "BA", "BAB", "AC", "CA", "CAC", "BAC", "CAB", "syringe"});

// ABC stays first, as the header promises to users of HeatModels. A new descriptor must be added
// here to be found by HeatModelNamed.
const HeatModel* const kAll[] = {&kABC,          &kABC2Site,         &kABC2Site_indep,
                                 &kABTrimer,     &kAABC2Site,        &kAABBCC2Site,
                                 &kAABBCCHomoHetero, &kHetABCTriple, &kABC_comp,
                                 &kHetABBCTriple, &kHetABBCCTriple,  &kABC2Site_comp,
                                 &kABC2Site_compMACRO, &kABC2Site_comp2};

}  // namespace

std::span<const HeatModel* const> HeatModels() { return kAll; }

const HeatModel& HeatModelNamed(const char* name) {
  for (const HeatModel* m : kAll)
    if (std::strcmp(m->name, name) == 0) return *m;
  // An unknown name yields the ABC descriptor rather than an error; a caller that has to notice
  // this can compare the name of the result.
  return kABC;
}

}  // namespace itc

using itc::RunCalculator;

void ITCCalcABC(CExperiment* pxp) { RunCalculator(pxp, itc::kABC); }

// Starts from the ordinary constants of the model and replaces the AB entries in a local copy, so
// the globals stay untouched. Going around RunCalculator loses nothing, because kABC has no derive
// function.
void ITCCalcABC_forglobal(CExperiment* pxp, float Ka, float deltaH) {
  itc::HeatConstants k = itc::ConstantsOf(itc::kABC);
  const int ab = itc::SpeciesIndex(*itc::kABC.model, "AB");
  k.logK[ab] = Ka;
  // The solver is handed both the logarithm and the constant itself, so the two must be changed
  // together: a Ka of 6 gives 1e6 per M.
  k.K[ab] = std::pow(10.0, static_cast<double>(Ka));
  k.H[ab] = deltaH;
  itc::CalculateHeats(pxp, itc::kABC, k);
}

// These wrappers also serve as identities: ITCModelOffersSpeciesDisplay finds the descriptor by
// comparing their addresses, so each model needs a function of its own.
void ITCCalcABC2Site(CExperiment* pxp) { RunCalculator(pxp, itc::kABC2Site); }
void ITCCalcABC2Site_indep(CExperiment* pxp) { RunCalculator(pxp, itc::kABC2Site_indep); }
void ITCCalcABTrimer(CExperiment* pxp) { RunCalculator(pxp, itc::kABTrimer); }
void ITCCalcAABC2Site(CExperiment* pxp) { RunCalculator(pxp, itc::kAABC2Site); }
void ITCCalcAABBCC2Site(CExperiment* pxp) { RunCalculator(pxp, itc::kAABBCC2Site); }
void ITCCalcAABBCCHomoHetero(CExperiment* pxp) { RunCalculator(pxp, itc::kAABBCCHomoHetero); }
void ITCCalcHetABCTriple(CExperiment* pxp) { RunCalculator(pxp, itc::kHetABCTriple); }
void ITCCalcABC_comp(CExperiment* pxp) { RunCalculator(pxp, itc::kABC_comp); }
void ITCCalcHetABBCTriple(CExperiment* pxp) { RunCalculator(pxp, itc::kHetABBCTriple); }
void ITCCalcHetABBCCTriple(CExperiment* pxp) { RunCalculator(pxp, itc::kHetABBCCTriple); }
void ITCCalcABC2Site_comp(CExperiment* pxp) { RunCalculator(pxp, itc::kABC2Site_comp); }
void ITCCalcABC2Site_compMACRO(CExperiment* pxp) { RunCalculator(pxp, itc::kABC2Site_compMACRO); }
void ITCCalcABC2Site_comp2(CExperiment* pxp) { RunCalculator(pxp, itc::kABC2Site_comp2); }

namespace {

// The flag is a pointer to a member, so the table can be constant while the flag's value is read
// from the global state at each lookup.
struct ModelCalculator {
  bool GlobalModelState::*flag;
  ITCCalculator calculator;
};

// The evaluation's order: the first set flag picks the calculator.
constexpr ModelCalculator kByModel[] = {
    {&GlobalModelState::bHetABC, ITCCalcABC},
    {&GlobalModelState::bHetABC2Site, ITCCalcABC2Site},
    {&GlobalModelState::bHetABTrimer, ITCCalcABTrimer},
    {&GlobalModelState::bHetAABC2Site, ITCCalcAABC2Site},
    {&GlobalModelState::bHetAABBCC2Site, ITCCalcAABBCC2Site},
    {&GlobalModelState::bHetAABBCCHomoHetero, ITCCalcAABBCCHomoHetero},
    {&GlobalModelState::bHetABCTriple, ITCCalcHetABCTriple},
    {&GlobalModelState::bHetABBCTriple, ITCCalcHetABBCTriple},
    {&GlobalModelState::bHetABBCCTriple, ITCCalcHetABBCCTriple},
    {&GlobalModelState::bHetABC2Site_indep, ITCCalcABC2Site_indep},
    {&GlobalModelState::bHetABC_comp, ITCCalcABC_comp},
    {&GlobalModelState::bHetABC2Site_comp, ITCCalcABC2Site_comp},
    {&GlobalModelState::bHetABC2Site_compMACRO, ITCCalcABC2Site_compMACRO},
    {&GlobalModelState::bHetABC2Site_comp2, ITCCalcABC2Site_comp2},
    {&GlobalModelState::bHetABCGlobalITCSalt, ITCCalcABCGlobalSalt},
    {&GlobalModelState::bHetABCGlobalITCTemp, ITCCalcABCGlobalTemperature},
    {&GlobalModelState::bHetABCGlobalITCTempPHBuffer, ITCCalcABCGlobalProtonation},
    {&GlobalModelState::bHetABCGlobalITCBuffer, ITCCalcABCGlobalBuffer},
};

}  // namespace

// If several flags are set, the earlier row wins: with both bHetABC and bHetABC2Site set,
// ITCCalcABC is returned. Callers must allow for null.
ITCCalculator ITCCalculatorOfModel() {
  const GlobalModelState& g = TheGlobalModelState();
  for (const ModelCalculator& m : kByModel)
    if (g.*(m.flag)) return m.calculator;
  return nullptr;
}

bool ITCModelOffersSpeciesDisplay() {
  struct Described {
    ITCCalculator calculator;
    const itc::HeatModel* model;
  };
  // Links each calculator to its descriptor, since the function pointer alone does not reveal the
  // display list. A model missing here is reported as having no display, whatever its descriptor
  // says.
  static const Described kDescribed[] = {
      {ITCCalcABC, &itc::kABC},
      {ITCCalcABC2Site, &itc::kABC2Site},
      {ITCCalcABC2Site_indep, &itc::kABC2Site_indep},
      {ITCCalcABTrimer, &itc::kABTrimer},
      {ITCCalcAABC2Site, &itc::kAABC2Site},
      {ITCCalcAABBCC2Site, &itc::kAABBCC2Site},
      {ITCCalcAABBCCHomoHetero, &itc::kAABBCCHomoHetero},
      {ITCCalcHetABCTriple, &itc::kHetABCTriple},
      {ITCCalcABC_comp, &itc::kABC_comp},
      {ITCCalcHetABBCTriple, &itc::kHetABBCTriple},
      {ITCCalcHetABBCCTriple, &itc::kHetABBCCTriple},
      {ITCCalcABC2Site_comp, &itc::kABC2Site_comp},
      {ITCCalcABC2Site_compMACRO, &itc::kABC2Site_compMACRO},
      {ITCCalcABC2Site_comp2, &itc::kABC2Site_comp2},
  };
  const ITCCalculator c = ITCCalculatorOfModel();
  // A null calculator matches no row and so also ends in false.
  for (const Described& d : kDescribed)
    if (d.calculator == c) return d.model->ndisplay > 0;
  return false;  // the globally linked models: A + B <-> AB at each condition, no display
}
