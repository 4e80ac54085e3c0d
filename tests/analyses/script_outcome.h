// One run of a script by the program in a copy of the analyses' folders with a program folder of
// its own, and everything the run leaves: the files of the analysis folder and of the program
// folder (reports written there, the fit trajectories of the temp folder) and its messages, the
// copy's and the program folder's paths replaced by fixed names, so that two runs can be
// compared byte for byte.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "analysis_runs.h"
#include "support/testing.h"

namespace analysis_runs {

struct ScriptOutcome {
  int exitCode = -1;
  std::map<std::string, std::string> files;  // by path relative to the analysis or program folder
  std::string log;                           // the messages (standard error)
  int evaluations = 0;                       // lines of the fit trajectories: the evaluations
};

inline std::string ReplacedEverywhere(std::string text, const std::string& what,
                                      const std::string& by) {
  if (what.empty()) return text;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
    text.replace(at, what.size(), by);
  return text;
}

// Runs scriptText as a script named `name` in the analysis folder of a fresh copy; threads > 0
// switches "Compute With Multiple Threads" (command 130) on with that many threads first (not
// saved as the default), threads 0 leaves the program's default (off). The lines of the
// preference dialog are left out of the log.
inline ScriptOutcome RunScriptText(const std::string& folder, const std::string& name,
                                   const std::string& scriptText, int threads) {
  namespace fs = std::filesystem;
  AnalysesCopy copy;
  testing_support::TempDir home;
  std::string text = scriptText;
  if (threads > 0)
    text = ThreadsOnScript(threads) + text;
  std::ofstream(copy.File(folder, name)) << text;
  testing_support::ProgramRun run;
  {
    testing_support::ScopedEnv env("VELCARO_HOME", home.path().c_str());
    run = RunScript(copy, folder, name);
  }
  ScriptOutcome out;
  out.exitCode = run.exitCode;
  const std::string root = fs::path(copy.Folder(folder)).parent_path().string();
  const std::string homePath = home.path().string();
  auto clean = [&](const std::string& s) {
    return WithoutSaveStamps(
        ReplacedEverywhere(ReplacedEverywhere(s, root, "<analyses>"), homePath, "<home>"));
  };
  auto collect = [&](const fs::path& base, const std::string& prefix) {
    for (const auto& e : fs::recursive_directory_iterator(base)) {
      if (!e.is_regular_file() || e.path().filename() == name) continue;
      const std::string content = testing_support::ReadFile(e.path().string());
      const std::string rel = prefix + fs::relative(e.path(), base).string();
      out.files[rel] = clean(content);
      if (rel.find("FitTrajectory_") != std::string::npos)
        for (size_t at = content.find("-->"); at != std::string::npos; at = content.find("-->", at + 1))
          ++out.evaluations;
    }
  };
  collect(copy.Folder(folder), "");
  collect(home.path(), "<home>/");
  for (const std::string& line : LinesWith(run.err, ""))
    if (line.find("[SET PREFERENCE]") == std::string::npos) out.log += clean(line) + "\n";
  return out;
}

// Two runs left the same files with the same contents and gave the same messages.
inline void ExpectSameOutcome(const ScriptOutcome& a, const ScriptOutcome& b) {
  EXPECT_EQ(a.exitCode, 0) << a.log;
  EXPECT_EQ(b.exitCode, 0) << b.log;
  EXPECT_EQ(a.evaluations, b.evaluations);
  for (const auto& [name, content] : a.files) {
    const auto it = b.files.find(name);
    if (it == b.files.end()) {
      ADD_FAILURE() << name << " was not written";
      continue;
    }
    EXPECT_TRUE(it->second == content) << name << " differs";
  }
  for (const auto& [name, content] : b.files)
    EXPECT_TRUE(a.files.count(name)) << name << " was written only by the second run";
  EXPECT_EQ(a.log, b.log);
}

}  // namespace analysis_runs
