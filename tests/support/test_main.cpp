// Test entry: every test program runs without a display, the headless backend installed and the
// seed clock of the random generators held (support/seed_clock.h), and writes nothing outside
// one folder of its own (made by mkdtemp, removed at the end): VELCARO_HOME, the temporary
// folder (TMPDIR: testing::TempDir, std::filesystem, Qt and the programs the tests start), the
// home folder and Qt's configuration, cache and runtime folders all lie inside it. A death
// test's re-run of the program inherits TMPDIR, so its own folder lies inside this one too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "support/seed_clock.h"

namespace {

namespace fs = std::filesystem;

// Makes root/name (mode 0700, as the runtime folder must be) and points the variable at it.
bool SetFolder(const fs::path& root, const char* name, const char* variable) {
  const fs::path p = root / name;
  if (::mkdir(p.c_str(), 0700) != 0) return false;
  return ::setenv(variable, p.c_str(), 1) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  std::string pattern = (fs::temp_directory_path() / "velcaro_test_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("the test's folder");
    return 1;
  }
  const fs::path root = pattern;
  const bool ok = SetFolder(root, "home", "VELCARO_HOME") && SetFolder(root, "tmp", "TMPDIR") &&
                  SetFolder(root, "user", "HOME") &&
                  SetFolder(root, "config", "XDG_CONFIG_HOME") &&
                  SetFolder(root, "cache", "XDG_CACHE_HOME") && SetFolder(root, "data", "XDG_DATA_HOME") &&
                  SetFolder(root, "runtime", "XDG_RUNTIME_DIR");
  int rc = 1;
  if (ok) {
    platform::InstallHeadless();
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::InstallSeedClock();
    rc = RUN_ALL_TESTS();
  } else {
    std::perror("the test's folders");
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return rc;
}
