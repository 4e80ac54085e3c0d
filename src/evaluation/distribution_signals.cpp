// Unit signals of a distribution on the worker threads of the evaluation: planned on the window
// thread a few ahead of the workers, solved by the workers as they come free.
#include "evaluation/distribution_signals.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "distribution/state.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/state.h"
#include "evaluation/worker_threads.h"
#include "experiment/experiment.h"
#include "lamm/lamm_ideal.h"
#include "lamm/lamm_lists.h"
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
  const int ahead = std::max(4 * threads, 8);
  const int total = n * E;
  if (total < 1) return true;
  LammStepHold* const hold = ActiveLammHold();  // a fit's held discretisation (null: none)
  bSimForDistributionError = false;
  // The window thread's share of the solutions tells the workers of a key by the list's flag:
  // one left from a run that a key stopped would stop this one before it began.
  ClearLammListKeyStop();
  std::vector<PlannedExperiment> plans(static_cast<size_t>(total));
  std::vector<int> code(static_cast<size_t>(total), 0);
  std::unique_ptr<std::atomic<bool>[]> ran(new std::atomic<bool>[size_t(total)]);
  for (int j = 0; j < total; ++j) ran[size_t(j)].store(false);
  // Solutions are planned on the window thread while fewer than `ahead` wait to be solved, and
  // taken by the workers in (k, e) order as they come free: no worker waits for a batch to end.
  std::mutex m;
  std::condition_variable planning;
  std::atomic<int> planned{0}, solved{0}, next{0};
  std::atomic<bool> stop{false};
  bool refused = false, interrupted = false;
  const std::thread::id windowThread = std::this_thread::get_id();
  auto halt = [&] {
    {
      std::lock_guard<std::mutex> lock(m);
      stop.store(true);
    }
    planning.notify_all();
  };
  // Plans up to solution `upTo` at least, and on while fewer than `ahead` wait (window thread).
  auto planMore = [&](int upTo) {
    for (int p = planned.load(); p < total && !stop.load(); ++p) {
      if (p > upTo && p - solved.load() >= ahead) break;
      const int k = p / E + 1, e = p % E + 1;
      CurrentMNumber = k;
      Diffcoeff = D[k];
      Sedcoeff = s[k];
      CurrentM = M[k];
      if (announce) announce(k, e);
      PlannedExperiment& plan = plans[size_t(p)];
      plan.x = xs[e];
      pCurrentPlan = &plan;
      const Outcome outcome = Evaluate(*xs[e], window);
      pCurrentPlan = nullptr;
      // A refusal reported itself; nothing after it is solved.
      if (outcome != Outcome::Planned || bSimForDistributionError) {
        refused = true;
        halt();
        return;
      }
      {
        std::lock_guard<std::mutex> lock(m);
        planned.store(p + 1);
      }
      planning.notify_all();
    }
  };
  planMore(std::min(ahead, total) - 1);
  if (refused) {
    bSimForDistributionError = true;
    return false;
  }
  BKBINTERRUPT = false;
  workers::RunWorkers(
      std::min(threads, total),
      [&](int) {
        ScopedLammHold join(hold);  // the runs held as in the thread that hands them out
        const bool onWindowThread = std::this_thread::get_id() == windowThread;
        for (int j = next.fetch_add(1); j < total; j = next.fetch_add(1)) {
          if (onWindowThread) {
            planMore(j);
          } else {
            std::unique_lock<std::mutex> lock(m);
            planning.wait(lock, [&] { return planned.load() > j || stop.load(); });
          }
          if (stop.load() || planned.load() <= j) continue;  // skipped after a failure or a key
          for (PlannedSolution& p : plans[size_t(j)].solutions) {
            const int c = p.solver->CLRunSedimentation();
            p.solver.reset();
            if (c > 0) {
              code[size_t(j)] = c;
              BKBINTERRUPT.store(true);
              halt();
              break;
            }
          }
          ran[size_t(j)].store(true, std::memory_order_release);
          solved.fetch_add(1);
          workers::WakeWindowThread();
        }
      },
      [&] {
        if (stop.load()) return;
        if (BKBINTERRUPT.load()) {  // a key press (planning clears the flag)
          interrupted = true;
          halt();
          return;
        }
        planMore(planned.load());
      });
  for (int j = 0; j < total; ++j) {
    if (!ran[size_t(j)].load(std::memory_order_acquire) || code[size_t(j)] <= 0) continue;
    DiscretizationError = 0;
    TriDiagError = 0;
    ReportLammRun(code[size_t(j)], window);
    bSimForDistributionError = true;
    return false;
  }
  if (refused || interrupted || BKBINTERRUPT) {
    if (interrupted) BKBINTERRUPT = true;
    bSimForDistributionError = true;
    return false;
  }
  return true;
}
