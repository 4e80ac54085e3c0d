// The kernels of the reacting system bound to the program-wide reaction block of the
// global-state evolution: the block's vectors, the grid and tmpvec1 are viewed, not copied; the
// species table is loaded from the program-wide one at each binding; speciation runs on the
// program's default mass-action context. The binding writes the grid of the reacting kernels
// (refined toward the bottom, ReactingGrid) into Grid; the predictor's first half of the
// reaction keeps its concentrations in storage of the binding's own.
#include <cstring>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "kinetics/reacting_system.h"
#include "kinetics/state.h"
#include "massaction/state.h"

namespace {

ReactingSystemState bound;

// Loads the species table first, then the grid, then the vectors, and last clears what an earlier
// binding left. The model is only judged at the return, so a false result still leaves bound
// rewritten.
bool BindBlock(bool outflow) {
  ReactingSystemState& st = bound;
  const int n = nGridSize;
  st.model = CurrentReactingModel();
  st.nSpecies = NSEDREACTSPECIES;
  st.nComponents = NSEDREACTCOMPONENTS;
  // Copies all slots rather than the first nSpecies, so that no entry of a larger system bound
  // earlier survives here.
  for (int k = 0; k <= MAXSEDREACT; ++k) {
    st.s[k] = SvecSpecies[k];
    st.D[k] = DvecSpecies[k];
    st.signal[k] = ExtivecSpecies[k];
    st.koff[k] = koffvecSpecies[k];
    st.KD[k] = KDvecspecies[k];
    st.KA[k] = KAvecspecies[k];
    for (int c = 0; c <= MAXSEDREACTCOMPONENTS; ++c)
      st.content[k][c] = SpeciesContentOfComponents[k][c];
  }
  for (int c = 0; c <= MAXSEDREACTCOMPONENTS; ++c) st.loading[c] = SedReactIniConcsTot[c];
  st.n = n;
  // Nodes are numbered from 1, so n = 100 needs 101 elements with slot 0 unused.
  const size_t size = static_cast<size_t>(n) + 1;
  st.r.Bind(Grid, size);
  // The shape is chosen from st, so the model and species table must be loaded before this call.
  // ReactingGrid then writes through Grid, which st.r already views.
  st.gridShape = GridShapeOfCase(st, SimOmega, SimBottom, nextcurvetime);
  ReactingGrid(n, SimMeniscus, SimBottom, st.gridShape, Grid);
  st.work.Bind(tmpvec1, size);
  st.bSub.Bind(SedReactVector(kbsubReact, 1), size);
  st.bDiag.Bind(SedReactVector(kbdiagReact, 1), size);
  st.bUp.Bind(SedReactVector(kbupReact, 1), size);
  st.bBet.Bind(betspeedReactB, size);
  st.bGam.Bind(gamReactB, size);
  // Pairs each set of species profiles with the number of its vector in the block; a new profile
  // set needs a row here to be bound.
  const struct {
    SpeciesProfiles ReactingSystemState::*profiles;
    int vector;
  } bindings[] = {
      {&ReactingSystemState::c, kFreeReactMolar},
      {&ReactingSystemState::old, kOldFreeReactMolar},
      {&ReactingSystemState::test, kTestFreeReactMolar},
      {&ReactingSystemState::phiSub, kphisubReact},
      {&ReactingSystemState::phiDiag, kphidiagReact},
      {&ReactingSystemState::phiUp, kphiupReact},
      {&ReactingSystemState::lBet, kbetspeedReact},
      {&ReactingSystemState::lGam, kgamReact},
      {&ReactingSystemState::eq, kEQMolar},
      {&ReactingSystemState::eqTest, kEQMolarTest},
      {&ReactingSystemState::testFlux, kTestReactFlux},
      {&ReactingSystemState::flux, kReactFlux},
      {&ReactingSystemState::sedCorrect, kSedCorrectForFlux},
      {&ReactingSystemState::ref, kKinReactRefConcs},
  };
  // Row 0 stays null because species start at 1; the other rows are refilled for each profile set.
  double* rows[MAXSEDREACT + 1] = {};
  for (const auto& b : bindings) {
    for (int k = 1; k <= MAXSEDREACT; ++k) rows[k] = SedReactVector(b.vector, k);
    (st.*b.profiles).Bind(rows, MAXSEDREACT, n);
  }
  st.half.Resize(MAXSEDREACT, n);
  st.halfFlux.Resize(MAXSEDREACT, n);
  // bound outlives a binding, so factors and step length of the previous grid or species table
  // must be marked stale here.
  st.bFactored = false;
  st.oldTimeInc = 0;
  st.newDiffMat = true;
  st.triDiagError = 0;
  st.triDiagSpecies = 0;
  st.discretizationError = false;
  // This is the same context whose flag PlainMassAction switches, which is how the guard reaches
  // speciation done through bound.
  st.boundMass = &DefaultMassActionContext();
  // The defaults replace the whole set, so the outflow choice has to follow this line or it would
  // be lost.
  st.options = ReactingKernelOptions{};
  st.options.shutOffBackDiffusion = outflow;
  return st.model != ReactingModel::None;
}

// Plain mass action on the default context around a kernel call that speciates.
struct PlainMassAction {
  PlainMassAction() { DefaultMassActionContext().bMCForIsotherm = true; }
  // Clears the flag instead of restoring an earlier value, so guards must not be nested: the inner
  // one would end the setting for the outer.
  ~PlainMassAction() { DefaultMassActionContext().bMCForIsotherm = false; }
  // A copy would clear the flag at its own destruction while the original is still in use.
  PlainMassAction(const PlainMassAction&) = delete;
  PlainMassAction& operator=(const PlainMassAction&) = delete;
};

void BoundInitialEquilibrium(double minTestFactor) {
  {
    // The inner block ends the guard as soon as the equilibrium is found, before the results are
    // copied out.
    PlainMassAction plain;
    InitialEquilibrium(bound, minTestFactor);
  }
  bSedReactInstantEq = bound.instantaneous;
  SedReactConcScale = bound.scale;
  MinTestCon = bound.minTestCon;
  for (int k = 1; k <= MAXSEDREACT; ++k) {
    SedReactIniMolarconcs[k] = bound.initialMolar[k];
    // BindBlock loads KA from this table, so the next binding starts from these constants unless
    // the table is refilled.
    KAvecspecies[k] = bound.KA[k];
  }
}

// The predictor includes the first half of the reaction, hence the guard. A step runs sediment,
// react with test true, correct, then react with test false.
int BoundSediment(double dt) {
  PlainMassAction plain;
  SedimentPredictor(bound, dt);
  return bound.triDiagError;
}

// Takes no guard, as it works from the trial profiles and reaction changes already computed.
int BoundCorrect(double dt) {
  CorrectSedimentation(bound, dt);
  return bound.triDiagError;
}

void BoundReact(double dt, bool test) {
  PlainMassAction plain;
  if (test)
    ReactPredictor(bound, dt);
  else
    ReactAllSpecies(bound, dt, false);
}

}  // namespace

// Hands out the live object, so a change made through it is seen by the next kernel call.
ReactingSystemState& GlobalReactingSystem() { return bound; }

// The entries supply bound themselves, so callers need no ReactingSystemState. Lambdas here must
// stay without captures to convert to function pointers, and the entries must keep the order of
// the struct's members.
const SedReactKernelTable kSedReactKernels = {
    .bind = BindBlock,
    .initialEquilibrium = BoundInitialEquilibrium,
    .buildMatrices = [](double rpm) { BuildSedimentationMatrices(bound, rpm); },
    .sediment = BoundSediment,
    .correct = BoundCorrect,
    .react = BoundReact,
    .maxRelativeDifference = [](double desired) { return MaxRelativeDifference(bound, desired); },
    .limitForReaction = [](double dt, double maxReact, double minDt, int first, int last) {
      return LimitTimeStepForReaction(bound, dt, maxReact, minDt, first, last);
    },
    .sedimentationOK = [](double maxSed, int first, int last) {
      return SedimentationPerStepOK(bound, maxSed, first, last);
    },
    .stepCeiling = [](double rpm) { return ReactingStepCeiling(bound, rpm, SimBottom); },
    .componentAverages = [](double* amounts) { ComponentAverages(bound, bound.c, amounts); },
    .cellWeight = [](int node) { return CellWeight(bound, node); },
    .saveSpecies = [](const double* total, int nb, const char* folder, double rpm, double t) {
      SaveSpeciesScans(bound, total, nb, folder, rpm, t);
    },
};
