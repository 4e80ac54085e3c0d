/*
 * Decides, before an allocation is made, whether the request is small enough. A refusal is carried
 * as text, and an empty text means that the request fits. MemoryFits chains the steps: it builds
 * the text, then hands a non-empty one on to be counted, stored in the shared numeric state and
 * shown.
 */
#include "numeric/memory_budget.h"

#include <algorithm>
#include <cmath>

#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/process.h"

double MemoryBudgetBytes() {
  if (MemoryBudgetOverride > 0) return MemoryBudgetOverride;
  return 0.5 * platform::ProcessMemoryRoom().left;
}

std::string MemorySizeText(double bytes) {
  constexpr double kKilo = 1024.0;
  // Written as a negated comparison so that NaN ends here too, along with infinity.
  if (!(bytes < 1e300)) return "more than can be counted";
  // Rounded up, so that 500 bytes read "1 kB" and not "0 kB".
  if (bytes < kKilo * kKilo) return PrintfText("%.0f kB", std::ceil(bytes / kKilo));
  if (bytes < kKilo * kKilo * kKilo) return PrintfText("%.1f MB", bytes / (kKilo * kKilo));
  const double gb = bytes / (kKilo * kKilo * kKilo);
  return gb < 1e6 ? PrintfText("%.1f GB", gb) : PrintfText("%.2g GB", gb);
}

std::string MemoryRefusal(double bytes, const std::string& what, double freedFirst) {
  using Bound = platform::MemoryRoom::Bound;
  platform::MemoryRoom room;
  if (MemoryBudgetOverride > 0) {
    // Doubled because the test below halves the room: an override of 100 bytes admits exactly 100.
    room.limit = room.left = 2 * MemoryBudgetOverride;
  } else {
    room = platform::ProcessMemoryRoom();
  }
  // Released bytes cannot raise the room above the limit itself.
  if (freedFirst > 0) room.left = std::min(room.limit, room.left + freedFirst);
  if (bytes <= 0.5 * room.left) return "";
  const std::string need = what + " would need " + MemorySizeText(bytes) + " of memory, ";
  if (room.bound == Bound::Machine)
    return need + "more than half of this computer's " + MemorySizeText(room.limit);
  const char* limit = room.bound == Bound::AddressSpace ? "address-space limit (ulimit -v)"
                                                        : "data-size limit (ulimit -d)";
  return need + "more than half of the " + MemorySizeText(room.left) + " that this process's " +
         limit + " of " + MemorySizeText(room.limit) + " leaves it";
}

void RefuseForMemory(const std::string& refusal) {
  ++MemoryRefusalCount;
  LastMemoryRefusal = refusal;
  ErrorMessageOnce(refusal);
}

bool MemoryFits(double bytes, const std::string& what) {
  const std::string refusal = MemoryRefusal(bytes, what);
  if (refusal.empty()) return true;
  RefuseForMemory(refusal);
  return false;
}

bool RoomForAnotherThread() {
  const platform::MemoryRoom room = platform::ProcessMemoryRoom();
  if (room.bound == platform::MemoryRoom::Bound::Machine) return true;
  // With a limit of 4 GB, 2.5 GB left and a stack of 8 MB, the thread may start; with 2 GB left it
  // may not.
  return room.left - platform::ThreadStackBytes() >= 0.5 * room.limit;
}
