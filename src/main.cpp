// VELCARO entry point. On a desktop (a display can be reached, and neither --headless, --script,
// --help nor --version is given) the program runs in the desktop window; otherwise headless.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/process.h"
#include "shell/app_main.h"

#ifdef VELCARO_WITH_QT
#include "platform/qt/desktop.h"
#endif

namespace {

// The address space that one arena of the C allocator reserves as a thread first allocates
// (64 MB on 64-bit Linux), whether it is used or not.
constexpr double kArenaBytes = 64.0 * 1024 * 1024;

// Under an address-space limit (ulimit -v), arenas made by many worker threads would take much
// of the limit before anything is computed: they are capped at an eighth of it (at least one).
void CapAllocatorArenas() {
  const double limit = platform::AddressSpaceLimitBytes();
  if (limit <= 0) return;
  const double arenas = std::clamp(limit / (8 * kArenaBytes), 1.0, 1024.0);
  mallopt(M_ARENA_MAX, static_cast<int>(arenas));
}

int Run(int argc, char** argv) {
#ifdef VELCARO_WITH_QT
  if (!RunsWithoutDesktop(argc, argv) && platform::DesktopDisplayAvailable()) {
    platform::StartDesktop(argc, argv);  // takes the toolkit's own options out of argv
    int code = VelcaroMain(argc, argv);
    platform::StopDesktop();
    return code;
  }
#endif
  return VelcaroMain(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  CapAllocatorArenas();
  // Commands and script lines report a refused allocation themselves; one outside them (while
  // the program starts or ends) ends the program with a message instead of an abort.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("velcaro: not enough memory: the program ends\n", stderr);
    return 1;
  }
}
