// Runs the built program as a separate process, the way a person runs it from a shell: an
// argument list (no shell), a working folder, standard output and error kept in files.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
  bool started = false;
  int exitCode = -1;  // the exit status; 128 + signal when a signal ended it
  std::string out;    // standard output
  std::string err;    // standard error
};

// Starts program with args in folder (the test's environment, VELCARO_HOME included) and waits
// for it to end.
ProgramRun RunProgramIn(const std::string& program, const std::vector<std::string>& args,
                        const std::string& folder);

}  // namespace testing_support
