/*
 * Passes a numbered message on to ErrorMessage only when its number is valid, this object has not
 * shown it yet, the quiet rule allows it and the running fit has not shown it before.
 */
#include "evaluation/alternation_messages.h"

#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "numeric/messages.h"
#include "numeric/state.h"

namespace noise {
namespace {
const char* const kMessages[4] = {
    nullptr,
    "TI-RI iterations for partial boundary noise calculation not converging (1)",
    "diverging TI-RI iterations for partial boundary noise calculation (2)",
    "TI-RI iterations for partial boundary noise calculation not converged (3)",
};
}  // namespace

void AlternationMessages::Show(int number) {
  if (number < 1 || number > 3 || shown_[number]) return;
  if (quiet_ && (BKBINTERRUPT.load() || bInOptimization)) return;
  shown_[number] = true;
  // The exchange tests and sets in one step, so concurrent evaluations show one box.
  if (bInOptimization && pbNoiseMessageShownInFit[number].exchange(true)) return;
  ErrorMessage(kMessages[number], 0);
}

}  // namespace noise
