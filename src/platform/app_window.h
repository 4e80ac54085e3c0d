// The program's main window as the code below the shell sees it: the frame window (menu, client
// size, title) and the few calls that code makes on it — a repaint, a menu check mark, a file
// dialog, a command it starts again. The shell's TXLAWindow implements them; the solvers, records,
// evaluations and fits take an AppWindow* (null where no window exists) and never see the shell.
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
  // The parameter display of the window drawn again (dialogs/parameter_display.h).
  virtual void ShowParameterInfo() = 0;

  // ---- File dialogs and paths (the shared open-file block of the window) ----
  virtual bool GetAPath(std::string& path, const char* title) = 0;
  virtual bool GetASavePath(char* buffer, int size, const char* title,
                            const char* defaultExtension) = 0;
  virtual bool ValidatePath(std::string& path, bool askUser) = 0;
  // The save dialog started on the path in buffer (its folder and name), captioned title ("select
  // files" when null or empty); the choice replaces it.
  virtual bool SuggestASavePath(char* path, int size, const char* title,
                                const char* defaultExtension) = 0;

  // ---- Configuration ----
  virtual void ConfigUnknown() = 0;  // changed since last saved or read
  virtual void TmpUpateConfig() = 0;  // the backup copy during fits
  virtual bool ReadConfigFromFile(const char* path) = 0;
  virtual bool DeepCopyConfig(const char* path) = 0;
  // The configuration written at path with every experiment saved beside it under a new name.
  virtual bool DeepSaveConfig(const char* path) = 0;
  virtual void CmUpdateConfig() = 0;  // command 819: the current configuration saved again
  virtual void MakeConfigCurrent(const std::string& path) = 0;
  virtual bool ReadGlobalParams(const char* filename, bool withwarning) = 0;
  virtual bool SetDefaultModel(int key) = 0;

  // ---- Commands that code below the shell starts again ----
  virtual void CmFitParams() = 0;
  virtual void CmModifyExperiment(int x) = 0;
  virtual void CmDataRange() = 0;
  virtual void CmSimulate() = 0;
  virtual void CmConstraintsReset() = 0;
  virtual void CmGMMMGroupExperiments() = 0;
  virtual void CmGMMMUngroupExperiments() = 0;
  virtual void CmVisualizeSpecies() = 0;
  // The concentration entry and link buttons.
  virtual void CmShowConcLinkButtons() = 0;
  virtual void DisplayConcLinkButtons() = 0;
  virtual void ConcLinkButtonsKill() = 0;
  virtual void ConcLinkCancelEv() = 0;
  // The prompts of the loading concentrations of experiment xp and their links
  // (dialogs/concentration_links.h, InitializeSedEqABC).
  virtual void AskLoadingConcentrations(int xp) = 0;

  bool bModifiedExperiments = false;  // set by the parameter and constraint dialogs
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
