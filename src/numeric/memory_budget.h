// The memory estimate that every large allocation is checked against before it is made: at most
// half of the memory this process may still take — half of the machine's physical memory, or,
// where a limit of the process (ulimit -v, ulimit -d) leaves less, half of what that limit
// leaves. Sizes are estimated in double, so that no count of an absurd request wraps around.
#pragma once
#include <string>

// The largest number of bytes one computation may ask for (half the room above, or the tests'
// MemoryBudgetOverride when that is above 0).
double MemoryBudgetBytes();
// A size for people: "512 kB", "7.8 GB", "4.4e+07 GB".
std::string MemorySizeText(double bytes);
// "" when bytes fit the budget; else the refusal, naming the size and the bound that applies:
// "<what> would need 7.8 GB of memory, more than half of this computer's 23.5 GB", or
// "... more than half of the 3.9 GB that this process's address-space limit (ulimit -v) of
// 4.0 GB leaves it". `freedFirst`: bytes the request releases before it allocates (a result it
// replaces), counted as room left.
std::string MemoryRefusal(double bytes, const std::string& what, double freedFirst = 0);
// Shows a refusal (once per command) and counts it (MemoryRefusalCount, LastMemoryRefusal).
void RefuseForMemory(const std::string& refusal);
// True when bytes fit; else refuses (RefuseForMemory) and returns false.
bool MemoryFits(double bytes, const std::string& what);
// Whether one more worker thread may reserve its stack: always where only the machine's memory
// bounds the process (a stack takes memory only as it is used); under a limit of the process,
// only while the stack leaves at least half of the limit to the computation itself.
bool RoomForAnotherThread();
