// Calls the models subsystem makes into other subsystems: STAND-INS of those built later (the
// parameter dialogs, the size distributions, the multi-wavelength analysis, the global-state
// solvers and the reacting-system simulation), each replaced by its owner, and the experiment
// files.
#pragma once

#include "multiwavelength/mwl_run.h"

class CExperiment;
namespace platform {
class AppWindow;
}

// Experiment files: fills the new experiment x from the experiment file at path (with its data
// files, CExperiment::ReloadExperiment); false when it cannot be read.
bool ReloadExperimentFromFile(CExperiment& x, platform::AppWindow* window, const char* path);
// The species-display arrays of an experiment (CExperiment::AllocateVisualizeFree and
// RemoveVisualizeFree).
bool AllocateVisualizeFreeOf(CExperiment& x);
void RemoveVisualizeFreeOf(CExperiment& x);

// ---- Size distributions ----
void InitializeGlobMixContiDiscArrays();

// ---- Multi-wavelength and fluorescence analysis ----
// Each clears the nine chromophore fit flags.
void StopMultiWLVariation();
void StopFloContiDiscVariation();

#include "distribution/conti_plot.h"
#include "distribution/mcd_plot.h"
