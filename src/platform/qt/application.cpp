/*
 * Owns the single Qt application object and ties its lifetime to the installed backend. Starting
 * creates the application before the backend; stopping goes in reverse, so windows close while the
 * application still exists.
 */
#include "platform/qt/application.h"

#include <clocale>
#include <cstdlib>
#include <memory>

#include "platform/headless.h"
#include "platform/qt/desktop.h"
#include "platform/qt/qt_backend.h"

namespace platform {

namespace {
// Static because QApplication keeps referring to argc and argv for as long as it lives.
int g_default_argc = 1;
char g_program_name[] = "velcaro";
char* g_default_argv[] = {g_program_name, nullptr};
QApplication* g_app = nullptr;

// A variable set to an empty string counts as unset.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

QApplication* EnsureApplication(int* argc, char** argv) {
  if (!g_app) {
    if (!argc || !argv) {
      argc = &g_default_argc;
      argv = g_default_argv;
    }
    g_app = new QApplication(*argc, argv);
    QApplication::setApplicationName("VELCARO Analysis");
    // Qt has just applied the user's locale; numbers are read and written in the C locale.
    std::setlocale(LC_NUMERIC, "C");
  }
  return g_app;
}

void DestroyApplication() {
  delete g_app;
  g_app = nullptr;
}

bool DesktopDisplayAvailable() {
  return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
}

void StartDesktop(int& argc, char** argv) {
  EnsureApplication(&argc, argv);
  InstallBackend(std::make_unique<QtBackend>());
}

void StopDesktop() {
  InstallHeadless();
  DestroyApplication();
}

}  // namespace platform
