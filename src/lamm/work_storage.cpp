// Work storage of the Lamm solver: the 1-based iteration vectors over the N nodes of the radial
// grid, allocated once per grid size as a few zero-filled blocks (the sixteen main vectors in
// one block, the mass-matrix block, the moving-hat block, the block of the
// concentration-dependent models), and the vectors of a second sedimenting component.
// Release follows the allocation flags, which therefore must not change in between.
#include "lamm/lamm_ideal.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/nrutil.h"

namespace {
// Vectors per block. Each count sizes both the block and the pointer table filled from it, so the
// two must be changed together: a count above the entries listed leaves null entries that the loop
// would dereference.
constexpr int kMainVectors = 16;
constexpr int kMassVectors = 7;
constexpr int kMovingHatVectors = 17;
constexpr int kLocalSandDVectors = 20;
constexpr int kSecondComponentVectors = 22;
constexpr int kSecondComponentNonidealVectors = 14;
}  // namespace

// Allocates only while CLitervecalloc is 0, so a changed CLnGridSize takes effect only after
// CLRemoveIterationVectors, as CLChangeNGrid does it. On false after a refused allocation the
// vectors are released again.
bool CLammIdeal::CLInitializeIterationVectors() {
  const int N = CLnGridSize;
  if (N < 2) return false;  // no grid without two nodes
  const bool localModels = CLbLocalSandD || CLbMonoDimer || CLbMonoTrimer || CLbMonoDimerTetramer ||
                           CLbMonoTetraOctamer || CLbSingleNonidealSpec || bPolyNonid ||
                           CLbContiDistribSNonideal1DiscM;
  if (CLitervecalloc == 0) {
    if (CLhMainVectorsMem.Allocate(kMainVectors, N)) {
      double** main[kMainVectors] = {&CLCopyFree, &CLFree,   &CLGrid,        &CLOldFree,
                                     &CLtmpvec1,  &CLtmpvec2, &CLvol,         &CLgam,
                                     &CLEsub,     &CLEdiag,  &CLEup,         &CLEdiagadd1,
                                     &CLEdiagminus1, &CLphiup, &CLphidiag,   &CLphisub};
      // The pointers are views into the block and are never freed singly. With N = 100 a slice is
      // 101 doubles, so vector k starts 101 k doubles into the block, its slot 0 unused.
      for (int k = 0; k < kMainVectors; ++k) *main[k] = CLhMainVectorsMem.Vector(k);
    }
    if (CLhbup.Allocate(kMassVectors, N)) {
      double** mass[kMassVectors] = {&CLbup,     &CLbdiag,    &CLbsub,   &CLbetspeed,
                                     &CLconvabs, &CLsubpair, &CLgampair};
      for (int k = 0; k < kMassVectors; ++k) *mass[k] = CLhbup.Vector(k);
    }
    if (CLbMovingGrid && CLhmmats.Allocate(kMovingHatVectors, N)) {
      double** mh[kMovingHatVectors] = {
          &CLmha1sub,        &CLmha1diag,        &CLmha1up,         &CLmha2sub,
          &CLmha2diag,       &CLmha2up,          &CLmha3or4sub,     &CLmha3or4diag,
          &CLmha3or4up,      &CLmhr,             &CLphimaxspeedsub, &CLphimaxspeeddiag,
          &CLphimaxspeedup,  &CLemaxspeedsub,    &CLemaxspeeddiag,  &CLemaxspeedup,
          &CLgamspeed};
      for (int k = 0; k < kMovingHatVectors; ++k) *mh[k] = CLhmmats.Vector(k);
      // These three have no storage of their own: in a moving-grid run they share vectors of the
      // main block, so writing through one name overwrites what the other holds.
      CLphiNEXTsub = CLEdiagminus1;
      CLphiNEXTdiag = CLvol;
      CLphiNEXTup = CLEdiagadd1;
    }
    if (localModels && CLhsrad.Allocate(kLocalSandDVectors, N)) {
      double** sd[kLocalSandDVectors] = {
          &CLsrad,      &CLaonediagim, &CLaonesubim,  &CLaonediag,   &CLaonesub,
          &CLaoneup,    &CLaonediagip, &CLaoneupip,   &CLatwodiagim, &CLatwosubim,
          &CLatwodiag,  &CLatwosub,    &CLatwoup,     &CLatwodiagip, &CLatwoupip,
          &CLdrad,      &CLTestFree,   &SimNonidCtotVec, &CLMDsIdealOld, &CLMDDIdealOld};
      for (int k = 0; k < kLocalSandDVectors; ++k) *sd[k] = CLhsrad.Vector(k);
    }
    // Bytes of one vector with its unused slot 0, 808 for N = 100.
    reffreesize = (unsigned long)(sizeof(double) * (size_t(N) + 1));
    testsize = (unsigned long)CLhsrad.Bytes();
    // CLRemoveIterationVectors hands this size to ReleaseSpeciesArrays, so the release does not
    // depend on the current CLnGridSize.
    CLoldgridsize = N;
    // Set even when a block was refused, because CLRemoveIterationVectors releases the vectors
    // only under this flag and the check below relies on it to undo a partial allocation.
    CLitervecalloc = 1;
  }
  // A flag of their own lets these arrays be added by a later call that finds the vectors already
  // allocated. Rows are species 1..S, columns nodes 1..N.
  if (bPolyNonid && !bCLNonidSpecArraysAllocated && iCLPolyNonidConcLengh > 0) {
    const int S = iCLPolyNonidConcLengh;
    CLTestFreeNonidSpecArray = dmatrix(1, S, 1, N);
    CLOldFreeNonidSpecArray = dmatrix(1, S, 1, N);
    CLFreeNonidSpecArray = dmatrix(1, S, 1, N);
    CLTestFreeMassSigNonidSpecArray = dmatrix(1, S, 1, N);
    CLOldFreeMassSigNonidSpecArray = dmatrix(1, S, 1, N);
    CLFreeMassSigNonidSpecArray = dmatrix(1, S, 1, N);
    CLsradArray = dmatrix(1, S, 1, N);
    CLDradArray = dmatrix(1, S, 1, N);
    bCLNonidSpecArraysAllocated = true;
  }
  // The outcome of the allocations is judged here in one place; a moving-hat block counts as
  // missing only when the run uses a moving grid.
  const bool missingMain = !CLhMainVectorsMem.Allocated() || !CLhbup.Allocated();
  const bool missingMovingHat = CLbMovingGrid && !CLhmmats.Allocated();
  const bool missingLocal =
      (CLbMonoDimer || CLbMonoTetraOctamer || CLbMonoDimerTetramer || CLbMonoTrimer) &&
      !CLhsrad.Allocated();
  if (missingMain || missingMovingHat || missingLocal) {
    CLRemoveIterationVectors();
    return false;
  }
  // Reached on every successful call, also when nothing new was allocated.
  CLChangeBottomPos();
  if (CLTESTRUN != 0 && CLbMovingGrid) {
    if (!CLpCGrid) CLpCGrid = new CVector(unsigned(N), 1);
    if (!CLpCFree) CLpCFree = new CVector(unsigned(N), 1);
    if (!CLpDemoCurve) CLpDemoCurve = new CCurve(CLpCGrid, CLpCFree);
  }
  return true;
}

// Clearing the flag makes a repeated call skip the vectors; the demo curve is released whether or
// not it was set.
void CLammIdeal::CLRemoveIterationVectors() {
  if (CLitervecalloc) {
    ReleaseWorkVectors();
    ReleaseSpeciesArrays(CLoldgridsize);
    CLitervecalloc = 0;
  }
  ReleaseDemoCurve();
}

void CLammIdeal::CLDeallocateSpace() {
  CLRemoveIterationVectors();
  if (CLSedimentSecondComponent) CLSecondComponentRemoveIterationVectors();
}

// Needs vectors already allocated. The contents are not carried over: the new vectors start at
// zero. With n below 2 it returns false after the old vectors are gone.
bool CLammIdeal::CLChangeNGrid(int n) {
  if (CLitervecalloc == 0) return false;
  CLRemoveIterationVectors();
  CLnGridSize = n;
  return CLInitializeIterationVectors();
}

// Keeps the vectors when the size is unchanged. CLbC2NonIdealSedimentation is read only while
// allocating, so it must be set before that.
bool CLammIdeal::CLSecondComponentInitializeIterationVectors() {
  const int N2 = CLC2nGridSize;
  if (CLC2itervecalloc && CLAllocatedC2nGridSize != N2) CLSecondComponentRemoveIterationVectors();
  if (N2 < 2) return false;
  if (!CLC2itervecalloc) {
    bool ok = CLhSecondComponentMem.Allocate(kSecondComponentVectors, N2);
    if (ok && CLbC2NonIdealSedimentation)
      ok = CLbSecondComponentNonidealMem.Allocate(kSecondComponentNonidealVectors, N2);
    // The first block may have been granted and the second refused; both are emptied here because
    // CLC2itervecalloc is still 0.
    if (!ok) {
      CLhSecondComponentMem.Release();
      CLbSecondComponentNonidealMem.Release();
      return false;
    }
    double** v[kSecondComponentVectors] = {
        &CLC2Grid,     &CLC2Free,        &CLC2TestFree, &CLC2bup,     &CLC2OldFree,
        &CLC2tmpvec1,  &CLC2tmpvec2,     &CLC2vol,      &CLC2gam,     &CLC2Esub,
        &CLC2Ediag,    &CLC2Eup,         &CLC2Ediagadd1, &CLC2Ediagminus1, &CLC2phiup,
        &CLC2phidiag,  &CLC2phisub,      &CLC2betspeed, &CLC2bsub,    &CLC2bdiag,
        &CLC2sloc,     &CLC2Dloc};
    for (int k = 0; k < kSecondComponentVectors; ++k) *v[k] = CLhSecondComponentMem.Vector(k);
    if (CLbC2NonIdealSedimentation) {
      double** w[kSecondComponentNonidealVectors] = {
          &CLC2aonesubim, &CLC2aonediagim, &CLC2aonesub,  &CLC2aonediag,  &CLC2aoneup,
          &CLC2aonediagip, &CLC2aoneupip,  &CLC2atwosubim, &CLC2atwodiagim, &CLC2atwosub,
          &CLC2atwodiag, &CLC2atwoup,      &CLC2atwodiagip, &CLC2atwoupip};
      for (int k = 0; k < kSecondComponentNonidealVectors; ++k)
        *w[k] = CLbSecondComponentNonidealMem.Vector(k);
    }
  }
  const double m = CLMeniscus, b = CLBottom;
  // Equidistant nodes, rewritten on each call so that they follow a moved meniscus or bottom: m =
  // 6, b = 7.2 and N2 = 5 give 6, 6.3, 6.6, 6.9, 7.2. The test for N2 < 2 above keeps the divisor
  // from being zero.
  for (int i = 1; i <= N2; ++i) CLC2Grid[i] = m + (i - 1) * (b - m) / (N2 - 1);
  CLC2itervecalloc = 1;
  CLAllocatedC2nGridSize = N2;
  return true;
}

void CLammIdeal::CLSecondComponentRemoveIterationVectors() { ReleaseSecondComponentVectors(); }
