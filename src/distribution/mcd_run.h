// The hybrid runs: per experiment one unit-concentration Lamm solution per entry of the hybrid
// species list (reused while its s and D and the experiment's geometry are unchanged), the
// normal equations with the experiment's noise eliminated (full or update), a non-negative
// (regularised) solution and the fits. The local run gives each experiment its own amplitudes;
// the global run one amplitude vector shared by all active experiments, each scaled by its
// xConcentrationFactor.
#pragma once

#include <functional>

class CExperiment;
namespace platform {
class AppWindow;
}

void RunMixContiDiscLocal(CExperiment& x, platform::AppWindow* window);
void RunGlobMixContiDisc(platform::AppWindow* window);

// Change tracking of one experiment before its Lamm step: MCDCalculateNew and MCDupdate
// (the global run also compares the partial-specific volume).
void MCDTrackChanges(CExperiment& x, bool global);

// Test hooks: each species solution computed (list position, by the list route or one by one), and each normal-equation build
// (full or update, with the flagged species).
extern std::function<void(CExperiment&, int, bool listRoute)> MCDSpeciesSolvedHook;
extern std::function<void(CExperiment&, bool full)> MCDNormalEquationsHook;
