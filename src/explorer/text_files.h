// The explorers' text outputs: a file written through a temporary name by a callback, and the
// message of a file that cannot be written.
#pragma once
#include <cstdio>
#include <string>

#include "numeric/messages.h"
#include "platform/files.h"

// Writes path with lines(FILE*); false after "Attention: could not open %s" when it cannot be
// opened or written (an earlier file stays as it was).
template <class Lines>
bool WriteTextFileOrWarn(const std::string& path, Lines lines) {
  platform::SafeFile f;
  FILE* out = f.Open(path);
  if (out) lines(out);
  if (!out || !f.Commit()) {
    ErrorMessage("\n\aAttention: could not open " + path, 0);
    return false;
  }
  return true;
}
