/*
 * Manages a stack of screen buttons, numbered from 1, as one unit. SetFrames creates the buttons
 * and lays them out, so it comes before the calls that set texts, colours or states. Calls for one
 * button go through Button, which checks the number, and calls for the whole bank visit the
 * buttons in turn. The bank can also record all its buttons into one metafile, which it then owns.
 */
#include "plot/button_bank.h"

#include <cmath>

#include "numeric/conversions.h"
#include "platform/backend.h"
#include "plot/controls_state.h"

CScreenButtonBank::~CScreenButtonBank() {
  DeleteButtons();
  if (OwnMetaFile && hMetaFile) platform::DeleteMetafile(hMetaFile);
}

// Gives null for a number outside 1..nbuttons or an empty bank, so the methods built on it ignore
// such a number or answer false or null.
CScreenButton* CScreenButtonBank::Button(int i) const {
  if (!HasButtons() || i < 1 || i > nbuttons) return nullptr;
  return ppButtons[i];
}

// nbuttons keeps its old value here; the null ppButtons marks the bank as empty and makes a second
// call harmless.
void CScreenButtonBank::DeleteButtons() {
  if (!ppButtons) return;
  for (int i = 1; i <= nbuttons; ++i) delete ppButtons[i];
  delete[] ppButtons;
  ppButtons = nullptr;
}

// The old buttons are deleted, and their texts, colours and states go with them, so these must be
// set again afterwards. With n below 1 the bank stays as it was.
void CScreenButtonBank::SetFrames(int n, float top, float left, float bottom, float right) {
  if (n < 1) return;
  DeleteButtons();
  // One entry more than n, so that button numbers index the array directly; entry 0 stays null.
  ppButtons = new CScreenButton*[size_t(n) + 1];
  ppButtons[0] = nullptr;
  for (int i = 1; i <= n; ++i) {
    ppButtons[i] = new CScreenButton;
    ppButtons[i]->bonstate = false;
  }
  nbuttons = n;
  yupper = FloorToInt(top);
  ylower = FloorToInt(bottom);
  xupper = FloorToInt(right);
  xlower = FloorToInt(left);
  // Negative when the upper edge is above the lower one; rounded away from zero then.
  const int step = FloorToInt(std::floor(double(yupper - ylower) / n));
  // With top 100, bottom 0 and 4 buttons, step is 25: button 1 spans 100 to 76 and button 2 spans
  // 75 to 51, the + 1 keeping them from sharing a row.
  for (int i = 1; i <= n; ++i)
    ppButtons[i]->SetFrame(float(yupper - (i - 1) * step), left, float(yupper - i * step + 1),
                           right);
}

void CScreenButtonBank::SetColors(platform::Color onColour, platform::Color offColour) {
  ForEach([&](CScreenButton& b) {
    b.ButtonBackgroundColorON = onColour;
    b.ButtonBackgroundColor = offColour;
  });
}

// No command uses it: one of the bank's operations on every button.
void CScreenButtonBank::SetSimplyTextBoxStyle() {
  ForEach([](CScreenButton& b) { b.SimplyTextBoxStyle = true; });
}

void CScreenButtonBank::SetHideParam(int i, bool hide) {
  if (CScreenButton* b = Button(i)) b->bHide = hide;
}

bool CScreenButtonBank::GetHideParam(int i) const {
  const CScreenButton* b = Button(i);
  return b && b->bHide;
}

bool CScreenButtonBank::Getbonstate(int i) const {
  const CScreenButton* b = Button(i);
  return b && b->bonstate;
}

void CScreenButtonBank::ToggleState(int i) {
  if (CScreenButton* b = Button(i)) b->ToggleState();
}

void CScreenButtonBank::SetButtonText(int i, const char* text, int len, const char* onText,
                                      int onLen) {
  if (CScreenButton* b = Button(i)) b->SetButtonText(text, len, onText, onLen);
}

void CScreenButtonBank::MakeTextBold(int i) {
  if (CScreenButton* b = Button(i)) b->MakeTextBold();
}

platform::MetafileHandle CScreenButtonBank::GetHMetaFile(int i) const {
  const CScreenButton* b = Button(i);
  return b ? b->GetHMetaFile() : nullptr;
}

// No command uses it: one of the bank's operations on every button.
void CScreenButtonBank::MakeTextBoldAll() {
  ForEach([](CScreenButton& b) { b.MakeTextBold(); });
}
void CScreenButtonBank::SetTextLow() {
  ForEach([](CScreenButton& b) { b.SetTextLow(); });
}
void CScreenButtonBank::SetTextLowModerate() {
  ForEach([](CScreenButton& b) { b.SetTextLowModerate(); });
}
void CScreenButtonBank::DefaultAction() {
  ForEach([](CScreenButton& b) { b.DefaultAction(); });
}
void CScreenButtonBank::PlayButtons(platform::Window* window) {
  ForEach([&](CScreenButton& b) { b.PlayButton(window); });
}
void CScreenButtonBank::CaptureAllBackground(platform::Window* window) {
  ForEach([&](CScreenButton& b) { b.CaptureBackground(window); });
}
void CScreenButtonBank::RestoreAllBackground(platform::Window* window) {
  ForEach([&](CScreenButton& b) { b.RestoreBackground(window); });
}

// The first button that accepts the click ends the search, and later ones are not asked. A miss
// sets *which to 0, but an empty bank leaves it untouched.
bool CScreenButtonBank::CheckClickAction(float x, float y, int* which) {
  if (!HasButtons()) return false;
  for (int i = 1; i <= nbuttons; ++i) {
    if (ppButtons[i]->CheckClickAction(x, y)) {
      if (which) *which = i;
      return true;
    }
  }
  if (which) *which = 0;
  return false;
}

bool CScreenButtonBank::DrawScreenButtonMetaFileAll() {
  if (!HasButtons()) return false;
  platform::RecordingDC rec;
  rec.SetWindowExt(ControlsCanvasExtent());
  ForEach([&](CScreenButton& b) { b.AddScreenButtonToMetaFileDC(rec); });
  platform::MetafileHandle h = rec.Close();
  if (!h) return false;
  // The old metafile is given up only once the new one exists, so a failed recording leaves the
  // old one in place. A handle the bank does not own is replaced without being deleted.
  if (OwnMetaFile && hMetaFile) platform::DeleteMetafile(hMetaFile);
  hMetaFile = h;
  OwnMetaFile = true;
  return true;
}

bool CScreenButtonBank::DrawAllScreenButtonMetaFiles() {
  if (!HasButtons()) return false;
  bool all = true;
  // The call stands left of && so that every button is still drawn after one has failed.
  ForEach([&](CScreenButton& b) { all = b.DrawScreenButtonMetaFile() && all; });
  return all;
}
