// The memory estimate that every large allocation is checked against before it is made: at most
// half of the machine's physical memory. Sizes are estimated in double, so that no count of an
// absurd request wraps around.
#pragma once
#include <string>

// The largest number of bytes one computation may ask for (half the physical memory, or the
// tests' MemoryBudgetOverride when that is above 0).
double MemoryBudgetBytes();
// A size for people: "512 kB", "7.8 GB", "4.4e+07 GB".
std::string MemorySizeText(double bytes);
// "" when bytes fit the budget; else the refusal, naming the size:
// "<what> would need 7.8 GB of memory, more than half of this computer's 23.5 GB".
std::string MemoryRefusal(double bytes, const std::string& what);
// True when bytes fit; else shows the refusal (once per command) and returns false.
bool MemoryFits(double bytes, const std::string& what);
