// VELCARO entry point. On a desktop (a display can be reached, and neither --headless, --script,
// --help nor --version is given) the program runs in the desktop window; otherwise headless.
#include "shell/app_main.h"

#ifdef VELCARO_WITH_QT
#include "platform/qt/desktop.h"
#endif

int main(int argc, char** argv) {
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
