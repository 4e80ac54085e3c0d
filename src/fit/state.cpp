/*
 * Holds the two objects that own the fitting engine's program-wide state, one for the fits and one
 * for the error-surface map, and gives their members the plain global names other code uses. Such
 * a name is a reference bound once to a member, so a write through it and a read through the
 * accessor function meet in the same storage. A reset assigns a default-built object in place,
 * which changes the values but keeps the references valid. The two stores are reset separately:
 * ResetFitState also clears the constrained-fit and VODI stores nested in the fit state, but
 * leaves the map alone.
 */
#include "fit/state.h"

#include "platform/state_init.h"

namespace {
VELCARO_STATE_INIT FitState g;
}  // namespace

// Gives access to members that have no global name below, such as the mlwork_ blocks and
// prevredchisqLine.
FitState& TheFitState() { return g; }

// Assigns over the existing object, because the references below stay bound to its address.
// Pointers to elements of its vectors do not survive this. Raw pointers just become null and
// nothing they point to is deleted, so a parameter store must be freed by its owner first.
void ResetFitState() { g = FitState{}; }

// A new setting needs three matching entries: the member with its default in FitState, the extern
// reference in state.h and the definition here. Setting FITTOL to 0.001 changes g.FITTOL, and
// ResetFitState brings both back to 0.01.
float& FITTOL = g.FITTOL;
bool& bInOptimization = g.bInOptimization;
bool& bDontRefreshScreen2 = g.bDontRefreshScreen2;
// A reference to the pointer itself, so assigning it installs another problem. The state does not
// own the problem and never deletes it.
FitProblem*& pInstalledFitProblem = g.pInstalledFitProblem;
bool& JUMPOUT = g.JUMPOUT;
// SimplexMin merely records the best value of its first iteration and backs up when a later one is
// lower. Best values of 5, 5 and 3 give one backup, at 3; EndSimplexFit then asks for one more.
bool& bOptiTmpSave = g.bOptiTmpSave;
int& nsimpl = g.nsimpl;
// SimplexMin sets this to 0 at the start of each run, while nOptiItTot is cleared once in
// BeginSimplexFit and so spans the restarts.
int& nOptiIt = g.nOptiIt;
int& nOptiItTot = g.nOptiItTot;
bool& bSaveFitTrajectory = g.bSaveFitTrajectory;
float& SAmaxTemp = g.SAmaxTemp;
float& SATemperature = g.SATemperature;
int& nSANumberOfTemps = g.nSANumberOfTemps;
int& nSAItMax = g.nSAItMax;
bool& bSAFinalML = g.bSAFinalML;
bool& bSAFinalSimplex = g.bSAFinalSimplex;
long& RANINI = g.RANINI;
bool& bInMonteCarloProc = g.bInMonteCarloProc;
bool& bMonteCarloRandomizeStartingPoints = g.bMonteCarloRandomizeStartingPoints;
// EndSimplexFit copies a stop request here before it clears JUMPOUT; otherwise the Monte-Carlo
// series could not tell that its refit was cut short.
bool& MCJUMPOUT = g.MCJUMPOUT;
bool& bSearchConfidenceInterval = g.bSearchConfidenceInterval;
bool& bTraceErrorProjection = g.bTraceErrorProjection;
bool& bInSimplexConstr = g.bInSimplexConstr;
bool& bInMLOptimConstr = g.bInMLOptimConstr;
bool& bConstraintsActive = g.bConstraintsActive;
std::string& ActiveConstraintsParameterNames = g.ActiveConstraintsParameterNames;
// Scales with the start value: at 0.01 a start of 4 away from any bound is spread with a standard
// deviation of 0.04, at 0.05 with 0.2. The meniscus and bottom rules use a tenth of it.
float& INIRAND = g.INIRAND;
bool& bConstraintInfoReleased = g.bConstraintInfoReleased;
int& mlmaxiter = g.mlmaxiter;
double& MLCHIRELLIM = g.MLCHIRELLIM;
double& CHISQISZERO = g.CHISQISZERO;
double& MLPARAMRELLIM = g.MLPARAMRELLIM;
double& MLMAXRELCHANGE = g.MLMAXRELCHANGE;
double& MLDIFFFACT = g.MLDIFFFACT;
double& MLDIFFNONZERO = g.MLDIFFNONZERO;
double& mllambda = g.mllambda;
double& mlsosq = g.mlsosq;
double& ochisq = g.ochisq;
int& mfit = g.mfit;
int& bpdaTooSmall = g.bpdaTooSmall;
bool& bMLERROR = g.bMLERROR;
bool& bGJinMLwaswarned = g.bGJinMLwaswarned;
CProgressLine*& CPMLProgress = g.CPMLProgress;
int& bisallocated = g.bisallocated;
// The work pointers from here to newpia are views into the mlwork_ vectors and must not be
// deleted. Resizing those vectors leaves them dangling, and a copied FitState would still point
// into the blocks of the original.
double**& ppalpha = g.ppalpha;
double*& pbeta = g.pbeta;
double**& ppcovar = g.ppcovar;
double**& ppcovarnormmat = g.ppcovarnormmat;
double*& pponeda = g.pponeda;
double*& patry = g.patry;
double*& pda = g.pda;
double*& holdda = g.holdda;
double*& MLDPARAMS = g.MLDPARAMS;
float*& tmpsimparams = g.tmpsimparams;
float*& pMLUnits = g.pMLUnits;
int*& newpia = g.newpia;
bool& bFitTrajectoryIsInitialized = g.bFitTrajectoryIsInitialized;
int& TrajectoryNumber = g.TrajectoryNumber;
std::string& TrajectoryFile = g.TrajectoryFile;
unsigned& CountTrajectoryPointNumber = g.CountTrajectoryPointNumber;
std::string& covarinfofile = g.covarinfofile;
// A reference to the whole array keeps its length, so sizeof covers all 1001 entries and 1000 is
// the last valid index. The parentheses are required, since an array of references is not legal.
int (&FLOATSTORE)[kFloatStoreSize + 1] = g.FLOATSTORE;
int& NFLOATSTORE = g.NFLOATSTORE;
bool& SimplexScaleConsOn = g.SimplexScaleConsOn;
bool& bAllConcsScaled = g.bAllConcsScaled;
// Entry (r, c) lies at r * (cols + 1) + c in factors. With 4 columns, concentration 3 of
// experiment 2 is at 2 * 5 + 3 = 13.
ConcScaleTable& SimplexLocalConcScale = g.SimplexLocalConcScale;
std::vector<ConcScaleTable>& SimplexMultiLocalConcScale = g.SimplexMultiLocalConcScale;
float*& pExternParameterStore = g.pExternParameterStore;
char**& ppParameterNames = g.ppParameterNames;
char*& tmpparametername = g.tmpparametername;
int& nParameterStore = g.nParameterStore;
bool& bMonteCarloMixContiDiscMCIntegration = g.bMonteCarloMixContiDiscMCIntegration;
int& MonteCarloMCDIntegrationnranges = g.MonteCarloMCDIntegrationnranges;
std::vector<float>& pMonteCarloMixContiDiscMCIntegrationSLowLim =
    g.pMonteCarloMixContiDiscMCIntegrationSLowLim;
std::vector<float>& pMonteCarloMixContiDiscMCIntegrationSUpLim =
    g.pMonteCarloMixContiDiscMCIntegrationSUpLim;
int& MonteCarloMCDIntegrationnxp = g.MonteCarloMCDIntegrationnxp;
// Entry k of the name, bound and index lists describes the same constraint, so they must change
// together with this count. The flag array has to follow too: a constraint at float-store position
// 37 needs CONSTRAINSTOREABSPOS[37] set to 1.
int& iConstrainParams = g.iConstrainParams;
std::vector<std::string>& ConstrainParamsNames = g.ConstrainParamsNames;
std::vector<float>& ConstrainParamsMin = g.ConstrainParamsMin;
std::vector<float>& ConstrainParamsMax = g.ConstrainParamsMax;
std::vector<int>& ConstrainParamsAbsoluteIndex = g.ConstrainParamsAbsoluteIndex;
int (&CONSTRAINSTOREABSPOS)[kFloatStoreSize + 1] = g.CONSTRAINSTOREABSPOS;
bool& bFitWithConstraints = g.bFitWithConstraints;
bool& bConstrainingRightNow = g.bConstrainingRightNow;
// Not a test for whether groups exist: four experiments in a group of their own each give 0 here
// and 4 in nActiveExptsOrGroups.
int& iGroupMaxNbXp = g.iGroupMaxNbXp;
int& nActiveExptsOrGroups = g.nActiveExptsOrGroups;
std::vector<std::vector<int>>& iiExptGroups = g.iiExptGroups;
std::vector<int>& iGroupSizes = g.iGroupSizes;
std::vector<std::string>& ppGroupNames = g.ppGroupNames;
std::string& strGroupHeader = g.strGroupHeader;

// The whole store as one value: assigning it replaces the counts, vectors and names below in one
// step, so they cannot get out of line with each other.
ConstrainedStores& TheConstrainedStores = g.constrained;
int& nStartingParameters = g.constrained.nStartingParameters;
int& nStartingParameters_pluslinear = g.constrained.nStartingParameters_pluslinear;
int& nAfterConstrainParameters = g.constrained.nAfterConstrainParameters;
int& nConstrainedParameters = g.constrained.nConstrainedParameters;
std::vector<float>& pStartingParameterStore = g.constrained.pStartingParameterStore;
std::vector<float>& pStartingParameterStoreCovarErrors =
    g.constrained.pStartingParameterStoreCovarErrors;
std::vector<float>& pAfterConstrainParameterStore = g.constrained.pAfterConstrainParameterStore;
std::vector<float>& pConstrainedParameterStore = g.constrained.pConstrainedParameterStore;
std::vector<float>& pConstrainedParameterStoreCovarErrors =
    g.constrained.pConstrainedParameterStoreCovarErrors;
std::vector<float>& pCurrentBestFitParameterStore = g.constrained.pCurrentBestFitParameterStore;
std::vector<float>& pCurrentTESTFitParameterStore = g.constrained.pCurrentTESTFitParameterStore;
std::vector<float>& pCurrentTESTFitParameterStore2 = g.constrained.pCurrentTESTFitParameterStore2;
std::vector<std::string>& ppStartingParameterNames = g.constrained.ppStartingParameterNames;
std::vector<std::string>& ppAfterConstrainParameterNames =
    g.constrained.ppAfterConstrainParameterNames;
std::vector<std::string>& ppConstrainedParameterNames = g.constrained.ppConstrainedParameterNames;
// With 5 starting parameters and positions 2 and 4 held, parameters 1, 3 and 5 stay adjustable.
// The ascending order lets one pass merge held and adjustable values into the full vector.
std::vector<int>& piConstrainedParameterPosition = g.constrained.piConstrainedParameterPosition;
bool& bAUTOCONSTRAINEDFITWITHSIMPLEX = g.bAUTOCONSTRAINEDFITWITHSIMPLEX;
bool& bAUTOCONSTRAINEDFITALTERNATE = g.bAUTOCONSTRAINEDFITALTERNATE;
bool& bSTOPSUBDIMSEARCH = g.bSTOPSUBDIMSEARCH;
float& REPORTP1 = g.REPORTP1;
float& REPORTP2 = g.REPORTP2;
float& REPORTNPARS = g.REPORTNPARS;
float& REPORTNPOINTS = g.REPORTNPOINTS;
int& NMAXSEARCHTRIALS = g.NMAXSEARCHTRIALS;
unsigned& iCountTestValues = g.iCountTestValues;
std::string& testlinesearchinfo = g.testlinesearchinfo;

// ==== Error-surface map store and plot window ====
// (The display types are complete here, so that the store can destroy what it owns.)
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"

// These members are defined here because unique_ptr needs the complete type to delete its object,
// and state.h only declares the display classes. Even the constructor needs it, to undo a partly
// built object. Declaring the moves also rules out copies, so the display objects keep a single
// owner.
ErrorSurfaceState::ErrorSurfaceState() = default;
// Members are destroyed in reverse order of declaration: buttons, plot, curves, views and last the
// arrays they look at.
ErrorSurfaceState::~ErrorSurfaceState() = default;
ErrorSurfaceState::ErrorSurfaceState(ErrorSurfaceState&&) noexcept = default;
ErrorSurfaceState& ErrorSurfaceState::operator=(ErrorSurfaceState&&) noexcept = default;

namespace {
ErrorSurfaceState gErrorSurface;
}  // namespace

// The views and curves have no global name and are reached through this function.
ErrorSurfaceState& TheErrorSurfaceState() { return gErrorSurface; }

void ResetErrorSurfaceState() {
  // The plot goes before the curves it shows.
  gErrorSurface.pESErrorSurfacePlot.reset();
  // Assignment goes in declaration order, arrays and views first, then curves, then the plot, the
  // opposite of destruction. That is why the plot must already be gone here.
  gErrorSurface = ErrorSurfaceState{};
}

int& ErrorSurfaceDim = gErrorSurface.ErrorSurfaceDim;
// A map of 100 points has vectors of 101 entries, with the points at 1 to 100.
int& nChiSquareMap = gErrorSurface.nChiSquareMap;
int& nChiSquareMapMax = gErrorSurface.nChiSquareMapMax;
std::vector<float>& pChiSquareMapPara = gErrorSurface.pChiSquareMapPara;
std::vector<float>& pChiSquareMapPara2 = gErrorSurface.pChiSquareMapPara2;
std::vector<float>& pChiSquareMapChi = gErrorSurface.pChiSquareMapChi;
float& pCriticalChi1ConfLimit = gErrorSurface.pCriticalChi1ConfLimit;
float& pCriticalChi2ConfLimit = gErrorSurface.pCriticalChi2ConfLimit;
// The three line counts default to 10 while their vectors are empty, so a count above 0 does not
// prove that there is a line to read.
int& npline68 = gErrorSurface.npline68;
int& npline95 = gErrorSurface.npline95;
int& nplineMIN = gErrorSurface.nplineMIN;
std::vector<float>& p1ConfLimitX = gErrorSurface.p1ConfLimitX;
std::vector<float>& p1ConfLimitY = gErrorSurface.p1ConfLimitY;
std::vector<float>& p2ConfLimitX = gErrorSurface.p2ConfLimitX;
std::vector<float>& p2ConfLimitY = gErrorSurface.p2ConfLimitY;
std::vector<float>& pLineMINX = gErrorSurface.pLineMINX;
std::vector<float>& pLineMINY = gErrorSurface.pLineMINY;
float& ACCEPTVARIANCE = gErrorSurface.ACCEPTVARIANCE;
std::unique_ptr<CWINPlot>& pESErrorSurfacePlot = gErrorSurface.pESErrorSurfacePlot;
std::unique_ptr<CScreenButton>& pESErrorSurfaceSaveButton = gErrorSurface.pESErrorSurfaceSaveButton;
std::unique_ptr<CScreenButton>& pESErrorSurfaceCopyButton = gErrorSurface.pESErrorSurfaceCopyButton;
std::unique_ptr<CScreenButton>& pESErrorSurfacePLevelButton =
    gErrorSurface.pESErrorSurfacePLevelButton;
std::unique_ptr<CScreenButton>& pESErrorSurfaceCancelButton =
    gErrorSurface.pESErrorSurfaceCancelButton;
std::unique_ptr<CScreenButton>& pESErrorSurfaceRescaleButton =
    gErrorSurface.pESErrorSurfaceRescaleButton;
bool& bESShowErrorSurfacePlot = gErrorSurface.bESShowErrorSurfacePlot;
bool& bESCursor = gErrorSurface.bESCursor;
bool& bES_EXTERNAL = gErrorSurface.bES_EXTERNAL;
bool& bESMinus1Black = gErrorSurface.bESMinus1Black;
bool& bESMinus1Skip = gErrorSurface.bESMinus1Skip;
// Being array references, these names give sizeof 100, the limit for a writer including the
// terminator. A reset fills them with zeros, which makes them empty strings.
char (&ESExt_SaveButtonString)[kESExtTextLen] = gErrorSurface.ESExt_SaveButtonString;
char (&ESExt_CopyButtonString)[kESExtTextLen] = gErrorSurface.ESExt_CopyButtonString;
char (&ESExt_PLevelButtonString)[kESExtTextLen] = gErrorSurface.ESExt_PLevelButtonString;
char (&ESExt_CancelButtonString)[kESExtTextLen] = gErrorSurface.ESExt_CancelButtonString;
char (&ESExt_RescaleButtonString)[kESExtTextLen] = gErrorSurface.ESExt_RescaleButtonString;
char (&ESExt_Title)[kESExtTextLen] = gErrorSurface.ESExt_Title;
char (&ESExt_XLabel)[kESExtTextLen] = gErrorSurface.ESExt_XLabel;
char (&ESExt_YLabel)[kESExtTextLen] = gErrorSurface.ESExt_YLabel;

// ---- VODI analyses ----
VodiStore& TheVodiStore = g.vodi;
int& VODIOptimWeights_npar = g.vodi.VODIOptimWeights_npar;
std::vector<float>& VODIInitialParameters = g.vodi.VODIInitialParameters;
std::vector<std::string>& ppVODIParameterNames0 = g.vodi.ppVODIParameterNames0;
std::vector<double>& VODIOptimWeightsOriginal = g.vodi.VODIOptimWeightsOriginal;
std::vector<float>& VODIOptimWeightsMin = g.vodi.VODIOptimWeightsMin;
std::vector<float>& VODIOptimWeightsMax = g.vodi.VODIOptimWeightsMax;
std::vector<int>& VODIOptimWeightsFixed = g.vodi.VODIOptimWeightsFixed;
// Groups are numbered from 1, which leaves 0 free for this meaning.
int& iVODIOptimReferenceGroup = g.vodi.iVODIOptimReferenceGroup;
double& VODIOptimWeightsOriginalChiSquare = g.vodi.VODIOptimWeightsOriginalChiSquare;
std::vector<double>& VODIOptimWeightsIniSigmas = g.vodi.VODIOptimWeightsIniSigmas;
std::vector<double>& VODIOptimWeightsSigmas = g.vodi.VODIOptimWeightsSigmas;
// A flat vector in spite of its prefix: with 3 parameters it has 4 * 4 = 16 entries, and element
// (2, 3) is at 2 * 4 + 3 = 11.
std::vector<double>& ppholdcovarAlltmp = g.vodi.ppholdcovarAlltmp;
std::vector<float>& VODIOptimWeightsTmpBestPars = g.vodi.VODIOptimWeightsTmpBestPars;
float& VODIOptimWeightsTmpBestSSRS = g.vodi.VODIOptimWeightsTmpBestSSRS;
int& nGMMAsimpl = g.vodi.nGMMAsimpl;
int& nVODIOptiIt = g.vodi.nVODIOptiIt;
int& nVODIEvals = g.vodi.nVODIEvals;
int& iRandomEvals = g.vodi.iRandomEvals;
bool& bSearchAllProjections = g.vodi.bSearchAllProjections;
float& SearchConfidenceLevel = g.vodi.SearchConfidenceLevel;
std::vector<float>& AllSearchMin = g.vodi.AllSearchMin;
std::vector<float>& AllSearchMax = g.vodi.AllSearchMax;
std::vector<float>& AllSearchStep = g.vodi.AllSearchStep;
std::vector<float>& AllSearchConfMin = g.vodi.AllSearchConfMin;
std::vector<float>& AllSearchConfMax = g.vodi.AllSearchConfMax;
std::string& InformationMatrixFile = g.vodi.InformationMatrixFile;
std::string& ConsistencyMatrixFile = g.vodi.ConsistencyMatrixFile;
