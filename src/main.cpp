// VELCARO entry point. The application shell is not built yet: headless (with --headless, or
// when no display can be reached) the program says so and ends; on a desktop it shows an empty
// main window with a Help menu until the user closes it.
#include <cstdio>
#include <cstring>

#ifdef VELCARO_WITH_QT
#include "platform/backend.h"
#include "platform/message_loop.h"
#include "platform/qt/desktop.h"
#include "platform/services.h"
#include "platform/window.h"
#endif

namespace {

constexpr const char* kNotYet = "VELCARO Analysis: the main window is not available yet in this build";

#ifdef VELCARO_WITH_QT
constexpr int kCmHelpAbout = 221;
constexpr const char* kPlaceholderMenu = "popup \"&Help\"\n  221 \"About\"\n";

// The main window until the shell exists: a title, the Help menu and an empty client area.
class PlaceholderWindow : public platform::Window {
 public:
  PlaceholderWindow() {
    SetTitle("VELCARO Analysis");
    menu.Parse(kPlaceholderMenu);
  }
  void Dispatch(const platform::Message& m) override {
    if (m.type == platform::MsgType::Command && m.key == kCmHelpAbout)
      platform::MessageBox(std::string(kNotYet) + ".", "About", platform::Buttons::Ok,
                           platform::Icon::Information, this);
  }
};

int RunDesktop(int& argc, char** argv) {
  platform::StartDesktop(argc, argv);
  int code = 0;
  {
    PlaceholderWindow window;
    platform::GetBackend().ShowWindow(window);
    code = platform::RunMessageLoop();
  }
  platform::StopDesktop();
  return code < 0 ? 0 : code;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
#ifdef VELCARO_WITH_QT
  if (!headless && platform::DesktopDisplayAvailable()) return RunDesktop(argc, argv);
#endif
  std::printf("%s%s.\n", kNotYet, headless ? " (headless mode)" : "");
  return 0;
}
