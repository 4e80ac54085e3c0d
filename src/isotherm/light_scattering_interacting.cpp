// Light-scattering autocorrelation of interacting systems: the speciation of the model's mass
// action (plain, no cell average) weights one exponential decay per species by M²c, the sum
// scaled to the experiment's zero-lag amplitude; the intensity form is its square.
// Weights that sum to 0 (a zero loading) give a scaled part of 0, leaving only the
// non-participating term; an incompetent stoichiometry of 0 counts as 1; the self-association
// record goes to the concentration-linked experiment only where it holds the data set; the
// self-association weights use molar masses throughout (the buoyancy factor cancels anyway and
// would otherwise make a neutrally buoyant sample scatter nothing); the monomer-m-mer-n-mer masses
// use m and n truncated as the mass action does.
#include "isotherm/light_scattering_interacting.h"

#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "isotherm/core_models.h"
#include "isotherm/light_scattering.h"
#include "isotherm/self_association_schemes.h"
#include "isotherm/state.h"
#include "massaction/sedeq_frame.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/keypoll.h"
#include "numeric/messages.h"
#include "numeric/state.h"

namespace {

using EC = EvaluationConditionState;
using G = GlobalModelState;

constexpr int kMaxDLSSpecies = 6;

// The scattering species of one data set in summation order: molar mass (Da), molar
// concentration (M) and diffusion coefficient (cm²/s).
struct DLSSpeciesSet {
  int n = 0;
  double mass[kMaxDLSSpecies] = {}, conc[kMaxDLSSpecies] = {}, D[kMaxDLSSpecies] = {};
  void Add(double m, double c, double d) {
    mass[n] = m;
    conc[n] = c;
    D[n] = d;
    ++n;
  }
};

struct DLSInteractingModel;
using DLSSpeciation = void (*)(const DLSInteractingModel&, CExperiment*, int ic, DLSSpeciesSet*);

// One computing calculator: its family's speciation and record, and the family's data.
struct DLSInteractingModel {
  DLSSpeciation speciate = nullptr;
  bool selfAssociation = false;
  // Self-association: the scheme and the diffusion coefficients of monomer and oligomers; the
  // incompetent species decays like the monomer.
  SelfAssociationScheme scheme = SelfAssociationScheme::MonoN;
  float EC::*D[3] = {};
  // Hetero-association: the isotherm core whose constants and solver the model shares, the
  // core's species index at each record position, and each species' s-value (S, 20 °C, water).
  IsothermCoreId core = kCoreABC;
  int count = 0;
  int order[kMaxDLSSpecies] = {};
  float G::*s[kMaxDLSSpecies] = {};
};

// The experiment whose A loading concentration xp uses (its A-concentration link), read through
// the one existing reader of that link until the experiment set offers its own.
CExperiment* ConcentrationLinkedExperiment(CExperiment* xp) {
  return SedEqConcentrationSourceA(xp);
}

// Entry `slot` of the concentration record of data set ic, null where the experiment does not
// hold that data set.
float* RecordEntry(CExperiment* x, int ic, int slot) {
  if (!x || ic < 1 || ic > x->NFILES || !x->ppMultiLocalConcentrations) return nullptr;
  float* row = x->ppMultiLocalConcentrations[ic];
  return row ? &row[slot] : nullptr;
}

void SpeciateSelfAssociationDLS(const DLSInteractingModel& model, CExperiment* pxp, int ic,
                                DLSSpeciesSet* out) {
  CExperiment* source = ConcentrationLinkedExperiment(pxp);
  const double ctot = source->pLocalConcentrations ? source->pLocalConcentrations[1] : 0.0;
  SelfAssociationSpecies s = SelfAssociationSpeciesOf(model.scheme);
  if (model.scheme == SelfAssociationScheme::MonoN && s.stoich[1] < 2) s.K[0] = 0;
  if (model.scheme == SelfAssociationScheme::MN)
    for (int k = 1; k < s.count; ++k) s.stoich[k] = static_cast<int>(s.stoich[k]);
  const double fraction = IncompetentFractA;
  const double ninc = ihomoassocincompn == 0 ? 1.0 : static_cast<double>(ihomoassocincompn);
  double c[3] = {};
  SpeciateSelfAssociation(model.scheme, s, fraction == 0 ? ctot : (1 - fraction) * ctot, c);
  // Plain mass action: the cell-average factor of the incompetent species is 1.
  const double cinc = fraction == 0 ? 0.0 : fraction * ctot / ninc;
  if (float* e = RecordEntry(source, ic, 1)) *e = static_cast<float>(c[0]);
  const EC& conditions = TheEvaluationConditionState();
  const double MA = AssocMassA;
  for (int k = 0; k < s.count; ++k) out->Add(s.stoich[k] * MA, c[k], conditions.*model.D[k]);
  out->Add(ninc * MA, cinc, conditions.*model.D[0]);
}

void SpeciateHeteroDLS(const DLSInteractingModel& model, CExperiment* pxp, int ic,
                       DLSSpeciesSet* out) {
  const IsothermCoreModel& m = CoreModel(model.core);
  const float* local = pxp->pLocalConcentrations;
  const double tA = local ? local[1] : 0.0, tB = local ? local[2] : 0.0;
  const double fA = IncompetentFractA, fB = IncompetentFractB;
  const bool split = fA != 0 || fB != 0;
  const double totals[3] = {split ? (1 - fA) * tA : tA, split ? (1 - fB) * tB : tB, 0};
  double K[kMaxIsothermSpecies] = {}, c[kMaxIsothermSpecies] = {};
  m.constants(K);
  m.solve(DefaultMassActionContext(), totals, K, c);
  if (split) {
    // Incompetent material scatters and diffuses like the free component (factor 1).
    c[FreeSpeciesIndex(m, 0)] += fA * tA;
    c[FreeSpeciesIndex(m, 1)] += fB * tB;
  }
  const G& g = TheGlobalModelState();
  for (int pos = 0; pos < model.count; ++pos) {
    const int k = model.order[pos];
    const IsothermSpecies& sp = m.species[k];
    const double mass = sp.nA * double(AssocMassA) + sp.nB * double(AssocMassB);
    const double d20 = 1e-7 * SvedbergEqS20MtoD20(g.*model.s[pos], static_cast<float>(mass));
    out->Add(mass, c[k], pxp->D20ToDapp(d20));
    if (float* e = RecordEntry(pxp, ic, pos + 1)) *e = static_cast<float>(c[k]);
  }
}

double NonParticipatingAmplitude(const CExperiment* x) {
  if (!bWithNonPartiSpec || !x->ppMultiLocalExtraConcs || !x->ppMultiLocalExtraConcs[1])
    return 0.0;
  return x->ppMultiLocalExtraConcs[1][1];
}

// The procedure every computing calculator runs.
void RunInteractingDLS(const DLSInteractingModel& model, CExperiment* pxp) {
  if (!pxp) return;
  if (model.selfAssociation && ihomoassocincompn > 1) ErrorMessage(kDLSIncompetentComplexText, 0);
  bMCForIsotherm = false;
  if (!model.selfAssociation && CoreModel(model.core).clearsExternalStart) bMCABBExtControl = false;
  const double anp = NonParticipatingAmplitude(pxp);
  for (int f = 1; f <= pxp->NFILES; ++f) {
    const int ic = DLSDataSetInOrder(pxp, f);
    if (ic < 1 || ic > pxp->NFILES) continue;
    if (WinKbHit()) BKBINTERRUPT = true;
    const bool geometry = DLSScatteringVector(pxp, ic);
    DLSSpeciesSet sp;
    model.speciate(model, pxp, ic, &sp);
    if (!geometry || !pxp->ppAFit || !pxp->ppRData || !pxp->NDAT) continue;
    float* fit = pxp->ppAFit[ic];
    const float* x = pxp->ppRData[ic];
    if (!fit || !x) continue;
    double w[kMaxDLSSpecies] = {}, wsum = 0;
    for (int k = 0; k < sp.n; ++k) {
      w[k] = sp.mass[k] * sp.mass[k] * sp.conc[k];
      wsum += w[k];
    }
    const double S = wsum != 0 ? (pxp->DLSCoherenceAreas - anp) / wsum : 0.0;
    const float q2 = DLSscatvect;
    for (int i = 1; i <= pxp->NDAT[ic]; ++i) {
      double g = 0;
      for (int k = 0; k < sp.n; ++k) g += w[k] * DLSDecay(sp.D[k], q2, x[i]);
      g *= S;
      if (bWithNonPartiSpec) g += anp * DLSDecay(SimNonPartiD, q2, x[i]);
      fit[i] = static_cast<float>(fit[i] + (pxp->bIsFieldACF ? g : g * g));
    }
  }
}

// clang-format off
const DLSInteractingModel kHomoAssoc{
    .speciate = SpeciateSelfAssociationDLS, .selfAssociation = true,
    .scheme = SelfAssociationScheme::MonoN,
    .D = {&EC::SimDiffcoeffMo, &EC::SimDiffcoeffDi}};
const DLSInteractingModel kHomoAssocMoDiTe{
    .speciate = SpeciateSelfAssociationDLS, .selfAssociation = true,
    .scheme = SelfAssociationScheme::MoDiTe,
    .D = {&EC::SimDiffcoeffMo148, &EC::SimDiffcoeffTe148, &EC::SimDiffcoeffOct148}};
const DLSInteractingModel kHomoMN{
    .speciate = SpeciateSelfAssociationDLS, .selfAssociation = true,
    .scheme = SelfAssociationScheme::MN,
    .D = {&EC::SimDiffcoeffMo148, &EC::SimDiffcoeffTe148, &EC::SimDiffcoeffOct148}};
const DLSInteractingModel kABC{
    .speciate = SpeciateHeteroDLS, .core = kCoreABC, .count = 3, .order = {0, 1, 2},
    .s = {&G::SHetA, &G::SHetB, &G::SHetAB}};
const DLSInteractingModel kABC2Site{
    .speciate = SpeciateHeteroDLS, .core = kCoreABC2Site, .count = 4, .order = {0, 1, 2, 3},
    .s = {&G::SHetA, &G::SHetB, &G::SHetAB, &G::SHetABB}};
const DLSInteractingModel kABTrimer{
    .speciate = SpeciateHeteroDLS, .core = kCoreABTrimer, .count = 5, .order = {0, 1, 2, 3, 4},
    .s = {&G::SHetA, &G::SHetB, &G::SHetAB, &G::SHetABB, &G::SHetABBB}};
// The solver gives A, AA, B, AB, AAB, AABB; the record and the sum take A, B, AA, AB, AAB, AABB.
const DLSInteractingModel kAABC2Site{
    .speciate = SpeciateHeteroDLS, .core = kCoreAABC2Site, .count = 6,
    .order = {0, 2, 1, 3, 4, 5},
    .s = {&G::SHetA, &G::SHetB, &G::SHetAA, &G::SHetAB, &G::SHetAAB, &G::SHetAABB}};
// clang-format on

}  // namespace

void DLSCalculateHomoAssoc(CExperiment* pxp) { RunInteractingDLS(kHomoAssoc, pxp); }
void DLSCalculateHomoAssocMoDiTe(CExperiment* pxp) { RunInteractingDLS(kHomoAssocMoDiTe, pxp); }
void DLSCalculateHomoMN(CExperiment* pxp) { RunInteractingDLS(kHomoMN, pxp); }
void DLSCalculateABC(CExperiment* pxp) { RunInteractingDLS(kABC, pxp); }
void DLSCalculateABC2Site(CExperiment* pxp) { RunInteractingDLS(kABC2Site, pxp); }
void DLSCalculateABTrimer(CExperiment* pxp) { RunInteractingDLS(kABTrimer, pxp); }
void DLSCalculateAABC2Site(CExperiment* pxp) { RunInteractingDLS(kAABC2Site, pxp); }

void DLSCalculateAABBCC2Site(CExperiment*) {}
void DLSCalculateAABBCCHomoHetero(CExperiment*) {}
void DLSCalculateHetABCTriple(CExperiment*) {}
void DLSCalculateHetABBCTriple(CExperiment*) {}
void DLSCalculateHetABBCCTriple(CExperiment*) {}
void DLSCalculateABC_comp(CExperiment*) {}
void DLSCalculateABC2Site_comp(CExperiment*) {}
void DLSCalculateABC2Site_compMACRO(CExperiment*) {}
void DLSCalculateABC2Site_comp2(CExperiment*) {}
void DLSCalculateABC2Site_indep(CExperiment*) {}
