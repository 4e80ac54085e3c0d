// The threaded velocity simulation of a reacting system: the gate, the runner and its workers.
// The experiment slots go round robin to the workers; each worker writes only its experiments
// and its own solver objects, so no locks are taken. A failure or a key press sets
// BKBINTERRUPT, and every worker skips the experiments it has not begun.
//
// - A preparation that stops early (rotor speeds incompatible, meniscus or bottom not set)
//   starts no workers: the experiments would be simulated with stale coefficients.
// - A worker count below 1 counts as 1 (with no worker no experiment would be simulated, and
//   nothing would say so).
// The window thread also watches the keyboard while it waits for the workers.
#include "kinetics/multithread_kinetix.h"

#include <cmath>
#include <memory>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "evaluation/worker_threads.h"
#include "experiment/experiment.h"
#include "kinetics/state.h"
#include "lamm/lamm_lists.h"
#include "lamm/step_hold.h"
#include "lamm/text_format.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/app_window.h"
#include "plot/window_drawing.h"
#include "shell/state.h"

namespace {

// The thirteen models the reacting-system solver takes.
constexpr bool GlobalModelState::*kReactingModels[] = {
    &GlobalModelState::bHetABC,        &GlobalModelState::bHetABC2Site,
    &GlobalModelState::bHetABTrimer,   &GlobalModelState::bHetABCTriple,
    &GlobalModelState::bHetABBCTriple, &GlobalModelState::bHetABBCCTriple,
    &GlobalModelState::bConfChangeKin, &GlobalModelState::bHomoNAssoc,
    &GlobalModelState::bMonoDimer,     &GlobalModelState::bMonoTrimer,
    &GlobalModelState::bMonoDimerTetramer, &GlobalModelState::bMonoMmerNmer,
    &GlobalModelState::bMonoTetraOctamer,
};

// The reaction counts as instantaneous above this dissociation rate (1/s).
constexpr double kInstantaneousKoff = 0.1;

// Draws one progress text of a worker on the main window.
void DrawWorkerText(platform::AppWindow* window, const CExperiment& x, const std::string& text) {
  if (!window) return;
  const int px = static_cast<int>(x.XFrameLeft * 1.2 + 100);
  const int py = x.XDataFrameTop;
  DrawTextsOnWindow(window, px, &py, &text, 1);
}

}  // namespace

bool SVKinetixGateAdmits() {
  if (!bAllXpVelocity || !bNewSedReactSimulation || SRTESTING) return false;
  const GlobalModelState& g = TheGlobalModelState();
  bool reacting = false;
  for (bool GlobalModelState::*flag : kReactingModels) reacting = reacting || g.*flag;
  if (!reacting) return false;
  const bool twoStep = bMonoDimerTetramer || bMonoMmerNmer || bMonoTetraOctamer;
  const bool selfAssociation = bHomoNAssoc || bMonoDimer || bMonoTrimer || twoStep;
  if (!selfAssociation) return true;
  const double koff1 = std::pow(10.0, double(logHetkoff));
  const double koff2 = std::pow(10.0, double(logHetkoff2));
  bool instantaneous = koff1 > kInstantaneousKoff;
  if (twoStep && koff1 * koff2 < kInstantaneousKoff) instantaneous = false;
  return !instantaneous;
}

bool CanRunMultiThreadSVKinetix() {
  return SVKinetixReactingSystem != nullptr && SVKinetixGateAdmits();
}

int MultiThreadCKXLamm::Run() {
  for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) {
    if (!workers::OwnsItem(i, ithreadnb, nThreads)) continue;
    icurrentsimxp = i;
    CExperiment* x = ppAllExperiments[i];
    if (!x || !x->bIsActive) continue;
    x->xpDiscretizationError = 0;
    x->xpTriDiagError = 0;
    if (BKBINTERRUPT.load()) continue;
    if (simoutput) DrawWorkerText(pTWindow, *x, PrintfText("simulating xp #%d   ", i));
    const int code = x->RunSVKinetixSedimentationInThread(pTWindow);
    if (x->XPTranslateCLammErrors(code)) {
      BKBINTERRUPT.store(true);
      return 0;
    }
    if (simoutput) DrawWorkerText(pTWindow, *x, "- done                ");
  }
  return 0;
}

void RunMultiThreadSVKinetix(platform::AppWindow* pTWindow) {
  const bool boldsimoutput = bSimulationOutput;
  bSimulationOutput = false;
  platform::SetCursor(platform::CursorShape::Wait);
  BKBINTERRUPT.store(false);
  ClearLammListKeyStop();  // the workers' Lamm solutions read it (lamm_lists.h)
  if (PrepareMultiThreadSVKinetix(pTWindow)) {
    const int n = workers::WorkerCount(iNUMBEROFLAMMTHREADS);
    std::vector<MultiThreadCKXLamm> pCKXThreads(static_cast<size_t>(n) + 1);
    for (int t = 1; t <= n; ++t) {
      pCKXThreads[t].SetThreadNb(t);
      pCKXThreads[t].nThreads = n;
      pCKXThreads[t].simoutput = boldsimoutput;
      pCKXThreads[t].pTWindow = pTWindow;
    }
    LammStepHold* hold = ActiveLammHold();
    workers::RunWorkers(n, [&](int t) {
      ScopedLammHold join(hold);  // the runs held as in the thread that hands them out
      pCKXThreads[t].Run();
    });
    for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) {
      CExperiment* x = ppAllExperiments[i];
      if (x && x->bIsActive && (x->xpDiscretizationError || x->xpTriDiagError)) {
        x->XPSimulationErrorCheck(pTWindow);
        break;
      }
    }
  }
  platform::SetCursor(platform::CursorShape::Arrow);
  bSimulationOutput = boldsimoutput;
  if (boldsimoutput && pTWindow) pTWindow->ExPaint();
}
