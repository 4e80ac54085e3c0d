// Program-wide state of the fitting engine.
// (The optimiser choice bSimAnnealMin / bMarquardLevenbergMin is a preference of the shell.)
#pragma once
#include <memory>
#include <string>
#include <vector>

class CProgressLine;
class FitProblem;

// Positions of the floating-flag store (1-based; position 0 unused).
constexpr int kFloatStoreSize = 1000;
// Size in bytes of every parameter display name buffer (names hold PARNAMEMAX - 1 characters).
constexpr int PARNAMEMAX = 100;
// Concentrations below it get the scale factor 1 (simplex concentration scale).
constexpr float tinyconc = 1e-10f;
// Characters the description of the bounds hit by the last clamp may hold.
constexpr int kActiveConstraintsTextMax = 10000 - 1;

// A 1-based rows x cols table of scale factors (absent while rows is 0).
struct ConcScaleTable {
  int rows = 0;
  int cols = 0;
  std::vector<float> factors;  // row-major, (rows + 1) x (cols + 1), row and column 0 unused
  bool operator==(const ConcScaleTable&) const = default;
};

// Stores of a constrained fit (fit/constrained_parameters.cpp): the adjustable parameters at the
// moment of the choice, those that remain adjustable and those held, with the held ones'
// positions in the full vector. Vectors and name lists are 1-based (entry 0 unused); filled by a
// choice, emptied by CleanupConstrainedParameters.
struct ConstrainedStores {
  int nStartingParameters = 0;
  int nStartingParameters_pluslinear = 0;  // plus the linear baseline and noise parameters
  std::vector<float> pStartingParameterStore;
  std::vector<std::string> ppStartingParameterNames;
  std::vector<float> pStartingParameterStoreCovarErrors;  // 0 where the variance is not positive
  int nAfterConstrainParameters = 0;
  std::vector<float> pAfterConstrainParameterStore;
  std::vector<std::string> ppAfterConstrainParameterNames;
  int nConstrainedParameters = 0;
  std::vector<float> pConstrainedParameterStore;
  std::vector<float> pConstrainedParameterStoreCovarErrors;
  std::vector<std::string> ppConstrainedParameterNames;
  std::vector<int> piConstrainedParameterPosition;  // strictly ascending
  // Work stores of the confidence and error-projection searches (nStartingParameters entries).
  std::vector<float> pCurrentBestFitParameterStore, pCurrentTESTFitParameterStore,
      pCurrentTESTFitParameterStore2;
  bool operator==(const ConstrainedStores&) const = default;
};

// ==== VODI analyses (fit/vodi_*.cpp) ====
// The weight store of the weight optimisation and the weight range, the search set-up of the
// weight range and the paths of the VODI reports. Vectors are 1-based (entry 0 unused); the store
// is sized by AllocateVODIWeightsOpim once the parameter count is known and emptied by
// FreeVODIWeightsOpim at the end of each command.
struct VodiStore {
  int VODIOptimWeights_npar = 0;                  // floating parameters at the start
  std::vector<float> VODIInitialParameters;       // the parameters before the initial fit
  std::vector<std::string> ppVODIParameterNames0; // their display names
  std::vector<double> VODIOptimWeightsOriginal;   // per slot: the noise after the initial fit
  std::vector<float> VODIOptimWeightsMin;         // per group: bounds of the log sigma factor
  std::vector<float> VODIOptimWeightsMax;
  std::vector<int> VODIOptimWeightsFixed;         // per slot: 1 in the reference group
  int iVODIOptimReferenceGroup = 0;               // 0: no reference group
  double VODIOptimWeightsOriginalChiSquare = 0;   // reduced chi-square after the initial fit
  std::vector<double> VODIOptimWeightsIniSigmas;  // per parameter: error at the initial weights
  std::vector<double> VODIOptimWeightsSigmas;     // per parameter: error at the last evaluation
  std::vector<double> ppholdcovarAlltmp;          // covariance work matrix, (npar+1)² row-major
  std::vector<float> VODIOptimWeightsTmpBestPars; // per group: best bounded log factors so far
  float VODIOptimWeightsTmpBestSSRS = 0;          // best scaled resolution so far
  int nGMMAsimpl = 0;                             // simplex runs of the weight optimisation
  int nVODIOptiIt = 0;                            // its iterations
  int nVODIEvals = 0;                             // objective evaluations
  // Weight range: extra random factor sets, the optional confidence search and its limits.
  int iRandomEvals = 0;
  bool bSearchAllProjections = false;
  float SearchConfidenceLevel = 0.683f;  // a probability, or a chi-square factor above 1
  std::vector<float> AllSearchMin, AllSearchMax, AllSearchStep;  // per parameter
  std::vector<float> AllSearchConfMin, AllSearchConfMax;         // -999 before the search
  // Paths of the last reports written (the weight range shares the information-matrix path).
  std::string InformationMatrixFile;
  std::string ConsistencyMatrixFile;
  bool operator==(const VodiStore&) const = default;
};

struct FitState {
  // Fit tolerance of the optimiser: the model commands set 0.001 for the association models; the
  // Lamm options dialog and the non-ideal parameter file edit it (in percent).
  float FITTOL = 0.01f;
  // A fit is running: set by the optimisers while their minimiser runs, cleared when it ends;
  // the evaluators skip work that only displays need.
  bool bInOptimization = false;
  // Long computations run: repaint requests are ignored.
  bool bDontRefreshScreen2 = false;
  // A Monte-Carlo analysis is running: its synthetic data sets must not be rebuilt, and the
  // optimisers run quietly and keep each refit's result for it.
  bool bInMonteCarloProc = false;

  // The problem the optimisers work on when one is installed (null: the model's own).
  FitProblem* pInstalledFitProblem = nullptr;

  // ---- Run state of the optimisers ----
  // Stop request of the running optimisation: set by the objective when it sees a key press,
  // cleared by every optimiser when it starts and when it ends. While set the objective
  // evaluates nothing and returns 1e10.
  bool JUMPOUT = false;
  // Write the configuration backup whenever a fit improves and when it ends.
  bool bOptiTmpSave = true;
  // Simplex runs (or Marquardt-Levenberg steps) of this fit; objective evaluations in the
  // current annealing step; objective evaluations since the optimiser started.
  int nsimpl = 0;
  int nOptiIt = 0;
  int nOptiItTot = 0;
  // Record every objective evaluation in a trajectory file (menu "Save Fit Trajectory").
  bool bSaveFitTrajectory = false;

  // ---- Simulated annealing settings ----
  float SAmaxTemp = 2.0f;      // start temperature, relative to the best chi-square
  float SATemperature = 1.0f;  // current temperature; 0 during the polish after annealing
  int nSANumberOfTemps = 10;   // temperature steps
  int nSAItMax = 500;          // evaluation budget of one temperature step
  bool bSAFinalML = true;      // polish by Marquardt-Levenberg ...
  bool bSAFinalSimplex = false;  // ... else by the restarted simplex (neither: none)
  // State word of ran1 for the annealing fluctuations; -3 re-seeds at each annealing run.
  long RANINI = -3;

  // ---- Analyses that run optimisations inside them (read by the optimisers) ----
  bool bMonteCarloRandomizeStartingPoints = false;  // each refit starts from a random point
  bool MCJUMPOUT = false;                           // a refit of the series was stopped
  bool bSearchConfidenceInterval = false;           // a confidence-interval search runs
  bool bTraceErrorProjection = false;               // an error-surface projection runs
  bool bInSimplexConstr = false;                    // a constrained simplex stage runs
  bool bInMLOptimConstr = false;                    // a constrained Marquardt-Levenberg stage runs
  // Constrained fits: a simplex stage before Marquardt-Levenberg, then alternating cycles.
  bool bAUTOCONSTRAINEDFITWITHSIMPLEX = true;
  bool bAUTOCONSTRAINEDFITALTERNATE = true;
  // A constrained fit was stopped: the searches over held values end.
  bool bSTOPSUBDIMSEARCH = false;
  // Confidence levels (below 1 a probability, else a chi-square factor) and the numbers of
  // parameters and points of their F-statistics; most steps of one line search.
  float REPORTP1 = 0.683f;
  float REPORTP2 = 0.95f;
  float REPORTNPARS = 10;
  float REPORTNPOINTS = 100;
  int NMAXSEARCHTRIALS = 10000;
  unsigned iCountTestValues = 0;   // point tests since the search began
  float prevredchisqLine = 0;      // chi-square of the previous point test
  // The progress text of the point tests, drawn at window pixel (300, 50); rewritten by each
  // test before and after its re-fit.
  std::string testlinesearchinfo;
  // Some constraint holds a parameter at its bound; the constraints at their bounds, one
  // "name [min - max]" entry each (the bound reached marked with "*").
  bool bConstraintsActive = false;
  // Set by the constraint commands and the global parameter command; cleared when constraints are
  // applied and active (the constraint information may be shown again).
  bool bConstraintInfoReleased = false;
  std::string ActiveConstraintsParameterNames;
  // Relative width of the random start points (0.05 for a Monte-Carlo random start).
  float INIRAND = 0.01f;

  // ---- Marquardt-Levenberg settings and run state ----
  int mlmaxiter = 100;          // most steps of one fit
  double MLCHIRELLIM = 1e-7;    // relative decrease of the sum of squares that counts as converged
  double CHISQISZERO = 1e-10;   // sum of squares that counts as converged
  double MLPARAMRELLIM = 1e-5;  // relative step below which a step is too small
  double MLMAXRELCHANGE = 10;   // largest factor by which one step may change a parameter
  // Derivative steps: relative displacement 1e-5 and absolute one 1e-4, times the multiplier.
  double MLDIFFFACT = 1.00001;
  double MLDIFFNONZERO = 0.0001;
  double mllambda = 0;  // damping of the current fit
  double mlsosq = 0;    // weighted sum of squares at the current point
  double ochisq = 0;    // sum of squares of the last accepted point
  int mfit = 0;         // parameters fitted (mask entries 1)
  int bpdaTooSmall = 0; // the last step was below MLPARAMRELLIM in every fitted parameter
  // A step could not be taken (no work space of that size); the constrained fits stop on it.
  bool bMLERROR = false;
  // "zero differential in mlcof" was shown in this fit; cleared by each driver.
  bool bGJinMLwaswarned = false;
  // Progress line of a Marquardt-Levenberg fit (null in quiet analyses and outside fits).
  CProgressLine* CPMLProgress = nullptr;

  // Work space of Marquardt-Levenberg for mlwork_n parameters and mlwork_points fitted points
  // (ml_workspace.cpp hands out the 1-based pointers below into these blocks).
  int mlwork_n = 0;
  int mlwork_points = 0;
  std::vector<double> mlwork_doubles;
  std::vector<double*> mlwork_rows;
  std::vector<float> mlwork_floats;
  std::vector<int> mlwork_ints;
  std::vector<float> mlwork_derivatives;  // [parameter][point], row after row
  std::vector<float> mlwork_reference;    // the fit at the current point, 1-based
  std::vector<float> mlwork_displaced;    // the fit at one displaced point, 1-based
  int bisallocated = 0;
  double** ppalpha = nullptr;         // curvature matrix (fitted numbering)
  double* pbeta = nullptr;            // the negative half gradient
  double** ppcovar = nullptr;         // damped matrix; after the final call the covariance
  double** ppcovarnormmat = nullptr;  // covariance relative to the start values
  double* pponeda = nullptr;          // work row of the Cholesky factor's diagonal
  double* patry = nullptr;            // trial point
  double* pda = nullptr;              // step, then the trial's beta
  double* holdda = nullptr;           // the displaced point of one derivative
  double* MLDPARAMS = nullptr;        // displaced values of the derivative steps
  float* tmpsimparams = nullptr;      // the point in real units for the objective
  float* pMLUnits = nullptr;          // units of the scaled parameters (0: unscaled)
  int* newpia = nullptr;              // fitted mask of the current fit

  // ---- Fit trajectory file ----
  bool bFitTrajectoryIsInitialized = false;  // a file was opened by the last initialisation
  int TrajectoryNumber = 0;                   // next number searched; never reset in a run
  std::string TrajectoryFile;                 // path of the current trajectory file
  unsigned CountTrajectoryPointNumber = 0;    // last line number written to it

  // Name of the last covariance report written.
  std::string covarinfofile;

  // ---- Floating-flag store ----
  // Position p holds 1 when the flag at p floated when remembered (layout: float_store.cpp).
  int FLOATSTORE[kFloatStoreSize + 1] = {};
  // Number of positions callers use; 1000 after InitializeFloatStore.
  int NFLOATSTORE = 0;

  // ---- Concentration scale of the simplex (fit/prefit_checks.cpp) ----
  // On from SimplexScaleConcs(true) to SimplexScaleConcs(false) of one fit: loading
  // concentrations travel through the optimiser's vector divided by their factors.
  bool SimplexScaleConsOn = false;
  // The per-file concentrations and the component-1 concentrations of the non-ideal and
  // mass-balance models are scaled too.
  bool bAllConcsScaled = false;
  // Factor of pLocalConcentrations[c] of the experiment in slot e: rows 1..iMaxExp, columns 1..4.
  ConcScaleTable SimplexLocalConcScale;
  // Per slot e (0..iMaxExp): factors of ppMultiLocalConcentrations[f][c], rows 1 for velocity and
  // NFILES otherwise, columns 1..8; empty for slots without a table.
  std::vector<ConcScaleTable> SimplexMultiLocalConcScale;

  // ---- Parameter store (fit/parameter_names.cpp) ----
  // Value and display name of each catalogue slot, then the hybrid integration entries. Made
  // and freed by whoever fills it (AllocateParameterStore, FreeParameterStore); nParameterStore
  // is the number of entries made (nothing is written beyond it).
  float* pExternParameterStore = nullptr;
  char** ppParameterNames = nullptr;
  char* tmpparametername = nullptr;
  int nParameterStore = 0;
  // Integration entries of the hybrid Monte-Carlo analysis: wanted, number of s ranges, their
  // limits (1-based, S) and the number of experiments the entries cover.
  bool bMonteCarloMixContiDiscMCIntegration = false;
  int MonteCarloMCDIntegrationnranges = 0;
  std::vector<float> pMonteCarloMixContiDiscMCIntegrationSLowLim;
  std::vector<float> pMonteCarloMixContiDiscMCIntegrationSUpLim;
  int MonteCarloMCDIntegrationnxp = 0;

  // ---- Box constraints (fit/constraint_store.cpp) ----
  // The store, replaced as a whole by an entry or a configuration read, emptied by the reset:
  // count, display names (PARNAMEMAX - 1 characters at most), bounds and float-store positions,
  // all 1-based (entry 0 unused).
  int iConstrainParams = 0;
  std::vector<std::string> ConstrainParamsNames;
  std::vector<float> ConstrainParamsMin;
  std::vector<float> ConstrainParamsMax;
  std::vector<int> ConstrainParamsAbsoluteIndex;
  // 1 at the float-store positions of the constrained parameters.
  int CONSTRAINSTOREABSPOS[kFloatStoreSize + 1] = {};
  // Constraints are switched on (command 587). The last clamp's hits are bConstraintsActive and
  // ActiveConstraintsParameterNames (above).
  bool bFitWithConstraints = false;
  // A constrained vector is being written: no clamp meanwhile (re-entry guard of the scatter).
  bool bConstrainingRightNow = false;

  // ---- Experiment groups (fit/experiment_groups.cpp) ----
  // Active experiments when the user formed the groups (or a configuration held them); 0 while
  // there are no user-formed groups (also for the one-experiment-per-group arrangement).
  int iGroupMaxNbXp = 0;
  // Number of groups; 0: no groups.
  int nActiveExptsOrGroups = 0;
  // Groups 1..nActiveExptsOrGroups: iiExptGroups[g][k] is the slot of member k (1-based rows),
  // iGroupSizes[g] the number of members, ppGroupNames[g] the group's name; strGroupHeader
  // lists them all.
  std::vector<std::vector<int>> iiExptGroups;
  std::vector<int> iGroupSizes;
  std::vector<std::string> ppGroupNames;
  std::string strGroupHeader;

  ConstrainedStores constrained;

  // ---- VODI analyses (fit/vodi_*.cpp) ----
  VodiStore vodi;

  bool operator==(const FitState&) const = default;
};

// The one instance the program-wide names refer to.
FitState& TheFitState();

extern float& FITTOL;
extern bool& bInOptimization;
extern bool& bDontRefreshScreen2;
extern FitProblem*& pInstalledFitProblem;
extern bool &JUMPOUT, &bOptiTmpSave;
extern int &nsimpl, &nOptiIt, &nOptiItTot;
extern bool& bSaveFitTrajectory;
extern float &SAmaxTemp, &SATemperature;
extern int &nSANumberOfTemps, &nSAItMax;
extern bool &bSAFinalML, &bSAFinalSimplex;
extern long& RANINI;
extern bool &bInMonteCarloProc, &bMonteCarloRandomizeStartingPoints, &MCJUMPOUT,
    &bSearchConfidenceInterval, &bTraceErrorProjection, &bInSimplexConstr, &bInMLOptimConstr;
extern bool& bConstraintsActive;
extern bool& bConstraintInfoReleased;
extern std::string& ActiveConstraintsParameterNames;
extern float& INIRAND;
extern int& mlmaxiter;
extern double &MLCHIRELLIM, &CHISQISZERO, &MLPARAMRELLIM, &MLMAXRELCHANGE, &MLDIFFFACT,
    &MLDIFFNONZERO;
extern double &mllambda, &mlsosq, &ochisq;
extern int &mfit, &bpdaTooSmall;
extern bool &bMLERROR, &bGJinMLwaswarned;
extern CProgressLine*& CPMLProgress;
extern int& bisallocated;
extern double**& ppalpha;
extern double*& pbeta;
extern double**& ppcovar;
extern double**& ppcovarnormmat;
extern double *&pponeda, *&patry, *&pda, *&holdda, *&MLDPARAMS;
extern float *&tmpsimparams, *&pMLUnits;
extern int*& newpia;
extern bool& bFitTrajectoryIsInitialized;
extern int& TrajectoryNumber;
extern std::string& TrajectoryFile;
extern unsigned& CountTrajectoryPointNumber;
extern std::string& covarinfofile;
extern int (&FLOATSTORE)[kFloatStoreSize + 1];
extern int& NFLOATSTORE;
extern bool &SimplexScaleConsOn, &bAllConcsScaled;
extern ConcScaleTable& SimplexLocalConcScale;
extern std::vector<ConcScaleTable>& SimplexMultiLocalConcScale;
extern float*& pExternParameterStore;
extern char**& ppParameterNames;
extern char*& tmpparametername;
extern int& nParameterStore;
extern bool& bMonteCarloMixContiDiscMCIntegration;
extern int& MonteCarloMCDIntegrationnranges;
extern std::vector<float> &pMonteCarloMixContiDiscMCIntegrationSLowLim,
    &pMonteCarloMixContiDiscMCIntegrationSUpLim;
extern int& MonteCarloMCDIntegrationnxp;
extern int& iConstrainParams;
extern std::vector<std::string>& ConstrainParamsNames;
extern std::vector<float> &ConstrainParamsMin, &ConstrainParamsMax;
extern std::vector<int>& ConstrainParamsAbsoluteIndex;
extern int (&CONSTRAINSTOREABSPOS)[kFloatStoreSize + 1];
extern bool& bFitWithConstraints;
extern bool& bConstrainingRightNow;
extern int &iGroupMaxNbXp, &nActiveExptsOrGroups;
extern std::vector<std::vector<int>>& iiExptGroups;
extern std::vector<int>& iGroupSizes;
extern std::vector<std::string>& ppGroupNames;
extern std::string& strGroupHeader;
extern ConstrainedStores& TheConstrainedStores;
extern bool &bAUTOCONSTRAINEDFITWITHSIMPLEX, &bAUTOCONSTRAINEDFITALTERNATE, &bSTOPSUBDIMSEARCH;
extern float &REPORTP1, &REPORTP2, &REPORTNPARS, &REPORTNPOINTS;
extern int& NMAXSEARCHTRIALS;
extern unsigned& iCountTestValues;
extern std::string& testlinesearchinfo;
extern int &nStartingParameters, &nStartingParameters_pluslinear, &nAfterConstrainParameters,
    &nConstrainedParameters;
extern std::vector<float> &pStartingParameterStore, &pStartingParameterStoreCovarErrors,
    &pAfterConstrainParameterStore, &pConstrainedParameterStore,
    &pConstrainedParameterStoreCovarErrors, &pCurrentBestFitParameterStore,
    &pCurrentTESTFitParameterStore, &pCurrentTESTFitParameterStore2;
extern std::vector<std::string> &ppStartingParameterNames, &ppAfterConstrainParameterNames,
    &ppConstrainedParameterNames;
extern std::vector<int>& piConstrainedParameterPosition;

// ---- VODI analyses (fit/vodi_*.cpp) ----
extern VodiStore& TheVodiStore;
extern int& VODIOptimWeights_npar;
extern std::vector<float>& VODIInitialParameters;
extern std::vector<std::string>& ppVODIParameterNames0;
extern std::vector<double>& VODIOptimWeightsOriginal;
extern std::vector<float> &VODIOptimWeightsMin, &VODIOptimWeightsMax;
extern std::vector<int>& VODIOptimWeightsFixed;
extern int& iVODIOptimReferenceGroup;
extern double& VODIOptimWeightsOriginalChiSquare;
extern std::vector<double> &VODIOptimWeightsIniSigmas, &VODIOptimWeightsSigmas,
    &ppholdcovarAlltmp;
extern std::vector<float>& VODIOptimWeightsTmpBestPars;
extern float& VODIOptimWeightsTmpBestSSRS;
extern int &nGMMAsimpl, &nVODIOptiIt, &nVODIEvals;
extern int& iRandomEvals;
extern bool& bSearchAllProjections;
extern float& SearchConfidenceLevel;
extern std::vector<float> &AllSearchMin, &AllSearchMax, &AllSearchStep, &AllSearchConfMin,
    &AllSearchConfMax;
extern std::string &InformationMatrixFile, &ConsistencyMatrixFile;

// Restores every built-in default of this subsystem's program-wide state.
void ResetFitState();

// ==== Error-surface map store and plot window (fit/error_surface_*.cpp) ====
// The map of the global reduced chi-square over one or two held parameters, its critical lines
// and the objects that show it in place of the experiments. One instance owns everything; the
// program-wide names below refer into it. Every array is 1-based (entry 0 unused) and holds
// exactly its points: a vector of n points has n + 1 entries, an absent one none.
class CVector;
class CCurve;
class CWINPlot;
class CScreenButton;

// Frame of the plot, in the plot's 1000-unit frame coordinates.
constexpr int ESFRAMEtop = 125;
constexpr int ESFRAMEleft = 200;
constexpr int ESFRAMEbottom = 900;
constexpr int ESFRAMEright = 800;
// Size of the texts of the external mode (99 characters and the terminator).
constexpr int kESExtTextLen = 100;

struct ErrorSurfaceState {
  ErrorSurfaceState();
  ~ErrorSurfaceState();
  ErrorSurfaceState(ErrorSurfaceState&&) noexcept;
  ErrorSurfaceState& operator=(ErrorSurfaceState&&) noexcept;

  // 1: map over one parameter (a curve), 2: over two (a colour map); set by the plot.
  int ErrorSurfaceDim = 1;
  // Points of the map; 0: no map. Set by the projections, the live update and external callers.
  int nChiSquareMap = 0;
  // Largest number of points of a two-parameter map, and of the tests the area map may run; the
  // titration series sets it to its own point count.
  int nChiSquareMapMax = 19000;
  // First and second held value and the chi-square of each point.
  std::vector<float> pChiSquareMapPara, pChiSquareMapPara2, pChiSquareMapChi;
  // Critical chi-square of the first and second report level.
  float pCriticalChi1ConfLimit = 0, pCriticalChi2ConfLimit = 0;
  // The lines of the first and second critical value and, for two parameters, the line through
  // each column's lowest point (points (x, y); counts start at 10).
  int npline68 = 10;
  std::vector<float> p1ConfLimitX, p1ConfLimitY;
  int npline95 = 10;
  std::vector<float> p2ConfLimitX, p2ConfLimitY;
  int nplineMIN = 10;
  std::vector<float> pLineMINX, pLineMINY;
  // Critical variance ratio last computed by the probe.
  float ACCEPTVARIANCE = 0;

  // Display objects (null when absent): views over the arrays, their curves, the plot, buttons.
  std::unique_ptr<CVector> pChiSquareMapParaV, pChiSquareMapChiV;
  std::unique_ptr<CVector> pV1ConfLimitX, pV1ConfLimitY, pV2ConfLimitX, pV2ConfLimitY,
      pVLineMINX, pVLineMINY;
  std::unique_ptr<CCurve> pChiSquareMapCurve, pC1ConfLimit, pC2ConfLimit, pCLineMIN;
  std::unique_ptr<CWINPlot> pESErrorSurfacePlot;
  std::unique_ptr<CScreenButton> pESErrorSurfaceSaveButton, pESErrorSurfaceCopyButton,
      pESErrorSurfacePLevelButton, pESErrorSurfaceCancelButton, pESErrorSurfaceRescaleButton;
  // The plot is shown in place of the experiments; the cross cursor and information line are on.
  bool bESShowErrorSurfacePlot = false;
  bool bESCursor = false;

  // External mode (titration series): the map comes from outside with its own texts; values of
  // exactly -1 are drawn black or left out. Cleared when the plot is closed.
  bool bES_EXTERNAL = false;
  bool bESMinus1Black = false;
  bool bESMinus1Skip = false;
  char ESExt_SaveButtonString[kESExtTextLen] = {};
  char ESExt_CopyButtonString[kESExtTextLen] = {};
  char ESExt_PLevelButtonString[kESExtTextLen] = {};
  char ESExt_CancelButtonString[kESExtTextLen] = {};
  char ESExt_RescaleButtonString[kESExtTextLen] = {};
  char ESExt_Title[kESExtTextLen] = {};
  char ESExt_XLabel[kESExtTextLen] = {};
  char ESExt_YLabel[kESExtTextLen] = {};

  // Previous chi-square of the area test (shown in its progress line).
  float prevredchisqArea = 0;
};

ErrorSurfaceState& TheErrorSurfaceState();
// Destroys the display objects and restores every default of the map store.
void ResetErrorSurfaceState();

extern int &ErrorSurfaceDim, &nChiSquareMap, &nChiSquareMapMax;
extern std::vector<float> &pChiSquareMapPara, &pChiSquareMapPara2, &pChiSquareMapChi;
extern float &pCriticalChi1ConfLimit, &pCriticalChi2ConfLimit;
extern int &npline68, &npline95, &nplineMIN;
extern std::vector<float> &p1ConfLimitX, &p1ConfLimitY, &p2ConfLimitX, &p2ConfLimitY,
    &pLineMINX, &pLineMINY;
extern float& ACCEPTVARIANCE;
extern std::unique_ptr<CWINPlot>& pESErrorSurfacePlot;
extern std::unique_ptr<CScreenButton> &pESErrorSurfaceSaveButton, &pESErrorSurfaceCopyButton,
    &pESErrorSurfacePLevelButton, &pESErrorSurfaceCancelButton, &pESErrorSurfaceRescaleButton;
extern bool &bESShowErrorSurfacePlot, &bESCursor, &bES_EXTERNAL, &bESMinus1Black,
    &bESMinus1Skip;
extern char (&ESExt_SaveButtonString)[kESExtTextLen], (&ESExt_CopyButtonString)[kESExtTextLen],
    (&ESExt_PLevelButtonString)[kESExtTextLen], (&ESExt_CancelButtonString)[kESExtTextLen],
    (&ESExt_RescaleButtonString)[kESExtTextLen], (&ESExt_Title)[kESExtTextLen],
    (&ESExt_XLabel)[kESExtTextLen], (&ESExt_YLabel)[kESExtTextLen];
