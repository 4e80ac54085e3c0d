// STAND-INS of the calls the models subsystem makes into subsystems that are built later (the
// parameter dialogs, the experiment files); each owner replaces its entry with the real one.
#pragma once

class CExperiment;
class TXLAWindow;

// Experiment files: fills the new experiment x from the experiment file at path (with its data
// files); false when it cannot be read. The stand-in takes the file's name, marks the
// experiment active and logs the path, without reading it.
bool ReloadExperimentFromFile(CExperiment& x, TXLAWindow* window, const char* path);
