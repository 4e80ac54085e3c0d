// The choice of the velocity elimination by the experiment's flags, as a table: the first row
// whose conditions all hold names the operation.
#include "evaluation/noise_support.h"

namespace {

enum Cond : signed char { Any = -1, Clear = 0, Set = 1 };

struct VelocityRow {
  Cond partialBoundary, timeInvariant, baseline, concentrations, radiallyInvariant;
  bool clearBaselineFirst;  // beta = 0 before the operation
  void (CExperiment::*operation)();
};

// PB = bPartialBoundaryFit, T = blocalFitTimeIndepNoise, B = blocalAutoVaryBaseline,
// C = bAutoVaryConc, R = blocalFitRINoise.
constexpr VelocityRow kVelocityRows[] = {
    // PB     T      B      C      R
    {Clear, Set, Any, Clear, Clear, false, &CExperiment::OptimizeTimeIDNoise},
    {Clear, Set, Any, Clear, Set, false, &CExperiment::OptimizeTimeIDRIDNoise},
    {Clear, Set, Any, Set, Clear, false, &CExperiment::OptimizeTimeIDNoiseAndConcs},
    {Clear, Set, Any, Set, Set, false, &CExperiment::OptimizeTimeIDRIDNoiseAndConcs},
    {Set, Set, Any, Clear, Clear, false, &CExperiment::PBOptimizeTimeIDNoise},
    {Set, Set, Any, Clear, Set, false, &CExperiment::PBOptimizeTimeIDRIDNoise},
    {Set, Set, Any, Set, Clear, false, &CExperiment::PBOptimizeTimeIDNoiseAndConcs},
    {Set, Set, Any, Set, Set, false, &CExperiment::PBIterOptimizeTimeIDRIDNoiseandConcs},
    {Any, Clear, Clear, Clear, Any, true, &CExperiment::AddBaseline},
    {Any, Clear, Clear, Set, Any, true, &CExperiment::OptimizeConcs},
    {Any, Clear, Set, Clear, Clear, false, &CExperiment::OptimizeBaseline},
    {Any, Clear, Set, Clear, Set, false, &CExperiment::OptimizeRINoise},
    {Any, Clear, Set, Set, Clear, false, &CExperiment::OptimizeBaselineAndConcs},
    {Any, Clear, Set, Set, Set, false, &CExperiment::OptimizeRIDNoiseAndConcs},
};

bool Holds(Cond c, bool flag) { return c == Any || (c == Set) == flag; }

}  // namespace

void CExperiment::VelocityBaselineStuff() {
  for (const VelocityRow& row : kVelocityRows) {
    if (!Holds(row.partialBoundary, bPartialBoundaryFit) ||
        !Holds(row.timeInvariant, blocalFitTimeIndepNoise) ||
        !Holds(row.baseline, blocalAutoVaryBaseline) ||
        !Holds(row.concentrations, bAutoVaryConc) || !Holds(row.radiallyInvariant, blocalFitRINoise))
      continue;
    if (row.clearBaselineFirst) xBaseline = 0;
    (this->*row.operation)();
    return;
  }
}
