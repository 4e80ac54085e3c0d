#include "lamm/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "numeric/messages.h"

std::string LammFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (n > 0) {
    text.resize(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(n));
  }
  va_end(args);
  return text;
}

bool WriteDebugLog(const std::string& path, const char* mode, const std::string& line) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  FILE* f = std::fopen(path.c_str(), mode);
  if (!f) {
    ErrorMessage(LammFormat("\n\aAttention: could not open %s to write debugging info", path.c_str()),
                 0);
    return false;
  }
  std::fputs(line.c_str(), f);
  std::fflush(f);
  std::fclose(f);
  return true;
}
