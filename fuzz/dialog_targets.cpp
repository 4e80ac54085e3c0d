// Target of the distribution models' dialogs, answered at random as a user might: three short
// velocity scans loaded, then the input's lines, of which the answers and the commands of the
// distribution models (the models, their parameter dialog, the regularisation switches) are
// taken. Every refused value must leave the settings as they were, and no value may make the
// program allocate beyond its memory estimate or crash.
#include <cstdio>
#include <string>

#include "harness.h"
#include "platform/headless.h"
#include "targets.h"

namespace fuzz {

namespace {

// c(s) (520), the two-dimensional grids (527, 529, 544), the discrete distribution (513), the
// hybrid models (549, 348), multi-wavelength (739) and fluorescence (1022); their Global
// Parameters dialog (212); no, maximum-entropy and Tikhonov-Phillips regularisation (542, 295,
// 294).
constexpr int kDialogCommands[] = {212, 294, 295, 348, 513, 520, 527, 529, 542, 544, 549, 739, 1022};

bool DialogLineAllowed(std::string_view line) {
  if (line.starts_with("answer ") && !line.starts_with("answer files")) return true;
  if (!line.starts_with("command ")) return false;
  const std::string_view id = line.substr(8);
  for (int c : kDialogCommands)
    if (id == std::to_string(c)) return true;
  return false;
}

}  // namespace

void DistributionDialogs(std::string_view input) {
  std::string script = "answer files";
  for (int k = 1; k <= 3; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.RA1", k);
    script += " " + InputFile(name, VelocityScanText(600 * k, 0.5));
  }
  script += "\nanswer text 1\nanswer dialog 471=0.005 469=6.0 470=7.2 ok\ncommand 200\n";
  std::string_view rest = input;
  while (!rest.empty()) {
    std::string_view line;
    SplitFirstLine(rest, &line, &rest);
    if (DialogLineAllowed(line)) script.append(line).push_back('\n');
  }
  // As the headless program runs a script: drawing is done and dropped.
  if (platform::HeadlessBackend* ui = platform::Headless()) ui->KeepRecords(false);
  RunScriptInWindow(script);
  EndInput();
}

}  // namespace fuzz
