// Warnings of the evaluation shown once per command, among them the refusal of a solver whose
// entry is not installed.
#include "evaluation/evaluation_steps.h"
#include "evaluation/state.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace evaluation {

namespace {

void ShowOnce(const std::string& text, const char* caption, platform::Icon icon,
              platform::AppWindow* window) {
  if (!TheEvaluationCommandState().shownThisCommand.insert(std::string(caption) + '\n' + text).second)
    return;
  platform::MessageBox(text, caption, platform::Buttons::Ok, icon, window);
}

}  // namespace

void ShowOncePerCommand(const std::string& text, const char* caption, platform::AppWindow* window) {
  ShowOnce(text, caption, platform::Icon::None, window);
}

}  // namespace evaluation
