// The Qt application object of the desktop backend. Qt sets the process locale from the
// environment when it starts; numbers in the system's files always use the C locale, so the
// numeric category is set back to "C" at once.
#pragma once
#include <QApplication>

namespace platform {

// The application, created on first call (with the program name as its only argument when
// argc/argv are not given; argc must outlive it).
QApplication* EnsureApplication(int* argc = nullptr, char** argv = nullptr);
// Deletes the application (every widget must be gone).
void DestroyApplication();

}  // namespace platform
