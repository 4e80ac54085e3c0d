// Unit signals of a distribution on the worker threads of the evaluation.
#include "evaluation/distribution_signals.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "distribution/state.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/state.h"
#include "evaluation/worker_threads.h"
#include "experiment/experiment.h"
#include "lamm/lamm_ideal.h"
#include "lamm/step_hold.h"
#include "numeric/state.h"
#include "shell/state.h"

using namespace evaluation;

bool CanRunDistributionUnitSignalsOnWorkers(CExperiment* const* xs, int E) {
  if (!bWITHMULTITHREAD || E < 1) return false;
  for (int e = 1; e <= E; ++e)
    if (!xs[e] || xs[e]->ExperimentType != SEDVELOCITY) return false;
  return true;
}

bool DistributionUnitSignalsOnWorkers(CExperiment* const* xs, int E, int n, const float* s,
                                      const float* D, const float* M,
                                      platform::AppWindow* window,
                                      const std::function<void(int k, int e)>& announce) {
  const int threads = workers::WorkerCount(iNUMBEROFLAMMTHREADS);
  // Planned solutions hold their solver's storage: a few per worker at a time.
  const int batch = std::max(4 * threads, 8);
  const int total = n * E;
  LammStepHold* const hold = ActiveLammHold();  // a fit's held discretisation (null: none)
  bSimForDistributionError = false;
  for (int start = 0; start < total; start += batch) {
    const int m = std::min(batch, total - start);
    std::vector<PlannedExperiment> plans(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j) {
      const int k = (start + j) / E + 1, e = (start + j) % E + 1;
      CurrentMNumber = k;
      Diffcoeff = D[k];
      Sedcoeff = s[k];
      CurrentM = M[k];
      if (announce) announce(k, e);
      PlannedExperiment& plan = plans[size_t(j)];
      plan.x = xs[e];
      pCurrentPlan = &plan;
      const Outcome outcome = Evaluate(*xs[e], window);
      pCurrentPlan = nullptr;
      // A refusal reported itself; nothing of this batch is solved.
      if (outcome != Outcome::Planned || bSimForDistributionError) {
        bSimForDistributionError = true;
        return false;
      }
    }
    std::vector<int> code(static_cast<size_t>(m), 0);
    std::unique_ptr<std::atomic<bool>[]> ran(new std::atomic<bool>[size_t(m)]);
    for (int j = 0; j < m; ++j) ran[size_t(j)].store(false);
    std::atomic<int> next{0};
    BKBINTERRUPT = false;
    workers::RunWorkers(std::min(threads, m), [&](int) {
      ScopedLammHold join(hold);  // the runs held as in the thread that hands them out
      for (int j = next.fetch_add(1); j < m; j = next.fetch_add(1)) {
        if (BKBINTERRUPT.load()) continue;  // skipped after a failure or a key
        for (PlannedSolution& p : plans[size_t(j)].solutions) {
          const int c = p.solver->CLRunSedimentation();
          p.solver.reset();
          if (c > 0) {
            code[size_t(j)] = c;
            BKBINTERRUPT.store(true);
            break;
          }
        }
        ran[size_t(j)].store(true, std::memory_order_release);
      }
    });
    for (int j = 0; j < m; ++j) {
      if (!ran[size_t(j)].load(std::memory_order_acquire) || code[size_t(j)] <= 0) continue;
      DiscretizationError = 0;
      TriDiagError = 0;
      ReportLammRun(code[size_t(j)], window);
      bSimForDistributionError = true;
      return false;
    }
    if (BKBINTERRUPT) {  // a key press
      bSimForDistributionError = true;
      return false;
    }
  }
  return true;
}
