/*
 * Turns a slot count of zero in the active fit problem into one information box and a true result.
 */
#include "fit/nothing_floats.h"

#include "fit/fit_problem.h"
#include "platform/services.h"

bool NoParameterFloats(platform::Window* owner, const char* caption) {
  if (ActiveFitProblem().Count() > 0) return false;
  platform::MessageBox(kNoParameterFloats, caption, platform::Buttons::Ok,
                       platform::Icon::Information, owner);
  return true;
}
