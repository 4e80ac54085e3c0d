// Construction and release of the experiment record, the derivative storage, the storage of the
// simulated Lamm solutions on the common grid and the reaction-species table.
//
// Departures from the record as first designed, each mending a fault:
// - Numbers: a new record takes the smallest number no live record holds. Counting the live
//   records instead gave two records the same number after a removal.
// - The reaction-species table grows (keeping its contents) when a larger capacity is asked for;
//   before, the larger capacity was stored while the arrays kept their old size and the workers
//   wrote past their ends.
// - Every release runs on a partly loaded record and when repeated; FreeData also releases the
//   derivative, Monte-Carlo and visualisation storage, whose rows depend on the sets it removes.
#include "experiment/experiment.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "experiment/ragged_arrays.h"
#include "experiment/owned_objects.h"
#include "numeric/constants.h"
#include "numeric/hydrodynamics.h"
#include "numeric/state.h"

using namespace experiment_storage;

namespace {
constexpr int kCommentChars = 1000;
constexpr int kFileNameChars = 260;
constexpr int kLammComponents = 4;       // signal components of the Lamm-solution tables
constexpr int kAmplitudeMatrixSize = 4;  // size of the amplitude normal equations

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
bool CExperiment::bShowStacked = true;
int CExperiment::AllXFrameRight = 985;
int CExperiment::AllXFrameLeft = 50;
int CExperiment::AllXFrameTop = 25;
int CExperiment::AllXFrameBottom = 950;
int CExperiment::AllXFrameHorSpacing = 60;
bool CExperiment::bResidualsLinkScaletoDataPlot = true;
int CExperiment::AllXVerticalDist = 30;
int CExperiment::AllXVerticalPlotDist = 30;
int CExperiment::AllXVerticalDistAlt = -1;
float CExperiment::DataToResRatio = 4.0f;
platform::Font* CExperiment::hInfoFont = nullptr;
int CExperiment::nglobres = 0;
int CExperiment::nglobresapp = 0;
double CExperiment::globredchisq = 0;
double CExperiment::globssr = 0;

CExperiment::CExperiment() {
  Comment = new char[kCommentChars]();
  ExperimentFileName = new char[kFileNameChars]();
  std::strcpy(ExperimentFileName, "not saved");

  fRT = 277.0f * _GASCONSTANT_;
  fBufferDensity = STANDARDDENSITY;
  fBufferViscosity = STANDARDVISCOSITY;
  VBAR = VBAR20;

  ++nExperiments;
  iExperimentNumber = TakeLowestFreeNumber();

  xpamatrix = matrix(1, kAmplitudeMatrixSize, 1, kAmplitudeMatrixSize);
  xpamatrix2 = matrix(1, kAmplitudeMatrixSize, 1, kAmplitudeMatrixSize);
  xpbmatrix = vector(1, kAmplitudeMatrixSize);
  xpLammAvgs = vector(1, kAmplitudeMatrixSize);
}

CExperiment::~CExperiment() {
  // The releases tolerate absent storage, so they also clean up a record whose load failed
  // half-way or that was filled without being marked loaded.
  if (bSomeIsothermDataPointsExcluded || piListExcludedIsothermDataPoints ||
      piMaskExcludedIsothermDataPoints) {
    FreeIVec(piListExcludedIsothermDataPoints);
    FreeIVec(piMaskExcludedIsothermDataPoints);
    bSomeIsothermDataPointsExcluded = false;
    nNumberExcludedIsothermDataPoints = 0;
  }
  if (pppPartialDerivatives || ppRefForPartialDif) FreePartialDerivatives();
  if (hNormalEquations) FreeNormalEquationData();
  if (ContiLammFitnmws != 0) FreeContiLammFitData();
  if (MCDLammFitnmws != 0) FreeMCDLammFitData();
  if (MCDLammNFlo != 0 || MCDupdateFlo) FreePrimaryLammFitDataFlo();
  RemoveLammSimData();
  FreeCommonData();
  FreeData();
  FreeIniData();
  FreeVec(pLocalConcentrations);
  FreeVec(pLocalExtraConcs);
  bIsLoaded = false;
  bIsActive = false;
  DataType = NODATA;

  XPDeAllocateSedReactSpecTable();

  delete[] Comment;
  Comment = nullptr;
  delete[] ExperimentFileName;
  ExperimentFileName = nullptr;
  FreeVec(pSpectralChanges);
  FreeIVec(piFitSpectralChanges);

  FreeMat(xpamatrix);
  FreeMat(xpamatrix2);
  FreeVec(xpbmatrix);
  FreeVec(xpLammAvgs);

  bKnowExperimentFileName = false;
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

  // Storage whose rows follow the sets: release it while the set count is still known.
  if (pppPartialDerivatives || ppRefForPartialDif) FreePartialDerivatives();
  ReleaseMonteCarloStores();
  FreeFloatRows(ppRVisualize, n);
  FreeFloatRows(ppAVisualize, n);
  VisualizationDataAllocated = false;

  // 1. Rows and objects of each set.
  for (int i = 1; i <= n; ++i) {
    if (ppDataFileNames && ppDataFileNames[i]) {
      delete[] ppDataFileNames[i];
      ppDataFileNames[i] = nullptr;
    }
  }
  FreeFloatRows(ppCAData, n);
  FreeFloatRows(ppCBData, n);
  FreeFloatRows(ppCCData, n);
  FreeFloatRows(ppPrettyCAData, n);
  FreeFloatRows(ppPrettyCBData, n);
  FreeFloatRows(ppPrettyCCData, n);
  FreeFloatRows(ppPrettyFit, n);
  FreeFloatRows(ppRData, n);
  FreeFloatRows(ppAFit, n);
  FreeFloatRows(ppAFittmp, n);
  FreeFloatRows(ppARes, n);
  FreeFloatRows(ppAData, n);
  FreeFloatRows(ppADataConfidenceLimitUp, n);
  FreeFloatRows(ppADataConfidenceLimitDown, n);
  FreeFloatRows(ppADataRefConfidenceLimitUp, n);
  FreeFloatRows(ppADataRefConfidenceLimitDown, n);
  FreeFloatRows(ppADataRef, n);
  DeleteWrapperObjects(*this, n);

  // 2. Titration arrays and thermograms.
  FreeVec(ITCinjvol);
  FreeVec(ITCinjconc);
  FreeVec(ITCcellconc);
  if (ppppfThermogramData) {
    for (int i = 1; i <= n; ++i) {
      float*** injections = ppppfThermogramData[i];
      if (!injections) continue;
      const int ninj = piThermogramInjections ? piThermogramInjections[i] : 0;
      for (int k = 1; k <= ninj; ++k) FreeMat(injections[k]);
      delete[] injections;
      ppppfThermogramData[i] = nullptr;
    }
  }
  if (ppiThermogramInjectionLengths) {
    for (int i = 1; i <= n; ++i) FreeIVec(ppiThermogramInjectionLengths[i]);
  }
  DeleteTable(ppiThermogramInjectionLengths);
  DeleteTable(ppppfThermogramData);
  FreeIVec(piThermogramInjections);

  // 3. Stretch tables, names, row tables.
  FreeIVec(piStretch);
  FreeVec(fStretch);
  DeleteTable(ppDataFileNames);
  delete[] pDataDirectory;
  pDataDirectory = nullptr;
  delete[] LoadFilenamesString;
  LoadFilenamesString = nullptr;
  FreeIVec(PrettyNDAT);

  // 4. Calibration data of surface competition (released whatever the kind, when present).
  FreeFloatRows(ppCalibAnalyteConc, n);
  FreeFloatRows(ppCalibSignal, n);
  FreeIVec(CalibNDAT);

  // 5. Headers, per-set index arrays.
  DataConfidenceLimitAverage = 0;
  delete[] pAllParams;
  pAllParams = nullptr;
  delete[] pAllDLSParams;
  pAllDLSParams = nullptr;
  FreeIVec(NDAT);
  FreeIVec(CTIMEORDER);
  FreeIVec(pFitLeftLimInd);
  FreeIVec(pFitRightLimInd);
  FreeIVec(iVelBoundMin);
  FreeIVec(iVelBoundMax);
  FreeIVec(iVelBoundVisible);
  FreeDVec(VelBoundSolventPlat);
  FreeDVec(VelBoundSolutionPlat);
  FreeIVec(pStretchFitLeftLimInd);
  FreeIVec(pStretchFitRightLimInd);

  // 6. Plots.
  DeletePlots(*this);

  // 7. Common grid.
  FreeCommonData();

  // 8. Local concentration storage.
  FreeMat(ppMultiLocalConcentrations);
  FreeMat(ppMultiLocalExtraConcs);
  FreeVec(ABCMolarRatios);
  NFILES = 0;

  // 9. Molar ratios as loaded.
  if (pOriginalMolarRatioData) {
    FreeVec(pOriginalMolarRatioData);
    nOriginalMolarRatioData = 0;
  }
}

void CExperiment::FreeCommonData() {
  if (HasNoCommonGrid()) return;
  if (ppACommonGridAbs) {
    if (bNewCommonData) {
      FreeFloatRows(ppACommonGridAbs, NFILES);
    } else {
      DeleteTable(ppACommonGridAbs);
    }
  }
  if (bNewCommonData) FreeVec(pCommonDataGrid);
  pCommonDataGrid = nullptr;
  FreeVec(pCommonAvgData);
  FreeVec(pCommonScanAvgData);
  FreeVec(pCommonTIBaseline);
  FreeVec(pCumCommonTIBaseline);
  FreeMat(ppTIBaselines);
  FreeMat(ppCumTIBaselines);
  FreeVec(pCommonRIBaseline);
  FreeVec(pCumCommonRIBaseline);
  FreeIVec(iCommonGridLeftLimIndVEC);
  FreeIVec(iCommonGridRightLimIndVEC);
  FreeIVec(iCommonGridScanMinIndVEC);
  FreeIVec(iCommonGridScanMaxIndVEC);
  nCommonGrid = 0;
  fFitAbsTotal = 0;
  nFitTotal = 0;
  iCommonGridLeftLimInd = 0;
  iCommonGridRightLimInd = 0;
  RemoveLammSimData();
  bNewCommonData = false;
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
  for (int c = 1; c <= kLammComponents; ++c) {
    FreeFloatRows(pppACommonLammFitData[c], NFILES);
    FreeVec(ppACommonLammFitAvg[c]);
    FreeVec(ppACommonLammFitScanAvg[c]);
  }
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
  if (pppPartialDerivatives) {
    for (int i = 1; i <= NFILES; ++i) FreeMat(pppPartialDerivatives[i]);
    DeleteTable(pppPartialDerivatives);
  }
  FreeFloatRows(ppRefForPartialDif, NFILES);
  PartialDerivativesDim = 0;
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

void CExperiment::XPDeAllocateSedReactSpecTable() {
  if (!XPbSedReactSpecVecsAllocated) return;
  for (double** v : {&XPSvecSpecies, &XPDvecSpecies, &XPMvecSpecies, &XPExtivecSpecies,
                     &XPStoich1vecSpecies, &XPStoich2vecSpecies, &XPkonvecSpecies,
                     &XPkoffvecSpecies, &XPKDvecspecies, &XPKAvecspecies,
                     &XPSedReactIniMolarconcs, &XPSedReactIniConcsTot, &XPTotalMassComponents})
    FreeDVec(*v);
  FreeDMat(XPSpeciesContentOfComponents);
  FreeDMat(XPkoffIntoSpeciesMat);
  XPAllocatedSedReact = 0;
  XPAllocatedSedReactComponents = 0;
  XPbSedReactSpecVecsAllocated = false;
}
