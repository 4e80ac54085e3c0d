// CExperiment: one loaded experiment of one method (scan sets, correlation curves, titrations or
// isotherm curves) with its data, fit, residuals, local parameters, systematic-noise terms,
// per-method settings, solver work storage and its two plots. Every subsystem reads and writes
// the fields directly; the operations are plain member functions spread over several files.
//
// Conventions of the fields: indices are 1-based; a data set is i = 1 .. NFILES, its points
// j = 1 .. NDAT[i]. A per-set array is a 1-based array over the sets; a ragged array
// [set][point] is a table of NFILES + 1 row pointers (slot 0 empty) whose row i is a 1-based
// float array over the points of set i; a grid array runs over k = 1 .. nCommonGrid. "Owned"
// storage is released by the record; a null table or row means the data are absent.
#pragma once

#include "experiment/dls_parameter.h"
#include "experiment/experiment_types.h"
#include "experiment/scan_file.h"
#include "platform/types.h"

class CVector;
class CCurve;
class CWINPlot;
class TXLAWindow;
namespace platform {
struct Font;
class Metafile;
}  // namespace platform

// Opaque memory-block handle of the solver storage of other subsystems; non-null means made.
using XPMemoryBlock = void*;

class CExperiment {
 public:
  CExperiment();
  ~CExperiment();
  CExperiment(const CExperiment&) = delete;
  CExperiment& operator=(const CExperiment&) = delete;

  // ---- Identity and bookkeeping ----
  bool bIsLoaded = false;          // holds data; set at the end of a load, cleared on release
  bool bIsActive = false;          // takes part in runs and fits
  int iExperimentNumber = 0;       // number of this record, unique among live records
  bool bValidatePathFix = false;   // a missing data file is offered for locating
  bool bExPathIsRelative = false;  // the experiment file names the data directory relatively
  bool bInCopyX = false;           // being written as a copy: ExperimentFileName stays
  char* Comment = nullptr;             // 1000 characters, owned
  char* ExperimentFileName = nullptr;  // 260 characters, owned; "not saved" at start
  bool bKnowExperimentFileName = false;
  bool bBufferCorrectionsMade = false;  // buffer corrections applied in the current evaluation
  CWINPlot* pDataPlot = nullptr;        // owned
  CWINPlot* pResPlot = nullptr;         // owned
  bool bShowExperiment = true;
  bool bPaintFit = false;  // fit curves exist and are drawn over the data

  // Class-wide layout of the experiments' rectangles (1000-unit frame scale).
  static bool bShowStacked;                   // allow two rows of experiments
  static int AllXFrameRight, AllXFrameLeft, AllXFrameTop, AllXFrameBottom;
  static int AllXFrameHorSpacing;             // gap between neighbouring experiments
  static bool bResidualsLinkScaletoDataPlot;  // residual plot shares the data plot's x range
  static int AllXVerticalDist;                // gap between data and residual plot
  static int AllXVerticalPlotDist;            // gap between the two rows of the stacked layout
  static int AllXVerticalDistAlt;             // that gap when the residual plot is linked
  static float DataToResRatio;                // height ratio of data to residual plot

  // ---- Frame geometry (computed by CalculateXFrame) ----
  int XFrameRight = 975;
  int XFrameLeft = 75;
  int XDataFrameTop = 50;
  int XDataFrameBottom = 475;
  int XResFrameTop = 550;
  int XResFrameBottom = 950;

  // Font of the parameter texts; made at program start by the parameter display.
  static platform::Font* hInfoFont;

  // ---- Per-set vector and curve objects (tables of NFILES + 1, owned; they wrap the rows) ----
  CVector** ppCX = nullptr;
  CVector** ppCY = nullptr;
  CVector** ppCYRef = nullptr;  // intensity scans only
  CVector** ppCYFit = nullptr;
  CVector** ppCYRes = nullptr;
  CCurve** ppCurves = nullptr;
  CCurve** ppCurvesRef = nullptr;  // intensity scans only
  CCurve** ppFitCurves = nullptr;
  CCurve** ppResCurves = nullptr;

  // ---- Kind of experiment ----
  DATATYPE DataType = NODATA;
  EXPERIMENTTYPE ExperimentType = NONE;

  // ---- Data sets ----
  int NFILES = 0;
  char* LoadFilenamesString = nullptr;  // 260000 characters, owned: quoted directory and names
  char* pDataDirectory = nullptr;       // 260 characters, owned, ends in the separator
  char** ppDataFileNames = nullptr;     // NFILES + 1 buffers of 256 characters, owned
  int* NDAT = nullptr;                  // points per set
  int* CTIMEORDER = nullptr;            // CTIMEORDER[k] is the set that comes k-th in time
  float** ppRData = nullptr;            // x values (radius in cm for scans)
  float** ppAData = nullptr;            // measured values
  float** ppAFittmp = nullptr;          // scratch copy of the fit
  float** ppAFit = nullptr;             // current fit
  float** ppARes = nullptr;             // residuals (data - fit)
  float** ppADataRef = nullptr;         // reference values (intensity scans, titration heats)
  bool bDataIsOriginal = true;          // no systematic noise subtracted from the data
  float** ppADataConfidenceLimitUp = nullptr;
  float** ppADataConfidenceLimitDown = nullptr;
  bool bWeightWithDataConfidenceLimit = false;  // residuals weighted by the confidence limits
  float DataConfidenceLimitAverage = 0;         // mean half-width of the confidence intervals
  float** ppADataRefConfidenceLimitUp = nullptr;
  float** ppADataRefConfidenceLimitDown = nullptr;

  // ---- Titration group ----
  float* ITCinjvol = nullptr;    // injected volume of each injection, owned
  float* ITCinjconc = nullptr;   // syringe concentration at each injection, owned
  float* ITCcellconc = nullptr;  // cell concentration at each injection, owned
  bool bITCTitrateBintoA = false;
  bool bITCTitrateAintoB = false;
  bool bITCTitrateBintoAC = false;
  bool bITCTitrateACintoB = false;
  bool bITCTitrateBCintoA = false;
  bool bITCTitrateAintoBC = false;
  bool bITCTitrateCintoAB = false;
  bool bITCTitrateABintoC = false;
  bool bITCTitrateCintoA = false;
  bool bITCTitrateAintoC = false;
  bool bITCTitrateBintoC = false;
  bool bITCTitrateCintoB = false;
  float ITCTripleIniCtoARatio = 0;
  float ITCTripleIniCtoBRatio = 0;
  float ITCTripleIniBtoARatio = 0;
  float ITCcellvolume = 0;
  float ITCInicellconc = 0;
  float ITCsyingeconcIniRef = 0;  // stored as "ITCsyringeconcIniRef"
  float ITCsyringconc = 0;
  bool bITCRecalcConcs = true;
  bool bITCStoredConcs = false;
  bool bITCUnmixedNeck = true;
  bool bITCwasSIM = false;
  bool bITCTitrateBCintoAC = false;
  float ITCTripleIniCtoBSyringeRatio = 0;
  bool bITCLocalIncompA = false;
  bool bITCLocalIncompB = false;
  bool bITCLocalIncompC = false;
  float ITCLocalIncompA = 0;
  float ITCLocalIncompB = 0;
  float ITCLocalIncompC = 0;
  int FitITCLocalIncompA = 0;
  int FitITCLocalIncompB = 0;
  int FitITCLocalIncompC = 0;
  float ITCLocalMaxIncomp = 1;
  float ITCSyringConcCorrFactor = 1;  // also scales the residuals of titrations
  bool bFitITCSyringConcCorrLocal = false;
  bool bFitITCSyringConcCorrGlobal = false;
  float ITCCellConcCorrFactor = 1;
  bool bFitITCCellConcCorrLocal = false;
  bool bFitITCCellConcCorrGlobal = false;
  float QFluorescenceRatio = 1;
  float ITCBaselineSlope = 0;
  int FitITCBaselineSlope = 0;
  float ITCBaseline = 0;
  bool VaryITCBaseline = false;

  // ---- Isotherm group ----
  float** ppCAData = nullptr;        // total concentration of A per point
  float** ppCBData = nullptr;        // total concentration of B per point
  float** ppPrettyCAData = nullptr;  // smooth-curve concentrations of A
  float** ppPrettyCBData = nullptr;
  float** ppPrettyFit = nullptr;     // model value at each smooth-curve point
  int* PrettyNDAT = nullptr;         // smooth-curve points per set
  CVector** ppCXPretty = nullptr;    // x values of the smooth curves, owned
  float** ppCalibAnalyteConc = nullptr;  // SPRSOLCOMP calibration
  float** ppCalibSignal = nullptr;
  int* CalibNDAT = nullptr;
  bool SurfCompBindFreeA = false;
  bool SurfCompBindFreeB = false;
  bool SurfCompBindFreeC = false;
  bool bAIsAbzissa = true;
  bool bBIsAbzissa = false;
  bool bCIsAbzissa = false;
  bool bPlotIsothermInLogUnits = true;
  float IsothermCMin = 0.001f;
  float IsothermCMax = 1000;
  float IsothermLogCMin = 0.001f;
  float IsothermLogCMax = 1000;
  bool bSwIsothermAInvisible = false;
  float** ppCCData = nullptr;
  float** ppPrettyCCData = nullptr;
  int PCIsoNComp = 0;
  int PCIsoNSpec = 0;
  float IsothermYMin = 0.001f;
  float IsothermYMax = 1000;
  float IsothermLogYMin = 0.001f;
  float IsothermLogYMax = 1000;

  // ---- Headers of the data sets (NFILES + 1 records, owned) ----
  XLAPARAMETER* pAllParams = nullptr;
  DLSPARAMETER* pAllDLSParams = nullptr;

  // ---- Buffer and temperature ----
  float fAverageTemperature = 4;  // °C
  float fRT;                      // R (T + 273.15), erg/mol; set by the constructor
  float fBufferDensity;           // g/mL; STANDARDDENSITY at start
  float fBufferViscosity;         // STANDARDVISCOSITY at start
  float fBufferRelativeViscosity = 1;
  float VBAR;                     // mL/g; VBAR20 at start
  bool bBufferStandardConditionsWarned = false;

  // ---- Initial-condition scan ----
  bool bExperimentalInitial = false;
  bool bConstantInitial = true;
  bool bFirstIsIni = false;
  float* pIniScanR = nullptr;     // owned
  float* pIniScanA = nullptr;     // owned; changed in place by the extrapolations
  float* pIniScanARef = nullptr;  // owned
  int NDATIni = 0;                // 0: no initial scan
  XLAPARAMETER IniParam{};
  int IniPolOrder = 1;            // order of the extrapolation polynomial
  float INIEXTRADISTFACT = 1;     // width factor of the base region towards the meniscus
  bool bContainsNoBackdiffusion = false;

  // ---- Common radial grid (MakeCommonData) ----
  float* pCommonDataGrid = nullptr;  // owned when bNewCommonData, else the time-first x row
  int nCommonGrid = 0;               // 0: no common data
  float* pCommonAvgData = nullptr;   // owned
  float* pCommonScanAvgData = nullptr;  // owned, per set
  float** ppACommonGridAbs = nullptr;   // table owned; rows owned only when bNewCommonData
  bool bNewCommonData = false;

  // ---- Cell and rotor ----
  float Meniscus = 0;  // cm; 0 = not set
  float Bottom = 0;    // cm; 0 = not set
  float MAXMENISCUS = 0;
  float MINMENISCUS = 0;
  float MAXBOTTOM = 0;
  float MINBOTTOM = 0;
  bool bMenBotConstraintWarned = false;
  ROTORTYPE Rotor = NOROTOR;
  bool bCorrectRotorStretchTI = false;
  bool bCorrectRotorStretchMC = false;
  int* piStretch = nullptr;  // stretch per scan in steps of 0.001 cm, owned
  int iStretchRefSet = 1;    // set with the lowest rotor speed
  int imaxStretch = 0;
  float fmaxStretch = 0;
  float* fStretch = nullptr;  // stretch per scan in cm, owned
  int* pStretchFitLeftLimInd = nullptr;
  int* pStretchFitRightLimInd = nullptr;

  // ---- Fitting window ----
  float FitLeftLim = 0;
  float FitRightLim = 0;
  int* pFitLeftLimInd = nullptr;   // first point of each set inside the window
  int* pFitRightLimInd = nullptr;  // last point of each set inside the window
  bool bNoLimitError = false;      // suppresses the right-limit warning
  bool bPartialBoundaryFit = false;
  float PBFsmin = 0;    // S
  float PBFsmax = 100;  // S
  int* iVelBoundMin = nullptr;
  int* iVelBoundMax = nullptr;
  int* iVelBoundVisible = nullptr;
  double* VelBoundSolventPlat = nullptr;
  double* VelBoundSolutionPlat = nullptr;

  // ---- Local parameters ----
  bool blocalFitTimeIndepNoise = false;
  bool blocalFitRINoise = false;
  bool blocalAutoVaryBaseline = false;
  bool blocalVaryMeniscus = false;
  bool blocalVaryBottom = false;
  bool blocalVaryMeniscusWarned = false;
  float xBaseline = 0;  // also the floor of the initial-scan extrapolation
  float xConcentrationFactor = 1;
  float Pathlength = 1.2f;  // cm
  float xExtinctionCoeffA = 50000;
  float xExtinctionCoeffB = 50000;
  bool bVaryExtinctionCoeffA = false;
  bool bVaryExtinctionCoeffB = false;
  CENTERPIECETYPE Centerpiece = DOUBLESECTOR;
  float xExtinctionCoeffC = 50000;
  bool bVaryExtinctionCoeffC = false;

  // ---- Local concentrations ----
  float* pLocalConcentrations = nullptr;         // [1..4], owned
  float** ppMultiLocalConcentrations = nullptr;  // [set][1..8], owned
  float* ABCMolarRatios = nullptr;               // [1..4], owned
  float localXPSimConcentration = 0;
  float* pLocalExtraConcs = nullptr;             // [1..NEXTRACONCS], owned
  float** ppMultiLocalExtraConcs = nullptr;      // [rows][1..NEXTRACONCS], owned

  // ---- Systematic noise on the common grid (owned) ----
  float* pCommonTIBaseline = nullptr;
  float** ppTIBaselines = nullptr;  // MULTISEDEQ only
  float* pCommonRIBaseline = nullptr;
  float* pCumCommonTIBaseline = nullptr;
  float** ppCumTIBaselines = nullptr;  // MULTISEDEQ only
  float* pCumCommonRIBaseline = nullptr;

  // ---- Fitting-window totals and windows on the common grid ----
  float fFitAbsTotal = 0;
  float nFitTotal = 0;  // a count kept as a float
  int iCommonGridLeftLimInd = 0;
  int iCommonGridRightLimInd = 0;
  int* iCommonGridLeftLimIndVEC = nullptr;   // per set
  int* iCommonGridRightLimIndVEC = nullptr;  // per set
  int* iCommonGridScanMinIndVEC = nullptr;   // per grid point: first time position
  int* iCommonGridScanMaxIndVEC = nullptr;   // per grid point: last time position of the run

  // ---- Simulated Lamm solutions on the common grid, components c = 1 .. 4 (slot 0 empty) ----
  float** pppACommonLammFitData[5] = {};
  float* ppACommonLammFitAvg[5] = {};
  float* ppACommonLammFitScanAvg[5] = {};

  // ---- Derivatives and Monte-Carlo copies ----
  float*** pppPartialDerivatives = nullptr;  // [set] -> matrix [1..dim][1..NDAT[set]]
  float** ppRefForPartialDif = nullptr;
  int PartialDerivativesDim = 0;
  float** ppADataMonteCarloStore = nullptr;
  float** ppAMonteCarloFitStore = nullptr;
  float** ppAMonteCarloResStore = nullptr;
  float fMonteCarloNoise = 0;  // sd of the noise added to synthetic data

  // ---- Residual statistics and weight ----
  int nlocres = 1;
  double locrmsd = 0;
  double locssr = 0;
  static int nglobres;
  static int nglobresapp;
  static double globredchisq;
  static double globssr;
  double WeightExperiment = 0;
  double ExperimentalNoise = 1;

  // ---- Normal equations of continuous distributions ----
  XPMemoryBlock hNormalEquations = nullptr;
  double** ppNormalEquationsMatrix = nullptr;
  double** ppAlphaNormalMatrix = nullptr;
  double* pNormalEquationsInhomo = nullptr;
  double* pNormalEquationsSolution = nullptr;
  int NormalEquationnmws = 0;
  float*** pppAContiLammFitData = nullptr;
  int ContiLammFitnmws = 0;
  double** ppAContiLammFitScanAverage = nullptr;
  double** ppAContiLammFitRadAverage = nullptr;
  double* pNEScanAvgData = nullptr;
  double* pNERadAvgData = nullptr;
  XPMemoryBlock hContiArrays = nullptr;
  double* pLammScanRadAverages = nullptr;
  double NEScanRadAvgData = 0;
  double NormalEquationSumSquareData = 0;
  double NormalEquationSumData = 0;
  double NEntot = 0;

  // ---- Fluorescence multi-wavelength local data ----
  float* FloLocMultiWLDiscConcs = nullptr;
  float** FloLocMultiWLCont1Concs = nullptr;
  float** FloLocMultiWLCont2Concs = nullptr;
  float** FloLocMultiWLCont3Concs = nullptr;
  float** FloLocMultiWLPrior1 = nullptr;
  float** FloLocMultiWLPrior2 = nullptr;
  float** FloLocMultiWLPrior3 = nullptr;
  bool* FlobWithLocMultiWLPrior1 = nullptr;
  bool* FlobWithLocMultiWLPrior2 = nullptr;
  bool* FlobWithLocMultiWLPrior3 = nullptr;

  // ---- Hybrid multi-component distribution (MCD) and multi-wavelength data ----
  XPMemoryBlock hMCDArraysFlo = nullptr;
  int MCDLammNFlo = 0;
  float**** ppppAMCDLammFitDataFlo = nullptr;
  int** MCDupdateFlo = nullptr;
  int MCDupdateFloSizeNWLS = 0;
  int MCDupdateFloSizeNMWS = 0;
  float*** pppAMCDLammFitData = nullptr;
  int MCDLammFitnmws = 0;
  double** ppAMCDLammFitScanAverage = nullptr;
  double** ppAMCDLammFitRadAverage = nullptr;
  double* pNEMCDScanAvgData = nullptr;
  double* pNEMCDRadAvgData = nullptr;
  XPMemoryBlock hMCDArrays = nullptr;
  int allocdisc = 0;
  int allocflodisc = 0;
  int alloccont1 = 0;
  int allocflo1 = 0;
  int alloccont2 = 0;
  int allocflo2 = 0;
  int alloccont3 = 0;
  int allocflo3 = 0;
  double* pMCDLammScanRadAverages = nullptr;
  double NEMCDScanRadAvgData = 0;
  double MCDNormalEquationSumSquareData = 0;
  double MCDNormalEquationSumData = 0;
  double MCDNEntot = 0;
  double* PBMCDNormalEquationTIScanAvgs = nullptr;
  double* PBMCDNormalEquationRIRadAvgs = nullptr;
  bool bMCDNormalEquationWeighted = false;
  double dMCDNEWeightSquare = 1;
  XPMemoryBlock hMCDNormalEquations = nullptr;
  double** MCDppNormalEquationsMatrix = nullptr;
  double** MCDppNormalEquationsMatrix2 = nullptr;
  double** MCDppAlphaNormalMatrix = nullptr;
  double** MCDppAlphaNormalMatrix2 = nullptr;
  double* MCDpNormalEquationsInhomo = nullptr;
  double* MCDpNormalEquationsSolution = nullptr;
  double* MCDNNLSgradient = nullptr;
  double** MCDNNLStestmatrix = nullptr;
  double* MCDNNLStestb = nullptr;
  double* MCDNNLScholdiag = nullptr;
  double* MCDNNLScholsol = nullptr;
  double* MCDNNLStestsol = nullptr;
  int* MCDNNLSpset = nullptr;
  XPMemoryBlock hMCDGlobNormalEquations = nullptr;
  double** MCDppGlobNormalEquationsMatrix = nullptr;
  double** MCDppAlphaGlobNormalMatrix = nullptr;
  double* MCDpGlobNormalEquationsInhomo = nullptr;
  double* MCDpGlobNormalEquationsSolution = nullptr;
  double MCDGlobNormalEquationSumSquareData = 0;
  double MCDGlobNormalEquationSumData = 0;
  double MCDGlobNEntot = 0;
  int MCDNormalEquationnmws = 0;
  int MCDGlobNormalEquationnmws = 0;
  bool MCDCalculateNew = true;
  float MCDMeniscus = 0;
  float MCDBottom = 0;
  float MCDFitLeftLim = 0;
  float MCDFitRightLim = 0;
  float MCDVBAR = 0;
  double* MCDlocSlist = nullptr;
  double* MCDlocDlist = nullptr;
  double* ExpCondMCDlocSlist = nullptr;
  double* ExpCondMCDlocDlist = nullptr;
  int* MCDupdate = nullptr;
  bool MCDNormalEquationsNeedRecalc = false;
  float* MCDlocDiscConcs = nullptr;
  float* MCDlocCont1Concs = nullptr;
  float* MCDlocCont2Concs = nullptr;
  float* MCDlocCont3Concs = nullptr;
  float* LocMultiWLDiscConcs = nullptr;
  float* LocMultiWLCont1Concs = nullptr;
  float* LocMultiWLCont2Concs = nullptr;
  float* LocMultiWLCont3Concs = nullptr;
  float* LocMultiWLPrior1 = nullptr;
  float* LocMultiWLPrior2 = nullptr;
  float* LocMultiWLPrior3 = nullptr;
  bool bWithLocMultiWLPrior1 = false;
  bool bWithLocMultiWLPrior2 = false;
  bool bWithLocMultiWLPrior3 = false;
  int nMultiWLAlloc = 0;
  int nmultiwl = 0;
  int nmultiwlcont1 = 0;
  int nmultiwlcont2 = 0;
  int nmultiwlcont3 = 0;
  double** ppMultiWLLocExtinctionMat = nullptr;
  int** ppMultiWLLocExtinctionMatFloShortToLongIndices = nullptr;
  double* pMultiWLLocExtinctionInh = nullptr;
  double MCDalphascale = 0;
  double MCDtestsosq = 0;
  double MCDsosq0 = 0;
  double MCDCurrentSOSQ = 0;
  double MCDalphaopt = 0;
  double MCDAdjustToVarianceRatio = 0;
  double MCDdegfree1 = 0;
  double MCDdegfree2 = 0;

  // ---- Species visualisation ----
  bool VisualizationDataAllocated = false;
  bool VisualizeA = false, VisualizeB = false, VisualizeC = false, VisualizeAB = false,
       VisualizeABB = false, VisualizeABBB = false, VisualizeAABB = false, VisualizeAAB = false,
       VisualizeAA = false, VisualizeBB = false, VisualizeAAAA = false, VisualizeABC = false,
       VisualizeBA = false, VisualizeBAB = false, VisualizeAC = false, VisualizeCB = false,
       VisualizeBC = false, VisualizeBCB = false, VisualizeCA = false, VisualizeCAC = false,
       VisualizeBAC = false, VisualizeCAB = false, VisualizeSyringe = false;
  float** ppRVisualize = nullptr;  // [set][1..nVisualizePoints], owned
  float** ppAVisualize = nullptr;
  int nVisualizePoints = 50;

  // ---- Spectral changes ----
  float* pSpectralChanges = nullptr;   // [1..NMAXSpectralChanges], owned
  int* piFitSpectralChanges = nullptr;  // owned
  int SpecDataModel = 0;
  bool bNoIsothermAveragingForSpectroscopy = false;
  bool bNormalizeSpectroscopyData = false;
  bool bAnisotropyIsothermAveraging = false;

  // ---- Reaction-species table of reacting systems ----
  bool XPbSedReactSpecVecsAllocated = false;
  double* XPSvecSpecies = nullptr;
  double* XPDvecSpecies = nullptr;
  double* XPMvecSpecies = nullptr;
  double* XPExtivecSpecies = nullptr;
  double* XPStoich1vecSpecies = nullptr;
  double* XPStoich2vecSpecies = nullptr;
  double* XPkonvecSpecies = nullptr;
  double* XPkoffvecSpecies = nullptr;
  double* XPKDvecspecies = nullptr;
  double* XPKAvecspecies = nullptr;
  double* XPSedReactIniConcsTot = nullptr;
  double* XPTotalMassComponents = nullptr;
  double** XPSpeciesContentOfComponents = nullptr;
  double** XPkoffIntoSpeciesMat = nullptr;
  double* XPSedReactIniMolarconcs = nullptr;
  int XPMAXSEDREACT = 15;
  int XPMAXSEDREACTCOMPONENTS = 3;
  int XPNSEDREACTSPECIES = 0;
  int XPNSEDREACTCOMPONENTS = 0;
  double XPSRSmallestSpecM = 0;
  double XPSRSmallestSpecS = 0;
  int XPCurrentComponent = 0;

  // ---- Simulation parameters ----
  float XPSimDiffcoeffMo = 0;
  float XPSimDiffcoeffDi = 0;
  float XPSimSedCoeffMo = 0;
  float XPSimSedCoeffDi = 0;
  float XPSimDiffcoeffMo148 = 0;
  float XPSimDiffcoeffTe148 = 0;
  float XPSimDiffcoeffOct148 = 0;
  float XPSimSedCoeffMo148 = 0;
  float XPSimSedCoeffTe148 = 0;
  float XPSimSedCoeffOct148 = 0;
  double XPSimNonPartiS = 0;
  double XPSimNonPartiD = 0;
  double XPSimNonPartiBuoyantMass = 0;
  double XPSimNonPartiConc = 0;
  double XPIncompLocSimSedcoeffA = 0;
  double XPIncompLocSimDiffcoeffA = 0;
  double XPIncompLocSimSedcoeffB = 0;
  double XPIncompLocSimDiffcoeffB = 0;
  double XPIncompLocSimSedcoeffC = 0;
  double XPIncompLocSimDiffcoeffC = 0;

  // ---- Work storage of the noise and amplitude algebra ----
  int xpctmp = 0;
  int xprtmp = 0;
  float** xpamatrix = nullptr;   // [1..4][1..4], made by the constructor
  float** xpamatrix2 = nullptr;  // [1..4][1..4], made by the constructor
  float* xpbmatrix = nullptr;    // [1..4], made by the constructor
  float* xpLammAvgs = nullptr;   // [1..4], made by the constructor
  float** xptmpconcs = nullptr;
  float* xpTIScanAvgs = nullptr;
  float* xpRIavgs = nullptr;
  bool xpGivenTIFunInitialized = false;
  bool xpGivenRIFunInitialized = false;
  int xpTriDiagError = 0;
  int xpDiscretizationError = 0;

  // ---- Monte-Carlo options and weighting ----
  bool bUseMonteCarloNoise = false;
  double MonteCarloNoise = 0;
  bool bUseMonteCarloResiduals = true;
  bool bMultiplyWeightSqrtNxN1 = false;
  double flocextraweightfact = 1;

  // ---- H/D exchange and component C ----
  bool bWithHDExchange = false;
  float HDExchangeDmolfract = 0;
  bool bAllComponentCZero = false;

  // ---- Storage of the LEBS isotherm kind (carried, unused) ----
  bool bLEBSNeedNew = true;
  bool bLEBSForceNew = false;
  float* pLEBS_RData = nullptr;
  float*** pppLEBS_AData = nullptr;
  int LEBS_NFILES = 50;
  int LEBS_NDAT = 0;
  int LEBS_NSIMS = 0;
  float LEBS_Omega = 50000;
  XLAPARAMETER* LEBS_pAllParams = nullptr;
  float LEBS_maxCofS = 0;

  // ---- Local correction and excluded points ----
  bool bConcCorrectionLocalAllowed = false;
  bool bSomeIsothermDataPointsExcluded = false;
  int nNumberExcludedIsothermDataPoints = 0;
  int* piListExcludedIsothermDataPoints = nullptr;  // owned
  int* piMaskExcludedIsothermDataPoints = nullptr;  // [1..NDAT[1]], 1 included, owned

  // ---- Buffer ionisation and local linkage ----
  float fBufferIonizationEnthalpy = 1.22f;  // kcal/mol
  float fBufferIonizationHeatCapacity = -0.045f;
  float fpH = 7.5f;
  float fCosolventConc = 0;
  float deltaHapplocal = -10;  // kcal/mol
  int VarydeltaHapplocal = 0;
  float nProtonslocal = 0;
  float logKapplocal = 0;

  // ---- Molar ratios, light scattering and thermograms ----
  float* pOriginalMolarRatioData = nullptr;  // owned
  int nOriginalMolarRatioData = 0;
  double DLSCoherenceAreas = 1;
  bool bFitDLSCoherenceAreas = false;
  bool bIsFieldACF = false;
  int* piThermogramInjections = nullptr;          // per set, owned
  int** ppiThermogramInjectionLengths = nullptr;  // [set][injection], owned
  float**** ppppfThermogramData = nullptr;        // [set][injection] -> matrix [1..2][1..len]

  // Allocated capacities of the reaction-species table (they may exceed XPMAXSEDREACT and
  // XPMAXSEDREACTCOMPONENTS after a smaller request); 0 while it is not allocated.
  int XPAllocatedSedReact = 0;
  int XPAllocatedSedReactComponents = 0;

  // Number of experiment records alive.
  static int nExperiments;

  // ---- Storage operations (experiment.cpp) ----
  void FreeData();
  void FreeCommonData();
  bool AllocateLammSimData();
  void RemoveLammSimData();
  bool AllocatePartialDerivatives(int ndim);
  bool FreePartialDerivatives();
  bool XPAllocateSedReactSpecTable(int maxsedreact, int maxsedreactcomponents);
  void XPDeAllocateSedReactSpecTable();
  // True for the kinds that have no common radial grid (titrations and isotherms).
  bool HasNoCommonGrid() const;

  // ---- Operations of other subsystems used by the release code ----
  void FreeIniData();
  int UpdateExcludedIsothermDataPoints(int* newexclusionlist, int nnewpoints, bool resetall);
  void FreeNormalEquationData();
  void FreeContiLammFitData();
  void FreeMCDLammFitData();
  void FreePrimaryLammFitDataFlo();
  float GetCurrentVBAR(float s);

  // ---- Curve colours (curve_color.cpp) ----
  platform::Color XPGetCurveColor(int i, int n) const;

  // ---- Fitting limits, grids, extrapolation (fit_limits.cpp, common_grid.cpp) ----
  void SetFitLeftLimIndices();
  void SetFitRightLimIndices();
  void CalculateStretch();
  bool MakeCommonData();
  void ExtrapolateIniToMeniscus();
  void ExtrapolateIniToBottom();

  // ---- Loading scan sets (load_scan_set.cpp) ----
  // Reads the scan files named in DataFileNames (blank-separated names in pLoadDataDirectory),
  // every nskipfiles-th one, into this experiment; ExperimentType must be set. False when the
  // list is refused or a file cannot be read (the experiment then holds no data).
  bool LoadXLAData(TXLAWindow* pTWindow, const char* pLoadDataDirectory, const char* DataFileNames);

  // ---- Loading of titrations, isotherms and light-scattering curves, and the dispatch ----
  // (titration_loading.cpp, isotherm_loading.cpp, dls_loading.cpp, loading_dispatch.cpp)
  bool LoadData(TXLAWindow* pTWindow, const char* pDataDirectory, const char* pStrDataFileNames,
                EXPERIMENTTYPE xtype);
  bool LoadITCData(TXLAWindow* pTWindow, const char* directory, const char* fileNames);
  bool LoadIsothermData(TXLAWindow* pTWindow, const char* directory, const char* fileNames);
  bool LoadDLSData(TXLAWindow* pTWindow, const char* directory, const char* fileNames);
  void SaveOriginalMolarRatio();
  void ExpandComponentCIsZero();
  float TransposeConcToSignal(int set, float conc);
  void AddBaselineToPrettyFit();
  void ScaleSurfaceConcsA();
  void XpDLSConvertFieldToIntensityAutocorrelation();
  void XpDLSConvertIntensityToFieldAutocorrelation();

  // ---- Experiment plots and frames (experiment_plots.cpp) ----
  void CalculateXFrame();
  void SetDataFrameOnly();
  void SetResFrameOnly();
  void SetBothFrames();
  void RescaleToShowAllExperiments();
  void RescaleToShowThisExperimentOnly();
  void MakePlot();
  void UpdateDataMF(bool rescale);
  void UpdateResMF(bool rescale);
  platform::Metafile* GetDataMetaFile() const;
  platform::Metafile* GetResMetaFile() const;
  void SetDisplayOnlyEveryNthPoint();
  void ResetDisplayOnlyEveryNthPoint();

  // ---- Scan time-stamp checks (timestamps.cpp) ----
  bool CheckIsTimestampBad(TXLAWindow* pTWindow, float* pcorrfactor);
  bool AllScansTimeStampCorrected(bool* pbInconsistent);
  double CheckElapsedTimesAgainstFileStamp(bool* perrors, double** ppElapsedRecorded,
                                           double** ppElapsedFile);
  void MakeReducedLoadFileNameTable(int excludenb);
  void DeleteLoadFileNameTable();

  // ---- Local residual sum of squares and Monte-Carlo copies (local_ssr.cpp) ----
  double CalculateLocalSSR();
  double CalculateLocalMonteCarloSSR();
  bool AllocateMonteCarloData();
  bool MakeMonteCarloData();
  bool FreeMonteCarloData();

  // ---- Hydrodynamic conversions at this experiment's conditions (hydro_conversions.cpp) ----
  float Mbuoy20ToMbuoyapp(float mb20, float vbar, float density, float vbar20);
  float Mbuoy20ToMbuoyapp(float mb20, float vbar, float density);
  float Mbuoy20ToMbuoyapp(float mb20, float s20);
  float MbuoyappToMbuoy20(float mbapp, float vbar, float density, float vbar20);
  double S20ToSapp(double s20, float viscosity, float density, float vbar);
  double S20ToSapp(double s20);
  double SappToS20(double sapp, float viscosity, float density, float vbar);
  double D20ToDapp(double d20, float viscosity, float temperature);
  double D20ToDapp(double d20);
  double DappToD20(double dapp, float viscosity, float temperature);
  // Buoyancy term (1 - vbar density) of this experiment, with the H/D exchange correction
  // k (1 - (vbar / k) density) where it applies.
  float BuoyancyTerm(float vbar, float density);

  // ---- Noise algebra: linear parameters solved after each evaluation (src/evaluation/) ----
  // Common-grid averages, component scaling and the fit projection (averages.cpp,
  // component_scaling.cpp, fit_projection.cpp). nc, cindx: the component map; newconcs: the
  // amplitudes by map position.
  void MakeCommonDataAvgs();
  void MakeScanAverages(int nc, int* cindx);
  void SubtractScanAverages(int nc, int* cindx);
  void AddScanAverages(int nc, int* cindx);
  void MakeLammFitAvgs(int nc, int* cindx);
  void MakeTotalLammAvgs(int nc, int* cindx);
  void NormalizeLammFits(int nc, int* cindx);
  void RescaleLammFits(int nc, int* cindx, float* newconcs);
  void MakeConcsToC1Fractions();
  void AverageResLocToTIBaseline(int nc, int* cindx, float* newconcs);
  void AverageResLocToRIBaseline();
  float AveragePpARes();
  void AddBaseline();
  void ProjectToMakeNewPpAFit();
  // Single-speed eliminations and the velocity choice (single_speed.cpp, velocity_baseline.cpp).
  void VelocityBaselineStuff();
  void OptimizeBaseline();
  void OptimizeConcs();
  void OptimizeBaselineAndConcs();
  void OptimizeRINoise();
  void OptimizeRIDNoiseAndConcs();
  void OptimizeTimeIDNoise();
  void OptimizeTimeIDNoiseAndConcs();
  void OptimizeTimeIDRIDNoise();
  void OptimizeTimeIDRIDNoiseAndConcs();
  // Partial-boundary TI and RI (partial_boundary.cpp); the steps return the rms residual.
  void PBOptimizeTimeIDNoise();
  void PBOptimizeTimeIDNoiseAndConcs();
  void PBOptimizeTimeIDRIDNoise();
  void PBIterOptimizeTimeIDRIDNoiseandConcs();
  float PBIterOptimTIforGivenRI();
  float PBIterOptimRIforGivenTI();
  float PBIterOptimTIandConcsforGivenRI();
  float PBIterOptimRIandConcsforGivenTI();
  float PBIterCalculateSSR();
  float PBIterCalculateSSRConc();
  // Multi-speed equilibrium (multi_speed.cpp) and rotor stretch (stretch_frame.cpp); newconcs:
  // amplitudes [scan][map position].
  void MultiEqNormalizeLammFits(int nc, int* cindx);
  void MultiEqRescaleLammFits(int nc, int* cindx, float** newconcs);
  void MultiEqMakeConcsToC1Fractions();
  void MultiEqAverageResLocToTIBaseline(int nc, int* cindx, float** newconcs);
  void MultiEqAddBaseline();
  void MultiEqOptimizeBaseline();
  void MultiEqOptimizeConcs();
  void MultiEqOptimizeBaselineAndConcs();
  void MultiEQOptimizeRIDNoise();
  void MultiEqOptimizeRIDNoiseAndConcs();
  void MultiEQOptimizeTimeIDNoise();
  void MultiEQOptimizeTimeIDRIDNoise();
  void MultiEQOptimizeTimeIDNoiseAndConcs();
  void MultiEQOptimizeTimeIDRIDNoiseAndConcs();
  void StretchMakeCommonDataAvgs();
  void StretchSubtractScanAverages(int nc, int* cindx);
  void StretchMultiEqAverageResLocToTIBaseline(int nc, int* cindx, float** newconcs);
  void StretchAverageResLocToRIBaseline();
  void StretchProjectToMakeNewPpAFit();
  void StretchOptimizeTimeIDNoise();
  void MultiEQStretchOptimizeTimeIDNoise();
  void MultiEQStretchOptimizeTimeIDRIDNoise();
  void MultiEQStretchOptimizeTimeIDNoiseAndConcs();
  void MultiEQStretchOptimizeTimeIDRIDNoiseAndConcs();

 private:
  // Releases the Monte-Carlo stores (also from FreeData).
  void ReleaseMonteCarloStores();
};
