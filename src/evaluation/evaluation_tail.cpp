// The steps after the model signal: the algebraic step by experiment type and local settings
// (tables of rows, the first that matches names the step), the conversion of absorbance-like
// fits of intensity data into intensities, and the fit marked for painting.
#include <cmath>

#include "distribution/state.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "platform/app_window.h"

namespace evaluation {
namespace {

// Finishes an evaluation once the model signal exists. EvaluationTail resets shared state, runs
// EvaluationTailSteps and paints only when that returns true. The steps first let AlgebraicStep
// pick a member function of the experiment from kTail, which adjusts the fit or its baseline, and
// then turn the fits of intensity data into intensities. That order matters, because the
// conversion overwrites the fit in place and the algebraic step belongs to the fit before
// conversion. Program-wide flags can skip the algebraic step or end the work before conversion and
// painting.
enum Cond : signed char { Any = -1, Clear = 0, Set = 1 };

// Clear demands a false flag and Set a true one: for Clear, (c == Set) is false, which equals the
// flag only when the flag is false.
bool Holds(Cond c, bool flag) { return c == Any || (c == Set) == flag; }

using Step = void (CExperiment::*)();

// B = blocalAutoVaryBaseline, C = bAutoVaryConc, R = blocalFitRINoise, T =
// blocalFitTimeIndepNoise, S = bCorrectRotorStretchTI; a null step sets the baseline to 0.
struct TailRow {
  // Compared exactly, with no wildcard. A type without a row passes through AlgebraicStep with its
  // fit and xBaseline unchanged, which differs from a row with a null step.
  EXPERIMENTTYPE type;
  // The order must match the columns of kTail. All five share one type, so a swapped pair would
  // still compile and choose wrong steps.
  Cond T, S, B, C, R;
  Step step;
};

// Within a type the rows exclude each other, so a new row with a wildcard must not be placed where
// it hides a narrower one. Example: MULTISEDEQ with T set, S clear, C set and R clear reaches
// MultiEQOptimizeTimeIDNoiseAndConcs whatever B is.
constexpr TailRow kTail[] = {
    // type           T      S      B      C      R
    {SEDVELOCITY, Any, Any, Any, Any, Any, &CExperiment::VelocityBaselineStuff},
    {ISOTHERM, Any, Any, Any, Any, Any, nullptr},
    {SPRSOLCOMP, Any, Any, Any, Any, Any, nullptr},
    {SURFBIND, Any, Any, Set, Any, Any, &CExperiment::OptimizeBaseline},
    {SURFBIND, Any, Any, Clear, Any, Any, nullptr},
    {ITC, Any, Any, Set, Any, Any, &CExperiment::OptimizeBaseline},
    {ITC, Any, Any, Clear, Any, Any, nullptr},
    {FLUORESCENCEBIND, Any, Any, Set, Any, Any, &CExperiment::OptimizeBaseline},
    {FLUORESCENCEBIND, Any, Any, Clear, Any, Any, nullptr},
    {ANISOTROPY, Any, Any, Set, Any, Any, &CExperiment::OptimizeBaseline},
    {ANISOTROPY, Any, Any, Clear, Any, Any, nullptr},
    {DLS, Any, Any, Any, Clear, Any, &CExperiment::OptimizeBaseline},
    {DLS, Any, Any, Any, Set, Clear, &CExperiment::OptimizeBaselineAndConcs},
    {DLS, Any, Any, Any, Set, Set, &CExperiment::OptimizeRIDNoiseAndConcs},
    {SEDEQUILIBRIUM, Any, Any, Clear, Clear, Any, &CExperiment::AddBaseline},
    {SEDEQUILIBRIUM, Any, Any, Clear, Set, Any, &CExperiment::OptimizeConcs},
    {SEDEQUILIBRIUM, Any, Any, Set, Clear, Any, &CExperiment::OptimizeBaseline},
    {SEDEQUILIBRIUM, Any, Any, Set, Set, Clear, &CExperiment::OptimizeBaselineAndConcs},
    {SEDEQUILIBRIUM, Any, Any, Set, Set, Set, &CExperiment::OptimizeRIDNoiseAndConcs},
    {MULTISEDEQ, Clear, Any, Clear, Clear, Any, &CExperiment::MultiEqAddBaseline},
    {MULTISEDEQ, Clear, Any, Clear, Set, Any, &CExperiment::MultiEqOptimizeConcs},
    {MULTISEDEQ, Clear, Any, Set, Clear, Clear, &CExperiment::MultiEqOptimizeBaseline},
    {MULTISEDEQ, Clear, Any, Set, Clear, Set, &CExperiment::MultiEQOptimizeRIDNoise},
    {MULTISEDEQ, Clear, Any, Set, Set, Clear, &CExperiment::MultiEqOptimizeBaselineAndConcs},
    {MULTISEDEQ, Clear, Any, Set, Set, Set, &CExperiment::MultiEqOptimizeRIDNoiseAndConcs},
    {MULTISEDEQ, Set, Clear, Any, Clear, Clear, &CExperiment::MultiEQOptimizeTimeIDNoise},
    {MULTISEDEQ, Set, Clear, Any, Clear, Set, &CExperiment::MultiEQOptimizeTimeIDRIDNoise},
    {MULTISEDEQ, Set, Clear, Any, Set, Clear, &CExperiment::MultiEQOptimizeTimeIDNoiseAndConcs},
    {MULTISEDEQ, Set, Clear, Any, Set, Set, &CExperiment::MultiEQOptimizeTimeIDRIDNoiseAndConcs},
    {MULTISEDEQ, Set, Set, Any, Clear, Clear, &CExperiment::MultiEQStretchOptimizeTimeIDNoise},
    {MULTISEDEQ, Set, Set, Any, Clear, Set, &CExperiment::MultiEQStretchOptimizeTimeIDRIDNoise},
    {MULTISEDEQ, Set, Set, Any, Set, Clear,
     &CExperiment::MultiEQStretchOptimizeTimeIDNoiseAndConcs},
    {MULTISEDEQ, Set, Set, Any, Set, Set,
     &CExperiment::MultiEQStretchOptimizeTimeIDRIDNoiseAndConcs},
};

void AlgebraicStep(CExperiment& x) {
  for (const TailRow& row : kTail) {
    // bAutoVaryConc is the one setting here that is not read from the experiment, so it applies to
    // all experiments alike.
    if (row.type != x.ExperimentType || !Holds(row.T, x.blocalFitTimeIndepNoise) ||
        !Holds(row.S, x.bCorrectRotorStretchTI) || !Holds(row.B, x.blocalAutoVaryBaseline) ||
        !Holds(row.C, bAutoVaryConc) || !Holds(row.R, x.blocalFitRINoise))
      continue;
    if (row.step) {
      (x.*row.step)();
      // Surface binding keeps a second curve that needs the baseline too. It is reached only with
      // B set, since the other SURFBIND row has a null step.
      if (row.type == SURFBIND) x.AddBaselineToPrettyFit();
    } else {
      // Drops an offset left by an earlier evaluation.
      x.xBaseline = 0;
    }
    return;
  }
}

// The fit in absorbance units becomes the reference intensity times 10^-fit.
void FitToIntensity(CExperiment& x) {
  constexpr double kLn10 = 2.30258509;
  // Scans before firstcurvetofit are not converted. Each call converts in place, so a second call
  // on the same fit would take the exponential of intensities.
  for (int f = firstcurvetofit; f <= x.NFILES; ++f) {
    if (!x.ppAFit[f] || !x.ppADataRef || !x.ppADataRef[f]) continue;
    // exp(-ln 10 * A) is 10^-A: a fit of 1 over a reference of 5000 becomes 500, and a fit of 0
    // gives the reference itself.
    for (int j = 1; j <= x.NDAT[f]; ++j)
      x.ppAFit[f][j] = static_cast<float>(std::exp(-kLn10 * x.ppAFit[f][j]) * x.ppADataRef[f][j]);
  }
}

}  // namespace

bool EvaluationTailSteps(CExperiment& x) {
  if (!bVelBoundSlope && !bSimForDistribution && !NoAlgebOpt) AlgebraicStep(x);
  // A simulation for a distribution stops here, with the fit unconverted and bPaintFit as it was.
  if (bSimForDistribution) return false;
  if (x.DataType == INTENSITY) FitToIntensity(x);
  x.bPaintFit = true;
  return true;
}

void EvaluationTail(CExperiment& x, platform::AppWindow* window) {
  // Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
  std::vector<double>().swap(pSimNonPartiConcs);
  bNoGlobalBaselineActions = false;
  if (EvaluationTailSteps(x)) PaintEvaluatedFit(window);
}

void PaintEvaluatedFit(platform::AppWindow* window) {
  if (bSimulationOutput && window) window->ExPaint();
}

}  // namespace evaluation
