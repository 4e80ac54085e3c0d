// Warnings of the evaluation shown once per command.
#include "evaluation/evaluation_steps.h"
#include "evaluation/state.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace evaluation {

void ShowOncePerCommand(const std::string& text, const char* caption, TXLAWindow* window) {
  if (!TheEvaluationCommandState().shownThisCommand.insert(std::string(caption) + '\n' + text).second)
    return;
  platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None, window);
}

}  // namespace evaluation

namespace evaluation {

bool SolverNotAvailable(const char* solver, TXLAWindow* window) {
  ShowOncePerCommand(std::string(solver) + ": not available yet", "ATTENTION", window);
  bSimForDistributionError = true;
  BKBINTERRUPT = true;
  return false;
}

}  // namespace evaluation
