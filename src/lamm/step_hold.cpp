// Held discretisation of Lamm runs during a fit (step_hold.h).
#include "lamm/step_hold.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lamm/lamm_ideal.h"

namespace {
constexpr double kHeldOverflow = 1e100;  // a concentration beyond this has diverged

// Lower corner of the logarithmic lattice cell of v > 0, and its index. The edges lie half a
// cell off the powers of 2, so that round values lie inside a cell.
double LatticeCorner(double v, int* index) {
  *index = int(std::floor(std::log2(v) * kLatticeCellsPerOctave - 0.5));
  return std::exp2((double(*index) + 0.5) / kLatticeCellsPerOctave);
}

// Runs whose discretisation is held: Claverie runs of ideal species with a uniform start and a
// boundary (the others keep theirs: the moving hat's steps are not recorded, the band and
// profile starts clean their solution inside the adaptive step, the concentration-dependent
// models choose their own grid).
bool Holdable(const CLammIdeal& L) {
  return L.CLbClaverieCN && !L.CLbMovingGrid && !L.CLbBandAnalysis && !L.CLbSpatialNonuniformInitial && !L.CLbSynthBoundStepAnalysis &&
         !L.CLbSelfAssociation && !L.CLbNonIdealInteract && !L.CLbLocalSandD &&
         L.CLSedcoeff > 0 && L.CLDiffcoeff > 0 && L.CLMeniscus > 0;
}
}  // namespace

// One per thread: a fit holds the runs of its own thread; solvers on worker threads see none.
LammStepHold& TheLammStepHold() {
  static thread_local LammStepHold hold;
  return hold;
}

void LammStepHold::Begin(LammHoldMode mode) {
  mode_ = mode;
  next_ = 0;
  current_ = nullptr;
  if (mode == LammHoldMode::kRecord) runs_.clear();
}

void LammStepHold::End() {
  Begin(LammHoldMode::kOff);
  runs_.clear();
  pilots_.clear();
}

LammRunDiscretisation* LammStepHold::StartRun(const CLammIdeal& L) {
  current_ = nullptr;
  recording_ = false;
  if (inPilot_) {  // the pilot fills its cell
    current_ = pilotEntry_;
    recording_ = true;
    return current_;
  }
  if (mode_ == LammHoldMode::kOff) return nullptr;
  LammRunDiscretisation* cell = nullptr;
  if (mode_ == LammHoldMode::kReplay) {
    if (next_ < runs_.size()) cell = runs_[next_++];
  } else {
    if (Holdable(L)) {
      int is = 0, id = 0;
      const double s = LatticeCorner(L.CLSedcoeff, &is), D = LatticeCorner(L.CLDiffcoeff, &id);
      const long im = long(std::floor(L.CLMeniscus / kMeniscusCell - 0.5));
      const CellKey key{L.pXLADataToSimulate, L.CLNFILES, is, id, im, L.CLBottom,
                        L.CLFitLeftLim, L.CLFitRightLim, L.CLbMovingGrid, L.CLbClaverieCN};
      auto found = pilots_.find(key);
      cell = found != pilots_.end()
                 ? &found->second
                 : Pilot(L, key, s, D, (double(im) + 0.5) * kMeniscusCell);
    }
    if (mode_ == LammHoldMode::kRecord) runs_.push_back(cell);
  }
  if (!cell || !cell->usable) return nullptr;
  current_ = cell;
  recording_ = !cell->filled;  // a cell whose pilot failed takes this run's discretisation
  if (recording_) cell->filled = true;
  return current_;
}

LammRunDiscretisation* LammStepHold::Pilot(const CLammIdeal& L, const CellKey& key, double s,
                                           double D, double meniscus) {
  LammRunDiscretisation& entry = pilots_[key];
  CLammIdeal pilot;
  pilot.CopyCLammIdealParams(L);
  // The fit window's left edge moves with the meniscus: the grid size follows the distance the
  // boundary travels before it is seen.
  const float left =
      std::max(float(double(L.CLFitLeftLim) - (L.CLMeniscus - meniscus)), float(meniscus));
  pilot.CLSetSimParams(s, D, meniscus, L.CLBottom, 1.0, left, L.CLFitRightLim);
  std::vector<std::vector<float>> storage(size_t(L.CLNFILES) + 1);
  std::vector<float*> rows(size_t(L.CLNFILES) + 1, nullptr);
  for (int f = 1; f <= L.CLNFILES; ++f) {
    const int n = L.bCLWithVariableOutputGrid ? (L.CLpVarnout ? L.CLpVarnout[f] : 0) : L.CLpnout;
    storage[size_t(f)].assign(size_t(n > 0 ? n : 0) + 1, 0.0f);
    rows[size_t(f)] = storage[size_t(f)].data();
  }
  const bool perScan = L.bCLWithVariableOutputGrid;
  pilot.SetNewSimParamsandOuputArray(s, D, rows.data(), perScan ? nullptr : L.CLpOutputGrid,
                                     perScan ? 0 : L.CLpnout, L.CLppVarOutputGrid, L.CLpVarnout);
  pilot.CLbSimulationOutput = false;
  pilot.CLbMovingGrid = L.CLbMovingGrid;
  pilot.CLbClaverieCN = L.CLbClaverieCN;
  inPilot_ = true;
  pilotEntry_ = &entry;
  const int code = pilot.CLRunSedimentation();
  inPilot_ = false;
  pilotEntry_ = nullptr;
  // A pilot that needed a retry leaves its cell to the first run made in it.
  if (code != 0 || !entry.usable || !entry.stepped) entry = LammRunDiscretisation{};
  else entry.filled = true;
  return &entry;
}

void LammStepHold::RetryRun() {
  if (!current_ || !recording_) {
    AbandonRun();
    return;
  }
  current_->noLowLimCutOff = true;
  current_->stepped = false;
  current_->steps.clear();
  current_->landings.clear();
}

void LammStepHold::AbandonRun() {
  if (current_) {
    current_->usable = false;
    current_->steps.clear();
    current_->landings.clear();
  }
  current_ = nullptr;
}

void HoldLammMethod(CLammIdeal& L) {
  LammStepHold& hold = TheLammStepHold();
  LammRunDiscretisation* run = hold.StartRun(L);
  if (hold.Recording()) {
    run->movingGrid = L.CLbMovingGrid;
    run->claverieCN = L.CLbClaverieCN;
  } else if (run && run->stepped) {
    L.CLbMovingGrid = run->movingGrid;
    L.CLbClaverieCN = run->claverieCN;
    if (run->noLowLimCutOff) L.CLbWithLowLimCutOffIfPossible = false;
  }
}

void HoldLammGridSize(CLammIdeal& L, double* n0, double* nMH) {
  LammStepHold& hold = TheLammStepHold();
  LammRunDiscretisation* run = hold.Current();
  if (!run) return;
  if (hold.Recording()) {
    run->minClaverieGrid = float(*n0);
    run->minMovingHatGrid = float(*nMH);
    run->backDiffusionOff = L.CLbShutOffBackDiffusion;
    run->sized = true;
  } else if (run->sized && run->stepped) {
    *n0 = run->minClaverieGrid;
    *nMH = run->minMovingHatGrid;
    L.CLbShutOffBackDiffusion = run->backDiffusionOff;
  }
}

void RecordLammStep(double dt, double landing) {
  LammStepHold& hold = TheLammStepHold();
  if (!hold.Recording()) return;
  LammRunDiscretisation* run = hold.Current();
  run->stepped = true;
  run->steps.push_back(dt);
  run->landings.push_back(landing);
}

bool ReplayingLammSteps() {
  const LammStepHold& hold = TheLammStepHold();
  return hold.Replaying() && hold.Current()->stepped;
}

double ReplayLammStep(CLammIdeal& L) {
  const LammRunDiscretisation& run = *TheLammStepHold().Current();
  const size_t k = size_t(L.CLNumberOfIterations);
  if (k >= run.steps.size()) {  // the recorded run ended here (depletion or equilibrium)
    L.CLbDepletionStopped = true;
    L.CLrunning = 0;
    return 1;
  }
  const int low = L.CLiActiveLOWLIM, up = L.CLiActiveUPLIM;
  const int from = low < 4 ? 1 : low - 2;
  std::memcpy(L.CLOldFree + from, L.CLFree + from, sizeof(double) * size_t(up - from + 1));
  L.CLdt = run.steps[k];
  L.CLStepLanding = run.landings[k];
  L.CLCCNOneStep(L.CLdt);
  for (int i = from; i <= up; ++i) {
    if (!(std::fabs(L.CLFree[i]) <= kHeldOverflow)) {
      L.CLboscillating = true;
      L.CLDiscretizationError = 1;
      return 0;
    }
  }
  L.CLCCNBookKeeping();
  return 1;
}

namespace {
thread_local int gHoldDepth = 0;  // nested holds of this thread
}  // namespace

ScopedLammHold::ScopedLammHold(bool on) {
  if (!on) return;
  if (gHoldDepth++ == 0) TheLammStepHold().Begin(LammHoldMode::kFresh);
  active_ = true;
}

ScopedLammHold::~ScopedLammHold() {
  if (active_ && --gHoldDepth == 0) TheLammStepHold().End();
}
