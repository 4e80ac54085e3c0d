// Lamm solver runs of one experiment: loading a solver object from the experiment's geometry,
// data arrays and the program-wide Lamm options, running it, turning its code into the error
// flags and reporting them.
//
// A run that ends with any failure code sets BKBINTERRUPT, so that the species loop stops and
// fits no partial signal (as the threaded simulation of reacting systems does too).
#include "dialogs/state.h"
#include "evaluation/evaluation_steps.h"
#include "distribution/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/scan_state.h"
#include "fit/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "lamm/lamm_ideal.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/constants.h"
#include "numeric/sounds.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

// Output rows of a distribution run on the common grid; null when the model has none.
float** DistributionRows(CExperiment& x) {
  // Only the table pointer is tested, not the index, so CurrentMNumber must already denote a
  // species within the allocated storage. These three flags take precedence over
  // bFloMultiContiDisc.
  if (bMixContiDisc || bGlobMixContiDisc || bMultiWLContiDisc)
    return x.pppAMCDLammFitData ? x.pppAMCDLammFitData[CurrentMNumber] : nullptr;
  // This storage has one more level, so the entry for CurrentFloNumber is tested too before it is
  // indexed by species.
  if (bFloMultiContiDisc)
    return x.ppppAMCDLammFitDataFlo && x.ppppAMCDLammFitDataFlo[CurrentFloNumber]
               ? x.ppppAMCDLammFitDataFlo[CurrentFloNumber][CurrentMNumber]
               : nullptr;
  return x.pppAContiLammFitData ? x.pppAContiLammFitData[CurrentMNumber] : nullptr;
}

}  // namespace

namespace evaluation {

// Adds in place: a point with 0.3 and 0.2 becomes 0.5 in the first component, and the second is
// unchanged. A repeated call would add it again, so call it once per simulated pair. Nothing
// happens if either component has no rows.
void AddSecondComponentIntoFirst(CExperiment& x) {
  if (!CommonGridOutput(x)) return;
  float** one = x.pppACommonLammFitData[1];
  float** two = x.pppACommonLammFitData[2];
  for (int f = 1; one && two && f <= x.NFILES; ++f)
    for (int i = 1; i <= x.nCommonGrid; ++i) one[f][i] += two[f][i];
}

// Prepares the solver but does not run it. The geometry, the output destination and the options
// must all be loaded before CLRunSedimentation.
void LoadLammSolver(CExperiment& x, double s, double d, double conc, int compo,
                    CLammIdeal* solver, platform::AppWindow* window, bool add, float** rowsOverride,
                    bool quiet) {
  solver->CLSetSimParams(s, d, x.Meniscus, x.Bottom, conc, x.FitLeftLim, x.FitRightLim);

  // The output destination: the first matching row of the choice.
  float** rows = nullptr;
  // These defaults serve the distribution branch, which changes neither: its rows lie on the
  // common grid and are not shown live.
  bool common = true, live = false;
  if (bSimForDistribution) {
    rows = DistributionRows(x);
  } else if (CommonGridOutput(x)) {
    rows = x.pppACommonLammFitData[compo];
    live = bSimulationOutput;
  } else {
    rows = x.ppAFit;
    common = false;
    live = bSimulationOutput;
  }
  // Replaces the row pointer only. The grid choice above still stands, so the override must have
  // the layout of the rows it replaces: common grid points, or NDAT points per scan.
  if (rowsOverride) rows = rowsOverride;
  if (quiet) live = false;
  // Exactly one grid description is handed over: the common grid with its point count, or the
  // radii of each scan with NDAT. The other pair is passed as null and 0.
  solver->CLSetOutputParameters(window, x.pDataPlot, x.pAllParams, rows,
                                common ? x.pCommonDataGrid : nullptr, common ? x.nCommonGrid : 0,
                                common ? nullptr : x.ppRData, common ? nullptr : x.NDAT, live,
                                x.CTIMEORDER, x.NFILES, compo, bInOptimization, false,
                                bCorrectAbsorbanceTimeRes, fAbsorbanceScanVelocity,
                                bCorrectAbsorbanceRadialRes, fAbsorbanceScanRadialResolution,
                                bIsAbsorbanceData);
  // Adding is honoured only for component signals on the common grid; for distribution rows and
  // for ppAFit the request is ignored.
  if (common && !bSimForDistribution && add) solver->CLSetAddingMode(true);

  LammSettings lamm;
  lamm.CLnGridSizeLowerLimit = nGridSizeLowerLimit;
  lamm.CLnGridSizeUpperLimit = nGridSizeUpperLimit;
  lamm.CLfGridSizePPS = fGridSizePPS;
  // Taken from the experiment, unlike the program-wide options around it, so it can differ between
  // the experiments of one fit.
  lamm.CLbForceShutOffBackDiffusion = x.bContainsNoBackdiffusion;
  lamm.CLSettingsBackDiffusionLimit = SettingsBackDiffusionLimit;
  lamm.CLbSettingsMayShutOffBackDiffusion = bSettingsMayShutOffBackDiffusion;
  lamm.CLbOptimizeClaverieGrid = bOptimizeClaverieGrid;
  lamm.CLbAutoDynamicGridSize = bAutoDynamicGridSize;
  lamm.CLbRampOmega = bRampOmega;
  lamm.CLbFixedDt = bFixedDt;
  lamm.CLTESTRUN = TESTRUN;
  lamm.CLEquilibriumCond = EquilibriumCond;
  lamm.CLGridSedCoeff = GridSedCoeff;
  lamm.CLbAutoGridSed = bAutoGridSed;
  lamm.CLbRunToEquilibrium = false;
  lamm.CLbAutoSimMethod = bAutoSimMethod;
  lamm.CLMaxRelativeIncrease = MaxRelativeIncrease;
  lamm.CLMinRelativeIncrease = MinRelativeIncrease;
  lamm.CLDesiredRelativeIncrease = DesiredRelativeIncrease;
  lamm.CLUserRelativeIncrease = UserRelativeIncrease;
  lamm.CLnDefaultGridSize = nDefaultGridSize;
  lamm.CLoldgridsize = oldgridsize;
  lamm.CLbMovingGrid = bMovingGrid;
  lamm.CLbClaverieCN = bClaverieCN;
  lamm.CLdepletionratio = depletionratio;
  lamm.CLRELCUTOFFLIM = RELCUTOFFLIM;
  lamm.CLbWithLowLimCutOffIfPossible = bWithLowLimCutOffIfPossible;
  lamm.CLAdjustMixLinFactor = AdjustMixLinFactor;
  lamm.CLTimestepAdjustFactor = TimestepAdjustFactor;
  lamm.CLSCHANGEMETHOD = SCHANGEMETHOD;
  lamm.CLSCHANGEMETHODOPT = SCHANGEMETHODOPT;
  solver->CLSetLammDiscParams(lamm, 1.0f);
  solver->CLCalculateFF0(NORMALTEMPERATURECELSIUS, VBAR20, STANDARDDENSITY, STANDARDRELVISCOSITY);
  // The first radius of the first scan serves as the origin of the scan time correction. Each
  // level of ppRData is tested because an experiment may have no raw scans loaded.
  if (bIsAbsorbanceData && bCorrectAbsorbanceTimeRes && fAbsorbanceScanVelocity > 0 && x.ppRData &&
      x.NFILES >= 1 && x.ppRData[1])
    solver->CLSetAbsOffsetTime(x.ppRData[1][1]);
}

// BKBINTERRUPT must be set before SimulationErrorCheck, which reads it to mark a failed
// distribution run.
void ReportLammRun(int code, platform::AppWindow* window) {
  if (CExperiment::TranslateCLammErrors(code)) BKBINTERRUPT = true;
  SimulationErrorCheck(window);
}

}  // namespace evaluation

using namespace evaluation;

void CExperiment::SetCLammSimStandardParameters(double s, double d, double conc, int compo,
                                                CLammIdeal* solver, platform::AppWindow* pTWindow,
                                                bool add) {
  LoadLammSolver(*this, s, d, conc, compo, solver, pTWindow, add);
}

void CExperiment::RunCLammSimStandard(double s, double d, double conc, int compo,
                                      CLammIdeal* solver, platform::AppWindow* pTWindow) {
  SetCLammSimStandardParameters(s, d, conc, compo, solver, pTWindow, bAccumulateSVData);
  // Clears what an earlier run left behind, BKBINTERRUPT included. A caller looping over species
  // must therefore test the interrupt after each run, as the next one wipes it.
  ResetCLammErrors();
  ReportLammRun(solver->CLRunSedimentation(), pTWindow);
  // Flips the sign of the species' stored signal in place after the run, 0.25 becoming -0.25, over
  // all scans and common grid points.
  if (bNegativeSedSignal && (bMixContiDisc || bGlobMixContiDisc || bMultiWLContiDisc)) {
    float** rows = pppAMCDLammFitData ? pppAMCDLammFitData[CurrentMNumber] : nullptr;
    for (int f = 1; rows && f <= NFILES; ++f)
      for (int i = 1; i <= nCommonGrid; ++i) rows[f][i] = -rows[f][i];
  }
}

void CExperiment::ResetCLammErrors() {
  BKBINTERRUPT = false;
  DiscretizationError = 0;
  TriDiagError = 0;
}

// Only raises the error flags; lowering them is left to ResetCLammErrors. A positive code matching
// neither constant still counts as a failure and interrupts, but brings up no message box.
bool CExperiment::TranslateCLammErrors(int code) {
  if (code == kLammDiscretization) DiscretizationError = 1;
  if (code == kLammTriDiag) TriDiagError = 1;
  return code > 0;
}

namespace evaluation {

// Both errors can be reported in one call, and each marks the distribution run as failed even when
// its box is suppressed.
void ShowSolverErrors(bool triDiag, bool discretization, platform::AppWindow* window) {
  if (triDiag) {
    bSimForDistributionError = true;
    platform::MessageBox("singular tridiagonal matrix!", "ERROR in simulation",
                         platform::Buttons::Ok, platform::Icon::None, window);
  }
  if (discretization) {
    bSimForDistributionError = true;
    // During a fit the first discretization error shows the box and later ones stay silent until
    // bDiscretErrorWasWarned is cleared elsewhere. Outside a fit the box appears each time. The
    // test must come before the flag is set, or the first warning would be lost.
    if (!bInOptimization || !bDiscretErrorWasWarned)
      platform::MessageBox("change grid size and readjust max dc/c", "DISCRETIZATION ERROR",
                           platform::Buttons::Ok, platform::Icon::Warning, window);
    if (bInOptimization) bDiscretErrorWasWarned = true;
  }
}

}  // namespace evaluation

void SimulationErrorCheck(platform::AppWindow* window) {
  // Stands before the early return so that an interrupted distribution run is marked as failed
  // even if neither solver flag is raised.
  if (bSimForDistribution && BKBINTERRUPT) bSimForDistributionError = true;
  if (!TriDiagError && !DiscretizationError) return;
  PlaySoundError();
  ShowSolverErrors(TriDiagError != 0, DiscretizationError != 0, window);
  StopSoundFun();
}
