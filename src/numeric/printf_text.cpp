/*
 * Formats in two passes, one to measure and one to write; a formatting error gives an empty
 * string.
 */
#include "numeric/printf_text.h"

#include <cstdio>

std::string PrintfTextV(const char* format, va_list args) {
  va_list copy;
  // Measuring uses up its va_list, so args itself is kept for the writing pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

std::string PrintfText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = PrintfTextV(format, args);
  va_end(args);
  return text;
}
