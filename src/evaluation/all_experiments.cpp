// Evaluation of all active experiments in slot order. Under a species model with only velocity
// experiments and multiple threads switched on, the Lamm solutions and the tails run on worker
// threads:
//   plan   - on the window thread, per experiment in slot order: entry, preconditions, preamble
//            and species loop, which loads one solver per species without running it (each
//            writes its own common-grid component, or private zeroed rows on the data radii);
//   solve  - the workers run the solvers, handed out round robin species after species (no
//            live display);
//   finish - the worker that settles the last solution of an experiment adds its private rows
//            into the fit in species order and, when every solution succeeded, runs the tail on
//            the amplitudes that experiment's species loop left (its own copy). Meanwhile the
//            window thread goes through the experiments in slot order: it reports the codes,
//            shows the messages of the solutions and tails in the order of the serial loop (a
//            worker's message waits until the window thread comes to it) and takes over the
//            amplitudes of each tail; it repaints once, after the workers. The sums are formed
//            in the order of the serial loop, so the fits are the same bit for bit. The workers
//            share the held Lamm discretisation of a fit in progress (lamm/step_hold.h).
// After a key press or a failure, solutions not begun are skipped and experiments with a
// solution that did not finish get no tail.
//
// The species loop of each evaluation clears BKBINTERRUPT, which would lose a key press or
// solver failure in an earlier experiment to the caller (a fit would go on after it); the flag
// is therefore set again for the caller when any evaluation saw one.
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "evaluation/evaluation.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "evaluation/worker_threads.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "lamm/lamm_ideal.h"
#include "lamm/lamm_lists.h"
#include "lamm/step_hold.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "platform/app_window.h"

namespace evaluation {

PlannedSolution::PlannedSolution() = default;
PlannedSolution::~PlannedSolution() = default;
PlannedSolution::PlannedSolution(PlannedSolution&&) noexcept = default;
PlannedSolution& PlannedSolution::operator=(PlannedSolution&&) noexcept = default;

void PlanLammSolution(CExperiment& x, double s, double d, double conc, int compo,
                      platform::AppWindow* window) {
  PlannedSolution p;
  p.solver = std::make_unique<CLammIdeal>();
  p.solver->CLSetGlobalModelNonIAIdeal();
  float** rows = nullptr;
  // A distribution's unit signal goes to its kernel on the common grid.
  if (!bSimForDistribution && !CommonGridOutput(x)) {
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

std::vector<int> SolutionWorkers(const std::vector<int>& solutionsPerExperiment, int n) {
  n = workers::WorkerCount(n);
  size_t total = 0, most = 0;
  for (int c : solutionsPerExperiment) {
    const size_t k = c > 0 ? size_t(c) : 0;
    total += k;
    most = std::max(most, k);
  }
  std::vector<int> first(solutionsPerExperiment.size());
  for (size_t p = 0, at = 1; p < solutionsPerExperiment.size(); ++p) {
    first[p] = int(at);
    at += solutionsPerExperiment[p] > 0 ? size_t(solutionsPerExperiment[p]) : 0;
  }
  std::vector<int> owner(total + 1, 0);
  int next = 0;
  for (size_t k = 0; k < most; ++k)
    for (size_t p = 0; p < solutionsPerExperiment.size(); ++p)
      if (int(k) < solutionsPerExperiment[p]) owner[size_t(first[p]) + k] = next++ % n + 1;
  return owner;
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

std::vector<PlannedExperiment> PlanAll(platform::AppWindow* window) {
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
      plan.amplitudes.fSimCompoConcentrations[c] = fSimCompoConcentrations[c];
    plan.amplitudes.firstexistcompo = firstexistcompo;
    plans.push_back(std::move(plan));
  }
  return plans;
}

// What became of a planned solution.
enum SolutionState : int { kPending, kRunning, kDone, kSkipped };

// Keys of the workers' window requests, in the order of the serial loop: those of solution i,
// then those of the tail of the experiment whose last solution is i.
long SolutionKey(int i) { return 2L * i; }
long TailKey(int lastSolution) { return 2L * lastSolution + 1; }

// Runs the tail of a plan on its own amplitudes, the component map left as the window thread
// made it.
void PlanTail(PlannedExperiment& plan) {
  pThreadSpeciesAmplitudes = &plan.amplitudes;
  bNoGlobalBaselineActions = true;
  plan.tailRan = EvaluationTailSteps(*plan.x);
  bNoGlobalBaselineActions = false;
  pThreadSpeciesAmplitudes = nullptr;
}

// The solutions of all plans on the workers, the finishes, and the replay in slot order.
class ThreadedRun {
 public:
  ThreadedRun(std::vector<PlannedExperiment>& plans, platform::AppWindow* window)
      : plans_(plans), window_(window), hold_(ActiveLammHold()) {
    items_.push_back(nullptr);  // 1-based
    planOf_.push_back(0);
    for (size_t p = 0; p < plans.size(); ++p) {
      firstItem_.push_back(static_cast<int>(items_.size()));
      for (PlannedSolution& s : plans[p].solutions) {
        items_.push_back(&s);
        planOf_.push_back(p);
      }
    }
    firstItem_.push_back(static_cast<int>(items_.size()));
    n_ = static_cast<int>(items_.size()) - 1;
    state_ = std::make_unique<std::atomic<int>[]>(static_cast<size_t>(n_) + 1);
    remaining_ = std::make_unique<std::atomic<int>[]>(plans.size());
    finished_ = std::make_unique<std::atomic<bool>[]>(plans.size());
    for (int i = 0; i <= n_; ++i) state_[size_t(i)].store(kPending);
    for (size_t p = 0; p < plans.size(); ++p) {
      remaining_[p].store(firstItem_[p + 1] - firstItem_[p]);
      finished_[p].store(false);
    }
  }

  void Run() {
    ClearLammListKeyStop();  // the solutions read it (lamm_lists.h)
    // The tails leave the component map alone: it is made here, once for all.
    MapComps();
    if (n_ > 0) {
      // No more workers than solutions: a worker without one would only be woken to end.
      workerCount_ = std::min(workers::WorkerCount(iNUMBEROFLAMMTHREADS), n_);
      std::vector<int> counts;
      for (const PlannedExperiment& plan : plans_) counts.push_back(int(plan.solutions.size()));
      owner_ = SolutionWorkers(counts, workerCount_);
      bool ended = false;
      // Once every solution is settled only the last tails are left: the window thread then
      // waits spinning, to go on as soon as they end.
      workers::RunWorkers(
          workerCount_, [this](int t) { Work(t); }, [&] { Replay(ended); },
          [this] { return settled_.load(std::memory_order_relaxed) == n_; });
      ended = true;
    }
    Replay(true);
    // One repaint once no worker writes fits any more.
    if (repaint_) PaintEvaluatedFit(window_);
  }

 private:
  // Worker t: its solutions in slot order, and the finish of each experiment it settles last.
  // Taking them in slot order keeps a worker that waits for its turn at the window from holding
  // a solution the window thread has to see first.
  void Work(int t) {
    ScopedLammHold hold(hold_);  // the runs held as in the thread that hands them out
    for (int i = 1; i <= n_; ++i) {
      if (owner_[size_t(i)] != t) continue;
      PlannedSolution& s = *items_[size_t(i)];
      if (BKBINTERRUPT.load()) {
        state_[size_t(i)].store(kSkipped, std::memory_order_release);
      } else {
        state_[size_t(i)].store(kRunning, std::memory_order_relaxed);
        workers::SetRequestKey(SolutionKey(i));
        s.code = s.solver->CLRunSedimentation();
        workers::SetRequestKey(0);
        s.solver.reset();
        if (s.code > 0) BKBINTERRUPT.store(true);
        state_[size_t(i)].store(kDone, std::memory_order_release);
      }
      settled_.fetch_add(1, std::memory_order_relaxed);
      // The window thread can go on only when an experiment is finished; it needs no wake-up
      // for a single solution (its messages wake it themselves).
      const size_t p = planOf_[size_t(i)];
      if (remaining_[p].fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Finish(p);
        workers::WakeWindowThread();
      }
    }
  }

  // On the worker that settled the plan's last solution: the private rows of the solutions that
  // succeeded added into the fit in species order, and the tail when all succeeded.
  void Finish(size_t p) {
    PlannedExperiment& plan = plans_[p];
    CExperiment& x = *plan.x;
    bool complete = true;
    for (int i = firstItem_[p]; i < firstItem_[p + 1]; ++i) {
      PlannedSolution& s = *items_[size_t(i)];
      s.ran = state_[size_t(i)].load(std::memory_order_acquire) == kDone;
      if (!s.ran || s.code > 0) {
        complete = false;
        continue;
      }
      for (int f = 1; !s.rows.empty() && f <= x.NFILES; ++f)
        for (int j = 1; j <= x.NDAT[f]; ++j) x.ppAFit[f][j] += s.rows[f][j];
      std::vector<float>().swap(s.storage);
      std::vector<float*>().swap(s.rows);
    }
    if (complete) {
      workers::SetRequestKey(TailKey(firstItem_[p + 1] - 1));
      PlanTail(plan);
      workers::SetRequestKey(0);
    }
    finished_[p].store(true, std::memory_order_release);
  }

  // On the window thread: the experiments in slot order as far as they are settled. After the
  // end of the workers everything is settled.
  void Replay(bool ended) {
    while (next_ < plans_.size()) {
      PlannedExperiment& plan = plans_[next_];
      const int first = firstItem_[next_], last = firstItem_[next_ + 1] - 1;
      for (int i = first + static_cast<int>(plan.reported); i <= last; ++i) {
        workers::ServeKeyedRequests(SolutionKey(i));
        const int st = state_[size_t(i)].load(std::memory_order_acquire);
        if (!ended && (st == kPending || st == kRunning)) return;
        if (st == kDone) {
          DiscretizationError = 0;
          TriDiagError = 0;
          ReportLammRun(items_[size_t(i)]->code, window_);
        }
        ++plan.reported;
      }
      if (last >= first) {
        workers::ServeKeyedRequests(TailKey(last));
        if (!ended && !finished_[next_].load(std::memory_order_acquire)) return;
      } else {
        PlanTail(plan);
      }
      if (plan.tailRan) {
        for (int c = 1; c <= kNoiseComponents; ++c)
          fSimCompoConcentrations[c] = plan.amplitudes.fSimCompoConcentrations[c];
        firstexistcompo = plan.amplitudes.firstexistcompo;
        repaint_ = true;
      }
      plan.solutions.clear();
      ++next_;
    }
  }

  std::vector<PlannedExperiment>& plans_;
  platform::AppWindow* window_;
  LammStepHold* hold_;                   // the hold of the fit in progress (null: none)
  std::vector<PlannedSolution*> items_;  // the solutions of all plans, numbered from 1
  std::vector<size_t> planOf_;           // the plan of each solution
  std::vector<int> firstItem_;           // of each plan, and one past the last
  int n_ = 0;
  int workerCount_ = 1;
  std::vector<int> owner_;  // the worker of each solution
  std::unique_ptr<std::atomic<int>[]> state_;      // SolutionState of each solution
  std::unique_ptr<std::atomic<int>[]> remaining_;  // of each plan: solutions not settled
  std::unique_ptr<std::atomic<bool>[]> finished_;  // of each plan: its finish is done
  std::atomic<int> settled_{0};                    // solutions run or skipped
  size_t next_ = 0;                                // the next plan to replay
  bool repaint_ = false;                           // a tail asks for the window to be repainted
};

}  // namespace

}  // namespace evaluation

using namespace evaluation;

void RunAllActiveExperiments(platform::AppWindow* pTWindow, bool stopAtInterrupt) {
  bool interrupted = false;
  if (ThreadedSpeciesPath()) {
    std::vector<PlannedExperiment> plans = PlanAll(pTWindow);
    ThreadedRun(plans, pTWindow).Run();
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
