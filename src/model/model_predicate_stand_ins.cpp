// STAND-INS of the model predicates (the model-selection subsystem replaces them): each asks the
// model flags of its family in a table and, on a match, stores the model's number of
// macroscopic species.
#include "model/state.h"

namespace {

struct InteractingModel {
  bool GlobalModelState::*flag;
  int species;  // macroscopic species of the model
};

constexpr InteractingModel kTwoComponentModels[] = {
    {&GlobalModelState::bHetABC, 3},
    {&GlobalModelState::bHetABCGlobalITCSalt, 3},
    {&GlobalModelState::bHetABCGlobalITCTemp, 3},
    {&GlobalModelState::bHetABCGlobalITCTempPHBuffer, 3},
    {&GlobalModelState::bHetABCGlobalITCBuffer, 3},
    {&GlobalModelState::bHetABC2Site_indep, 4},
    {&GlobalModelState::bHetABTrimer, 5},
    {&GlobalModelState::bHetABC2Site, 4},
    {&GlobalModelState::bHetAABC2Site, 6},
    {&GlobalModelState::bHetAABBCC2Site, 8},
    {&GlobalModelState::bHetAABBCCHomoHetero, 6},
};

constexpr InteractingModel kThreeComponentModels[] = {
    {&GlobalModelState::bHetABC_comp, 5},
    {&GlobalModelState::bHetABC2Site_comp, 7},
    {&GlobalModelState::bHetABC2Site_comp2, 7},
    {&GlobalModelState::bHetABC2Site_compMACRO, 9},
    {&GlobalModelState::bHetABCTriple, 6},
    {&GlobalModelState::bHetABBCTriple, 8},
    {&GlobalModelState::bHetABBCCTriple, 9},
};

template <size_t N>
bool SelectedOf(const InteractingModel (&models)[N]) {
  GlobalModelState& g = TheGlobalModelState();
  for (const InteractingModel& m : models) {
    if (g.*m.flag) {
      InteractingModelMacroscopicSpeciesNumber = m.species;
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsTwoComponentInteractingSystem() { return SelectedOf(kTwoComponentModels); }
bool IsThreeComponentInteractingSystem() { return SelectedOf(kThreeComponentModels); }

void PrepareGeneratedContiFit(const char*) {}
