/*
 * Opens, writes, flushes and closes the log on each call, so no handle stays open between lines.
 */
#include "lamm/text_format.h"
#include "numeric/printf_text.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "numeric/messages.h"

bool WriteDebugLog(const std::string& path, const char* mode, const std::string& line) {
  std::error_code ec;
  // A failure stays unread in ec: the fopen below decides whether logging works.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  FILE* f = std::fopen(path.c_str(), mode);
  if (!f) {
    ErrorMessage(
        PrintfText("\n\aAttention: could not open %s to write debugging info", path.c_str()), 0);
    return false;
  }
  std::fputs(line.c_str(), f);
  std::fflush(f);
  std::fclose(f);
  return true;
}
