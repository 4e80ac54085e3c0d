// Program-wide state of the model evaluation and noise algebra.
#pragma once

class CExperiment;

struct EvaluationSwitchState {
  // The evaluation leaves out the algebraic optimisation of systematic noise, baseline and
  // loading concentrations; set by the data generators around their evaluation only.
  bool NoAlgebOpt = false;
  // The model evaluation writes simulated output; set by the data generators before they
  // evaluate the model, never cleared by them.
  bool bSimulationOutput = false;

  bool operator==(const EvaluationSwitchState&) const = default;
};

// The one instance the program-wide names refer to.
EvaluationSwitchState& TheEvaluationSwitchState();

extern bool& NoAlgebOpt;
extern bool& bSimulationOutput;

// STAND-IN of the model evaluation (until it is built): CExperiment::RunSedimentation calls this
// function, when set, to compute the experiment's ppAFit; null at start and after a reset.
using SedimentationModelFunction = void (*)(CExperiment*);
extern SedimentationModelFunction pStandInSedimentationModel;

// Restores every built-in default of the values above.
void ResetEvaluationSwitchState();
