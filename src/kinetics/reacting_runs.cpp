// Running the reacting-system solver object for one velocity experiment: loading it from the
// experiment's species table, geometry, output arrays and the program-wide Lamm options, for the
// evaluation of one experiment on the window thread and for the threaded simulation of all
// experiments on a worker.
#include <memory>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/reacting_species_table.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/scan_state.h"
#include "fit/state.h"
#include "kinetics/csed_kinetix.h"
#include "kinetics/state.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/app_window.h"
#include "platform/services.h"

namespace {

// Hands the solver the species table as it stands in the experiment, so the table must be complete
// before this call and this call must come before LoadAndRun.
void LoadReactingSystem(CExperiment& x, CSedKinetix& k) {
  k.CKXSetReactSystemParams(x.XPNSEDREACTSPECIES, x.XPNSEDREACTCOMPONENTS, MAXSEDREACT,
                            MAXSEDREACTCOMPONENTS, x.XPSvecSpecies, x.XPDvecSpecies,
                            x.XPMvecSpecies, x.XPExtivecSpecies, x.XPkoffvecSpecies,
                            x.XPKDvecspecies, x.XPKAvecspecies, x.XPSedReactIniConcsTot,
                            x.XPSpeciesContentOfComponents, x.XPkoffIntoSpeciesMat);
}

// The loading of the object from the experiment (geometry, output, options) and its run; the
// code of the run.
int LoadAndRun(CExperiment& x, CSedKinetix& k, double s, double Mb, int compo,
               platform::AppWindow* window, bool inThread) {
  k.CKXSetSimParams(s, Mb, x.Meniscus, x.Bottom, x.FitLeftLim, x.FitRightLim);
  // This flag is program-wide, so only the run on the window thread clears it; a worker leaves it
  // as it finds it.
  if (!inThread) bAccumulateSVData = false;
  // With common-grid output the run fills the array of component compo on the shared grid, and the
  // experiment's own radii and point counts are passed as null. Otherwise it fills ppAFit at those
  // radii, and compo selects no array.
  const bool common = evaluation::CommonGridOutput(x);
  // The cast drops the fraction: a frame edge at 51 gives 51 * 1.2 + 100 = 161.2, hence 161.
  const int dispx = static_cast<int>(x.XFrameLeft * 1.2 + 100), dispy = x.XDataFrameTop;
  k.CKXSetOutputParameters(window, x.pDataPlot, x.pAllParams,
                           common ? x.pppACommonLammFitData[compo] : x.ppAFit,
                           common ? x.pCommonDataGrid : nullptr, common ? x.nCommonGrid : 0,
                           common ? nullptr : x.ppRData, common ? nullptr : x.NDAT,
                           bSimulationOutput && !inThread, x.CTIMEORDER, x.NFILES,
                           bInOptimization, bCorrectAbsorbanceTimeRes, fAbsorbanceScanVelocity,
                           bCorrectAbsorbanceRadialRes, fAbsorbanceScanRadialResolution,
                           bIsAbsorbanceData, dispx, dispy);
  k.CKXLSetLammDiscParams(bRampOmega, bSRFixedDt, TESTRUN, EquilibriumCond, MaxRelativeIncrease,
                          MinRelativeIncrease, DesiredRelativeIncrease, nGridSize, depletionratio,
                          AdjustMixLinFactor, TimestepAdjustFactor, x.bContainsNoBackdiffusion,
                          SettingsBackDiffusionLimit,
                          x.bContainsNoBackdiffusion || bSettingsMayShutOffBackDiffusion);
  k.LoadSedReactDiscParams(SRMAXSED, SRMAXREACT, SRLIMITRANGE, SRTESTING, SRCORRLEVEL,
                           MINTESTCONFACT, SRMINDT, SRDTMIN);
  // The time offset is taken at the first radius of the first scan, both counted from 1. The tests
  // run left to right, so the pointer and the scan count are checked before the array is indexed.
  if (bIsAbsorbanceData && bCorrectAbsorbanceTimeRes && fAbsorbanceScanVelocity > 0 &&
      x.ppRData && x.NFILES >= 1 && x.ppRData[1])
    k.CKXSetAbsOffsetTime(x.ppRData[1][1]);
  k.CKXINOWNTHREAD = inThread;  // a worker never polls the window's keyboard
  return k.CKXRunSedimentationReact();
}

// M(1 − vbar·rho) of the smallest species: 0.73 and 1.0 with M = 100000 give 27000. The result
// turns negative once vbar·rho exceeds 1, and the sign is passed on. MakeSedReactSmallestSpecies
// has to run first.
double SmallestBuoyantMass(const CExperiment& x) {
  return (1 - static_cast<double>(x.VBAR) * x.fBufferDensity) * x.XPSRSmallestSpecM;
}

}  // namespace

// Expects a solver already loaded by LoadReactingSystem. The errors are reset before the run so
// that what is reported afterwards belongs to this run alone.
void RunCKXLammSimStandard(CExperiment& x, double s, double Mb, int compo, CSedKinetix* solver,
                           platform::AppWindow* pTWindow) {
  CExperiment::ResetCLammErrors();
  const int code = LoadAndRun(x, *solver, s, Mb, compo, pTWindow, false);
  evaluation::ReportLammRun(code, pTWindow);
}

// Takes the species table as already filled, unlike RunReactingSystemInThread, which fills it
// itself.
int RunReactingSystemForEvaluation(CExperiment& x, platform::AppWindow* window) {
  x.MakeSedReactSmallestSpecies();
  auto solver = std::make_unique<CSedKinetix>();
  LoadReactingSystem(x, *solver);
  RunCKXLammSimStandard(x, x.XPSRSmallestSpecS, SmallestBuoyantMass(x), x.XPCurrentComponent,
                        solver.get(), window);
  // The run's own code went to the report, so the outcome is read from the program-wide error and
  // interrupt flags: 1 if one of them is set, otherwise 0.
  return DiscretizationError || TriDiagError || BKBINTERRUPT.load() ? 1 : 0;
}

// Returns -1 when the species table could not be filled, otherwise the code of the run. It neither
// resets nor reports the Lamm errors, which is left to the caller.
int RunReactingSystemInThread(CExperiment& x, platform::AppWindow* window) {
  const bool self = bConfChangeKin || bMonoDimer || bMonoTrimer || bHomoNAssoc ||
                    bMonoDimerTetramer || bMonoMmerNmer || bMonoTetraOctamer;
  if (self) {
    // The table is filled first because the assignments below replace its sedimentation and
    // diffusion coefficients, and they must do so before LoadReactingSystem passes them on.
    if (!evaluation::FillSelfAssociationTable(x)) return -1;
    // The coefficients the preparation wrote into this experiment, at its own conditions.
    if (x.XPNSEDREACTSPECIES == 2) {
      x.XPSvecSpecies[1] = x.XPSimSedCoeffMo, x.XPDvecSpecies[1] = x.XPSimDiffcoeffMo;
      x.XPSvecSpecies[2] = x.XPSimSedCoeffDi, x.XPDvecSpecies[2] = x.XPSimDiffcoeffDi;
    } else {
      // Every species count other than 2 lands here and is handled as three species.
      x.XPSvecSpecies[1] = x.XPSimSedCoeffMo148, x.XPDvecSpecies[1] = x.XPSimDiffcoeffMo148;
      x.XPSvecSpecies[2] = x.XPSimSedCoeffTe148, x.XPDvecSpecies[2] = x.XPSimDiffcoeffTe148;
      x.XPSvecSpecies[3] = x.XPSimSedCoeffOct148, x.XPDvecSpecies[3] = x.XPSimDiffcoeffOct148;
    }
  } else if (const char* refusal = evaluation::FillHeteroAssociationTable(x, nullptr)) {
    // A non-null result is the text of the refusal; null means that the table is filled and the
    // run goes on.
    platform::MessageBox(refusal, "", platform::Buttons::Ok, platform::Icon::None, window);
    return -1;
  }
  x.MakeSedReactSmallestSpecies();
  auto solver = std::make_unique<CSedKinetix>();
  LoadReactingSystem(x, *solver);
  // Component 1 is fixed here, so common-grid output of a threaded run goes to the first
  // component's array.
  return LoadAndRun(x, *solver, x.XPSRSmallestSpecS, SmallestBuoyantMass(x), 1, window, true);
}
