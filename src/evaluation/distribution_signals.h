// Unit signals of a distribution's grid points on the worker threads: each (grid point k,
// experiment e) is planned by the experiment's own evaluation on the window thread (its Lamm
// solution loaded, writing into the experiment's kernel of point k) and solved on a worker,
// inside a fit on the fit's held discretisation as on the window thread.
#pragma once

#include <functional>

class CExperiment;
namespace platform {
class AppWindow;
}

// Only velocity experiments are solved on workers (bWITHMULTITHREAD set).
bool CanRunDistributionUnitSignalsOnWorkers(CExperiment* const* xs, int E);

// Points 1..n (s in S, D in cm²/s, M in Da) in experiments xs[1..E], planned in (k, e) order a
// few ahead of the workers; announce(k, e) before each is planned. After a failure the later ones are skipped and
// the first failure in (k, e) order reports; a key press stops them too. False (with
// bSimForDistributionError set) after a failure or an interrupt. Sets CurrentMNumber, Sedcoeff,
// Diffcoeff and CurrentM as the serial loop does.
bool DistributionUnitSignalsOnWorkers(CExperiment* const* xs, int E, int n, const float* s,
                                      const float* D, const float* M,
                                      platform::AppWindow* window,
                                      const std::function<void(int k, int e)>& announce);
