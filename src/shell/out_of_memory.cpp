/*
 * Reports a refused allocation as a command failure and a message, falling back to standard error
 * when memory runs out again.
 */
#include "shell/out_of_memory.h"

#include <cstdio>
#include <new>

#include "numeric/messages.h"
#include "platform/command_outcome.h"

const char kOutOfMemoryText[] =
    "not enough memory: the command was ended before it finished (ask for less, or free "
    "memory, and try again)";

void ReportOutOfMemory() {
  try {
    // Recorded before the message, which may itself run out of memory.
    platform::ReportCommandFailure(kOutOfMemoryText);
    ErrorMessage(kOutOfMemoryText, 0);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "velcaro: %s\n", kOutOfMemoryText);
  }
}
