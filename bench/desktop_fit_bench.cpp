// What the desktop window costs a long computation: one velocity fit (analysis 1: 30 scans of
// two species, M, s, the meniscus and TI/RI noise floating) and one c(s) fit (analysis 6: 40
// scans, 100 grid points, the meniscus fitted with the distribution), each by Marquardt-Levenberg
// on one worker, headless and in a shown 1400 x 1000 window of Qt's offscreen platform
// (QT_QPA_PLATFORM=offscreen unless set otherwise); and a key poll during work on either backend.
//
// The fits are set up by their scripts' lines on the headless backend (the answers are
// scripted); the desktop run then shows the window and times the fit and the showing of its
// result. Each iteration fits once headless and once on the desktop untimed, then alternately
// four times each, and keeps the fastest fit of each. Counters: wall and process CPU seconds of each, and desktop/headless of
// both (the CPU ratio holds on a shared machine, where wall times wander).
//
// Argument of the fits: 0 the velocity fit, 1 the c(s) fit. Of the key poll: 0 headless, 1 the
// desktop.
// Target on one core (taskset -c 3 build/bench/bench_desktop_fit_bench): desktop/headless at
// most 1.2 for both fits.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis_fit.h"
#include "numeric/keypoll.h"
#include "platform/headless.h"
#include "platform/message_loop.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_backend.h"
#include "platform/window.h"
#include "program_session.h"
#include "shell/state.h"
#include "support/reset_all_state.h"

namespace {

// The client area of the desktop tests' windows (a desktop of 1600 x 1200 pixels).
constexpr platform::Size kClient{1400, 1000};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void EnsureOffscreenApplication() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::EnsureApplication();
}

// While it lives, a modal dialog the fit shows on the desktop is left as Escape leaves it (the
// headless backend's answer when none is queued).
class ModalCloser {
 public:
  ModalCloser() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || !w->isVisible()) return;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        if (QAbstractButton* b = box->escapeButton()) b->click();
      } else if (auto* d = qobject_cast<QDialog*>(w)) {
        d->reject();
      }
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

struct FitTimes {
  double wall = 0, cpu = 0;  // s
  long evaluations = 0;      // of the model
};

// Fits the analysis in `folder` once from the program's defaults: a fresh state and session,
// the script's set-up headless, then the fit on the chosen backend. Its times.
FitTimes TimeFit(benchmark::State& state, const char* folder, bool desktop) {
  testing_support::ResetAllState();
  bench_support::ProgramSession session(VELCARO_ANALYSES_DIR, folder);
  if (!session.Run(bench_support::SetUpLines(std::filesystem::current_path() / "fit.script")))
    state.SkipWithError("the script's set-up failed");
  bench_support::SetWorkers(0);
  bOptiTmpSave = false;
  std::unique_ptr<ModalCloser> closer;
  if (desktop) {
    auto backend = std::make_unique<platform::QtBackend>();
    platform::QtBackend& qt = *backend;
    platform::InstallBackend(std::move(backend));
    qt.ShowWindow(session.window());
    qt.ResizeClient(session.window(), kClient);
    QCoreApplication::processEvents();
    platform::ProcessPendingMessages();
    QCoreApplication::processEvents();
    closer = std::make_unique<ModalCloser>();
  }
  FitTimes t;
  bench_support::TimedProblem problem(TheModelFitProblem());
  ScopedFitProblem scoped(problem);
  const double c0 = ProcessCpuSeconds();
  const auto w0 = std::chrono::steady_clock::now();
  if (!session.Run(bench_support::kMarquardtFit)) state.SkipWithError("the fit's lines failed");
  if (desktop) QCoreApplication::processEvents();  // the result shown
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  t.cpu = ProcessCpuSeconds() - c0;
  t.evaluations = problem.evaluations;
  closer.reset();
  platform::InstallHeadless().KeepRecords(false);  // closes the window's frame
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return t;
}

void BM_DesktopOverHeadlessFit(benchmark::State& state) {
  EnsureOffscreenApplication();
  const char* folder = state.range(0) == 0 ? "1-velocity" : "6-continuous";
  FitTimes headless, desktop;
  for (auto _ : state) {
    // One fit of each first, not timed (the process's first fits pay for the memory the
    // later ones reuse, and the window's first drawing for its fonts' caches); then
    // alternately, kTimed times each: the fastest of each counts (a shared machine slows
    // either at times).
    constexpr int kTimed = 4;
    FitTimes h, d;
    long evaluations = -1;
    for (int k = 0; k < 2 * (kTimed + 1); ++k) {
      const bool onDesktop = k % 2 == 1;
      const FitTimes t = TimeFit(state, folder, onDesktop);
      // The same fit each time: as many evaluations.
      if (evaluations >= 0 && t.evaluations != evaluations)
        state.SkipWithError("the fits differ in their evaluations");
      evaluations = t.evaluations;
      if (k < 2) continue;
      FitTimes& best = onDesktop ? d : h;
      if (k < 4 || t.wall < best.wall) best.wall = t.wall;
      if (k < 4 || t.cpu < best.cpu) best.cpu = t.cpu;
    }
    headless.wall += h.wall;
    headless.cpu += h.cpu;
    desktop.wall += d.wall;
    desktop.cpu += d.cpu;
    state.SetIterationTime(d.wall);
    state.counters["evaluations"] = double(evaluations);
  }
  const double n = double(state.iterations());
  state.counters["headless_s"] = headless.wall / n;
  state.counters["desktop_s"] = desktop.wall / n;
  state.counters["ratio"] = headless.wall > 0 ? desktop.wall / headless.wall : 0;
  state.counters["headless_cpu_s"] = headless.cpu / n;
  state.counters["desktop_cpu_s"] = desktop.cpu / n;
  state.counters["cpu_ratio"] = headless.cpu > 0 ? desktop.cpu / headless.cpu : 0;
}
BENCHMARK(BM_DesktopOverHeadlessFit)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// A window whose command polls the keyboard kPolls times, as a computation does between its
// units of work.
class PollingWindow : public platform::Window {
 public:
  static constexpr int kPolls = 10000;
  double seconds = 0;  // of the last command's polls
  void Dispatch(const platform::Message& m) override {
    if (m.type != platform::MsgType::Command) return;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kPolls; ++k) benchmark::DoNotOptimize(WinKbHit(this));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};

void BM_KeyPollDuringWork(benchmark::State& state) {
  const bool desktop = state.range(0) != 0;
  platform::QtBackend* qt = nullptr;
  if (desktop) {
    EnsureOffscreenApplication();
    auto backend = std::make_unique<platform::QtBackend>();
    qt = backend.get();
    platform::InstallBackend(std::move(backend));
  } else {
    platform::InstallHeadless();
  }
  {
    PollingWindow window;
    if (qt) {
      qt->ShowWindow(window);
      qt->ResizeClient(window, kClient);
      QCoreApplication::processEvents();
    }
    platform::ProcessPendingMessages();
    double polls = 0, seconds = 0;
    for (auto _ : state) {
      window.Post(platform::CommandMsg(window.Id(), 1));
      platform::ProcessPendingMessages();
      state.SetIterationTime(window.seconds);
      seconds += window.seconds;
      polls += PollingWindow::kPolls;
    }
    state.counters["ns_per_poll"] = polls > 0 ? 1e9 * seconds / polls : 0;
  }
  platform::InstallHeadless();
  if (qt) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_KeyPollDuringWork)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
