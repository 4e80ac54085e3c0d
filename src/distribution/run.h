// The global continuous distribution: c(s) and the two-dimensional distributions over all active
// experiments. For every grid point and experiment a unit signal, one normal system per
// experiment (its systematic noise eliminated), one amplitude per experiment, and a
// non-negative, optionally regularised, distribution shared by all; the fits written back.
#pragma once

namespace platform {
class AppWindow;
}

// One evaluation: grid and work space, unit signals, normal equations, solve, copy out. The
// result is in pDistributionArray, the work space's GlobDistSolution and ExperimentAmplitudes
// (while kept), each experiment's pNormalEquationsSolution, fit and xConcentrationFactor.
void RunGlobalContinuousSDistribution(platform::AppWindow* window);
// Re-solves the kept (exported) problem internally from amplitudes 1 with the chosen
// regularisation, copies the result out, writes the results file of a two-dimensional analysis
// and the distribution and amplitudes files. Nothing without a kept work space of the present
// experiments or with the export switched off.
void RecalculateInternallyContinuousDistribution(platform::AppWindow* window);
// Takes the outside optimiser's result from the concentrations and amplitudes files and copies
// it out as the re-solve does (the results file of a two-dimensional analysis included); a file
// that ImportResults refuses changes nothing.
void ReImportGlobalContinuousDistribution(platform::AppWindow* window);

// A key that stopped a run: "user interrupt" ("ERROR") at once; inside a fit's evaluation
// (bInContiOpt, bInContiSimplexSim) the same words captioned "FITTING" for the end of the fit
// command (platform/work_messages.h), which shows them over the picture painted where it stopped.
void SayUserInterrupt(platform::AppWindow* window);
// Step 2 of a run: the unit signal of every grid point in every mapped experiment of the work
// space (velocity data on the worker threads when bWITHMULTITHREAD is set); false, with
// bSimForDistributionError set, after a failure.
// With `discrete` set the progress texts are the discrete run's.
struct DistributionWorkSpace;
bool DistributionUnitSignals(DistributionWorkSpace& w, platform::AppWindow* window,
                             bool discrete = false);
// Step 4: every mapped experiment's normal equations, its noise eliminated, weighted. Refused
// (after its message) for multi-speed equilibrium data with time-invariant noise or stretch
// correction; Interrupted, after SayUserInterrupt, when a key was pressed (BKBINTERRUPT).
enum class NormalEquationsBuilt { Ok, Refused, Interrupted };
NormalEquationsBuilt DistributionNormalEquations(DistributionWorkSpace& w,
                                                 platform::AppWindow* window);
// All amplitudes 1 and the non-negative distribution of the global system at them.
void NonNegativeStartAtAmplitudesOne(DistributionWorkSpace& w);
// A solve that gives no distribution says why (once per command) and the run is not taken: the
// grid, the distribution, the fits and the files of the result before it stay. The reasons:
// the non-negative start is 0 at every grid point, so that the data show none of the grid's
// species with a positive concentration (no signal, or one the fitted noise takes up) and no
// amplitude follows from it; or the solve ends on a concentration that is negative or not
// finite, or on an amplitude that is not finite.
extern const char* const kNoSpeciesSeenMessage;
extern const char* const kNotSolvedMessage;
// The reason the start in the work space (GlobDistSolution) gives, or null.
const char* StartDistributionRefusal(const DistributionWorkSpace& w);
// The reason the solved distribution and amplitudes of the work space give, or null.
const char* SolvedDistributionRefusal(const DistributionWorkSpace& w);
// Copy out: c into pDistributionArray, a_e·c into each mapped experiment's solution, its fit,
// bPaintFit; xConcentrationFactor multiplied by a_e, or replaced by it (`replaceFactor`).
void CopyDistributionOut(DistributionWorkSpace& w, bool replaceFactor);

// Test hook: when set, called after the unit signals of a run, before its normal equations.
extern void (*pAfterUnitSignalsHook)();
