/*
 * Turns the record of a weight search that ended short of its target into one text and queues it
 * for the end of the command. All three message calls use the same kind, so a new run can show
 * what still waits before it replaces the result, or drop it when its own result is refused.
 */
#include "distribution/search_stop.h"

#include <cmath>

#include "numeric/printf_text.h"
#include "platform/work_messages.h"

const char* const kStoppedSearchKind = "stopped weight search";

namespace {
// The smallest level that "%f" shows as more than 0.000000.
constexpr double kSmallestShownLevel = 0.0000005;

std::string TargetText(double target) {
  return target > 1 ? PrintfText("the chi-square ratio set (%f)", target)
                    : PrintfText("the confidence level set (P = %f)", target);
}
}  // namespace

std::string StoppedWeightSearchText(const StoppedWeightSearch& stop) {
  // A target above 1 is a ratio and cannot be compared with the level reached. With target 0.7 and
  // precision 0.02, a reached level of 0.69 is near and 0.67 is not. The comparison is strict, so
  // the default precision 0 makes nothing near, not even an exact hit.
  const bool near = stop.target <= 1 && std::fabs(stop.reached - stop.target) < stop.precision;
  const std::string tail =
      (near ? PrintfText(", within %g of ", stop.precision) : std::string(", not at ")) +
      TargetText(stop.target) + (stop.details.empty() ? "" : "; " + stop.details);
  // The name goes in as an argument and the details are appended, so a percent sign in either is
  // not read as a format.
  if (stop.reached >= kSmallestShownLevel)
    return PrintfText("caught in local minimum or user interrupt at P = %f\n", stop.reached) +
           (stop.byKey ? "user interrupt: the regularization search was stopped"
                       : "no better regularization weight was found") +
           PrintfText(": %s at P = %f stands", stop.what.c_str(), stop.reached) + tail;
  return (stop.byKey ? "user interrupt: the regularization search was stopped before "
                     : "caught in local minimum: no better regularization weight was found "
                       "before ") +
         stop.what + " reached a confidence level: it stands at the weight reached" + tail;
}

void SayStoppedWeightSearch(const StoppedWeightSearch& stop) {
  platform::MessageBoxAfterWork(StoppedWeightSearchText(stop), "ATTENTION", platform::Icon::None,
                                kStoppedSearchKind);
}

void SayStoppedWeightSearchesNow() { platform::ShowMessagesAfterWorkNow(kStoppedSearchKind); }

void ForgetStoppedWeightSearches() { platform::DropMessagesAfterWork(kStoppedSearchKind); }
