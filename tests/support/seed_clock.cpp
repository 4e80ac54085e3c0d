#include "support/seed_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "numeric/decimal_text.h"
#include "numeric/random.h"
#include "numeric/state.h"

namespace testing_support {
namespace {

// The second of the test program (VELCARO_SEED_CLOCK), the second held now, and the reads of
// the clock in the current test.
long g_programSecond = kDefaultSeedSecond;
std::atomic<long> g_second{kDefaultSeedSecond};
std::atomic<int> g_reads{0};

long ReadHeldClock() {
  ++g_reads;
  return g_second.load();
}

// Counts the reads of each test and names the tests that read the clock in the log file.
class SeedClockListener : public ::testing::EmptyTestEventListener {
 public:
  explicit SeedClockListener(std::string log) : log_(std::move(log)) {}
  void OnTestStart(const ::testing::TestInfo&) override {
    g_reads = 0;
    g_second = HeldSeedSecond();
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (log_.empty() || g_reads.load() == 0) return;
    std::ofstream out(log_, std::ios::app);
    out << info.test_suite_name() << '.' << info.name() << '\n';
  }

 private:
  std::string log_;
};

}  // namespace

void InstallSeedClock() {
  if (const char* text = std::getenv("VELCARO_SEED_CLOCK")) {
    double v = 0;
    if (!WholeDecimal(text, &v) || !(v >= 0 && v < 4294967296.0)) {
      std::fprintf(stderr, "VELCARO_SEED_CLOCK must be a number of seconds from 0 to 2^32\n");
      std::exit(2);
    }
    g_programSecond = long(v);
  }
  g_second = g_programSecond;
  HoldSeedClock();
  const char* log = std::getenv("VELCARO_SEED_CLOCK_LOG");
  ::testing::UnitTest::GetInstance()->listeners().Append(
      new SeedClockListener(log ? log : ""));
}

void SeedRandomGenerators(std::uint32_t seed) {
  gausdevGenerator = dgausdevGenerator = randminmaxGenerator = Ranlim32(seed);
  gausdevSeeded = dgausdevSeeded = randminmaxSeeded = true;
  gausdevPending = dgausdevPending = false;
}

void HoldSeedClock() { SetSeedClock(ReadHeldClock); }

long HeldSeedSecond() { return g_programSecond; }

ScopedSeedSecond::ScopedSeedSecond(long second) : before_(g_second.exchange(second)) {}

ScopedSeedSecond::~ScopedSeedSecond() { g_second = before_; }

}  // namespace testing_support
