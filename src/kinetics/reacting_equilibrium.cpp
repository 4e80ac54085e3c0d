// Chemical equilibrium of a reacting system: the speciation of component totals by the model's
// solver, the initial equilibrium of the loading totals and the local equilibrium targets
// toward which the complexes relax.
#include <algorithm>
#include <cmath>
#include <utility>

#include "kinetics/equilibrium_targets.h"
#include "kinetics/reacting_system.h"
#include "massaction/abc.h"
#include "massaction/dimerizing_hetero.h"
#include "massaction/multisite.h"
#include "massaction/self_association.h"
#include "massaction/ternary_abc.h"
#include "massaction/ternary_two_b_sites.h"
#include "model/state.h"

// Turns the loading totals of a reacting system into its starting species concentrations, and
// source profiles into the equilibrium targets of a finite-rate model. The model comes from the
// global flags, tested in a fixed order so that the first one set wins, and that choice then
// decides the solver, the row of the first complex and the reaction regime. InitialEquilibrium has
// to run before anything else calls SpeciateMolar, because it fills the association constants, the
// stoichiometries and the scale that later speciations read from the shared state.
ReactingModel CurrentReactingModel() {
  if (bHetABC) return ReactingModel::HetABC;
  if (bHetABC2Site) return ReactingModel::HetABC2Site;
  if (bHetAABC2Site) return ReactingModel::HetAABC2Site;
  if (bHetABTrimer) return ReactingModel::HetABTrimer;
  if (bHetABCTriple) return ReactingModel::HetABCTriple;
  if (bHetABBCTriple) return ReactingModel::HetABBCTriple;
  if (bHetABBCCTriple) return ReactingModel::HetABBCCTriple;
  if (bConfChangeKin) return ReactingModel::ConfChange;
  if (bHomoNAssoc || bMonoDimer || bMonoTrimer) return ReactingModel::OneStepSelf;
  if (bMonoDimerTetramer || bMonoMmerNmer || bMonoTetraOctamer) return ReactingModel::TwoStepSelf;
  return ReactingModel::None;
}

namespace {

constexpr CENTERPIECETYPE kPlain = NOCENTERPIECE;

}  // namespace

// Totals and results are molar and indexed from 1: tot by component, out by species row. The
// second result set, n, is required by the solvers but dropped here. With model None nothing is
// written, so the caller must zero out beforehand.
void SpeciateMolar(ReactingSystemState& st, const double* tot, double* out) {
  MassActionContext& m = st.Mass();
  const double* K = st.KA;
  double n[16] = {};
  double* o = out;
  switch (st.model) {
    case ReactingModel::HetABC:
      MassConservationABC(m, {.centerpiece = kPlain, .ctota = tot[1], .ctotb = tot[2], .Ka = K[3]},
                          {.ca = &o[1], .cb = &o[2], .cab = &o[3], .na = &n[1], .nb = &n[2],
                           .nc = &n[3]});
      break;
    case ReactingModel::HetABC2Site:
      MassConservationABB(m,
                          {.centerpiece = kPlain, .ctota = tot[1], .ctotb = tot[2], .Ka = K[3],
                           .Ka2 = K[4]},
                          {.ca = &o[1], .cb = &o[2], .cab = &o[3], .cabb = &o[4], .na = &n[1],
                           .nb = &n[2], .nc = &n[3], .nabb = &n[4]});
      break;
    case ReactingModel::HetAABC2Site:
      // rows: A, B, AA, AB, AAB, AABB
      // The solver's order is A, AA, B, AB, AAB, AABB.
      MassConservationAABC2Site(m, {kPlain, &tot[1], &K[3]}, {&o[1], &n[1]});
      // The state keeps the free components in the first rows, so B belongs in row 2 and AA in row
      // 3. Without the swap, code that sums complexes from row 3 up would count free B as dimer.
      std::swap(o[2], o[3]);
      std::swap(n[2], n[3]);
      break;
    case ReactingModel::HetABTrimer:
      MassConservationABTrimer(m,
                               {.centerpiece = kPlain, .ctota = tot[1], .ctotb = tot[2],
                                .Ka = K[3], .Ka2 = K[4], .Ka3 = K[5]},
                               {&o[1], &o[2], &o[3], &o[4], &o[5], &n[1], &n[2], &n[3], &n[4],
                                &n[5]});
      break;
    case ReactingModel::HetABCTriple:
      MassConservationTernABC(m, {kPlain, &tot[1], &K[4]}, {&o[1], &n[1]});
      break;
    case ReactingModel::HetABBCTriple:
      MassConservationTernABBC(m, {kPlain, &tot[1], &K[4]}, {&o[1], &n[1]});
      break;
    case ReactingModel::HetABBCCTriple:
      MassConservationTernABBCC(m, {kPlain, &tot[1], &K[4]}, {&o[1], &n[1]});
      break;
    case ReactingModel::ConfChange:
      // K[2] is the ratio of species 1 to species 2: a total of 4 with K = 3 gives 3 and 1. Taking
      // the second by difference keeps the total.
      o[1] = tot[1] * K[2] / (1 + K[2]);
      o[2] = tot[1] - o[1];
      break;
    case ReactingModel::OneStepSelf:
      MassConservationAAn(m,
                          {.centerpiece = kPlain, .ctota = tot[1], .Ka = K[2],
                           .stoichiometrie = static_cast<double>(st.stoich1)},
                          {.ca = &o[1], .ccomplex = &o[2], .na = &n[1], .ncomplex = &n[2]});
      break;
    case ReactingModel::TwoStepSelf:
      MassConservationAmn(m,
                          {.centerpiece = kPlain, .ctota = tot[1], .KM = K[2], .KN = K[3],
                           .stoichM = st.stoich1,
                           .stoichN = st.stoich2},
                          {&o[1], &o[2], &o[3], &n[1], &n[2], &n[3]});
      break;
    case ReactingModel::None:
      break;
  }
}

namespace {

bool IsHetero(ReactingModel m) {
  return m != ReactingModel::ConfChange && m != ReactingModel::OneStepSelf &&
         m != ReactingModel::TwoStepSelf && m != ReactingModel::None;
}

// Rows below the returned one are free components, three in the triple models and two in the other
// hetero models.
int FirstComplex(ReactingModel m) {
  switch (m) {
    case ReactingModel::HetABCTriple:
    case ReactingModel::HetABBCTriple:
    case ReactingModel::HetABBCCTriple:
      return 4;
    case ReactingModel::HetABC:
    case ReactingModel::HetABC2Site:
    case ReactingModel::HetAABC2Site:
    case ReactingModel::HetABTrimer:
      return 3;
    default:
      return 2;
  }
}

}  // namespace

void InitialEquilibrium(ReactingSystemState& st, double minTestFactor) {
  const ReactingModel m = st.model;
  st.instantaneous = false;
  if (m == ReactingModel::ConfChange) st.instantaneous = st.koff[2] > 0.1;
  double sum = 0;
  for (int c = 1; c <= st.nComponents; ++c) sum += st.loading[c];
  // The mean loading becomes the working unit: loadings of 2 and 4 µM give a scale of 3 µM and
  // working totals of 0.67 and 1.33.
  st.scale = st.nComponents > 0 ? sum / st.nComponents : 0;
  const bool empty = !(st.scale > 0);
  if (empty) st.scale = 1;  // nothing loaded: the true solution is zero everywhere
  st.minTestCon = minTestFactor * std::max(st.loading[1], st.loading[2]) / st.scale;

  // A KD of 0 stands for a complex that does not form, so its KA becomes 0 instead of infinite.
  // The other models keep the KA already in the state.
  if (IsHetero(m))
    for (int i = FirstComplex(m); i <= st.nSpecies; ++i)
      st.KA[i] = st.KD[i] != 0 ? 1 / st.KD[i] : 0;
  if (m == ReactingModel::OneStepSelf) st.stoich1 = static_cast<int>(st.content[2][1]);
  if (m == ReactingModel::ConfChange) st.stoich1 = 1;
  if (m == ReactingModel::TwoStepSelf) {
    st.stoich1 = static_cast<int>(st.content[2][1]);
    st.stoich2 = static_cast<int>(st.content[3][1]);
    // Number of first-step complexes in one second-step complex: contents of 2 and 4 give 2. The
    // guard avoids dividing by a zero content.
    st.seqStep2 = st.stoich1 > 0 ? st.content[3][1] / st.content[2][1] : 1;
  }
  // One step at or below 0.1/s is enough to keep the whole model at finite rate.
  auto allFast = [&](std::initializer_list<int> rows) {
    for (int i : rows)
      if (!(st.koff[i] > 0.1)) return false;
    return true;
  };
  switch (m) {
    case ReactingModel::HetABC: st.instantaneous = allFast({3}); break;
    case ReactingModel::HetABC2Site: st.instantaneous = allFast({3, 4}); break;
    case ReactingModel::HetABTrimer: st.instantaneous = allFast({3, 4, 5}); break;
    case ReactingModel::HetABCTriple: st.instantaneous = allFast({4, 5, 6}); break;
    case ReactingModel::HetAABC2Site:
    case ReactingModel::HetABBCTriple:
    case ReactingModel::HetABBCCTriple: st.instantaneous = true; break;
    // The self-associations stay at finite rate here whatever their koff, and ConfChange keeps the
    // value set from koff[2] above.
    default: break;
  }
  using Regime = ReactingKernelOptions::Regime;
  // The option is applied after the model's own rule so that it overrides it; any other regime
  // value leaves the choice made above.
  if (st.options.regime == Regime::FiniteRate) st.instantaneous = false;
  if (st.options.regime == Regime::Instantaneous) st.instantaneous = true;

  // Cleared first because an empty system skips the solver and must still start from zero in every
  // row.
  for (int i = 0; i <= MAXSEDREACT; ++i) st.initialMolar[i] = 0;
  if (!empty) SpeciateMolar(st, st.loading, st.initialMolar);
  // The cell starts uniform: every grid point gets the same composition, divided by the scale to
  // return to working units.
  for (int i = 1; i <= st.nSpecies; ++i)
    for (int j = 1; j <= st.n; ++j) st.c[i][j] = st.initialMolar[i] / st.scale;
}

// The model is resolved to a compile-time constant once, outside the grid loop, so the target
// formula is not selected again at each point.
void MakeEqMolar(ReactingSystemState& st, const SpeciesProfiles& src, SpeciesProfiles& dst) {
  const EquilibriumTargets targets(st, src);
  // The instantaneous models have no targets.
  WithFiniteRateModel(st.model, [&](auto model) {
    for (int j = 1; j <= st.n; ++j) targets.At<decltype(model)::value>(dst, j);
  });
}
