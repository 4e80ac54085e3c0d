// Storage of the hybrid distributions per experiment: the species signals with their
// coefficient lists, update flags and concentration vectors (one block), the normal equations
// with averages and solver work arrays (one block), and the global system (one block). Each
// block is zero-filled and carved into 1-based rows; the record keeps it behind its handle.
//
// Releasing the signals through the record (FreeMCDLammFitData, which the record's destructor
// calls) releases the normal equations and the global system as well, so that no block outlives
// its experiment; a block is sized only after the memory estimate of the set's storage for that
// many species fits the budget (evaluation/storage_estimate.h): a resolution of 1e9 would
// allocate for minutes and end in an uncaught std::bad_alloc.
#include <cstddef>
#include <vector>

#include "evaluation/hybrid_normal_equations.h"
#include "evaluation/normal_equations_storage.h"
#include "evaluation/storage_estimate.h"
#include "experiment/experiment.h"
#include "numeric/messages.h"

namespace {

using ne_storage::Carver;
using ne_storage::Count;
using ne_storage::NewBlock;

struct HybridSignalBlock {
  ne_storage::SpeciesSignals signals;
  std::vector<double> lists;     // the four coefficient lists
  std::vector<int> update;
  std::vector<float> concs;      // concentration and prior vectors
};

struct HybridEquationBlock {
  std::vector<double> data;
  std::vector<double*> rowTables;
  std::vector<int> pset;
};

struct HybridGlobalBlock {
  std::vector<double> data;
  std::vector<double*> rowTables;
};

void ReleaseSignals(CExperiment& x) {
  delete static_cast<HybridSignalBlock*>(x.hMCDArrays);
  x.hMCDArrays = nullptr;
  x.pppAMCDLammFitData = nullptr;
  x.MCDlocSlist = x.MCDlocDlist = x.ExpCondMCDlocSlist = x.ExpCondMCDlocDlist = nullptr;
  x.MCDupdate = nullptr;
  x.MCDlocDiscConcs = x.MCDlocCont1Concs = x.MCDlocCont2Concs = x.MCDlocCont3Concs = nullptr;
  x.LocMultiWLDiscConcs = x.LocMultiWLCont1Concs = x.LocMultiWLCont2Concs =
      x.LocMultiWLCont3Concs = nullptr;
  x.LocMultiWLPrior1 = x.LocMultiWLPrior2 = x.LocMultiWLPrior3 = nullptr;
  x.MCDLammFitnmws = 0;
  x.allocdisc = x.alloccont1 = x.alloccont2 = x.alloccont3 = 0;
  x.MCDAmountsSolved = false;
}

}  // namespace

bool bMCDSignalAllocationFails = false;

void CExperiment::FreeMCDLammFitData() {
  ReleaseSignals(*this);
  MCDFreeNormalEquationData(*this);
  MCDFreeGlobNormalEquationData(*this);
}

bool AllocateMCDLammFitData(CExperiment* x, int nmws, int ndiscrete, int ncont1, int ncont2,
                            int ncont3) {
  if (!x) return false;
  ReleaseSignals(*x);
  if (bMCDSignalAllocationFails) return false;
  if (nmws < 1) return true;
  if (!HybridStorageFits(nmws, x)) return false;
  const size_t M = Count(nmws);
  const size_t K = Count(ndiscrete), C1 = Count(ncont1), C2 = Count(ncont2), C3 = Count(ncont3);
  auto* block = NewBlock<HybridSignalBlock>([&](HybridSignalBlock& b) {
    b.signals.Size(M, Count(x->NFILES), Count(x->nCommonGrid));
    b.lists.assign(4 * (M + 1), 0.0);
    b.update.assign(M + 1, 1);
    // Discrete and segment concentrations, twice (hybrid and multi-wavelength), and the priors.
    b.concs.assign(2 * (K + C1 + C2 + C3 + 4) + (C1 + C2 + C3 + 3), 0.0f);
  });
  if (!block) return false;
  Carver<double> lists{block->lists.data()};
  x->MCDlocSlist = lists.take(M + 1);
  x->MCDlocDlist = lists.take(M + 1);
  x->ExpCondMCDlocSlist = lists.take(M + 1);
  x->ExpCondMCDlocDlist = lists.take(M + 1);
  x->MCDupdate = block->update.data();
  Carver<float> c{block->concs.data()};
  auto vec = [&c](size_t n) -> float* { return n > 0 ? c.take(n + 1) : nullptr; };
  x->MCDlocDiscConcs = vec(K);
  x->MCDlocCont1Concs = vec(C1);
  x->MCDlocCont2Concs = vec(C2);
  x->MCDlocCont3Concs = vec(C3);
  x->LocMultiWLDiscConcs = vec(K);
  x->LocMultiWLCont1Concs = vec(C1);
  x->LocMultiWLCont2Concs = vec(C2);
  x->LocMultiWLCont3Concs = vec(C3);
  x->LocMultiWLPrior1 = C1 > 0 ? c.take(C1 + 1) : nullptr;
  x->LocMultiWLPrior2 = C2 > 0 ? c.take(C2 + 1) : nullptr;
  x->LocMultiWLPrior3 = C3 > 0 ? c.take(C3 + 1) : nullptr;
  x->hMCDArrays = block;
  x->pppAMCDLammFitData = block->signals.species.data();
  x->MCDLammFitnmws = nmws;
  x->allocdisc = static_cast<int>(K);
  x->alloccont1 = static_cast<int>(C1);
  x->alloccont2 = static_cast<int>(C2);
  x->alloccont3 = static_cast<int>(C3);
  x->MCDAmountsSolved = false;
  return true;
}

bool MCDAllocateNormalEquationData(CExperiment* x, int nmws) {
  if (!x) return false;
  MCDFreeNormalEquationData(*x);
  if (nmws < 1) return true;
  if (!HybridStorageFits(nmws, x)) return false;
  const size_t M = Count(nmws), S = Count(x->NFILES), N = Count(x->nCommonGrid);
  // Five M x M matrices, seven M vectors, scan and radial averages of every species, four
  // averages of the data and of the noise, the grand averages.
  const size_t square = (M + 1) * (M + 1);
  const size_t total = 5 * square + 7 * (M + 1) + (M + 1) * (S + 1) + (M + 1) * (N + 1) +
                       2 * (S + 1) + 2 * (N + 1) + (M + 1);
  auto* block = NewBlock<HybridEquationBlock>([&](HybridEquationBlock& b) {
    b.data.assign(total, 0.0);
    b.rowTables.assign(7 * (M + 1), nullptr);
    b.pset.assign(M + 1, 0);
  });
  if (!block) {
    ErrorMessage("could not allocate normal equation arrays, increase memory or take fewer scans",
                 0);
    return false;
  }
  Carver<double> d{block->data.data()};
  double** tables = block->rowTables.data();
  auto matrix = [&](size_t rows, size_t cols) {
    double** t = tables;
    tables += M + 1;
    for (size_t r = 0; r <= rows; ++r) t[r] = d.take(cols + 1);
    return t;
  };
  x->MCDppNormalEquationsMatrix = matrix(M, M);
  x->MCDppAlphaNormalMatrix = matrix(M, M);
  x->MCDNNLStestmatrix = matrix(M, M);
  x->MCDppNormalEquationsMatrix2 = matrix(M, M);
  x->MCDppAlphaNormalMatrix2 = matrix(M, M);
  x->ppAMCDLammFitScanAverage = matrix(M, S);
  x->ppAMCDLammFitRadAverage = matrix(M, N);
  x->MCDpNormalEquationsInhomo = d.take(M + 1);
  x->MCDpNormalEquationsSolution = d.take(M + 1);
  x->MCDNNLSgradient = d.take(M + 1);
  x->MCDNNLStestb = d.take(M + 1);
  x->MCDNNLScholdiag = d.take(M + 1);
  x->MCDNNLScholsol = d.take(M + 1);
  x->MCDNNLStestsol = d.take(M + 1);
  x->pNEMCDScanAvgData = d.take(S + 1);
  x->PBMCDNormalEquationTIScanAvgs = d.take(S + 1);
  x->pNEMCDRadAvgData = d.take(N + 1);
  x->PBMCDNormalEquationRIRadAvgs = d.take(N + 1);
  x->pMCDLammScanRadAverages = d.take(M + 1);
  x->MCDNNLSpset = block->pset.data();
  x->hMCDNormalEquations = block;
  x->MCDNormalEquationnmws = nmws;
  x->NEMCDScanRadAvgData = x->MCDNormalEquationSumSquareData = x->MCDNormalEquationSumData = 0;
  x->MCDNEntot = 0;
  return true;
}

void MCDFreeNormalEquationData(CExperiment& x) {
  delete static_cast<HybridEquationBlock*>(x.hMCDNormalEquations);
  x.hMCDNormalEquations = nullptr;
  x.MCDppNormalEquationsMatrix = x.MCDppAlphaNormalMatrix = x.MCDNNLStestmatrix = nullptr;
  x.MCDppNormalEquationsMatrix2 = x.MCDppAlphaNormalMatrix2 = nullptr;
  x.ppAMCDLammFitScanAverage = x.ppAMCDLammFitRadAverage = nullptr;
  x.MCDpNormalEquationsInhomo = x.MCDpNormalEquationsSolution = x.MCDNNLSgradient = nullptr;
  x.MCDNNLStestb = x.MCDNNLScholdiag = x.MCDNNLScholsol = x.MCDNNLStestsol = nullptr;
  x.pNEMCDScanAvgData = x.PBMCDNormalEquationTIScanAvgs = nullptr;
  x.pNEMCDRadAvgData = x.PBMCDNormalEquationRIRadAvgs = x.pMCDLammScanRadAverages = nullptr;
  x.MCDNNLSpset = nullptr;
  x.MCDNormalEquationnmws = 0;
}

bool MCDAllocateGlobNormalEquationData(CExperiment& x, int nmws) {
  MCDFreeGlobNormalEquationData(x);
  if (nmws >= 1 && !HybridStorageFits(nmws, &x)) return false;
  const size_t M = Count(nmws);
  auto* block = nmws < 1 ? nullptr : NewBlock<HybridGlobalBlock>([&](HybridGlobalBlock& b) {
    b.data.assign(2 * (M + 1) * (M + 1) + 2 * (M + 1), 0.0);
    b.rowTables.assign(2 * (M + 1), nullptr);
  });
  if (!block) {
    ErrorMessage("could not allocate global normal equation arrays", 0);
    return false;
  }
  Carver<double> d{block->data.data()};
  for (size_t r = 0; r < 2 * (M + 1); ++r) block->rowTables[r] = d.take(M + 1);
  x.MCDppGlobNormalEquationsMatrix = block->rowTables.data();
  x.MCDppAlphaGlobNormalMatrix = block->rowTables.data() + (M + 1);
  x.MCDpGlobNormalEquationsInhomo = d.take(M + 1);
  x.MCDpGlobNormalEquationsSolution = d.take(M + 1);
  x.hMCDGlobNormalEquations = block;
  x.MCDGlobNormalEquationnmws = nmws;
  return true;
}

void MCDFreeGlobNormalEquationData(CExperiment& x) {
  delete static_cast<HybridGlobalBlock*>(x.hMCDGlobNormalEquations);
  x.hMCDGlobNormalEquations = nullptr;
  x.MCDppGlobNormalEquationsMatrix = x.MCDppAlphaGlobNormalMatrix = nullptr;
  x.MCDpGlobNormalEquationsInhomo = x.MCDpGlobNormalEquationsSolution = nullptr;
  x.MCDGlobNormalEquationnmws = 0;
}
