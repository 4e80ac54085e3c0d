// The multi-wavelength set record: class-wide counts, construction, mode, sizing, allocation and
// release. Release is driven by the recorded sizes: an array is freed only when this record made
// it, so arrays of size 0 are never made and a pointer set by a caller is never freed.
#include "multiwavelength/mwl_set.h"

#include "distribution/state.h"
#include "experiment/experiment.h"
#include "numeric/nnls.h"
#include "numeric/nrutil.h"
#include "multiwavelength/state.h"
#include "platform/services.h"

// These counts are static, so a change of mode or grid reaches every existing set at once. The
// arrays of a set already allocated keep the sizes recorded in its own alloc fields until its next
// allocation.
int32_t CmwlXSet::NMULTIWLVEL = 0;
int32_t CmwlXSet::NMWLCONT1 = 0;
int32_t CmwlXSet::NMWLCONT2 = 0;
int32_t CmwlXSet::NMWLCONT3 = 0;
int32_t CmwlXSet::nMultiWLlist = 0;

CmwlXSet** ppmwlXSets = nullptr;
double* pMultiWLTotalConcVecGamma = nullptr;
std::function<bool(CmwlXSet&, double**, double*)> MultiWLCholNNLSHook;

namespace {

// The pointer comes in by reference and is nulled even when nothing is freed, so a second release
// finds null and does nothing. The n passed must be the size the vector was made with.
void FreeD(double*& v, int n) {
  if (v && n > 0) free_dvector(v, 1, n);
  v = nullptr;
}

void FreeDM(double**& m, int rows, int n) {
  if (m && n > 0) free_dmatrix(m, 1, rows, 1, n);
  m = nullptr;
}

// The row bound is NMAXWL, as in SegmentMatrix, and not the current wavelength count, so a mode
// change between allocation and release cannot make the bounds disagree.
void FreeFM(float**& m, int n) {
  if (m && n > 0) free_matrix(m, 1, NMAXWL, 1, n);
  m = nullptr;
}

// Makes zeroed rows for every possible component whatever the mode, and returns null for an empty
// segment. The caller then records size 0 for it.
float** SegmentMatrix(int n) {
  if (n <= 0) return nullptr;
  float** m = matrix(1, NMAXWL, 1, n);
  for (int c = 1; c <= NMAXWL; ++c)
    for (int j = 1; j <= n; ++j) m[c][j] = 0;
  return m;
}

}  // namespace

CmwlXSet::CmwlXSet() {
  // One pointer more than NMAXWL lets wavelength numbers index the array directly; slot 0 stays
  // null.
  ppmwlX = new CExperiment*[NMAXWL + 1];
  for (int w = 0; w <= NMAXWL; ++w) ppmwlX[w] = nullptr;
}

CmwlXSet::~CmwlXSet() {
  DeallocateMultiWLGlobalData();
  delete[] ppmwlX;
}

bool CmwlXSet::AssignExperiment(int wl, CExperiment* pX) {
  // The mode must be set first: while NMULTIWLVEL is still 0 every slot number is refused. The
  // test against NMAXWL protects the bounds of ppmwlX itself.
  if (wl < 1 || wl > NMULTIWLVEL || wl > NMAXWL) {
    platform::MessageBox("cannot assign experiment to CmwlXSet", "ERROR");
    return false;
  }
  ppmwlX[wl] = pX;
  return true;
}

bool CmwlXSet::IsComplete() {
  // Before any mode is set the loop has nothing to check and the answer is true.
  for (int w = 1; w <= NMULTIWLVEL && w <= NMAXWL; ++w)
    if (!ppmwlX[w] || !ppmwlX[w]->bIsActive) return false;
  return true;
}

bool CmwlXSet::SetMWLMode(int nwl, int ncont1, int ncont2, int ncont3) {
  if (nwl < 1 || nwl > NMAXWL) {
    platform::MessageBox("only dual and triple wavelength analysis implemented", "ERROR");
    return false;
  }
  NMULTIWLVEL = nwl;
  // The segment counts are capped from above, so nwl 2 with ncont1 3 stores 2. nMultiWLlist is not
  // updated here; SetNSpec has to run afterwards.
  NMWLCONT1 = ncont1 > nwl ? nwl : ncont1;
  NMWLCONT2 = ncont2 > nwl ? nwl : ncont2;
  NMWLCONT3 = ncont3 > nwl ? nwl : ncont3;
  return true;
}

void CmwlXSet::SetNSpec() {
  // Two active discrete species plus a first segment of 50 points carrying 2 components give 2 + 2
  // * 50 = 102 variables. This must precede AllocateMultiWLGlobalData, which takes its matrix size
  // from the result.
  nMultiWLlist = MCDnactivedisc + NMWLCONT1 * nMCDspecies1 + NMWLCONT2 * nMCDspecies2 +
                 NMWLCONT3 * nMCDspecies3;
}

void CmwlXSet::AllocateMultiWLGlobalData() {
  // Old arrays have to go before any new size is recorded, because the release reads the old sizes
  // from the same fields.
  if (MultiWLDiscConcs || MultiWLCont1Concs || MultiWLCont2Concs || MultiWLCont3Concs ||
      nMultiWLlistalloc > 0)
    DeallocateMultiWLGlobalData();
  if (MCDnactivedisc > 0) {
    MultiWLDiscConcs = vector(1, MCDnactivedisc);
    for (int a = 1; a <= MCDnactivedisc; ++a) MultiWLDiscConcs[a] = 0;
    MultiWLndiscalloc = MCDnactivedisc;
  }
  MultiWLCont1Concs = SegmentMatrix(nMCDspecies1);
  MultiWLncont1alloc = MultiWLCont1Concs ? nMCDspecies1 : 0;
  MultiWLCont2Concs = SegmentMatrix(nMCDspecies2);
  MultiWLncont2alloc = MultiWLCont2Concs ? nMCDspecies2 : 0;
  MultiWLCont3Concs = SegmentMatrix(nMCDspecies3);
  MultiWLncont3alloc = MultiWLCont3Concs ? nMCDspecies3 : 0;
  // The class-wide count is copied into nMultiWLlistalloc below, and the solve works with that
  // copy, so a later SetNSpec cannot push its loops past the arrays made here.
  const int n = nMultiWLlist;
  if (n > 0) {
    MultiWLpNormalEquationsSolution = dvector(1, n);
    ppMultiWLGlobMatrix = dmatrix(1, n, 1, n);
    ppMultiWLGlobAlphaRegMatrix = dmatrix(1, n, 1, n);
    pMultiWLGlobInhomo = dvector(1, n);
    ppMultiWLGlobMatrixSOSQ = dmatrix(1, n, 1, n);
    pMultiWLGlobInhomoSOSQ = dvector(1, n);
    ppMultiWLGlobMatrix_MC = dmatrix(1, n, 1, n);
    pMultiWLGlobInhomo_MC = dvector(1, n);
    pMultiWLGlobAlphaRegInhomo = dvector(1, n);
    TempppMultiWLGlobMatrix = dmatrix(1, n, 1, n);
    TemppMultiWLGlobInhomo = dvector(1, n);
    MultiWLNNLSgradient = dvector(1, n);
    MultiWLNNLStestb = dvector(1, n);
    MultiWLNNLStestsol = dvector(1, n);
    MultiWLNNLScholsol = dvector(1, n);
    MultiWLNNLScholdiag = dvector(1, n);
    MultiWLNNLSpset = ivector(1, n);
    // Of the arrays sized by n, only the solution and the count weights are cleared in this
    // method; the matrices and work vectors are given no value here.
    for (int i = 1; i <= n; ++i) MultiWLpNormalEquationsSolution[i] = 0;
    nMultiWLlistalloc = n;
    ppdMultiWLTotalConcsCountWeights = dmatrix(1, NMAXWL, 1, n);
    for (int c = 1; c <= NMAXWL; ++c)
      for (int i = 1; i <= n; ++i) ppdMultiWLTotalConcsCountWeights[c][i] = 0;
  }
  // Has three entries whatever the mode and is made even when n is 0. A non-null pointer also
  // marks this set as one that allocated, which the release checks before it touches the shared
  // weight vector.
  pMultiWLTotalConcVec = dvector(1, 3);
  for (int c = 1; c <= 3; ++c) pMultiWLTotalConcVec[c] = 0;
  // All sets share this one vector, so the one left by an earlier allocation is replaced. The
  // value 1.0 weights the three chromophores equally until constraint weights are worked out.
  if (pMultiWLTotalConcVecGamma) free_dvector(pMultiWLTotalConcVecGamma, 1, 3);
  pMultiWLTotalConcVecGamma = dvector(1, 3);
  for (int c = 1; c <= 3; ++c) pMultiWLTotalConcVecGamma[c] = 1.0;
}

void CmwlXSet::DeallocateMultiWLGlobalData() {
  if (MultiWLDiscConcs && MultiWLndiscalloc > 0) free_vector(MultiWLDiscConcs, 1, MultiWLndiscalloc);
  MultiWLDiscConcs = nullptr;
  MultiWLndiscalloc = 0;
  FreeFM(MultiWLCont1Concs, MultiWLncont1alloc);
  FreeFM(MultiWLCont2Concs, MultiWLncont2alloc);
  FreeFM(MultiWLCont3Concs, MultiWLncont3alloc);
  MultiWLncont1alloc = MultiWLncont2alloc = MultiWLncont3alloc = 0;
  // Every free below needs the size the arrays were made with, so nMultiWLlistalloc is reset only
  // after the last of them.
  const int n = nMultiWLlistalloc;
  FreeD(MultiWLpNormalEquationsSolution, n);
  FreeDM(ppMultiWLGlobMatrix, n, n);
  FreeDM(ppMultiWLGlobAlphaRegMatrix, n, n);
  FreeD(pMultiWLGlobInhomo, n);
  FreeDM(ppMultiWLGlobMatrixSOSQ, n, n);
  FreeD(pMultiWLGlobInhomoSOSQ, n);
  FreeDM(ppMultiWLGlobMatrix_MC, n, n);
  FreeD(pMultiWLGlobInhomo_MC, n);
  FreeD(pMultiWLGlobAlphaRegInhomo, n);
  FreeDM(TempppMultiWLGlobMatrix, n, n);
  FreeD(TemppMultiWLGlobInhomo, n);
  FreeD(MultiWLNNLSgradient, n);
  FreeD(MultiWLNNLStestb, n);
  FreeD(MultiWLNNLStestsol, n);
  FreeD(MultiWLNNLScholsol, n);
  FreeD(MultiWLNNLScholdiag, n);
  if (MultiWLNNLSpset && n > 0) free_ivector(MultiWLNNLSpset, 1, n);
  MultiWLNNLSpset = nullptr;
  FreeDM(ppdMultiWLTotalConcsCountWeights, NMAXWL, n);
  nMultiWLlistalloc = 0;
  // Only a set that allocated holds the targets; only then is the weight vector released.
  if (pMultiWLTotalConcVec) {
    FreeD(pMultiWLTotalConcVec, 3);
    if (pMultiWLTotalConcVecGamma) free_dvector(pMultiWLTotalConcVecGamma, 1, 3);
    pMultiWLTotalConcVecGamma = nullptr;
  }
}

bool CmwlXSet::MultiWLCholNNLS(double** A, double* b) {
  // Uses the allocated size, not the class-wide count. A set without arrays returns false here,
  // before the hook or the solver is reached.
  const int n = nMultiWLlistalloc;
  if (n <= 0 || !A || !b) return false;
  // Cleared first so that a hook which leaves them alone reports 0; MultiWLRegTotalConcSim counts
  // a pass-limit problem only when the limit is above 0.
  MultiWLNNLSmaxpasses = MultiWLNNLSpasses = 0;
  if (MultiWLCholNNLSHook) return MultiWLCholNNLSHook(*this, A, b);
  return CholNNLS(n, MultiWLNNLSpset, MultiWLpNormalEquationsSolution, MultiWLNNLSgradient, b, A,
                  MultiWLNNLStestb, TempppMultiWLGlobMatrix, MultiWLNNLStestsol, MultiWLNNLScholsol,
                  MultiWLNNLScholdiag, &MultiWLNNLSmaxpasses, &MultiWLNNLSpasses);
}

namespace {
// The slot array this program made (tests may point ppmwlXSets at arrays of their own).
CmwlXSet** ownedSetSlots = nullptr;
}  // namespace

// The array is made once. Later calls only point ppmwlXSets back at it and leave the stored sets
// in place.
void AllocateMultiWLSetSlots() {
  if (!ownedSetSlots) {
    ownedSetSlots = new CmwlXSet*[iMaxmwlXSets + 1];
    for (int s = 0; s <= iMaxmwlXSets; ++s) ownedSetSlots[s] = nullptr;
  }
  ppmwlXSets = ownedSetSlots;
}

// Works through ownedSetSlots and not ppmwlXSets, so sets in an array that a test has put there
// are not deleted.
void ReleaseMultiWLSets() {
  if (ownedSetSlots) {
    for (int s = 1; s <= iMaxmwlXSets; ++s) delete ownedSetSlots[s];
    delete[] ownedSetSlots;
  }
  ownedSetSlots = nullptr;
  ppmwlXSets = nullptr;
}

void DeleteMultiWLSets() {
  // Switches back to the program's own array first, so the deletes below act on owned sets only.
  AllocateMultiWLSetSlots();
  for (int s = 1; s <= iMaxmwlXSets; ++s) {
    delete ppmwlXSets[s];
    ppmwlXSets[s] = nullptr;
  }
}

// Takes ownership in every case: a set with a slot number out of range is deleted, so the caller
// must not use its pointer after a refused store.
void StoreMultiWLSet(int s, CmwlXSet* set) {
  AllocateMultiWLSetSlots();
  if (s < 1 || s > iMaxmwlXSets) {
    delete set;
    return;
  }
  // The old occupant is deleted before the new pointer is stored, so set must not be the one
  // already in this slot.
  delete ppmwlXSets[s];
  ppmwlXSets[s] = set;
}

CmwlXSet* ComputedMultiWLSet(int n) {
  // With gNSETS at 2, number 3 gives null even if slot 3 still holds a set. A number within range
  // can also give null when its slot is empty.
  if (!ppmwlXSets || n < 1 || n > gNSETS || n > iMaxmwlXSets) return nullptr;
  return ppmwlXSets[n];
}
