// The run commands: "Global Run" (213), "Single Experiment Run" (536) and the recomputations of
// a continuous distribution (687, 688).
#include <vector>

#include "distribution/run.h"
#include "distribution/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "fit/constraint_store.h"
#include "fit/parameter_catalogue.h"
#include "fit/state.h"
#include "massaction/state.h"
#include "model/run_dispatch.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/menus.h"

namespace {

constexpr int kGlobalRun = 213;
constexpr int kSingleRun = 536;
constexpr int kImportDistribution = 687;
constexpr int kRecalculateInternal = 688;

// Writes the model's floating values back through the box constraints, so that the run uses
// values within the bounds and the model keeps them.
void WriteConstrainedValues() {
  // The call with 0 and a null pointer only asks for the number of floating values; the second
  // call below fills the array.
  const int n = SimValuesToOptiPars(0, nullptr);
  if (n < 1) return;
  // One element more than n makes index n valid: for n = 3 the arrays hold indexes 0 to 3.
  std::vector<float> in(static_cast<size_t>(n) + 1, 0.0f), out(in.size(), 0.0f);
  SimValuesToOptiPars(n, in.data());
  ApplyConstraintsToPars(in.data(), out.data(), n);
  // The flag is up only while the values are written back, so code reached from
  // OptiParsToSimValues can tell this write from others.
  bConstrainingRightNow = true;
  OptiParsToSimValues(out.data());
  bConstrainingRightNow = false;
}

// Each call is paired with EndRun after the dispatch. bInContiOpt stays false afterwards, since
// EndRun does not restore it.
void BeginRun() {
  bInContiOpt = false;
  bSimulationOutput = true;
  platform::SetCursor(platform::CursorShape::Wait);
}

// Sets fixed values rather than the ones found before the run, so bWithSSROutput is true after
// every run.
void EndRun() {
  platform::SetCursor(platform::CursorShape::Arrow);
  bSimulationOutput = false;
  bWithSSROutput = true;
}

}  // namespace

void TXLAWindow::CmSimulate() {
  ConcLinkButtonsKill();
  if (bNonidealHeteroAssoc && !bXpContainSwIsotherm) {
    platform::MessageBox("bNonidealHeteroAssoc only implemented for sw isotherms - switching "
                         "hydrodynamic IA on s-value off.",
                         "ERROR", platform::Buttons::Ok, platform::Icon::Error, this);
    // The run is given up here, not continued with the changed model: the command must be chosen
    // again.
    bNonidealHeteroAssoc = false;
    bFitkcdepsSelfAssoc = false;
    UpdateXPDependentMenu();
    return;
  }
  // Asked before anything is written, so a blocked run leaves warnings and parameter values as
  // they were.
  if (PartialBoundaryBlocks(this, RunKind::Global)) return;
  zbrenthiprecwarned = false;
  ClearMenBotWarnings();
  InitializeConcentrationsIfNeeded(this);
  if (bFitWithConstraints) WriteConstrainedValues();
  BeginRun();
  // Cleared right before the dispatch, so that a value left from earlier does not reach this run.
  BKBINTERRUPT = false;
  DispatchEvaluation(this, RunKind::Global, kGlobalRun);
  EndRun();
  // Slots can be empty or inactive, hence both tests. The loop follows EndRun, so
  // bSimulationOutput is already false, and precedes the repaint.
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* x = ExperimentInSlot(s);
    if (x && x->bIsActive) x->UpdateResMF(true);
  }
  ExPaint();
}

void TXLAWindow::CmLocalSimulate() {
  ConcLinkButtonsKill();
  if (PartialBoundaryBlocks(this, RunKind::Single)) return;
  ClearMenBotWarnings();
  InitializeConcentrationsIfNeeded(this);
  // The run state is set and reset inside the lambda, once per call, and the window is repainted
  // after each dispatch.
  SingleExperimentLoop(this, "Local Run (Single Experiment)", [this](int) {
    BeginRun();
    DispatchEvaluation(this, RunKind::Single, kSingleRun);
    EndRun();
    ExPaint();
  });
}

namespace {

// 687 and 688: only under the continuous or a two-dimensional distribution.
void RecomputeDistribution(TXLAWindow* window, int commandId) {
  // One of the four flags is enough; with none set the command returns silently, without a
  // repaint.
  if (!(bContinuousSDistribution || b2dDistSFFAnalysis || b2dDistSRAnalysis ||
        b2dDistMFFAnalysis))
    return;
  BeginRun();
  if (commandId == kImportDistribution)
    ReImportGlobalContinuousDistribution(window);
  else
    RecalculateInternallyContinuousDistribution(window);
  EndRun();
  window->ExPaint();
}

}  // namespace

void TXLAWindow::CmImportDistribution() { RecomputeDistribution(this, kImportDistribution); }
void TXLAWindow::CmRecalculateInternal() { RecomputeDistribution(this, kRecalculateInternal); }
