// The discretisation of Lamm runs held during a fit. The grid size, method, back-diffusion
// choice and adaptive time steps of a run change in jumps with s, D and the meniscus (a change
// of 1e-5 moved the sum of squares of a velocity fit by 2e-4), so a fit could neither take
// derivatives nor compare sums. While a fit holds it (Claverie runs of ideal species with a
// uniform start; moving-hat runs keep their own discretisation):
// - every run takes its discretisation from a pilot run at the corner of its lattice cell (s and
//   D on a logarithmic lattice of kLatticeCellsPerOctave cells per factor 2, the meniscus on
//   cells of kMeniscusCell cm), kept for the fit: within a cell the sum is a smooth function of
//   the parameters, and fits that end in one cell see one function (between cells it still
//   jumps, by the difference of two discretisations);
// - an evaluation may record the discretisation of its runs (in the order they are made), and
//   later evaluations replay it (derivatives and trial steps from one point).
// Only for runs in one thread: the recording is matched to runs by their order.
#pragma once

#include <map>
#include <tuple>
#include <vector>

class CLammIdeal;

constexpr int kLatticeCellsPerOctave = 16;
// Meniscus cells, cm: edges at kMeniscusCell / 2 off the multiples of kMeniscusCell, so that a
// meniscus entered as a round value lies inside one.
constexpr double kMeniscusCell = 0.01;

// The discretisation of one run.
struct LammRunDiscretisation {
  bool movingGrid = false, claverieCN = true;  // method chosen
  float minClaverieGrid = 0, minMovingHatGrid = 0;  // grid sizes before clamps and coarsening
  bool backDiffusionOff = false;
  bool noLowLimCutOff = false;        // the run went without the lower cut-off (its retry)
  bool sized = false;                 // the automatic grid sizing ran (the sizes are set)
  bool stepped = false;               // the Claverie steps were recorded
  std::vector<double> steps;          // accepted step lengths, s
  std::vector<double> landings;       // time each step was set to end on (< 0: none), s
  // Filled: by the pilot, or (where the pilot needed a retry) by the first run of the cell.
  bool filled = false;
  bool usable = true;                 // false: not held (a run of the cell needed a retry)
};

enum class LammHoldMode {
  kOff,     // nothing held (outside fits)
  kFresh,   // each run on its lattice cell's discretisation
  kRecord,  // the same, and recorded for replay
  kReplay,  // the runs of the last recording, in order
};

class LammStepHold {
 public:
  // Starts an evaluation in a mode (kRecord drops the old recording).
  void Begin(LammHoldMode mode);
  // Ends holding: the recording and the pilots are dropped.
  void End();
  LammHoldMode Mode() const { return mode_; }
  // Runs recorded in the last recording evaluation.
  size_t RunCount() const { return runs_.size(); }

  // Called when run L starts (method chosen): the discretisation it is to replay, or null.
  LammRunDiscretisation* StartRun(const CLammIdeal& L);
  LammRunDiscretisation* Current() const { return current_; }
  bool Recording() const { return current_ && recording_; }
  bool Replaying() const { return current_ && !recording_; }
  // The first attempt of the run failed and the retry without the lower cut-off follows: a
  // recording starts again for it; a replay ends (the cell is no longer held).
  void RetryRun();
  // A retry on another method or grid: the cell is no longer held.
  void AbandonRun();

 private:
  // Scans, their count, lattice indices of s, D and the meniscus, bottom, fit limits, method.
  using CellKey =
      std::tuple<const void*, int, int, int, long, double, float, float, bool, bool>;
  LammRunDiscretisation* Pilot(const CLammIdeal& L, const CellKey& key, double s, double D,
                               double meniscus);

  LammHoldMode mode_ = LammHoldMode::kOff;
  std::vector<LammRunDiscretisation*> runs_;  // the cells of the recorded runs (null: none)
  size_t next_ = 0;
  std::map<CellKey, LammRunDiscretisation> pilots_;
  LammRunDiscretisation* current_ = nullptr;
  bool recording_ = false;
  bool inPilot_ = false;
  LammRunDiscretisation* pilotEntry_ = nullptr;
};

// The one hold of the program (fits run their evaluations in one thread).
LammStepHold& TheLammStepHold();

// Hooks of the solver. Method: the held one replaces the choice.
void HoldLammMethod(CLammIdeal& L);
// Grid sizes before clamping (n0: Claverie and the first moving-hat estimate, nMH: moving hat)
// and the back-diffusion choice.
void HoldLammGridSize(CLammIdeal& L, double* n0, double* nMH);
// An accepted Claverie step (from its bookkeeping).
void RecordLammStep(double dt, double landing);
// True while the current run replays held steps.
bool ReplayingLammSteps();
// One replayed Claverie step; returns what the evolution passes to the scan output.
double ReplayLammStep(CLammIdeal& L);

// Holds the discretisation of the runs in this thread for its lifetime (the outermost of nested
// holds decides; off when `on` is false); evaluations start in kFresh.
class ScopedLammHold {
 public:
  explicit ScopedLammHold(bool on);
  ~ScopedLammHold();
  ScopedLammHold(const ScopedLammHold&) = delete;
  ScopedLammHold& operator=(const ScopedLammHold&) = delete;
  bool active() const { return active_; }

 private:
  bool active_ = false;
};
