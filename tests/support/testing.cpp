/*
 * Gives tests throwaway folders, temporary environment changes, file helpers and a base fixture.
 * Folders and environment changes are undone by destructors, so they end with the scope that holds
 * them. The fixture renews the headless backend and program state before a test, and empties the
 * thread's message queue on both sides of it so that no message passes to the next one.
 */
#include "support/testing.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "experiment/experiment.h"
#include "platform/message_queue.h"
#include "support/reset_all_state.h"

namespace testing_support {

namespace {
// Atomic, so folders made from several threads still get different numbers.
std::atomic<int> g_counter{0};
}

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& parent) {
  // mkdtemp: a fresh, empty folder even when a folder of an earlier process with the same pid
  // was left behind.
  std::string pattern =
      (parent / ("velcaro_test_" + std::to_string(::getpid()) + "_" + std::to_string(g_counter++) +
                 "_XXXXXX"))
          .string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  // With the error_code overload a failed removal is ignored instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
  std::string p = File(name);
  std::ofstream out(p, std::ios::binary);
  out << text;
  return p;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // The old value is copied because the setenv below may invalidate getenv's pointer; had_ tells
  // an unset variable from an empty one.
  if (const char* v = std::getenv(name)) {
    had_ = true;
    old_ = v;
  }
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    ::setenv(name_.c_str(), old_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened gives an empty string, not an error.
  s << in.rdbuf();
  return s.str();
}

std::string WriteExperimentFile(const TempDir& dir, const std::string& name) {
  std::string data = name + ".isotherm";  // the list of data files is blank-separated
  for (char& c : data)
    if (c == ' ') c = '_';
  dir.Write(data, "1 2 0.5\n2 2 0.6\n4 2 0.7\n");
  CExperiment x;
  const std::string path = dir.File(name);
  // LoadData reads the file written above, so that must come first. A failure is recorded without
  // stopping the test, and the path is returned all the same.
  if (!x.LoadData(nullptr, dir.path().string().c_str(), data.c_str(), ISOTHERM) ||
      !x.SaveExperiment(nullptr, path.c_str()))
    ADD_FAILURE() << "could not write the experiment file " << path;
  return path;
}

std::string FixturePath(const std::string& name) { return std::string(VELCARO_FIXTURE_DIR) + "/" + name; }

std::string AnalysisPath(const std::string& name) {
  return std::string(VELCARO_ANALYSES_DIR) + "/" + name;
}


void VelcaroTest::SetUp() {
  ui_ = &platform::InstallHeadless();
  platform::ClearThisThreadQueue();
  ResetAllState();
}

std::vector<std::string> VelcaroTest::Messages() {
  std::vector<std::string> texts;
  for (const platform::LogEntry& e : ui().LogOf("messagebox")) texts.push_back(e.text);
  return texts;
}

void VelcaroTest::TearDown() { platform::ClearThisThreadQueue(); }

}  // namespace testing_support
