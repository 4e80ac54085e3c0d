// The messages of a model's parameter dialog on a count, an order or a step out of range.
#include <cstdio>
#include <string>

#include "dialogs/model_branches.h"

std::string CountError(const char* what, double v, double lo) {
  if (v >= lo) return "";
  char text[200];
  std::snprintf(text, sizeof text, "Invalid Entry: %s must be at least %g", what, lo);
  return text;
}

std::string OrderError(const char* minName, double lo, const char* maxName, double hi) {
  if (lo <= hi) return "";
  char text[200];
  std::snprintf(text, sizeof text, "Invalid Entry: %s must not exceed %s", minName, maxName);
  return text;
}

std::string StepError(const char* what, double v) {
  if (v > 0) return "";
  char text[200];
  std::snprintf(text, sizeof text, "Invalid Entry: %s must be above 0", what);
  return text;
}
