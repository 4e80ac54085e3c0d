// Test entry: every test program runs without a display, with VELCARO_HOME in a fresh
// temporary folder, the headless backend installed and the seed clock of the random generators
// held (support/seed_clock.h).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "platform/headless.h"
#include "support/seed_clock.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  namespace fs = std::filesystem;
  fs::path home = fs::temp_directory_path() / ("velcaro_home_" + std::to_string(::getpid()));
  fs::create_directories(home);
  setenv("VELCARO_HOME", home.c_str(), 1);
  platform::InstallHeadless();
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::InstallSeedClock();
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  fs::remove_all(home, ec);
  return rc;
}
