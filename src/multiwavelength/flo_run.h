// The fluorescence multi-component model: active fluorophores and sets, its first use, and the
// run over all sets (each loaded, active velocity experiment is a set of its own).
#pragma once

namespace platform {
class AppWindow;
}

// The one kind of data of the model, and the refusal of its choice while other data are active.
inline constexpr const char* kFloOnlyVelocity = "Only SV experiments allowed in this model";
// True when a loaded, active experiment is not a velocity experiment.
bool FloHasNonVelocityData();

// Refusal of a run with more velocity experiments than ppmwlXSets holds.
inline constexpr const char* kTooManyFloSets =
    "too many velocity experiments for the flo monochrome model (at most 20)";

// Counts the active fluorophores (gNMULTIWLVEL) and the loaded, active velocity experiments
// (gNSETS; "Only SV experiments allowed in this model" for each other active one), switches off
// the components beyond the fluorophores, derives the segments' components and the variant
// flags; the number of active fluorophores 1..3, or -1 (no fluorophore set or none active).
int GetNWLsFlo();
// First use: the fluorophore set with three fluorophores, the hybrid arrays, the defaults once
// per program start, then GetNWLsFlo.
void InitializeMonoChromFloContiDiscArrays();
// Runs (or, in simulation mode, simulates) every set; a refusal leaves the last run's sets.
void RunFloMultiContiDisc(platform::AppWindow* window);

// Signal coefficient of active fluorophore w (1 when there is none).
double FloSignalCoefficientOfActive(int w);
