// The table of the model commands (see model_commands.h).
#include "model/model_commands.h"

namespace {

using S = GlobalModelState;
using F = ModelFamily;
constexpr F kNone = F::NotInteracting, kOne = F::OneComponent, kTwo = F::TwoComponent,
            kThree = F::ThreeComponent;

constexpr ModelCommand kCommands[] = {
    // Species, boundary and non-ideal models.
    {198, &S::bSpeciesAnalysis, specieskey, kNone, 0},
    {931, &S::bVelBoundSlope, velboundkey, kNone, 0},
    {522, &S::bSpeciesMassBalance, speciesMBkey, kNone, 0},
    {521, &S::bNonIdealSedimentation, nonideal1key, kNone, 0},
    // One component.
    {906, &S::bIASingleSpec, iasinglekey, kOne, 1},
    {935, &S::bConfChangeKin, cfkey, kOne, 2},
    {197, &S::bMonoDimer, modikey, kOne, 2},
    {229, &S::bMonoTrimer, motrikey, kOne, 2},
    {539, &S::bHomoNAssoc, monkey, kOne, 2},
    {228, &S::bMonoDimerTetramer, moditekey, kOne, 3},
    {540, &S::bMonoTetraOctamer, moteoctkey, kOne, 3},
    {546, &S::bMonoMmerNmer, monmkey, kOne, 3},
    {563, &S::b2StepIsodesmic, isodeskey, kOne, 3},
    // Two components.
    {267, &S::bHetABC, abckey, kTwo, 3},
    {481, &S::bHetABC2Site, abcckey, kTwo, 4},
    {357, &S::bHetABC2Site_indep, abbcindepkey, kTwo, 4},
    {175, &S::bHetABTrimer, abtrimerkey, kTwo, 5},
    {683, &S::bHetAABC2Site, aabcckey, kTwo, 6},
    {684, &S::bHetAABBCC2Site, aabbcckey, kTwo, 8},
    {340, &S::bHetAABBCCHomoHetero, aabbcchhkey, kTwo, 6},
    {567, &S::bHetABCGlobalITCSalt, abcsaltkey, kTwo, 3},
    {568, &S::bHetABCGlobalITCTemp, abctempkey, kTwo, 3},
    {569, &S::bHetABCGlobalITCTempPHBuffer, abctempphbufkey, kTwo, 3},
    {575, &S::bHetABCGlobalITCBuffer, abcbufkey, kTwo, 3},
    // Three components.
    {358, &S::bHetABC_comp, abctriplcompkey, kThree, 5},
    {888, &S::bHetABCTriple, abctriplkey, kThree, 6},
    {359, &S::bHetABC2Site_comp, abbctriplcompkey, kThree, 7},
    {553, &S::bHetABC2Site_compMACRO, abbctriplcompMacrokey, kThree, 9},
    {395, &S::bHetABC2Site_comp2, abbcctriplcomp2key, kThree, 7},
    {941, &S::bHetABBCTriple, abbctriplkey, kThree, 8},
    {947, &S::bHetABBCCTriple, abbcctriplkey, kThree, 9},
    // Distributions.
    {513, &S::bDiscreteDistribution, discdistMBkey, kNone, 0},
    {549, &S::bMixContiDisc, hybkey, kNone, 0},
    {348, &S::bGlobMixContiDisc, hybkeyglob, kNone, 0},
    {739, &S::bMultiWLContiDisc, multiwl1key, kNone, 0},
    {1022, &S::bFloMultiContiDisc, flomonochrkey, kNone, 0},
    {520, &S::bContinuousSDistribution, 0, kNone, 0},
    {527, &S::b2dDistSFFAnalysis, 0, kNone, 0},
    {529, &S::b2dDistMFFAnalysis, 0, kNone, 0},
    {544, &S::b2dDistSRAnalysis, 0, kNone, 0},
};
static_assert(std::size(kCommands) == 40);

}  // namespace

std::span<const ModelCommand> ModelCommands() { return kCommands; }

const ModelCommand* ModelCommandOfId(int id) {
  for (const ModelCommand& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}
