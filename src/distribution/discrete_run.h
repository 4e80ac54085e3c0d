// The global discrete distribution: up to four non-interacting species (the existing
// components of the model) shared by all active experiments. The optimiser varies their s and D
// (or M); each evaluation solves their concentrations and the experiment amplitudes on a grid
// made of the species themselves, without regularisation. RunGlobalDiscreteDistribution is
// declared in model/state.h (the run commands and the data generator reach it there).
#pragma once

// A fit begins: bInContiOpt set; grid and work space for the existing components allocated once
// for all evaluations (nothing when no component exists or no experiment is active).
void PrepareGlobalDiscreteDistributionFit();
// The fit ends: bInContiOpt cleared, the work space freed, the species written back into the
// component arrays.
void CleanUpGlobalDiscreteDistributionFit();

// Test and benchmark hooks: the work spaces the discrete model has allocated, and its runs
// (evaluations), since they were last set to 0.
extern int nDiscreteWorkSpaceAllocations;
extern int nDiscreteRuns;
