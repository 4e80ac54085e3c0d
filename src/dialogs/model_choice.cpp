// Which model's lines the global texts show: the first row whose model flag is set.
#include <initializer_list>

#include "dialogs/parameter_texts.h"
#include "model/state.h"

namespace {

using Flag = bool GlobalModelState::*;
using G = GlobalModelState;

// One value for each group of models whose lines come from the same Make function. The species
// lines have no value because they are the fallback of MakeModelLines when no row is selected.
enum class Lines {
  Hybrid, Site, GlobalTitration, Variant, SelfAssociation, Isodesmic, SingleSpecies,
  ConformationalChange, NonIdealSedimentation
};

// A row that names fewer than four flags leaves the other entries as null member pointers, which
// Selected has to skip. Two rows already use all four places, so a fifth flag needs a larger
// array.
struct ModelChoice {
  Flag flags[4];  // any of them selects the row
  Lines lines;
};

// The order decides when several flags are set at once: with both bHetABC and bMonoDimer true, the
// Site row is found first and the self-association lines are not made.
constexpr ModelChoice kModelChoice[] = {
    {{&G::bMixContiDisc, &G::bGlobMixContiDisc, &G::bMultiWLContiDisc, &G::bFloMultiContiDisc},
     Lines::Hybrid},
    {{&G::bHetABC}, Lines::Site},
    {{&G::bHetABCGlobalITCSalt, &G::bHetABCGlobalITCTemp, &G::bHetABCGlobalITCTempPHBuffer,
      &G::bHetABCGlobalITCBuffer},
     Lines::GlobalTitration},
    {{&G::bHetABC2Site}, Lines::Site},
    {{&G::bHetABTrimer}, Lines::Site},
    {{&G::bHetAABC2Site}, Lines::Variant},
    {{&G::bHetAABBCC2Site}, Lines::Variant},
    {{&G::bHetAABBCCHomoHetero}, Lines::Variant},
    {{&G::bHetABCTriple}, Lines::Variant},
    {{&G::bHetABC_comp}, Lines::Variant},
    {{&G::bHetABBCTriple}, Lines::Variant},
    {{&G::bHetABC2Site_indep}, Lines::Variant},
    {{&G::bHetABBCCTriple}, Lines::Variant},
    {{&G::bHetABC2Site_comp}, Lines::Variant},
    {{&G::bHetABC2Site_compMACRO}, Lines::Variant},
    {{&G::bHetABC2Site_comp2}, Lines::Variant},
    {{&G::bHomoNAssoc}, Lines::SelfAssociation},
    {{&G::bIASingleSpec}, Lines::SingleSpecies},
    {{&G::bConfChangeKin}, Lines::ConformationalChange},
    {{&G::bMonoDimer}, Lines::SelfAssociation},
    {{&G::bMonoTrimer}, Lines::SelfAssociation},
    {{&G::bMonoDimerTetramer}, Lines::SelfAssociation},
    {{&G::bMonoMmerNmer}, Lines::SelfAssociation},
    {{&G::b2StepIsodesmic}, Lines::Isodesmic},
    {{&G::bMonoTetraOctamer}, Lines::SelfAssociation},
    {{&G::bNonIdealSedimentation}, Lines::NonIdealSedimentation},
};

bool Selected(const ModelChoice& row) {
  const GlobalModelState& g = TheGlobalModelState();
  // The null test must come first, since applying a null member pointer to g is undefined
  // behaviour.
  for (Flag f : row.flags)
    if (f && g.*f) return true;
  return false;
}

}  // namespace

// Every case returns, so a call makes one group of lines. The experiment x is used only by the
// non-ideal sedimentation lines and by the species fallback after the loop.
void MakeModelLines(const CExperiment& x) {
  for (const ModelChoice& row : kModelChoice) {
    if (!Selected(row)) continue;
    switch (row.lines) {
      case Lines::Hybrid: MakeHybridLines(); return;
      case Lines::Site: MakeSiteModelLines(); return;
      case Lines::GlobalTitration: MakeGlobalTitrationLines(); return;
      case Lines::Variant: MakeVariantModelLines(); return;
      case Lines::SelfAssociation: MakeSelfAssociationLines(); return;
      case Lines::Isodesmic: MakeIsodesmicLines(); return;
      case Lines::SingleSpecies: MakeSingleSpeciesLines(); return;
      case Lines::ConformationalChange: MakeConformationalChangeLines(); return;
      case Lines::NonIdealSedimentation: MakeNonIdealSedimentationLines(x); return;
    }
  }
  MakeSpeciesLines(x);
}
