// The solver object for the sedimentation velocity of a reacting system: up to 15 species built
// from up to 3 components that sediment and diffuse in a sector-shaped cell and interconvert with
// finite or instantaneous rates. One object serves one experiment for one evaluation: the caller
// loads it through the setters, runs it once (its simulated scans go to the caller's output
// arrays) and deletes it. Every value of the run lives in the object, so several objects run at
// once on worker threads.
#pragma once
#include <vector>

#include "kinetics/reacting_system.h"

struct XLAPARAMETER;
class CExperiment;
class CWINPlot;
namespace platform {
class AppWindow;
}

// Codes of CKXRunSedimentationReact.
enum : int {
  kCKXSuccess = 0,
  kCKXArrays = 1,
  kCKXDiscretization = 2,
  kCKXTriDiag = 3,
  kCKXLoad = 4,
  kCKXSlowAcceleration = 5,
};

class CSedKinetix {
 public:
  CSedKinetix();
  ~CSedKinetix() = default;
  CSedKinetix(const CSedKinetix&) = delete;
  CSedKinetix& operator=(const CSedKinetix&) = delete;

  // ---- Loading (calling order: system, sim, output, adding mode, disc, sedreact, offset) ----
  void CKXSetReactSystemParams(int nsedreact, int nreactcomps, int globmaxsedreact,
                               int globmaxsedreactcomponents, const double* svec,
                               const double* dvec, const double* Mvec, const double* extvec,
                               const double* koffvec, const double* KDvec, const double* KAvec,
                               const double* iniconcs, const double* const* speccontents,
                               const double* const* koffintospecmat);
  void CKXSetSimParams(double ssmall, double Mbsmall, double meniscus, double bottom,
                       float fitleftlim, float fitrightlim);
  void CKXSetOutputParameters(platform::AppWindow* pwind, CWINPlot* pdataplot,
                              XLAPARAMETER* pxladata, float** ppdataout, float* poutgrid,
                              int nout, float** ppoutgrid, int* pnout, bool bsimoutput,
                              int* pctimeorder, int nfiles, int inopt, bool bcorrectabstimeres,
                              float fabsscanvel, bool bcorrectabsradres, float fscanabsradres,
                              bool bisabsdata, int dispx, int dispy);
  void CKXSetAddingMode(bool bAddingmode);
  void CKXLSetLammDiscParams(bool brampomega, bool bfixdt, int testrun, double equilibcond,
                             double maxrinc, double minrinc, double desrinc, int ngrid,
                             float deplratio, double adjustfac, double timstpfac,
                             bool bforcenobackdiff, double settingsbackdifflim,
                             bool bsettingsmayshutoffbackdiff);
  void LoadSedReactDiscParams(double srmaxsed, double srmaxreact, bool blimitrange,
                              bool bsrtesting, int corrlevel, double testconfact, double mindt,
                              double dtmin);
  void CKXSetAbsOffsetTime(float r1);

  // ---- Run ----
  // 0 success; 1 arrays; 2 discretisation (soundness) error; 3 singular tridiagonal matrix;
  // 4 a load flag is false; 5 too slow rotor acceleration.
  int CKXRunSedimentationReact();

  // Species profiles (M) and the total signal at the radii of the grid, as scan files numbered
  // nb in the folder `folder` ("<folder><nb>.R<s>" and "<folder>total<nb>.R00").
  void OutputSedReactSpecies(int nb, const char* folder);

  // The numerical state the kernels work on.
  ReactingSystemState st;

  // ---- Load flags ----
  bool bCKXSimParamsLoadOK = false, bCKXSedSystemParamsLoadOK = false;
  bool bCKXOutputParamsLoadOK = false, bCKXLammDiscLoadOK = false;
  bool bCKXSedReactDiscParamsLoadOK = false;

  // ---- Geometry ----
  double CKXSimSedcoeff = 5.0, CKXSimBuoyantMass = 0;
  float CKXSimMeniscus = 0, CKXSimBottom = 0, CKXSimFitLeftLim = 0, CKXSimFitRightLim = 0;

  // ---- Output ----
  platform::AppWindow* CKXpExWind = nullptr;
  CWINPlot* CKXpDataPlot = nullptr;
  XLAPARAMETER* pXLADataToSimulate = nullptr;
  float** CKXppOutputArray = nullptr;
  float* CKXpOutputGrid = nullptr;
  int CKXpnout = 0;
  bool bCKXWithVariableOutputGrid = false, bCKXAddToSameOutputGrid = false;
  float** CKXppVarOutputGrid = nullptr;
  int* CKXpVarnout = nullptr;
  bool CKXbSimulationOutput = true, CKXbInOptimization = false;
  int* CKXpCTIMEORDER = nullptr;
  std::vector<int> ownTimeOrder;
  int CKXNFILES = 0;
  std::vector<std::vector<float>> tmpOutput;  // [scan][point], 1-based
  bool CKXbCorrectAbsorbanceTimeRes = false, CKXbCorrectAbsorbanceRadialRes = false;
  float CKXfAbsorbanceScanVelocity = 2.43f, CKXfAbsorbanceScanRadialResolution = 0.008f;
  bool CKXbIsAbsorbanceData = true;
  int CKXTextOutX = 10, CKXTextOutY = 70;
  double CKXAbsOffsetTime = 0;
  double CKXNumberOfScanTimeUpdates = 100;

  // ---- Time stepping ----
  bool CKXbRampOmega = false, CKXbSRFixedDt = false;
  int CKXTESTRUN = 0;
  double CKXEquilibriumCond = 1e-6;
  double CKXMaxRelativeIncrease = 1.0, CKXMinRelativeIncrease = 0.1;
  double CKXDesiredRelativeIncrease = 0.5;
  int CKXnGridSize = 500;
  float CKXdepletionratio = 1e-4f;
  double CKXAdjustMixLinFactor = 1.0, CKXTimestepAdjustFactor = 2.0;
  bool CKXbForceShutOffBackDiffusion = false, CKXbSettingsMayShutOffBackDiffusion = true;
  double CKXSettingsBackDiffusionLimit = 1e-4;
  double CKXSRMAXSED = 0.5, CKXSRMAXREACT = 0.5;
  bool CKXSRLIMITRANGE = false, CKXSRTESTING = false;
  int CKXSRCORRLEVEL = 1;
  double CKXMINTESTCONFACT = 0.001, CKXSRMINDT = 0.1, CKXSRDTMIN = 0.001;
  double CKXsrupperlimitdt = 1000;
  bool CKXINOWNTHREAD = false;

  // ---- Run state ----
  double CKXdt = 1.0, CKXElapsedTime = 0;
  long CKXNumberOfIterations = 0;
  double CKXOmega = 0, CKXConstOmega = 0, CKXRotorAcceleration = 0, CKXSimRampTime = 0;
  double CKXRampdt = 10;
  bool CKXbAccelerating = false, CKXbShutOffBackDiffusion = false;
  int CKXnextcurve = 0;
  double CKXnextcurvetime = 0, CKXtimert = 0;
  bool CKXtimeron = false, CKXrunning = false, CKXINTERRUPT = false;
  double CKXPredictorDt = 0, CKXReducedDt = 1.0, CKXincrease = 0;
  int CKXiDecreaseStepSize = 0;
  int CKXiSRMinLim = 1, CKXiSRMaxLim = 1;
  int CKXdepletiontestindx = 1;
  double CKXdepletion = 1.0;
  bool CKXbDepletionStopped = false, CKXbEquilibriumStopped = false;
  std::vector<double> CKXFree, CKXCopyFree;
  // Scan-speed snapshots of the absorbance scanner.
  bool CKXbAccuCopying = false;
  double CKXScanTimeAccumulated = 0;
  int CKXiScanTimeGridIndexAccumulated = 0, CKXiScanTimeUpdatesMade = 0;
  // Soundness: component averages expected at every scan (M), and the worst deviation seen.
  double expectedAverage[MAXSEDREACTCOMPONENTS + 1] = {};
  double worstAmountDeviation = 0, worstNegative = 0;
  // Test mode (CKXSRTESTING), after every step: each component's cell average (M), the total
  // signal amount of a 2° sector of 1.2 cm height, and the flag that a component's average was
  // found off its loading total by more than 1e-6 relative (set for good; nothing reads it).
  double CKXTotalMassComponents[MAXSEDREACTCOMPONENTS + 1] = {};
  double CKXMass = 0;
  bool CKXsrdebug = false;

 private:
  // Held steps (kinetics/held_steps.h): the steps this run replays, the next one, and those it
  // records as the first run of its set-up.
  std::vector<double> heldSteps_, recordedSteps_;
  ReactingGridShape heldShape_;  // the grid of the replayed record
  size_t nextHeldStep_ = 0;
  bool replaying_ = false, recording_ = false, heldEquilibriumStop_ = false;
  std::vector<double> HeldKey() const;
  void BeginHeldSteps();
  void EndHeldSteps();
  bool ReplayStep();
  void SedReactEvolution();
  double PropagateInTime();
  void OneStepTest(double dt);
  void OneStepCorrect();
  void BookKeeping();
  bool TestNoBackDiffusion() const;
  void CalculateRotorSpeedProfile();
  double AvgAccelOmega(double time, double interval) const;
  // After every step: the progress texts, the scan due (written and drawn over the data).
  void EachIterationOutput(double relinc);
  void DrawProgress(double relinc);
  void WriteSnapshot(int scan);
  // Test mode: the component averages against the loading totals (CKXsrdebug), and the
  // signal amount of the sector.
  void CheckMassBalance();
  double CalculateMass();
  bool SoundAtScan();
  void UpdateTotalSignal();
  double ScanTime(int k) const;
  float* OutputRow(int scan);
  int OutputPoints(int scan) const;
  float* OutputRadii(int scan) const;
};

// The solver loaded with the experiment's geometry, output arrays and the program's Lamm
// options, run, and its code reported (s and Mb of the smallest species, compo the component
// whose common-grid array receives the signal).
void RunCKXLammSimStandard(CExperiment& x, double s, double Mb, int compo, CSedKinetix* solver,
                           platform::AppWindow* pTWindow);
