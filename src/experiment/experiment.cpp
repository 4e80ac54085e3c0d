// Construction and release of the experiment record, the derivative storage, the storage of the
// simulated Lamm solutions on the common grid and the reaction-species table.
//
// Rules of the record, with their reasons:
// - Numbers: a new record takes the smallest number no live record holds. Counting the live
//   records would give two records the same number after a removal.
// - The reaction-species table grows (keeping its contents) when a larger capacity is asked for,
//   so that the capacity stored is always that of the arrays and the workers never write past
//   their ends.
// - Every release runs on a partly loaded record and when repeated; FreeData also releases the
//   derivative, Monte-Carlo and visualisation storage, whose rows depend on the sets it removes.
#include "experiment/experiment.h"
#include "numeric/nrutil.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "evaluation/state.h"
#include "experiment/ragged_arrays.h"
#include "experiment/text_sizes.h"
#include "multiwavelength/state.h"

using namespace experiment_storage;

namespace {
// Numbers held by live records.
std::set<int>& LiveNumbers() {
  static std::set<int> numbers;
  return numbers;
}

int TakeLowestFreeNumber() {
  std::set<int>& used = LiveNumbers();
  int n = 1;
  for (int u : used) {
    if (u != n) break;
    ++n;
  }
  used.insert(n);
  return n;
}
}  // namespace

int CExperiment::nExperiments = 0;

CExperiment::CExperiment() {
  Comment = new char[kCommentChars]();
  ExperimentFileName = new char[kPathChars]();
  std::strcpy(ExperimentFileName, "not saved");
  MakeAmplitudeWork();
  ++nExperiments;
  iExperimentNumber = TakeLowestFreeNumber();
}

CExperiment::~CExperiment() {
  // The releases tolerate absent storage, so they also clean up a record whose load failed
  // half-way or that was filled without being marked loaded.
  ReleaseExcludedPoints();
  if (pppPartialDerivatives || ppRefForPartialDif) FreePartialDerivatives();
  // The storage of the distributions, through the releases their layers define (the state.h
  // of evaluation/ and multiwavelength/).
  ReleaseDistributionStorage(*this);
  ReleaseFluorescenceStorage(*this);
  if (ppMultiWLLocExtinctionMat && nMultiWLAlloc > 0)
    free_dmatrix(ppMultiWLLocExtinctionMat, 1, nMultiWLAlloc, 1, nMultiWLAlloc);
  if (pMultiWLLocExtinctionInh && nMultiWLAlloc > 0) free_dvector(pMultiWLLocExtinctionInh, 1, nMultiWLAlloc);
  RemoveLammSimData();
  FreeCommonData();
  FreeData();
  FreeIniData();
  ReleaseLocalConcentrations();
  XPDeAllocateSedReactSpecTable();
  ReleaseTexts();
  ReleaseSpectralChanges();
  ReleaseAmplitudeWork();
  --nExperiments;
  LiveNumbers().erase(iExperimentNumber);
}

bool CExperiment::HasNoCommonGrid() const {
  switch (DataType) {
    case SWISOTHERMDATA:
    case TITRATION:
    case SURFTITRATION:
    case PPOPISOTHERM:
    case MWISOTHERMDATA:
    case SWCOMPLEXISOTHERM:
    case SIGFRACTCOMPLEXISOTHERM:
    case GILBERTSWFASTISO:
    case GILBERTPOPISO:
      return true;
    default:
      break;
  }
  return ExperimentType == SPRSOLCOMP || ExperimentType == ANISOTROPY ||
         ExperimentType == FLUORESCENCEBIND;
}

void CExperiment::FreeData() {
  const int n = NFILES;
  // Storage whose rows follow the sets: released while the set count is still known.
  if (pppPartialDerivatives || ppRefForPartialDif) FreePartialDerivatives();
  ReleaseMonteCarloCopies(n);
  ReleaseVisualization(n);
  ReleaseIsothermSets(n);
  ReleaseSetObjects(n);
  ReleaseTitrationSets(n);
  ReleaseStretch();
  ReleaseCorrelationHeaders();
  ReleaseFitLimitIndices();
  ReleasePlots();
  FreeCommonData();
  ReleasePerSetConcentrations();
  ReleaseScanData();  // last: NFILES becomes 0
}

void CExperiment::FreeCommonData() {
  if (HasNoCommonGrid()) return;
  ReleaseNoiseBaselines();
  ReleaseCommonGrid(NFILES);
}

bool CExperiment::AllocateLammSimData() {
  if (HasNoCommonGrid()) return true;
  for (int c = 1; c <= kLammComponents; ++c) {
    if (pppACommonLammFitData[c] || ppACommonLammFitAvg[c] || ppACommonLammFitScanAvg[c]) {
      RemoveLammSimData();
      break;
    }
  }
  const int grid = std::max(nCommonGrid, 1);
  const int sets = std::max(NFILES, 1);
  for (int c = 1; c <= kLammComponents; ++c) {
    pppACommonLammFitData[c] = NewTable<float>(NFILES);
    for (int i = 1; i <= NFILES; ++i) pppACommonLammFitData[c][i] = vector(1, grid);
    ppACommonLammFitAvg[c] = vector(1, grid);
    ppACommonLammFitScanAvg[c] = vector(1, sets);
  }
  return true;
}

void CExperiment::RemoveLammSimData() {
  if (HasNoCommonGrid()) return;
  ReleaseLammSolutions(NFILES);
}

bool CExperiment::AllocatePartialDerivatives(int ndim) {
  if (pppPartialDerivatives || ppRefForPartialDif) FreePartialDerivatives();
  PartialDerivativesDim = ndim;
  pppPartialDerivatives = NewTable<float*>(NFILES);
  ppRefForPartialDif = NewTable<float>(NFILES);
  for (int i = 1; i <= NFILES; ++i) {
    const int npts = std::max(NDAT ? NDAT[i] : 0, 1);
    pppPartialDerivatives[i] = matrix(1, std::max(ndim, 1), 1, npts);
    ppRefForPartialDif[i] = vector(1, npts);
  }
  return true;
}

bool CExperiment::FreePartialDerivatives() {
  ReleaseDerivatives(NFILES);
  return true;
}

namespace {
// Moves a double array [1..oldn] into a new one [1..newn], keeping the old values.
void GrowDVec(double*& v, int oldn, int newn) {
  double* grown = dvector(1, newn);
  std::fill(grown + 1, grown + newn + 1, 0.0);
  if (v) {
    for (int i = 1; i <= std::min(oldn, newn); ++i) grown[i] = v[i];
    free_dvector(v, 1, oldn);
  }
  v = grown;
}

void GrowDMat(double**& m, int oldr, int oldc, int newr, int newc) {
  double** grown = dmatrix(1, newr, 1, newc);
  for (int i = 1; i <= newr; ++i) std::fill(grown[i] + 1, grown[i] + newc + 1, 0.0);
  if (m) {
    for (int i = 1; i <= std::min(oldr, newr); ++i)
      for (int j = 1; j <= std::min(oldc, newc); ++j) grown[i][j] = m[i][j];
    free_dmatrix(m, 1, oldr, 1, oldc);
  }
  m = grown;
}
}  // namespace

bool CExperiment::XPAllocateSedReactSpecTable(int maxsedreact, int maxsedreactcomponents) {
  XPMAXSEDREACT = maxsedreact;
  XPMAXSEDREACTCOMPONENTS = maxsedreactcomponents;
  int oldS = 0, oldC = 0;
  if (XPbSedReactSpecVecsAllocated) {
    if (maxsedreact <= XPAllocatedSedReact && maxsedreactcomponents <= XPAllocatedSedReactComponents)
      return true;
    oldS = XPAllocatedSedReact;
    oldC = XPAllocatedSedReactComponents;
  }
  const int ns = std::max({maxsedreact, oldS, 1});
  const int nc = std::max({maxsedreactcomponents, oldC, 1});
  for (double** v : {&XPSvecSpecies, &XPDvecSpecies, &XPMvecSpecies, &XPExtivecSpecies,
                     &XPStoich1vecSpecies, &XPStoich2vecSpecies, &XPkonvecSpecies,
                     &XPkoffvecSpecies, &XPKDvecspecies, &XPKAvecspecies,
                     &XPSedReactIniMolarconcs})
    GrowDVec(*v, oldS, ns);
  GrowDVec(XPSedReactIniConcsTot, oldC, nc);
  GrowDVec(XPTotalMassComponents, oldC, nc);
  GrowDMat(XPSpeciesContentOfComponents, oldS, oldC, ns, nc);
  GrowDMat(XPkoffIntoSpeciesMat, oldS, oldS, ns, ns);
  XPAllocatedSedReact = ns;
  XPAllocatedSedReactComponents = nc;
  XPbSedReactSpecVecsAllocated = true;
  return true;
}

void CExperiment::XPDeAllocateSedReactSpecTable() { ReleaseSpeciesTable(); }
