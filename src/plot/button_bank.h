// A numbered column of screen buttons sharing one frame, hit-tested in index order and recorded
// one by one or into one combined metafile that the main window's painting plays.
#pragma once
#include "platform/metafile.h"
#include "plot/screen_button.h"

namespace platform {
class Window;
}

class CScreenButtonBank {
 public:
  CScreenButtonBank() = default;
  ~CScreenButtonBank();
  CScreenButtonBank(const CScreenButtonBank&) = delete;
  CScreenButtonBank& operator=(const CScreenButtonBank&) = delete;

  // Number of buttons; keeps its value after DeleteButtons (every operation tests the array).
  int nbuttons = 0;
  // Buttons 1..nbuttons (slot 0 empty), owned; null when the bank has none.
  CScreenButton** ppButtons = nullptr;
  // Frame of the bank in canvas units.
  int xupper = 0;
  int xlower = 0;
  int yupper = 0;
  int ylower = 0;
  // Combined recording of all buttons; deleted by the bank when OwnMetaFile is set.
  platform::MetafileHandle hMetaFile = nullptr;
  bool OwnMetaFile = false;

  // Destroys the buttons and the array.
  void DeleteButtons();
  // Replaces the buttons by n new ones (OFF) stacked from the top of the frame downward, each
  // reaching one unit into the next. Nothing happens for n < 1.
  void SetFrames(int n, float top, float left, float bottom, float right);
  void SetColors(platform::Color onColour, platform::Color offColour);
  void SetSimplyTextBoxStyle();
  // Per-button operations; an index outside 1..n does nothing or answers false, 0 or null.
  void SetHideParam(int i, bool hide);
  bool GetHideParam(int i) const;
  bool Getbonstate(int i) const;
  void ToggleState(int i);
  void SetButtonText(int i, const char* text, int len, const char* onText, int onLen);
  void MakeTextBold(int i);
  platform::MetafileHandle GetHMetaFile(int i) const;
  // The same operation on every button.
  void MakeTextBoldAll();
  void SetTextLow();
  void SetTextLowModerate();
  void DefaultAction();
  void PlayButtons(platform::Window* window);
  void CaptureAllBackground(platform::Window* window);
  void RestoreAllBackground(platform::Window* window);
  // The first button (in index order) that the click hits: its index goes to *which (when
  // given) and the answer is true; no hit stores 0. A bank without buttons answers false and
  // leaves *which alone.
  bool CheckClickAction(float x, float y, int* which);
  // Records all buttons into one metafile of the bank; false without buttons.
  bool DrawScreenButtonMetaFileAll();
  // Each button's own recording; true only when every one succeeded (false without buttons).
  bool DrawAllScreenButtonMetaFiles();
  platform::MetafileHandle GetHMetaFileAll() const { return hMetaFile; }

 private:
  // Button i, or null outside 1..n or without buttons.
  CScreenButton* Button(int i) const;
  bool HasButtons() const { return ppButtons != nullptr && nbuttons > 0; }
  template <class F>
  void ForEach(F f) {
    if (!HasButtons()) return;
    for (int i = 1; i <= nbuttons; ++i) f(*ppButtons[i]);
  }
};
