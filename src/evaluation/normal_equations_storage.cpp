// Storage of the normal equations of continuous distributions: the unit signals of the grid
// species (one float block) and the normal equations with the averages (one double block), each
// zero-filled and carved into 1-based rows; the blocks hide behind the record's handles. A block
// is sized only after the estimate of the set's storage fits the memory budget.
//
// A freed block of unit signals is kept as a spare for the next run of the same size (a fit runs
// the distribution again and again: a new block would be faulted in page by page every time); it
// is zero-filled again when taken. A block of another size lets the spares go first.
#include "evaluation/normal_equations_storage.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "evaluation/normal_equations.h"
#include "evaluation/storage_estimate.h"
#include "evaluation/worker_threads.h"
#include "experiment/experiment.h"
#include "numeric/memory_budget.h"
#include "numeric/messages.h"

namespace {

using ne_storage::Count;

// All double arrays of the normal equations in one block, with the row tables.
struct NormalEquationBlock {
  std::vector<double> data;
  std::vector<double*> matrixRows, scanRows, radRows;
};

// The set's storage for n species within the memory budget (or estimated already by the run
// that allocates it); else its refusal, once per command.
bool ContiStorageFits(int n, const CExperiment* x) {
  if (ContiStorageIsEstimated()) return true;
  const std::string why = DistributionMemoryRefusal(ContiSetBytes(n, x), n);
  if (why.empty()) return true;
  RefuseForMemory(why);
  return false;
}

// v[0..n) set to zeros, in slices on the worker threads where they are on.
void ZeroFill(float* v, size_t n) {
  constexpr size_t kSlice = size_t(1) << 20;
  const size_t slices = (n + kSlice - 1) / kSlice;
  const int threads = std::min<int>(NormalEquationThreads(), static_cast<int>(slices));
  if (threads <= 1) {
    std::fill(v, v + n, 0.0f);
    return;
  }
  std::atomic<size_t> next{0};
  workers::RunWorkers(threads, [&](int) {
    for (size_t k = next.fetch_add(1); k < slices; k = next.fetch_add(1))
      std::fill(v + k * kSlice, v + std::min(n, (k + 1) * kSlice), 0.0f);
  });
}

// Freed blocks of unit signals with their sizes, kept for the next run.
class SpareSignals {
 public:
  // A spare of M species, S scans and N points, zero-filled; null when none.
  ne_storage::SpeciesSignals* Take(size_t M, size_t S, size_t N) {
    ne_storage::SpeciesSignals* block = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (size_t k = 0; k < spares_.size() && !block; ++k) {
        const Spare& s = spares_[k];
        if (s.M != M || s.S != S || s.N != N) continue;
        block = spares_[k].block.release();
        spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(k));
      }
      if (!block) spares_.clear();  // another size: the memory goes back before a new block
    }
    if (block) ZeroFill(block->data.get(), block->count);
    return block;
  }
  // Bytes the spares hold.
  double Bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    double bytes = 0;
    for (const Spare& s : spares_)
      bytes += sizeof(float) * double(s.block->count) +
               sizeof(void*) * double(s.block->rows.size() + s.block->species.size());
    return bytes;
  }
  // The block's sizes are those it was carved for.
  void Keep(ne_storage::SpeciesSignals* block) {
    std::unique_ptr<ne_storage::SpeciesSignals> owned(block);
    const size_t M = block->species.size() - 1, S = block->rows.size() / (M + 1) - 1;
    if (M == 0 || S == 0) return;
    const size_t N = block->count / (M * S) - 1;
    std::lock_guard<std::mutex> lock(mutex_);
    if (spares_.size() < kMaxSpares) spares_.push_back({std::move(owned), M, S, N});
  }

 private:
  static constexpr size_t kMaxSpares = 8;
  struct Spare {
    std::unique_ptr<ne_storage::SpeciesSignals> block;
    size_t M, S, N;
  };
  std::mutex mutex_;
  std::vector<Spare> spares_;
};
// Never destroyed: experiments freed during the program's exit still hand their blocks back.
SpareSignals& TheSpareSignals() {
  static SpareSignals* const spares = new SpareSignals;
  return *spares;
}

}  // namespace

double SpareContiSignalBytes() { return TheSpareSignals().Bytes(); }

bool CExperiment::AllocateContiLammFitData(int nmws) {
  FreeContiLammFitData();
  if (nmws < 1) return false;
  if (!ContiStorageFits(nmws, this)) return false;
  const size_t M = Count(nmws), S = Count(NFILES), N = Count(nCommonGrid);
  ne_storage::SpeciesSignals* block = TheSpareSignals().Take(M, S, N);
  if (!block)
    block = ne_storage::NewBlock<ne_storage::SpeciesSignals>(
        [&](ne_storage::SpeciesSignals& b) { b.Size(M, S, N); });
  if (!block) return false;
  hContiArrays = block;
  pppAContiLammFitData = block->species.data();
  ContiLammFitnmws = nmws;
  return true;
}

void CExperiment::FreeContiLammFitData() {
  if (hContiArrays) TheSpareSignals().Keep(static_cast<ne_storage::SpeciesSignals*>(hContiArrays));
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
