#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace platform {
namespace {

constexpr double kStepMs = 1000.0 / 120.0;  // half a frame of 60 per second

std::atomic<bool> stepped_on{false};
std::atomic<int> loop_depth{0};
std::mutex clock_mutex;
// Stepped time: the wall time at the loop's start plus the steps read since; offset_ms keeps
// the clock from going back after a loop that ran ahead of the wall clock.
double stepped_base_ms = 0;
long long stepped_reads = 0;
double offset_ms = 0;

double WallMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

double NowMsPrecise() {
  if (stepped_on.load() && loop_depth.load() > 0) {
    std::lock_guard<std::mutex> lock(clock_mutex);
    ++stepped_reads;
    return stepped_base_ms + double(stepped_reads) * kStepMs;
  }
  std::lock_guard<std::mutex> lock(clock_mutex);
  return WallMs() + offset_ms;
}

std::int64_t NowMs() { return std::int64_t(std::floor(NowMsPrecise())); }

std::int64_t UnixSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void UseSteppedClock(bool on) { stepped_on.store(on); }

SynchronousLoop::SynchronousLoop() {
  std::lock_guard<std::mutex> lock(clock_mutex);
  if (loop_depth.fetch_add(1) == 0) {
    stepped_base_ms = WallMs() + offset_ms;
    stepped_reads = 0;
  }
}

SynchronousLoop::~SynchronousLoop() {
  std::lock_guard<std::mutex> lock(clock_mutex);
  if (loop_depth.fetch_sub(1) == 1 && stepped_on.load()) {
    const double end = stepped_base_ms + double(stepped_reads) * kStepMs;
    const double wall = WallMs() + offset_ms;
    if (end > wall) offset_ms += end - wall;
  }
}

int SynchronousLoopDepth() { return loop_depth.load(); }

}  // namespace platform
