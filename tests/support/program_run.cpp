/*
 * Spawns a program with standard output and error sent to two files in the working folder, waits
 * for its end, then reads the files into the result and removes them. Runs that share a folder
 * share those files too, so they must follow one another.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/testing.h"

extern char** environ;

namespace testing_support {

ProgramRun RunProgramIn(const std::string& program, const std::vector<std::string>& args,
                        const std::string& folder) {
  ProgramRun run;
  const std::string outFile = (std::filesystem::path(folder) / ".run_stdout").string();
  const std::string errFile = (std::filesystem::path(folder) / ".run_stderr").string();
  std::vector<char*> argv;
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers lead into the strings of all, so all must be complete before this loop and
  // outlive the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  run.started = true;
  int status = 0;
  // A signal caught by the caller can interrupt the wait, which is then repeated so that status
  // gets filled.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by signal 9 gives 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFile(outFile);
  run.err = ReadFile(errFile);
  std::error_code ec;
  std::filesystem::remove(outFile, ec);
  std::filesystem::remove(errFile, ec);
  return run;
}

}  // namespace testing_support
