// Threaded velocity simulation of all experiments under a reacting-system model: the gate, the
// runner (preparation on the window thread, round-robin workers, first error reported), the
// preparation and the worker.
#pragma once

namespace platform {
class AppWindow;
}

// The model and data admit the threaded path: only velocity experiments, the threaded kinetics
// on and testing off, one of the thirteen reacting models, and for the self-associations a
// reaction that is not instantaneous (10^logHetkoff at most 0.1/s, or for the two-step models a
// product 10^logHetkoff × 10^logHetkoff2 below 0.1).
bool SVKinetixGateAdmits();
// The gate, and the reacting-system solver exists.
bool CanRunMultiThreadSVKinetix();

// Simulates every active velocity experiment on iNUMBEROFLAMMTHREADS workers (at least one).
// Afterwards BKBINTERRUPT is set when a key was pressed or a solver failed, and the first failed
// experiment in slot order has been reported.
void RunMultiThreadSVKinetix(platform::AppWindow* pTWindow);

// The preparation on the window thread; false when it stopped early (rotor speeds
// incompatible, meniscus or bottom not set).
bool PrepareMultiThreadSVKinetix(platform::AppWindow* pTWindow);

// One worker: experiment slot i belongs to worker ithreadnb when i mod n = ithreadnb − 1.
class MultiThreadCKXLamm {
 public:
  MultiThreadCKXLamm() = default;
  virtual ~MultiThreadCKXLamm() = default;
  void SetThreadNb(int t) { ithreadnb = t; }
  // Simulates this worker's experiments of the n workers in slot order; returns 0.
  virtual int Run();

  int ithreadnb = 0;      // 1 .. n
  int icurrentsimxp = 0;  // the slot being simulated
  bool simoutput = false; // draw the progress texts
  platform::AppWindow* pTWindow = nullptr;
  int nThreads = 1;       // n, the round-robin modulus
};
