// Cost of the key polls that long computations make between units of work, and the length of the
// delays (wall time of DelaySecs and of an InterruptableDelay that no key ends).
#include <benchmark/benchmark.h>

#include "numeric/keypoll.h"
#include "platform/headless.h"
#include "platform/message_queue.h"
#include "platform/window.h"

namespace {

void BM_WinKbHitEmptyQueue(benchmark::State& state) {
  platform::InstallHeadless();
  platform::Window window;
  for (auto _ : state) benchmark::DoNotOptimize(WinKbHit(&window));
}
BENCHMARK(BM_WinKbHitEmptyQueue);

// A queue of mouse moves that the poll looks past (they stay queued).
void BM_WinKbHitPastMouseMoves(benchmark::State& state) {
  platform::InstallHeadless();
  platform::Window window;
  for (int i = 0; i < state.range(0); ++i)
    window.Post(platform::MouseMsg(platform::MsgType::MouseMove, 0, i, i));
  for (auto _ : state) benchmark::DoNotOptimize(NewWinKbHit(&window));
  platform::ClearThisThreadQueue();
}
BENCHMARK(BM_WinKbHitPastMouseMoves)->Arg(10)->Arg(1000);

// Wall time of a delay of range(0) ms: DelaySecs waits at least that long.
void BM_DelaySecs(benchmark::State& state) {
  const float seconds = float(state.range(0)) / 1000.0f;
  for (auto _ : state) DelaySecs(seconds);
}
BENCHMARK(BM_DelaySecs)->Arg(0)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_InterruptableDelayWithoutKey(benchmark::State& state) {
  platform::InstallHeadless();
  platform::Window window;
  const float seconds = float(state.range(0)) / 1000.0f;
  for (auto _ : state) benchmark::DoNotOptimize(InterruptableDelay(&window, seconds));
}
BENCHMARK(BM_InterruptableDelayWithoutKey)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
