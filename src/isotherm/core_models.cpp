/*
 * Turns the global log10 parameters into association constants and hands them to the mass-action
 * solver of the chosen model. Each row of the table pairs a species list with two functions:
 * constants fills K from the parameters, and solve takes the totals t and that K and writes the
 * species concentrations c in the order of the list. The constants must therefore be filled before
 * solve is called, and again after a parameter changes, because nothing is cached here. Solver, K
 * order and species order of a row belong together and can only be changed together.
 */
#include "isotherm/core_models.h"

#include <cmath>

#include "massaction/speciation.h"
#include "model/state.h"

namespace {

// Exponents are added before this call where a constant is a product, so a product of several
// constants needs one power.
double Pow10(double x) { return std::pow(10.0, x); }

// Species contents.
constexpr IsothermSpecies A{"A", 1, 0, 0}, B{"B", 0, 1, 0}, C{"C", 0, 0, 1};
// Species with equal content but different names, such as AB and BA, are separate entries: they
// differ in the site that is occupied and have their own constants. The three numbers count A, B
// and C in the complex, so CBABC is 1, 2, 2.
constexpr IsothermSpecies AB{"AB", 1, 1, 0}, BA{"BA", 1, 1, 0}, ABB{"ABB", 1, 2, 0},
    BAB{"BAB", 1, 2, 0}, ABBB{"ABBB", 1, 3, 0}, AA{"AA", 2, 0, 0}, BB{"BB", 0, 2, 0},
    AAB{"AAB", 2, 1, 0}, BBA{"BBA", 1, 2, 0}, AABB{"AABB", 2, 2, 0}, AC{"AC", 1, 0, 1},
    CA{"CA", 1, 0, 1}, CAC{"CAC", 1, 0, 2}, ABC{"ABC", 1, 1, 1}, BAC{"BAC", 1, 1, 1},
    CAB{"CAB", 1, 1, 1}, BABC{"BABC", 1, 2, 1}, BC{"BC", 0, 1, 1}, CB{"CB", 0, 1, 1},
    BCB{"BCB", 0, 2, 1}, CBAB{"CBAB", 1, 2, 1}, CBABC{"CBABC", 1, 2, 2};

// The argument order differs from the member order: d(1, 2, 2) gives factor 2, first 1 and second
// 2, while d(3) gives factor 1, first 3 and second 0.
constexpr SpectralChange d(int first, double factor = 1, int second = 0) {
  return {factor, first, second};
}
constexpr SpectralChange none{};

// ---- Constants (molar association constants from the stored log10 values) ----

// KAB, KBA, KBAB of two distinguishable B sites on A.
void DistinctSites(double* K) {
  // K[2] belongs to the doubly occupied complex formed from free A and two B, so it is the product
  // K[0] × K[1] times the cooperativity. With logHetKa = 6, logHetKab2Kab = −1 and logCoopAB12 =
  // 0.5 the constants are 10^6, 10^5 and 10^11.5.
  K[0] = Pow10(logHetKa);
  // The cast makes the sum run in double; the longer sums below start with a double for the same
  // effect.
  K[1] = Pow10(double(logHetKab2Kab) + logHetKa);
  K[2] = Pow10(2.0 * logHetKa + logHetKab2Kab + logCoopAB12);
}

// ---- Speciation calls: plain mass action on the caller's context, 0 for every
// sedimentation-equilibrium argument ----

void SolveABC(MassActionContext& ctx, const double* t, const double* K, double* c) {
  // The solver also delivers a second value per species, which is dropped here. The array needs
  // one element per species of the row, and the same holds for n in the wrappers below.
  double n[3];
  MassConservationABC(ctx, {.ctota = t[0], .ctotb = t[1], .Ka = K[0]},
                      {.ca = &c[0], .cb = &c[1], .cab = &c[2], .na = &n[0], .nb = &n[1],
                       .nc = &n[2]});
}

void SolveABB(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[4];
  MassConservationABB(ctx, {.ctota = t[0], .ctotb = t[1], .Ka = K[0], .Ka2 = K[1]},
                      {.ca = &c[0], .cb = &c[1], .cab = &c[2], .cabb = &c[3], .na = &n[0],
                       .nb = &n[1], .nc = &n[2], .nabb = &n[3]});
}

void SolveABBIndep(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[5];
  // Both lists are positional: first the addresses of the concentrations in the order A, B, AB,
  // BA, ABB, then those of the dropped values in the same order.
  MassConservationABBIndep(ctx,
                           {.ctota = t[0], .ctotb = t[1], .KAB = K[0], .KBA = K[1], .KBAB = K[2]},
                           {&c[0], &c[1], &c[2], &c[3], &c[4], &n[0], &n[1], &n[2], &n[3], &n[4]});
}

void SolveTrimer(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[5];
  MassConservationABTrimer(ctx,
                           {.ctota = t[0], .ctotb = t[1], .Ka = K[0], .Ka2 = K[1], .Ka3 = K[2]},
                           {&c[0], &c[1], &c[2], &c[3], &c[4], &n[0], &n[1], &n[2], &n[3], &n[4]});
}

void SolveAABC2Site(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[6];
  // The solvers called in this form take the totals and constants as whole arrays, so t must hold
  // ncomp values and K must have the layout written by the constants function of the same row.
  MassConservationAABC2Site(ctx, {NOCENTERPIECE, t, K}, {c, n});
}

void SolveAABBCC2Site(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[8];
  MassConservationAABBCC2Site(ctx, {NOCENTERPIECE, t, K}, {c, n});
}

void SolveHomoHetero(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[6];
  MassConservationAABBCCHomoHetero(ctx, {NOCENTERPIECE, t, K}, {c, n});
}

void SolveTernABC(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[6];
  MassConservationTernABC(ctx, {NOCENTERPIECE, t, K}, {c, n});
}

void SolveTernABCcomp(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[5];
  MassConservationTernABCcomp(ctx, {NOCENTERPIECE, t, K}, {c, n});
}

void SolveTernABBC(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[10];
  MassConservationTernABBC(ctx, {NOCENTERPIECE, t, K}, {c, n});
}

void SolveTernABBCC(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[12];
  MassConservationTernABBCC(ctx, {NOCENTERPIECE, t, K}, {c, n});
}

void SolveTern2Sitecomp(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[9];
  MassConservationTernABC2Sitecomp(ctx, {NOCENTERPIECE, t, K}, {c, n});
}

void SolveTern2SitecompMACRO(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[7];
  MassConservationTernABC2SitecompMACRO(ctx, {NOCENTERPIECE, t, K}, {c, n});
}

void SolveTern2Sitecomp2(MassActionContext& ctx, const double* t, const double* K, double* c) {
  double n[11];
  MassConservationTernABC2Sitecomp2(ctx, {NOCENTERPIECE, t, K}, {c, n});
}

// Rows with these two rule sets leave out .change, while the rows with kAllRules give an entry for
// each species. A row moved from one group to the other needs both changed.
constexpr unsigned kSelfAssociatingRules = kRuleAInvisible | kRuleSurface;
constexpr unsigned kTripleRules = kRuleAInvisible | kRulePopulation | kRuleSurface;

// clang-format off
const IsothermCoreModel kModels[kIsothermCoreCount] = {
    {.name = "IsothermCalculateABC", .ncomp = 2, .nspecies = 3,
     .species = {A, B, AB}, .change = {none, none, d(1)}, .rules = kAllRules,
     .constants = [](double* K) { K[0] = Pow10(logHetKa); },
     .solve = SolveABC},
    {.name = "IsothermCalculateABC2Site", .ncomp = 2, .nspecies = 4,
     .species = {A, B, AB, ABB}, .change = {none, none, d(1), d(2)}, .rules = kAllRules,
     .clearsExternalStart = true,
     .constants = [](double* K) {
       // The second constant is the first one times a ratio, not a product for the whole complex
       // as in DistinctSites: logHetKa = 6 and logKa2Ka1ratio = −0.6 give 10^6 and 10^5.4.
       K[0] = Pow10(logHetKa);
       K[1] = K[0] * Pow10(logKa2Ka1ratio);
     },
     .solve = SolveABB},
    {.name = "IsothermCalculateABC2Site_indep", .ncomp = 2, .nspecies = 5,
     .species = {A, B, AB, BA, ABB}, .change = {none, none, d(1), d(3), d(2)},
     .rules = kAllRules, .clearsExternalStart = true,
     .constants = DistinctSites,
     .solve = SolveABBIndep},
    {.name = "IsothermCalculateABTrimer", .ncomp = 2, .nspecies = 5,
     .species = {A, B, AB, ABB, ABBB}, .change = {none, none, d(1), d(1, 2, 2), d(1, 3, 3)},
     .rules = kAllRules, .clearsExternalStart = true,
     .constants = [](double* K) {
       // Both ratios refer to the first constant; the third is not chained to the second. Logs of
       // 6, −0.3 and −0.6 give 10^6, 10^5.7 and 10^5.4.
       K[0] = Pow10(logHetKa);
       K[1] = K[0] * Pow10(logKa2Ka1ratiotrimer);
       K[2] = K[0] * Pow10(logKa3Ka1ratio);
     },
     .solve = SolveTrimer},
    {.name = "IsothermCalculateAABC2Site", .ncomp = 2, .nspecies = 6,
     .species = {A, AA, B, AB, AAB, AABB}, .rules = kSelfAssociatingRules,
     .selfAssociating = true,
     .constants = [](double* K) {
       // The constants follow the species list without the free monomers: AA, AB, AAB, AABB. Those
       // of AAB and AABB start from free A and B, so they include the dimerization of A. With
       // logHetKaAMoDi = 5, logHetKa = 6, logHetKaA2 = 0.5 and logKa2Ka1ratio = −0.6 they are
       // 10^11.5 and 10^17.4.
       K[0] = Pow10(logHetKaAMoDi);
       K[1] = Pow10(logHetKa);
       K[2] = Pow10(double(logHetKaA2) + logHetKa + logHetKaAMoDi);
       K[3] = Pow10(2.0 * logHetKaA2 + logKa2Ka1ratio + 2.0 * logHetKa + logHetKaAMoDi);
     },
     .solve = SolveAABC2Site},
    {.name = "IsothermCalculateAABBCC2Site", .ncomp = 2, .nspecies = 8,
     .species = {A, AA, B, BB, AB, AAB, BBA, AABB}, .rules = kSelfAssociatingRules,
     .selfAssociating = true,
     .constants = [](double* K) {
       // Order AA, BB, AB, AAB, BBA, AABB. AAB contains the dimerization of A and BBA that of B,
       // each with its own shift of the hetero-association.
       K[0] = Pow10(logHetKaAMoDi);
       K[1] = Pow10(logHetKaBMoDi);
       K[2] = Pow10(logHetKa);
       K[3] = Pow10(double(logHetKaA2) + logHetKa + logHetKaAMoDi);
       K[4] = Pow10(double(logHetKaB2) + logHetKa + logHetKaBMoDi);
       // The flag chooses how AABB is composed. With it, both dimerization constants enter and
       // logHetKaA2 does not; without it, AABB is built on the dimer of A alone and logHetKaBMoDi
       // has no influence. For logHetKa = 6, logKa2Ka1ratio = 0, dimer logs 5 and 4 and logHetKaA2
       // = 0.5, the exponent is 21 or 18.
       K[5] = bHetAABBCC2SiteClosure
                  ? Pow10(2.0 * logHetKa + logKa2Ka1ratio + logHetKaAMoDi + logHetKaBMoDi)
                  : Pow10(2.0 * logHetKaA2 + logKa2Ka1ratio + 2.0 * logHetKa + logHetKaAMoDi);
     },
     .solve = SolveAABBCC2Site},
    {.name = "IsothermCalculateAABBCCHomoHetero", .ncomp = 2, .nspecies = 6,
     .species = {A, AA, B, BB, AB, AABB}, .rules = kSelfAssociatingRules,
     .selfAssociating = true,
     .constants = [](double* K) {
       // AABB comes from two AB here: its constant is that of AB squared times the ratio, without
       // either homodimer constant. Logs of 6 and 1 give 10^13.
       K[0] = Pow10(logHetKaAMoDi);
       K[1] = Pow10(logHetKaBMoDi);
       K[2] = Pow10(logHetKa);
       K[3] = Pow10(2.0 * logHetKa + logKa2Ka1ratio);
     },
     .solve = SolveHomoHetero},
    {.name = "IsothermCalculateHetABCTriple", .ncomp = 3, .nspecies = 6,
     .species = {A, B, C, AB, AC, ABC}, .rules = kTripleRules,
     .constants = [](double* K) {
       // The ternary complex is the product of both binary constants times the cooperativity; a
       // cooperativity log of 0 means independent binding.
       K[0] = Pow10(logHetKa);
       K[1] = Pow10(logHetKAC);
       K[2] = Pow10(double(logHetKa) + logHetKAC + logHetABCcoop);
     },
     .solve = SolveTernABC},
    {.name = "IsothermCalculateHetABCTriple_comp", .ncomp = 3, .nspecies = 5,
     .species = {A, B, C, AB, AC}, .change = {none, none, none, d(1), d(2)},
     .rules = kAllRules,
     .constants = [](double* K) {
       // B and C exclude each other on A, so there is no ternary species and no cooperativity to
       // read.
       K[0] = Pow10(logHetKa);
       K[1] = Pow10(logHetKAC);
     },
     .solve = SolveTernABCcomp},
    {.name = "IsothermCalculateHetABBCTriple", .ncomp = 3, .nspecies = 10,
     .species = {A, B, C, AB, BA, BAB, AC, ABC, BAC, BABC}, .rules = kTripleRules,
     .constants = [](double* K) {
       // DistinctSites fills K[0..2], so the constants with C start at K[3].
       DistinctSites(K);
       K[3] = Pow10(logHetKAC);
       // The second site carries both cooperativities, so logHetAB2Ccoop is a shift relative to
       // the first site. With logHetKa = 6, logHetKab2Kab = −1, logHetKAC = 5 and shifts of 0.5
       // and 0.2, K[4] is 10^11.5 and K[5] is 10^10.7.
       K[4] = Pow10(double(logHetKa) + logHetKAC + logHetAB1Ccoop);
       K[5] = Pow10(double(logHetKab2Kab) + logHetKa + logHetKAC + logHetAB1Ccoop +
                    logHetAB2Ccoop);
       // BABC is the constant of BAB times that of AC and HetBABCCoop; unlike K[4] and K[5] it
       // does not contain logHetAB1Ccoop.
       K[6] = Pow10(2.0 * logHetKa + logHetKab2Kab + logCoopAB12 + logHetKAC + HetBABCCoop);
     },
     .solve = SolveTernABBC},
    {.name = "IsothermCalculateHetABBCCTriple", .ncomp = 3, .nspecies = 12,
     .species = {A, B, C, AB, BA, BAB, BC, ABC, BAC, BABC, CBAB, CBABC}, .rules = kTripleRules,
     .constants = [](double* K) {
       DistinctSites(K);
       K[3] = Pow10(logHetKBC);
       K[4] = Pow10(double(logHetKa) + logHetKBC + logHetAB1Ccoop);
       K[5] = Pow10(double(logHetKab2Kab) + logHetKa + logHetKBC + logHetAB1Ccoop +
                    logHetAB2Ccoop);
       // Kept as a logarithm because BABC and CBAB share it and differ only by HetCBABCoop.
       const double babc =
           2.0 * logHetKa + logHetKab2Kab + logCoopAB12 + logHetKBC + HetBABCCoop + logHetAB1Ccoop;
       K[6] = Pow10(babc);
       K[7] = Pow10(babc + HetCBABCoop);
       // With two C bound, logHetKBC and the shifts HetBABCCoop and logHetAB1Ccoop count twice. If
       // the part for BAB is 11.5, logHetKBC is 5 and the shifts are 0, BABC has 10^16.5 and CBABC
       // 10^21.5.
       K[8] = Pow10(2.0 * logHetKa + logHetKab2Kab + logCoopAB12 + 2.0 * logHetKBC +
                    2.0 * HetBABCCoop + 2.0 * logHetAB1Ccoop + HetCBABCCoop);
     },
     .solve = SolveTernABBCC},
    {.name = "IsothermCalculateHetABC2Site_comp", .ncomp = 3, .nspecies = 9,
     .species = {A, B, C, AB, BA, BAB, CB, BC, BCB},
     .change = {none, none, none, d(1), d(2), d(3), d(4), d(5), d(6)}, .rules = kAllRules,
     .surfaceWithIncompetent = false,
     .constants = [](double* K) {
       // The C side repeats the scheme of DistinctSites with reused parameters: logHetAB1Ccoop is
       // the ratio of the second C site to the first, and logHetAB2Ccoop the cooperativity of
       // both. Logs of 5, 0.3 and 0.2 give 10^5, 10^5.3 and 10^10.5.
       DistinctSites(K);
       K[3] = Pow10(logHetKBC);
       K[4] = Pow10(double(logHetKBC) + logHetAB1Ccoop);
       K[5] = Pow10(2.0 * logHetKBC + logHetAB1Ccoop + logHetAB2Ccoop);
     },
     .solve = SolveTern2Sitecomp},
    {.name = "IsothermCalculateHetABC2Site_compMACRO", .ncomp = 3, .nspecies = 7,
     .species = {A, B, C, AB, BAB, CB, BCB}, .change = {none, none, none, d(1), d(3), d(4), d(6)},
     .rules = kAllRules, .surfaceWithIncompetent = false,
     .constants = [](double* K) {
       // Without BA and BC there are no separate site constants, and logHetKab2Kab and
       // logHetAB1Ccoop are not read. The remaining species keep the spectral-change numbers of
       // the model with distinct sites, hence the gaps at 2 and 5.
       K[0] = Pow10(logHetKa);
       K[1] = K[0] * Pow10(logCoopAB12);
       K[2] = Pow10(logHetKBC);
       K[3] = K[2] * Pow10(logHetAB2Ccoop);
     },
     .solve = SolveTern2SitecompMACRO},
    {.name = "IsothermCalculateHetABC2Site_comp2", .ncomp = 3, .nspecies = 11,
     .species = {A, B, C, AB, BA, BAB, AC, CA, CAC, BAC, CAB},
     .change = {none, none, none, d(1), d(2), d(3), d(4), d(5), d(6), d(7), d(8)},
     .rules = kAllRules, .surfaceWithIncompetent = false,
     .constants = [](double* K) {
       // K[0..5] are built as in IsothermCalculateHetABC2Site_comp, but here C competes for the
       // sites on A, so two mixed complexes with one B and one C follow.
       DistinctSites(K);
       K[3] = Pow10(logHetKBC);
       K[4] = Pow10(double(logHetKBC) + logHetAB1Ccoop);
       K[5] = Pow10(2.0 * logHetKBC + logHetAB1Ccoop + logHetAB2Ccoop);
       // The mixed complexes pair opposite sites: K[6] multiplies K[1] by K[3], and K[7]
       // multiplies K[0] by K[4]. HetBABCCoop shifts both and HetCBABCoop only the second.
       K[6] = Pow10(double(logHetKa) + logHetKab2Kab + logHetKBC + HetBABCCoop);
       K[7] = Pow10(double(logHetKa) + logHetKBC + logHetAB1Ccoop + HetCBABCoop + HetBABCCoop);
     },
     .solve = SolveTern2Sitecomp2},
};
// clang-format on

}  // namespace

// The id is used directly as an index, so the rows must stay in the order of IsothermCoreId, and
// kIsothermCoreCount is not a valid argument. The reference points into constant static storage
// and stays valid.
const IsothermCoreModel& CoreModel(IsothermCoreId id) { return kModels[id]; }
