// The hybrid runs: per experiment one unit-concentration Lamm solution per entry of the hybrid
// species list (reused while its s and D and the experiment's geometry are unchanged), the
// normal equations with the experiment's noise eliminated (full or update), a non-negative
// (regularised) solution and the fits. The local run gives each experiment its own amplitudes;
// the global run one amplitude vector shared by all active experiments, each scaled by its
// xConcentrationFactor.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "evaluation/normal_equations.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/dc.h"

class CExperiment;

void RunMixContiDiscLocal(CExperiment& x, platform::AppWindow* window);
void RunGlobMixContiDisc(platform::AppWindow* window);

// The main window's device context for the progress texts (hdcnormEQ) while the object lives;
// given back on every way out of the scope that holds it.
class MCDHeldContext {
 public:
  explicit MCDHeldContext(platform::AppWindow* window) {
    if (window) dc_ = platform::GetBackend().WindowDC(*window);
    hdcnormEQ = dc_.get();
  }
  ~MCDHeldContext() {
    hdcnormEQ = nullptr;
    dc_.reset();
  }
  MCDHeldContext(const MCDHeldContext&) = delete;
  MCDHeldContext& operator=(const MCDHeldContext&) = delete;
  void Text(int x, int y, const std::string& text) {
    if (dc_) dc_->TextOut(x, y, text);
  }

 private:
  std::unique_ptr<platform::DC> dc_;
};

// The Lamm step of one experiment after MCDTrackChanges: the whole list at once (new velocity
// experiment) or the flagged species one by one; species not solved are forgotten so that the
// next run solves them. Outside the optimiser BKBINTERRUPT is cleared. False on a simulation
// error (inside the optimiser BKBINTERRUPT and JUMPOUT are then set). global: conditions of the
// global run (each species at the experiment's own conditions otherwise).
bool MCDLammStep(CExperiment& x, platform::AppWindow* window, bool global,
                 const std::function<void(int)>& progress);
// The species normal equations by the experiment's noise options: updated for the flagged
// species, or made afresh when the experiment is new or every species is flagged.
void MCDBuildSpeciesNormalEquations(CExperiment& x);
// The same for several experiments at once (the global run), their rows on one run of the
// worker threads.
void MCDBuildSpeciesNormalEquations(const std::vector<CExperiment*>& xs);

// Meniscus, bottom or fit limits differ from those the stored solutions were made for, or the
// solutions were made on held Lamm runs and the runs now are not (or the other way round: a fit
// holds its runs, lamm/step_hold.h); the current ones are remembered.
bool MCDRememberGeometry(CExperiment& x);
// Change tracking of one experiment before its Lamm step: MCDCalculateNew and MCDupdate
// (the global run also compares the partial-specific volume).
void MCDTrackChanges(CExperiment& x, bool global);

// Test hooks: each species solution computed (list position, by the list route or one by one), and each normal-equation build
// (full or update, with the flagged species).
extern std::function<void(CExperiment&, int, bool listRoute)> MCDSpeciesSolvedHook;
extern std::function<void(CExperiment&, bool full)> MCDNormalEquationsHook;
