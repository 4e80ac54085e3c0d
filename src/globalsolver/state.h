// Program-wide state of the global-state Lamm and reaction solvers: the work storage over the
// radial grid (one zero-filled block per group of vectors, 1-based vectors of N + 1 doubles),
// the reaction block of the reacting-system solver, the run and step-control variables the
// evolutions share with the evaluation, the constants and look-up table of the concentration-
// dependent evolution, the depletion test and the geometry of the external-loading cell.
#pragma once
#include <vector>

#include "globalsolver/mh_grid_state.h"
#include "kinetics/state.h"
#include "lamm/self_association_rules.h"

class CExperiment;
namespace platform {
class AppWindow;
}

// Radial length of the narrowing in front of the bottom (cm); read only.
constexpr double ExtLoadCutDR = 0.0373;
// Fraction of the channel width lost over the narrowing; read only.
constexpr double ExtLoadConstriction = 0.311;
// Volume (cm³) of the narrowing, width and height (cm) of the channel; read only.
constexpr double ExtLoadCutVolume = 0.0121;
constexpr double ExtLoadCellWidth = 0.32;
constexpr double ExtLoadCellHeight = 1.2;

// Vectors of the reaction block per species, in storage order within a species' group.
enum SedReactVector {
  kFreeReactMolar, kOldFreeReactMolar, kTestFreeReactMolar, kbsubReact, kbdiagReact, kbupReact,
  kphisubReact, kphidiagReact, kphiupReact, kEsubReact, kEdiagReact, kEupReact,
  kEdiagminus1React, kvolReact, kEdiagadd1React, kbetspeedReact, kgamReact, kEQMolar,
  kEQMolarDiff, kEQMolarTest, kTestReactFlux, kReactFlux, kSedCorrectForFlux, kKinReactRefConcs,
  kSedReactVectors  // 24
};

// Isodesmic functions of the mass-action subsystem, handed in by the evaluation (the mass
// action sits beside these solvers and uses their quadrature, so they cannot include it).
struct IsodesmicRules {
  double (*ctot)(double c1, int firstN, int addN, float s1, float s2, float sexp, float m1buoy,
                 float k1, float k2) = nullptr;
  double (*sw)(double c1, int firstN, int addN, float s1, float s2, float sexp, float m1buoy,
               float k1, float k2) = nullptr;
  double (*dgrad)(double c1, int firstN, int addN, float s1, float s2, float sexp, float m1buoy,
                  float k1, float k2) = nullptr;
  void (*setBindingConstants)() = nullptr;
  bool operator==(const IsodesmicRules&) const = default;
};

struct GlobalSolverState {
  // ---- External-loading cell (shared with the mass action's cell average) ----
  // Radius where the narrowing starts (cm): ExtLoadCutDR at start; set by the external-loading
  // geometry and by the cell average of the speciation engine before every use.
  double ExtLoadOilCutR = ExtLoadCutDR;
  float ExtLoadOilVolume = 0.01f;  // oil volume (cm³); nothing changes it
  double oilvolume = 0;            // its double copy, made by the geometry set-up
  double ExtLoadOilHeight = 0;     // oil height above the cell bottom (cm), set by the set-up
  // Width function of the selected special geometry (null before the first selection), and the
  // nodes (cm) of the hats of the first (i) and second (k) index of the element integrated.
  double (*pChannelWidthFun)(double r) = nullptr;
  double Pirleft = 0, Pircenter = 0, Pirright = 0;
  double Pkrleft = 0, Pkrcenter = 0, Pkrright = 0;
  double DZ = 0;  // equidistant node spacing (cm), stored by the element functions

  // The reacting-species table is ready (AllocateSedReactSpecTable).
  bool bSedReactSpecTableAllocated = false;
  // Back-diffusion from the bottom: the user allows it to be switched off (kept in the
  // configuration and the Lamm preference file); switched off for the experiment being
  // simulated (cleared by every evaluation at its start and when its back-diffusion test
  // fails); forced off for the experiment (never cleared once set).
  bool bShutOffBackDiffusion = false;
  bool bTmpShutOffBackDiffusion = false;
  bool bForceShutOffBackDiffusion = false;

  // ---- Work storage (InitializeIterationVectors) ----
  int itervecalloc = 0;  // 1 while the blocks below exist
  int oldgridsize = 0;   // the N they were made for
  // Owned, zero-filled blocks: fifteen single vectors (the fourteen of the grid and a trial
  // profile of its own for models without the coefficient block), the mass-matrix bands (4),
  // the moving-hat bands (17, with the moving grid) and the coefficients with their element
  // integrals (17, for the self-association and non-ideal models; the last is TestFree).
  std::vector<double> singleBlocks[15];
  std::vector<double> massBlock, movingHatBlock, coefficientBlock;
  // Views into the blocks, 1-based over nodes 1..N; null while not allocated.
  double *Free = nullptr, *Grid = nullptr, *OldFree = nullptr, *tmpvec1 = nullptr;
  double *vol = nullptr, *gam = nullptr, *Esub = nullptr, *Ediag = nullptr, *Eup = nullptr;
  double *Ediagadd1 = nullptr, *Ediagminus1 = nullptr;
  double *phiup = nullptr, *phidiag = nullptr, *phisub = nullptr;
  double *bup = nullptr, *bdiag = nullptr, *bsub = nullptr, *betspeed = nullptr;
  double *mha1sub = nullptr, *mha1diag = nullptr, *mha1up = nullptr, *mha2sub = nullptr,
         *mha2diag = nullptr, *mha2up = nullptr, *mha3or4sub = nullptr, *mha3or4diag = nullptr,
         *mha3or4up = nullptr, *mhr = nullptr, *phimaxspeedsub = nullptr,
         *phimaxspeeddiag = nullptr, *phimaxspeedup = nullptr, *emaxspeedsub = nullptr,
         *emaxspeeddiag = nullptr, *emaxspeedup = nullptr, *gamspeed = nullptr;
  double *phiNEXTsub = nullptr, *phiNEXTdiag = nullptr, *phiNEXTup = nullptr;
  double *srad = nullptr, *drad = nullptr, *TestFree = nullptr;
  double *aonediagim = nullptr, *aonesubim = nullptr, *aonediag = nullptr, *aonesub = nullptr,
         *aoneup = nullptr, *aonediagip = nullptr, *aoneupip = nullptr;
  double *atwodiagim = nullptr, *atwosubim = nullptr, *atwodiag = nullptr, *atwosub = nullptr,
         *atwoup = nullptr, *atwodiagip = nullptr, *atwoupip = nullptr;

  // ---- Reaction block of the reacting-system solver (AllocateSedReactMolarDist) ----
  bool bSedReactMolarVecsAllocated = false;
  int SedReactNGrid = 500;  // the N the block was made for
  std::vector<double> reactionBlock;
  double* dSedReactMemvec = nullptr;  // start of the block
  // Its trial profile (vector 0) and the two shared vectors of its tridiagonal solver.
  double *SedReactTrialFree = nullptr, *betspeedReactB = nullptr, *gamReactB = nullptr;
  // Per species s = 1..MAXSEDREACT: vector q (SedReactVector) is block vector 3 + 24(s − 1) + q.
  double* SedReactVecs[kSedReactVectors][MAXSEDREACT + 1] = {};
  // Run values of the reacting-system evolution: the molar concentration of one working unit
  // (the mean loading total), the scaled concentration below which the step tests look away,
  // and whether a run is in progress (its species profiles are current).
  double SedReactConcScale = 1;
  double MinTestCon = 0;
  bool bSedReactRunning = false;
  // Its step controls: largest step (s, 100 at each run), node range of the step tests, the
  // predictor had to halve the step and the halved step (s), the step before the last change.
  double srupperlimitdt = 100;
  int iSRMinLim = 0, iSRMaxLim = 0;
  bool bSRHadToReduceDt = false;
  double ReducedDt = 1.0;
  double srlasttrydt = 1.0;

  // ---- Run of one evolution (the evaluation sets it, the per-step output advances it) ----
  double dt = 0;                 // current time step (s)
  double userdefdt = 1.0;        // first time step of a run (s)
  double upperlimitdt = 1000.0;  // largest time step (s)
  double ElapsedTime = 0;        // simulated time (s)
  long NumberOfIterations = 0;   // accepted steps
  int running = 0;               // non-zero while the evolution may go on
  int timeron = 0;               // a scan time is pending ...
  double timert = 0;             // ... and this is it (s)
  int nextcurve = 1;             // time-order position of the next scan to write
  double nextcurvetime = 0;      // its time (s)
  double Mass = 0;               // amount of material (only with TESTRUN)
  // The experiment being simulated and its window; null outside a run.
  CExperiment* pSimExperiment = nullptr;
  platform::AppWindow* exttmpTWind = nullptr;
  // A reacting system is being simulated, with instantaneous reactions.
  bool bSedReactSimulation = false;
  bool bSedReactInstantEq = false;

  // ---- Step control shared by the evolutions ----
  float EquilibTest = 1.0f;  // last step's change rate (change / step length)
  double oldtimeinc = 0;     // step length of the last matrix build (s)
  double holddt = 0;         // step length of the step just made (s)
  double increase = 0;       // largest relative change of the last trial step
  int newdiffmat = 1;        // another solver changed the matrices: build anew
  int iDecreaseStepSize = 0;  // negative-value events of the running concentration-dependent run
  int iCountDecreaseStepSize = 0;  // negative-value retries within the single-species step
  double PredictorDt = 0;    // step of the current predictor (s)
  float corrlevel = 2.0f;    // predictor-corrector level (no path changes it)
  double lasttrydt = 0;      // step before the last adjustment (s)
  // Soundness check: amount ∫ c r dr and largest value at the start of the run.
  double CheckStartAmount = 0, CheckStartLevel = 0;

  // ---- Constants of the concentration-dependent evolution (signal units) ----
  float KaMoDi = 0;
  double K2tmp = 0, K3tmp = 0;
  float KaMoTe148 = 0, KaMoOct148 = 0;
  double tmpHomoAssocKa = 0;
  float kcs = 0, kcd = 0;               // non-ideality of the single species, per signal unit
  float SignalToMolarConcFact = 0;      // molar per signal unit (two-step isodesmic)
  float SimIsodeKStep1 = 0, SimIsodeKStep2 = 0;
  // Look-up table of s and D against the total concentration (table models).
  bool bLookUpTable = false;
  selfassoc::LookUpTable LookUp;
  int nprecision = 1000;
  double cmin = 1e-5, cmax = 100, cinc = 1;
  int previousuplimind = 1;
  double slookup = 0, dlookup = 0;
  IsodesmicRules Isodesmic;

  // ---- Depletion test of the visible window ----
  float depletion = 1.0f;        // threshold of the current evolution
  int depletiontestindx = 1;     // node of the test

  // ---- Single-species evolution ----
  double OmegaSqrSed = 0;  // driving factor of the special-geometry transport matrix
  double CheckVal = 0;     // accumulator of the mass-balance diagnostic

  // ---- Moving-hat evolutions (globalsolver/mh_grid_state.h) ----
  MovingHatGridState mh;

  bool operator==(const GlobalSolverState&) const = default;
};

// The one instance the program-wide names refer to.
GlobalSolverState& TheGlobalSolverState();

extern double& ExtLoadOilCutR;
extern float& ExtLoadOilVolume;
extern double &oilvolume, &ExtLoadOilHeight;
extern double (*&pChannelWidthFun)(double);
extern double &Pirleft, &Pircenter, &Pirright, &Pkrleft, &Pkrcenter, &Pkrright, &DZ;
extern bool& bSedReactSpecTableAllocated;
extern bool &bShutOffBackDiffusion, &bTmpShutOffBackDiffusion, &bForceShutOffBackDiffusion;

extern int &itervecalloc, &oldgridsize;
extern double *&Free, *&Grid, *&OldFree, *&tmpvec1, *&vol, *&gam, *&Esub, *&Ediag, *&Eup,
    *&Ediagadd1, *&Ediagminus1, *&phiup, *&phidiag, *&phisub, *&bup, *&bdiag, *&bsub, *&betspeed;
extern double *&mha1sub, *&mha1diag, *&mha1up, *&mha2sub, *&mha2diag, *&mha2up, *&mha3or4sub,
    *&mha3or4diag, *&mha3or4up, *&mhr, *&phimaxspeedsub, *&phimaxspeeddiag, *&phimaxspeedup,
    *&emaxspeedsub, *&emaxspeeddiag, *&emaxspeedup, *&gamspeed, *&phiNEXTsub, *&phiNEXTdiag,
    *&phiNEXTup;
extern double *&srad, *&drad, *&TestFree, *&aonediagim, *&aonesubim, *&aonediag, *&aonesub,
    *&aoneup, *&aonediagip, *&aoneupip, *&atwodiagim, *&atwosubim, *&atwodiag, *&atwosub,
    *&atwoup, *&atwodiagip, *&atwoupip;

extern bool& bSedReactMolarVecsAllocated;
extern int& SedReactNGrid;
extern double *&dSedReactMemvec, *&betspeedReactB, *&gamReactB;
extern double &SedReactConcScale, &MinTestCon, &srupperlimitdt, &ReducedDt;
extern bool &bSedReactRunning, &bSRHadToReduceDt;
extern int &iSRMinLim, &iSRMaxLim;

extern double &dt, &userdefdt, &upperlimitdt, &ElapsedTime;
extern long& NumberOfIterations;
extern int &running, &timeron;
extern double& timert;
extern int& nextcurve;
extern double &nextcurvetime, &Mass;
extern CExperiment*& pSimExperiment;
extern platform::AppWindow*& exttmpTWind;
extern bool &bSedReactSimulation, &bSedReactInstantEq;

extern float& EquilibTest;
extern double &oldtimeinc, &holddt, &increase;
extern int &newdiffmat, &iDecreaseStepSize, &iCountDecreaseStepSize;
extern double &PredictorDt, &lasttrydt;
extern float& corrlevel;

extern float &KaMoDi, &KaMoTe148, &KaMoOct148, &kcs, &kcd, &SignalToMolarConcFact,
    &SimIsodeKStep1, &SimIsodeKStep2;
extern double &K2tmp, &K3tmp, &tmpHomoAssocKa;
extern bool& bLookUpTable;
extern int &nprecision, &previousuplimind;
extern double &cmin, &cmax, &cinc, &slookup, &dlookup;

extern float& depletion;  // depletionratio: dialogs/state.h
extern int& depletiontestindx;
extern double &OmegaSqrSed, &CheckVal;

extern double &omomSG, &Swapdt, &LastSwapTime, &optifixdt;
extern int& nswaps;

// Restores every built-in default of this subsystem's program-wide state (and releases the
// work storage and the reaction block).
void ResetGlobalSolverState();
