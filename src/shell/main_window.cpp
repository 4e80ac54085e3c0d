// The main window: construction, set-up, message dispatch through the response table, the edition
// switch, exit, the help commands and the print commands (printing is disabled: they say so).
//
// Closing the window through its frame (MsgType::Close) asks the exit command's questions and frees
// the data before the program ends, so unsaved work is never lost silently.
#include "shell/main_window.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "evaluation/state.h"
#include "experiment/loaded_files.h"
#include "experiment/state.h"
#include "explorer/generate.h"
#include "dialogs/parameter_display.h"
#include "fit/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "numeric/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/sounds.h"
#include "platform/command_outcome.h"
#include "platform/message_loop.h"
#include "platform/process.h"
#include "platform/services.h"
#include "platform/work_messages.h"
#include "plot/controls_state.h"
#include "plot/state.h"
#include "shell/app_main.h"
#include "shell/command_table.h"
#include "shell/menus.h"
#include "shell/out_of_memory.h"
#include "shell/open_file_filters.h"
#include "shell/paths.h"
#include "shell/preferences.h"
#include "shell/state.h"

TXLAWindow::TXLAWindow() {
  F1Pressed = false;
  HoldDC = nullptr;
  RButtonDown = false;
  // The window starts with the second edition's menu and accelerators (rOZUROVIVU = 1).
  SetTitle("Zizuv Analysis");
  LoadEditionMenu(1);
  OpenFileName.spec.title = "select files";
  OpenFileName.spec.initialDir = "";
  OpenFileName.spec.defaultExt = "*";
  OpenFileName.spec.multiSelect = true;
  LoadFilters(SEDVELOCITY, &OpenFileName.spec.filters);
  // The save dialogs name the measured data a chosen file holds.
  platform::SetHeldDataTeller(loaded_files::HeldDataNote);
}

TXLAWindow::TXLAWindow(platform::Window* /*parent*/, const char* /*title*/) : TXLAWindow() {
  IniAllData();
}

TXLAWindow::~TXLAWindow() {
  if (pMainWindow == this) pMainWindow = nullptr;
  delete HoldDC;  // a right drag still under way
}

void TXLAWindow::LoadEditionMenu(int edition) {
  menu = LoadMenuResource(edition == 0 ? kMainMenu : kSecondEditionMenu);
  accelerators = LoadAcceleratorResource(edition == 0 ? kMainAccelerators : kSecondAccelerators);
  MenuChanged();
}

void TXLAWindow::SetupWindow() {
  SyncCheckMarks();
  IniSoundFiles();
  PlaySoundHi();
  UpdateXPDependentMenu();
  // The request for a high process priority is not made: it is refused without privileges and
  // would only slow the other programs of the user.
}

bool TXLAWindow::Find(int commandId) {
  const CommandEntry* e = FindCommand(commandId);
  if (!e) return false;
  ResetEvaluationCommandWarnings();
  ResetOncePerCommandMessages();
  // What the work leaves to say after it (a key that stopped it, a search that ended before its
  // target) stands over the picture the command has asked for, painted anew.
  platform::CommandWork work(this);
  if (e->handler) (this->*(e->handler))();
  return true;
}

void TXLAWindow::Dispatch(const platform::Message& m) {
  using platform::MsgType;
  // An allocation that the system refuses (the standard library's std::bad_alloc; the program
  // throws nothing of its own) ends the message's work, not the program: it is reported once
  // and a generation that the message began is abandoned, so that no half-made template stays.
  const bool generating = GenerationPending();
  try {
    switch (m.type) {
      case MsgType::Command:
        Find(m.key);
        return;
      case MsgType::Paint: {
        std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*this);
        platform::Size s = ClientSize();
        Paint(*dc, true, platform::Rect{0, 0, s.cx, s.cy});
        return;
      }
      case MsgType::Size:
        if (m.x > 0 && m.y > 0) SetClientSize({m.x, m.y});
        EvSize();
        return;
      case MsgType::Close:
        EvClose();
        return;
      default:
        break;
    }
    if (const MessageEntry* e = FindMessage(m.type))
      if (e->handler) (this->*(e->handler))(m);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    if (!generating && GenerationPending()) FinishWithoutSimulations(this);
  }
}

void TXLAWindow::ExPaint() { Invalidate(true); }

void TXLAWindow::EvSize() {
  // The picture made again at the new size holds what it held: the parameter texts too.
  if (bParameterTextsShown) bWithSSROutput = true;
  Invalidate(true);
}

void TXLAWindow::EvClose() { CmExxit(); }

void TXLAWindow::EraseAdHocPlot() {
  pCAdHocPlot = nullptr;
  pAdHocPlot = nullptr;
  bDontEraseAdHocPlot = false;
}


void TXLAWindow::ShowParameterInfo() { DisplayInfo(this); }


void TXLAWindow::CmVODI() {
  if (rOZUROVIVU == 0) {
    rOZUROVIVU = 1;
    LoadEditionMenu(1);
  } else {
    rOZUROVIVU = 0;
    LoadEditionMenu(0);
  }
  // A fresh menu resource holds none of the run-time items: their flags follow the menu shown,
  // and the main menu gets the items of the loaded experiments again. The resource's check marks
  // are replaced by the state they stand for.
  ClearRunTimeMenuFlags();
  if (rOZUROVIVU == 0) UpdateXPDependentMenu();
  SyncCheckMarks();
}

void TXLAWindow::CmExxit() {
  if (GetNExpAllocated() > 0) {
    if (platform::MessageBox("save all data sets with current parameters?", "ATTENTION",
                             platform::Buttons::YesNo, platform::Icon::Question,
                             this) == platform::Answer::Yes)
      CmSaveAll();
    if (bShouldSaveGlobal && CanSaveGlobalParams() &&
        platform::MessageBox("save current global parameters?", "ATTENTION",
                             platform::Buttons::YesNo, platform::Icon::Question,
                             this) == platform::Answer::Yes)
      CmSaveGlobalParams();
  }
  RemoveIterationVectors();
  RemoveAllData();
  RemoveUnneededClipboardCopy();
  Post(platform::QuitMsg(0));
  PlaySoundBye();
}

void TXLAWindow::CmTest() {
  CmCMCMConditionCalculator();
  bMonoChromSimulationMode = !bMonoChromSimulationMode;
}

void TXLAWindow::CmHowHelp() {
  const std::string address = HelpAddress();
  std::string text = "On-line help is available at " + address + "\nConnect?";
  if (platform::MessageBox(text, "HELP", platform::Buttons::YesNo, platform::Icon::Question,
                           this) != platform::Answer::Yes)
    return;
  // The desktop's viewer for the address opens it; when none can, the address is shown again.
  if (!platform::OpenUrl(address))
    platform::MessageBox("no program could be started to show " + address, "HELP",
                         platform::Buttons::Ok, platform::Icon::Information, this);
}

void TXLAWindow::CmHelpShowKeyboardAccels() {
  platform::MessageBox(KeyboardShortcutsText(accelerators), "KEYBOARD SHORTCUTS",
                       platform::Buttons::Ok, platform::Icon::None, this);
}

void TXLAWindow::CmHelpAbout() {
  platform::MessageBox(
      "VELCARO Analysis\n\nGlobal analysis of sedimentation velocity and equilibrium, light "
      "scattering, binding isotherms and titration calorimetry.",
      "ABOUT", platform::Buttons::Ok, platform::Icon::Information, this);
}

namespace {
void PrintingDisabled(TXLAWindow* w) {
  platform::MessageBox(
      "printing is currently disabled in this version.\n"
      "Instead, please use the 'Prnt Scrn' button to make a screen dump, \n"
      "paste the bitmap into some slide or word processing software, \n"
      "save and print from there",
      "ERROR", platform::Buttons::Ok, platform::Icon::Error, w);
}
}  // namespace

void TXLAWindow::CmPrint() { PrintingDisabled(this); }
void TXLAWindow::CmPageSetup() { PrintingDisabled(this); }

int TXLAWindow::ChangeIniParams(int index, int value) {
  lastIniIndex = index;
  lastIniValue = value;
  return ::ChangeIniParams(index, value) ? 1 : 0;
}

void TXLAWindow::CheckMenuItem(int id, bool checked) {
  if (menu.Check(id, checked)) MenuChanged();
}

bool TXLAWindow::IsMenuItemChecked(int id) const {
  const platform::MenuItem* m = menu.Find(id);
  return m && m->checked;
}
