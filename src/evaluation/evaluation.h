// Evaluation of experiments under the current model: the free functions that the run and fit
// commands, the global-state solvers and the reacting-system simulation share with
// CExperiment::RunSedimentation (whose members are declared with the experiment record).
#pragma once
#include "globalsolver/run_output.h"

class CExperiment;
namespace platform {
class AppWindow;
}

// Reports the error flags of the last solver run: a singular tridiagonal matrix every time, a
// discretisation error once per fit (every time outside fits), each with the error sound; sets
// bSimForDistributionError on every error and on an interrupted distribution run.
void SimulationErrorCheck(platform::AppWindow* window);

// Chooses the global-state finite-element method for the species of SimSedcoeff at rotor speed
// om (rpm): the Claverie grid below |s| = SCHANGEMETHOD / (om / 30000)², the moving grid above
// it; the work storage follows a change. Nothing at the threshold itself.
void AdjustSedMethod(float om);


// True when back-diffusion from the bottom may be switched off for a velocity run of the
// species s (S), D (cm²/s) and buoyant mass buoyM (g/mol; 0: from s and D at the experiment's
// temperature): the equilibrium profile at the right fitting limit, relative to the loading,
// lies below SettingsBackDiffusionLimit. Always false unless bShutOffBackDiffusion is set.
bool TestNoBackDiffusion(double testsedcoeff, double testdiffcoeff, double testbuoyM,
                         CExperiment* pCurrentExperiment);


// Evaluates every active experiment of the set in slot order (CExperiment::RunSedimentation),
// under a species model with only velocity experiments and bWITHMULTITHREAD set with the Lamm
// solutions on iNUMBEROFLAMMTHREADS worker threads. With stopAtInterrupt the experiments after
// a key press or a solver failure are skipped. BKBINTERRUPT is set afterwards when any
// evaluation saw a key press or a solver failure.
void RunAllActiveExperiments(platform::AppWindow* pTWindow, bool stopAtInterrupt);
