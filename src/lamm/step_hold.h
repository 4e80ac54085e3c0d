// The discretisation of Lamm runs held between evaluations of a fit. The grid size, method,
// back-diffusion choice and adaptive time steps of a run change in jumps with s and D, so the
// sum of squares of a velocity fit jumps at the scale of a derivative step. A fit records the
// discretisation of every run of one evaluation (in the order the runs are made) and replays
// it in the evaluations that must see the same discretisation (derivatives, trial steps).
// Only for runs in one thread: the recording is matched to runs by their order.
#pragma once

#include <vector>

class CLammIdeal;

// The discretisation of one run.
struct LammRunDiscretisation {
  bool movingGrid = false, claverieCN = true;  // method chosen
  float minClaverieGrid = 0, minMovingHatGrid = 0;  // grid sizes before clamps and coarsening
  bool backDiffusionOff = false;
  bool sized = false;                 // the automatic grid sizing ran (the sizes are set)
  std::vector<double> steps;          // accepted step lengths, s
  std::vector<double> landings;       // time each step was set to end on (< 0: none), s
  bool usable = true;                 // false: a retry ran; the run is not replayed
};

enum class LammHoldMode { kOff, kRecord, kReplay };

class LammStepHold {
 public:
  // Starts an evaluation: record (the old recording dropped), replay, or off.
  void Begin(LammHoldMode mode);
  void End() { Begin(LammHoldMode::kOff); }
  LammHoldMode Mode() const { return mode_; }
  // Runs recorded in the last recording evaluation.
  size_t RunCount() const { return runs_.size(); }

  // Called when a run starts: the record to fill or replay, or null (off, no such run, or the
  // recorded run not usable).
  LammRunDiscretisation* StartRun();
  LammRunDiscretisation* Current() const { return current_; }
  // A retry: the run's steps are no longer one sequence (not recorded, not replayed).
  void AbandonRun();

 private:
  LammHoldMode mode_ = LammHoldMode::kOff;
  std::vector<LammRunDiscretisation> runs_;
  size_t next_ = 0;
  LammRunDiscretisation* current_ = nullptr;
};

// The one hold of the program (fits run their evaluations in one thread).
LammStepHold& TheLammStepHold();

// Hooks of the solver. Method and back-diffusion choice: recorded, or replaced by the record.
void HoldLammMethod(CLammIdeal& L);
// Grid sizes before clamping (n0: Claverie and the first moving-hat estimate, nMH: moving hat).
void HoldLammGridSize(CLammIdeal& L, double* n0, double* nMH);
// An accepted Claverie step (from its bookkeeping).
void RecordLammStep(double dt, double landing);
// True while the current run replays its recorded steps.
bool ReplayingLammSteps();
// One replayed Claverie step; returns what the evolution passes to the scan output.
double ReplayLammStep(CLammIdeal& L);
