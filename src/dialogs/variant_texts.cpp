// Model lines of the models whose three lines follow the kind of data loaded (titration and
// velocity, titration only, velocity only, neither): A and B with self-association of A (and
// B), two non-symmetric B sites, and the three-component models.
#include "dialogs/parameter_texts.h"
#include "dialogs/state.h"
#include "model/state.h"

namespace {

using G = GlobalModelState;

// Index into the text arrays of VariantModel, so the initialisers in kVariantModels must keep this
// order: titration with velocity, titration alone, velocity alone, neither. The last name is the
// array length, not a kind of data; a new kind goes before it and needs an entry in the arrays of
// all models.
enum { kItcVelocity, kItcOnly, kVelocityOnly, kNeitherVariant, kDataVariants };

// Values the lines show that the model stores relative to others (x a product, + a sum of log10
// values).
double KdOf(float logKa) { return KdMicromolar(logKa); }
// logHetKab2Kab is the log10 ratio of the second site's constant to the first's, so adding
// logHetKa gives the second constant itself: 6.0 with a ratio of -1.0 reads as 5.0. The operands
// are widened first, so the sum is formed in double.
double LgKBA() { return double(logHetKab2Kab) + double(logHetKa); }
// Here the stored number is a factor on the first site's enthalpy, not a difference: -10 with a
// factor of 0.8 gives -8. If HetEnthalpyAB is 0 the result is 0 whatever the factor.
double DHBA() { return double(HetEnthalpyAB2AB) * double(HetEnthalpyAB); }
// The s-value of the complex at the second site, kept as a factor on SHetAB: 4.0 with a factor of
// 1.05 is shown as 4.2.
double SBA() { return double(SHetAB) * double(SHetAB2AB); }
// Cooperativity of C with B on the second site, stored relative to the one with B on the first.
// The two-site competition models print logHetAB2Ccoop by itself and must not go through this sum.
double LgKBAC() { return double(logHetAB2Ccoop) + double(logHetAB1Ccoop); }
// Enthalpy counterpart of LgKBAC: the stored ratio scales HetEnthalpyddABC, so a change of that
// one parameter moves both ternary enthalpies.
double DdHBAC() { return double(HetEnthalphyAB2Cratio) * double(HetEnthalpyddABC); }
// SHetABC is an s-value here and SHetAB2Cratio its factor. SBC and the competition texts read the
// same two parameters in other roles, so this product suits the triple models.
double SBAC() { return double(SHetABC) * double(SHetAB2Cratio); }
// Serves the bHetABBCCTriple lines, where HetBABCCoop is relative to logHetAB1Ccoop. The
// bHetABBCTriple lines print HetBABCCoop as it stands, so the two models need different calls for
// the same label.
double LgKBABC() { return double(HetBABCCoop) + double(logHetAB1Ccoop); }
// Follows the same split as LgKBABC: a factor on HetEnthalpyddABC for bHetABBCCTriple, while the
// bHetABBCTriple lines print HetEnthalpyBABC directly.
double DdHBABC() { return double(HetEnthalpyBABC) * double(HetEnthalpyddABC); }
// Adds a third level to the chain: HetCBABCoop on top of HetBABCCoop and logHetAB1Ccoop. With 0.1,
// 0.3 and 0.5 the line shows 0.9.
double LgKCBAB() { return double(HetCBABCoop) + LgKBABC(); }
// A product of three stored numbers, since DdHBABC is itself a product; a zero in HetEnthalpyddABC
// clears this value and the others built on it.
double DdHCBAB() { return double(HetEnthalpyCBABratio) * DdHBABC(); }
// Branches off LgKBABC beside LgKCBAB rather than building on it, so HetCBABCoop has no influence
// on this value.
double LgKCBABC() { return double(HetCBABCCoop) + LgKBABC(); }
double DdHCBABC() { return double(HetEnthalpydCBABC) * DdHBABC(); }
// The stored s-value of BABC times its ratio. The bHetABC2Site_comp2 lines print RSHetCBAB
// unmultiplied, under a label that names it as a ratio.
double SCBAB() { return double(SHetBABC) * double(RSHetCBAB); }
// The second site of C (on B, or of C on A in the competition for two sites on A, which keeps its
// AC constants in the BC parameters).
double LgKBC() { return double(logHetKBC) + double(logHetAB1Ccoop); }
// HetEnthalpyddABC acts as the ratio between the two sites here, not as an enthalpy: with
// HetEnthalpyBC at -5 and a ratio of 1.2 the line shows -6.
double DHBC() { return double(HetEnthalpyBC) * double(HetEnthalpyddABC); }
// SHetABC takes the part of a factor on SHetBC in the competition models, though the triple models
// print the same parameter as an s-value.
double SBC() { return double(SHetABC) * double(SHetBC); }

// These helpers are functions because the lines that use them are constants: a TextLine carries
// the function, and the parameters are read when it is called, so the text shows the values of
// that moment. The order of the list must match the order of the conversions in the format.
TextArgs Fractions2() { return {IncompetentFractA, IncompetentFractB}; }
TextArgs Fractions3() { return {IncompetentFractA, IncompetentFractB, IncompetentFractC}; }
TextArgs Masses3() { return {AssocMassA, AssocMassB, AssocMassC}; }
// The masses come first and the fractions second, as kMasses3Inc3 expects. All six are plain
// numbers, so a swapped order would still print, but under the wrong labels.
TextArgs Masses3Fractions3() {
  return {AssocMassA, AssocMassB, AssocMassC, IncompetentFractA, IncompetentFractB,
          IncompetentFractC};
}

// The formats are kept apart from their argument functions and joined in the TextLine constants
// below; a changed count or order of conversions needs the same change in the matching function.
constexpr const char* kInc2 = "inc.A=%.3f, inc.B=%.3f";
constexpr const char* kInc3 = "inc.A=%.3f, inc.B=%.3f, inc.C=%.3f";
constexpr const char* kMasses3 = "Ma = %.0f, Mb = %.0f, Mc = %.0f";
constexpr const char* kMasses3Inc3 = "Ma = %.0f, Mb = %.0f, Mc = %.0f,inc.A=%.3f, inc.B=%.3f, inc.C=%.3f";

// One model's row in kVariantModels, initialised by position, so a new member has to be placed
// with the existing rows in mind. The lines hold formats and functions, not values, which lets the
// whole table stay constant.
struct VariantModel {
  // A pointer to member rather than a value, so the table can be built once and the flag read
  // afresh from the global state at each call of MakeVariantModelLines.
  bool G::*flag;
  TextLine aniso;  // no format: the method line stays
  // Indexed by the data kinds of the enum above. Models with many parameters spread them
  // differently for each kind, so the three entries of one index belong together and should be
  // changed together.
  TextLine first[kDataVariants], second[kDataVariants], third[kDataVariants];
  // With this option set the titration rows of the second line are these instead.
  bool G::*secondOption;
  // Read when secondOption is set and its flag is on. It replaces the whole array, so entries that
  // do not depend on the option must be repeated here, as kAABBSecond is for the two kinds without
  // titration.
  TextLine secondWithOption[kDataVariants];
  bool appendKs;  // the ks text of the two-component models follows the third line
};

// The lines of bHetAABBCC2Site and bHetAABBCCHomoHetero share their first line.
constexpr TextLine kAABBFirstItc{
    "lg(KA12) = %.3f, dHAA = %.2f, lg(KB12) = %.3f, dHBB = %.2f, lg(KAB) = %.3f, dHAB = %.2f",
    [] {
      // Constants and enthalpies alternate in pairs: A with A, B with B, then A with B.
      return TextArgs{logHetKaAMoDi, HetEnthalpyAA, logHetKaBMoDi,
                      HetEnthalpyBB, logHetKa,      HetEnthalpyAB};
    }};
// Without titration data the enthalpies give way to the dissociation constant beside its log10
// association constant. Kd is the reciprocal, so a log10 value of 6 per molar corresponds to 1 uM.
constexpr TextLine kAABBFirst{
    "lg(KA12) = %.3f (Kd(A12)[uM] = %.5f), lg(KB12) = %.3f (Kd(B12) [uM] = %.5f), lg(KAB) = %.3f "
    "(Kd(AB)[uM] = %.5f)",
    [] {
      return TextArgs{logHetKaAMoDi, KdOf(logHetKaAMoDi), logHetKaBMoDi,
                      KdOf(logHetKaBMoDi), logHetKa,      KdOf(logHetKa)};
    }};
// Used as the third line where no velocity data are loaded, which leaves that line free of
// s-values.
constexpr TextLine kInc2Line{kInc2, Fractions2};
constexpr TextLine kInc3Line{kInc3, Fractions3};
constexpr TextLine kMasses3Line{kMasses3, Masses3};
constexpr TextLine kMasses3Inc3Line{kMasses3Inc3, Masses3Fractions3};

// The two cooperativities are log10 ratios: the first compares binding of B to the A dimer with
// binding to a single A, the second compares the next B with the one before.
constexpr TextLine kAABCSecondItc{
    "Ma = %.0f, Mb = %.0f, coop lg(K[AA]B/KAB) = %.3f, dHAAB = %.2f, coop lg(K[BAA]B/K[AA]B) = "
    "%.3f, dHAABB = %.2f",
    [] {
      return TextArgs{AssocMassA,      AssocMassB,     logHetKaA2,
                      HetEnthalpyAAB,  logKa2Ka1ratio, HetEnthalpyAABB};
    }};
// The same cooperativities without their enthalpies. They are ratios of constants, so no Kd is
// printed beside them as there is on the first line.
constexpr TextLine kAABCSecond{
    "Ma = %.0f, Mb = %.0f, coop lg(K[AA]B/KAB) = %.3f, coop lg(K[BAA]B/K[AA]B) = %.3f",
    [] { return TextArgs{AssocMassA, AssocMassB, logHetKaA2, logKa2Ka1ratio}; }};
// Carries the incompetent fractions as well as the s-values, because the second line of this model
// shows masses and cooperativities and has no fractions.
constexpr TextLine kAABCThirdVelocity{
    "inc.A=%.3f, inc.B=%.3f, sA=%.3f, sB=%.3f, sAB=%.3f, sAAB=%.3f, sAABB=%.3f",
    [] {
      return TextArgs{IncompetentFractA, IncompetentFractB, SHetA, SHetB,
                      SHetAB,            SHetAAB,           SHetAABB};
    }};

// Shared by kAABBSecondItc and kAABBSecondClosure, whose formats differ in the label of the
// seventh value, logKa2Ka1ratio. A change of order here has to be made in both formats.
TextArgs AABBSecondArgs() {
  return {AssocMassA, AssocMassB, logHetKaA2,     HetEnthalpyAAB,
          logHetKaB2, HetEnthalpyABB, logKa2Ka1ratio, HetEnthalpyAABB};
}
constexpr TextLine kAABBSecondItc{
    "Ma = %.0f, Mb = %.0f, coop lg(K[AA]B/KAB) = %.3f, dHAAB = %.2f, coop lg(KA[BB]/KAB) = %.3f, "
    "dHABB = %.2f, coop lg(K[BAA]B/K[AA]B) = %.3f, dHAABB = %.2f",
    AABBSecondArgs};
// Stands in for kAABBSecondItc when bHetAABBCC2SiteClosure is set: the same eight numbers, but
// logKa2Ka1ratio is then labelled against the product of the dimer and AB constants instead of
// against K[AA]B.
constexpr TextLine kAABBSecondClosure{
    "Ma = %.0f, Mb = %.0f, coop lg(K[AA]B/KAB) = %.3f, dHAAB = %.2f, coop lg(KA[BB]/KAB) = %.3f, "
    "dHABB = %.2f, coop lg(K[BBAA]/K[AA]*K[BB]*K[AB]*K[AB]) = %.3f, dHAABB = %.2f",
    AABBSecondArgs};
// Chosen with and without the closure option, so for data without titration the option leaves this
// line unchanged.
constexpr TextLine kAABBSecond{
    "Ma = %.0f, Mb = %.0f, coop lg(K[AA]B/KAB) = %.3f, coop lg(KA[BB]/KAB) = %.3f, coop "
    "lg(K[BAA]B/K[AA]B) = %.3f",
    [] { return TextArgs{AssocMassA, AssocMassB, logHetKaA2, logHetKaB2, logKa2Ka1ratio}; }};
constexpr TextLine kAABBThirdVelocity{
    "inc.A=%.3f, inc.B=%.3f, sA=%.3f, sAA=%.3f, sB=%.3f, sBB=%.3f, sAB=%.3f, sAAB=%.3f, "
    "sABB=%.3f, sAABB=%.3f",
    [] {
      return TextArgs{IncompetentFractA, IncompetentFractB, SHetA,   SHetAA, SHetB,
                      SHetBB,            SHetAB,            SHetAAB, SHetABB, SHetAABB};
    }};
// logKa2Ka1ratio serves as the association constant of two AB complexes in this model, not as a
// ratio of two constants, and HetEnthalpyAABB as the enthalpy of that step.
constexpr TextLine kHomoHeteroSecondItc{
    "Ma = %.0f, Mb = %.0f, lg(K[AB][AB]) = %.3f, dHABAB = %.2f",
    [] { return TextArgs{AssocMassA, AssocMassB, logKa2Ka1ratio, HetEnthalpyAABB}; }};
// Because logKa2Ka1ratio is a full constant here, it can be turned into a Kd, which would have no
// meaning for the cooperativities of the two-site models.
constexpr TextLine kHomoHeteroSecond{
    "Ma = %.0f, Mb = %.0f, lg(K[AB][AB]) = %.3f (Kd(AB-AB)[uM] = %.5f)",
    [] { return TextArgs{AssocMassA, AssocMassB, logKa2Ka1ratio, KdOf(logKa2Ka1ratio)}; }};
// Like kAABBThirdVelocity but without sAAB and sABB: the step shown for this model joins two AB
// complexes directly into AABB.
constexpr TextLine kHomoHeteroThirdVelocity{
    "inc.A=%.3f, inc.B=%.3f, sA=%.3f, sAA=%.3f, sB=%.3f, sBB=%.3f, sAB=%.3f, sAABB=%.3f",
    [] {
      return TextArgs{IncompetentFractA, IncompetentFractB, SHetA,  SHetAA,
                      SHetB,             SHetBB,            SHetAB, SHetAABB};
    }};

// bHetABC2Site_indep
constexpr TextLine kIndepFirstShort{"lg(KAB)=%.3f, lg(KBA)=%.3f, lg(coopB12)=%.3f",
                                [] { return TextArgs{logHetKa, LgKBA(), logCoopAB12}; }};
// sBA is computed, since the model stores it as a factor on sAB; sBAB is stored as an s-value and
// printed directly.
constexpr TextLine kIndepThirdVelocity{
    "sA=%.3f, sB=%.3f, sAB=%.3f,sBA=%.3f,sBAB=%.3f",
    [] { return TextArgs{SHetA, SHetB, SHetAB, SBA(), SHetABB}; }};
constexpr TextLine kIndepSecondInc{
    "Ma = %.0f, Mb = %.0f, inc.A=%.3f, inc.B=%.3f",
    [] { return TextArgs{AssocMassA, AssocMassB, IncompetentFractA, IncompetentFractB}; }};

// bHetABCTriple and bHetABC_comp
constexpr TextLine kTripleFirstItc{
    "lg(KAB) = %.3f, dHAB[kcal/Mol] = %.2f, lg(KAC) = %.3f, dHAC = %.2f, lg(K[AB]C/KAC) = %.3f, "
    "ddHABC = %.2f",
    [] {
      // logHetABCcoop is the log10 ratio of C binding to AB over C binding to free A: 0 means that
      // bound B makes no difference, 1 that it strengthens binding of C tenfold.
      return TextArgs{logHetKa,      HetEnthalpyAB, logHetKAC,
                      HetEnthalpyAC, logHetABCcoop, HetEnthalpyddABC};
    }};
// Five values for three constants: the first two come with a Kd, the cooperativity does not, being
// a ratio.
constexpr TextLine kTripleFirst{
    "lg(KAB) = %.3f (Kd(AB)[uM] = %.5f), lg(KAC) = %.3f (Kd(AC)[uM] = %.5f), lg(K[AB]C/KAC) = "
    "%.3f",
    [] { return TextArgs{logHetKa, KdOf(logHetKa), logHetKAC, KdOf(logHetKAC), logHetABCcoop}; }};
constexpr TextLine kTripleThirdVelocity{
    "inc.A=%.3f, inc.B=%.3f, inc.C=%.3f,sA=%.3f, sB=%.3f, sC=%.3f,sAB=%.3f, sAC=%.3f, sABC=%.3f",
    [] {
      return TextArgs{IncompetentFractA, IncompetentFractB, IncompetentFractC, SHetA,  SHetB,
                      SHetC,             SHetAB,            SHetAC,            SHetABC};
    }};
// The off-rates appear on the lines for velocity data. They take the room beside the masses, and
// the fractions therefore stand with the s-values in kTripleThirdVelocity.
constexpr TextLine kTripleSecondVelocity{
    "Ma = %.0f, Mb = %.0f, Mc = %.0f, lg(koffAB)=%.3f, lg(koffAC)=%.3f, "
    "log(koff[AB]C/koffAC)=%.3f, log(koff[AB]C/koffAC)=%.3f",
    [] {
      return TextArgs{AssocMassA,   AssocMassB,   AssocMassC,
                      logHetkoff,   logHetkoffAC, logHetkoffABCdissoCcoop,
                      logHetkoffABCdissoBcoop};
    }};
// B and C compete for A in this model, so there is no ternary complex and no cooperativity to
// show, unlike in kTripleFirstItc.
constexpr TextLine kCompFirstItc{
    "lg(KAB) = %.3f, dHAB[kcal/Mol] = %.2f, lg(KAC) = %.3f, dHAC = %.2f",
    [] { return TextArgs{logHetKa, HetEnthalpyAB, logHetKAC, HetEnthalpyAC}; }};
constexpr TextLine kCompFirst{
    "lg(KAB) = %.3f (Kd(AB)[uM] = %.5f), lg(KAC) = %.3f (Kd(AC)[uM] = %.5f)",
    [] { return TextArgs{logHetKa, KdOf(logHetKa), logHetKAC, KdOf(logHetKAC)}; }};
// The triple's velocity line less sABC, for the same reason that the first line has no
// cooperativity.
constexpr TextLine kCompThirdVelocity{
    "inc.A=%.3f, inc.B=%.3f, inc.C=%.3f,sA=%.3f, sB=%.3f, sC=%.3f,sAB=%.3f, sAC=%.3f",
    [] {
      return TextArgs{IncompetentFractA, IncompetentFractB, IncompetentFractC, SHetA,
                      SHetB,             SHetC,             SHetAB,            SHetAC};
    }};
// Two off-rates suffice, one for AB and one for AC; the triple's line adds two for the
// dissociation of the ternary complex.
constexpr TextLine kCompSecondVelocity{
    "Ma = %.0f, Mb = %.0f, Mc = %.0f, lg(koffAB)=%.3f, lg(koffAC)=%.3f",
    [] { return TextArgs{AssocMassA, AssocMassB, AssocMassC, logHetkoff, logHetkoffAC}; }};

// bHetABBCTriple
constexpr TextLine kABBCFirstShort{
    "lg(KAB)=%.3f, lg(KBA)=%.3f, lg(coopB12)=%.3f, lg(KAC)=%.3f, lg(K[AB]C/KAC)=%.3f, "
    "lg(K[BA]C/KAC)=%.3f, lg(K[BAB]C/KAC)=%.3f",
    [] {
      // Mixes stored and computed values: LgKBA and LgKBAC add a ratio to the first site's value,
      // the others are printed as stored. Printing logHetKab2Kab or logHetAB2Ccoop directly would
      // show a ratio under the label of a constant.
      return TextArgs{logHetKa,       LgKBA(), logCoopAB12, logHetKAC,
                      logHetAB1Ccoop, LgKBAC(), HetBABCCoop};
    }};
constexpr TextLine kABBCThirdVelocity{
    "sA=%.3f, sB=%.3f, sC=%.3f,sAB=%.3f,sBA=%.3f,sBAB=%.3f,sAC=%.3f,sABC=%.3f,sBAC=%.3f,"
    "sBABC=%.3f",
    [] {
      return TextArgs{SHetA,   SHetB,  SHetC,   SHetAB, SBA(),
                      SHetABB, SHetAC, SHetABC, SBAC(), SHetBABC};
    }};

// bHetABBCCTriple
constexpr TextLine kABBCCFirstShort{
    "lg(KAB)=%.3f, lg(KBA)=%.3f, lg(coopB12)=%.3f, lg(KBC)=%.3f, lg(K[AB]C/KBC)=%.3f, "
    "lg(K[BA]C/KBC)=%.3f, lg(K[BAB]C/KBC)=%.3f, lg(KC[BAB]/KBC)=%.3f,lg(KC[BABC]/KBC)=%.3f",
    [] {
      // The last four values all rest on logHetAB1Ccoop. With it at 0.5, logHetAB2Ccoop 0.2,
      // HetBABCCoop 0.3, HetCBABCoop 0.1 and HetCBABCCoop 0.4, the line ends in 0.7, 0.8, 0.9 and
      // 1.2.
      return TextArgs{logHetKa, LgKBA(),   logCoopAB12, logHetKBC, logHetAB1Ccoop,
                      LgKBAC(), LgKBABC(), LgKCBAB(),   LgKCBABC()};
    }};
constexpr TextLine kABBCCThirdVelocity{
    "sA=%.3f, sB=%.3f, sC=%.3f,sAB=%.3f,sBA=%.3f,sBAB=%.3f,sBC=%.3f,sABC=%.3f,sBAC=%.3f,"
    "sBABC=%.3f,sCBAB=%.3f,sCBABC=%.3f",
    [] {
      // Three of the twelve are products: sBA, sBAC and sCBAB. sCBABC is stored as an s-value and
      // not scaled by sBABC.
      return TextArgs{SHetA,   SHetB,  SHetC,   SHetAB, SBA(),    SHetABB,
                      SHetBC,  SHetABC, SBAC(), SHetBABC, SCBAB(), SHetCBABC};
    }};

// bHetABC2Site_comp and bHetABC2Site_compMACRO
constexpr TextLine kCompSitesFirstShort{
    "lg(KAB)=%.3f, lg(KBA)=%.3f, lg(coopB12 on A)=%.3f, lg(KCB)=%.3f, lg(KBC)=%.3f, "
    "lg(coopB12 on C)=%.3f",
    [] {
      // The parameters of the ternary complexes describe the two sites of C here: logHetAB1Ccoop
      // is the ratio inside LgKBC and logHetAB2Ccoop the cooperativity on C. The stored logHetKBC
      // is labelled KCB, and KBC is the computed constant of the other site.
      return TextArgs{logHetKa, LgKBA(), logCoopAB12, logHetKBC, LgKBC(), logHetAB2Ccoop};
    }};
constexpr TextLine kCompSitesThirdVelocity{
    "sA=%.3f, sB=%.3f, sC=%.3f,sAB=%.3f,sBA=%.3f,sBAB=%.3f,sCB=%.3f,sBC=%.3f,sBCB=%.3f",
    [] {
      // SHetAB2Cratio is printed as the s-value of BCB, not as a ratio, and SHetABC enters through
      // SBC as the factor between C's two sites.
      return TextArgs{SHetA,   SHetB,  SHetC, SHetAB, SBA(),
                      SHetABB, SHetBC, SBC(), SHetAB2Cratio};
    }};
// Macroscopic constants do not tell the two sites apart, so LgKBA and LgKBC are left out and the
// second step is shown as a ratio to the first. The dialog's ForcedOffTable stops the floating of
// those site ratios for this model.
constexpr TextLine kMacroFirstShort{
    "lg(KAB1)=%.3f, lg(KAB2/KAB1)=%.3f, lg(KCB1)=%.3f, lg(KCB2/KCB1)=%.3f",
    [] { return TextArgs{logHetKa, logCoopAB12, logHetKBC, logHetAB2Ccoop}; }};
// Without separate sites there is one s-value for AB and one for CB, so SBA and SBC are not used.
constexpr TextLine kMacroThirdVelocity{
    "sA=%.3f, sB=%.3f, sC=%.3f,sAB=%.3f,sBAB=%.3f,sCB=%.3f,sBCB=%.3f",
    [] { return TextArgs{SHetA, SHetB, SHetC, SHetAB, SHetABB, SHetBC, SHetAB2Cratio}; }};

// bHetABC2Site_comp2
constexpr TextLine kComp2First{
    "lg(KAB)=%.3f, lg(KBA)=%.3f, lg(coopB12 on A)=%.3f, lg(KAC)=%.3f, lg(KCA)=%.3f, lg(coopC12 on "
    "A)=%.3f, log(coopBAC)=%.3f, log(coopCAB/coopBAC)=%.3f",
    [] {
      // The BC parameters supply the values labelled AC and CA, and the two BABC and CBAB
      // cooperativities become BAC and the log10 ratio of CAB to BAC. The line serves all four
      // kinds of data, so the enthalpies have to go on the second and third lines.
      return TextArgs{logHetKa, LgKBA(),        logCoopAB12, logHetKBC,
                      LgKBC(),  logHetAB2Ccoop, HetBABCCoop, HetCBABCoop};
    }};

// Order matters if more than one flag is set: MakeVariantModelLines takes the first match. Where
// titration and velocity data are both loaded, the third line is needed for s-values, so
// enthalpies move to the first or second; with titration alone they can have the third. An empty
// line in the aniso position means the model has no anisotropy text, and null before the empty
// second array means it has no option.
const VariantModel kVariantModels[] = {
    {&G::bHetAABC2Site,
     {},
     {{"INSTANTANEOUS KINETICS for SV!!  lg(KA12) = %.3f, dHAA[kcal/Mol] = %.2f, lg(KAB) = %.3f, "
       "dHAB = %.2f",
       [] { return TextArgs{logHetKaAMoDi, HetEnthalpyAA, logHetKa, HetEnthalpyAB}; }},
      {"lg(KA12) = %.3f, dHAA[kcal/Mol] = %.2f, lg(KAB) = %.3f, dHAB = %.2f",
       [] { return TextArgs{logHetKaAMoDi, HetEnthalpyAA, logHetKa, HetEnthalpyAB}; }},
      {"INSTANTANEOUS KINETICS for SV!  lg(KA12) = %.3f (Kd(A12)[uM] = %.5f), lg(KAB) = %.3f "
       "(Kd(AB)[uM] = %.5f)",
       [] { return TextArgs{logHetKaAMoDi, KdOf(logHetKaAMoDi), logHetKa, KdOf(logHetKa)}; }},
      {"lg(KA12) = %.3f (Kd(A12)[uM] = %.5f), lg(KAB) = %.3f (Kd(AB)[uM] = %.5f)",
       [] { return TextArgs{logHetKaAMoDi, KdOf(logHetKaAMoDi), logHetKa, KdOf(logHetKa)}; }}},
     {kAABCSecondItc, kAABCSecondItc, kAABCSecond, kAABCSecond},
     {kAABCThirdVelocity, kInc2Line, kAABCThirdVelocity, kInc2Line},
     nullptr,
     {},
     true},
    {&G::bHetAABBCC2Site,
     {},
     {kAABBFirstItc, kAABBFirstItc, kAABBFirst, kAABBFirst},
     {kAABBSecondItc, kAABBSecondItc, kAABBSecond, kAABBSecond},
     {kAABBThirdVelocity, kInc2Line, kAABBThirdVelocity, kInc2Line},
     &G::bHetAABBCC2SiteClosure,
     {kAABBSecondClosure, kAABBSecondClosure, kAABBSecond, kAABBSecond},
     true},
    {&G::bHetAABBCCHomoHetero,
     {},
     {kAABBFirstItc, kAABBFirstItc, kAABBFirst, kAABBFirst},
     {kHomoHeteroSecondItc, kHomoHeteroSecondItc, kHomoHeteroSecond, kHomoHeteroSecond},
     {kHomoHeteroThirdVelocity, kInc2Line, kHomoHeteroThirdVelocity, kInc2Line},
     nullptr,
     {},
     true},
    {&G::bHetABC2Site_indep,
     {"Aniso A = %.3f, Aniso B = %.3f, AnisoAB = %.3f, Aniso BA/AB = %.3f, AnisoBAB = %.3f",
      [] { return TextArgs{AnisoA, AnisoB, AnisoAB, AnisoBAABratio, AnisoABB}; }},
     {{"lg(KAB)=%.3f, dHAB=%.2f, lg(KBA)=%.3f, dHBA=%.2f, lg(coopB12)=%.3f, ddHBAB=%.2f",
       [] {
         // The enthalpies stand beside their constants for this kind of data because
         // kIndepThirdVelocity fills the third line. With titration alone they move there and the
         // short first line is used.
         return TextArgs{logHetKa, HetEnthalpyAB, LgKBA(), DHBA(), logCoopAB12, HetEnthalpyABB};
       }},
      kIndepFirstShort, kIndepFirstShort, kIndepFirstShort},
     {{"Ma = %.0f, Mb = %.0f,inc.A=%.3f, inc.B=%.3f",
       [] { return TextArgs{AssocMassA, AssocMassB, IncompetentFractA, IncompetentFractB}; }},
      kIndepSecondInc, kIndepSecondInc,
      {"Ma = %.0f, Mb = %.0f", [] { return TextArgs{AssocMassA, AssocMassB}; }}},
     {kIndepThirdVelocity,
      {"dHAB=%.2f, dHBA=%.2f, ddHBAB=%.2f",
       [] { return TextArgs{HetEnthalpyAB, DHBA(), HetEnthalpyABB}; }},
      kIndepThirdVelocity, kInc2Line},
     nullptr,
     {},
     true},
    {&G::bHetABCTriple,
     {},
     {kTripleFirstItc, kTripleFirstItc, kTripleFirst, kTripleFirst},
     {kTripleSecondVelocity, kMasses3Line, kTripleSecondVelocity, kMasses3Line},
     {kTripleThirdVelocity, kInc3Line, kTripleThirdVelocity, kInc3Line},
     nullptr,
     {},
     false},
    {&G::bHetABC_comp,
     {"Aniso A = %.3f, Aniso B = %.3f, Aniso C = %.3f, AnisoAB = %.3f, AnisoAC = %.3f",
      [] { return TextArgs{AnisoA, AnisoB, AnisoC, AnisoAB, AnisoAC}; }},
     {kCompFirstItc, kCompFirstItc, kCompFirst, kCompFirst},
     {kCompSecondVelocity, kMasses3Line, kCompSecondVelocity, kMasses3Line},
     {kCompThirdVelocity, kInc3Line, kCompThirdVelocity, kInc3Line},
     nullptr,
     {},
     false},
    {&G::bHetABBCTriple,
     {},
     {{"lg(KAB)=%.3f, dHAB=%.2f, lg(KBA)=%.3f, dHBA=%.2f, lg(coopB12)=%.3f, ddHBAB=%.2f, "
       "lg(KAC)=%.3f, dHAC=%.2f, lg(K[BA]C/KAC)=%.3f, ddH[BA]C=%.2f",
       [] {
         // Ten values fit the first line, so the remaining ternary terms are carried over: those
         // of [AB]C to the second line and those of [BAB]C to the end of the third.
         return TextArgs{logHetKa,    HetEnthalpyAB,  LgKBA(),   DHBA(),        logCoopAB12,
                         HetEnthalpyABB, logHetKAC, HetEnthalpyAC, LgKBAC(),    DdHBAC()};
       }},
      kABBCFirstShort, kABBCFirstShort, kABBCFirstShort},
     {{"Ma = %.0f, Mb = %.0f, Mc = %.0f,inc.A=%.3f, inc.B=%.3f, inc.C=%.3f, lg(K[AB]C/KAC)=%.3f, "
       "ddH[AB]C=%.2f",
       [] {
         return TextArgs{AssocMassA,        AssocMassB,        AssocMassC,
                         IncompetentFractA, IncompetentFractB, IncompetentFractC,
                         logHetAB1Ccoop,    HetEnthalpyddABC};
       }},
      kMasses3Inc3Line, kMasses3Inc3Line, kMasses3Line},
     {{"sA=%.3f, sB=%.3f, sC=%.3f,sAB=%.3f,sBA=%.3f,sBAB=%.3f,sAC=%.3f,sABC=%.3f,sBAC=%.3f,"
       "sBABC=%.3f, lg(K[BAB]C/KAC)=%.3f, ddH[BAB]C=%.2f",
       [] {
         return TextArgs{SHetA,   SHetB,  SHetC,   SHetAB, SBA(),    SHetABB,
                         SHetAC,  SHetABC, SBAC(), SHetBABC, HetBABCCoop, HetEnthalpyBABC};
       }},
      {"dHAB=%.2f, dHBA=%.2f, ddHBAB=%.2f, dHAC=%.2f, ddH[AB]C=%.2f, ddH[BA]C=%.2f, "
       "ddH[BAB]C=%.2f",
       [] {
         // The enthalpies follow the order of the constants in kABBCFirstShort, so the two lines
         // can be read position by position.
         return TextArgs{HetEnthalpyAB,    DHBA(), HetEnthalpyABB,
                         HetEnthalpyAC,    HetEnthalpyddABC,                DdHBAC(),
                         HetEnthalpyBABC};
       }},
      kABBCThirdVelocity, kInc3Line},
     nullptr,
     {},
     false},
    {&G::bHetABBCCTriple,
     {},
     {{"lg(KAB)=%.3f, dHAB=%.2f, lg(KBA)=%.3f, dHBA=%.2f, lg(coopB12)=%.3f, ddHBAB=%.2f, "
       "lg(KBC)=%.3f, dHBC=%.2f, lg(K[AB]C/KBC)=%.3f, ddH[AB]C=%.2f, lg(KC[BA]/KBC)=%.3f, "
       "ddHC[BA]=%.2f",
       [] {
         return TextArgs{logHetKa,       HetEnthalpyAB,    LgKBA(),   DHBA(),
                         logCoopAB12,    HetEnthalpyABB,   logHetKBC, HetEnthalpyBC,
                         logHetAB1Ccoop, HetEnthalpyddABC, LgKBAC(),  DdHBAC()};
       }},
      kABBCCFirstShort, kABBCCFirstShort, kABBCCFirstShort},
     {{"Ma = %.0f, Mb = %.0f, Mc = %.0f,inc.A=%.3f, inc.B=%.3f, inc.C=%.3f, "
       "lg(KC[BAB]/KBC)=%.3f, ddHC[BAB]=%.2f, lg(KC[BABC]/KBC)=%.3f, ddHC[BABC]/ddH[BAB]C=%.2f",
       [] {
         return TextArgs{AssocMassA,        AssocMassB,        AssocMassC,
                         IncompetentFractA, IncompetentFractB, IncompetentFractC,
                         LgKCBAB(),         DdHCBAB(),         LgKCBABC(),
                         DdHCBABC()};
       }},
      kMasses3Inc3Line, kMasses3Inc3Line, kMasses3Line},
     {{"sA=%.3f, sB=%.3f, sC=%.3f,sAB=%.3f,sBA=%.3f,sBAB=%.3f,sBC=%.3f,sABC=%.3f,sBAC=%.3f,"
       "sBABC=%.3f,sCBAB=%.3f,sCBABC=%.3f,lg(K[BAB]C/KBC)=%.3f, ddH[BAB]C=%.2f",
       [] {
         // The [BAB]C constant and enthalpy follow the s-values because the first two lines
         // already hold the other steps. The format and this list have fourteen entries each and
         // must stay in step.
         return TextArgs{SHetA,  SHetB,   SHetC,  SHetAB,   SBA(),   SHetABB,   SHetBC,
                         SHetABC, SBAC(), SHetBABC, SCBAB(), SHetCBABC, LgKBABC(), DdHBABC()};
       }},
      {"dHAB=%.2f, dHBA=%.2f, ddHBAB=%.2f, dHBC=%.2f, ddH[AB]C=%.2f, ddH[BA]C=%.2f, "
       "ddH[BAB]C=%.2f, ddHC[BAB]=%.2f, ddHC[BABC]/ddH[BAB]C=%.2f",
       [] {
         // Nine enthalpies in the order of the nine constants of kABBCCFirstShort. Five of them
         // are products that share stored factors.
         return TextArgs{HetEnthalpyAB,    DHBA(),   HetEnthalpyABB, HetEnthalpyBC,
                         HetEnthalpyddABC, DdHBAC(), DdHBABC(),      DdHCBAB(),
                         DdHCBABC()};
       }},
      kABBCCThirdVelocity, kInc3Line},
     nullptr,
     {},
     false},
    {&G::bHetABC2Site_comp,
     {"Aniso A = %.3f, Aniso B = %.3f, Aniso C = %.3f, AnisoAB = %.3f, Aniso BA/AB = %.3f, "
      "AnisoABB = %.3f, AnisoCB = %.3f, Aniso BC/CB = %.3f, AnisoBCB = %.3f",
      [] {
        // The two ratios, BA/AB and BC/CB, are printed as stored, without the multiplication that
        // the s-values and enthalpies of the second sites get.
        return TextArgs{AnisoA,   AnisoB,  AnisoC,         AnisoAB, AnisoBAABratio,
                        AnisoABB, AnisoCB, AnisoBCCBratio, AnisoBCB};
      }},
     {{"lg(KAB)=%.3f, dHAB=%.2f, lg(KBA)=%.3f, dHBA=%.2f, lg(coopB12 on A)=%.3f, ddHBAB=%.2f, "
       "lg(KCB)=%.3f, dHCB=%.2f, lg(KBC)=%.3f, dHBC=%.2f, lg(coopB12 on C)=%.3f, ddHBCB=%.2f",
       [] {
         // HetEnthalphyAB2Cratio is shown as the enthalpy ddHBCB here; DdHBAC, which uses it as a
         // factor, belongs to the triple models.
         return TextArgs{logHetKa,       HetEnthalpyAB, LgKBA(),   DHBA(),
                         logCoopAB12,    HetEnthalpyABB, logHetKBC, HetEnthalpyBC,
                         LgKBC(),        DHBC(),         logHetAB2Ccoop, HetEnthalphyAB2Cratio};
       }},
      kCompSitesFirstShort, kCompSitesFirstShort, kCompSitesFirstShort},
     {kMasses3Inc3Line, kMasses3Inc3Line, kMasses3Inc3Line, kMasses3Line},
     {kCompSitesThirdVelocity,
      {"dHAB=%.2f, dHBA=%.2f, ddHBAB=%.2f, dHCB=%.2f, dHBC=%.2f, ddHBCB=%.2f",
       [] {
         return TextArgs{HetEnthalpyAB, DHBA(), HetEnthalpyABB,
                         HetEnthalpyBC, DHBC(), HetEnthalphyAB2Cratio};
       }},
      kCompSitesThirdVelocity, kInc3Line},
     nullptr,
     {},
     false},
    {&G::bHetABC2Site_compMACRO,
     {"Aniso A = %.3f, Aniso B = %.3f, Aniso C = %.3f, AnisoAB = %.3f, AnisoABB = %.3f, AnisoCB "
      "= %.3f, AnisoBCB = %.3f",
      [] { return TextArgs{AnisoA, AnisoB, AnisoC, AnisoAB, AnisoABB, AnisoCB, AnisoBCB}; }},
     {{"lg(KAB1)=%.3f, dHAB=%.2f, lg(KAB2/KAB1)=%.3f, ddHBAB=%.2f, lg(KCB1)=%.3f, dHCB=%.2f, "
       "lg(KCB2/KCB1)=%.3f, ddHBCB=%.2f",
       [] {
         // Four constants with their enthalpies, all printed as stored; no second-site product is
         // involved.
         return TextArgs{logHetKa,  HetEnthalpyAB, logCoopAB12,    HetEnthalpyABB,
                         logHetKBC, HetEnthalpyBC, logHetAB2Ccoop, HetEnthalphyAB2Cratio};
       }},
      kMacroFirstShort, kMacroFirstShort, kMacroFirstShort},
     {kMasses3Inc3Line, kMasses3Inc3Line, kMasses3Inc3Line, kMasses3Line},
     {kMacroThirdVelocity,
      {"dHAB=%.2f, ddHBAB=%.2f, dHCB=%.2f, ddHBCB=%.2f",
       [] {
         return TextArgs{HetEnthalpyAB, HetEnthalpyABB, HetEnthalpyBC, HetEnthalphyAB2Cratio};
       }},
      kMacroThirdVelocity, kInc3Line},
     nullptr,
     {},
     false},
    {&G::bHetABC2Site_comp2,
     {"AnisoA=%.3f,AnisoB=%.3f,AnisoC=%.3f,AnisoAB=%.3f,AnisoBA/AB=%.3f,AnisoABB=%.3f,"
      "AnisoAC=%.3f,AnisoCA/AC=%.3f,AnisoCAC=%.3f,AnisoBAC=%.3f,AnisoCAB/BAC=%.3f",
      [] {
        // AnisoCB, AnisoBCCBratio and AnisoBCB are shown as the AC, CA/AC and CAC values, matching
        // the reuse of the BC parameters in the other lines of this model.
        return TextArgs{AnisoA,  AnisoB,         AnisoC,   AnisoAB,  AnisoBAABratio,
                        AnisoABB, AnisoCB,       AnisoBCCBratio, AnisoBCB, AnisoBAC,
                        AnisoCABBACratio};
      }},
     {kComp2First, kComp2First, kComp2First, kComp2First},
     {{"Ma=%.0f,Mb=%.0f,Mc=%.0f,inc.A=%.3f,inc.B=%.3f,inc.C=%.3f, dHAB=%.2f,dHBA=%.2f,"
       "ddHBAB=%.2f,ddHBAC=%.2f,ddHCAB/ddHBAC=%.2f",
       [] {
         // Takes the enthalpies of B's sites and of the mixed complexes; those of C's sites are
         // placed after the s-values on the third line.
         return TextArgs{AssocMassA,        AssocMassB,        AssocMassC,     IncompetentFractA,
                         IncompetentFractB, IncompetentFractC, HetEnthalpyAB,  DHBA(),
                         HetEnthalpyABB,    HetEnthalpyBABC,   HetEnthalpyCBABratio};
       }},
      kMasses3Inc3Line, kMasses3Inc3Line, kMasses3Line},
     {{"sA=%.3f,sB=%.3f,sC=%.3f,sAB=%.3f,sBA=%.3f,sBAB=%.3f,sAC=%.3f,sCA=%.3f,sCAC=%.3f,"
       "sBAC=%.3f,sCAB/sBAC=%.3f,dHAC=%.2f,dHCA=%.2f,ddHCAC=%.2f",
       [] {
         return TextArgs{SHetA,         SHetB,         SHetC,    SHetAB,    SBA(),
                         SHetABB,       SHetBC,        SBC(),    SHetAB2Cratio, SHetBABC,
                         RSHetCBAB,     HetEnthalpyBC, DHBC(),   HetEnthalphyAB2Cratio};
       }},
      {"dHAB=%.2f, dHBA=%.2f, ddHBAB=%.2f, dHAC=%.2f, dHCA=%.2f, ddHCAC=%.2f,ddHBAC=%.2f,"
       "ddHCAB/ddHBAC=%.2f",
       [] {
         return TextArgs{HetEnthalpyAB, DHBA(), HetEnthalpyABB,        HetEnthalpyBC,
                         DHBC(),        HetEnthalphyAB2Cratio, HetEnthalpyBABC,
                         HetEnthalpyCBABratio};
       }},
      {"sA=%.3f, sB=%.3f, sC=%.3f, sAB=%.3f, sBA=%.3f, sBAB=%.3f, sAC=%.3f, sCA=%.3f, sCAC=%.3f, "
       "sBAC=%.3f, sCAB/sBAC=%.3f",
       [] {
         return TextArgs{SHetA,   SHetB,  SHetC, SHetAB,        SBA(),    SHetABB,
                         SHetBC,  SBC(),  SHetAB2Cratio, SHetBABC, RSHetCBAB};
       }},
      kInc3Line},
     nullptr,
     {},
     false},
};

}  // namespace

// Writes the lines of the model that is switched on. If no flag in the table is set it returns
// without touching any text, so whatever the lines held before remains.
void MakeVariantModelLines() {
  const GlobalModelState& g = TheGlobalModelState();
  // Looks at titration and velocity data alone; other kinds of data do not change the choice.
  // Velocity without titration gives 2, for example, and data of neither kind give 3.
  const int v = bXpContainITC ? (bXpContainSVEL ? kItcVelocity : kItcOnly)
                              : (bXpContainSVEL ? kVelocityOnly : kNeitherVariant);
  for (const VariantModel& m : kVariantModels) {
    if (!(g.*m.flag)) continue;
    // The test of the format keeps the line from being overwritten for models whose anisotropy
    // entry is empty, even if anisotropy data are loaded.
    if (bXpContainAnisotropy && m.aniso.fmt) SetTableLine(RUNStext, m.aniso);
    SetTableLine(Dtext, m.first[v]);
    // The null test has to come first: most models have no option, and reading through a null
    // pointer to member is undefined.
    SetTableLine(Stext, (m.secondOption && g.*m.secondOption) ? m.secondWithOption[v] : m.second[v]);
    SetTableLine(Ctext, m.third[v]);
    // Has to run after the third line is set, since it adds to that text and setting the line
    // later would replace it.
    if (m.appendKs) AppendHeteroKsText();
    // Stops at the first match; going on would let a later model with its flag set overwrite these
    // lines.
    return;
  }
}
