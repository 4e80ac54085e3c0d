// The table of the model commands (see model_commands.h) and the models' own settings around
// their default parameters.
#include "model/model_commands.h"

#include "experiment/experiment.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/services.h"

namespace {

using S = GlobalModelState;
using W = platform::AppWindow;
using K = Selection;
using M = MenuPresence;

// ---- Settings before the default parameters ----

void SingleSpeciesOfInteractingSystem() {
  // Resets a broad set of shared options and Vary settings that an earlier model may have left on,
  // because the model globals outlive a change of model.
  bWithEqNonIdeality = bWithHydrodynamicsdepkd = bWithNonPartiSpec = false;
  bNonidealSelfAssoc = bNonidealHeteroAssoc = bFitkcdepsSelfAssoc = false;
  // A chained assignment runs from right to left, so the one 0 reaches every name in the
  // statement.
  VaryHomoAssocKa = VaryMassB = VarylogHetkoff = VaryEqSecondVirialB = VaryIncompetentFractA = 0;
  VarylogKaMoDi = VarySedDi = 0;
  VaryHetEnthalpyAB = VaryHetEnthalpyABB = VaryHetEnthalpyAAB = VaryHetEnthalpyBB = 0;
  VaryHetEnthalpyAA = VaryHetEnthalpyAABB = 0;
  // Both are set to 1 while the quantities beside them go to 0.
  ihomoassocn = 1;
  ihomoassocincompn = 1;
  IncompetentFractA = 0;
  logKaMoDi = 0;
}

void TwoConformations() {
  // Touches just two of the settings that SingleSpeciesOfInteractingSystem resets; the other
  // shared options keep what the previous model left.
  bWithNonPartiSpec = false;
  ihomoassocincompn = 1;
}

void TwoStepIsodesmic() {
  // Starting point for the two steps. A logarithm of 0 stands for a factor of 1 in any base, so
  // the second constant starts at 1.
  IsodeFirstStepN = 2;
  IsodeAddN = 1;
  logIsodeKStep1 = 5;
  logIsodeKStep2 = 0;
}

// For the rows that need nothing but this flag beforehand. The competition functions below set it
// themselves, since a row has room for only one function before the defaults.
void MassConservation() { bSedEqMassConservation = true; }

void CompetitionForA() {
  // Supplies non-zero starting values for the AC quantities. NoTripleComplexOfCompetition, in the
  // same table row, later clears the ABC quantities and leaves these alone.
  bSedEqMassConservation = true;
  logHetKAC = 5;
  SHetAC = 7;
  HetEnthalpyAC = -8;
}

void CompetitionForB() {
  // Shared by the plain and the macroscopic two-site competition rows, so a change here affects
  // both. The macroscopic row replaces the 0 in logCoopAB12 later on.
  bSedEqMassConservation = true;
  SHetABC = 1;
  logCoopAB12 = 0;
}

void CompetitionForTwoSitesOfA() {
  // Both logarithms at 0 mean factors of 1. HetBABCCoop is also set to 0, but its name carries no
  // log, so do not read that 0 in the same way.
  bSedEqMassConservation = true;
  logHetAB2Ccoop = 0;
  logCoopAB12 = 0;
  HetBABCCoop = 0;
  SHetABC = 1;
}

// A logarithm of 0, hence a factor of 1.
void TwoNonSymmetricSites() { logCoopAB12 = 0; }

// ---- Settings after the default parameters ----

void NoTripleComplexOfCompetition(W&) {
  // Belongs after the default parameters, which could otherwise bring non-zero values back.
  logHetABCcoop = SHetABC = HetEnthalpyddABC = logHetkoffABCdissoCcoop = logHetkoffABCdissoBcoop =
      0;
  // The matching Vary settings are cleared along with the values, so the zeros above are not left
  // marked as variable.
  VarylogHetABCcoop = VarySHetABC = VaryHetEnthalpyddABC = VarylogHetkoffABCdissoCcoop =
      VarylogHetkoffABCdissoBcoop = 0;
}

void NoQuadrupleComplexOfCompetitionForB(W&) {
  // Clears three complexes, BABC, CBAB and CBABC: first their values, then three Vary settings for
  // each. MacroscopicCompetitionForB calls this too, so an addition here applies to both rows.
  HetBABCCoop = HetCBABCoop = HetCBABCCoop = 0;
  VaryHetBABCCoop = VarySHetBABC = VaryHetEnthalpyBABC = 0;
  VaryHetCBABCoop = VarySHetCBAB = VaryHetEnthalpyCBAB = 0;
  VaryHetCBABCCoop = VarySHetCBABC = VaryHetEnthalpydCBABC = 0;
}

void MacroscopicCompetitionForB(W& w) {
  // Starts from everything the plain two-site competition model clears, then adds what only the
  // macroscopic form needs.
  NoQuadrupleComplexOfCompetitionForB(w);
  // Overrides the 0 that CompetitionForB gave logCoopAB12. Two equal, independent sites with site
  // constant k have macroscopic constants 2k and k/2, a ratio of 0.25: for k = 1e6 these are 2e6
  // and 5e5.
  logCoopAB12 = logHetAB2Ccoop = -0.60206f;  // log10 of 0.25
  VaryAnisoBAABratio = VaryAnisoBCCBratio = 0;
  // Slots run from 1 up to and including iMaxExp. The table pointer, a slot and its
  // piFitSpectralChanges array may each be null and are then passed over; an array that exists
  // needs at least six elements, because index 5 is written.
  for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s)
    if (CExperiment* x = ppAllExperiments[s]; x && x->piFitSpectralChanges)
      x->piFitSpectralChanges[2] = x->piFitSpectralChanges[5] = 0;
  VarySHetABC = VaryHetEnthalpyddABC = VarylogHetKab2Kab = VarySHetAB2AB = VaryHetEnthalpyAB2AB =
      VarylogHetAB1Ccoop = 0;
}

void NoQuintupleComplex(W&) {
  // Narrower than NoQuadrupleComplexOfCompetitionForB: only CBABC is cleared, while BABC and CBAB
  // keep their values and Vary settings.
  HetCBABCCoop = 0;
  VaryHetCBABCCoop = VarySHetCBABC = VaryHetEnthalpydCBABC = 0;
}

void InstantaneousReactionNotice(W& w) {
  // This function changes no settings; it only informs the user, and stays silent unless
  // bXpContainSVEL is set.
  if (!bXpContainSVEL) return;
  platform::MessageBox(
      "Sedimentation velocity will be assumed as INSTANTANEOUS reaction relative to "
      "sedimentation.\nFinite kinetics not yet implemented",
      "ATTENTION", platform::Buttons::Ok, platform::Icon::None, &w);
}

void NoThirdComponent(W&) {
  // Clears the Vary settings of component C and of AC, so that a model with A and B alone does not
  // carry them over from a three-component model.
  VaryCtotHetC = VaryMassC = VarySHetC = VaryIncompetentFractC = VarylogHetKAC = VarySHetAC =
      VaryHetEnthalpyAC = VarylogHetkoffAC = 0;
  // The values that go with C are cleared separately, because a Vary setting of 0 does not reset
  // the value itself.
  logHetKAC = logHetAB1Ccoop = logHetAB2Ccoop = HetBABCCoop = 0;
}

// Only the Vary setting is cleared; the enthalpy keeps the value it has at this point.
void FixedEnthalpyOfABB(W&) { VaryHetEnthalpyABB = 0; }

// One row per command: id, menu presence, model flag, key, kind of selection, then the functions
// for before and after the default parameters, null where nothing is needed. Flag and key must
// pair up as in the model catalogue. The multi-wavelength mode has a single row under multiwl1key,
// and the last four rows carry key 0 because those models have no key.
constexpr ModelCommand kCommands[] = {
    // Species, boundary and non-ideal models.
    {198, M::MainOnly, &S::bSpeciesAnalysis, specieskey, K::Species, nullptr, nullptr},
    {931, M::MainOnly, &S::bVelBoundSlope, velboundkey, K::Species, nullptr, nullptr},
    {522, M::MainOnly, &S::bSpeciesMassBalance, speciesMBkey, K::MassBalance, nullptr, nullptr},
    {521, M::MainOnly, &S::bNonIdealSedimentation, nonideal1key, K::Nonideal, nullptr, nullptr},
    // One component.
    {906, M::MainOnly, &S::bIASingleSpec, iasinglekey, K::Interacting,
     SingleSpeciesOfInteractingSystem, nullptr},
    {935, M::MainOnly, &S::bConfChangeKin, cfkey, K::Interacting, TwoConformations, nullptr},
    {197, M::MainOnly, &S::bMonoDimer, modikey, K::Interacting, nullptr, nullptr},
    {229, M::MainOnly, &S::bMonoTrimer, motrikey, K::Interacting, nullptr, nullptr},
    {539, M::MainOnly, &S::bHomoNAssoc, monkey, K::Interacting, nullptr, nullptr},
    {228, M::MainOnly, &S::bMonoDimerTetramer, moditekey, K::Interacting, nullptr, nullptr},
    {540, M::MainOnly, &S::bMonoTetraOctamer, moteoctkey, K::Interacting, nullptr, nullptr},
    {546, M::MainOnly, &S::bMonoMmerNmer, monmkey, K::Interacting, nullptr, nullptr},
    {563, M::MainOnly, &S::b2StepIsodesmic, isodeskey, K::Interacting, TwoStepIsodesmic, nullptr},
    // Two components.
    {267, M::Both, &S::bHetABC, abckey, K::Interacting, nullptr, nullptr},
    {481, M::Both, &S::bHetABC2Site, abcckey, K::Interacting, nullptr, nullptr},
    {357, M::Both, &S::bHetABC2Site_indep, abbcindepkey, K::Interacting, TwoNonSymmetricSites,
     NoThirdComponent},
    {175, M::Both, &S::bHetABTrimer, abtrimerkey, K::Interacting, nullptr, nullptr},
    {683, M::Both, &S::bHetAABC2Site, aabcckey, K::Interacting, nullptr, FixedEnthalpyOfABB},
    {684, M::Both, &S::bHetAABBCC2Site, aabbcckey, K::Interacting, nullptr, nullptr},
    {340, M::Both, &S::bHetAABBCCHomoHetero, aabbcchhkey, K::Interacting, nullptr, nullptr},
    // Three components.
    {358, M::Both, &S::bHetABC_comp, abctriplcompkey, K::Interacting, CompetitionForA,
     NoTripleComplexOfCompetition},
    {888, M::Both, &S::bHetABCTriple, abctriplkey, K::Interacting, MassConservation, nullptr},
    {359, M::Both, &S::bHetABC2Site_comp, abbctriplcompkey, K::Interacting, CompetitionForB,
     NoQuadrupleComplexOfCompetitionForB},
    {553, M::Both, &S::bHetABC2Site_compMACRO, abbctriplcompMacrokey, K::Interacting,
     CompetitionForB, MacroscopicCompetitionForB},
    {395, M::Both, &S::bHetABC2Site_comp2, abbcctriplcomp2key, K::Interacting,
     CompetitionForTwoSitesOfA, NoQuintupleComplex},
    {941, M::Both, &S::bHetABBCTriple, abbctriplkey, K::Interacting, MassConservation,
     InstantaneousReactionNotice},
    {947, M::Both, &S::bHetABBCCTriple, abbcctriplkey, K::Interacting, MassConservation,
     InstantaneousReactionNotice},
    // Titration linkage models (two components).
    {567, M::SecondOnly, &S::bHetABCGlobalITCSalt, abcsaltkey, K::Interacting, nullptr, nullptr},
    {568, M::SecondOnly, &S::bHetABCGlobalITCTemp, abctempkey, K::Interacting, nullptr, nullptr},
    {569, M::SecondOnly, &S::bHetABCGlobalITCTempPHBuffer, abctempphbufkey, K::Interacting,
     nullptr, nullptr},
    {575, M::SecondOnly, &S::bHetABCGlobalITCBuffer, abcbufkey, K::Interacting, nullptr, nullptr},
    // Distributions.
    {513, M::MainOnly, &S::bDiscreteDistribution, discdistMBkey, K::Discrete, nullptr, nullptr},
    {549, M::MainOnly, &S::bMixContiDisc, hybkey, K::Hybrid, nullptr, nullptr},
    {348, M::MainOnly, &S::bGlobMixContiDisc, hybkeyglob, K::Hybrid, nullptr, nullptr},
    {739, M::MainOnly, &S::bMultiWLContiDisc, multiwl1key, K::MultiWavelength, nullptr, nullptr},
    {1022, M::None, &S::bFloMultiContiDisc, flomonochrkey, K::Fluorescence, nullptr, nullptr},
    {520, M::None, &S::bContinuousSDistribution, 0, K::Continuous, nullptr, nullptr},
    {527, M::None, &S::b2dDistSFFAnalysis, 0, K::TwoDimensional, nullptr, nullptr},
    {529, M::None, &S::b2dDistMFFAnalysis, 0, K::TwoDimensional, nullptr, nullptr},
    {544, M::None, &S::b2dDistSRAnalysis, 0, K::TwoDimensional, nullptr, nullptr},
};
// Stops the build when a row is lost or added without thought: 36 rows with a key and 4 without
// make 40. Change the number together with the table.
static_assert(std::size(kCommands) == 40);

}  // namespace

// The span refers to a constant array with static lifetime, so callers may keep it.
std::span<const ModelCommand> ModelCommands() { return kCommands; }

// Ids are unique in the table, so the first match is the only one; an id that belongs to no model
// command gives null.
const ModelCommand* ModelCommandOfId(int id) {
  for (const ModelCommand& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

const ModelCommand* ModelCommandOfKey(int key) {
  // The three wavelength counts share one command, so keys 6 and 7 are mapped to 5 before the
  // search; without this they would match no row.
  if (key == multiwl2key || key == multiwl3key) key = multiwl1key;
  // Four rows hold key 0. Without this test, a request for "no key" would return the first of
  // them, the continuous distribution command.
  if (key == 0) return nullptr;
  for (const ModelCommand& c : kCommands)
    if (c.key == key) return &c;
  return nullptr;
}

// Unlike SelectedModel, this also finds the models without a key, since it tests the flags of all
// command rows. The wavelength count plays no part in the result.
const ModelCommand* SelectedModelCommand() {
  const GlobalModelState& g = TheGlobalModelState();
  for (const ModelCommand& c : kCommands)
    if (g.*c.flag) return &c;
  return nullptr;
}

// Returns the reason why the loaded experiments do not suit a titration linkage command, or an
// empty string when there is no objection. The text is returned and not shown here.
std::string ItcLinkageRefusal(int id) {
  const bool all = bAllXpITC, salt = bAllXpITC_saltVariation,
             temperature = bAllXpITC_TemperatureVariation, buffer = bAllXpITC_BufferVariation,
             pH = bAllXpITC_pHVariation;
  // Shared by the three cases below in which salt variation is an obstacle.
  constexpr const char* kSaltToo =
      "Inconsistent ITC experiments: cannot have variation of salt concentration for this model";
  // The ids must stay equal to those of the SecondOnly rows in kCommands.
  switch (id) {
    case 567:
      // The salt model accepts salt as the only variation.
      if (all && salt && !temperature && !buffer && !pH) return {};
      if (all && !salt)
        return "Inconsistent ITC experiments: require variation of salt concentration for this "
               "model";
      // Reached when salt varies together with something else, and also whenever not all
      // experiments are ITC.
      return "Inconsistent ITC experiments: can't analyze variation of salt with variable T, pH, "
             "or buffer";
    case 568:
      // Salt is left out of this test so that it can get its own message just below.
      if (!(all && temperature && !buffer && !pH))
        return "Inconsistent ITC experiments: for this model, need only variable temperature";
      return salt ? kSaltToo : "";
    case 569:
      // The only case that needs three variations at once: temperature, buffer and pH.
      if (!(all && temperature && buffer && pH))
        return "Inconsistent ITC experiments: need data from variable pH, T, and buffer";
      return salt ? kSaltToo : "";
    case 575:
      if (!(all && buffer)) return "Inconsistent ITC experiments: need data from variable buffer";
      // The order of the tests decides which message appears when several apply: with salt and
      // temperature both varying, only salt is reported.
      if (salt) return kSaltToo;
      if (temperature) {
        std::string text =
            "Inconsistent ITC experiments: cannot have variation of temperature for this model";
        float lowest = 0, highest = 0;
        // The range is added only when it could be determined, so the zeros set above are never
        // printed. Temperatures of 20 and 25 would appear as "20.000 and 25.000 C".
        if (ItcTemperatureRange(&lowest, &highest))
          text += PrintfText(" (%.3f and %.3f C differ by more than %.1f C)",
                             static_cast<double>(lowest), static_cast<double>(highest),
                             static_cast<double>(kItcSameTemperatureC));
        return text;
      }
      if (pH) return "Inconsistent ITC experiments: cannot have variation of pH for this model";
      return {};
    default:
      // Other ids have no linkage requirement and are never refused here.
      return {};
  }
}
