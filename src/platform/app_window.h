// The program's main window as the code below the shell sees it: what a window is — the frame
// (menu, client size, title, timers), its painting, menu check marks and updates, the command
// dispatch and the file dialogs. The shell's TXLAWindow implements it; the solvers, records,
// evaluations and fits take an AppWindow* (null where no window exists) and never see the shell.
// The application's commands (configuration reads and saves, model switch, menu commands) are not
// here: experiment/command_window.h declares them for the folders that start them again.
#pragma once
#include <string>

#include "platform/window.h"

// Canvas of the main window's painting: 1400 x 1000 logical units (xyExtentRatio x MaxExtent as
// floats), mapped anisotropically onto the client area. The plots record on their own canvas
// (plot/state.h), whose width is floor of the double product, 1399.
constexpr int kPaintCanvasWidth = 1400;
constexpr int kPaintCanvasHeight = 1000;

namespace platform {

class AppWindow : public Window {
 public:
  // ---- Repaint and menus ----
  virtual void ExPaint() = 0;                // the window painted again now
  virtual void UpdateXPDependentMenu() = 0;  // the menu adapted to the loaded experiments
  virtual void CheckMenuItem(int id, bool checked) = 0;
  // Runs the command of an id as its menu item does; false when the id has no entry.
  virtual bool Find(int commandId) = 0;

  // ---- File dialogs and paths (the shared open-file block of the window) ----
  virtual bool GetAPath(std::string& path, const char* title) = 0;
  virtual bool GetASavePath(char* buffer, int size, const char* title,
                            const char* defaultExtension) = 0;
  virtual bool ValidatePath(std::string& path, bool askUser) = 0;
  // The save dialog started on the path in buffer (its folder and name), captioned title ("select
  // files" when null or empty); the choice replaces it.
  virtual bool SuggestASavePath(char* path, int size, const char* title,
                                const char* defaultExtension) = 0;
};

}  // namespace platform

// Calls on a window that may be null (loaders and solvers run without one in tests and scripts).
// The window as the owner of message boxes and progress lines.
inline platform::Window* AsPlatformWindow(platform::AppWindow* window) { return window; }
// Repaints the window's picture (ExPaint); nothing without a window.
inline void RepaintMainWindow(platform::AppWindow* window) {
  if (window) window->ExPaint();
}
// ValidatePath: true when the file at path exists; otherwise false, or with askUser the user may
// locate it (path then names the file chosen). False without a window.
inline bool ValidateWindowPath(platform::AppWindow* window, std::string& path, bool askUser) {
  return window && window->ValidatePath(path, askUser);
}
