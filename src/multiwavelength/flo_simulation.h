// Simulation mode of a fluorescence set: synthetic data from entered concentrations of the
// discrete species, with optional Gaussian noise, written as fluorescence scan files.
#pragma once

class CExperiment;
class CmwlXSet;
namespace platform {
class AppWindow;
}

// The common-grid data of e become Σa ca × (unit signal of discrete species a) + noise, the
// solution the entered ca; then, unless the save dialog is cancelled, scan f is written as
// "<folder>NNNNN.F00" (NNNNN = f) with scan type 'F'. Existing files of those names are replaced
// only after "overwrite existing files?" is answered Yes; each file is written atomically.
void SimulateFloSet(CmwlXSet& set, CExperiment& e, platform::AppWindow* window);
