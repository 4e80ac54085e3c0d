// STAND-INS of the calls the models subsystem makes into subsystems that are built later (the
// parameter dialogs, the experiment files); each owner replaces its entry with the real one.
#pragma once

class CExperiment;
class TXLAWindow;

// Parameter dialogs: asks for the concentration links and loading concentrations of a new
// experiment in slot under a two- or three-component model (nothing in the stand-in).
void InitializeSedEqABC(TXLAWindow* window, int slot);
// Clears the floating flags of D, s and the concentration of components 1 to 4.
void NoVariations();

// Experiment files: fills the new experiment x from the experiment file at path (with its data
// files); false when it cannot be read. The stand-in takes the file's name, marks the
// experiment active and logs the path, without reading it.
bool ReloadExperimentFromFile(CExperiment& x, TXLAWindow* window, const char* path);
