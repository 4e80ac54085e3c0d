// Helpers shared by the tests: a fresh headless backend and program state per test, and
// temporary files.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "support/reset_all_state.h"

namespace testing_support {

// A temporary folder removed at the end of the test: a fresh one (mkdtemp) in the temporary
// folder, or in `parent`.
class TempDir {
 public:
  TempDir();
  explicit TempDir(const std::filesystem::path& parent);
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes text to a file in the folder and returns its path.
  std::string Write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// Sets (value non-null) or unsets an environment variable for its lifetime, then puts back
// what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

std::string ReadFile(const std::string& path);
// The pieces of a text between the separators (a text ending in one has an empty last piece),
// and the pieces put together again.
inline std::vector<std::string> SplitAt(const std::string& text, char sep) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == sep)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}
inline std::string JoinWith(const std::vector<std::string>& parts, char sep) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? std::string(1, sep) : "") + parts[i];
  return text;
}
// The lines of a text, split at LF (a text ending in LF has an empty last line), and the lines
// put together again.
inline std::vector<std::string> TextLines(const std::string& text) { return SplitAt(text, '\n'); }
inline std::string JoinedLines(const std::vector<std::string>& lines) {
  return JoinWith(lines, '\n');
}
// A valid experiment file <name> in the folder for a small isotherm (its data file <name> +
// ".isotherm", blanks as "_", beside it), written by the experiment-file writer; returns the
// path.
std::string WriteExperimentFile(const TempDir& dir, const std::string& name);
std::string FixturePath(const std::string& name);
// A file or folder of the analyses' data (tests/analyses/<analysis>/...).
std::string AnalysisPath(const std::string& name);

// Base fixture: installs a fresh headless backend, clears the thread's queue and resets the
// program-wide state of every subsystem.
class VelcaroTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  platform::HeadlessBackend& ui() { return *ui_; }
  // The texts of the message boxes shown so far, in order.
  std::vector<std::string> Messages();

 private:
  platform::HeadlessBackend* ui_ = nullptr;
};

// Copies values[0], values[1], … into the given variables in order (a solver's array of
// concentrations into a result's named members).
template <class... Fields>
void Unpack(const double* values, Fields&... fields) {
  int i = 0;
  ((fields = values[i++]), ...);
}

}  // namespace testing_support
