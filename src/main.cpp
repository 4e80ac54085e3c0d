// VELCARO entry point. On a desktop (a display can be reached, and neither --headless, --script,
// --help nor --version is given) the program runs in the desktop window; otherwise headless.
#include <cstdio>
#include <new>

#include "platform/process.h"
#include "shell/app_main.h"

#ifdef VELCARO_WITH_QT
#include "platform/qt/desktop.h"
#endif

namespace {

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
  platform::CapAllocatorArenas();
  // Commands and script lines report a refused allocation themselves; one outside them (while
  // the program starts or ends) ends the program with a message instead of an abort.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("velcaro: not enough memory: the program ends\n", stderr);
    return 1;
  }
}
