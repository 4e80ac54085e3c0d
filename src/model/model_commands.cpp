// The table of the model commands (see model_commands.h), the models' own settings around their
// default parameters, and the handlers, each of which runs its row.
#include "model/model_commands.h"

#include "experiment/experiment.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {

using S = GlobalModelState;
using W = TXLAWindow;
using F = ModelFamily;
using K = Selection;
using M = MenuPresence;
constexpr F kNone = F::NotInteracting, kOne = F::OneComponent, kTwo = F::TwoComponent,
            kThree = F::ThreeComponent;

// ---- Settings before the default parameters ----

void SingleSpeciesOfInteractingSystem() {
  bWithEqNonIdeality = bWithHydrodynamicsdepkd = bWithNonPartiSpec = false;
  bNonidealSelfAssoc = bNonidealHeteroAssoc = bFitkcdepsSelfAssoc = false;
  VaryHomoAssocKa = VaryMassB = VarylogHetkoff = VaryEqSecondVirialB = VaryIncompetentFractA = 0;
  VarylogKaMoDi = VarySedDi = 0;
  VaryHetEnthalpyAB = VaryHetEnthalpyABB = VaryHetEnthalpyAAB = VaryHetEnthalpyBB = 0;
  VaryHetEnthalpyAA = VaryHetEnthalpyAABB = 0;
  ihomoassocn = 1;
  ihomoassocincompn = 1;
  IncompetentFractA = 0;
  logKaMoDi = 0;
}

void TwoConformations() {
  bWithNonPartiSpec = false;
  ihomoassocincompn = 1;
}

void TwoStepIsodesmic() {
  IsodeFirstStepN = 2;
  IsodeAddN = 1;
  logIsodeKStep1 = 5;
  logIsodeKStep2 = 0;
}

void MassConservation() { bSedEqMassConservation = true; }

void CompetitionForA() {
  bSedEqMassConservation = true;
  logHetKAC = 5;
  SHetAC = 7;
  HetEnthalpyAC = -8;
}

void CompetitionForB() {
  bSedEqMassConservation = true;
  SHetABC = 1;
  logCoopAB12 = 0;
}

void CompetitionForTwoSitesOfA() {
  bSedEqMassConservation = true;
  logHetAB2Ccoop = 0;
  logCoopAB12 = 0;
  HetBABCCoop = 0;
  SHetABC = 1;
}

void TwoNonSymmetricSites() { logCoopAB12 = 0; }

// ---- Settings after the default parameters ----

void NoTripleComplexOfCompetition(W&) {
  logHetABCcoop = SHetABC = HetEnthalpyddABC = logHetkoffABCdissoCcoop = logHetkoffABCdissoBcoop =
      0;
  VarylogHetABCcoop = VarySHetABC = VaryHetEnthalpyddABC = VarylogHetkoffABCdissoCcoop =
      VarylogHetkoffABCdissoBcoop = 0;
}

void NoQuadrupleComplexOfCompetitionForB(W&) {
  HetBABCCoop = HetCBABCoop = HetCBABCCoop = 0;
  VaryHetBABCCoop = VarySHetBABC = VaryHetEnthalpyBABC = 0;
  VaryHetCBABCoop = VarySHetCBAB = VaryHetEnthalpyCBAB = 0;
  VaryHetCBABCCoop = VarySHetCBABC = VaryHetEnthalpydCBABC = 0;
}

void MacroscopicCompetitionForB(W& w) {
  NoQuadrupleComplexOfCompetitionForB(w);
  logCoopAB12 = logHetAB2Ccoop = -0.60206f;  // log10 of 0.25
  VaryAnisoBAABratio = VaryAnisoBCCBratio = 0;
  for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s)
    if (CExperiment* x = ppAllExperiments[s]; x && x->piFitSpectralChanges)
      x->piFitSpectralChanges[2] = x->piFitSpectralChanges[5] = 0;
  VarySHetABC = VaryHetEnthalpyddABC = VarylogHetKab2Kab = VarySHetAB2AB = VaryHetEnthalpyAB2AB =
      VarylogHetAB1Ccoop = 0;
}

void NoQuintupleComplex(W&) {
  HetCBABCCoop = 0;
  VaryHetCBABCCoop = VarySHetCBABC = VaryHetEnthalpydCBABC = 0;
}

void InstantaneousReactionNotice(W& w) {
  if (!bXpContainSVEL) return;
  platform::MessageBox(
      "Sedimentation velocity will be assumed as INSTANTANEOUS reaction relative to "
      "sedimentation.\nFinite kinetics not yet implemented",
      "ATTENTION", platform::Buttons::Ok, platform::Icon::None, &w);
}

void NoThirdComponent(W&) {
  VaryCtotHetC = VaryMassC = VarySHetC = VaryIncompetentFractC = VarylogHetKAC = VarySHetAC =
      VaryHetEnthalpyAC = VarylogHetkoffAC = 0;
  logHetKAC = logHetAB1Ccoop = logHetAB2Ccoop = HetBABCCoop = 0;
}

void FixedEnthalpyOfABB(W&) { VaryHetEnthalpyABB = 0; }

constexpr ModelCommand kCommands[] = {
    // Species, boundary and non-ideal models.
    {198, &W::CmSpeciesAnalysis, M::MainOnly, &S::bSpeciesAnalysis, specieskey, kNone, 0,
     K::Species, nullptr, nullptr},
    {931, &W::CmVelBoundSlope, M::MainOnly, &S::bVelBoundSlope, velboundkey, kNone, 0, K::Species,
     nullptr, nullptr},
    {522, &W::CmSpeciesMassBalance, M::MainOnly, &S::bSpeciesMassBalance, speciesMBkey, kNone, 0,
     K::MassBalance, nullptr, nullptr},
    {521, &W::CmNonidealSedimentation, M::MainOnly, &S::bNonIdealSedimentation, nonideal1key,
     kNone, 0, K::Nonideal, nullptr, nullptr},
    // One component.
    {906, &W::CmIASingleSpec, M::MainOnly, &S::bIASingleSpec, iasinglekey, kOne, 1,
     K::Interacting, SingleSpeciesOfInteractingSystem, nullptr},
    {935, &W::CmConfChangeKin, M::MainOnly, &S::bConfChangeKin, cfkey, kOne, 2, K::Interacting,
     TwoConformations, nullptr},
    {197, &W::CmMonoDimer, M::MainOnly, &S::bMonoDimer, modikey, kOne, 2, K::Interacting, nullptr,
     nullptr},
    {229, &W::CmMonoTrimer, M::MainOnly, &S::bMonoTrimer, motrikey, kOne, 2, K::Interacting,
     nullptr, nullptr},
    {539, &W::CmMonoNmer, M::MainOnly, &S::bHomoNAssoc, monkey, kOne, 2, K::Interacting, nullptr,
     nullptr},
    {228, &W::CmMonoDimerTetramer, M::MainOnly, &S::bMonoDimerTetramer, moditekey, kOne, 3,
     K::Interacting, nullptr, nullptr},
    {540, &W::CmMonoTetraOctamer, M::MainOnly, &S::bMonoTetraOctamer, moteoctkey, kOne, 3,
     K::Interacting, nullptr, nullptr},
    {546, &W::CmMonoMmerNmer, M::MainOnly, &S::bMonoMmerNmer, monmkey, kOne, 3, K::Interacting,
     nullptr, nullptr},
    {563, &W::CmIsodesmic, M::MainOnly, &S::b2StepIsodesmic, isodeskey, kOne, 3, K::Interacting,
     TwoStepIsodesmic, nullptr},
    // Two components.
    {267, &W::CmHetABC, M::Both, &S::bHetABC, abckey, kTwo, 3, K::Interacting, nullptr, nullptr},
    {481, &W::CmHetABC2Site, M::Both, &S::bHetABC2Site, abcckey, kTwo, 4, K::Interacting, nullptr,
     nullptr},
    {357, &W::CmHetABC2SiteIndep, M::Both, &S::bHetABC2Site_indep, abbcindepkey, kTwo, 4,
     K::Interacting, TwoNonSymmetricSites, NoThirdComponent},
    {175, &W::CmHetABTrimer, M::Both, &S::bHetABTrimer, abtrimerkey, kTwo, 5, K::Interacting,
     nullptr, nullptr},
    {683, &W::CmHetAABC2Site, M::Both, &S::bHetAABC2Site, aabcckey, kTwo, 6, K::Interacting,
     nullptr, FixedEnthalpyOfABB},
    {684, &W::CmHetAABBCC2Site, M::Both, &S::bHetAABBCC2Site, aabbcckey, kTwo, 8, K::Interacting,
     nullptr, nullptr},
    {340, &W::CmHetAABBCCHomoHetero, M::Both, &S::bHetAABBCCHomoHetero, aabbcchhkey, kTwo, 6,
     K::Interacting, nullptr, nullptr},
    // Three components.
    {358, &W::CmHetABCTripleComp, M::Both, &S::bHetABC_comp, abctriplcompkey, kThree, 5,
     K::Interacting, CompetitionForA, NoTripleComplexOfCompetition},
    {888, &W::CmHetABCTriple, M::Both, &S::bHetABCTriple, abctriplkey, kThree, 6, K::Interacting,
     MassConservation, nullptr},
    {359, &W::CmHetABC2SiteComp, M::Both, &S::bHetABC2Site_comp, abbctriplcompkey, kThree, 7,
     K::Interacting, CompetitionForB, NoQuadrupleComplexOfCompetitionForB},
    {553, &W::CmHetABC2SiteCompMACRO, M::Both, &S::bHetABC2Site_compMACRO, abbctriplcompMacrokey,
     kThree, 9, K::Interacting, CompetitionForB, MacroscopicCompetitionForB},
    {395, &W::CmHetABC2SiteComp2, M::Both, &S::bHetABC2Site_comp2, abbcctriplcomp2key, kThree, 7,
     K::Interacting, CompetitionForTwoSitesOfA, NoQuintupleComplex},
    {941, &W::CmHetABBCTriple, M::Both, &S::bHetABBCTriple, abbctriplkey, kThree, 8,
     K::Interacting, MassConservation, InstantaneousReactionNotice},
    {947, &W::CmHetABBCCTriple, M::Both, &S::bHetABBCCTriple, abbcctriplkey, kThree, 9,
     K::Interacting, MassConservation, InstantaneousReactionNotice},
    // Titration linkage models (two components).
    {567, &W::CmHetABCGlobalITCSalt, M::SecondOnly, &S::bHetABCGlobalITCSalt, abcsaltkey, kTwo, 3,
     K::Interacting, nullptr, nullptr},
    {568, &W::CmHetABCGlobalITCTemp, M::SecondOnly, &S::bHetABCGlobalITCTemp, abctempkey, kTwo, 3,
     K::Interacting, nullptr, nullptr},
    {569, &W::CmHetABCGlobalITCTempPHBuffer, M::SecondOnly, &S::bHetABCGlobalITCTempPHBuffer,
     abctempphbufkey, kTwo, 3, K::Interacting, nullptr, nullptr},
    {575, &W::CmHetABCGlobalITCBuffer, M::SecondOnly, &S::bHetABCGlobalITCBuffer, abcbufkey, kTwo,
     3, K::Interacting, nullptr, nullptr},
    // Distributions.
    {513, &W::CmDiscreteDistribution, M::MainOnly, &S::bDiscreteDistribution, discdistMBkey, kNone,
     0, K::Discrete, nullptr, nullptr},
    {549, &W::CmMixContiDisc, M::MainOnly, &S::bMixContiDisc, hybkey, kNone, 0, K::Hybrid, nullptr,
     nullptr},
    {348, &W::CmGlobalMixContiDisc, M::MainOnly, &S::bGlobMixContiDisc, hybkeyglob, kNone, 0,
     K::Hybrid, nullptr, nullptr},
    {739, &W::CmMultiWLContiDisc, M::MainOnly, &S::bMultiWLContiDisc, multiwl1key, kNone, 0,
     K::MultiWavelength, nullptr, nullptr},
    {1022, &W::CmMonoChromFloMultiContiDisc, M::None, &S::bFloMultiContiDisc, flomonochrkey, kNone,
     0, K::Fluorescence, nullptr, nullptr},
    {520, &W::CmContinuousSDistribution, M::None, &S::bContinuousSDistribution, 0, kNone, 0,
     K::Continuous, nullptr, nullptr},
    {527, &W::Cm2dDistSFF, M::None, &S::b2dDistSFFAnalysis, 0, kNone, 0, K::TwoDimensional, nullptr,
     nullptr},
    {529, &W::Cm2dDistMFF, M::None, &S::b2dDistMFFAnalysis, 0, kNone, 0, K::TwoDimensional, nullptr,
     nullptr},
    {544, &W::Cm2dDistSR, M::None, &S::b2dDistSRAnalysis, 0, kNone, 0, K::TwoDimensional, nullptr,
     nullptr},
};
static_assert(std::size(kCommands) == 40);

void Run(W& w, int id) {
  if (const ModelCommand* c = ModelCommandOfId(id)) SelectModel(w, *c);
}

}  // namespace

std::span<const ModelCommand> ModelCommands() { return kCommands; }

const ModelCommand* ModelCommandOfId(int id) {
  for (const ModelCommand& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

const ModelCommand* ModelCommandOfKey(int key) {
  if (key == multiwl2key || key == multiwl3key) key = multiwl1key;
  if (key == 0) return nullptr;
  for (const ModelCommand& c : kCommands)
    if (c.key == key) return &c;
  return nullptr;
}

const ModelCommand* SelectedModelCommand() {
  const GlobalModelState& g = TheGlobalModelState();
  for (const ModelCommand& c : kCommands)
    if (g.*c.flag) return &c;
  return nullptr;
}

void TXLAWindow::CmSpeciesAnalysis() { Run(*this, 198); }
void TXLAWindow::CmVelBoundSlope() { Run(*this, 931); }
void TXLAWindow::CmSpeciesMassBalance() { Run(*this, 522); }
void TXLAWindow::CmNonidealSedimentation() { Run(*this, 521); }
void TXLAWindow::CmIASingleSpec() { Run(*this, 906); }
void TXLAWindow::CmConfChangeKin() { Run(*this, 935); }
void TXLAWindow::CmMonoDimer() { Run(*this, 197); }
void TXLAWindow::CmMonoTrimer() { Run(*this, 229); }
void TXLAWindow::CmMonoNmer() { Run(*this, 539); }
void TXLAWindow::CmMonoDimerTetramer() { Run(*this, 228); }
void TXLAWindow::CmMonoTetraOctamer() { Run(*this, 540); }
void TXLAWindow::CmMonoMmerNmer() { Run(*this, 546); }
void TXLAWindow::CmIsodesmic() { Run(*this, 563); }
void TXLAWindow::CmHetABC() { Run(*this, 267); }
void TXLAWindow::CmHetABC2Site() { Run(*this, 481); }
void TXLAWindow::CmHetABC2SiteIndep() { Run(*this, 357); }
void TXLAWindow::CmHetABTrimer() { Run(*this, 175); }
void TXLAWindow::CmHetAABC2Site() { Run(*this, 683); }
void TXLAWindow::CmHetAABBCC2Site() { Run(*this, 684); }
void TXLAWindow::CmHetAABBCCHomoHetero() { Run(*this, 340); }
void TXLAWindow::CmHetABCTripleComp() { Run(*this, 358); }
void TXLAWindow::CmHetABCTriple() { Run(*this, 888); }
void TXLAWindow::CmHetABC2SiteComp() { Run(*this, 359); }
void TXLAWindow::CmHetABC2SiteCompMACRO() { Run(*this, 553); }
void TXLAWindow::CmHetABC2SiteComp2() { Run(*this, 395); }
void TXLAWindow::CmHetABBCTriple() { Run(*this, 941); }
void TXLAWindow::CmHetABBCCTriple() { Run(*this, 947); }
void TXLAWindow::CmHetABCGlobalITCSalt() { Run(*this, 567); }
void TXLAWindow::CmHetABCGlobalITCTemp() { Run(*this, 568); }
void TXLAWindow::CmHetABCGlobalITCTempPHBuffer() { Run(*this, 569); }
void TXLAWindow::CmHetABCGlobalITCBuffer() { Run(*this, 575); }
void TXLAWindow::CmDiscreteDistribution() { Run(*this, 513); }
void TXLAWindow::CmContinuousSDistribution() { Run(*this, 520); }
void TXLAWindow::Cm2dDistSFF() { Run(*this, 527); }
void TXLAWindow::Cm2dDistMFF() { Run(*this, 529); }
void TXLAWindow::Cm2dDistSR() { Run(*this, 544); }
void TXLAWindow::CmMixContiDisc() { Run(*this, 549); }
void TXLAWindow::CmGlobalMixContiDisc() { Run(*this, 348); }
void TXLAWindow::CmMultiWLContiDisc() { Run(*this, 739); }
void TXLAWindow::CmMonoChromFloMultiContiDisc() { Run(*this, 1022); }
