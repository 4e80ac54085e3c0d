#include "numeric/memory_budget.h"

#include <cmath>

#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/process.h"

double MemoryBudgetBytes() {
  if (MemoryBudgetOverride > 0) return MemoryBudgetOverride;
  return 0.5 * platform::PhysicalMemoryBytes();
}

std::string MemorySizeText(double bytes) {
  constexpr double kKilo = 1024.0;
  if (!(bytes < 1e300)) return "more than can be counted";
  if (bytes < kKilo * kKilo) return PrintfText("%.0f kB", std::ceil(bytes / kKilo));
  if (bytes < kKilo * kKilo * kKilo) return PrintfText("%.1f MB", bytes / (kKilo * kKilo));
  const double gb = bytes / (kKilo * kKilo * kKilo);
  return gb < 1e6 ? PrintfText("%.1f GB", gb) : PrintfText("%.2g GB", gb);
}

std::string MemoryRefusal(double bytes, const std::string& what) {
  const double budget = MemoryBudgetBytes();
  if (bytes <= budget) return "";
  return what + " would need " + MemorySizeText(bytes) + " of memory, more than half of this " +
         "computer's " + MemorySizeText(2 * budget);
}

bool MemoryFits(double bytes, const std::string& what) {
  const std::string refusal = MemoryRefusal(bytes, what);
  if (refusal.empty()) return true;
  ErrorMessageOnce(refusal);
  return false;
}
