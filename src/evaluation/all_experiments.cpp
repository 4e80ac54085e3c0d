// Evaluation of all active experiments in slot order. Under a species model with only velocity
// experiments and multiple threads switched on, the Lamm solutions run on worker threads in
// three phases:
//   plan   - on the window thread, per experiment in slot order: entry, preconditions, preamble
//            and species loop, which loads one solver per species without running it (each
//            writes its own common-grid component, or private zeroed rows on the data radii);
//   solve  - the workers run the solvers round robin (no live display);
//   finish - in slot order, on the window thread while the workers go on with the later
//            experiments: codes translated and reported, private rows added into the fit in
//            species order, and the tail with the amplitudes that experiment's species loop
//            left. The sums are formed in the order of the serial loop, so the fits are the
//            same bit for bit.
// After a key press or a failure, solutions not begun are skipped and experiments with a
// solution that did not finish get no tail.
//
// Departure (mended fault): the species loop of each evaluation clears BKBINTERRUPT, so a key
// press or solver failure in an earlier experiment used to be lost to the caller (a fit went on
// after it); the flag is set again for the caller when any evaluation saw one.
#include <atomic>
#include <memory>

#include "evaluation/evaluation.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "evaluation/worker_threads.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "lamm/lamm_ideal.h"
#include "numeric/state.h"
#include "shell/state.h"

namespace evaluation {

PlannedSolution::PlannedSolution() = default;
PlannedSolution::~PlannedSolution() = default;
PlannedSolution::PlannedSolution(PlannedSolution&&) noexcept = default;
PlannedSolution& PlannedSolution::operator=(PlannedSolution&&) noexcept = default;

void PlanLammSolution(CExperiment& x, double s, double d, double conc, int compo,
                      TXLAWindow* window) {
  PlannedSolution p;
  p.solver = std::make_unique<CLammIdeal>();
  p.solver->CLSetGlobalModelNonIAIdeal();
  float** rows = nullptr;
  if (!CommonGridOutput(x)) {
    size_t total = 0;
    for (int f = 1; f <= x.NFILES; ++f) total += static_cast<size_t>(x.NDAT[f]) + 1;
    p.storage.assign(total, 0.0f);
    p.rows.assign(static_cast<size_t>(x.NFILES) + 1, nullptr);
    size_t at = 0;
    for (int f = 1; f <= x.NFILES; ++f) {
      p.rows[f] = p.storage.data() + at;
      at += static_cast<size_t>(x.NDAT[f]) + 1;
    }
    rows = p.rows.data();
  }
  LoadLammSolver(x, s, d, conc, compo, p.solver.get(), window, bAccumulateSVData, rows, true);
  p.solver->CLINOWNTHREAD = true;
  pCurrentPlan->solutions.push_back(std::move(p));
}

namespace {

bool ThreadedSpeciesPath() {
  if (!bWITHMULTITHREAD || !bNonInteract || bVelBoundSlope || bSimForDistribution) return false;
  bool any = false;
  for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) {
    const CExperiment* x = ppAllExperiments[i];
    if (!x || !x->bIsActive) continue;
    if (x->ExperimentType != SEDVELOCITY) return false;
    any = true;
  }
  return any;
}

std::vector<PlannedExperiment> PlanAll(TXLAWindow* window) {
  std::vector<PlannedExperiment> plans;
  for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) {
    CExperiment* x = ppAllExperiments[i];
    if (!x || !x->bIsActive) continue;
    PlannedExperiment plan;
    plan.x = x;
    pCurrentPlan = &plan;
    const Outcome outcome = Evaluate(*x, window);
    pCurrentPlan = nullptr;
    if (outcome != Outcome::Planned) continue;
    for (int c = 1; c <= kNoiseComponents; ++c)
      plan.compoConcentrations[c] = fSimCompoConcentrations[c];
    plan.firstExisting = firstexistcompo;
    plans.push_back(std::move(plan));
  }
  return plans;
}

// What became of a planned solution.
enum SolutionState : int { kPending, kRunning, kDone, kSkipped };

// Finishes the experiment of a plan once its solutions are settled: codes reported in species
// order, private rows added into the fit, and the tail when every solution succeeded.
void Finish(PlannedExperiment& plan, TXLAWindow* window) {
  CExperiment& x = *plan.x;
  bool finished = true;
  for (PlannedSolution& s : plan.solutions) {
    if (!s.ran) {
      finished = false;
      continue;
    }
    DiscretizationError = 0;
    TriDiagError = 0;
    ReportLammRun(s.code, window);
    if (s.code > 0) {
      finished = false;
      continue;
    }
    for (int f = 1; !s.rows.empty() && f <= x.NFILES; ++f)
      for (int j = 1; j <= x.NDAT[f]; ++j) x.ppAFit[f][j] += s.rows[f][j];
  }
  plan.solutions.clear();
  if (!finished) return;
  for (int c = 1; c <= kNoiseComponents; ++c)
    fSimCompoConcentrations[c] = plan.compoConcentrations[c];
  firstexistcompo = plan.firstExisting;
  EvaluationTail(x, window);
}

// Runs the solutions round robin on the workers; meanwhile the window thread finishes the
// experiments in slot order as their solutions become ready.
void SolveAndFinish(std::vector<PlannedExperiment>& plans, TXLAWindow* window) {
  std::vector<PlannedSolution*> items(1, nullptr);  // 1-based
  std::vector<int> firstItem;                       // of each plan, and one past the last
  for (PlannedExperiment& p : plans) {
    firstItem.push_back(static_cast<int>(items.size()));
    for (PlannedSolution& s : p.solutions) items.push_back(&s);
  }
  firstItem.push_back(static_cast<int>(items.size()));
  const int n = static_cast<int>(items.size()) - 1;
  std::vector<std::atomic<int>> state(static_cast<size_t>(n) + 1);
  for (std::atomic<int>& a : state) a.store(kPending);

  size_t next = 0;  // the next plan to finish
  // Finishes the plans whose solutions are settled; after the end of the workers a solution
  // still pending was never begun.
  auto finishReady = [&](bool workersEnded) {
    while (next < plans.size()) {
      for (int i = firstItem[next]; i < firstItem[next + 1]; ++i) {
        const int st = state[size_t(i)].load(std::memory_order_acquire);
        if (!workersEnded && (st == kPending || st == kRunning)) return;
        items[size_t(i)]->ran = st == kDone;
      }
      Finish(plans[next++], window);
    }
  };
  if (n == 0) {
    finishReady(true);
    return;
  }
  const int workerCount = workers::WorkerCount(iNUMBEROFLAMMTHREADS);
  bool ended = false;
  workers::RunWorkers(
      workerCount,
      [&](int t) {
        for (int i = 1; i <= n; ++i) {
          if (!workers::OwnsItem(i, t, workerCount)) continue;
          if (BKBINTERRUPT.load()) {
            state[size_t(i)].store(kSkipped, std::memory_order_release);
            continue;
          }
          state[size_t(i)].store(kRunning, std::memory_order_relaxed);
          PlannedSolution& s = *items[size_t(i)];
          s.code = s.solver->CLRunSedimentation();
          if (s.code > 0) BKBINTERRUPT.store(true);
          state[size_t(i)].store(kDone, std::memory_order_release);
          workers::WakeWindowThread();
        }
      },
      [&] { finishReady(ended); });
  ended = true;
  finishReady(true);
}

}  // namespace

}  // namespace evaluation

using namespace evaluation;

void RunAllActiveExperiments(TXLAWindow* pTWindow, bool stopAtInterrupt) {
  bool interrupted = false;
  if (ThreadedSpeciesPath()) {
    std::vector<PlannedExperiment> plans = PlanAll(pTWindow);
    SolveAndFinish(plans, pTWindow);
    interrupted = BKBINTERRUPT.load();
  } else {
    for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) {
      CExperiment* x = ppAllExperiments[i];
      if (!x || !x->bIsActive) continue;
      if (stopAtInterrupt && (interrupted || BKBINTERRUPT.load())) break;
      x->RunSedimentation(pTWindow);
      interrupted = interrupted || BKBINTERRUPT.load();
    }
  }
  if (interrupted) BKBINTERRUPT.store(true);
}
