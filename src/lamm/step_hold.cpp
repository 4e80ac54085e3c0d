// Recording and replay of the discretisation of Lamm runs during a fit (step_hold.h).
#include "lamm/step_hold.h"

#include <cmath>
#include <cstring>

#include "lamm/lamm_ideal.h"

namespace {
constexpr double kHeldOverflow = 1e100;  // a concentration beyond this has diverged
}  // namespace

LammStepHold& TheLammStepHold() {
  static LammStepHold hold;
  return hold;
}

void LammStepHold::Begin(LammHoldMode mode) {
  mode_ = mode;
  next_ = 0;
  current_ = nullptr;
  if (mode == LammHoldMode::kRecord) runs_.clear();
}

LammRunDiscretisation* LammStepHold::StartRun() {
  current_ = nullptr;
  if (mode_ == LammHoldMode::kRecord) {
    runs_.emplace_back();
    current_ = &runs_.back();
  } else if (mode_ == LammHoldMode::kReplay && next_ < runs_.size()) {
    LammRunDiscretisation& run = runs_[next_++];
    if (run.usable) current_ = &run;
  }
  return current_;
}

void LammStepHold::AbandonRun() {
  if (current_ && mode_ == LammHoldMode::kRecord) {
    current_->usable = false;
    current_->steps.clear();
    current_->landings.clear();
  }
  current_ = nullptr;
}

void HoldLammMethod(CLammIdeal& L) {
  LammStepHold& hold = TheLammStepHold();
  LammRunDiscretisation* run = hold.StartRun();
  if (!run) return;
  // Band and measured starts clean their solution inside the adaptive step: not held.
  if (L.CLbBandAnalysis || L.CLbSpatialNonuniformInitial) {
    hold.AbandonRun();
    return;
  }
  if (hold.Mode() == LammHoldMode::kRecord) {
    run->movingGrid = L.CLbMovingGrid;
    run->claverieCN = L.CLbClaverieCN;
  } else {
    L.CLbMovingGrid = run->movingGrid;
    L.CLbClaverieCN = run->claverieCN;
  }
}

void HoldLammGridSize(CLammIdeal& L, double* n0, double* nMH) {
  LammStepHold& hold = TheLammStepHold();
  LammRunDiscretisation* run = hold.Current();
  if (!run) return;
  if (hold.Mode() == LammHoldMode::kRecord) {
    run->minClaverieGrid = float(*n0);
    run->minMovingHatGrid = float(*nMH);
    run->backDiffusionOff = L.CLbShutOffBackDiffusion;
    run->sized = true;
  } else if (run->sized) {
    *n0 = run->minClaverieGrid;
    *nMH = run->minMovingHatGrid;
    L.CLbShutOffBackDiffusion = run->backDiffusionOff;
  }
}

void RecordLammStep(double dt, double landing) {
  LammStepHold& hold = TheLammStepHold();
  LammRunDiscretisation* run = hold.Current();
  if (!run || hold.Mode() != LammHoldMode::kRecord) return;
  run->steps.push_back(dt);
  run->landings.push_back(landing);
}

bool ReplayingLammSteps() {
  const LammStepHold& hold = TheLammStepHold();
  return hold.Current() && hold.Mode() == LammHoldMode::kReplay;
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
