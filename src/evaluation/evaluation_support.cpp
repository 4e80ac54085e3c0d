// Small services of the evaluation steps: its message boxes and the experiment links.
#include "evaluation/evaluation_steps.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace evaluation {

void Refuse(const CExperiment& x, const char* text, platform::AppWindow* window) {
  std::string message = text;
  // Only the first "%d" is replaced, and a text without one is shown unchanged. The caller must
  // still return false itself.
  if (const size_t at = message.find("%d"); at != std::string::npos)
    message.replace(at, 2, std::to_string(x.iExperimentNumber));
  platform::MessageBox(message, "", platform::Buttons::Ok, platform::Icon::None, window);
}

// Any answer other than Yes counts as no.
bool AskYesNo(const std::string& text, const char* caption, platform::AppWindow* window) {
  return platform::MessageBox(text, caption, platform::Buttons::YesNo, platform::Icon::None,
                              window) == platform::Answer::Yes;
}

CExperiment* LinkedExperiment(const std::vector<int>& link, CExperiment* x) {
  const int own = x->iExperimentNumber;
  // An experiment that is not the one held in its own numbered slot does not follow links and gets
  // itself back. The link entry is therefore read only for experiments found in their slot.
  if (ExperimentInSlot(own) != x) return x;
  return ExperimentInSlot(LinkedSlot(link, own));
}

}  // namespace evaluation
