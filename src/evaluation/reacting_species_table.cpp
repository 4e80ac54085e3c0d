// The reacting-species tables of the velocity evaluation as data: per model its species (the
// free components first), each with its composition, the standard s it takes (times an optional
// ratio), the log10 terms whose sum x gives KD = 10^-x, the log10 terms of its koff and what its
// dissociation yields. Masses and signals are the composition-weighted sums of the components'.
//
// The signals of the hetero-associations carry the experiment's concentration factor, as the
// incompetent runs and every other concentration of the experiment do, so that a factor of 2
// doubles the whole signal, not only its incompetent part.
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "evaluation/reacting_species_table.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "dialogs/state.h"
#include "numeric/messages.h"
#include "platform/app_window.h"
#include "globalsolver/work_storage.h"
#include "globalsolver/state.h"
#include "kinetics/state.h"
#include "numeric/hydrodynamics.h"
#include "experiment/experiment.h"

namespace evaluation {
namespace {

using Flag = bool GlobalModelState::*;
using Value = float GlobalModelState::*;
using G = GlobalModelState;

// A log10 term: value × times.
struct Term {
  Value value = nullptr;
  float times = 1;
};

// count molecules of species `species` come out of a dissociation.
struct Product {
  int species = 0;
  float count = 0;
};

struct SpeciesRow {
  int row;                  // species (or reaction row) number
  std::array<int, 3> content;  // molecules of A, B, C; all 0 for a second reaction row
  Value s = nullptr;        // standard s (S)
  Value sRatio = nullptr;   // multiplies it, or null
  std::array<Term, 8> kd{};      // log10 association terms: KD = 10^-(sum)
  float koffLog = 0;             // constant log10 part of koff ...
  std::array<Term, 3> koff{};    // ... plus these terms
  std::array<Product, 2> into{};
};

struct HeteroModel {
  Flag flag;
  int species, components;
  std::span<const SpeciesRow> rows;
  // The complexes whose mass and signal the testing prompts ask for, named by their letters.
  std::span<const char* const> prompts;
};

constexpr Term T(Value v, float times = 1) { return {v, times}; }

// A + B <-> AB
constexpr SpeciesRow kABC[] = {
    {3, {1, 1, 0}, &G::SHetAB, nullptr, {T(&G::logHetKa)}, 0, {T(&G::logHetkoff)},
     {{{1, 1}, {2, 1}}}},
};

// B binds A at two sites
constexpr SpeciesRow kABC2Site[] = {
    {3, {1, 1, 0}, &G::SHetAB, nullptr, {T(&G::logHetKa)}, 0, {T(&G::logHetkoff)},
     {{{1, 1}, {2, 1}}}},
    {4, {1, 2, 0}, &G::SHetABB, nullptr, {T(&G::logHetKa), T(&G::logKa2Ka1ratio)}, 0,
     {T(&G::logHetkoff), T(&G::logHetkoff2)}, {{{2, 1}, {3, 1}}}},
};

// A dimerises, the dimer binds B at two sites; every koff 10/s
constexpr SpeciesRow kAABC2Site[] = {
    {3, {2, 0, 0}, &G::SHetAA, nullptr, {T(&G::logHetKaAMoDi)}, 1, {}, {{{1, 2}}}},
    {4, {1, 1, 0}, &G::SHetAB, nullptr, {T(&G::logHetKa)}, 1, {}, {{{1, 1}, {2, 1}}}},
    {5, {2, 1, 0}, &G::SHetAAB, nullptr,
     {T(&G::logHetKaA2), T(&G::logHetKa), T(&G::logHetKaAMoDi)}, 1, {}, {{{3, 1}, {2, 1}}}},
    {6, {2, 2, 0}, &G::SHetAABB, nullptr,
     {T(&G::logHetKa, 2), T(&G::logHetKaA2, 2), T(&G::logKa2Ka1ratio), T(&G::logHetKaAMoDi)}, 1,
     {}, {{{5, 1}, {2, 1}}}},
};

// A binds up to three B
constexpr SpeciesRow kABTrimer[] = {
    {3, {1, 1, 0}, &G::SHetAB, nullptr, {T(&G::logHetKa)}, 0, {T(&G::logHetkoff)},
     {{{1, 1}, {2, 1}}}},
    {4, {1, 2, 0}, &G::SHetABB, nullptr, {T(&G::logHetKa), T(&G::logKa2Ka1ratiotrimer)}, 0,
     {T(&G::logHetkoff), T(&G::logHetkoff2trimer)}, {{{2, 1}, {3, 1}}}},
    {5, {1, 3, 0}, &G::SHetABBB, nullptr, {T(&G::logHetKa), T(&G::logKa3Ka1ratio)}, 0,
     {T(&G::logHetkoff), T(&G::logHetkoff3)}, {{{2, 1}, {4, 1}}}},
};

// A binds B and C; ABC dissociates two ways (row 7 the second)
constexpr SpeciesRow kABCTriple[] = {
    {4, {1, 1, 0}, &G::SHetAB, nullptr, {T(&G::logHetKa)}, 0, {T(&G::logHetkoff)},
     {{{1, 1}, {2, 1}}}},
    {5, {1, 0, 1}, &G::SHetAC, nullptr, {T(&G::logHetKAC)}, 0, {T(&G::logHetkoffAC)},
     {{{1, 1}, {3, 1}}}},
    {6, {1, 1, 1}, &G::SHetABC, nullptr,
     {T(&G::logHetKa), T(&G::logHetKAC), T(&G::logHetABCcoop)}, 0,
     {T(&G::logHetkoffABCdissoBcoop), T(&G::logHetkoff)}, {{{5, 1}, {2, 1}}}},
    {7, {0, 0, 0}, nullptr, nullptr, {}, 0,
     {T(&G::logHetkoffABCdissoBcoop), T(&G::logHetkoffAC), T(&G::logHetkoffABCdissoCcoop)},
     {{{4, 1}, {3, 1}}}},
};

// B binds A at two sites, C binds A; every koff 1/s, no products
constexpr SpeciesRow kABBCTriple[] = {
    {4, {1, 1, 0}, &G::SHetAB, nullptr, {T(&G::logHetKa)}},
    {5, {1, 1, 0}, &G::SHetAB, &G::SHetAB2AB, {T(&G::logHetKab2Kab), T(&G::logHetKa)}},
    {6, {1, 2, 0}, &G::SHetABB, nullptr,
     {T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12)}},
    {7, {1, 0, 1}, &G::SHetAC, nullptr, {T(&G::logHetKAC)}},
    {8, {1, 1, 1}, &G::SHetABC, nullptr, {T(&G::logHetKa), T(&G::logHetKAC), T(&G::logHetAB1Ccoop)}},
    {9, {1, 1, 1}, &G::SHetABC, &G::SHetAB2Cratio,
     {T(&G::logHetKab2Kab), T(&G::logHetKa), T(&G::logHetKAC), T(&G::logHetAB1Ccoop),
      T(&G::logHetAB2Ccoop)}},
    {10, {1, 2, 1}, &G::SHetBABC, nullptr,
     {T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12), T(&G::logHetKAC),
      T(&G::HetBABCCoop)}},
};

// B binds A at two sites, C binds each B; every koff 1/s, no products
constexpr SpeciesRow kABBCCTriple[] = {
    {4, {1, 1, 0}, &G::SHetAB, nullptr, {T(&G::logHetKa)}},
    {5, {1, 1, 0}, &G::SHetAB, &G::SHetAB2AB, {T(&G::logHetKab2Kab), T(&G::logHetKa)}},
    {6, {1, 2, 0}, &G::SHetABB, nullptr,
     {T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12)}},
    {7, {0, 1, 1}, &G::SHetBC, nullptr, {T(&G::logHetKBC)}},
    {8, {1, 1, 1}, &G::SHetABC, nullptr, {T(&G::logHetKa), T(&G::logHetKBC), T(&G::logHetAB1Ccoop)}},
    {9, {1, 1, 1}, &G::SHetABC, &G::SHetAB2Cratio,
     {T(&G::logHetKab2Kab), T(&G::logHetKa), T(&G::logHetKBC), T(&G::logHetAB1Ccoop),
      T(&G::logHetAB2Ccoop)}},
    {10, {1, 2, 1}, &G::SHetBABC, nullptr,
     {T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12), T(&G::logHetKBC),
      T(&G::HetBABCCoop), T(&G::logHetAB1Ccoop)}},
    {11, {1, 2, 1}, &G::SHetBABC, &G::RSHetCBAB,
     {T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12), T(&G::logHetKBC),
      T(&G::HetBABCCoop), T(&G::logHetAB1Ccoop), T(&G::HetCBABCoop)}},
    {12, {1, 2, 2}, &G::SHetCBABC, nullptr,
     {T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12), T(&G::logHetKBC, 2),
      T(&G::HetBABCCoop, 2), T(&G::logHetAB1Ccoop, 2), T(&G::HetCBABCCoop)}},
};

constexpr const char* kABCPrompts[] = {"AB"};
constexpr const char* kABC2SitePrompts[] = {"AB", "ABB"};
constexpr const char* kAABC2SitePrompts[] = {"AA", "AB", "AAB", "AABB"};
constexpr const char* kABTrimerPrompts[] = {"AB", "ABB", "ABBB"};
constexpr const char* kABCTriplePrompts[] = {"AB", "AC", "ABC"};
constexpr const char* kABBCTriplePrompts[] = {"AB", "BAB", "AC", "ABC", "BABC"};
constexpr const char* kABBCCTriplePrompts[] = {"AB", "BAB", "BC", "ABC", "BABC", "CBABC"};

const HeteroModel kHeteroModels[] = {
    {&G::bHetABC, 3, 2, kABC, kABCPrompts},
    {&G::bHetABC2Site, 4, 2, kABC2Site, kABC2SitePrompts},
    {&G::bHetAABC2Site, 6, 2, kAABC2Site, kAABC2SitePrompts},
    {&G::bHetABTrimer, 5, 2, kABTrimer, kABTrimerPrompts},
    {&G::bHetABCTriple, 6, 3, kABCTriple, kABCTriplePrompts},
    {&G::bHetABBCTriple, 10, 3, kABBCTriple, kABBCTriplePrompts},
    {&G::bHetABBCCTriple, 12, 3, kABBCCTriple, kABBCCTriplePrompts},
};

constexpr const char* kNotForVelocity = "not yet implemented for velocity analysis";

struct RefusedModel {
  Flag flag;
  const char* text;
};

// Models without a velocity table, each refused; unrefused, the last six would run the
// reacting solver with the species count an earlier evaluation left.
constexpr RefusedModel kRefusedModels[] = {
    {&G::bHetABC2Site_indep,
     "not yet implemented for velocity analysis: use special case of multi-site triple complex "
     "model"},
    {&G::bHetABC_comp, "not yet implemented for velocity analysis: use special case of triple "
                       "complex model"},
    {&G::bHetABC2Site_comp, kNotForVelocity},
    {&G::bHetABC2Site_compMACRO, kNotForVelocity},
    {&G::bHetABC2Site_comp2, kNotForVelocity},
    {&G::bHetAABBCC2Site, kNotForVelocity},
    {&G::bHetAABBCCHomoHetero, kNotForVelocity},
    {&G::bHetABCGlobalITCSalt, kNotForVelocity},
    {&G::bHetABCGlobalITCTemp, kNotForVelocity},
    {&G::bHetABCGlobalITCTempPHBuffer, kNotForVelocity},
    {&G::bHetABCGlobalITCBuffer, kNotForVelocity},
};

double Sum(std::span<const Term> terms) {
  const GlobalModelState& g = TheGlobalModelState();
  double x = 0;
  for (const Term& t : terms)
    if (t.value) x += static_cast<double>(t.times) * g.*t.value;
  return x;
}

void ClearRows(CExperiment& x) {
  for (int c = 1; c <= MAXSEDREACTCOMPONENTS; ++c) x.XPSedReactIniConcsTot[c] = 0;
  for (int i = 1; i <= MAXSEDREACT; ++i) {
    for (int c = 1; c <= MAXSEDREACTCOMPONENTS; ++c) x.XPSpeciesContentOfComponents[i][c] = 0;
    for (int k = 1; k <= MAXSEDREACT; ++k) x.XPkoffIntoSpeciesMat[i][k] = 0;
    x.XPkoffvecSpecies[i] = 0;
    x.XPKDvecspecies[i] = 0;
    x.XPKAvecspecies[i] = 0;
  }
}

// Species i of composition content, mass M, standard s20 and signal: s and D at the
// experiment's conditions.
void EnterSpecies(CExperiment& x, int i, std::array<int, 3> content, float M, float s20,
                  double signal) {
  for (int c = 0; c < 3; ++c) x.XPSpeciesContentOfComponents[i][c + 1] = content[c];
  x.XPMvecSpecies[i] = M;
  x.XPExtivecSpecies[i] = signal;
  x.XPSvecSpecies[i] = x.S20ToSapp(s20);
  x.XPDvecSpecies[i] = x.D20ToDapp(1e-7 * SvedbergEqS20MtoD20(s20, M));
}

// The loading concentration of component c (entry c of the loading concentrations) less its
// incompetent fraction.
double CompetentTotal(const float* loading, int c, float fraction) {
  const double total = loading ? loading[c] : 0.0;
  return fraction > 0 ? total * (1 - fraction) : total;
}

std::array<int, 3> ContentOf(const std::string& name) {
  std::array<int, 3> content{};
  for (char c : name) ++content[static_cast<size_t>(c - 'A')];
  return content;
}

// A testing prompt suggesting value; true with value replaced when a number was entered.
bool Ask(double& value, const std::string& prompt, platform::AppWindow* window) {
  float v = static_cast<float>(value);
  if (!GetFloat(window, &v, v, true, prompt.c_str(), "")) return false;
  value = v;
  return true;
}

// Masses, then signals, of the model's complexes; an entered value goes to every species of
// that composition (a mass with the species' D recomputed from its own s).
void TestingPrompts(CExperiment& x, const HeteroModel& model, platform::AppWindow* window) {
  const GlobalModelState& g = TheGlobalModelState();
  for (int signals = 0; signals < 2; ++signals) {
    for (const char* name : model.prompts) {
      const std::array<int, 3> content = ContentOf(name);
      const SpeciesRow* first = nullptr;
      for (const SpeciesRow& row : model.rows)
        if (row.s && row.content == content && !first) first = &row;
      if (!first) continue;
      double v = signals ? x.XPExtivecSpecies[first->row] : x.XPMvecSpecies[first->row];
      if (!Ask(v, signals ? std::string(name) + " Extinction" : "Mass " + std::string(name),
               window))
        continue;
      for (const SpeciesRow& row : model.rows) {
        if (!row.s || row.content != content) continue;
        if (signals) {
          x.XPExtivecSpecies[row.row] = v;
          continue;
        }
        x.XPMvecSpecies[row.row] = v;
        const float s20 = row.sRatio ? g.*row.s * g.*row.sRatio : g.*row.s;
        x.XPDvecSpecies[row.row] =
            x.D20ToDapp(1e-7 * SvedbergEqS20MtoD20(s20, static_cast<float>(v)));
      }
    }
  }
}

}  // namespace

bool AllocateReactingSpeciesTable(CExperiment& x) {
  if (!x.XPAllocateSedReactSpecTable(MAXSEDREACT, MAXSEDREACTCOMPONENTS)) return false;
  AllocateSedReactSpecTable();
  return bSedReactSpecTableAllocated && x.XPbSedReactSpecVecsAllocated;
}

bool FillSelfAssociationTable(CExperiment& x) {
  const bool one = bConfChangeKin || bMonoDimer || bMonoTrimer || bHomoNAssoc;
  const bool two = bMonoDimerTetramer || bMonoMmerNmer || bMonoTetraOctamer;
  if (!one && !two) return false;
  ClearRows(x);
  const CExperiment* linked = LinkedExperiment(iLINKCONCSA, &x);
  x.XPSedReactIniConcsTot[1] = CompetentTotal(linked->pLocalConcentrations, 1, IncompetentFractA);
  const double signal1 = x.Pathlength * x.xExtinctionCoeffA * x.xConcentrationFactor;
  x.XPNSEDREACTCOMPONENTS = 1;
  x.XPSpeciesContentOfComponents[1][1] = 1;
  x.XPMvecSpecies[1] = AssocMassA;
  x.XPExtivecSpecies[1] = signal1;
  if (one) {
    const float n = ihomoassocn;
    const float logK = bHomoNAssoc ? HomoAssocKa : logKaMoDi;
    x.XPNSEDREACTSPECIES = 2;
    x.XPSvecSpecies[1] = SimSedCoeffMo;
    x.XPDvecSpecies[1] = SimDiffcoeffMo;
    x.XPSvecSpecies[2] = SimSedCoeffDi;
    x.XPDvecSpecies[2] = SimDiffcoeffDi;
    x.XPSpeciesContentOfComponents[2][1] = n;
    x.XPMvecSpecies[2] = n * AssocMassA;
    x.XPExtivecSpecies[2] = n * signal1;
    x.XPKAvecspecies[2] = std::pow(10.0, logK);
    x.XPkoffvecSpecies[2] = std::pow(10.0, logHetkoff);
    x.XPkoffIntoSpeciesMat[2][1] = n;
    return true;
  }
  if (bMonoDimerTetramer) MoMNassocM = 2, MoMNassocN = 4;
  if (bMonoTetraOctamer) MoMNassocM = 4, MoMNassocN = 8;
  const float m = MoMNassocM, n = MoMNassocN;
  x.XPNSEDREACTSPECIES = 3;
  const float s[] = {0, SimSedCoeffMo148, SimSedCoeffTe148, SimSedCoeffOct148};
  const float d[] = {0, SimDiffcoeffMo148, SimDiffcoeffTe148, SimDiffcoeffOct148};
  const float size[] = {0, 1, m, n};
  for (int i = 1; i <= 3; ++i) {
    x.XPSvecSpecies[i] = s[i];
    x.XPDvecSpecies[i] = d[i];
    x.XPSpeciesContentOfComponents[i][1] = size[i];
    x.XPMvecSpecies[i] = size[i] * AssocMassA;
    x.XPExtivecSpecies[i] = size[i] * signal1;
  }
  const double koff1 = std::pow(10.0, logHetkoff);
  x.XPKAvecspecies[2] = std::pow(10.0, logKaMoTe148);
  x.XPKAvecspecies[3] = Vary148SecondStepDiff != 0
                            ? std::pow(10.0, (n / m) * logKaMoTe148 + logKaMoOct148)
                            : std::pow(10.0, logKaMoOct148);
  x.XPkoffvecSpecies[2] = koff1;
  x.XPkoffvecSpecies[3] = koff1 * std::pow(10.0, logHetkoff2);
  x.XPkoffIntoSpeciesMat[2][1] = m;
  x.XPkoffIntoSpeciesMat[3][2] = n / m;
  return true;
}

const char* FillHeteroAssociationTable(CExperiment& x, platform::AppWindow* window) {
  const GlobalModelState& g = TheGlobalModelState();
  const bool three = IsThreeComponentInteractingSystem();
  ClearRows(x);
  const float fractions[] = {IncompetentFractA, IncompetentFractB, IncompetentFractC};
  for (int c = 1; c <= (three ? 3 : 2); ++c)
    x.XPSedReactIniConcsTot[c] = CompetentTotal(x.pLocalConcentrations, c, fractions[c - 1]);

  const float mass[] = {AssocMassA, AssocMassB, AssocMassC};
  const double l = x.Pathlength * x.xConcentrationFactor;
  const double eps[] = {x.xExtinctionCoeffA, x.xExtinctionCoeffB, x.xExtinctionCoeffC};
  const float free[] = {SHetA, SHetB, SHetC};
  for (int c = 0; c < (three ? 3 : 2); ++c) {
    std::array<int, 3> content{};
    content[c] = 1;
    EnterSpecies(x, c + 1, content, mass[c], free[c], l * eps[c]);
  }

  for (const RefusedModel& r : kRefusedModels)
    if (g.*r.flag) return r.text;
  const HeteroModel* model = nullptr;
  for (const HeteroModel& m : kHeteroModels)
    if (g.*m.flag) model = &m;
  if (!model) return kNotForVelocity;

  for (const SpeciesRow& row : model->rows) {
    const int i = row.row;
    if (row.s) {
      float M = 0, s20 = g.*row.s;
      double signal = 0;
      for (int c = 0; c < 3; ++c) {
        M += row.content[c] * mass[c];
        signal += row.content[c] * eps[c];
      }
      if (row.sRatio) s20 *= g.*row.sRatio;
      EnterSpecies(x, i, row.content, M, s20, l * signal);
      x.XPKDvecspecies[i] = std::pow(10.0, -Sum(row.kd));
    }
    x.XPkoffvecSpecies[i] = std::pow(10.0, row.koffLog + Sum(row.koff));
    for (const Product& p : row.into)
      if (p.species > 0) x.XPkoffIntoSpeciesMat[i][p.species] = p.count;
  }
  x.XPNSEDREACTSPECIES = model->species;
  x.XPNSEDREACTCOMPONENTS = model->components;
  if (SRTESTING) TestingPrompts(x, *model, window);
  return nullptr;
}

}  // namespace evaluation
