// Starting and ending the desktop user interface, without Qt in the interface so that the
// program's entry needs no Qt headers.
#pragma once

namespace platform {

// True when a display can be reached: DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set.
bool DesktopDisplayAvailable();
// Creates the application (see application.h) and installs the desktop backend; the calling
// thread becomes the window thread. argc must outlive the desktop.
void StartDesktop(int& argc, char** argv);
// Puts a headless backend back (closing every window) and ends the application.
void StopDesktop();

}  // namespace platform
