// Solving one multi-wavelength set: local preparation and extinction matrices per wavelength,
// the joint normal system, the non-negative solve (constraint, priors and regularisation on top),
// then the concentrations back to the set and its experiments.
//
// The window's device context is held by a scope object, so it is given back on every way out
// (also after a failed solve); an experiment missing from a wavelength slot ends the solve
// before anything is read from it.
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_run.h"
#include "distribution/prior.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "experiment/experiment.h"
#include "multiwavelength/mwl_list.h"
#include "multiwavelength/mwl_local.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/work_messages.h"

void MultiWLCopyNormalSystem(int n, double** fromA, const double* fromb, double** toA, double* tob) {
  for (int k = 1; k <= n; ++k) {
    tob[k] = fromb[k];
    for (int l = 1; l <= n; ++l) toA[k][l] = fromA[k][l];
  }
}

bool MultiWLSegmentsHavePoints() { return nMCDspecies1 > 0 || nMCDspecies2 > 0 || nMCDspecies3 > 0; }

// A value of g other than 1 or 2 selects segment 3. The result is null when the segment was
// allocated without grid points, so callers test it before indexing.
float** MultiWLSegmentRows(CmwlXSet& set, int g) {
  return g == 1 ? set.MultiWLCont1Concs : g == 2 ? set.MultiWLCont2Concs : set.MultiWLCont3Concs;
}

// Both g and c must lie in 1..3, since they index the table unchecked. The table is filled on each
// call, so it reflects the globals as they stand at that moment.
double* MultiWLMappedPrior(int g, int c) {
  double* const maps[3][3] = {{MapPriorProbMWLSeg11P, MapPriorProbMWLSeg12P, MapPriorProbMWLSeg13P},
                              {MapPriorProbMWLSeg21P, MapPriorProbMWLSeg22P, MapPriorProbMWLSeg23P},
                              {MapPriorProbMWLSeg31P, MapPriorProbMWLSeg32P, MapPriorProbMWLSeg33P}};
  return maps[g - 1][c - 1];
}

// Step 10: concentrations = solution / ExtScale; rows of components a segment does not carry are 0.
void MultiWLScaleBack(CmwlXSet& set) {
  // ExtScale must not be 0; RunMultiWLXSet returns before this point when it is. With ExtScale
  // 1000, a solution value of 2.5 becomes a concentration of 0.0025.
  const double f = 1.0 / set.ExtScale;
  const double* x = set.MultiWLpNormalEquationsSolution;
  for (int a = 1; a <= MCDnactivedisc && a <= set.MultiWLndiscalloc; ++a)
    set.MultiWLDiscConcs[a] = static_cast<float>(f * x[a]);
  // Every row is cleared first because the block list covers only the components a segment
  // carries; the others would otherwise keep older values.
  const int allocated[3] = {set.MultiWLncont1alloc, set.MultiWLncont2alloc, set.MultiWLncont3alloc};
  for (int g = 1; g <= 3; ++g) {
    float** rows = MultiWLSegmentRows(set, g);
    for (int c = 1; rows && c <= CmwlXSet::NMULTIWLVEL; ++c)
      for (int j = 1; j <= allocated[g - 1]; ++j) rows[c][j] = 0;
  }
  MultiWLBlock blocks[NMAXWL * 3];
  // Each block is one component of one segment, at most NMAXWL for each of the three. Its
  // variables follow listOffset in the solution: with offset 2, grid point 1 is read from x[3].
  const int nb = MultiWLListBlocks(blocks);
  for (int b = 0; b < nb; ++b) {
    float** rows = MultiWLSegmentRows(set, blocks[b].segment);
    if (!rows) continue;
    // Bounded by the block's length and by the grid size the rows were made with, so a grid
    // changed since allocation cannot cause a write past the row.
    for (int j = 1; j <= blocks[b].n && j <= allocated[blocks[b].segment - 1]; ++j)
      rows[blocks[b].component][j] = static_cast<float>(f * x[blocks[b].listOffset + j]);
  }
}

void SayMultiWLSetInterrupted() {
  if (bInMCDOpt)
    platform::MessageBoxAfterWork("user interrupt", "FITTING", platform::Icon::Information);
  else
    platform::MessageBox("user interrupt", "ERROR");
}

namespace {

// Gives the array that maps component c of a segment to the wavelength slot of the experiment that
// displays it. ShowInExperiments skips entries outside 1..nwl.
const int* SegmentOrder(int g) { return g == 1 ? Cont1Indx : g == 2 ? Cont2Indx : Cont3Indx; }

// Step 12: display arrays and mapped priors of the experiments.
void ShowInExperiments(CmwlXSet& set) {
  const int nwl = CmwlXSet::NMULTIWLVEL;
  for (int w = 1; w <= nwl; ++w) {
    CExperiment* x = set.ppmwlX[w];
    if (!x || !x->LocMultiWLDiscConcs) continue;
    // Three limits apply: the model's active species, the room in the experiment's array and the
    // size of the set's array. The smallest one decides.
    for (int a = 1; a <= MCDnactivedisc && a <= x->allocdisc && a <= set.MultiWLndiscalloc; ++a)
      x->LocMultiWLDiscConcs[a] = set.MultiWLDiscConcs[a];
  }
  const int counts[3] = {set.MultiWLncont1alloc, set.MultiWLncont2alloc, set.MultiWLncont3alloc};
  for (int g = 1; g <= 3; ++g) {
    float** rows = MultiWLSegmentRows(set, g);
    for (int c = 1; c <= nwl; ++c) {
      // The experiment is looked up through the segment's order and not by c itself, so component
      // 1 can be displayed in the experiment at slot 2.
      const int w = SegmentOrder(g)[c];
      if (w < 1 || w > nwl || !set.ppmwlX[w]) continue;
      CExperiment* x = set.ppmwlX[w];
      float* show = g == 1 ? x->LocMultiWLCont1Concs : g == 2 ? x->LocMultiWLCont2Concs : x->LocMultiWLCont3Concs;
      float* prior = g == 1 ? x->LocMultiWLPrior1 : g == 2 ? x->LocMultiWLPrior2 : x->LocMultiWLPrior3;
      const int room = g == 1 ? x->alloccont1 : g == 2 ? x->alloccont2 : x->alloccont3;
      const double* mapped = MultiWLMappedPrior(g, c);
      for (int j = 1; j <= counts[g - 1] && j <= room; ++j) {
        if (show && rows) show[j] = rows[c][j];
        if (prior && mapped) prior[j] = static_cast<float>(mapped[j]);
      }
      // A reference, so the one assignment below reaches the flag of the chosen segment. It is set
      // even when no grid point was copied.
      bool& with = g == 1 ? x->bWithLocMultiWLPrior1 : g == 2 ? x->bWithLocMultiWLPrior2 : x->bWithLocMultiWLPrior3;
      with = MapWithPriorProbMWLSeg(g, c);
    }
  }
}

// Step 13: the local solution of the experiment at wavelength w and its fit.
void LocalSolution(CmwlXSet& set, int w) {
  CExperiment* x = set.ppmwlX[w];
  // An experiment without a solution vector, or whose equations were made for another species
  // count, is left as it is: the loops below would index its vector up to nMCDlist.
  if (!x || !x->MCDpNormalEquationsSolution || x->MCDNormalEquationnmws != nMCDlist) return;
  const int n = CmwlXSet::nMultiWLlist;
  std::vector<double> e(static_cast<size_t>(n) + 1, 0.0);
  std::vector<int> species(static_cast<size_t>(n) + 1, 0);
  MultiWLListExtinctions(w, e.data());
  MultiWLSpeciesOfList(species.data());
  // The variables are concentrations times ExtScale, so the factor divides that out while applying
  // the path length. With path length 1.2, ExtScale 1000, e[k] 500 and a solution value of 2, the
  // variable adds 1.2.
  const double Pf = x->Pathlength / set.ExtScale;
  double* local = x->MCDpNormalEquationsSolution;
  for (int i = 1; i <= nMCDlist; ++i) local[i] = 0;
  // Several variables can belong to one species, as when a grid point is carried by two
  // chromophores. Their signals add up in one entry, which is why the local solution is cleared
  // first.
  for (int k = 1; k <= n; ++k)
    local[species[k]] += Pf * e[k] * set.MultiWLpNormalEquationsSolution[k];
  MCDCalculateppAFit(*x);
}

}  // namespace

bool CmwlXSet::SolveGlobalSystem() {
  const int n = nMultiWLlistalloc;
  // The first solve uses the plain global system without constraint or regularisation.
  if (!MultiWLCholNNLS(ppMultiWLGlobMatrix, pMultiWLGlobInhomo)) {
    // Zeroed so that no half-finished solution stays in the set after a failure.
    for (int k = 1; k <= n; ++k) MultiWLpNormalEquationsSolution[k] = 0;
    return false;
  }
  MultiWLCurrentSOSQ = MultiWLCalculateSOSQ();
  if (!bWithMultWLTotalConcReg) {
    // The _MC system must be filled even without a constraint, because the regularised system is
    // built from it further down.
    MultiWLCopyNormalSystem(n, ppMultiWLGlobMatrix, pMultiWLGlobInhomo, ppMultiWLGlobMatrix_MC,
                     pMultiWLGlobInhomo_MC);
  } else {
    // The terms go in at the current weight before any search. AutoAdjustWLTotalConcRegularization
    // returns early inside a fit's evaluation or when its own first solve fails, and this _MC
    // system then stays in use; otherwise it builds a new one.
    AddTotalConcConstraintsToGlobalMultiWLMatrix(dMultiWLTotalConcRegAlpha);
    if (bAutoAdjustWLTotalConcRegAlpha || bAutoAdjustWLTotalConcTolerance) {
      dMultiWLTotalConcRegAlpha = -1;
      AutoAdjustWLTotalConcRegularization();
    }
  }
  // After an interrupt the current solution is kept and true is returned, so the caller has to
  // test BKBINTERRUPT itself. A key that stopped the weight search does not count here, since that
  // search clears the flag.
  if (!BKBINTERRUPT) {
    MWLMakePriorProb();
    MWLMapPrior();
    // The regularisation search is left out inside a fit's evaluation, and when there are no grid
    // points to smooth.
    if (MCDWithTikhReg && !bInMCDOpt && MultiWLSegmentsHavePoints()) {
      MultiWLContiRegularization();
    } else {
      // Weight 0 puts no weight on the second-derivative terms, so this solves the global system
      // plus any constraint terms held in _MC.
      MultiWLMakeRegularizedNormalMatrix_MC(0);
      if (!MultiWLCholNNLS(ppMultiWLGlobAlphaRegMatrix, pMultiWLGlobAlphaRegInhomo)) {
        for (int k = 1; k <= n; ++k) MultiWLpNormalEquationsSolution[k] = 0;
        return false;
      }
      // Measured on the copies taken after assembly, so the value is the misfit to the data and
      // does not include the constraint penalty.
      MultiWLCurrentSOSQ = MultiWLCalculateSOSQ();
    }
  }
  return true;
}

void CmwlXSet::RunMultiWLXSet(platform::AppWindow* window) {
  // Also clears the earlier results, so each early return below leaves a set whose concentrations
  // are zero.
  AllocateMultiWLGlobalData();
  const int n = nMultiWLlistalloc;
  if (n <= 0 || ExtScale == 0) return;
  for (int w = 1; w <= NMULTIWLVEL; ++w)
    if (!ppmwlX[w]) return;
  {
    // The inner block limits how long the context is held: it is given back before the interrupt
    // message and before results are copied out.
    MCDHeldContext dc(window);
    for (int w = 1; w <= NMULTIWLVEL; ++w) {
      CExperiment* x = ppmwlX[w];
      PrepareMultiWLContiDiscLocal(*x, window);
      AllocateMultiWLLocMatrices(*x, n, NMULTIWLVEL, NMWLCONT1, NMWLCONT2, NMWLCONT3);
      MakeLocalExtinctionMatrix(*x, w, ExtScale);
    }
    // Every experiment's species equations must match the list (a failed Lamm step leaves them out).
    for (int w = 1; w <= NMULTIWLVEL; ++w)
      if (ppmwlX[w]->MCDNormalEquationnmws != nMCDlist || !ppmwlX[w]->MCDppNormalEquationsMatrix)
        return;
    if (bWithMultWLTotalConcReg) {
      if (bExtInChromMultiplesDisc[1] == 0 && !bExtInChromophoreMultiples) {
        bWithMultWLTotalConcReg = false;
        platform::MessageBox(
            "switching Total Conc constraints off (needs species chromophores in multiples of ext coeffs)",
            "ERROR");
      } else if (!MakeTotalConcContributionsWeights()) {
        // This is a global switch, not a field of the set, so the constraint stays off for sets
        // solved later until something turns it on again.
        bWithMultWLTotalConcReg = false;
        platform::MessageBox("switching Total Conc constraints off", "ERROR");
      }
      if (MCDWithTikhReg && !bAutoAdjustWLTotalConcTolerance)
        platform::MessageBox(
            "chisquare adjustment of both Tikhonov and MC regularization problematic, using MC then Tikh",
            "ERROR");
    }
    // Needs the extinction matrices and matching species equations of every experiment, so it
    // follows the loops that make and check them.
    MakeGlobalMultiWLMatrix();
    if (!SolveGlobalSystem()) return;
  }
  // Leaving here skips the scale-back, so the concentration arrays keep the zeros they were
  // allocated with.
  if (BKBINTERRUPT) {
    SayMultiWLSetInterrupted();
    return;
  }
  MultiWLScaleBack(*this);
  if (bWithMultWLTotalConcReg) ReportChromophoreTotalConc();
  // Runs after the scale-back that fills the rows and before ShowInExperiments, so the experiments
  // display densities when normalisation is on. LocalSolution reads the unscaled solution vector
  // and is not affected.
  if (MCDbNormalize) MultiWLContiNormalization();
  ShowInExperiments(*this);
  for (int w = 1; w <= NMULTIWLVEL; ++w) LocalSolution(*this, w);
}
