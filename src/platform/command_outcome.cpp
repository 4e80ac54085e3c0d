/*
 * Holds one failure and its reason for the whole process under a mutex: a report fills the slot
 * only while it is empty, and taking the failure empties it for the next report.
 */
#include "platform/command_outcome.h"

#include <mutex>

namespace platform {
namespace {

struct Outcome {
  std::mutex mutex;
  bool failed = false;   // a command failed since the last TakeCommandFailure
  std::string why;       // its reason
};

Outcome& TheOutcome() {
  static Outcome o;
  return o;
}

}  // namespace

void ReportCommandFailure(const std::string& why) {
  Outcome& o = TheOutcome();
  std::lock_guard<std::mutex> lock(o.mutex);
  if (o.failed) return;
  o.failed = true;
  o.why = why;
}

bool TakeCommandFailure(std::string* why) {
  Outcome& o = TheOutcome();
  std::lock_guard<std::mutex> lock(o.mutex);
  if (!o.failed) return false;
  // With a null why the failure is still cleared; only its reason is lost.
  if (why) *why = o.why;
  o.failed = false;
  o.why.clear();
  return true;
}

}  // namespace platform
