// Starting other programs from an argument list, never through a shell.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Starts program (a path, or a name looked up in PATH) with args. With wait, blocks until it
// ends and stores its exit code. False when it could not be started.
bool RunProgram(const std::string& program, const std::vector<std::string>& args, bool wait,
                int* exitCode = nullptr);
// The full path of a program found in PATH, or empty.
std::string FindProgram(const std::string& name);
// The machine's physical memory in bytes (1e18 when it cannot be read).
double PhysicalMemoryBytes();

}  // namespace platform
