// Storage of the normal equations of continuous distributions: the unit signals of the grid
// species (one float block) and the normal equations with the averages (one double block), each
// zero-filled and carved into 1-based rows; the blocks hide behind the record's handles. A block
// is sized only after the estimate of the set's storage fits the memory budget.
#include "evaluation/normal_equations_storage.h"

#include <cstddef>
#include <string>
#include <vector>

#include "evaluation/storage_estimate.h"
#include "experiment/experiment.h"
#include "numeric/messages.h"

namespace {

using ne_storage::Count;

// All double arrays of the normal equations in one block, with the row tables.
struct NormalEquationBlock {
  std::vector<double> data;
  std::vector<double*> matrixRows, scanRows, radRows;
};

// The set's storage for n species within the memory budget; else its refusal, once per command.
bool ContiStorageFits(int n, const CExperiment* x) {
  const std::string why = DistributionMemoryRefusal(ContiSetBytes(n, x), n);
  if (why.empty()) return true;
  ErrorMessageOnce(why);
  return false;
}

}  // namespace

bool CExperiment::AllocateContiLammFitData(int nmws) {
  FreeContiLammFitData();
  if (nmws < 1) return false;
  if (!ContiStorageFits(nmws, this)) return false;
  auto* block = ne_storage::NewBlock<ne_storage::SpeciesSignals>(
      [&](ne_storage::SpeciesSignals& b) { b.Size(Count(nmws), Count(NFILES), Count(nCommonGrid)); });
  if (!block) return false;
  hContiArrays = block;
  pppAContiLammFitData = block->species.data();
  ContiLammFitnmws = nmws;
  return true;
}

void CExperiment::FreeContiLammFitData() {
  delete static_cast<ne_storage::SpeciesSignals*>(hContiArrays);
  hContiArrays = nullptr;
  pppAContiLammFitData = nullptr;
  ContiLammFitnmws = 0;
}

bool CExperiment::AllocateNormalEquationData(int nmws) {
  FreeNormalEquationData();
  if (nmws >= 1 && !ContiStorageFits(nmws, this)) return false;
  const size_t M = Count(nmws), S = Count(NFILES), N = Count(nCommonGrid);
  // Matrix M x M, b, solution, scan averages M x S, radial averages M x N, data scan and radial
  // averages, species grand averages; each 1-based with a spare slot 0.
  const size_t total = (M + 1) * (M + 1) + 2 * (M + 1) + (M + 1) * (S + 1) + (M + 1) * (N + 1) +
                       (S + 1) + (N + 1) + (M + 1);
  auto size = [&](NormalEquationBlock& b) {
    b.data.assign(total, 0.0);
    b.matrixRows.assign(M + 1, nullptr);
    b.scanRows.assign(M + 1, nullptr);
    b.radRows.assign(M + 1, nullptr);
  };
  auto* block = nmws < 1 ? nullptr : ne_storage::NewBlock<NormalEquationBlock>(size);
  if (!block) {
    ErrorMessage("could not allocate normal equation arrays, increase memory or take fewer scans",
                 0);
    return false;
  }
  ne_storage::Carver<double> d{block->data.data()};
  for (size_t m = 0; m <= M; ++m) block->matrixRows[m] = d.take(M + 1);
  pNormalEquationsInhomo = d.take(M + 1);
  pNormalEquationsSolution = d.take(M + 1);
  for (size_t m = 0; m <= M; ++m) block->scanRows[m] = d.take(S + 1);
  for (size_t m = 0; m <= M; ++m) block->radRows[m] = d.take(N + 1);
  pNEScanAvgData = d.take(S + 1);
  pNERadAvgData = d.take(N + 1);
  pLammScanRadAverages = d.take(M + 1);
  ppNormalEquationsMatrix = block->matrixRows.data();
  ppAContiLammFitScanAverage = block->scanRows.data();
  ppAContiLammFitRadAverage = block->radRows.data();
  hNormalEquations = block;
  NormalEquationnmws = nmws;
  NormalEquationSumSquareData = NormalEquationSumData = NEntot = NEScanRadAvgData = 0;
  return true;
}

void CExperiment::FreeNormalEquationData() {
  delete static_cast<NormalEquationBlock*>(hNormalEquations);
  hNormalEquations = nullptr;
  ppNormalEquationsMatrix = nullptr;
  pNormalEquationsInhomo = nullptr;
  pNormalEquationsSolution = nullptr;
  ppAContiLammFitScanAverage = nullptr;
  ppAContiLammFitRadAverage = nullptr;
  pNEScanAvgData = nullptr;
  pNERadAvgData = nullptr;
  pLammScanRadAverages = nullptr;
  NormalEquationnmws = 0;
}
