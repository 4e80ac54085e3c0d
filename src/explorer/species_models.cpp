// The model table of the mass-action and species population calculators. Every constant is 10
// raised to a sum of the program-wide log10 parameters, formed in double precision; the solvers
// are the speciation engine's context forms, called without a cell (NOCENTERPIECE, every
// sedimentation-equilibrium argument 0).
#include "explorer/species_models.h"

#include <cmath>
#include <cstdio>

#include "distribution/state.h"
#include "massaction/speciation.h"
#include "massaction/isodesmic.h"
#include "model/state.h"

namespace {

constexpr CENTERPIECETYPE kNoCell = NOCENTERPIECE;
// Sets the length of both the species list and the concentration vector of the isodesmic model,
// which have to agree.
constexpr int kIsodesmicSpecies = 10;  // the monomer and the first nine oligomers

double P10(double x) { return std::pow(10.0, x); }
double D(float x) { return static_cast<double>(x); }

// A species of a two- or three-component model: label "c[XY]", stoichiometry counted from the
// letters of its name.
ModelSpecies Complex(const char* name, const char* popname = nullptr) {
  ModelSpecies s;
  s.label = std::string("c[") + name + "]";
  s.popname = popname ? popname : name;
  // "BAB" gives the units 1, 2, 0. Only the name is counted, never the popname, so a popname such
  // as "dimerAA" is free text.
  for (const char* p = name; *p; ++p)
    if (*p >= 'A' && *p <= 'C') s.units[*p - 'A'] += 1;
  return s;
}
// The order of the names is the order of the result, and it has to match the concentrations
// written by the model's solver.
std::vector<ModelSpecies> Complexes(std::initializer_list<const char*> names) {
  std::vector<ModelSpecies> v;
  for (const char* n : names) v.push_back(Complex(n));
  return v;
}
// A species of a self-associating model: label "c<size>".
ModelSpecies Oligomer(double size, const char* popname) {
  ModelSpecies s;
  char label[32];
  // The cast cuts off decimals: a size of 2.5 is labelled "c2", while units keeps 2.5.
  std::snprintf(label, sizeof label, "c%d", static_cast<int>(size));
  s.label = label;
  s.popname = popname;
  s.units[0] = size;
  return s;
}

// ---- Self-association ----

void FixMonoDimer() {
  // Writes the program-wide parameters that AAnSpecies and SolveAAn read, so it has to run before
  // either of them.
  ihomoassocn = 2;
  HomoAssocKa = logKaMoDi;
}
void FixMonoTrimer() {
  // The trimer takes its constant from the same logKaMoDi as the dimer; only the stoichiometry
  // differs.
  ihomoassocn = 3;
  HomoAssocKa = logKaMoDi;
}
// Sets the sizes for AmnSpecies and SolveAmn; the two constants stay as they are.
void FixTetraOctamer() {
  MoMNassocM = 4;
  MoMNassocN = 8;
}
std::vector<ModelSpecies> AAnSpecies(const char* name) {
  // The label takes the integer part of n; the population counts n monomers per complex.
  ModelSpecies complex = Oligomer(D(ihomoassocn), name);
  complex.units[0] = D(ihomoassocn);
  return {Oligomer(1, "monomer"), complex};
}
// c[0] is the monomer and c[1] the complex, as in AAnSpecies. The solver also fills the n values,
// which are dropped here.
void SolveAAn(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  double na, ncomplex;
  c.assign(2, 0.0);
  MassConservationAAn(ctx,
                      {.centerpiece = kNoCell, .ctota = tot[0], .Ka = P10(D(HomoAssocKa)),
                       .stoichiometrie = D(ihomoassocn)},
                      {.ca = &c[0], .ccomplex = &c[1], .na = &na, .ncomplex = &ncomplex});
}
// With Vary148SecondStepDiff the second parameter is a step from two dimers, so K14 = K12 squared
// times that step: log values 5 and 4 give 2 * 5 + 4 = 14. Otherwise it is the log10 of K14
// itself.
double K14() {
  return Vary148SecondStepDiff ? P10(2 * D(logKaMoTe148) + D(logKaMoOct148))
                               : P10(D(logKaMoOct148));
}
void SolveA124(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  double n1, n2, n4;
  c.assign(3, 0.0);
  MassConservationA124(ctx,
                       {.centerpiece = kNoCell, .ctota = tot[0], .Ka12 = P10(D(logKaMoTe148)),
                        .Ka14 = K14()},
                       {&c[0], &c[1], &c[2], &n1, &n2, &n4});
}
// Decimals are cut off for the solver and the species list, but not in the exponent formed in
// SolveAmn.
int StoichM() { return static_cast<int>(MoMNassocM); }
int StoichN() { return static_cast<int>(MoMNassocN); }
// In the step form the exponent scales the m-mer constant by n/m, the number of m-mers per n-mer.
// For m = 4 and n = 8, log values 15 and 3 give 2 * 15 + 3 = 33. The division is done in double,
// so n = 6 and m = 4 give 1.5; m must not be zero.
void SolveAmn(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  const double KN = Vary148SecondStepDiff
                        ? P10(D(MoMNassocN) / D(MoMNassocM) * D(logKaMoTe148) + D(logKaMoOct148))
                        : P10(D(logKaMoOct148));
  double n1, nm, nn;
  c.assign(3, 0.0);
  MassConservationAmn(ctx,
                      {.centerpiece = kNoCell, .ctota = tot[0], .KM = P10(D(logKaMoTe148)),
                       .KN = KN, .stoichM = StoichM(), .stoichN = StoichN()},
                      {&c[0], &c[1], &c[2], &n1, &nm, &nn});
}
std::vector<ModelSpecies> AmnSpecies(const char* m, const char* n) {
  return {Oligomer(1, "monomer"), Oligomer(StoichM(), m), Oligomer(StoichN(), n)};
}
// With IsodeFirstStepN = 2 and IsodeAddN = 2 the oligomer sizes run 2, 4, 6 up to 2 + 8 * 2 = 18.
// The popname repeats the label, for example "c4".
std::vector<ModelSpecies> IsodesmicSpecies() {
  std::vector<ModelSpecies> v{Oligomer(1, "c1")};
  for (int k = 0; k < kIsodesmicSpecies - 1; ++k) {
    const int size = IsodeFirstStepN + k * IsodeAddN;
    ModelSpecies s = Oligomer(size, "");
    s.popname = s.label;
    v.push_back(s);
  }
  return v;
}
void SolveIsodesmic(MassActionContext&, const double* tot, std::vector<double>& c) {
  std::vector<float> v(kIsodesmicSpecies + 1, 0.0f);  // 1-based
  IsodesPartialMolarConcs(static_cast<float>(tot[0]), kIsodesmicSpecies, v.data());
  // Drops the unused entry 0, so that c[0] is the monomer as in IsodesmicSpecies.
  c.assign(v.begin() + 1, v.end());
}

// ---- Two components ----

void SolveABCWith(MassActionContext& ctx, const double* tot, std::vector<double>& c, double K) {
  // Shared by the plain and the linked A + B model, which differ only in the constant passed as K.
  double na, nb, nc;
  c.assign(3, 0.0);
  MassConservationABC(ctx, {.centerpiece = kNoCell, .ctota = tot[0], .ctotb = tot[1], .Ka = K},
                      {.ca = &c[0], .cb = &c[1], .cab = &c[2], .na = &na, .nb = &nb, .nc = &nc});
}
void SolveABC(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  SolveABCWith(ctx, tot, c, P10(D(logHetKa)));
}
// Takes logKa25 as its constant in place of logHetKa.
void SolveABCLinked(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  SolveABCWith(ctx, tot, c, P10(D(logKa25)));
}
// The second constant is given relative to the first: logHetKa = 6 and logKa2Ka1ratio = -1 give Ka
// = 1e6 and Ka2 = 1e5.
void SolveABB(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  const double Ka = P10(D(logHetKa));
  double na, nb, nc, nabb;
  c.assign(4, 0.0);
  MassConservationABB(ctx,
                      {.centerpiece = kNoCell, .ctota = tot[0], .ctotb = tot[1], .Ka = Ka,
                       .Ka2 = P10(D(logKa2Ka1ratio)) * Ka},
                      {.ca = &c[0], .cb = &c[1], .cab = &c[2], .cabb = &c[3], .na = &na,
                       .nb = &nb, .nc = &nc, .nabb = &nabb});
}
// KAB, KBA and KBAB of the two distinct B sites on A.
void TwoSiteConstants(double& kab, double& kba, double& kbab) {
  // kbab covers the binding of both B and equals kab * kba times the cooperativity. With logHetKa
  // = 6, logHetKab2Kab = -1 and logCoopAB12 = 0.5 the log values are 6, 5 and 12 - 1 + 0.5 = 11.5.
  // A logCoopAB12 of 0 means independent sites.
  kab = P10(D(logHetKa));
  kba = P10(D(logHetKab2Kab) + D(logHetKa));
  kbab = P10(2 * D(logHetKa) + D(logHetKab2Kab) + D(logCoopAB12));
}
// The five concentrations come back as A, B, AB, BA, BAB. AB and BA have the same stoichiometry
// and stay apart only by their position.
void SolveABBIndep(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  double kab, kba, kbab, n[5];
  TwoSiteConstants(kab, kba, kbab);
  c.assign(5, 0.0);
  MassConservationABBIndep(
      ctx,
      {.centerpiece = kNoCell, .ctota = tot[0], .ctotb = tot[1], .KAB = kab, .KBA = kba,
       .KBAB = kbab},
      {&c[0], &c[1], &c[2], &c[3], &c[4], &n[0], &n[1], &n[2], &n[3], &n[4]});
}
// Ka2 and Ka3 are both scaled from Ka, not from each other: log values 6, -1 and -2 give 6, 5 and
// 4.
void SolveABTrimer(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  const double Ka = P10(D(logHetKa));
  double n[5];
  c.assign(5, 0.0);
  MassConservationABTrimer(
      ctx,
      {.centerpiece = kNoCell, .ctota = tot[0], .ctotb = tot[1], .Ka = Ka,
       .Ka2 = P10(D(logKa2Ka1ratiotrimer)) * Ka, .Ka3 = P10(D(logKa3Ka1ratio)) * Ka},
      {&c[0], &c[1], &c[2], &c[3], &c[4], &n[0], &n[1], &n[2], &n[3], &n[4]});
}
double KAAdimer() { return P10(D(logHetKaAMoDi)); }
double KBBdimer() { return P10(D(logHetKaBMoDi)); }
// The A dimer constant is a factor, so K21 is counted from the monomers: 0.5 + 6 + 5 = 11.5 for
// logHetKaA2 = 0.5, logHetKa = 6 and logHetKaAMoDi = 5.
double K21() { return P10(D(logHetKaA2) + D(logHetKa) + D(logHetKaAMoDi)); }
// Two A-B contacts on one A dimer, without the B dimer constant. With the values above and
// logKa2Ka1ratio = -1 this gives 12 + 1 - 1 + 5 = 17.
double K22Open() {
  return P10(2 * D(logHetKa) + 2 * D(logHetKaA2) + D(logKa2Ka1ratio) + D(logHetKaAMoDi));
}
void SolveAABC2Site(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  double n[6];
  c.assign(6, 0.0);
  // The constants reach the solver by position alone, in the order of the complexes AA, AB, AAB,
  // AABB, so a new or moved entry has to match the solver.
  const double K[4] = {KAAdimer(), P10(D(logHetKa)), K21(), K22Open()};
  MassConservationAABC2Site(ctx, {kNoCell, tot, K}, {c.data(), n});
}
void SolveAABBCC2Site(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  // The mirror image of K21, with the B dimer constant and logHetKaB2.
  const double K12 = P10(D(logHetKaB2) + D(logHetKa) + D(logHetKaBMoDi));
  // With closure the B dimer constant also counts and logHetKaA2 drops out: logHetKa = 6, ratio -1
  // and dimer constants 5 and 4 give 12 - 1 + 5 + 4 = 20. Without it the constant is the one of
  // the AABB model above.
  const double K22 = bHetAABBCC2SiteClosure ? P10(2 * D(logHetKa) + D(logKa2Ka1ratio) +
                                                  D(logHetKaAMoDi) + D(logHetKaBMoDi))
                                            : K22Open();
  double n[8];
  c.assign(8, 0.0);
  const double K[6] = {KAAdimer(), KBBdimer(), P10(D(logHetKa)), K21(), K12, K22};
  MassConservationAABBCC2Site(ctx, {kNoCell, tot, K}, {c.data(), n});
}
// There is no AAB or BBA here, and the AABB constant holds neither homodimer constant: logHetKa =
// 6 and a ratio of -1 give 12 - 1 = 11.
void SolveHomoHetero(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  double n[6];
  c.assign(6, 0.0);
  const double K[4] = {KAAdimer(), KBBdimer(), P10(D(logHetKa)),
                       P10(2 * D(logHetKa) + D(logKa2Ka1ratio))};
  MassConservationAABBCCHomoHetero(ctx, {kNoCell, tot, K}, {c.data(), n});
}

// ---- Three components ----

void SolveTernABC(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  double n[6];
  c.assign(6, 0.0);
  // The constants as log10: the triple one leaves the doubles' range from log K 155 on.
  const double logK[3] = {D(logHetKa), D(logHetKAC), D(logHetKa) + D(logHetKAC) + D(logHetABCcoop)};
  // The solver takes log10 values, so the entries must not go through P10. The third is the full
  // constant of ABC: 8 + 7 + 1 = 16 for a cooperativity of 1.
  MassConservationTernABCLog10(ctx, {kNoCell, tot, logK}, {c.data(), n});
}
void SolveTernABCcomp(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  // The triple-complex solver without ABC, the constants as log10 (beyond log K 308 too).
  double n[6];
  c.assign(6, 0.0);
  // Minus infinity is the log10 of a constant of zero, which rules out ABC.
  const double logK[3] = {D(logHetKa), D(logHetKAC), -HUGE_VAL};
  MassConservationTernABCLog10(ctx, {kNoCell, tot, logK}, {c.data(), n});
  // Removes the ABC entry, so that c has the five species of the table row again.
  c.resize(5);
}
void SolveTern2Sitecomp(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  double kab, kba, kbab, n[9];
  TwoSiteConstants(kab, kba, kbab);
  const double kcb = P10(D(logHetKBC));
  const double kbc = P10(D(logHetKBC) + D(logHetAB1Ccoop));
  const double kbcb = P10(2 * D(logHetKBC) + D(logHetAB1Ccoop) + D(logHetAB2Ccoop));
  c.assign(9, 0.0);
  const double K[6] = {kab, kba, kbab, kcb, kbc, kbcb};
  MassConservationTernABC2Sitecomp(ctx, {kNoCell, tot, K}, {c.data(), n});
}
// Does not tell the two sites apart, so there is one singly bound species per side and seven in
// all. logCoopAB12 and logHetAB2Ccoop are used here as ratios of the second constant to the first,
// unlike in SolveTern2Sitecomp.
void SolveTern2SitecompMacro(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  const double kab1 = P10(D(logHetKa)), kcb1 = P10(D(logHetKBC));
  double n[7];
  c.assign(7, 0.0);
  const double K[4] = {kab1, P10(D(logCoopAB12)) * kab1, kcb1, P10(D(logHetAB2Ccoop)) * kcb1};
  MassConservationTernABC2SitecompMACRO(ctx, {kNoCell, tot, K}, {c.data(), n});
}
// B and C both bind to the two sites of A, and logHetKBC serves as the constant of C on A.
void SolveTern2Sitecomp2(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  double kab, kba, kbab, n[11];
  TwoSiteConstants(kab, kba, kbab);
  const double kac = P10(D(logHetKBC));
  const double kca = P10(D(logHetKBC) + D(logHetAB1Ccoop));
  const double kcac = P10(2 * D(logHetKBC) + D(logHetAB1Ccoop) + D(logHetAB2Ccoop));
  // The mixed complexes pair opposite sites: BAC is kba * kac times one cooperativity, CAB is kab
  // * kca times that one and HetCBABCoop. If both cooperativities are 0, each is just the product
  // of its two constants.
  const double kbac = P10(D(logHetKa) + D(logHetKab2Kab) + D(logHetKBC) + D(HetBABCCoop));
  const double kcab = P10(D(logHetKa) + D(logHetKBC) + D(logHetAB1Ccoop) + D(HetCBABCoop) +
                          D(HetBABCCoop));
  c.assign(11, 0.0);
  const double K[8] = {kab, kba, kbab, kac, kca, kcac, kbac, kcab};
  MassConservationTernABC2Sitecomp2(ctx, {kNoCell, tot, K}, {c.data(), n});
}
// KABC and KBAC of the models with two B sites on A and a C constant logKC (log10 M⁻¹).
void CBoundConstants(double logKC, double& kabc, double& kbac) {
  // The two mixed constants are not symmetric: kbac carries logHetAB2Ccoop on top of
  // logHetAB1Ccoop. With logHetKa = 6, logKC = 5, logHetKab2Kab = -1 and cooperativities 0.5 and
  // 0.2, the log values are 11.5 and 10.7.
  kabc = P10(D(logHetKa) + logKC + D(logHetAB1Ccoop));
  kbac = P10(D(logHetKab2Kab) + D(logHetKa) + logKC + D(logHetAB1Ccoop) + D(logHetAB2Ccoop));
}
void SolveTernABBC(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  double kab, kba, kbab, n[10];
  TwoSiteConstants(kab, kba, kbab);
  const double kac = P10(D(logHetKAC));
  double kabc, kbac;
  CBoundConstants(D(logHetKAC), kabc, kbac);
  // This is kbab * kac times HetBABCCoop; the cooperativities inside kabc and kbac do not enter.
  const double kbabc = P10(2 * D(logHetKa) + D(logHetKab2Kab) + D(logCoopAB12) + D(logHetKAC) +
                           D(HetBABCCoop));
  c.assign(10, 0.0);
  const double K[7] = {kab, kba, kbab, kac, kabc, kbac, kbabc};
  MassConservationTernABBC(ctx, {kNoCell, tot, K}, {c.data(), n});
}
// Here C uses logHetKBC, where SolveTernABBC uses logHetKAC. The nine constants follow the order
// of the complexes in the table row, from AB to CBABC.
void SolveTernABBCC(MassActionContext& ctx, const double* tot, std::vector<double>& c) {
  double kab, kba, kbab, n[12];
  TwoSiteConstants(kab, kba, kbab);
  const double kbc = P10(D(logHetKBC));
  double kabc, kbac;
  CBoundConstants(D(logHetKBC), kabc, kbac);
  // Kept as a log10 value because CBAB adds HetCBABCoop to it. Unlike the BABC constant of
  // SolveTernABBC, it includes logHetAB1Ccoop.
  const double babc = 2 * D(logHetKa) + D(logHetKab2Kab) + D(logCoopAB12) + D(logHetKBC) +
                      D(HetBABCCoop) + D(logHetAB1Ccoop);
  // The second C doubles the terms of C and its cooperativities: with logHetKa = 6, logHetKBC = 5
  // and the rest 0, babc is 17 and this is 22.
  const double kcbabc = P10(2 * D(logHetKa) + D(logHetKab2Kab) + D(logCoopAB12) +
                            2 * D(logHetKBC) + 2 * D(HetBABCCoop) + 2 * D(logHetAB1Ccoop) +
                            D(HetCBABCCoop));
  c.assign(12, 0.0);
  const double K[9] = {kab, kba, kbab, kbc, kabc, kbac, P10(babc), P10(babc + D(HetCBABCoop)),
                       kcbabc};
  MassConservationTernABBCC(ctx, {kNoCell, tot, K}, {c.data(), n});
}

// Four flags share one table row, the one solved with logKa25.
bool AnyLinkedABC() {
  return bHetABCGlobalITCSalt || bHetABCGlobalITCTemp || bHetABCGlobalITCTempPHBuffer ||
         bHetABCGlobalITCBuffer;
}

using G = ModelGroup;
// One row per model. The seventh entry, where it is not null, sets shared parameters and has to
// run before the species list is built or the solver called. The species list must name the
// species in the order in which the solver fills c, because later steps join the two by index
// alone. The lists are functions, so they follow the current parameters. Row order matters too:
// CurrentSpeciesModel returns the first match.
const std::vector<SpeciesModel> kModels = {
    {"bMonoDimer", [] { return bMonoDimer; }, G::SelfAssociation, 1, true, false, FixMonoDimer,
     [] { return AAnSpecies("dimer"); }, SolveAAn},
    {"bMonoTrimer", [] { return bMonoTrimer; }, G::SelfAssociation, 1, true, false, FixMonoTrimer,
     [] { return AAnSpecies("trimer"); }, SolveAAn},
    {"bHomoNAssoc", [] { return bHomoNAssoc; }, G::SelfAssociation, 1, true, false, nullptr,
     [] { return AAnSpecies("n-mer"); }, SolveAAn},
    {"bMonoDimerTetramer", [] { return bMonoDimerTetramer; }, G::SelfAssociation, 1, true, false,
     nullptr,
     [] {
       return std::vector<ModelSpecies>{Oligomer(1, "monomer"), Oligomer(2, "dimer"),
                                        Oligomer(4, "tetramer")};
     },
     SolveA124},
    {"bMonoMmerNmer", [] { return bMonoMmerNmer; }, G::SelfAssociation, 1, true, false, nullptr,
     [] { return AmnSpecies("m-mer", "n-mer"); }, SolveAmn},
    {"bMonoTetraOctamer", [] { return bMonoTetraOctamer; }, G::SelfAssociation, 1, true, false,
     FixTetraOctamer, [] { return AmnSpecies("tetramer", "octamer"); }, SolveAmn},
    {"b2StepIsodesmic", [] { return b2StepIsodesmic; }, G::Isodesmic, 1, true, false, nullptr,
     IsodesmicSpecies, SolveIsodesmic},
    {"bHetABC", [] { return bHetABC; }, G::TwoComponent, 2, true, false, nullptr,
     [] { return Complexes({"A", "B", "AB"}); }, SolveABC},
    {"bHetABCGlobalITC", AnyLinkedABC, G::TwoComponent, 2, false, false, nullptr,
     [] { return Complexes({"A", "B", "AB"}); }, SolveABCLinked},
    {"bHetABC2Site", [] { return bHetABC2Site; }, G::TwoComponent, 2, true, false, nullptr,
     [] { return Complexes({"A", "B", "AB", "ABB"}); }, SolveABB},
    {"bHetABC2Site_indep", [] { return bHetABC2Site_indep; }, G::TwoComponent, 2, true, true,
     nullptr, [] { return Complexes({"A", "B", "AB", "BA", "BAB"}); }, SolveABBIndep},
    {"bHetABTrimer", [] { return bHetABTrimer; }, G::TwoComponent, 2, true, false, nullptr,
     [] { return Complexes({"A", "B", "AB", "ABB", "ABBB"}); }, SolveABTrimer},
    {"bHetAABC2Site", [] { return bHetAABC2Site; }, G::TwoComponent, 2, true, false, nullptr,
     [] { return Complexes({"A", "AA", "B", "AB", "AAB", "AABB"}); }, SolveAABC2Site},
    {"bHetAABBCC2Site", [] { return bHetAABBCC2Site; }, G::TwoComponent, 2, true, false, nullptr,
     [] { return Complexes({"A", "AA", "B", "BB", "AB", "AAB", "BBA", "AABB"}); },
     SolveAABBCC2Site},
    {"bHetAABBCCHomoHetero", [] { return bHetAABBCCHomoHetero; }, G::TwoComponent, 2, true, false,
     nullptr,
     [] {
       return std::vector<ModelSpecies>{Complex("A"),  Complex("AA", "dimerAA"),
                                        Complex("B"),  Complex("BB", "dimerBB"),
                                        Complex("AB", "heterodimerAB"), Complex("AABB")};
     },
     SolveHomoHetero},
    {"bHetABCTriple", [] { return bHetABCTriple; }, G::ThreeComponent, 3, true, false, nullptr,
     [] { return Complexes({"A", "B", "C", "AB", "AC", "ABC"}); }, SolveTernABC},
    {"bHetABC_comp", [] { return bHetABC_comp; }, G::ThreeComponent, 3, true, true, nullptr,
     [] { return Complexes({"A", "B", "C", "AB", "AC"}); }, SolveTernABCcomp},
    {"bHetABC2Site_comp", [] { return bHetABC2Site_comp; }, G::ThreeComponent, 3, false, true,
     nullptr,
     [] { return Complexes({"A", "B", "C", "AB", "BA", "BAB", "CB", "BC", "BCB"}); },
     SolveTern2Sitecomp},
    {"bHetABC2Site_compMACRO", [] { return bHetABC2Site_compMACRO; }, G::ThreeComponent, 3, false,
     true, nullptr, [] { return Complexes({"A", "B", "C", "AB", "BAB", "CB", "BCB"}); },
     SolveTern2SitecompMacro},
    {"bHetABC2Site_comp2", [] { return bHetABC2Site_comp2; }, G::ThreeComponent, 3, false, true,
     nullptr,
     [] {
       return Complexes({"A", "B", "C", "AB", "BA", "BAB", "AC", "CA", "CAC", "BAC", "CAB"});
     },
     SolveTern2Sitecomp2},
    {"bHetABBCTriple", [] { return bHetABBCTriple; }, G::ThreeComponent, 3, false, false, nullptr,
     [] { return Complexes({"A", "B", "C", "AB", "BA", "BAB", "AC", "ABC", "BAC", "BABC"}); },
     SolveTernABBC},
    {"bHetABBCCTriple", [] { return bHetABBCCTriple; }, G::ThreeComponent, 3, false, false,
     nullptr,
     [] {
       return Complexes(
           {"A", "B", "C", "AB", "BA", "BAB", "BC", "ABC", "BAC", "BABC", "CBAB", "CBABC"});
     },
     SolveTernABBCC},
};

}  // namespace

const std::vector<SpeciesModel>& SpeciesModelTable() { return kModels; }

// CurrentSpeciesModel does not ask this, so a caller that needs both answers has to call both.
bool SpeciesModelsOutOfScope() {
  return bIASingleSpec || bNonInteract || bConfChangeKin || bSimForDistribution;
}

// Looks through the one- and two-component rows first, each by its own flag. A three-component row
// counts only while IsThreeComponentInteractingSystem holds, so its flag alone is not enough. If
// several flags are set, the earliest row of the pass wins. The result points into the constant
// table and must not be deleted; it is null when no model fits.
const SpeciesModel* CurrentSpeciesModel() {
  for (const SpeciesModel& m : kModels)
    if (m.ncomp < 3 && m.isSet()) return &m;
  if (!IsThreeComponentInteractingSystem()) return nullptr;
  for (const SpeciesModel& m : kModels)
    if (m.ncomp == 3 && m.isSet()) return &m;
  return nullptr;
}

std::vector<PopulationRow> PopulationRows(const SpeciesModel& m,
                                          const std::vector<ModelSpecies>& species) {
  std::vector<PopulationRow> rows;
  // With one component each species gives one row under its popname.
  if (m.ncomp == 1) {
    for (size_t s = 0; s < species.size(); ++s)
      rows.push_back({species[s].popname, static_cast<int>(s), 0});
    return rows;
  }
  // A complex appears once for every component in it, as each row is a share of that component's
  // own total. For A, B and AB the rows are "free A", "A in AB", "free B", "B in AB", with species
  // indices 0, 2, 1, 2.
  for (int comp = 0; comp < m.ncomp; ++comp) {
    const std::string letter(1, static_cast<char>('A' + comp));
    for (size_t s = 0; s < species.size(); ++s) {
      if (species[s].units[comp] == 0) continue;
      // Only a popname equal to the bare letter counts as free, so AA gives "A in AA".
      const bool free = species[s].popname == letter;
      rows.push_back({free ? "free " + letter : letter + " in " + species[s].popname,
                      static_cast<int>(s), comp});
    }
  }
  return rows;
}

// Gives the share of a component's total that sits in each species, as units * concentration /
// total. With ABB at 1e-6 M and 4e-6 M of B in all, the row "B in ABB" is 2 * 1e-6 / 4e-6 = 0.5.
// The rows must come from PopulationRows for the same species list, since their indices are used
// unchecked.
void PopulationFractions(const std::vector<PopulationRow>& rows,
                         const std::vector<ModelSpecies>& species, const double* tot,
                         const std::vector<double>& conc, std::vector<double>& fractions) {
  fractions.assign(rows.size(), 0.0);
  for (size_t r = 0; r < rows.size(); ++r) {
    const double total = tot[rows[r].comp];
    // An absent component keeps the fraction 0 instead of a division by zero.
    if (total == 0.0) continue;
    fractions[r] = species[rows[r].species].units[rows[r].comp] * conc[rows[r].species] / total;
  }
}
