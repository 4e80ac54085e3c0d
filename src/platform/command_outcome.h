// The outcome of the command being done: a handler that refuses (after its own message) reports
// why, so that a script stops at the line that asked instead of going on with what the refusal
// left. The desktop ignores it; the script driver takes it after each line.
#pragma once
#include <string>

namespace platform {

// Records that the current command failed (the first reason of a line is kept).
void ReportCommandFailure(const std::string& why);
// The failure recorded since the last call, cleared; false when none.
bool TakeCommandFailure(std::string* why);

}  // namespace platform
