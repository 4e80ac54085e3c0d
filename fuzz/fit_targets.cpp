// Targets of the fits and of a configuration with its companion files: a weight-average s
// isotherm of A + B <-> AB loaded, then the input's answers and fit and statistics commands, and
// a Global Fit at the end; a configuration, its parameter, prior and experiment files read,
// saved, read again and saved again, which must give the same files.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"
#include "model/state.h"
#include "platform/files.h"
#include "shell/main_window.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "targets.h"

namespace fuzz {

namespace {

// The isotherm both targets load: s_w (S) at total concentrations of A (x) and B (2 or 10).
constexpr const char* kSwIsotherm =
    "0.2 2 5.1529\n0.5 2 5.2537\n1.2 2 5.4099\n3 2 5.2159\n8 2 4.5771\n20 2 4.0535\n"
    "0.2 10 5.0628\n0.5 10 5.1232\n1.2 10 5.3095\n3 10 5.5797\n8 10 5.8990\n20 10 5.3817\n";

// Commands a fuzzed fit may give: the parameter, experiment, Lamm and concentration dialogs, the
// optimisers, constraints, runs, fits and the statistics that end within the time limit of an
// input (not the confidence search, Monte-Carlo or annealing, which refit for minutes).
constexpr int kFitCommands[] = {212, 213, 215, 515, 516, 525, 536, 541,
                                543, 587, 588, 589, 590, 591, 711, 818, 882, 959};

bool FitLineAllowed(std::string_view line) {
  if (line.starts_with("answer ") && !line.starts_with("answer files")) return true;
  if (line.starts_with("#")) return true;
  if (!line.starts_with("command ")) return false;
  const std::string_view id = line.substr(8);
  for (int c : kFitCommands)
    if (id == std::to_string(c)) return true;
  return false;
}

// The files of a saved configuration: the configuration, its parameter and its prior file.
std::vector<std::string> SavedFiles(const std::string& path) {
  std::vector<std::string> texts;
  for (const std::string& p : {path, path + "_PAR", path + "_PRIOR"}) {
    std::string bytes;
    platform::ReadFileBytes(p, &bytes);
    texts.push_back(bytes);
  }
  return texts;
}

}  // namespace

void FitAnswers(std::string_view input) {
  const std::string data = InputFile("sw.isotherm", kSwIsotherm);
  // A + B <-> AB (267), the isotherm (735) with its noise and kind; then the input.
  std::string script = "command 267\nanswer files " + data +
                       "\nanswer dialog 471=0.03 737=1 ok\ncommand 735\n";
  std::string_view rest = input;
  while (!rest.empty()) {
    std::string_view line;
    SplitFirstLine(rest, &line, &rest);
    if (FitLineAllowed(line)) script.append(line).push_back('\n');
  }
  script += "command 215\n";
  RunScriptInWindow(script);
  EndInput();
}

// Input: the configuration, then after lines "%%" its parameter file, prior file and experiment
// file (saved as run.velcaro, run.velcaro_PAR, run.velcaro_PRIOR and x.xp beside the isotherm
// sw.isotherm).
void ConfigurationSet(std::string_view input) {
  const char* names[] = {"run.velcaro", "run.velcaro_PAR", "run.velcaro_PRIOR", "x.xp"};
  std::string_view rest = input;
  for (int k = 0; k < 4; ++k) {
    const size_t cut = rest.find("\n%%\n");
    const std::string_view part = cut == std::string_view::npos ? rest : rest.substr(0, cut + 1);
    InputFile(names[k], part);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 4);
  }
  InputFile("sw.isotherm", kSwIsotherm);
  const std::string config = ScratchDir() + "/run.velcaro";
  const std::string saved = ScratchDir() + "/saved.velcaro";
  AllocateExperimentArray();
  {
    TXLAWindow window;
    if (window.ReadConfigFromFile(config.c_str()) && window.SaveConfigToFile(saved.c_str())) {
      const std::vector<std::string> first = SavedFiles(saved);
      // Saved, read and saved again: the same files.
      if (window.ReadConfigFromFile(saved.c_str()) && window.SaveConfigToFile(saved.c_str()) &&
          SavedFiles(saved) != first) {
        std::fprintf(stderr, "configuration set: a second save differs from the first\n");
        std::abort();
      }
    }
  }
  EndInput();
}

}  // namespace fuzz
