// Storage of the normal equations of continuous distributions: the unit signals of the grid
// species (one float block) and the normal equations with the averages (one double block), each
// zero-filled and carved into 1-based rows; the blocks hide behind the record's handles.
#include <cstddef>
#include <new>
#include <vector>

#include "experiment/experiment.h"
#include "numeric/messages.h"

namespace {

// The unit signals: species m, scan f is a run of N + 1 floats (element 0 unused).
struct ContiSignalBlock {
  std::vector<float> data;
  std::vector<float*> rows;      // [m * (S + 1) + f]
  std::vector<float**> species;  // [m]
};

// All double arrays of the normal equations in one block, with the row tables.
struct NormalEquationBlock {
  std::vector<double> data;
  std::vector<double*> matrixRows, scanRows, radRows;
};

}  // namespace

bool CExperiment::AllocateContiLammFitData(int nmws) {
  FreeContiLammFitData();
  if (nmws < 1) return false;
  const size_t M = static_cast<size_t>(nmws);
  const size_t S = static_cast<size_t>(NFILES > 0 ? NFILES : 0);
  const size_t N1 = static_cast<size_t>(nCommonGrid > 0 ? nCommonGrid : 0) + 1;
  auto* block = new (std::nothrow) ContiSignalBlock;
  if (!block) return false;
  try {
    block->data.assign(M * S * N1, 0.0f);
    block->rows.assign((M + 1) * (S + 1), nullptr);
    block->species.assign(M + 1, nullptr);
  } catch (const std::bad_alloc&) {
    delete block;
    return false;
  }
  for (size_t m = 1; m <= M; ++m) {
    float** table = &block->rows[m * (S + 1)];
    for (size_t f = 1; f <= S; ++f) table[f] = &block->data[((m - 1) * S + (f - 1)) * N1];
    block->species[m] = table;
  }
  hContiArrays = block;
  pppAContiLammFitData = block->species.data();
  ContiLammFitnmws = nmws;
  return true;
}

void CExperiment::FreeContiLammFitData() {
  delete static_cast<ContiSignalBlock*>(hContiArrays);
  hContiArrays = nullptr;
  pppAContiLammFitData = nullptr;
  ContiLammFitnmws = 0;
}

bool CExperiment::AllocateNormalEquationData(int nmws) {
  FreeNormalEquationData();
  const size_t M = static_cast<size_t>(nmws > 0 ? nmws : 0);
  const size_t S = static_cast<size_t>(NFILES > 0 ? NFILES : 0);
  const size_t N = static_cast<size_t>(nCommonGrid > 0 ? nCommonGrid : 0);
  // Matrix M x M, b, solution, scan averages M x S, radial averages M x N, data scan and radial
  // averages, species grand averages; each 1-based with a spare slot 0.
  const size_t total = (M + 1) * (M + 1) + 2 * (M + 1) + (M + 1) * (S + 1) + (M + 1) * (N + 1) +
                       (S + 1) + (N + 1) + (M + 1);
  auto* block = nmws > 0 ? new (std::nothrow) NormalEquationBlock : nullptr;
  if (block) {
    try {
      block->data.assign(total, 0.0);
      block->matrixRows.assign(M + 1, nullptr);
      block->scanRows.assign(M + 1, nullptr);
      block->radRows.assign(M + 1, nullptr);
    } catch (const std::bad_alloc&) {
      delete block;
      block = nullptr;
    }
  }
  if (!block) {
    ErrorMessage("could not allocate normal equation arrays, increase memory or take fewer scans",
                 0);
    return false;
  }
  double* p = block->data.data();
  auto take = [&p](size_t count) {
    double* start = p;
    p += count;
    return start;
  };
  for (size_t m = 0; m <= M; ++m) block->matrixRows[m] = take(M + 1);
  pNormalEquationsInhomo = take(M + 1);
  pNormalEquationsSolution = take(M + 1);
  for (size_t m = 0; m <= M; ++m) block->scanRows[m] = take(S + 1);
  for (size_t m = 0; m <= M; ++m) block->radRows[m] = take(N + 1);
  pNEScanAvgData = take(S + 1);
  pNERadAvgData = take(N + 1);
  pLammScanRadAverages = take(M + 1);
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
