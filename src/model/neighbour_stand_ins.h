// STAND-INS of the calls the models subsystem makes into subsystems that are built later (the
// parameter dialogs, the experiment files, the size distributions, the multi-wavelength analysis,
// the global-state solvers and the reacting-system simulation); each owner replaces its entries
// with the real ones and deletes them here.
#pragma once

class CExperiment;
class TXLAWindow;

// ---- Parameter dialogs ----
// The non-ideal mode: the model marks are left alone while it is on.
extern bool bNonIdealMode;
// The Lamm options were reset to their defaults; the next model change selects the automatic
// solver method.
extern bool bResetDefaults;

// ---- Experiment files ----
// Fills the new experiment x from the experiment file at path (with its data files); false when
// it cannot be read. The stand-in takes the file's name, marks the experiment active and logs
// the path, without reading it.
bool ReloadExperimentFromFile(CExperiment& x, TXLAWindow* window, const char* path);
// The species-display arrays of an experiment (the stand-in only sets and clears the flag).
bool AllocateVisualizeFreeOf(CExperiment& x);
void RemoveVisualizeFreeOf(CExperiment& x);

// ---- Size distributions ----
// Frees the distribution arrays and plots (the stand-in deletes the distribution plot).
void FreeDistributionData();
// Frees the hybrid model's plot (pMCDPlot becomes null).
void CleanUpMCDPlot();
void Change2dPlot();
void InitializeGlobMixContiDiscArrays();
void InitializeMCDPlot();

// ---- Multi-wavelength and fluorescence analysis ----
// Each clears the nine chromophore fit flags.
void StopMultiWLVariation();
void StopFloContiDiscVariation();
void InitializeMultiWLContiDiscArrays();
void InitializeMultiWLPlot();
void InitializeMonoChromFloContiDiscArrays();
void InitializeMonoChromFloPlot();
// Lets the user assign the loaded experiments to multi-wavelength sets (nothing in the stand-in).
bool bUserSetNWLLinks();

// Restores the stand-ins' values.
void ResetNeighbourStandIns();
