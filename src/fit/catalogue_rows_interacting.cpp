// Catalogue rows 34-155 (block I): the interacting models, self-association and hetero-
// association with their linkage, incompetent fractions, titration baselines, loading
// concentrations, meniscus, bottom and extinction coefficients.
#include "experiment/experiment.h"
#include "fit/catalogue_macros.h"
#include "fit/catalogue_table.h"
#include "model/state.h"
#include "shell/state.h"

namespace {

// Fourteen models that share the plain A-B step. The mask opens sA, sB and sAB (rows 54, 55, 57),
// log10(KAB) (row 91) and the A-B enthalpy (row 123). The global titration models with salt,
// temperature, pH or buffer linkage are left out on purpose of row 91, since they float the
// constant at 25C through row 92 instead. A new hetero-association model has to be entered here,
// or none of these five rows will be offered for it.
constexpr ModelMask kEveryHetero =
    Bit(kHetABC) | Bit(kHetABC_comp) | Bit(kHetABC2Site) | Bit(kHetABC2Site_comp) |
    Bit(kHetABC2Site_comp2) | Bit(kHetABC2Site_compMACRO) | Bit(kHetABC2Site_indep) |
    Bit(kHetABTrimer) | Bit(kHetABCTriple) | Bit(kHetABBCTriple) | Bit(kHetABBCCTriple) |
    Bit(kHetAABC2Site) | Bit(kHetAABBCC2Site) | Bit(kHetAABBCCHomoHetero);
// Shorthands of the two-site competition family.
constexpr ModelMask kComp = Bit(kHetABC2Site_comp), kComp2 = Bit(kHetABC2Site_comp2),
                    kMacro = Bit(kHetABC2Site_compMACRO), kIndep = Bit(kHetABC2Site_indep);
// Seven models with the anisotropies of A, B and AB (rows 34 to 36). It is built from the
// shorthands above, so it must stay below them. The trimer model is not a member; row 46 adds it
// back by hand because it has the first spectral change but no anisotropy row. Row 37 lists the
// same set without kHetABC and kHetABC_comp.
constexpr ModelMask kAnisoABC = Bit(kHetABC) | Bit(kHetABC_comp) | Bit(kHetABC2Site) | kComp |
                                kComp2 | kMacro | kIndep;
// Declarators are initialised from left to right, so kAAHH may use kAA within the same statement,
// but the order must stay. The three sets overlap without being equal. kHetAABC2Site is in kAA and
// kAAHH only, so it gets sAA and sAAB but no sBB. kHetAABBCCHomoHetero is in kAAHH and kBBHH only,
// so it gets sAA, sBB and sAABB but neither sAAB nor the constant of row 128. kHetAABBCC2Site is
// in all three.
constexpr ModelMask kAA = Bit(kHetAABC2Site) | Bit(kHetAABBCC2Site),
                    kAAHH = kAA | Bit(kHetAABBCCHomoHetero),
                    kBBHH = Bit(kHetAABBCC2Site) | Bit(kHetAABBCCHomoHetero);
// These five models share the two variables SedCoeffMo and SedCoeffDi (rows 77 and 78), so the
// second one changes meaning with the model and row 78 chooses its label at run time: sn, s2 or
// s3, and s1* for what remains, which is kConfChangeKin. A model added here without a label of its
// own would also show as s1*. Their constants are split: kHomoNAssoc floats HomoAssocKa in row 87,
// the other four logKaMoDi in row 90.
constexpr ModelMask kSelfSingleStep = Bit(kHomoNAssoc) | Bit(kMonoDimer) | Bit(kConfChangeKin) |
                                      Bit(kIASingleSpec) | Bit(kMonoTrimer);
// Three two-step self-associations that store their numbers in the same variables, so rows 85, 86,
// 88 and 89 take their labels from the active model. The tetramer-octamer case is the
// fall-through, so a fourth member would be labelled s4 and s8 by default. Row 89 also depends on
// Vary148SecondStepDiff: for monomer-dimer-tetramer it reads log10(Ka24) when that is set and
// log10(Ka14) when it is not, though the variable behind it is the same.
constexpr ModelMask k148 = Bit(kMonoDimerTetramer) | Bit(kMonoMmerNmer) | Bit(kMonoTetraOctamer);
// Used by rows 80 to 84. The three sedimentation rows among them need velocity or light-scattering
// data, while the two step constants, rows 81 and 82, carry no such condition. Those constants are
// also built without CAT_LOGK, so the limits of -20 and 10 that apply to the hetero-association
// constants do not apply to them.
constexpr ModelMask kIso = Bit(k2StepIsodesmic);
// The two linkage models that float a heat capacity (row 96). The buffer model shares deltaH25
// with them, which is why row 95 adds its bit, but it gets no heat capacity. The salt model has
// neither; its enthalpy is a separate number in each experiment, row 93.
constexpr ModelMask kTempModels = Bit(kHetABCGlobalITCTemp) | Bit(kHetABCGlobalITCTempPHBuffer);
// A single model, and a subset of kTempModels, so it floats the temperature rows 95 and 96 as well
// as its own rows 97 to 102. Row 97 is shared with the buffer model, where the same variable
// pKafree is shown under the label nH+.
constexpr ModelMask kPH = Bit(kHetABCGlobalITCTempPHBuffer);
// The union of the four global titration models, used by row 92 alone. None of its bits occurs in
// kEveryHetero, so a model is offered either log10(KAB) or log10(KAB@25C), not both; keep the two
// masks disjoint when adding a model. It reads kTempModels and so has to follow it.
constexpr ModelMask kLinkage =
    Bit(kHetABCGlobalITCSalt) | kTempModels | Bit(kHetABCGlobalITCBuffer);
// Models with an AC complex: rows 58, 65 and 103 give its s, enthalpy and constant. It shares no
// model with kBC, so the rows for AC and BC are not offered together. kHetABBCTriple belongs here
// while kHetABBCCTriple belongs to kBC, an easy pair to confuse.
constexpr ModelMask kAC = Bit(kHetABC_comp) | Bit(kHetABCTriple) | Bit(kHetABBCTriple);
// Models with a BC complex: rows 59, 66 and 104. kIndep is the one member of the two-site
// shorthands missing here; it has no row for a component C binding to B.
constexpr ModelMask kBC = kComp | kComp2 | kMacro | Bit(kHetABBCCTriple);
// Models that describe the second A-B site by its difference from the first, in constant, s and
// enthalpy (rows 105 to 107). kMacro is absent. The simple two-site model, the trimer and the
// kAAHH models use the K2/K1 ratio of row 126 instead, so no model gets both descriptions.
constexpr ModelMask kAB2 = kComp | kComp2 | kIndep | Bit(kHetABBCTriple) | Bit(kHetABBCCTriple);
// Differs from kAB2 by one exchange: kMacro is in and kIndep is out. It opens rows 110 to 112,
// which deal with C at the second site. Row 108, the cooperativity between the two A-B sites,
// applies to kIndep too and therefore adds that bit itself, giving six models in all.
constexpr ModelMask kAB2C = kComp | kComp2 | kMacro | Bit(kHetABBCTriple) | Bit(kHetABBCCTriple);
// Models with a BABC species, rows 113 to 115. Row 109 uses the same set and adds kComp, which has
// the first-site cooperativity with C but not the larger complex.
constexpr ModelMask kBABC = kComp2 | Bit(kHetABBCTriple) | Bit(kHetABBCCTriple);
// The set kBABC without kHetABBCTriple, for rows 116 to 118. The sets for the larger complexes are
// nested: kHetABBCTriple stops at BABC, kComp2 goes on to CBAB, and kHetABBCCTriple alone also
// reaches CBABC in rows 119 to 121.
constexpr ModelMask kCBAB = kComp2 | Bit(kHetABBCCTriple);
// Eight models with an ABB complex. Row 61 adds kHetAABBCC2Site for sABB, and row 124 adds kAA for
// the enthalpy. In row 124 both the variable and the label follow the model: the trimer, the
// simple two-site model and kHetAABBCC2Site float diffHetEnthalpyABB, the others HetEnthalpyABB.
// The two conditions there are the same expression and must be changed together, or the label
// would describe the wrong number.
constexpr ModelMask kABB = Bit(kHetABC2Site) | kComp | kComp2 | kMacro | kIndep |
                           Bit(kHetABTrimer) | Bit(kHetABBCTriple) | Bit(kHetABBCCTriple);

// Loading concentration of component c in file f, or the single one.
ValueRef FileConc(const SlotContext& s, int c) {
  // The outer index is the file and the inner one the component, so file 2 and component 3 read
  // m[2][3]. Both the table and the row of that file may be null, and either case gives a default
  // ValueRef. Nothing checks that s.f or c lies inside the table.
  float** m = s.x->ppMultiLocalConcentrations;
  return (m && m[s.f]) ? ValueRef(m[s.f][c]) : ValueRef();
}
// Serves the second row of each CAT_CONC pair, rows 143, 146 and 150, while FileConc serves the
// first, rows 142, 145 and 149. Both rows of a pair test the same vary flag, so it is
// Form::kPerFile or Form::kSingle that tells them apart. The component number is pasted in by the
// macro as a literal, which keeps the lambda free of captures and lets it convert to a plain
// function.
ValueRef SingleConc(const SlotContext& s, int c) {
  // One array for the whole experiment, so s.f plays no part. It is indexed by the component
  // number itself: A is entry 1, B entry 2 and C entry 3, and entry 0 is not used by these rows.
  float* v = s.x->pLocalConcentrations;
  return v ? ValueRef(v[c]) : ValueRef();
}
// Spectral change j and whether it floats (the flags may be absent).
ValueRef Spectral(const SlotContext& s, int j) {
  // Rows 46 to 53 pass j from 1 to 8, that is the row number less 45. kComp2 is in the mask of all
  // eight rows, so for that model an array that is present must reach entry 8; only the pointer is
  // checked here, not the length.
  float* v = s.x->pSpectralChanges;
  return v ? ValueRef(v[j]) : ValueRef();
}
// Must be given the same j as Spectral, since entry j of the flags belongs to entry j of the
// values; CAT_SPECTRAL ensures this by using one macro argument for both. The two arrays are
// tested separately, so an experiment may have values without flags.
bool SpectralFloats(const SlotContext& s, int j) {
  // The pointer test comes first and cuts the expression short, so absent flags mean that the
  // change is held fixed and v[j] is not read. Any nonzero flag counts as floating.
  const int* v = s.x->piFitSpectralChanges;
  return v && v[j] != 0;
}

using R = RowBuilder;
using B = Block;

// The anisotropy of a species: absolute value, bounded at 0 in the start simplex.
#define CAT_ANISO(n, v, models)                                                        \
  R(n, B::I, CAT_VALUE(v), CAT_FLAG(Vary##v)).Models(models).Needs(Census::kAnisotropy) \
      .Rule(Scatter::kAbs).Name(#v).Random(BoundedLower(0.01f, 0)).Step(10)
// Spectral change j of a fluorescence or anisotropy experiment.
#define CAT_SPECTRAL(n, j, models)                                                        \
  R(n, B::I, [](const SlotContext& s) { return Spectral(s, j); },                        \
    [](const SlotContext& s) { return SpectralFloats(s, j); })                           \
      .PerExperiment(1).Of(Types::kSpectroscopy).OwnLink(Link::kSpectralChange)           \
      .Component(j).Models(models).Name("piFitSpectralChanges[" #j "] (xp %d)",          \
                                        NameArgs::kExperiment)                            \
      .Random(Bounded(0.01f)).Step(50)
// A sedimentation coefficient of the velocity and light-scattering data.
#define CAT_S(n, v, flag, models, rule, label)                                         \
  R(n, B::I, CAT_VALUE(v), CAT_FLAG(flag)).Models(models).Needs(Census::kSvelOrDls)     \
      .Rule(rule).Name(label)
// An enthalpy of the titration data.
#define CAT_H(n, v, flag, models, label)                                               \
  R(n, B::I, CAT_VALUE(v), CAT_FLAG(flag)).Models(models).Needs(Census::kItc).Name(label) \
      .Step(50)
// A decimal log constant, clamped to [-20, 10].
#define CAT_LOGK(n, v, flag, models, label)                                            \
  R(n, B::I, CAT_VALUE(v), CAT_FLAG(flag)).Models(models).Rule(Scatter::kClamp, -20, 10) \
      .Name(label).Random(Relative(0.01f)).Step(10)
// Loading concentration of component c per file (first) or single (second), sharing a loop.
#define CAT_CONC(n, c, flag, link, share, perFileName, singleName, extra)                   \
  R(n, B::I, [](const SlotContext& s) { return FileConc(s, c); }, CAT_FLAG(flag))          \
      .PerFile(share).Component(c).Of(Types::kConcentration).OwnLink(link)                 \
      .In(Form::kPerFile).Rule(Scatter::kConcPerFile).Reads(Gather::kUnscalePerFile)       \
      .Stores(Store::kScalePerFile).Name(perFileName, NameArgs::kFileThenExperiment)       \
      .Random(RandomBy(Randomise::kConcentration)).Step(10) extra,                         \
  R(n + 1, B::I, [](const SlotContext& s) { return SingleConc(s, c); }, CAT_FLAG(flag))    \
      .PerExperiment(share).Component(c).Of(Types::kConcentration).OwnLink(link)           \
      .In(Form::kSingle).Rule(Scatter::kConcSingle).Reads(Gather::kUnscaleSingle)          \
      .Stores(Store::kScaleSingle).Name(singleName, NameArgs::kExperiment)                 \
      .Random(RandomBy(Randomise::kConcentration)).Step(10) extra

// The macros differ in how much of a row they finish. CAT_ANISO, CAT_SPECTRAL and CAT_LOGK give
// complete rows, CAT_H sets the step but leaves Random to the row, and CAT_S leaves both. CAT_CONC
// produces two rows, n and n + 1, and appends its last argument to each, so the row after
// CAT_CONC(142, ...) is numbered 144; the empty last argument there is needed. An empty label in
// CAT_S goes with a NameBy that picks the name at run time. Rows 145 and 146 require
// bConcBMolarRatio to be off and row 147 requires it on, so B floats as a concentration or as a
// ratio.
const CatalogueRow kInteractingRows[] = {
    // ---- Anisotropies ----
    CAT_ANISO(34, AnisoA, kAnisoABC),
    CAT_ANISO(35, AnisoB, kAnisoABC),
    CAT_ANISO(36, AnisoAB, kAnisoABC),
    CAT_ANISO(37, AnisoABB, Bit(kHetABC2Site) | kComp | kComp2 | kMacro | kIndep),
    CAT_ANISO(38, AnisoBAABratio, kComp | kComp2 | kIndep),
    CAT_ANISO(39, AnisoCB, kComp | kComp2 | kMacro),
    CAT_ANISO(40, AnisoBCCBratio, kComp | kComp2),
    CAT_ANISO(41, AnisoBCB, kComp | kComp2 | kMacro),
    CAT_ANISO(42, AnisoC, Bit(kHetABC_comp) | kComp | kComp2 | kMacro),
    CAT_ANISO(43, AnisoAC, Bit(kHetABC_comp)),
    CAT_ANISO(44, AnisoBAC, kComp2),
    CAT_ANISO(45, AnisoCABBACratio, kComp2),
    // ---- Spectral changes of fluorescence and anisotropy experiments (one loop) ----
    CAT_SPECTRAL(46, 1, kAnisoABC | Bit(kHetABTrimer)),
    CAT_SPECTRAL(47, 2, Bit(kHetABC2Site) | kComp | kComp2 | kIndep),
    CAT_SPECTRAL(48, 3, kComp | kComp2 | kMacro | kIndep),
    CAT_SPECTRAL(49, 4, kComp | kComp2 | kMacro),
    CAT_SPECTRAL(50, 5, kComp | kComp2),
    CAT_SPECTRAL(51, 6, kComp | kComp2 | kMacro),
    CAT_SPECTRAL(52, 7, kComp2),
    CAT_SPECTRAL(53, 8, kComp2),
    // ---- Sedimentation coefficients and enthalpies of the species ----
    CAT_S(54, SHetA, VarySHetA, kEveryHetero, Scatter::kAbs, "sA")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_S(55, SHetB, VarySHetB, kEveryHetero, Scatter::kAbs, "sB")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_S(56, SHetC, VarySHetC, Bit(kHetABC_comp) | kComp | kComp2 | kMacro | Bit(kHetABCTriple) |
          Bit(kHetABBCTriple) | Bit(kHetABBCCTriple), Scatter::kAbs, "sC")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_S(57, SHetAB, VarySHetAB, kEveryHetero, Scatter::kAbsEpt, "sAB")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_S(58, SHetAC, VarySHetAC, kAC, Scatter::kAbs, "sAC")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_S(59, SHetBC, VarySHetBC, kBC, Scatter::kAbs, "sBC")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_S(60, SHetABC, VarySHetABC, kComp | kComp2 | Bit(kHetABCTriple) | Bit(kHetABBCTriple) |
          Bit(kHetABBCCTriple), Scatter::kAbs, "sABC")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_S(61, SHetABB, VarySHetABB, kABB | Bit(kHetAABBCC2Site), Scatter::kAbsEpt, "sABB")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_S(62, SHetABBB, VarySHetABBB, Bit(kHetABTrimer), Scatter::kAbsEpt, "sABBB")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_S(63, SHetAA, VarySHetAA, kAAHH, Scatter::kAbs, "sAA")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_H(64, HetEnthalpyAA, VaryHetEnthalpyAA, kAAHH, "HetEnthalpyAA")
        .Random(BoundedLower(0.01f, 0)),
    CAT_H(65, HetEnthalpyAC, VaryHetEnthalpyAC, kAC, "HetEnthalpyAC")
        .Random(BoundedLower(0.01f, 0)),
    CAT_H(66, HetEnthalpyBC, VaryHetEnthalpyBC, kBC, "HetEnthalpyBC")
        .Random(BoundedLower(0.01f, 0)),
    CAT_H(67, HetEnthalpyddABC, VaryHetEnthalpyddABC, kComp | kComp2 | Bit(kHetABCTriple) |
          Bit(kHetABBCTriple) | Bit(kHetABBCCTriple), "HetEnthalpyddABC")
        .Random(BoundedLower(0.01f, 0)),
    CAT_S(68, SHetAAB, VarySHetAAB, kAA, Scatter::kAbsEpt, "sAAB")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_H(69, diffHetEnthalpyAAB, VaryHetEnthalpyAAB, kAA, "diff HetEnthalpyAAB")
        .Random(BoundedLower(0.01f, 0)),
    CAT_S(70, SHetBB, VarySHetBB, kBBHH, Scatter::kAbs, "sBB")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_H(71, HetEnthalpyBB, VaryHetEnthalpyBB, kBBHH, "HetEnthalpyBB")
        .Random(BoundedLower(0.01f, 0)),
    CAT_S(72, SHetAABB, VarySHetAABB, kAAHH, Scatter::kAbsEpt, "sAABB")
        .Random(BoundedLower(0.01f, 0)).Step(10),
    CAT_H(73, diffHetEnthalpyAABB, VaryHetEnthalpyAABB, kAAHH, "diff HetEnthalpyAABB")
        .Random(BoundedLower(0.01f, 0)),
    // ---- Molar masses ----
    R(74, B::I, CAT_VALUE(AssocMassA), CAT_FLAG(VaryMassA)).Needs(Census::kAucOrDls)
        .Name("molar mass A").Random(Relative(0.01f)).Step(50)
        .Keeps(Domain::kPositive),
    R(75, B::I, CAT_VALUE(AssocMassB), CAT_FLAG(VaryMassB)).Needs(Census::kAucOrDls)
        .With(Components::kTwoOrThree).Name("molar mass B").Random(Relative(0.01f)).Step(50)
        .Keeps(Domain::kPositive),
    R(76, B::I, CAT_VALUE(AssocMassC), CAT_FLAG(VaryMassC)).Needs(Census::kAucOrDls)
        .With(Components::kThree).Name("molar mass C").Random(Relative(0.01f)).Step(50)
        .Keeps(Domain::kPositive),
    // ---- Self-association: s of the species, isodesmic steps, constants ----
    CAT_S(77, SedCoeffMo, VarySedMo, kSelfSingleStep, Scatter::kAsIs, "s1")
        .Random(Relative(0.01f)).Step(10),
    CAT_S(78, SedCoeffDi, VarySedDi, kSelfSingleStep, Scatter::kAsIs, "")
        .NameBy(CAT_NAME(bHomoNAssoc                 ? "sn"
                         : bMonoDimer || bIASingleSpec ? "s2"
                         : bMonoTrimer                 ? "s3"
                                                       : "s1*"))
        .Random(Relative(0.01f)).Step(10),
    CAT_S(79, SedCoeffMo148, VarySedMo148, k148, Scatter::kAsIs, "s1")
        .Random(Relative(0.01f)).Step(10),
    CAT_S(80, IsodeSedcoeff1, VaryIsodeSedcoeff1, kIso, Scatter::kAsIs, "IsodeSedcoeff1")
        .Random(Relative(0.01f)).Step(10),
    R(81, B::I, CAT_VALUE(logIsodeKStep1), CAT_FLAG(VarylogIsodeKStep1)).Models(kIso)
        .Name("logIsodeKStep1").Random(Relative(0.01f)).Step(10),
    R(82, B::I, CAT_VALUE(logIsodeKStep2), CAT_FLAG(VarylogIsodeKStep2)).Models(kIso)
        .Name("logIsodeKStep2").Random(Relative(0.01f)).Step(10),
    CAT_S(83, IsodeSedcoeffExponent, VaryIsodeSedcoeffExponent, kIso, Scatter::kAsIs,
          "IsodeSedcoeffExponent")
        .Random(Relative(0.01f)).Step(10),
    CAT_S(84, IsodeSedcoeff2, VaryIsodeSedcoeff2, kIso, Scatter::kAsIs, "IsodeSedcoeff2")
        .Random(Relative(0.01f)).Step(10),
    CAT_S(85, SedCoeffTe148, VarySedTe148, k148, Scatter::kAsIs, "")
        .NameBy(CAT_NAME(bMonoDimerTetramer ? "s2" : bMonoMmerNmer ? "sm" : "s4"))
        .Random(Relative(0.01f)).Step(10),
    CAT_S(86, SedCoeffOct148, VarySedOct148, k148, Scatter::kAsIs, "")
        .NameBy(CAT_NAME(bMonoDimerTetramer ? "s4" : bMonoMmerNmer ? "sn" : "s8"))
        .Random(Relative(0.01f)).Step(10),
    R(87, B::I, CAT_VALUE(HomoAssocKa), CAT_FLAG(VaryHomoAssocKa)).Models(Bit(kHomoNAssoc))
        .Name("Ka").Random(Relative(0.01f)).Step(10),
    R(88, B::I, CAT_VALUE(logKaMoTe148), CAT_FLAG(VarylogKaMoTe148)).Models(k148)
        .NameBy(CAT_NAME(bMonoDimerTetramer ? "log10(Ka12)"
                         : bMonoMmerNmer    ? "log10(Ka1m)"
                                            : "log10(Ka14)"))
        .Random(Relative(0.01f)).Step(10),
    R(89, B::I, CAT_VALUE(logKaMoOct148), CAT_FLAG(VarylogKaMoOct148)).Models(k148)
        .NameBy(CAT_NAME(Vary148SecondStepDiff
                             ? (bMonoDimerTetramer ? "log10(Ka24)"
                                : bMonoMmerNmer    ? "log10(Kamn)"
                                                   : "log10(Ka48)")
                             : (bMonoDimerTetramer ? "log10(Ka14)"
                                : bMonoMmerNmer    ? "log10(Ka1n)"
                                                   : "log10(Ka18)")))
        .Random(Relative(0.01f)).Step(10),
    R(90, B::I, CAT_VALUE(logKaMoDi), CAT_FLAG(VarylogKaMoDi))
        .Models(Bit(kMonoDimer) | Bit(kConfChangeKin) | Bit(kIASingleSpec) | Bit(kMonoTrimer))
        .NameBy(CAT_NAME(bMonoDimer || bConfChangeKin || bIASingleSpec ? "log10(Ka12)"
                                                                       : "log10(Ka13)"))
        .Random(Relative(0.01f)).Step(10),
    // ---- Hetero-association constants and the titration linkage ----
    CAT_LOGK(91, logHetKa, VarylogHetKa, kEveryHetero, "log10(KAB)"),
    CAT_LOGK(92, logKa25, VarylogKa25, kLinkage, "log10(KAB@25C)"),
    R(93, B::I, CAT_LOCAL(deltaHapplocal), CAT_LOCAL_FLAG(VarydeltaHapplocal)).PerExperiment()
        .Models(Bit(kHetABCGlobalITCSalt)).Name("deltaHapplocal xp#%d", NameArgs::kExperiment)
        .Random(Relative(0.05f)).Step(50),
    R(94, B::I, CAT_VALUE(nlinkedion), CAT_FLAG(Varynlinkedion))
        .Models(Bit(kHetABCGlobalITCSalt)).Name("nlinkedion").Random(Relative(0.01f)).Step(10),
    R(95, B::I, CAT_VALUE(deltaH25), CAT_FLAG(VarydeltaH25))
        .Models(kTempModels | Bit(kHetABCGlobalITCBuffer)).Name("deltaH@25C")
        .Random(Relative(0.01f)).Step(50),
    R(96, B::I, CAT_VALUE(HeatCapacity25), CAT_FLAG(VaryHeatCapacity25)).Models(kTempModels)
        .Name("HeatCapacity@25C").Random(Relative(0.01f)).Step(10),
    R(97, B::I, CAT_VALUE(pKafree), CAT_FLAG(VarypKafree))
        .Models(kPH | Bit(kHetABCGlobalITCBuffer)).Rule(Scatter::kClampPkafree, 1, 10)
        .NameBy(CAT_NAME(bHetABCGlobalITCTempPHBuffer ? "pKafree" : "nH+"))
        .Random(Relative(0.01f)).Step(10),
    R(98, B::I, CAT_VALUE(deltapKacomplex_free), CAT_FLAG(VarydeltapKacomplex_free)).Models(kPH)
        .Rule(Scatter::kClamp, -10, 10).Name("deltapKacomplex_free").Random(Relative(0.01f))
        .Step(10),
    R(99, B::I, CAT_VALUE(deltaHprotonationfree), CAT_FLAG(VarydeltaHprotonationfree))
        .Models(kPH).Name("deltaHprotonationfree").Random(Relative(0.01f)).Step(50),
    R(100, B::I, CAT_VALUE(deltadeltaHHprotonationcomplex_free),
      CAT_FLAG(VarydeltadeltaHHprotonationcomplex_free))
        .Models(kPH).Name("deltadeltaHHprotonationcomplex_free").Random(Relative(0.01f)).Step(50),
    R(101, B::I, CAT_VALUE(deltaCpprotonationfree), CAT_FLAG(VarydeltaCpprotonationfree))
        .Models(kPH).Name("deltaCpprotonationfree").Random(Relative(0.01f)).Step(10),
    R(102, B::I, CAT_VALUE(deltadeltaCpprotonationcomplex_free),
      CAT_FLAG(VarydeltadeltaCpprotonationcomplex_free))
        .Models(kPH).Name("deltadeltaCpprotonationcomplex_free").Random(Relative(0.01f)).Step(10),
    // ---- Third component, second sites, cooperativities ----
    CAT_LOGK(103, logHetKAC, VarylogHetKAC, kAC, "log10(KAC)"),
    CAT_LOGK(104, logHetKBC, VarylogHetKBC, kBC, "log10(KBC)"),
    CAT_LOGK(105, logHetKab2Kab, VarylogHetKab2Kab, kAB2, "logHetKab2Kab"),
    CAT_S(106, SHetAB2AB, VarySHetAB2AB, kAB2, Scatter::kAbs, "SHetAB2AB")
        .Random(Relative(0.01f)).Step(10),
    CAT_H(107, HetEnthalpyAB2AB, VaryHetEnthalpyAB2AB, kAB2, "HetEnthalpyAB2AB")
        .Random(BoundedLower(0.01f, 0)),
    CAT_LOGK(108, logCoopAB12, VarylogCoopAB12, kAB2C | kIndep, "logCoopAB12"),
    CAT_LOGK(109, logHetAB1Ccoop, VarylogHetAB1Ccoop, kBABC | kComp, "logHetAB1Ccoop"),
    CAT_LOGK(110, logHetAB2Ccoop, VarylogHetAB2Ccoop, kAB2C, "logHetAB2Ccoop"),
    CAT_S(111, SHetAB2Cratio, VarySHetAB2Cratio, kAB2C, Scatter::kAbs, "SHetAB2Cratio")
        .Random(Relative(0.01f)).Step(10),
    CAT_H(112, HetEnthalphyAB2Cratio, VaryHetEnthalphyAB2Cratio, kAB2C, "HetEnthalphyAB2Cratio")
        .Random(BoundedLower(0.01f, 0)),
    CAT_LOGK(113, HetBABCCoop, VaryHetBABCCoop, kBABC, "HetBABCCoop"),
    CAT_S(114, SHetBABC, VarySHetBABC, kBABC, Scatter::kAbs, "SHetBABC")
        .Random(Relative(0.01f)).Step(10),
    CAT_H(115, HetEnthalpyBABC, VaryHetEnthalpyBABC, kBABC, "HetEnthalpyBABC")
        .Random(BoundedLower(0.01f, 0)),
    CAT_LOGK(116, HetCBABCoop, VaryHetCBABCoop, kCBAB, "HetCBABCoop"),
    CAT_S(117, RSHetCBAB, VarySHetCBAB, kCBAB, Scatter::kAbs, "RSHetCBAB")
        .Random(Relative(0.01f)).Step(10),
    CAT_H(118, HetEnthalpyCBABratio, VaryHetEnthalpyCBAB, kCBAB, "HetEnthalpyCBABratio")
        .Random(BoundedLower(0.01f, 0)),
    CAT_LOGK(119, HetCBABCCoop, VaryHetCBABCCoop, Bit(kHetABBCCTriple), "HetCBABCCoop"),
    CAT_S(120, SHetCBABC, VarySHetCBABC, Bit(kHetABBCCTriple), Scatter::kAbs, "SHetCBABC")
        .Random(Relative(0.01f)).Step(10),
    CAT_H(121, HetEnthalpydCBABC, VaryHetEnthalpydCBABC, Bit(kHetABBCCTriple),
          "HetEnthalpydCBABC")
        .Random(BoundedLower(0.01f, 0)),
    CAT_LOGK(122, logHetABCcoop, VarylogHetABCcoop, Bit(kHetABCTriple), "log10(ABCcoop)"),
    CAT_H(123, HetEnthalpyAB, VaryHetEnthalpyAB, kEveryHetero, "Enthalpy A-B")
        .Random(Relative(0.01f)),
    R(124, B::I,
      CAT_VALUE(bHetABTrimer || bHetABC2Site || bHetAABBCC2Site ? diffHetEnthalpyABB
                                                                 : HetEnthalpyABB),
      CAT_FLAG(VaryHetEnthalpyABB))
        .Models(kABB | kAA).Needs(Census::kItc)
        .NameBy(CAT_NAME(bHetABTrimer || bHetABC2Site || bHetAABBCC2Site
                             ? "Enthalpy (AB)-B - Enthalpy A-B"
                             : "Enthalpy cooperativity ABB"))
        .Random(Relative(0.01f)).Step(50),
    CAT_H(125, diffHetEnthalpyABBB, VaryHetEnthalpyABBB, Bit(kHetABTrimer),
          "Enthalpy (ABB)-B - Enthalpy (AB)-B")
        .Random(Relative(0.01f)),
    R(126, B::I, CAT_VALUE(bHetABTrimer ? logKa2Ka1ratiotrimer : logKa2Ka1ratio),
      CAT_FLAG(VarylogKa2Ka1ratio))
        .Models(Bit(kHetABC2Site) | Bit(kHetABTrimer) | kAAHH).Rule(Scatter::kClamp, -20, 10)
        .Name("log10(K2/K1)").Random(Relative(0.01f)).Step(10),
    CAT_LOGK(127, logKa3Ka1ratio, VarylogKa3Ka1ratio, Bit(kHetABTrimer), "log10(K3/K1)"),
    CAT_LOGK(128, logHetKaA2, VarylogHetKaA2, kAA, "log10(K(aa)b/Kab)"),
    CAT_LOGK(129, logHetKaAMoDi, VarylogHetKaAMoDi, kAAHH, "log10(KaAMoDi)"),
    CAT_LOGK(130, logHetKaB2, VarylogHetKaB2, Bit(kHetAABBCC2Site), "log10(Ka(bb)/Kab)"),
    CAT_LOGK(131, logHetKaBMoDi, VarylogHetKaBMoDi, kBBHH, "log10(KaBMoDi)"),
    // ---- Incompetent fractions and the titration baselines (one loop) ----
    R(132, B::I, CAT_VALUE(IncompetentFractA), CAT_FLAG(VaryIncompetentFractA))
        .Rule(Scatter::kClamp, 0, 1).Name("incomp A fraction").Random(Relative(0.05f)).Step(10),
    R(133, B::I, CAT_VALUE(IncompetentFractB), CAT_FLAG(VaryIncompetentFractB))
        .With(Components::kTwoOrThree).Rule(Scatter::kClamp, 0, 1).Name("incomp B fraction")
        .Random(Relative(0.05f)).Step(10),
    R(134, B::I, CAT_VALUE(IncompetentFractC), CAT_FLAG(VaryIncompetentFractC))
        .With(Components::kThree).Rule(Scatter::kClamp, 0, 1).Name("incomp C fraction")
        .Random(Relative(0.05f)).Step(10),
    R(135, B::I, CAT_LOCAL(ITCBaselineSlope), CAT_LOCAL_FLAG(FitITCBaselineSlope))
        .PerExperiment(2).Name("(xp%d)Baseline Slope", NameArgs::kExperiment)
        .Random(Relative(0.05f)).Step(10),
    R(136, B::I, CAT_LOCAL(ITCBaseline), CAT_LOCAL_FLAG(VaryITCBaseline)).PerExperiment(2)
        .Name("(xp%d)ITC Baseline", NameArgs::kExperiment).Random(Relative(0.05f)).Step(10),
    R(137, B::I, CAT_LOCAL(ITCLocalIncompA), CAT_LOCAL_FLAG(FitITCLocalIncompA)).PerExperiment(2)
        .Also(CAT_TEST(s.x->bITCLocalIncompA)).Rule(Scatter::kItcIncompetence)
        .Name("(xp%d)incomp A fract", NameArgs::kExperiment).Random(Relative(0.05f)).Step(10),
    R(138, B::I, CAT_LOCAL(ITCLocalIncompB), CAT_LOCAL_FLAG(FitITCLocalIncompB)).PerExperiment(2)
        .Also(CAT_TEST(s.x->bITCLocalIncompB)).With(Components::kTwoOrThree)
        .Rule(Scatter::kItcIncompetence).Name("(xp%d)incomp B fract", NameArgs::kExperiment)
        .Random(Relative(0.05f)).Step(10),
    R(139, B::I, CAT_LOCAL(ITCLocalIncompC), CAT_LOCAL_FLAG(FitITCLocalIncompC)).PerExperiment(2)
        .Also(CAT_TEST(s.x->bITCLocalIncompC)).With(Components::kThree)
        .Rule(Scatter::kItcIncompetence).Name("(xp%d)incomp C fract", NameArgs::kExperiment)
        .Random(Relative(0.05f)).Step(10),
    // ---- Concentration corrections, light scattering, loading concentrations ----
    R(140, B::I, CAT_VALUE(CtotHetACorrection), CAT_FLAG(bIsoConcCorrectionFitA))
        .Needs(Census::kIsotherm).Also(CAT_TEST(bIsoConcCorrectionUsed))
        .Rule(Scatter::kNegativeToZero)
        .Name("correction factor for concentrations of A in isotherm ")
        .Random(Relative(0.01f)).Step(10),
    R(141, B::I, CAT_LOCAL(DLSCoherenceAreas), CAT_LOCAL_FLAG(bFitDLSCoherenceAreas))
        .PerExperiment().Of(Types::kLightScattering).Name("Iacc(0)(xp %d)", NameArgs::kExperiment)
        .Random(Relative(0.01f)).Step(10),
    CAT_CONC(142, 1, VaryCtotHetA, Link::kConcA, 3, "cA,%d (xp %d)", "ctot A (xp %d)", ),
    R(144, B::I, CAT_VALUE(CtotHetBCorrection), CAT_FLAG(bIsoConcCorrectionFitB))
        .With(Components::kTwoOrThree).Needs(Census::kIsotherm)
        .Also(CAT_TEST(bIsoConcCorrectionUsed)).Rule(Scatter::kNegativeToZero)
        .Name("correction factor for concentrations of B in isotherm ")
        .Random(Relative(0.01f)).Step(10),
    CAT_CONC(145, 2, VaryCtotHetB, Link::kConcB, 4, "cB,%d (xp %d)", "ctot B (xp %d)",
             .With(Components::kTwoOrThree).Also(CAT_TEST(!bConcBMolarRatio))),
    R(147, B::I, [](const SlotContext& s) {
        // The ratio B/A is entry 1 of its array, whereas B is component 2 in the concentration
        // arrays, so the two indices must not be interchanged. An experiment without ratios gives
        // a default ValueRef. The flag is VaryCtotHetB, the one that also floats the concentration
        // of B in rows 145 and 146; bConcBMolarRatio decides which of these rows it acts on.
        return s.x->ABCMolarRatios ? ValueRef(s.x->ABCMolarRatios[1]) : ValueRef();
      }, CAT_FLAG(VaryCtotHetB))
        .PerExperiment().With(Components::kTwoOrThree).Also(CAT_TEST(bConcBMolarRatio))
        .Of(Types::kConcentration).OwnLink(Link::kConcB).Rule(Scatter::kNegativeToZeroBoth)
        .Name("molar ratio B/A (xp %d)", NameArgs::kExperiment).Random(BoundedLower(0.01f, 0))
        .Step(10),
    R(148, B::I, CAT_VALUE(CtotHetCCorrection), CAT_FLAG(bIsoConcCorrectionFitC))
        .With(Components::kThree).Needs(Census::kIsotherm).Also(CAT_TEST(bIsoConcCorrectionUsed))
        .Rule(Scatter::kNegativeToZero)
        .Name("correction factor for concentrations of C in isotherm ")
        .Random(Relative(0.01f)).Step(10),
    CAT_CONC(149, 3, VaryCtotHetC, Link::kConcC, 5, "cC,%d (xp %d)", "ctot C (xp %d)",
             .With(Components::kThree)),
    // ---- Meniscus, bottom and extinction coefficients (one loop) ----
    R(151, B::I, CAT_LOCAL(Meniscus), CAT_LOCAL_FLAG(blocalVaryMeniscus)).PerExperiment(6)
        .Of(Types::kGeometry).OwnLink(Link::kMeniscusBottom).Rule(Scatter::kMeniscus)
        .Stores(Store::kMeniscus).Name("meniscus (xp %d)", NameArgs::kExperiment)
        .Random(RandomBy(Randomise::kMeniscus)).Step(10),
    R(152, B::I, CAT_LOCAL(Bottom), CAT_LOCAL_FLAG(blocalVaryBottom)).PerExperiment(6)
        .Of(Types::kGeometry).OwnLink(Link::kMeniscusBottom).Rule(Scatter::kBottom)
        .Stores(Store::kBottom).Name("bottom (xp %d)", NameArgs::kExperiment)
        .Random(RandomBy(Randomise::kBottom)).Step(10),
    R(153, B::I, CAT_LOCAL(xExtinctionCoeffA), CAT_LOCAL_FLAG(bVaryExtinctionCoeffA))
        .PerExperiment(6).OwnLink(Link::kExtinctionA).Of(Types::kExtinction)
        .Also(CAT_TEST(!bAllXpDLS && !bAllXpITC)).Rule(Scatter::kNegativeToZero)
        .Name("extinction coefficient A (xp %d)", NameArgs::kExperiment)
        .Random(RandomBy(Randomise::kExtinction)).Step(50),
    R(154, B::I, CAT_LOCAL(xExtinctionCoeffB), CAT_LOCAL_FLAG(bVaryExtinctionCoeffB))
        .PerExperiment(6).OwnLink(Link::kExtinctionB).Of(Types::kExtinction)
        .With(Components::kTwoOrThree).Also(CAT_TEST(!bAllXpDLS && !bAllXpITC))
        .Rule(Scatter::kNegativeToZero)
        .Name("extinction coefficient B (xp %d)", NameArgs::kExperiment)
        .Random(RandomBy(Randomise::kExtinction)).Step(50),
    R(155, B::I, CAT_LOCAL(xExtinctionCoeffC), CAT_LOCAL_FLAG(bVaryExtinctionCoeffC))
        .PerExperiment(6).OwnLink(Link::kExtinctionC).Of(Types::kExtinction)
        .With(Components::kThree).Also(CAT_TEST(!bAllXpDLS && !bAllXpITC))
        .Rule(Scatter::kNegativeToZero)
        .Name("extinction coefficient C (xp %d)", NameArgs::kExperiment)
        .Random(RandomBy(Randomise::kExtinction)).Step(50),
};

}  // namespace

// The array holds 122 rows in number order without gaps, counting both rows of each CAT_CONC pair,
// so row n is element n - 34: row 100 is element 66. The length comes from the array type and
// follows the table by itself. The table has static storage, so the span may be kept for the whole
// run, and its const elements cannot be changed through it.
std::span<const CatalogueRow> CatalogueRowsInteracting() { return kInteractingRows; }
