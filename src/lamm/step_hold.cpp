// Held discretisation of Lamm runs during a fit (step_hold.h).
#include "lamm/step_hold.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lamm/lamm_ideal.h"

namespace {
constexpr double kHeldOverflow = 1e100;  // a concentration beyond this has diverged

// Runs whose discretisation is held: Claverie runs of ideal species with a uniform start and a
// boundary (the others keep theirs: the moving hat's steps are not recorded, the band and
// profile starts clean their solution inside the adaptive step, the concentration-dependent
// models choose their own grid, a second component and the fluorescence corrections take
// steps or outputs of their own).
bool Holdable(const CLammIdeal& L) {
  return L.CLbClaverieCN && !L.CLbMovingGrid && !L.CLbBandAnalysis &&
         !L.CLbSpatialNonuniformInitial && !L.CLbSynthBoundStepAnalysis &&
         !L.CLbSelfAssociation && !L.CLbNonIdealInteract && !L.CLbLocalSandD &&
         !L.CLSedimentSecondComponent && !L.bCLwithFloMagGradient && !L.bCLwithFloMagDrift &&
         !L.bCLwithFloConvolution && L.CLSedcoeff > 0 && L.CLDiffcoeff > 0 && L.CLMeniscus > 0;
}

LammCell CellOf(const CLammIdeal& L) {
  return {int(std::floor(LatticeOfCoefficient(L.CLSedcoeff))),
          int(std::floor(LatticeOfCoefficient(L.CLDiffcoeff))),
          long(std::floor(LatticeOfMeniscus(L.CLMeniscus)))};
}

// The state of the hold in one thread: its hold, and what the run in progress replays or
// records.
struct RunContext {
  LammStepHold* hold = nullptr;
  const LammRunDiscretisation* replay = nullptr;  // the held discretisation of the current run
  LammRunDiscretisation* record = nullptr;        // the pilot's recording
  LammRunDiscretisation* pilotEntry = nullptr;    // the next run is the pilot recording here
  const LammCell* forced = nullptr;               // the next run's cell (a blend's neighbour)
  bool lastHeld = false;                          // the last finished run was held throughout
};
thread_local RunContext tRun;

// A run like L at s, D and the meniscus (loading c0, fit window from left), into rows of its
// own (storage[f]: scan f, 1-based); returns its code.
int RunCopy(const CLammIdeal& L, double s, double D, double meniscus, double c0, float left,
            std::vector<std::vector<float>>& storage) {
  CLammIdeal copy;
  copy.CopyCLammIdealParams(L);
  copy.CLSetSimParams(s, D, meniscus, L.CLBottom, c0, left, L.CLFitRightLim);
  storage.assign(size_t(L.CLNFILES) + 1, {});
  std::vector<float*> rows(size_t(L.CLNFILES) + 1, nullptr);
  for (int f = 1; f <= L.CLNFILES; ++f) {
    const int n = L.CLTargetCount(f);
    storage[size_t(f)].assign(size_t(n > 0 ? n : 0) + 1, 0.0f);
    rows[size_t(f)] = storage[size_t(f)].data();
  }
  const bool perScan = L.bCLWithVariableOutputGrid;
  copy.SetNewSimParamsandOuputArray(s, D, rows.data(), perScan ? nullptr : L.CLpOutputGrid,
                                    perScan ? 0 : L.CLpnout, L.CLppVarOutputGrid, L.CLpVarnout);
  copy.CLbSimulationOutput = false;
  copy.CLbMovingGrid = L.CLbMovingGrid;
  copy.CLbClaverieCN = L.CLbClaverieCN;
  return copy.CLRunSedimentation();
}

// The pilot of a cell for runs like L, recorded into entry. The grid size follows the distance
// the boundary travels before it enters the fit window: the pilot takes the shortest of the
// cell's (its window starts a cell's width before L's, whose limits are part of the cell's
// key), so that it depends on the cell alone.
void RunPilot(const CLammIdeal& L, const LammCell& cell, LammRunDiscretisation* entry) {
  const double s = CoefficientOfLattice(cell.s), D = CoefficientOfLattice(cell.D);
  const double meniscus = MeniscusOfLattice(double(cell.meniscus));
  const RunContext saved = tRun;
  tRun = RunContext{};
  tRun.hold = saved.hold;
  tRun.pilotEntry = entry;
  std::vector<std::vector<float>> rows;
  const int code = RunCopy(L, s, D, meniscus, 1.0,
                           float(std::max(L.CLFitLeftLim - kMeniscusCell, meniscus)), rows);
  tRun = saved;
  // A pilot that left Claverie leaves its cell unheld.
  if (code != 0 || !entry->usable || !entry->stepped) {
    *entry = LammRunDiscretisation{};
    entry->usable = false;
  }
}

// Called when run L starts (method chosen): sets what it replays or records.
void StartRun(const CLammIdeal& L) {
  RunContext& c = tRun;
  c.replay = nullptr;
  c.record = nullptr;
  const LammCell* forced = c.forced;
  c.forced = nullptr;
  if (c.pilotEntry) {
    c.record = c.pilotEntry;
    c.pilotEntry = nullptr;
    return;
  }
  if (!c.hold || !Holdable(L)) return;
  const LammRunDiscretisation* run = c.hold->Cell(L, forced ? *forced : CellOf(L));
  if (!run) return;
  c.replay = run;
  c.hold->CountHeldRun();
}

}  // namespace

LammStepHold* ActiveLammHold() { return tRun.hold; }

const LammRunDiscretisation* LammStepHold::Cell(const CLammIdeal& L, const LammCell& cell) {
  const CellKey key{L.pXLADataToSimulate, L.CLNFILES, cell.s, cell.D, cell.meniscus, L.CLBottom,
                    L.CLFitLeftLim, L.CLFitRightLim, L.CLbMovingGrid, L.CLbClaverieCN};
  const LammRunDiscretisation& run =
      cells_.Get(key, [&](LammRunDiscretisation& entry) { RunPilot(L, cell, &entry); });
  return run.usable ? &run : nullptr;
}

void RetryHeldLammRun() {
  RunContext& c = tRun;
  if (!c.record) {
    c.replay = nullptr;
    return;
  }
  c.record->noLowLimCutOff = true;
  c.record->stepped = false;
  c.record->steps.clear();
  c.record->landings.clear();
}

void AbandonHeldLammRun() {
  RunContext& c = tRun;
  if (c.record) {
    c.record->usable = false;
    c.record->steps.clear();
    c.record->landings.clear();
  }
  c.record = nullptr;
  c.replay = nullptr;
}

void HoldLammMethod(CLammIdeal& L) {
  StartRun(L);
  const RunContext& c = tRun;
  if (c.record) {
    c.record->movingGrid = L.CLbMovingGrid;
    c.record->claverieCN = L.CLbClaverieCN;
  } else if (c.replay && c.replay->stepped) {
    L.CLbMovingGrid = c.replay->movingGrid;
    L.CLbClaverieCN = c.replay->claverieCN;
    if (c.replay->noLowLimCutOff) L.CLbWithLowLimCutOffIfPossible = false;
  }
}

void HoldLammGridSize(CLammIdeal& L, double* n0, double* nMH) {
  const RunContext& c = tRun;
  if (c.record) {
    c.record->minClaverieGrid = float(*n0);
    c.record->minMovingHatGrid = float(*nMH);
    c.record->backDiffusionOff = L.CLbShutOffBackDiffusion;
    c.record->sized = true;
  } else if (c.replay && c.replay->sized && c.replay->stepped) {
    *n0 = c.replay->minClaverieGrid;
    *nMH = c.replay->minMovingHatGrid;
    L.CLbShutOffBackDiffusion = c.replay->backDiffusionOff;
  }
}

void RecordLammGrid(const CLammIdeal& L) {
  LammRunDiscretisation* run = tRun.record;
  if (!run || !L.CLGrid || L.CLnGridSize < 2) return;
  const double m = L.CLMeniscus, b = L.CLBottom;
  run->grid.assign(size_t(L.CLnGridSize) + 1, 0.0);
  for (int i = 1; i <= L.CLnGridSize; ++i) run->grid[size_t(i)] = (L.CLGrid[i] - m) / (b - m);
}

const std::vector<double>* HeldLammGrid() {
  const LammRunDiscretisation* run = tRun.replay;
  return run && run->stepped && !run->grid.empty() ? &run->grid : nullptr;
}

void RecordLammStep(double dt, double landing) {
  LammRunDiscretisation* run = tRun.record;
  if (!run) return;
  run->stepped = true;
  run->steps.push_back(dt);
  run->landings.push_back(landing);
}

bool ReplayingLammSteps() { return tRun.replay && tRun.replay->stepped; }

double ReplayLammStep(CLammIdeal& L) {
  const LammRunDiscretisation& run = *tRun.replay;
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

LammEdgeBlend::LammEdgeBlend(CLammIdeal& L) : L_(L) {
  const RunContext& c = tRun;
  if (!c.hold || c.pilotEntry || c.forced || !L.CLppOutputArray || L.CLNFILES < 1) return;
  if (!(L.CLSedcoeff > 0 && L.CLDiffcoeff > 0 && L.CLMeniscus > 0)) return;
  // The run's own cell first.
  for (const LatticePart& p : BandParts({LatticeOfCoefficient(L.CLSedcoeff),
                                         LatticeOfCoefficient(L.CLDiffcoeff),
                                         LatticeOfMeniscus(L.CLMeniscus)}))
    parts_.push_back({{int(p.cells[0]), int(p.cells[1]), p.cells[2]}, p.weight});
  if (parts_.size() < 2) {
    parts_.clear();
    return;
  }
  // The run changes the object's settings (held method, grid, cut-off): the neighbours start
  // from a copy made before it.
  template_ = std::make_unique<CLammIdeal>();
  template_->CopyCLammIdealParams(L);
  // A run that adds its solution to the caller's rows writes it into rows of its own first:
  // the blend is then added as the run would add its solution, and the caller's rows get the
  // same sums whether runs share them or not.
  adding_ = L.bCLWithVariableOutputGrid || L.bCLAddToSameOutputGrid;
  if (!adding_) return;
  callerRows_ = L.CLppOutputArray;
  own_.assign(size_t(L.CLNFILES) + 1, {});
  ownRows_.assign(size_t(L.CLNFILES) + 1, nullptr);
  for (int f = 1; f <= L.CLNFILES; ++f) {
    own_[size_t(f)].assign(size_t(std::max(L.CLTargetCount(f), 0)) + 1, 0.0f);
    ownRows_[size_t(f)] = own_[size_t(f)].data();
  }
  L.CLppOutputArray = ownRows_.data();
}

LammEdgeBlend::~LammEdgeBlend() {
  if (callerRows_) L_.CLppOutputArray = callerRows_;
}

// Writes rows (1-based, by scan) where the run writes: added to the caller's rows in adding
// mode, else into them.
void LammEdgeBlend::Write(const std::vector<std::vector<double>>& rows) {
  CLammIdeal& L = L_;
  for (int f = 1; f <= L.CLNFILES && size_t(f) < rows.size(); ++f) {
    float* row = L.CLppOutputArray ? L.CLppOutputArray[f] : nullptr;
    if (!row) continue;
    const std::vector<double>& r = rows[size_t(f)];
    for (size_t j = 1; j < r.size(); ++j) row[j] = adding_ ? row[j] + float(r[j]) : float(r[j]);
  }
}

int LammEdgeBlend::Finish(int code) {
  RunContext& c = tRun;
  c.lastHeld = c.replay != nullptr;
  c.replay = nullptr;
  c.record = nullptr;
  if (parts_.empty()) return code;
  CLammIdeal& L = L_;
  if (adding_) {
    L.CLppOutputArray = callerRows_;
    callerRows_ = nullptr;
  }
  // The run's own solution.
  std::vector<std::vector<double>> own(size_t(L.CLNFILES) + 1);
  for (int f = 1; f <= L.CLNFILES; ++f) {
    const float* row = adding_ ? own_[size_t(f)].data() : L.CLppOutputArray[f];
    if (row) own[size_t(f)].assign(row, row + std::max(L.CLTargetCount(f), 0) + 1);
  }
  const auto unblended = [&] {
    if (adding_) Write(own);
    return code;
  };
  if (code != 0 || !c.lastHeld) return unblended();
  // Where every neighbour was held too, the solutions by weight.
  std::vector<std::vector<double>> blend = own;
  for (std::vector<double>& row : blend)
    for (double& v : row) v *= parts_.front().weight;
  const CLammIdeal& t = *template_;
  for (size_t k = 1; k < parts_.size(); ++k) {
    std::vector<std::vector<float>> rows;
    c.forced = &parts_[k].cell;
    const int neighbour = RunCopy(t, t.CLSedcoeff, t.CLDiffcoeff, t.CLMeniscus, t.CLIniUniConc,
                                  t.CLFitLeftLim, rows);
    c.forced = nullptr;
    if (neighbour != 0 || !c.lastHeld) return unblended();
    for (size_t f = 1; f < blend.size(); ++f)
      for (size_t j = 1; j < blend[f].size() && j < rows[f].size(); ++j)
        blend[f][j] += parts_[k].weight * double(rows[f][j]);
  }
  Write(blend);
  return code;
}

ScopedLammHold::ScopedLammHold(bool on) {
  if (!on) return;
  active_ = true;
  if (tRun.hold) return;  // joins the outer hold
  own_ = std::make_unique<LammStepHold>();
  outer_ = nullptr;
  tRun.hold = own_.get();
  set_ = true;
}

ScopedLammHold::ScopedLammHold(LammStepHold* shared) {
  outer_ = tRun.hold;
  tRun.hold = shared;
  set_ = true;
  active_ = shared != nullptr;
}

ScopedLammHold::~ScopedLammHold() {
  if (set_) tRun.hold = outer_;
}
