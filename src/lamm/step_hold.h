// The discretisation of Lamm runs held during a fit. The grid size, method, back-diffusion
// choice and adaptive time steps of a run change in jumps with s, D and the meniscus (a change
// of 1e-5 moved the sum of squares of a velocity fit by 2e-4), so a fit could neither take
// derivatives nor compare sums. While a fit holds it (Claverie runs of ideal species with a
// uniform start; moving-hat runs keep their own discretisation):
// - every run takes its discretisation from a pilot run at the corner of its lattice cell (s and
//   D on a logarithmic lattice of kLatticeCellsPerOctave cells per factor 2, the meniscus on
//   cells of kMeniscusCell cm), kept for the fit: within a cell the solution is a smooth
//   function of the parameters;
// - within kEdgeBand of a cell edge the run is repeated on the neighbouring cells'
//   discretisations and the solutions are blended with smooth weights that sum to 1, so that
//   the solution, and the sum of squares, is one smooth function across the edges too.
// The pilot of a cell depends on nothing but the cell and the run's settings, so the function
// does not depend on the order of the runs: worker threads share the hold of the thread that
// hands them their runs (ScopedLammHold), and give the same results bit for bit.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "lamm/hold_lattice.h"

class CLammIdeal;

// The discretisation of one run, recorded by a pilot.
struct LammRunDiscretisation {
  bool movingGrid = false, claverieCN = true;  // method chosen
  float minClaverieGrid = 0, minMovingHatGrid = 0;  // grid sizes before clamps and coarsening
  bool backDiffusionOff = false;
  bool noLowLimCutOff = false;        // the run went without the lower cut-off (its retry)
  bool sized = false;                 // the automatic grid sizing ran (the sizes are set)
  bool stepped = false;               // the Claverie steps were recorded
  std::vector<double> steps;          // accepted step lengths, s
  std::vector<double> landings;       // time each step was set to end on (< 0: none), s
  // Nodes of the dynamic Claverie grid, (r - meniscus) / (bottom - meniscus), 1-based; empty
  // for an equidistant grid. Held runs scale them to their own cell.
  std::vector<double> grid;
  bool usable = true;                 // false: the pilot left Claverie (the cell is not held)
};

// Lattice indices of a run's s, D and meniscus.
struct LammCell {
  int s = 0, D = 0;
  long meniscus = 0;
};

// The held discretisations of a fit, one per lattice cell and run set-up; shared by the
// threads that run the fit's solutions.
class LammStepHold {
 public:
  // The discretisation of runs like L in the cell, made by the cell's pilot run on first use
  // (other threads asking for it meanwhile wait); null when the cell is not held.
  const LammRunDiscretisation* Cell(const CLammIdeal& L, const LammCell& cell);
  // Runs made on a held discretisation since the hold began.
  long HeldRuns() const { return heldRuns_.load(std::memory_order_relaxed); }
  void CountHeldRun() { heldRuns_.fetch_add(1, std::memory_order_relaxed); }

  // The held discretisations of another solver (T derived from Extension), made on first use
  // and kept for the hold's lifetime.
  struct Extension {
    virtual ~Extension() = default;
  };
  template <class T>
  T& Extended() {
    std::lock_guard<std::mutex> lock(extensionsMutex_);
    std::unique_ptr<Extension>& slot = extensions_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
  }

 private:
  // Scans, their count, lattice indices of s, D and the meniscus, bottom, fit limits, method.
  using CellKey =
      std::tuple<const void*, int, int, int, long, double, float, float, bool, bool>;
  HeldCells<CellKey, LammRunDiscretisation> cells_;
  std::atomic<long> heldRuns_{0};
  std::mutex extensionsMutex_;
  std::map<std::type_index, std::unique_ptr<Extension>> extensions_;
};

// The hold of the runs of this thread; null when none.
LammStepHold* ActiveLammHold();

// Hooks of the solver. Method: the held one replaces the choice.
void HoldLammMethod(CLammIdeal& L);
// Grid sizes before clamping (n0: Claverie and the first moving-hat estimate, nMH: moving hat)
// and the back-diffusion choice.
void HoldLammGridSize(CLammIdeal& L, double* n0, double* nMH);
// The dynamic Claverie grid of the run (after it is built), and the nodes a held run takes
// instead (null: none held).
void RecordLammGrid(const CLammIdeal& L);
const std::vector<double>* HeldLammGrid();
// An accepted Claverie step (from its bookkeeping).
void RecordLammStep(double dt, double landing);
// True while the current run replays held steps.
bool ReplayingLammSteps();
// One replayed Claverie step; returns what the evolution passes to the scan output.
double ReplayLammStep(CLammIdeal& L);
// The first attempt of the run failed and the retry without the lower cut-off follows: a pilot
// records the retry; a held run goes on unheld.
void RetryHeldLammRun();
// A retry on another method or grid: the run (a pilot: its cell) is not held.
void AbandonHeldLammRun();

// A run near a cell edge, blended with the runs on the neighbouring cells' discretisations.
// Made before the run; Finish takes the run's code and returns it, the blend written where the
// run writes (where the run or a neighbour was not held, the run's own solution).
class LammEdgeBlend {
 public:
  explicit LammEdgeBlend(CLammIdeal& L);
  ~LammEdgeBlend();
  int Finish(int code);
  LammEdgeBlend(const LammEdgeBlend&) = delete;
  LammEdgeBlend& operator=(const LammEdgeBlend&) = delete;

 private:
  struct Part {
    LammCell cell;
    double weight;
  };
  CLammIdeal& L_;
  std::vector<Part> parts_;  // the cells touched and their weights, the run's own first; empty: no blend
  void Write(const std::vector<std::vector<double>>& rows);

  std::unique_ptr<CLammIdeal> template_;  // the run's settings before it started
  bool adding_ = false;                    // the run adds its solution to the caller's rows
  float** callerRows_ = nullptr;           // the caller's rows, while the run writes into own_
  std::vector<std::vector<float>> own_;    // the run's own solution, by scan (1-based)
  std::vector<float*> ownRows_;            // their rows
};

// Holds the discretisation of the runs in this thread for its lifetime. ScopedLammHold(true)
// starts a hold (nested ones join the outermost; `false` changes nothing);
// ScopedLammHold(hold) lets a worker thread join the hold of the thread that hands it its runs
// (null: none).
class ScopedLammHold {
 public:
  explicit ScopedLammHold(bool on);
  explicit ScopedLammHold(LammStepHold* shared);
  ~ScopedLammHold();
  ScopedLammHold(const ScopedLammHold&) = delete;
  ScopedLammHold& operator=(const ScopedLammHold&) = delete;
  bool active() const { return active_; }

 private:
  std::unique_ptr<LammStepHold> own_;
  LammStepHold* outer_ = nullptr;
  bool active_ = false;
  bool set_ = false;
};
