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

// The memory this process may still take, by what bounds it: the machine's memory, or a limit
// of the process (ulimit -v, ulimit -d) less what the process already maps. Where a limit
// applies, its room counts: reserved address space (thread stacks, allocator arenas) uses it up
// even before it is touched.
struct MemoryRoom {
  enum class Bound { Machine, AddressSpace, DataSize };
  Bound bound = Bound::Machine;
  double limit = 0;  // bytes: the machine's memory, or the limit of the process
  double left = 0;   // bytes: the machine's memory, or what the limit leaves of it (at least 0)
};
// The tightest of the machine's memory (counted whole) and each limit's room (counted as left).
// Half of the room is what one computation may ask for (numeric/memory_budget.h).
MemoryRoom ProcessMemoryRoom();
// The address-space limit of the process in bytes (0: none).
double AddressSpaceLimitBytes();
// Under an address-space limit, caps the arenas of the C allocator at an eighth of the limit
// (at least one): each arena reserves 64 MB of address space as a thread first allocates, so
// that many worker threads would otherwise take much of the limit before anything is computed.
// Nothing without a limit. Called as the program starts, before any thread.
void CapAllocatorArenas();
// The stack a new thread reserves, in bytes.
double ThreadStackBytes();

}  // namespace platform
