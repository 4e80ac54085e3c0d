// The model evaluation of the generators of synthetic data (explorer/synthetic_scans.cpp): the
// generators of CExperiment live here, above the evaluation and the distributions they run.
#pragma once

class CExperiment;
namespace platform {
class AppWindow;
}

namespace synthetic_output {

// The model's signal into ppAFit (xBaseline 0, bSimulationOutput set): the evaluation without
// the algebraic optimisation of noise, baseline and concentrations, or for a continuous
// distribution the distribution analysis with bGenerateContiSed set around it.
void EvaluateSyntheticModel(CExperiment& x, platform::AppWindow* window);

}  // namespace synthetic_output
