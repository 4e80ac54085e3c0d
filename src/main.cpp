// VELCARO entry point. On a desktop (a display can be reached, and neither --headless nor
// --script is given) the program runs in the desktop window; otherwise headless.
#include <cstring>

#include "shell/app_main.h"

#ifdef VELCARO_WITH_QT
#include "platform/qt/desktop.h"

namespace {

bool HasOption(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], option) == 0) return true;
  return false;
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef VELCARO_WITH_QT
  const bool headless = HasOption(argc, argv, "--headless") || HasOption(argc, argv, "--script");
  if (!headless && platform::DesktopDisplayAvailable()) {
    platform::StartDesktop(argc, argv);  // takes the toolkit's own options out of argv
    int code = VelcaroMain(argc, argv);
    platform::StopDesktop();
    return code;
  }
#endif
  return VelcaroMain(argc, argv);
}
