// Work storage of the global-state solvers (see the header for its rules).
#include "globalsolver/work_storage.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <new>
#include <stdexcept>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "kinetics/state.h"
#include "model/state.h"

namespace {

// One block per vector: indexes 0 to 13 serve the Single entries of kViews, and index 14 is the
// trial profile used when there is no coefficient block. A new Single view needs a higher count,
// and the last index must stay free for that profile.
constexpr int kSingleVectors = 15;       // fourteen single vectors and the own trial profile
constexpr int kMassVectors = 4;          // bup, bdiag, bsub, betspeed
constexpr int kMovingHatVectors = 17;
constexpr int kCoefficientVectors = 17;  // srad, 14 element integrals, drad, TestFree
// Reaction block: three shared vectors, then 24 per species, in a block of 25 per species.
constexpr int kReactionLeadVectors = 3;
// The species vectors start after the three shared ones, so the highest index in use is 3 + 24 ×
// MAXSEDREACT − 1, which stays below this count.
constexpr int kReactionBlockVectors = 25 * (MAXSEDREACT + 1) + 3;

GlobalSolverState& S() { return TheGlobalSolverState(); }

// Zero-filled storage of count vectors of n + 1 doubles; false (block empty) when the size
// cannot be represented or had.
bool MakeBlock(std::vector<double>& block, int n, int count) {
  // Clearing first means that a refusal by the checks below leaves an empty block, which VectorOf
  // turns into a null pointer.
  block.clear();
  if (n < 2 || n > kMaxGridNodes || count < 1) return false;
  // One element more than n, because the solvers index nodes 1..n; element 0 of each vector is
  // padding.
  const size_t per = size_t(n) + 1;
  // Dividing the limit instead of multiplying the sizes keeps the test itself from overflowing.
  if (per > block.max_size() / size_t(count)) return false;
  try {
    block.assign(per * size_t(count), 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Start of vector q in a block made for the same n. With n = 100 and q = 2 it is element 202, so
// node 1 lies at 203 and node 100 at 302. A different n would shift every vector after the first.
double* VectorOf(std::vector<double>& block, int n, int q) {
  return block.empty() ? nullptr : block.data() + size_t(q) * (size_t(n) + 1);
}

// Tells whether the model in force needs the coefficient block. The flags are read when the
// storage is allocated; switching a model on later adds no block until the storage is released and
// allocated again.
bool CoefficientModel() {
  return bHomoNAssoc || bIASingleSpec || bConfChangeKin || bMonoDimer || bMonoTrimer ||
         bMonoDimerTetramer || bMonoMmerNmer || bMonoTetraOctamer || b2StepIsodesmic ||
         bNonIdealSedimentation;
}

// Every view of the work blocks, in one table: the block it lies in and its place there.
enum class Block { Single, Mass, MovingHat, Coefficient };
// Joins a pointer member of the solver state to its storage. For Block::Single, q picks the block
// in singleBlocks; for the other kinds it is the vector's place inside the one shared block.
struct View {
  double* GlobalSolverState::*member;
  Block block;
  int q;
};
// The q values of a kind must be distinct and below its vector count, or two views share memory or
// point past the block. A view added here is also reset to null on release.
constexpr View kViews[] = {
    {&GlobalSolverState::Free, Block::Single, 0},
    {&GlobalSolverState::Grid, Block::Single, 1},
    {&GlobalSolverState::OldFree, Block::Single, 2},
    {&GlobalSolverState::tmpvec1, Block::Single, 3},
    {&GlobalSolverState::vol, Block::Single, 4},
    {&GlobalSolverState::gam, Block::Single, 5},
    {&GlobalSolverState::Esub, Block::Single, 6},
    {&GlobalSolverState::Ediag, Block::Single, 7},
    {&GlobalSolverState::Eup, Block::Single, 8},
    {&GlobalSolverState::Ediagadd1, Block::Single, 9},
    {&GlobalSolverState::Ediagminus1, Block::Single, 10},
    {&GlobalSolverState::phiup, Block::Single, 11},
    {&GlobalSolverState::phidiag, Block::Single, 12},
    {&GlobalSolverState::phisub, Block::Single, 13},
    {&GlobalSolverState::bup, Block::Mass, 0},
    {&GlobalSolverState::bdiag, Block::Mass, 1},
    {&GlobalSolverState::bsub, Block::Mass, 2},
    {&GlobalSolverState::betspeed, Block::Mass, 3},
    {&GlobalSolverState::mha1sub, Block::MovingHat, 0},
    {&GlobalSolverState::mha1diag, Block::MovingHat, 1},
    {&GlobalSolverState::mha1up, Block::MovingHat, 2},
    {&GlobalSolverState::mha2sub, Block::MovingHat, 3},
    {&GlobalSolverState::mha2diag, Block::MovingHat, 4},
    {&GlobalSolverState::mha2up, Block::MovingHat, 5},
    {&GlobalSolverState::mha3or4sub, Block::MovingHat, 6},
    {&GlobalSolverState::mha3or4diag, Block::MovingHat, 7},
    {&GlobalSolverState::mha3or4up, Block::MovingHat, 8},
    {&GlobalSolverState::mhr, Block::MovingHat, 9},
    {&GlobalSolverState::phimaxspeedsub, Block::MovingHat, 10},
    {&GlobalSolverState::phimaxspeeddiag, Block::MovingHat, 11},
    {&GlobalSolverState::phimaxspeedup, Block::MovingHat, 12},
    {&GlobalSolverState::emaxspeedsub, Block::MovingHat, 13},
    {&GlobalSolverState::emaxspeeddiag, Block::MovingHat, 14},
    {&GlobalSolverState::emaxspeedup, Block::MovingHat, 15},
    {&GlobalSolverState::gamspeed, Block::MovingHat, 16},
    {&GlobalSolverState::srad, Block::Coefficient, 0},
    {&GlobalSolverState::aonediagim, Block::Coefficient, 1},
    {&GlobalSolverState::aonesubim, Block::Coefficient, 2},
    {&GlobalSolverState::aonediag, Block::Coefficient, 3},
    {&GlobalSolverState::aonesub, Block::Coefficient, 4},
    {&GlobalSolverState::aoneup, Block::Coefficient, 5},
    {&GlobalSolverState::aonediagip, Block::Coefficient, 6},
    {&GlobalSolverState::aoneupip, Block::Coefficient, 7},
    {&GlobalSolverState::atwodiagim, Block::Coefficient, 8},
    {&GlobalSolverState::atwosubim, Block::Coefficient, 9},
    {&GlobalSolverState::atwodiag, Block::Coefficient, 10},
    {&GlobalSolverState::atwosub, Block::Coefficient, 11},
    {&GlobalSolverState::atwoup, Block::Coefficient, 12},
    {&GlobalSolverState::atwodiagip, Block::Coefficient, 13},
    {&GlobalSolverState::atwoupip, Block::Coefficient, 14},
    {&GlobalSolverState::drad, Block::Coefficient, 15},
    {&GlobalSolverState::TestFree, Block::Coefficient, 16},
};

// Sets the views from whatever blocks exist now, so it serves both after an allocation and after a
// release, where the empty blocks make them null.
void PointViews(int n) {
  GlobalSolverState& g = S();
  for (const View& v : kViews) {
    double* p = nullptr;
    switch (v.block) {
      case Block::Single: p = VectorOf(g.singleBlocks[v.q], n, 0); break;
      case Block::Mass: p = VectorOf(g.massBlock, n, v.q); break;
      case Block::MovingHat: p = VectorOf(g.movingHatBlock, n, v.q); break;
      case Block::Coefficient: p = VectorOf(g.coefficientBlock, n, v.q); break;
    }
    g.*(v.member) = p;
  }
  // Without the coefficient block the trial profile has a vector of its own.
  if (!g.TestFree) g.TestFree = VectorOf(g.singleBlocks[kSingleVectors - 1], n, 0);
  // The phiNEXT views have no storage of their own: they reuse Ediagminus1, vol and Ediagadd1, so
  // writing one overwrites the other. They must be set after the loop, which gives those three
  // their addresses.
  g.phiNEXTsub = g.movingHatBlock.empty() ? nullptr : g.Ediagminus1;
  g.phiNEXTdiag = g.movingHatBlock.empty() ? nullptr : g.vol;
  g.phiNEXTup = g.movingHatBlock.empty() ? nullptr : g.Ediagadd1;
}

// MakeBlock stands before "&& ok", so the remaining blocks are still tried after a failure. The
// result may thus be a partial allocation, which the caller has to release.
bool Allocate(int n) {
  GlobalSolverState& g = S();
  bool ok = true;
  for (auto& b : g.singleBlocks) ok = MakeBlock(b, n, 1) && ok;
  ok = MakeBlock(g.massBlock, n, kMassVectors) && ok;
  if (bMovingGrid) ok = MakeBlock(g.movingHatBlock, n, kMovingHatVectors) && ok;
  if (CoefficientModel()) ok = MakeBlock(g.coefficientBlock, n, kCoefficientVectors) && ok;
  return ok;
}

}  // namespace

bool InitializeIterationVectors() {
  GlobalSolverState& g = S();
  if (g.itervecalloc == 0) {
    const int n = nGridSize;
    const bool ok = Allocate(n);
    PointViews(n);
    // The size is kept with the storage, and ChangeBottomPos uses it rather than nGridSize, so a
    // later change of nGridSize cannot make it write past Grid.
    g.oldgridsize = n;
    // Set before the failure test because RemoveIterationVectors does nothing while the flag is 0;
    // a partial allocation would otherwise stay.
    g.itervecalloc = 1;
    if (!ok) {
      RemoveIterationVectors();
      return false;
    }
  }
  ChangeBottomPos();
  return true;
}

void RemoveIterationVectors() {
  GlobalSolverState& g = S();
  if (g.itervecalloc == 0) return;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  for (auto& b : g.singleBlocks) std::vector<double>().swap(b);
  std::vector<double>().swap(g.massBlock);
  std::vector<double>().swap(g.movingHatBlock);
  std::vector<double>().swap(g.coefficientBlock);
  PointViews(0);
  g.TestFree = nullptr;
  g.itervecalloc = 0;
}

bool ChangeNGrid(int newgrid) {
  if (S().itervecalloc == 0) return false;
  RemoveIterationVectors();
  // nGridSize keeps the new value even when the allocation refuses it. The marker value lies far
  // above kMaxGridNodes, so it ends in a false result with the old storage already released.
  nGridSize = newgrid == INT_MAX ? INT_MAX - 1 : newgrid;
  return InitializeIterationVectors();
}

void ChangeBottomPos() {
  GlobalSolverState& g = S();
  if (g.itervecalloc == 0 || !g.Grid) return;
  const int n = g.oldgridsize;
  const double m = SimMeniscus, b = SimBottom;
  double* r = g.Grid;
  // A meniscus at 0 has no ratio b / m, so it falls through to the linear grids.
  if (bMovingGrid && m != 0) {
    const double q = std::pow(b / m, 1.0 / (n - 1));
    r[1] = m;
    // The second node is half a logarithmic step from the meniscus for a sedimenting species and
    // one and a half for a floating one; the last interval takes up the difference. With n = 5 and
    // SimSedcoeff ≥ 0 the exponents of b / m are 0, 0.125, 0.375, 0.625 and 1.
    r[2] = m * std::pow(b / m, (SimSedcoeff >= 0 ? 0.5 : 1.5) / (n - 1));
    for (int k = 3; k <= n - 1; ++k) r[k] = r[k - 1] * q;
    // Set directly, since the progression does not reach the bottom by itself.
    r[n] = b;
  } else if (bClaverieCN) {
    // Nodes lie on both ends: from 6 to 7 with n = 101 the step is 0.01, r[1] = 6 and r[101] = 7.
    const double h = (b - m) / (n - 1);
    for (int k = 1; k <= n; ++k) r[k] = m + (k - 1) * h;
  } else {
    // Here the ends are cell borders, not nodes: from 6 to 7 with n = 100 the first node is 6.005
    // and the last 6.995.
    const double h = (b - m) / n;
    for (int k = 1; k <= n; ++k) r[k] = m + (k - 0.5) * h;
  }
}

void AllocateSedReactSpecTable() { bSedReactSpecTableAllocated = true; }

bool AllocateSedReactMolarDist() {
  GlobalSolverState& g = S();
  const int n = nGridSize;
  // An existing block is reused with its old contents; only a new block starts at zero.
  if (g.bSedReactMolarVecsAllocated && g.SedReactNGrid == n) return true;
  g.SedReactNGrid = n;
  if (!MakeBlock(g.reactionBlock, n, kReactionBlockVectors)) {
    RemoveSedReactMolarDist();
    return false;
  }
  g.dSedReactMemvec = g.reactionBlock.data();
  g.SedReactTrialFree = VectorOf(g.reactionBlock, n, 0);
  g.betspeedReactB = VectorOf(g.reactionBlock, n, 1);
  g.gamReactB = VectorOf(g.reactionBlock, n, 2);
  // Species count from 1 and vectors from 0, so species 1 starts right after the shared vectors.
  for (int s = 1; s <= MAXSEDREACT; ++s)
    for (int q = 0; q < kSedReactVectors; ++q)
      g.SedReactVecs[q][s] =
          VectorOf(g.reactionBlock, n, kReactionLeadVectors + kSedReactVectors * (s - 1) + q);
  g.bSedReactMolarVecsAllocated = true;
  return true;
}

void RemoveSedReactMolarDist() {
  GlobalSolverState& g = S();
  std::vector<double>().swap(g.reactionBlock);
  // The views must go together with the block, so that SedReactVector returns null instead of an
  // address in freed memory.
  g.dSedReactMemvec = g.SedReactTrialFree = g.betspeedReactB = g.gamReactB = nullptr;
  for (auto& row : g.SedReactVecs)
    for (double*& p : row) p = nullptr;
  g.bSedReactMolarVecsAllocated = false;
}

bool CheckSedReactMolarDistAllocation() {
  GlobalSolverState& g = S();
  if (!g.bSedReactMolarVecsAllocated || g.SedReactNGrid != nGridSize) {
    RemoveSedReactMolarDist();
    if (!AllocateSedReactMolarDist()) return false;
  }
  // The result is not needed here: after a failure itervecalloc is still 0, and the code below
  // then releases the reaction block.
  if (g.itervecalloc == 0) InitializeIterationVectors();
  if (g.itervecalloc == 1) {
    ChangeBottomPos();
    return true;
  }
  RemoveSedReactMolarDist();
  return false;
}

double* SedReactVector(int q, int s) {
  if (q < 0 || q >= kSedReactVectors || s < 1 || s > MAXSEDREACT) return nullptr;
  return S().SedReactVecs[q][s];
}

