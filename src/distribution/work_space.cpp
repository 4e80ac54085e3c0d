// The work space of a global distribution run: allocation as a whole, release on every path;
// nothing is allocated when the estimate of the whole exceeds the memory budget (a message says
// so), so that a large grid is refused before gigabytes are allocated, not when one fails.
#include "distribution/work_space.h"

#include <memory>
#include <string>

#include "distribution/state.h"
#include "evaluation/storage_estimate.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/memory_budget.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "platform/dc.h"

namespace {

// Every double vector of the work space over 1..n, with its member pointer.
constexpr double* DistributionWorkSpace::*kVectors[] = {
    &DistributionWorkSpace::GlobDistSolution,
    &DistributionWorkSpace::pGlobalNormalEquationsInhomo,
    &DistributionWorkSpace::pGlobalNormalEquationsSolution,
    &DistributionWorkSpace::NNLSgradient,
    &DistributionWorkSpace::NNLStestb,
    &DistributionWorkSpace::NNLScholdiag,
    &DistributionWorkSpace::NNLScholsol,
    &DistributionWorkSpace::NNLStestsol,
    &DistributionWorkSpace::MLGradientBeta,
    &DistributionWorkSpace::MLlogsolution,
    &DistributionWorkSpace::MLmrqtmpchol1,
    &DistributionWorkSpace::MLmrqatry,
    &DistributionWorkSpace::MLmrqda,
    &DistributionWorkSpace::MaxEntMrqOneda,
    &DistributionWorkSpace::Temp2fsigmavec,
    &DistributionWorkSpace::MLdisttmp,
    &DistributionWorkSpace::MLsofarbestdist,
};
// The vectors over the amplitude slots.
constexpr double* DistributionWorkSpace::*kSlotVectors[] = {
    &DistributionWorkSpace::ExperimentAmplitudes,
    &DistributionWorkSpace::testAmplitudes,
    &DistributionWorkSpace::sumsummmuffsigma,
};
// The n x n matrices.
constexpr double** DistributionWorkSpace::*kMatrices[] = {
    &DistributionWorkSpace::ppGlobalNormalEquationsMatrix,
    &DistributionWorkSpace::ppAlphaNormalMatrix,
    &DistributionWorkSpace::ppSquareSecondDerivMatrix,
    &DistributionWorkSpace::NNLStestmatrix,
    &DistributionWorkSpace::MLCurvatureAlpha,
    &DistributionWorkSpace::MLmrqcovar,
};
constexpr int* DistributionWorkSpace::*kIntVectors[] = {
    &DistributionWorkSpace::NNLSpset,
    &DistributionWorkSpace::MLigooddirections,
    &DistributionWorkSpace::MLsubspacedimensions,
};

void ZeroMatrix(double** m, int rows, int cols) {
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) m[i][j] = 0;
}

std::unique_ptr<DistributionWorkSpace> theWorkSpace;

}  // namespace

bool DistributionWorkSpace::Allocate(int nPoints, int nExperiments, int nSlots,
                                     CExperiment** mapped) {
  Free();
  if (nPoints < 1 || nExperiments < 1) return false;
  n = nPoints;
  iMappedMaxExp = nExperiments;
  ppMappedExperiments = mapped;
  slots = nSlots < nExperiments ? nExperiments : nSlots;
  for (auto v : kVectors) this->*v = dvector(1, n);
  for (auto v : kSlotVectors) this->*v = dvector(1, slots);
  for (auto m : kMatrices) {
    this->*m = dmatrix(1, n, 1, n);
    ZeroMatrix(this->*m, n, n);
  }
  for (auto v : kIntVectors) this->*v = ivector(1, n);
  ExpAmpGradient = dmatrix(1, slots, 1, n);
  ZeroMatrix(ExpAmpGradient, slots, n);
  GlobalNPoints = GlobalNormalEquationsSumSquareData = 0;
  s = DistributionSolverState{};
  owned_ = true;
  return true;
}

void DistributionWorkSpace::Free() {
  hdcnormEQ = nullptr;
  if (!owned_) return;
  for (auto v : kVectors) {
    free_dvector(this->*v, 1, n);
    this->*v = nullptr;
  }
  for (auto v : kSlotVectors) {
    free_dvector(this->*v, 1, slots);
    this->*v = nullptr;
  }
  for (auto m : kMatrices) {
    free_dmatrix(this->*m, 1, n, 1, n);
    this->*m = nullptr;
  }
  for (auto v : kIntVectors) {
    free_ivector(this->*v, 1, n);
    this->*v = nullptr;
  }
  free_dmatrix(ExpAmpGradient, 1, slots, 1, n);
  ExpAmpGradient = nullptr;
  ppMappedExperiments = nullptr;
  n = iMappedMaxExp = slots = 0;
  MLfactor.Clear();
  MLblocked = MLBlockedSystem();
  MLExpProducts = std::vector<double>();
  MLPendingAmplitudes = std::vector<double>();
  MLGlobalSystemPending = false;
  owned_ = false;
}

DistributionWorkSpace* TheDistributionWorkSpace() { return theWorkSpace.get(); }

// Walks the experiment set rather than the mapping: an experiment removed since the run took
// its storage with it, and its mapped pointer is stale.
void FreeDistributionWorkSpace() {
  for (int slot = 1; slot <= iMaxExp; ++slot) {
    if (CExperiment* x = ExperimentInSlot(slot)) {
      x->FreeContiLammFitData();
      x->FreeNormalEquationData();
    }
  }
  theWorkSpace.reset();
  bDistributionWorkSpaceAllocated = false;
}

void ForgetDistributionWorkSpace() {
  theWorkSpace.reset();
  bDistributionWorkSpaceAllocated = false;
}

bool DistributionWorkSpaceStillBound() {
  DistributionWorkSpace* w = theWorkSpace.get();
  if (!w || w->iMappedMaxExp != iMappedMaxExp ||
      w->ppMappedExperiments != ppMappedExperiments.data())
    return false;
  for (int e = 1; e <= w->iMappedMaxExp; ++e) {
    const CExperiment* mapped = e < static_cast<int>(ppMappedExperiments.size())
                                    ? ppMappedExperiments[e]
                                    : nullptr;
    bool present = false;
    for (int slot = 1; slot <= iMaxExp && !present; ++slot)
      present = mapped && ExperimentInSlot(slot) == mapped;
    if (!present || mapped->NormalEquationnmws != w->n) return false;
  }
  return true;
}

std::string DistributionRunMemoryRefusal(double n) {
  // A kept work space is released before the new one is made, and the signal blocks kept from
  // earlier runs are taken again or released: their room counts.
  const double kept = theWorkSpace ? ContiSetBytes(theWorkSpace->n) : 0;
  return DistributionMemoryRefusal(ContiSetBytes(n), n, kept + SpareContiSignalBytes());
}

bool AllocateDistributionWorkSpace() {
  const int n = nDistribSpecies;
  const int E = iMappedMaxExp;
  if (n < 1 || E < 1 || static_cast<int>(ppMappedExperiments.size()) <= E) return false;
  // Everything of the run within the memory budget, or nothing allocated and nothing released
  // (one message): the kept work space of the last run stays.
  const std::string tooLarge = DistributionRunMemoryRefusal(n);
  if (!tooLarge.empty()) {
    RefuseForMemory(tooLarge);
    return false;
  }
  if (theWorkSpace || bDistributionWorkSpaceAllocated) FreeDistributionWorkSpace();
  // The per-experiment blocks are within this estimate: not refused one by one as they fill it.
  const ContiStorageEstimated estimated;
  for (int e = 1; e <= E; ++e) {
    CExperiment* x = ppMappedExperiments[e];
    if (!x || !x->AllocateContiLammFitData(n) || !x->AllocateNormalEquationData(n)) {
      FreeDistributionWorkSpace();
      return false;
    }
  }
  auto w = std::make_unique<DistributionWorkSpace>();
  if (!w->Allocate(n, E, iMaxExp, ppMappedExperiments.data())) {
    FreeDistributionWorkSpace();
    return false;
  }
  theWorkSpace = std::move(w);
  bDistributionWorkSpaceAllocated = true;
  return true;
}

void DrawDistributionText(DistributionWorkSpace& w, int x, int y, const char* text) {
  if (w.hdcnormEQ) w.hdcnormEQ->TextOut(x, y, text);
}
