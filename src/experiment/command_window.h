// The main window as the application's commands: what code below the shell starts on it again (a
// configuration read or save, a model switch, a command of the menus, the concentration-link
// buttons). The shell's TXLAWindow implements it; platform::AppWindow beneath holds only what a
// window is. Declared here because the lowest caller is the experiment file reader (a titration
// without cell concentrations sets the data range again); every folder from here up calls it.
// Code below the shell keeps the platform::AppWindow* it is given (null where no window runs, in
// tests and scripts) and reaches the commands through Commands(window), null where there are none.
#pragma once
#include <string>

#include "platform/app_window.h"

class CommandWindow : public platform::AppWindow {
 public:
  // ---- Configuration ----
  virtual void ConfigUnknown() = 0;   // changed since last saved or read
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
  // The parameter display of the window drawn again (dialogs/parameter_display.h).
  virtual void ShowParameterInfo() = 0;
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

// The commands of a window: null without a window, or for a window that has none.
inline CommandWindow* Commands(platform::AppWindow* window) {
  return dynamic_cast<CommandWindow*>(window);
}
