// The frame every fuzz target runs in: a table of targets (each takes the bytes of one input),
// fresh program state and a headless backend per input, and a scratch folder for the readers
// that take a path.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

using TargetFn = void (*)(std::string_view input);

struct Target {
  const char* name;
  TargetFn run;
};

std::span<const Target> Targets();
const Target* FindTarget(std::string_view name);

// Fresh state for one input: a new headless backend, an empty message queue, every subsystem
// reset, the program folder (VELCARO_HOME) and the scratch folder in place.
void BeginInput();
// Releases what an input left in the experiment set.
void EndInput();
// Writes bytes into the scratch folder under name; its path.
std::string InputFile(const std::string& name, std::string_view bytes);
// The scratch folder, without a trailing separator.
const std::string& ScratchDir();

// Runs a script in a main window set up as the program's own.
void RunScriptInWindow(const std::string& script);

// A velocity scan of 12 points (cell 1, 50000 rpm, 6.02 to 7.01 cm) at time t (s): a boundary
// step from 0 to plateau that moves out with time.
std::string VelocityScanText(int t, double plateau);

// Stops the process with what went wrong on standard error (the fuzzer keeps the input).
[[noreturn]] void Fail(const char* what);

// The first line of an input (without its line end) and the rest after it.
void SplitFirstLine(std::string_view input, std::string_view* first, std::string_view* rest);

}  // namespace fuzz
