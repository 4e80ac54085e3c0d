// Calls the models subsystem makes into other subsystems: STAND-INS of those built later (the
// parameter dialogs), each replaced by its owner, and the experiment-file reader.
#pragma once

class CExperiment;
class TXLAWindow;

// Parameter dialogs: asks for the concentration links and loading concentrations of a new
// experiment in slot under a two- or three-component model (nothing in the stand-in).
void InitializeSedEqABC(TXLAWindow* window, int slot);

// Experiment files: fills the new experiment x from the experiment file at path (with its data
// files, CExperiment::ReloadExperiment); false when it cannot be read. The path is logged in
// StandInLoadLog while the configuration files are stand-ins.
bool ReloadExperimentFromFile(CExperiment& x, TXLAWindow* window, const char* path);
