// The multi-wavelength run: working extinctions, the links of experiments to sets and
// wavelengths, and the run over all sets.
#pragma once

namespace platform {
class AppWindow;
}

// Capacity refusal of the run (more sets than ppmwlXSets holds).
inline constexpr const char* kTooManyMultiWLSets = "too many multi-wavelength sets (at most 20)";
// Refusal of a run whose chromophore extinctions are all zero (extinction scale 0).
inline constexpr const char* kZeroChromophoreExtinctions =
    "chromophore extinctions are all zero: enter them in the multi-wavelength parameters";

// Runs the model over all sets; every refusal leaves the sets and fits of the last run.
void RunMultiWLContiDisc(platform::AppWindow* window);
// Validates the links (asking the user when needed), derives the segment components and sets the
// wavelength variant flags; the number of wavelengths 1..3, or -1.
int GetNWLs();
// Asks the user for the number of wavelengths and the link of each experiment.
bool bUserSetNWLLinks();
// Every pair (set 1..gNSETS, wavelength 1..gNMULTIWLVEL) is named by exactly one experiment slot.
bool bMWLSetsComplete();
// Working extinctions from the given ones (and the chromophore extinctions).
void MakeRealWLExt();
// Clears the nine chromophore fit flags.
void StopMultiWLVariation();
// The first-use defaults of the spectral settings: every discrete species in chromophore
// multiples, all extinction matrices 0, every component in use in its own place.
void MultiWLFirstUseDefaults();
// First-use defaults (once per program start), then GetNWLs.
void InitializeMultiWLContiDiscArrays();
// The distribution plot of the hybrid model.
void InitializeMultiWLPlot();
