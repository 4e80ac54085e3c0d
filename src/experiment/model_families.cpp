// The model predicates: which family of interacting system the selected model belongs to, and
// its number of macroscopic species. Below the model commands (model/model_commands.cpp), since
// the records, the evaluations and the fits ask them.
#include <iterator>

#include "model/state.h"

namespace {

enum class Family { OneComponent, TwoComponent, ThreeComponent };

struct InteractingModel {
  bool GlobalModelState::*flag;  // model flag
  Family family;
  int species;                   // macroscopic species
};

using S = GlobalModelState;
constexpr Family kOne = Family::OneComponent, kTwo = Family::TwoComponent,
                 kThree = Family::ThreeComponent;

// Every interacting model, in the order of the model menu.
constexpr InteractingModel kInteractingModels[] = {
    {&S::bIASingleSpec, kOne, 1},
    {&S::bConfChangeKin, kOne, 2},
    {&S::bMonoDimer, kOne, 2},
    {&S::bMonoTrimer, kOne, 2},
    {&S::bHomoNAssoc, kOne, 2},
    {&S::bMonoDimerTetramer, kOne, 3},
    {&S::bMonoTetraOctamer, kOne, 3},
    {&S::bMonoMmerNmer, kOne, 3},
    {&S::b2StepIsodesmic, kOne, 3},
    {&S::bHetABC, kTwo, 3},
    {&S::bHetABC2Site, kTwo, 4},
    {&S::bHetABC2Site_indep, kTwo, 4},
    {&S::bHetABTrimer, kTwo, 5},
    {&S::bHetAABC2Site, kTwo, 6},
    {&S::bHetAABBCC2Site, kTwo, 8},
    {&S::bHetAABBCCHomoHetero, kTwo, 6},
    {&S::bHetABC_comp, kThree, 5},
    {&S::bHetABCTriple, kThree, 6},
    {&S::bHetABC2Site_comp, kThree, 7},
    {&S::bHetABC2Site_compMACRO, kThree, 9},
    {&S::bHetABC2Site_comp2, kThree, 7},
    {&S::bHetABBCTriple, kThree, 8},
    {&S::bHetABBCCTriple, kThree, 9},
    {&S::bHetABCGlobalITCSalt, kTwo, 3},
    {&S::bHetABCGlobalITCTemp, kTwo, 3},
    {&S::bHetABCGlobalITCTempPHBuffer, kTwo, 3},
    {&S::bHetABCGlobalITCBuffer, kTwo, 3},
};
static_assert(std::size(kInteractingModels) == 27);

// The first selected model of the family, storing its number of macroscopic species in
// InteractingModelMacroscopicSpeciesNumber; false when none is selected.
bool Classify(Family family) {
  const GlobalModelState& g = TheGlobalModelState();
  for (const InteractingModel& m : kInteractingModels)
    if (m.family == family && g.*m.flag) {
      InteractingModelMacroscopicSpeciesNumber = m.species;
      return true;
    }
  return false;
}

}  // namespace

bool IsOneComponentInteractingSystem() { return Classify(Family::OneComponent); }
bool IsTwoComponentInteractingSystem() { return Classify(Family::TwoComponent); }
bool IsThreeComponentInteractingSystem() { return Classify(Family::ThreeComponent); }

bool IsInteractingSystem() {
  return IsOneComponentInteractingSystem() || IsTwoComponentInteractingSystem() ||
         IsThreeComponentInteractingSystem();
}
