// CLammIdeal: the solver object of one Lamm equation. One sedimenting species (s, D, loading c0)
// in one sector-shaped cell between meniscus and bottom, simulated under the rotor-speed history
// of one velocity experiment and written as scans at the experiment's scan times and radii.
//
// A caller constructs one object per evaluation, loads it through the setters in this order:
// CLSetGlobalModelNonIAIdeal, CLSetSimParams, CLSetOutputParameters (then CLSetAddingMode when it
// accumulates species), CLSetLammDiscParams, CLCalculateFF0, CLSetAbsOffsetTime (absorbance data
// with scanner time correction), runs CLRunSedimentation once and deletes the object. List
// runners copy a loaded template into fresh objects (CopyCLammIdealParams, then
// SetNewSimParamsandOuputArray).
//
// The object is a plain record without virtual members. It keeps all solver state in itself,
// so objects on different threads never share mutable state; the caller's scan headers, time
// order, output radii and window are shared read only and each object writes only its own rows.
// Units: radii cm, times s, speeds rpm, s in svedberg (1e-13 s), D cm²/s, concentrations in the
// caller's signal units.
#pragma once
#include <functional>
#include <string>

#include "lamm/work_block.h"
#include "platform/types.h"

struct XLAPARAMETER;
class CRotorSpeedProfile;
class CWINPlot;
class CCurve;
class CVector;
class CFluorophore;
namespace platform {
class Window;
}

// Return codes of CLRunSedimentation.
enum LammRunCode {
  kLammOK = 0,                 // solution written
  kLammNoVectors = 1,          // iteration vectors not allocated
  kLammDiscretization = 2,     // discretization error after all retries
  kLammTriDiag = 3,            // singular tridiagonal system after all retries
  kLammInvalidSettings = 4,    // missing or invalid settings, refused case or special geometry
  kLammSlowAcceleration = 5,   // rotor acceleration too slow
  kLammNonidealSettings = 6,   // non-ideality settings missing
  kLammInterrupted = 7,        // a list was interrupted before all its items ran
};

class CLammIdeal {
 public:
  CLammIdeal();
  ~CLammIdeal();
  CLammIdeal(const CLammIdeal&) = delete;
  CLammIdeal& operator=(const CLammIdeal&) = delete;

  // ======================= Loading (lamm_setters.cpp, lamm_copy.cpp) =======================
  void CLSetGlobalModelNonIAIdeal();
  // s (S), D (cm²/s), meniscus and bottom (cm), c0, inner and outer fit limit (cm).
  void CLSetSimParams(double s, double D, double meniscus, double bottom, double c0,
                      float fitLeftLim, float fitRightLim);
  // Output destination and scanner settings. Rows, radii, headers, time order and window belong
  // to the caller and must outlive the run. A null time order makes the object use 1..nfiles.
  void CLSetOutputParameters(platform::Window* window, CWINPlot* dataPlot, XLAPARAMETER* headers,
                             float** outputRows, float* commonRadii, int nCommon,
                             float** varRadii, int* varCounts, bool simulationOutput,
                             int* timeOrder, int nfiles, int simNumber, bool inOptimization,
                             bool inContiOpt, bool correctTime, float scanVelocity,
                             bool correctRadial, float radialResolution, bool absorbanceData);
  void CLSetAddingMode(bool add);
  // The 32 numerical controls, in the order of the Lamm options.
  void CLSetLammDiscParams(int nGridSizeLowerLimit, int nGridSizeUpperLimit, float fGridSizePPS,
                           bool forceShutOffBackDiffusion, double settingsBackDiffusionLimit,
                           bool settingsMayShutOffBackDiffusion, bool optimizeClaverieGrid,
                           bool autoDynamicGridSize, float ff0, bool rampOmega, bool fixedDt,
                           int testrun, double equilibriumCond, double gridSedCoeff,
                           bool autoGridSed, bool runToEquilibrium, bool autoSimMethod,
                           double maxRelativeIncrease, double minRelativeIncrease,
                           double desiredRelativeIncrease, double userRelativeIncrease,
                           int nDefaultGridSize, int oldgridsize, bool movingGrid,
                           bool claverieCN, float depletionratio, double relcutofflim,
                           bool withLowLimCutOffIfPossible, double adjustMixLinFactor,
                           double timestepAdjustFactor, double schangemethod,
                           double schangemethodopt);
  // Solvent conditions (°C, ml/g, g/ml, relative viscosity) and the frictional ratio.
  void CLCalculateFF0(double temperature, double vbar, double density, double relViscosity);
  // Scanner time offset from the first radius of the first scan (cm).
  void CLSetAbsOffsetTime(float firstRadius);
  void CLSetBandAnalysisParams(bool band, float thickness, bool inverted);
  void CLSetSynthBoundStepAnalysisParams(float thickness, float prestepFraction);
  void CLSetStaticBufferGradient(bool inhomogeneous, bool uniform, bool compressible, bool linear,
                                 double compressibility, float vbarPhi, float relViscosity,
                                 float density, float vbar, float vbarRho, float bufferDensity,
                                 float bufferViscosity, float bufferRelViscosity,
                                 float bufferVbarRho, double startDens, double endDens,
                                 double startVisc, double endVisc);
  void CLSetSecondComponentParams(bool inhomogeneous, bool dynamicGradient,
                                  bool dynamicGradientWithCompressibility, double s2, double D2,
                                  bool sediments, int gridSize2, bool bandLoading,
                                  bool nonidealSedimentation, double c2, bool saveInFile,
                                  bool plot, double compressibility, const char* savePath,
                                  bool csCl, const char* sCoeffFile, const char* dCoeffFile,
                                  const double* viscosityCoeffs, int nViscosityCoeffs,
                                  const double* densityCoeffs, int nDensityCoeffs);
  void CLSetInstantSelfassModel(bool localSandD, bool nonInteract, bool monoDimer,
                                bool monoTetraOctamer, bool monoDimerTetramer, bool monoTrimer,
                                float sMo, float sOligo, float DMo, float DOligo, float logK,
                                float c0, bool nonideal, float logkcdeps, float logkcdepd,
                                bool repulsiveS, bool repulsiveD, double signalPerMgMl, float s1,
                                float s4, float s8, float D1, float D4, float D8, float logK4,
                                float logK8);
  void CLSetNonidParams(bool nonInteract, bool singleNonideal, bool localSandD,
                        bool contiDistribNonideal1DiscM, bool polyNonid, int nSpecies,
                        const double* concs, const double* sArray, const double* dArray,
                        const double* signalFactors, float logkcdeps, float logkcdepd,
                        bool repulsiveS, bool repulsiveD, double signalPerMgMl, double s,
                        double D, double c0);
  // Reloads species and output of an object copied from a template.
  void SetNewSimParamsandOuputArray(double s, double D, float** outputRows, float* commonRadii,
                                    int nCommon, float** varRadii, int* varCounts);
  void CopyCLammIdealParams(const CLammIdeal& tmpl);
  void CLCopyCGridToGlobal() {}

  // ============================ Work storage and grids ============================
  bool CLInitializeIterationVectors();
  void CLRemoveIterationVectors();
  void CLDeallocateSpace();
  bool CLChangeNGrid(int n);
  int CLMakeClaverieGridDynamic(float rc);
  void CLChangeBottomPos();
  bool CLAdjustClaverieNonEqDistGridBackDiff(double sigma);
  double CLACNEAdjustFun(double f);
  double CLzbrent(double x1, double x2, double tol);
  bool CLSecondComponentInitializeIterationVectors();
  void CLSecondComponentRemoveIterationVectors();

  // ============================ Finite-element matrices ============================
  double CLNonEquidistCLmhrMass(int i, int n);
  double CLNonEquidistCLBmat(int i, int j, int n);
  double CLNonEquidistCLA1(int i, int j, int n);
  double CLNonEquidistCLA2(int i, int j, int n);
  double CLBkj(int k, int j);
  double CLA1kji(int k, int j, int i);
  double CLA2kji(int k, int j, int i);
  double CLA3kji(int k, int j, int i);
  double CLmhrMass(int i);
  double CLBmat(int i, int j);
  double CLA1(int i, int j);
  double CLA2(int i, int j);
  double CLA3(int i, int j);
  double CLYkji(int k, int j, int i);
  double CLYbarkji(int k, int j, int i);
  double CLTkji(int k, int j, int i);
  double CLUkji(int k, int j, int i);
  double CLWkji(int k, int j, int i);
  double CLWbarkji(int k, int j, int i);

  // ============================ Rotor-speed history ============================
  void CLCalculateRotorSpeedProfile();
  void CLAdjustRampdt();
  double CLAvgAccelOmega(double t, double dt);
  double GetRotorSpeed(double t);
  void CLRotorSpeedBookKeeping(double t);
  void CLLoadVariableRotorSpeedParams(int n, const float* times, const float* speeds,
                                      const float* accels, int checklevel);
  void CLSetRotorSpeedProfile(const CRotorSpeedProfile* profile);
  void CLSetCheckRotorAccelerationOff() { CLbCheckRotorAcceleration = false; }
  void CLSetTimeOffset(double t) { CLStartSimTime = t; }
  void SetExternalControlUpperlimitdt(double dt);

  // ============================ Method and grid choice ============================
  void CLSelectLammAlgorithm();
  void CLSetGridSize();
  bool CLTestNoBackDiffusion(double s, double D);
  // Clamps a grid size to [lower limit, upper limit] (the lower limit wins when they cross) and
  // never below the smallest grid the solver can work on.
  int CLClampGridSize(double n) const;

  // ============================ Run driver ============================
  int CLRunSedimentation();
  // One time evolution from the loaded initial state; 0 when an evolution ran (its outcome is in
  // the error flags), else the code of CLRunSedimentation that stops the run.
  int CLSimulateLamm();
  void CLInitializeConcentrations();
  bool CLSetSpatialNonuniformInitialParams(int n, const float* r, const float* c);
  bool CLWinKbHit();
  bool CLCheckOneArray(const double* v);
  bool CLCheckOneArrayC2(const double* v);
  bool CLCheckArrays(const char* place, bool flag);
  // Step 1 of CLSimulateLamm: clock, first scan, step-size controls and snapshot progress.
  void CLResetEvolutionState();
  // Retry sequence after a failed evolution (called while an error flag is set): each attempt
  // re-derives the rotor history, reloads the cell and runs evolve (CLSimulateLamm when empty);
  // the result is that of the last attempt.
  int CLRetryFailedEvolution(const std::function<int()>& evolve = {});
  // Fills the scans an early stop (depletion, equilibrium) did not reach.
  void CLFillScansAfterEarlyStop();
  // Applies the fluorescence corrections to every written scan.
  void CLApplyCorrectionsToAllScans();

  // ============================ Evolutions ============================
  // Each returns 0 when it ran (trouble in CLDiscretizationError / CLTriDiagError), or a run
  // code that stops the run.
  int CLCCNCompleteEvolution();
  int CLMHCompleteEvolution();
  int MoDiEvolution();
  void CLMapCurrentGrid();
  bool CLSecondComponentLoadNonidCoeffs();

  // ---- Claverie finite-element propagation (claverie.cpp, claverie_matrices.cpp) ----
  double CLCCNPropagateInTime();
  void CLCCNOneStep(double dt);
  void CLCCNBookKeeping();
  void CLCCNRedistributeF1();
  double CLCCNMaxRelativeDifference();
  void CLCCNCalculateE(double dt, int n);
  void CLCCNCalculatePhi(int n);
  void CLModifyPhiNewUpLim(int n);
  void CLCCNTriMatMultVector(const double* sub, const double* diag, const double* up,
                             const double* x, double* y, int n);
  void CLCCNtridag(const double* a, const double* b, const double* c, const double* r, double* u,
                   int n);
  void CLCCNSuperTridag(const double* a, const double* r, double* u, int n);
  double CLCCNCalculateMass();
  int CLSetilowlimCutoff();
  int CLSetiuplimCutoff(double t);
  // Depletion test, shared by the evolutions.
  void CLInitializeDepletionTest();
  bool CLDepletionInVisibleWindow();

  // ---- Moving-hat propagation (moving_hat.cpp, moving_hat_matrices.cpp) ----
  double CLMHPropagateInTime();
  void CLMHOneStep(double dt);
  void CLMHBookKeeping();
  void CLMHSwapIndicees();
  void CLInitializeGrid();
  void CLMHInitializeGridAndMatrices();
  void CLMHUpdateOmegaMatrices();
  void CLMHInitializeMaxSpeedMatrices();
  void CLMHMakeCorner2x2s();
  void CLMHMakeNextCorners(double tau);
  void CLTempUpdateMHGrid(double tau);
  double CLMHB(int i, int j);
  double CLMHA1(int i, int j);
  double CLMHA2(int i, int j);
  double CLMHA3(int i, int j);
  double CLMHA4(int i, int j);
  double CLMHMass(int i);
  double CLMHCalculateMass();
  void CLMHCheckLimits();
  double CLMHMaxRelativeDifference();
  void CLMHtridag(const double* a, const double* b, const double* c, const double* r, double* u,
                  int n);
  void CLMHsupertridag(const double* r, double* u);
  void CLMHTriMatMultVector(const double* sub, const double* diag, const double* up,
                            const double* v, double* out, int n);
  void CLMHTriMatMultTwoVectors(const double* sub1, const double* diag1, const double* up1,
                                double f1, const double* sub2, const double* diag2,
                                const double* up2, double f2, const double* v, double* out,
                                int n);
  double CLMHalpha(double tau);
  double BotArchiSlope();
  double MenArchiSlope();

  // ---- Lists of species (lamm_lists.cpp): serial and on worker threads ----
  // Each item i runs on a fresh copy of this template with s[i], D[i] and its rows out[i];
  // 0 when all items succeeded, else the code of a failing item (kLammInterrupted when the
  // list was interrupted before all items ran).
  int CLRunList(int n, const double* s, const double* D, float vbar, float*** out, float* grid,
                int nout, float** grids, int* nouts);
  int CLRunList(int n, const double* s, const double* D, const double* vbar, float*** out,
                float* grid, int nout, float** grids, int* nouts);
  int CLRunMTList(int n, const double* s, const double* D, float vbar, float*** out, float* grid,
                  int nout, float** grids, int* nouts);
  int CLRunMTList(int n, const double* s, const double* D, const double* vbar, float*** out,
                  float* grid, int nout, float** grids, int* nouts);
  int CLRunMTListWithSpatialInitial(int n, const double* s, const double* D, float vbar,
                                    float*** out, float* grid, int nout, float** grids,
                                    int* nouts, int m, float* r, float** c);
  // Prepares item i (1-based) of a list as a fresh copy of this template.
  CLammIdeal* CLPrepareListItem(int i, const double* s, const double* D, const double* vbar,
                                float*** out, float* grid, int nout, float** grids, int* nouts);

  // Step landing: when a step was cut to end at a scan or rotor-speed event, the clock is set to
  // that time exactly after the step (no round-off drift past the event). Negative: none.
  double CLStepLanding = -1;

  // Soundness check of an evolution (solution_check.cpp). Each evolution starts it once its
  // grid and initial values stand; every due scan then checks the amount and the lowest value.
  double CLSolutionAmount() const;  // integral of r c dr over the current grid (cm² × conc.)
  void CLStartSoundnessCheck();
  // False (with CLDiscretizationError set and CLrunning cleared) for an unsound solution.
  bool CLSolutionIsSound();
  double CLCheckLevel = 0;   // largest initial value; 0: no check (no evolution running)
  double CLCheckAmount = 0;  // CLSolutionAmount at the start of the evolution

  // ============================ Scan output ============================
  void CLEachIterationOutput(double ri);
  void CLSimInfoDisplay(int x, int y);
  void CLDebugFileWrite(const char* text);
  // The row and radii scan f (file index) is written to: the caller's row in the overwrite
  // mode, the temporary row otherwise; the common radii or the scan's own.
  float* CLTargetRow(int f) const;
  const float* CLTargetRadii(int f) const;
  int CLTargetCount(int f) const;
  // Adds every temporary row into the caller's row (adding and per-scan grid modes).
  void CLAddTemporaryRows();
  // Draws one row as a line of the experiment's data plot on the main window.
  void CLPlayLiveCurve(const float* x, const float* y, int n, platform::Color colour);
  void CLPlayLiveCurve(const double* x, const double* y, int n, platform::Color colour);

  // ============================ No-diffusion solutions ============================
  // Both return false when the solution refused (speed schedule): the rows are then not valid.
  bool CLSimulateNoSedNoDiff();
  bool CLSimulateNoDiff();
  bool CLLammNoDiffvec(float c0, double t, const float* r, float* out, int n);

  // ============================ Signal corrections ============================
  // Absorbance scanner radial resolution: convolution in transmission (double form on the
  // solver's grid through CLconvabs; float form with its own scratch vector).
  void CLLogConvoluteScan(int n, double width, const double* radii, double* absorbances);
  void CLLogConvoluteScan(int n, float width, const float* radii, float* absorbances);
  // Fluorescence corrections of one written scan (row over radii, n points, file index f).
  void CLApplyFluorescenceCorrections(int f, float* row, const float* radii, int n);
  void CheckAreDataEquidistant();
  void SetUpConvolVector();
  // Copies or releases the owned fluorophore copy.
  void CLCopyFluorophoreFrom(const CFluorophore* tmpl);
  void CLReleaseFluorophore();

  // ========================================================================================
  // Fields, in their traditional order. "Owned" storage is released by the object; "caller's"
  // storage is only referred to.
  // ========================================================================================
  double* CLCopyFree = nullptr;  // snapshot of the solution written into a scan (owned block)
  double* CLFree = nullptr;      // concentration at each grid node, the solution
  double* CLGrid = nullptr;      // radius of each grid node, cm
  double CLIniUniConc = 0;       // loading concentration c0
  double CLBottom = 0;           // cell bottom, cm
  double CLMeniscus = 0;         // meniscus, cm
  double CLSedcoeff = 0;         // s, svedberg
  double CLDiffcoeff = 0;        // D, cm²/s
  double CLElapsedTime = 0;      // time of the solution, s
  double CLPreviousElapsedTime = 0;
  double CLPreviousTimeInc = 0;
  double CLC2PredictorDt = 0;    // second-component predictor step, s
  double CLAbsOffsetTime = 0;    // added to every scan time, s

  // Fluorescence corrections.
  bool bCLwithFloMagGradient = false;
  double CLFloMagGradientDelta = 0;  // relative signal change per cm from the meniscus
  CFluorophore* pFlo = nullptr;      // owned copy of the fluorophore of the drift
  int iFloWl = 0;                    // its wavelength index
  bool bCLwithFloMagDrift = false;
  bool bFloMagDriftExponential = false;
  double CLFloMagDriftExpFactorPerSec = 0;
  double CLFloMagDriftExpMaxAmp = 1;
  bool bFloMagDriftLinear = false;
  double CLFloMagDriftLinearPerSec = 0;
  double* tmpMagDriftFactorVec = nullptr;  // owned, 1..ntmpMagDriftFactorVec
  int ntmpMagDriftFactorVec = 0;
  bool tmpMagDriftFactorVecOK = false;
  bool bCLwithFloConvolution = false;
  double CLFloMagConvolution = 0;            // width, cm
  double CLFloMagConvolutionDistFactor = 2;  // reach in widths
  int iCheckedDataEquidistant = -1;  // -1 unchecked, 0 pending, 1 equidistant, 2 not
  int iConvolutionMen = 0;
  int iConvolutionBot = 0;
  float* pFloMagConvolutionVector = nullptr;  // owned kernel, 1..iFloMagConvolutionVector
  int iFloMagConvolutionVector = 0;
  float FloMagConvolutionVectorWidth = 0;
  bool bCLWithFloMagShadow = false;
  double CLFloMagShadow = 0;  // cone diameter, cm

  // Load flags, checked by the run.
  bool bCLSimParamsLoadOK = false;
  bool bCLSimParamsLoadMeniscusOK = false;  // outer fit limit within meniscus and bottom
  int CLParamsLoadErrorType = 0;  // 0 none, 1 meniscus/bottom <= 0, 2 c0 < 0, 3 D < 0
  bool bCLGlobalModelLoadOK = false;
  bool bCLLammDiscLoadOK = false;
  bool bCLOutputParamsLoadOK = false;

  // Measured initial profile (owned copies).
  bool CLbSpatialNonuniformInitial = false;
  double* CLdInitialConcentrationProfile = nullptr;
  double* CLdInitialConcentrationProfileGrid = nullptr;
  int CLnInitialConcentrationProfileGridN = 0;

  bool CLINOWNTHREAD = false;  // runs on a list worker thread: no keyboard, no window
  bool CLINTERRUPT = false;    // a key press ended the evolution

  // Output destination (all caller's, except the temporary rows and an own time order).
  platform::Window* CLpExWind = nullptr;  // the main window (its platform window), for progress
  CWINPlot* CLpDataPlot = nullptr;        // the experiment's data plot, for live curves
  XLAPARAMETER* pXLADataToSimulate = nullptr;  // scan headers, 1..CLNFILES
  int CLNFILES = 0;
  int* CLpCTIMEORDER = nullptr;  // file index of each scan in time order, 1..CLNFILES
  bool bCLownctimeorder = false;  // the object made CLpCTIMEORDER and releases it
  int CLSimNumber = 1;            // species number in a list
  int CLThreadNumber = 0;         // worker-thread number
  float** CLppOutputArray = nullptr;     // caller's rows, one per scan
  float** CLpptmpOutputArray = nullptr;  // owned temporary rows (adding, per-scan radii)
  int CLlengthtmpOutputArray = 0;
  int CLnrowstmpOutputArray = 0;
  float* CLpOutputGrid = nullptr;  // common radii, 1..CLpnout
  int CLpnout = 0;
  bool bCLWithVariableOutputGrid = false;  // each scan has its own radii
  bool bCLAddToSameOutputGrid = false;     // adding mode on the common radii
  float** CLppVarOutputGrid = nullptr;     // per-scan radii
  int* CLpVarnout = nullptr;               // per-scan counts
  bool CLbSimulationOutput = false;        // progress text and live curves asked for
  int CLnextcurve = 1;                     // time-order position of the next scan
  double CLnextcurvetime = 0;              // its time, s
  bool CLbInOptimization = true;
  bool CLbInContiOpt = true;

  // Grid bookkeeping.
  int CLitervecalloc = 0;  // 1 while the main vectors exist
  int CLnGridSize = 0;     // N
  int CLoldgridsize = 0;   // N at the last allocation
  double CLBotMenRatio = 0;
  double CLLastSwapTime = 0;
  double CLSwapRFact = 0;
  double CLSwapdt = 0;
  bool CLbShutOffBackDiffusion = false;  // no back diffusion from the bottom
  double CLCBPri = 0;  // radius while the dynamic grid is built
  double CLCBPdr = 0;  // spacing while the dynamic grid is built
  bool CLbClaverieGridNonEquiDistant = false;
  bool CLbWithLowLimCutOffIfPossible = true;
  bool CLbClaverieMakeDecreasingGrid = false;  // request consumed by the next allocation
  double CLClaverieDecreasingGridRCrit = 0;
  double CLClaverieDecreasingGridDR0 = 0;
  CCurve* CLpDemoCurve = nullptr;  // owned live curve of a moving-hat test run
  CVector* CLpCGrid = nullptr;     // owned
  CVector* CLpCFree = nullptr;     // owned

  // Solvent gradient.
  int CLnGridSolvent = 0;
  double* CLrelvisc = nullptr;  // owned, 1..CLnGridSolvent
  double* CLrelbuoy = nullptr;  // owned, 1..CLnGridSolvent
  double CLstartdens = 1;
  double CLenddens = 1;
  double CLstartvisc = 1;
  double CLendvisc = 1;

  float CLFitRightLim = 6;  // outer fit limit, cm
  float CLFitLeftLim = 7;   // inner fit limit, cm
  float CLdepletionratio = 1e-4f;

  // Time-step state.
  int CLiCountDecreaseStepSize = 0;
  long CLNumberOfIterations = 0;
  double CLholddt = 0;
  double CLdt = 1;
  double CLlasttrydt = 0;
  int CLrunning = 0;
  int CLnewdiffmat = 0;
  int CLiPhiCalculated = 1;
  int CLtimeron = 0;      // 1: the evolution must land on CLtimert
  double CLtimert = 0;
  double CLupperlimitdt = 1000;

  // Band and synthetic-boundary loading.
  bool CLbBandAnalysis = false;
  float CLbandthickness = 0.1f;
  bool CLbInvertBand = false;
  bool CLbSynthBoundStepAnalysis = false;
  float CLpresteppercent = 0;

  // Rotor.
  double CLRampdt = 0;             // largest step while accelerating, s
  double CLRampTime = 0;           // duration of the ramp, s
  bool CLbRampOmega = true;        // the run starts with a ramp
  bool CLbAccelerating = false;    // the rotor is changing speed
  bool CLbCheckRotorAcceleration = true;
  double CLOmega = 0;              // speed of the current step, rpm
  double CLConstOmega = 10000;     // full speed, rpm
  double CLRotorAcceleration = 0;  // rpm/s

  double CLEquilibriumCond = 1e-06;
  bool CLboscillating = false;
  double CLincrease = 0;

  // Active-range cut-offs and Claverie bookkeeping.
  double CLRELCUTOFFLIM = 1e-06;
  int CLiActiveLOWLIM = 1;
  int CLiActiveUPLIM = 1;
  double CLclowlimcutoff = 1e-06;
  double CLc0cutoffreference = 1;
  bool CLbWithSimLimCutOff = false;
  int CLiActiveLIMmax = 0;
  int CLiActiveLIMmin = 0;
  double CLCCNomomContiSed = 0;
  bool CLbNoLowlimCutoff = true;
  int CLiOldLimMin = 0;
  bool CLbactlowlimjustchanged = false;
  int CLiMaxActiveLOWLIM = 0;
  double CLUPLIMplateauheight = 1;
  double CLUPLIMplateauCalcTime = 0;
  double CLINIPLATEAU = 1;
  double CLcuplimcutoff = 1;
  int CLiActiveUPLIMInc = 1;
  int CLiCurrentPhiuplim = 1;
  bool CLbNeedNewEMat = false;
  bool CLbNoUplimCutoff = true;
  bool CLbCantUseGridCutoffs = false;
  bool CLbCNNfixF1Instability = false;  // meniscus correction of the Claverie steps

  bool CLbFixedDt = false;
  double CLoptifixdt = 0;
  float CLdepletion = 1;
  int CLdepletiontestindx = 1;

  // Iteration vectors (1..N): the first sixteen in one block, CLhMainVectorsMem.
  double* CLOldFree = nullptr;
  double* CLTestFree = nullptr;  // in the CLhsrad block
  double* CLtmpvec1 = nullptr;
  double* CLtmpvec2 = nullptr;
  double* CLvol = nullptr;
  double* CLgam = nullptr;
  double* CLEsub = nullptr;
  double* CLEdiag = nullptr;
  double* CLEup = nullptr;
  double* CLEdiagadd1 = nullptr;
  double* CLEdiagminus1 = nullptr;
  double* CLphiup = nullptr;
  double* CLphidiag = nullptr;
  double* CLphisub = nullptr;
  double* CLbup = nullptr;  // CLhbup block
  double* CLbdiag = nullptr;
  double* CLbsub = nullptr;
  double* CLconvabs = nullptr;

  // Memory blocks behind the vectors: one zero-filled allocation each.
  LammBlock CLhInhomSolventMem;  // solvent vectors of the inhomogeneous solvent
  LammBlock CLhMainVectorsMem;   // the sixteen main vectors
  LammBlock CLhbup;              // CLbup, CLbdiag, CLbsub, CLbetspeed, CLconvabs
  LammBlock CLhsrad;             // concentration-dependent models, 18 vectors
  LammBlock CLhmmats;            // moving hat, 17 vectors
  unsigned long reffreesize = 0;  // bytes of the CLFree vector
  unsigned long testsize = 0;     // bytes of the CLhsrad block

  // Moving-hat matrix vectors (CLhmmats block; the NEXT three alias main vectors).
  double* CLmha1sub = nullptr;
  double* CLmha1diag = nullptr;
  double* CLmha1up = nullptr;
  double* CLmha2sub = nullptr;
  double* CLmha2diag = nullptr;
  double* CLmha2up = nullptr;
  double* CLmha3or4sub = nullptr;
  double* CLmha3or4diag = nullptr;
  double* CLmha3or4up = nullptr;
  double* CLmhr = nullptr;
  double* CLphiNEXTsub = nullptr;
  double* CLphiNEXTdiag = nullptr;
  double* CLphiNEXTup = nullptr;
  double* CLphimaxspeedsub = nullptr;
  double* CLphimaxspeeddiag = nullptr;
  double* CLphimaxspeedup = nullptr;
  double* CLemaxspeedsub = nullptr;
  double* CLemaxspeeddiag = nullptr;
  double* CLemaxspeedup = nullptr;
  double* CLgamspeed = nullptr;
  double* CLbetspeed = nullptr;  // CLhbup block

  // Concentration-dependent models (CLhsrad block).
  double* CLaonediagim = nullptr;
  double* CLaonesubim = nullptr;
  double* CLaonediag = nullptr;
  double* CLaonesub = nullptr;
  double* CLaoneup = nullptr;
  double* CLaonediagip = nullptr;
  double* CLaoneupip = nullptr;
  double* CLatwodiagim = nullptr;
  double* CLatwosubim = nullptr;
  double* CLatwodiag = nullptr;
  double* CLatwosub = nullptr;
  double* CLatwoup = nullptr;
  double* CLatwodiagip = nullptr;
  double* CLatwoupip = nullptr;
  double* CLsrad = nullptr;
  double* CLdrad = nullptr;

  // Back-diffusion adjustment of a non-equidistant grid.
  double CLacnebackdiffR = 0;
  double CLacnebackdiffRcrit = 0;
  int CLacnebackdiffi = 0;
  double CLacnebackdiffDR = 0;
  double CLacnebottdiff = 0;
  double CLacnebottdiffFACT = 1;
  double CLacneeqsig = 0;

  // Second sedimenting component.
  int CLC2itervecalloc = 0;
  int CLC2nGridSize = 0;
  int CLAllocatedC2nGridSize = 0;
  double* CLC2Grid = nullptr;
  double* CLC2Free = nullptr;
  double* CLC2TestFree = nullptr;
  double* CLC2OldFree = nullptr;
  double* CLC2tmpvec1 = nullptr;
  double* CLC2tmpvec2 = nullptr;
  double* CLC2vol = nullptr;
  double* CLC2gam = nullptr;
  double* CLC2Esub = nullptr;
  double* CLC2Ediag = nullptr;
  double* CLC2Eup = nullptr;
  double* CLC2Ediagadd1 = nullptr;
  double* CLC2Ediagminus1 = nullptr;
  double* CLC2phiup = nullptr;
  double* CLC2phidiag = nullptr;
  double* CLC2phisub = nullptr;
  double* CLC2betspeed = nullptr;
  double* CLC2bsub = nullptr;
  double* CLC2bdiag = nullptr;
  double* CLC2bup = nullptr;
  double* CLC2sloc = nullptr;
  double* CLC2Dloc = nullptr;
  LammBlock CLhSecondComponentMem;  // the 22 vectors above
  bool CLbC2NonIdealSedimentation = false;
  double* CLC2aonesubim = nullptr;
  double* CLC2aonediagim = nullptr;
  double* CLC2aonesub = nullptr;
  double* CLC2aonediag = nullptr;
  double* CLC2aoneup = nullptr;
  double* CLC2aonediagip = nullptr;
  double* CLC2aoneupip = nullptr;
  double* CLC2atwosubim = nullptr;
  double* CLC2atwodiagim = nullptr;
  double* CLC2atwosub = nullptr;
  double* CLC2atwodiag = nullptr;
  double* CLC2atwoup = nullptr;
  double* CLC2atwodiagip = nullptr;
  double* CLC2atwoupip = nullptr;
  double CLDZ = 0;  // equidistant spacing of the element integrals, cm
  double CLC2DZ = 0;
  double CLC2oldtimeinc = 0;
  int CLC2newdiffmat = 1;
  double CLC2tinc = 0;
  LammBlock CLbSecondComponentNonidealMem;  // the 14 non-ideal vectors above
  double* CLC2inMacroGrid = nullptr;        // owned, 1..CLnGridSolvent
  bool CLSedimentSecondComponent = false;
  bool CLC2BandAnalysis = false;
  double* CLlocalpressuredensity = nullptr;  // owned, 1..CLnGridSolvent
  float CLpressuredensinc = 0;
  bool CLSaveSecondComponentInFile = true;
  std::string pcCLSaveComp2Path;  // where the second component's scans are saved
  bool CLPlotSecondComponent = true;
  double CLC2Sedcoeff = 0;
  double CLC2Diffcoeff = 0;
  double CLC2IniConc = 0;

  double CLoldtimeinc = 1;
  float CLEquilibTest = 0;

  // Model choice.
  bool CLbLocalSandD = false;
  bool CLbNonInteract = false;
  bool CLbMonoDimer = false;
  bool CLbMonoTetraOctamer = false;
  bool CLbMonoDimerKin = false;
  bool CLbMonoDimerTetramer = false;
  bool CLbSingleNonidealSpec = false;
  bool CLbMonoTrimer = false;
  bool CLbContiDistribSNonideal1DiscM = false;

  // Solvent model.
  bool CLbInhomogeneousSolvent = false;
  bool CLbUniformSolvent = true;
  bool CLbCompressibleSolvent = false;
  bool CLbLinearSolventGradient = false;
  bool CLbDynamicGradient = false;
  bool CLbDynamicGradientWithCompressibility = false;

  int CLTESTRUN = 0;  // test-run level: mass checks and live curve when not 0
  double CLMass = 0;
  double CLGridSedCoeff = 1;  // s of the moving-hat grid, S
  bool CLbAutoGridSed = true;
  bool CLbRunToEquilibrium = false;
  bool CLbAutoSimMethod = true;
  double CLMaxRelativeIncrease = 1;
  double CLMinRelativeIncrease = 0.1;
  double CLDesiredRelativeIncrease = 0.3;
  double CLUserRelativeIncrease = 1;
  int CLnDefaultGridSize = 1000;
  bool CLbMovingGrid = false;
  bool CLbClaverieCN = true;
  double CLTimestepAdjustFactor = 2;
  double CLSCHANGEMETHOD = 5;      // S, threshold of the method choice
  double CLSCHANGEMETHODOPT = 60;  // S, the same with the optimised Claverie grid
  double CLAdjustMixLinFactor = 1;
  double CLCOMPRESSIBILITY = 0;
  float CLVBARPHI = 0.73f;
  float CLTEMPERATURE = 20;  // °C
  float CLRELVISCOSITY = 1;
  float CLBUFFERDENSITY = 1;
  float CLVBAR = 0.73f;
  float CLVBARRHO = 0.73f;
  float CLbufferdensity = 0.99823f;
  float CLbufferviscosity = 0.001002f;
  float CLbufferrelviscosity = 1;
  float CLvbarrho = 0.728708f;

  // Claverie step bookkeeping.
  double CLCCNmmax = 0;
  double CLCCNfold = 1;
  double CLCCNdfnew = 0;
  double CLCCNmemo = 0;
  double CLCCNmaxlim = 0;
  double CLCCNrellimit = 0;

  int CLTriDiagError = 0;
  int CLDiscretizationError = 0;

  // Moving-hat state.
  double CLvn1 = 0;
  double CLvn2 = 0;
  double CLvn2low = 0;
  double CLvn3 = 0;
  double CLv3low = 0;
  double CLvnn = 0;
  double CLvnnm1 = 0;
  double CLvnnm1high = 0;
  double CLvonm1high = 0;
  double CLvnm2high = 0;
  double CLmold = 0;
  double CLcnnm1 = 0;
  double CLcnn = 0;
  double CLcn1 = 0;
  double CLcn2 = 0;
  double CLdistfac = 0;
  double CLomomS = 0;
  double CLomomSG = 0;
  int CLnswaps = 0;
  double CLzeitfact = 0;
  double CLMHpropag = 0;
  double CLb11NEXT = 0;
  double CLb12NEXT = 0;
  double CLb21NEXT = 0;
  double CLb22NEXT = 0;
  double CLbmmNEXT = 0;
  double CLbmnNEXT = 0;
  double CLbnmNEXT = 0;
  double CLbnnNEXT = 0;
  double CLa111NEXT = 0;
  double CLa112NEXT = 0;
  double CLa121NEXT = 0;
  double CLa122NEXT = 0;
  double CLa1mmNEXT = 0;
  double CLa1mnNEXT = 0;
  double CLa1nmNEXT = 0;
  double CLa1nnNEXT = 0;
  double CLa211NEXT = 0;
  double CLa212NEXT = 0;
  double CLa221NEXT = 0;
  double CLa222NEXT = 0;
  double CLa2mmNEXT = 0;
  double CLa2mnNEXT = 0;
  double CLa2nmNEXT = 0;
  double CLa2nnNEXT = 0;
  double CLa3or411NEXT = 0;
  double CLa3or412NEXT = 0;
  double CLa3or421NEXT = 0;
  double CLa3or422NEXT = 0;
  double CLa3or4mmNEXT = 0;
  double CLa3or4mnNEXT = 0;
  double CLa3or4nmNEXT = 0;
  double CLa3or4nnNEXT = 0;
  bool CLbMaxSpeed = false;
  bool CLbstarttimerstep = false;
  bool CLbendtimerstep = false;
  bool CLbstartstep = false;
  bool CLboptistep = false;
  bool CLbArchiSwap = false;
  bool CLbextrastart = true;
  double CLMHlostmass = 0;
  bool CLMHDebug = false;
  double CLMHtestfact = 0;
  double CLMHoldMeniscus = 0;
  double CLMHoldBottom = 0;

  // Absorbance scanner.
  bool CLbCorrectAbsorbanceTimeRes = false;
  float CLfAbsorbanceScanVelocity = 2.43f;  // cm/min
  bool CLbCorrectAbsorbanceRadialRes = false;
  float CLfAbsorbanceScanRadialResolution = 0.008f;  // cm

  // Snapshot taken in pieces while the scanner moves.
  bool CLbAccuCopying = false;
  double CLTotalScanTimeNeeded = 0;
  double CLScanTimeAccumulated = 0;
  double CLNumberOfScanTimeUpdates = 100;
  double CLScanTimeAccuInterval = 0;
  int CLiScanTimeGridIndexInterval = 0;
  int CLiScanTimeGridIndexAccumulated = 0;
  int CLiScanTimeUpdatesMade = 0;
  bool CLbSwitchToNextCurve = true;
  bool CLbIsAbsorbanceData = false;
  double CLAbsScannerEndPos = 0;

  float CLff0 = 1;  // frictional ratio f/f0

  // Automatic grid size and back-diffusion controls.
  bool CLbAutoDynamicGridSize = true;
  bool CLbOptimizeClaverieGrid = true;
  bool CLbSettingsMayShutOffBackDiffusion = true;
  double CLSettingsBackDiffusionLimit = 0.0001;
  bool CLbForceShutOffBackDiffusion = false;
  double CLOmOmS = 0;  // ω² s at full speed, 1/s
  float CLfGridSizePPS = 5;  // grid points per diffusion spread
  int CLnGridSizeLowerLimit = 100;
  int CLnGridSizeUpperLimit = 2000;
  bool CLbNoSed = false;  // the no-sedimentation path ran
  float CLfMinMovingHatGridSize = 0;
  float CLfMinClaverieGridSize = 0;
  float CLfMinClaverieMinr = 0;
  bool CLbDepletionStopped = false;  // the evolution stopped early (depletion, equilibrium)
  double CLStartSimTime = 0;  // start of the evolution, s
  double CLuserdefdt = 1;     // first time step, s

  // Second-component non-ideality (owned vectors and file names).
  double* CLNonIdCoeffS = nullptr;
  double* CLNonIdCoeffD = nullptr;
  int CLnNonIdS = 0;
  int CLnNonIdD = 0;
  bool CLbC2isCsCl = false;
  std::string CLNONIDSFILE;
  std::string CLNONIDDFILE;
  double* CLpViscosityCoefficients = nullptr;
  int CLnViscosityCoeffs = 0;
  double* CLpDensityCoefficients = nullptr;
  int CLnDensityCoeffs = 0;

  // Debugging.
  bool bCLDebugArrays;  // the program-wide bCLAMMDEBUG at construction
  bool bCLDebugStop = false;
  std::string CLDebugFile;  // made on first use
  bool bCLDebugFilesInitialized = false;  // the opening line was written
  bool CLbCheckOneArrayError = false;
  std::string CLErrorString;

  // Concentration-dependent models.
  bool CLbSelfAssociation = false;
  int iCLPolyNonidConcLengh = 0;
  double* dCLPolyNonidConcArray = nullptr;  // owned, 1..iCLPolyNonidConcLengh
  double* dCLPolyNonidSedArray = nullptr;
  double* dCLPolyNonidDiffArray = nullptr;
  double* dCLPolyNonidExtincArray = nullptr;
  bool CLbNonIdealInteract = false;
  bool bCLSelfAssocLoadOK = true;
  bool bCLNonidLoadOK = true;
  bool bPolyNonid = false;
  float fCLmodicorrlevel = 2;
  double* SimNonidCtotVec = nullptr;  // CLhsrad block
  float CLSedCoeffMo = 0;
  float CLSedCoeffDi = 0;
  float CLDiffcoeffMo = 0;
  float CLDiffcoeffDi = 0;
  float CLlogKaMoDi = 0;
  float CLKaMoDi = 0;
  float CLSedCoeffMo148 = 0;
  float CLSedCoeffTe148 = 0;
  float CLSedCoeffOct148 = 0;
  float CLDiffcoeffMo148 = 0;
  float CLDiffcoeffTe148 = 0;
  float CLDiffcoeffOct148 = 0;
  float CLlogKaMoTe148 = 0;
  float CLlogKaMoOct148 = 0;
  float CLKaMoTe148 = 0;
  float CLKaMoOct148 = 0;
  bool CLbLookUpTable = false;
  double** CLpsdofctotmatrix = nullptr;
  int CLmodinprecision = 1000;
  double CLmodi_cmin = 1e-05;
  double CLmodi_cmax = 100;
  double CLmodi_cinc = 1;
  int CLmodi_previousuplimind = 1;
  float CLlogkcdeps = -8;
  float CLkcs = 1e-8f;
  float CLlogkcdepd = -8;
  float CLkcd = 1e-8f;
  bool CLbRepulsiveCdepS = true;
  bool CLbRepulsiveCdepD = true;
  bool CLbHIexcludeONE = false;
  double CLSignalPerMgMl = 3.3;
  double CLK2tmp = 0;
  double CLK3tmp = 0;
  double CLConcdepPredictorDt = 1;
  double CLslookup = 0;
  double CLdlookup = 0;
  double CLslookup2 = 0;
  double CLdlookup2 = 0;
  double CLMDupperlimitdt = 1000;
  double** CLTestFreeNonidSpecArray = nullptr;  // species x N, with bPolyNonid
  double** CLOldFreeNonidSpecArray = nullptr;
  double** CLFreeNonidSpecArray = nullptr;
  double** CLFreeMassSigNonidSpecArray = nullptr;
  double** CLTestFreeMassSigNonidSpecArray = nullptr;
  double** CLOldFreeMassSigNonidSpecArray = nullptr;
  double** CLsradArray = nullptr;
  double** CLDradArray = nullptr;
  bool bCLNonidSpecArraysAllocated = false;

  // Rotor-speed schedule and external step limit.
  bool CLVariableRotorSpeed = false;
  int CLCurrentSpeedStep = 1;
  bool CLCurrentSpeedStepReached = false;
  bool CLFinalSpeedReached = false;
  int CLnspeeds = 0;
  double* CLspeedchangetimes = nullptr;     // owned, 1..CLnspeeds, s
  double* CLendspeedchangetimes = nullptr;  // owned, s
  double* CLnewspeeds = nullptr;            // owned, rpm
  double* CLspeedchangeaccel = nullptr;     // owned, rpm/s
  bool CLbExternControlUpperlimitdt = false;
  double ExternalUpperlimitdt = 0;

 private:
  // Helpers of the setters and the copy.
  void ReleaseTemporaryRows();
  void BuildTemporaryRows();
  void ReleaseSchedule();
  void ReleasePolyNonidVectors();
  void ReleaseInitialProfile();
  void ReleaseSolventVectors();
  void ReleaseDemoCurve();
  // The time-order position's file index.
  int FileOfPosition(int pos) const;
  // Time of the scan at time-order position pos (its ElapsedSeconds, or RealTime with the ramp
  // or a schedule, plus CLAbsOffsetTime).
  double ScanTimeOfPosition(int pos) const;
  // The progress text of a step.
  void CLDrawProgressText(double ri);
  // Saves the second component's current profile for the scan at position CLnextcurve.
  void CLSaveSecondComponentScan(int f);
  // Interpolates the initial loading of one species onto the grid (c0 the loading).
  void CLLoadInitialShape(double c0, double* target, bool allowMeasured);
};
