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
// The fields are grouped by what they hold into the plain structs the solver derives from, one
// header each with the fields' defaults and the release of what the group owns. A group's
// settings, which a copy from a template takes, form a struct of their own (LammSpeciesSettings,
// LammSettings, ...) that CopyCLammIdealParams assigns whole; the state of a run and the owned
// storage stay in the group's derived struct and are never copied shallowly.
//
// The object is a plain record without virtual members. It keeps all solver state in itself,
// so objects on different threads never share mutable state; the caller's scan headers, time
// order, output radii and window are shared read only and each object writes only its own rows.
// Units: radii cm, times s, speeds rpm, s in svedberg (1e-13 s), D cm²/s, concentrations in the
// caller's signal units.
#pragma once
#include <functional>

#include "lamm/lamm_claverie.h"
#include "lamm/lamm_concentration_dependence.h"
#include "lamm/lamm_debug.h"
#include "lamm/lamm_evolution.h"
#include "lamm/lamm_fluorescence.h"
#include "lamm/lamm_grid.h"
#include "lamm/lamm_moving_hat.h"
#include "lamm/lamm_output.h"
#include "lamm/lamm_rotor.h"
#include "lamm/lamm_second_component.h"
#include "lamm/lamm_settings.h"
#include "lamm/lamm_solvent.h"
#include "lamm/lamm_species.h"
#include "lamm/lamm_work_storage.h"
#include "platform/types.h"

class CRotorSpeedProfile;
class CAllFluorophores;
class CFluorophore;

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

class CLammIdeal : public LammSpecies,
                   public LammSettings,
                   public LammSolvent,
                   public LammRotor,
                   public LammOutput,
                   public LammFluorescence,
                   public LammGrid,
                   public LammEvolution,
                   public LammClaverie,
                   public LammMovingHat,
                   public LammWorkStorage,
                   public LammSecondComponent,
                   public LammConcentrationDependence,
                   public LammDebug {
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
  // The numerical controls of the Lamm options and the frictional ratio. The grid-size limits,
  // the points per spread and the back-diffusion limit change only with positive values; the
  // moving grid is dropped when the Claverie method is asked for as well.
  void CLSetLammDiscParams(const LammSettings& s, float ff0);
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
  void CLSetSecondComponentParams(const SecondComponentOptions& o);
  void CLSetInstantSelfassModel(const InstantSelfassOptions& o);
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
  // No effect; nothing calls it.
  void CLCopyCGridToGlobal() {}

  // ============= Work storage and grids (work_storage.cpp, grids.cpp) =============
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

  // ================= Finite-element matrices (element_matrices.cpp) =================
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

  // ==================== Rotor-speed history (rotor_speed.cpp) ====================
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

  // ================= Method and grid choice (method_choice.cpp) =================
  void CLSelectLammAlgorithm();
  void CLSetGridSize();
  bool CLTestNoBackDiffusion(double s, double D);
  // Clamps a grid size to [lower limit, upper limit] (the lower limit wins when they cross) and
  // never below the smallest grid the solver can work on.
  int CLClampGridSize(double n) const;

  // ========================= Run driver (run_driver.cpp) =========================
  int CLRunSedimentation();
  // The run on one discretisation (CLRunSedimentation blends such runs near a held cell's edge).
  int CLRunOneDiscretisation();
  // One time evolution from the loaded initial state; 0 when an evolution ran (its outcome is in
  // the error flags), else the code of CLRunSedimentation that stops the run.
  int CLSimulateLamm();
  void CLInitializeConcentrations();
  bool CLSetSpatialNonuniformInitialParams(int n, const float* r, const float* c);
  bool CLWinKbHit();
  // A stop asked for while the run goes on: a key on the window thread; on a list worker, a key
  // the window thread saw.
  bool CLStopRequested();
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
  // In claverie.cpp, moving_hat.cpp and concentration_dependent.cpp. Each returns 0 when it ran
  // (trouble in CLDiscretizationError / CLTriDiagError), or a run code that stops the run.
  int CLCCNCompleteEvolution();
  int CLMHCompleteEvolution();
  int MoDiEvolution();
  // ---- Concentration-dependent propagation (concentration_dependent.cpp) ----
  double CLMDPropagateInTime();
  void MDOneStepTest(double dt);
  void MDOneStepCorrect();
  double MDTestMaxRelativeDifference();
  void MDBookKeeping();
  void MDCalculateE(double dt);
  void CLMDCalculateBandA1A2();
  void CLMDCalculatePhi();
  double CLMDCalculateMass();
  // Node coefficients CLsrad, CLdrad of the selected rule: at CLOldFree for the predictor, the
  // time-centred values with CLTestFree for the corrector (which takes the predictor's values
  // at CLOldFree, so that it follows the predictor of the same step).
  void CLMDMakeSandDRad(bool corrector);
  void CLSetupLookUpTable();
  void CLFreeLookUpTable();
  void CLGetTablesandD(double c);
  double CLctotofcmo(double c1) const;
  double CLsofcmo(double c1) const;
  double CLDofcmo(double c1) const;
  void CLMapCurrentGrid();                   // moving_hat.cpp
  bool CLSecondComponentLoadNonidCoeffs();  // second_component.cpp

  // ---- Claverie finite-element propagation (claverie.cpp, claverie_matrices.cpp) ----
  double CLCCNPropagateInTime();
  void CLCCNOneStep(double dt);
  void CLCCNBookKeeping();
  void CLCCNRedistributeF1();
  double CLCCNMaxRelativeDifference();
  // The rows of B -/+ dt/2 Phi and the factors of B - dt/2 Phi (pivots, scaled sub-diagonal,
  // pairs).
  void CLCCNFactorE(double dt, int n);
  // CLFree from CLOldFree with the stored factors, rows up to n (one Crank-Nicolson step); the
  // second form from x into u.
  void CLCCNSolveWithFactors(int n);
  void CLCCNSolveWithFactors(int n, const double* x, double* u);
  void CLCCNCalculatePhi(int n);
  void CLModifyPhiNewUpLim(int n);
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

  // ---- Inhomogeneous solvent (solvent.cpp) ----
  // Factors CLrelvisc, CLrelbuoy at the nodes grid[1..CLnGridSize] (allocated here).
  void CLInitializeSolvent(const double* grid);
  // Dynamic gradient: the factors from the second component's present profile.
  void CLUpdateSolvent(const double* grid);
  double CLGetAverageSinSolvent(double s);
  // Density (g/ml) at each node under the rotor's pressure (compressibility kappa).
  void CLCalculateLocalDensity(double* out, const double* grid, double rho0, double kappa);
  double CLConcToVisc(double c);  // Pa s
  double CLConcToDens(double c);  // g/ml
  // Matrix entries (row i, column j) on grid[1..n] with the solvent factors: integral of
  // r eta phi_i' phi_j' and of r^2 eta beta phi_i' phi_j; the bottom outflow terms of node n.
  double CLMHA1InhomogeneousSolvent(int i, int j, const double* grid, int n);
  double CLMHA2InhomogeneousSolvent(int i, int j, const double* grid, int n);
  double CLMHA1InhomogeneousSolventCorrBackDiff(const double* grid, int n);
  double CLMHA2InhomogeneousSolventCorrBackDiff(const double* grid, int n);
  // The meniscus outflow of a floating species has no form with the solvent factors: says so,
  // once per command (ForgetLammRunReports), and the boundary stays closed (run_driver.cpp).
  static void CLReportFlotationOutflowWithSolvent();

  // ---- Second sedimenting component (second_component.cpp) ----
  // Storage, initial profile and first matrices; false (nothing else done) when storage fails.
  bool CLInitializeSecondComponent();
  // Advances the component over [CLPreviousElapsedTime, CLElapsedTime].
  void CLSecondComponentPropagateInTime();
  void CLSecondComponentOneStep(double dt);
  void CLSecondComponentCalculatePhi();
  void CLSecondComponentCalculateE(double dt);
  void CLC2MDOneStepTest(double dt);
  void CLC2MDOneStepCorrect();
  void CLC2UpdateCondDependSandD();
  void CLC2CorrectCondDependSandD();
  void CLC2MDCalculateBandA1A2();
  void CLC2MDCalculatePhi();
  void CLC2MDCalculateE(double dt);
  double CLC2Bkj(int k, int j);
  double CLC2A1kji(int k, int j, int i);
  double CLC2A2kji(int k, int j, int i);
  static double CLCsCltoS(double c);  // S, c in mol/l
  static double CLCsCltoD(double c);  // cm²/s
  static double CLExpandPolynomial(const double* coeffs, int n, double x);
  void CLC2tridag(const double* a, const double* b, const double* c, const double* r, double* u,
                  int n);
  void CLC2SuperTridag(const double* a, const double* r, double* u);
  void CLC2TriMatMultVector(const double* sub, const double* diag, const double* up,
                            const double* v, double* out, int n);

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

  // Soundness check of an evolution (solution_check.cpp). Each evolution starts it once its
  // grid and initial values stand; every due scan then checks the amount and the lowest value.
  double CLSolutionAmount() const;  // integral of r c dr over the current grid (cm² × conc.)
  void CLStartSoundnessCheck();
  // False (with CLDiscretizationError set and CLrunning cleared) for an unsound solution.
  bool CLSolutionIsSound();

  // ======================== Scan output (scan_output.cpp) ========================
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
  // Draws points 1..n as a line of the experiment's data plot on the main window (through the
  // window thread; nothing without a window or a plot).
  void CLPlayLiveCurve(const float* x, const float* y, int n, platform::Color colour);
  void CLPlayLiveCurve(const double* x, const double* y, int n, platform::Color colour);

  // ================= No-diffusion solutions (no_diffusion.cpp) =================
  // Both return false when the solution refused (speed schedule): the rows are then not valid.
  bool CLSimulateNoSedNoDiff();
  bool CLSimulateNoDiff();
  bool CLLammNoDiffvec(float c0, double t, const float* r, float* out, int n);

  // ======= Signal corrections (absorbance_resolution.cpp, fluorescence_corrections.cpp) =======
  // Absorbance scanner radial resolution: convolution in transmission (double form on the
  // solver's grid through CLconvabs; float form with its own scratch vector).
  void CLLogConvoluteScan(int n, double width, const double* radii, double* absorbances);
  void CLLogConvoluteScan(int n, float width, const float* radii, float* absorbances);
  // Fluorescence corrections of one written scan (row over radii, n points, file index f).
  void CLApplyFluorescenceCorrections(int f, float* row, const float* radii, int n);
  void CheckAreDataEquidistant();
  void SetUpConvolVector();
  // Loads every correction from fluorophore i of the set and its instrument terms.
  void CLExtractAllFluorophoreParameters(const CAllFluorophores& set, int i);
  void CLSetFloMagDrift(const CFluorophore* tmpl, int wavelength, bool linear,
                        float linearDriftPerHour);
  void CLSetFloMagDrift(bool on, bool linear, float linearDriftPerHour, bool exponential,
                        float expRatePerHour, float plateau);
  void CLSetFloMagGradient(bool on, float magnification);
  void CLSetFloMagShadow(bool on, float R);
  void CLSetFloConvolution(bool on, float width, float reach);
  double CLCalculateMagDriftFactor(double t);
  bool CLCalculateMagDriftFactorVecRefined(double t, int n, const float* radii, double rpm,
                                           double s);
  void FloMagShadow(float* values, const float* radii, int n, float bottom, float R);
  void FloConvolution(float* values, const float* radii, int n, float w, float k, float meniscus,
                      float bottom);
  // Copies or releases the owned fluorophore copy.
  void CLCopyFluorophoreFrom(const CFluorophore* tmpl);
  void CLReleaseFluorophore();

 private:
  // ---- Helpers (lamm_ideal.cpp, scan_output.cpp, run_driver.cpp) ----
  // Helper of the setters and the copy.
  void BuildTemporaryRows();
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
