// The effective-particle explorer's fifteen buttons (a table and one loop), their actions and the
// concentration read-out under the cursor.
#include <cmath>
#include <cstdio>

#include "experiment/command_window.h"
#include "explorer/ept_explorer.h"
#include "explorer/ept_state.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/messages.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"

namespace {

// Red goes in the low byte, green in the next and blue in the third: (255, 150, 150) packs to
// 0x9696FF. Arguments must lie in 0..255; the top byte then stays 0, so no packed colour can equal
// kPPDefault.
constexpr platform::Color PPButtonRGB(int r, int g, int b) {
  return platform::Color(r) | (platform::Color(g) << 8) | (platform::Color(b) << 16);
}
constexpr platform::Color kPPDefault = 0xFFFFFFFF;  // the button keeps its own default colour
constexpr platform::Color kPPOnRed = PPButtonRGB(255, 150, 150);
constexpr int kPPButtonLeft = 30, kPPButtonRight = 220;
constexpr float kPPFlashSecs = 0.1f;
constexpr int kPPReadOutLength = 69;

struct PPButtonSpec {
  CScreenButton** button;
  const char* text;
  const char* onText;  // null: the text in both states
  int top, bottom;
  int quantity;  // PPType of a quantity button, else 0
  platform::Color off, on;
  void (*action)(platform::AppWindow*);
};

// The row order is part of the logic: button i is row i - 1, the loops over 1..7 take the first
// seven rows as a radio group, and PPInitialState and the actions use literal button numbers. The
// quantity is not the button number: button 2 selects PPType 6 and button 6 selects PPType 4.
// Moving a row means changing those numbers too.
const PPButtonSpec kPPButtonTable[15] = {
    {&pPPSvalueButton, "s-value of reaction boundary", nullptr, 50, 74, 1, kPPDefault, kPPOnRed,
     PPSvalueButtonAction},
    {&pPPSunvalueButton, "s-value of undisturbed boundary", nullptr, 75, 99, 6, kPPDefault,
     kPPOnRed, PPSunvalueButtonAction},
    {&pPPCompositionButton, "composition of reaction boundary", nullptr, 100, 124, 2, kPPDefault,
     kPPOnRed, PPCompositionButtonAction},
    {&pPPMvalueButton, "Mapp-value of reaction boundary", nullptr, 125, 149, 7, kPPDefault,
     kPPOnRed, PPMvalueButtonAction},
    {&pPPUndistFractButton, "[Yundist/Ytot] of 2nd component", nullptr, 150, 174, 3, kPPDefault,
     kPPOnRed, PPUndistFractButtonAction},
    {&pPPBoundaryRatioButton, "signal ratio undist/total", nullptr, 178, 202, 4,
     PPButtonRGB(175, 200, 200), kPPOnRed, PPBoundaryRatioButtonAction},
    {&pPPSwvalueButton, "sw of both boundaries", nullptr, 203, 227, 5, PPButtonRGB(175, 200, 200),
     kPPOnRed, PPSwvalueButtonAction},
    {&pPPConcInputButton, "new trajectories", "showing trajectories", 233, 257, 0, kPPDefault,
     kPPDefault, PPConcInputButtonAction},
    {&pPPCropConcButton, "crop to limits", "cropping", 258, 282, 0, kPPDefault, kPPDefault,
     PPCropConcButtonAction},
    {&pPPParamInputButton, "new parameters", nullptr, 283, 307, 0, kPPDefault, kPPOnRed,
     PPParamInputButtonAction},
    {&pPPInfoButton, "show info", nullptr, 313, 337, 0, PPButtonRGB(175, 175, 200),
     PPButtonRGB(150, 255, 150), PPInfoButtonAction},
    {&pPPMovieButton, "show movie", nullptr, 338, 362, 0, PPButtonRGB(150, 150, 250),
     PPButtonRGB(150, 255, 150), PPMovieButtonAction},
    {&pPPExport3dButton, "export 3d plot", nullptr, 363, 387, 0, PPButtonRGB(175, 175, 200),
     kPPOnRed, PPExport3dButtonAction},
    {&pPPSaveToFileButton, "save data to file", nullptr, 391, 415, 0, PPButtonRGB(220, 220, 220),
     kPPOnRed, PPSaveToFileButtonAction},
    {&pPPCancelButton, "cancel PP calculator", nullptr, 416, 441, 0, PPButtonRGB(150, 150, 150),
     kPPOnRed, PPCancelButtonAction},
};

// Derives the state from the current flags, so buttons built again after PPKillButtons come up
// matching the modes still in force. Needs i in 1..15.
bool PPInitialState(int i) {
  const PPButtonSpec& s = kPPButtonTable[i - 1];
  // The seven quantities differ from each other, so at most one button of the group starts on.
  if (s.quantity) return PPType == s.quantity;
  switch (i) {
    case 8: return bPPShowTrajectory;
    case 9: return bPPCropConc;
    case 11: return bPPCursorI;
    case 12: return bPPCursor;
    default: return false;
  }
}

// Sets the on-state, records the button again and plays it at once.
void PPShow(CScreenButton* b, bool on, platform::AppWindow* w) {
  // The button pointers are null after PPKillButtons, so callers need not test them. A null window
  // still updates the state and the recorded picture and just skips the playing.
  if (!b) return;
  b->bonstate = on;
  b->DrawScreenButtonMetaFile();
  if (w) b->PlayButton(w);
}

// Changes the look alone: PPType keeps its value, so the chosen quantity survives while the group
// is dark.
void PPQuantityButtonsOff(platform::AppWindow* w) {
  for (int i = 1; i <= 7; ++i) PPShow(*kPPButtonTable[i - 1].button, false, w);
}

// Both modes own the mouse cursor, so an action that opens a prompt or rebuilds the plot calls
// this first to get back to the arrow.
void PPModesOff(platform::AppWindow* w) {
  PPMovieButtonSwitchOff(w);
  PPInfoButtonSwitchOff(w);
}

// Chooses quantity type from the radio group's button i.
void PPSelectQuantity(int i, platform::AppWindow* w) {
  // PPType comes from the table row, while the loop compares button numbers; exactly one of the
  // seven ends up on.
  PPType = kPPButtonTable[i - 1].quantity;
  for (int k = 1; k <= 7; ++k) PPShow(*kPPButtonTable[k - 1].button, k == i, w);
}

void PPPlainQuantity(int i, platform::AppWindow* w) {
  PPModesOff(w);
  // A second click on the selected quantity still ends the modes above, but does not rebuild the
  // plot.
  if (PPType == kPPButtonTable[i - 1].quantity) return;
  PPSelectQuantity(i, w);
  MakePPPlot(w);
}

// Passes the variable together with its current value; callers take a false return as no value
// given.
bool PPAskValue(platform::AppWindow* w, float& v, const char* prompt) {
  return GetFloat(AsPlatformWindow(w), &v, v, true, prompt, kPPCaption);
}

// Quantities 4 and 5 ask the coefficients first and always rebuild.
void PPSignalQuantity(int i, platform::AppWindow* w) {
  // A refused prompt clears the trajectory flag but stops nothing: the other coefficient is still
  // asked and the plot is rebuilt. The rebuild is unconditional because new coefficients can
  // matter even when the quantity is already selected.
  PPModesOff(w);
  if (!PPAskValue(w, PPExtA, "molar extinction coefficient of A")) bPPShowTrajectory = false;
  if (!PPAskValue(w, PPExtB, "molar extinction coefficient of B")) bPPShowTrajectory = false;
  if (PPType != kPPButtonTable[i - 1].quantity) PPSelectQuantity(i, w);
  MakePPPlot(w);
}

// Waits between the two drawings, so the caller is blocked for kPPFlashSecs.
void PPFlash(CScreenButton* b, platform::AppWindow* w) {
  PPShow(b, true, w);
  DelaySecs(kPPFlashSecs);
  PPShow(b, false, w);
}

// Movie and read-out mode: the flag, the arrow or cross cursor and the button's state together.
void PPModeOff(bool& mode, CScreenButton* b, platform::AppWindow* w) {
  // Harmless to repeat on a mode that is already off, except that it resets the cursor to the
  // arrow each time.
  mode = false;
  platform::SetCursor(platform::CursorShape::Arrow);
  PPShow(b, false, w);
}
// A click on the button of the running mode ends it. The caller must switch the other mode off
// beforehand, since doing so afterwards would replace the cross with an arrow.
void PPToggleMode(bool& mode, CScreenButton* b, platform::AppWindow* w) {
  if (mode) return PPModeOff(mode, b, w);
  PPShow(b, true, w);
  platform::SetCursor(platform::CursorShape::Cross);
  mode = true;
}

void PPErrorBox(platform::AppWindow* w, const char* text) {
  platform::MessageBox(text, "ERROR", platform::Buttons::Ok, platform::Icon::None,
                       AsPlatformWindow(w));
}

}  // namespace

// A number outside 1..15 falls back to the slot of button 1, so the result can be dereferenced.
// The pointer in the slot may itself be null when the buttons are not set up.
CScreenButton** PPButtonSlot(int i) {
  return kPPButtonTable[(i >= 1 && i <= 15 ? i : 1) - 1].button;
}

// Existing buttons are skipped, so a repeated call fills in just the missing ones. The store owns
// the objects; the global pointers are plain aliases that PPKillButtons must clear with them.
void PPSetupButtons(platform::AppWindow* w) {
  EPTMapStore& store = PPStore();
  for (int i = 1; i <= 15; ++i) {
    const PPButtonSpec& s = kPPButtonTable[i - 1];
    if (*s.button) continue;
    auto b = std::make_unique<CScreenButton>();
    const char* on = s.onText ? s.onText : s.text;
    b->SetButtonText(s.text, int(std::string(s.text).size()), on, int(std::string(on).size()));
    b->SetFrame(float(s.top), float(kPPButtonLeft), float(s.bottom), float(kPPButtonRight));
    // kPPDefault is a marker and not a colour to draw, so it must not be copied into the button.
    if (s.off != kPPDefault) b->ButtonBackgroundColor = s.off;
    if (s.on != kPPDefault) b->ButtonBackgroundColorON = s.on;
    *s.button = b.get();
    // The alias was taken before this move, which leaves b empty. The store is indexed by the
    // 1-based button number.
    store.buttons[i] = std::move(b);
    PPShow(*s.button, PPInitialState(i), w);
  }
}

// Destroys the buttons and nulls the aliases, after which PPShow ignores them and PPSetupButtons
// can build new ones. Without a store only the aliases are cleared.
void PPKillButtons() {
  EPTMapStore* store = TheEPTState().pPPMapStore;
  for (int i = 1; i <= 15; ++i) {
    CScreenButton*& b = *kPPButtonTable[i - 1].button;
    if (store && store->buttons[i].get() == b) store->buttons[i].reset();
    b = nullptr;
  }
  // Catches entries whose alias no longer matched and which the loop above therefore left alone.
  if (store)
    for (auto& b : store->buttons) b.reset();
}

// Unlike PPButtonSlot, a number out of range does nothing here.
void PPButtonAction(int i, platform::AppWindow* w) {
  if (i >= 1 && i <= 15) kPPButtonTable[i - 1].action(w);
}

void PPSvalueButtonAction(platform::AppWindow* w) { PPPlainQuantity(1, w); }
// The argument is the button number: 2 leads through the table to PPType 6.
void PPSunvalueButtonAction(platform::AppWindow* w) { PPPlainQuantity(2, w); }
void PPCompositionButtonAction(platform::AppWindow* w) { PPPlainQuantity(3, w); }
void PPMvalueButtonAction(platform::AppWindow* w) {
  // Under another model the click ends the modes and leaves the selected quantity and the plot as
  // they were.
  if (!bHetABC) {
    PPModesOff(w);
    return;
  }
  PPPlainQuantity(4, w);
}
void PPUndistFractButtonAction(platform::AppWindow* w) { PPPlainQuantity(5, w); }
void PPBoundaryRatioButtonAction(platform::AppWindow* w) { PPSignalQuantity(6, w); }
void PPSwvalueButtonAction(platform::AppWindow* w) { PPSignalQuantity(7, w); }

void PPCropConcButtonAction(platform::AppWindow* w) {
  PPModesOff(w);
  CScreenButton* b = pPPCropConcButton;
  if (!bPPCropConc) {
    PPQuantityButtonsOff(w);
    // The on colour is borrowed for a stronger red while the input runs, and put back before the
    // final PPShow so that the lasting on state has its usual colour. The 0 is never used, since
    // it stands for a missing button.
    platform::Color onColour = b ? b->ButtonBackgroundColorON : 0;
    if (b) b->ButtonBackgroundColorON = PPButtonRGB(255, 50, 50);
    PPShow(b, true, w);
    // The returned flag decides whether cropping is on, and the button then follows it.
    bPPCropConc = GetPPPlotCroppingInput(w);
    if (b) b->ButtonBackgroundColorON = onColour;
    PPShow(b, bPPCropConc, w);
    PPQuantityButtonsOff(w);
  } else {
    if (b) {
      // Flips the state instead of setting it, so it relies on the button being on whenever
      // bPPCropConc is true; PPInitialState and the branch above keep the two in step.
      b->ToggleState();
      if (w) b->PlayButton(w);
    }
    bPPCropConc = false;
  }
  MakePPPlot(w);
}

void PPConcInputButtonAction(platform::AppWindow* w) {
  PPModesOff(w);
  CScreenButton* b = pPPConcInputButton;
  if (!bPPShowTrajectory) {
    // Drops a trajectory drawn with the mouse before another is entered through the prompts.
    bPPUserMouseTraj = false;
    PPQuantityButtonsOff(w);
    // Red lasts for the input; afterwards the on colour stays pale grey and is not restored as in
    // the crop action.
    if (b) b->ButtonBackgroundColorON = kPPOnRed;
    PPShow(b, true, w);
    GetPPPlotInput(w);
    if (b) b->ButtonBackgroundColorON = PPButtonRGB(230, 230, 230);
    PPShow(b, false, w);
    PPQuantityButtonsOff(w);
  } else {
    if (b) {
      b->ToggleState();
      if (w) b->PlayButton(w);
    }
    // One click ends both kinds of trajectory, the entered and the drawn one.
    bPPShowTrajectory = false;
    bPPUserMouseTraj = false;
  }
  MakePPPlot(w);
}

void PPParamInputButtonAction(platform::AppWindow* w) {
  PPModesOff(w);
  PPShow(pPPParamInputButton, true, w);
  PPQuantityButtonsOff(w);
  // With no command window the parameter input is skipped, but the buttons are still reset and the
  // plot is still rebuilt.
  if (CommandWindow* c = Commands(w)) c->CmFitParams();
  PPShow(pPPParamInputButton, false, w);
  PPQuantityButtonsOff(w);
  MakePPPlot(w);
}

void PPMovieButtonAction(platform::AppWindow* w) {
  if (!bHetABC) {
    PPErrorBox(w, "movies only implemented for A + B <--> AB model");
    // The model may have changed while the mode was on, so the refusal also clears the flag and
    // the cross cursor.
    PPMovieButtonSwitchOff(w);
    return;
  }
  // Must precede the toggle: switching the other mode off sets the arrow, which would otherwise
  // overwrite the cross.
  PPInfoButtonSwitchOff(w);
  PPToggleMode(bPPCursor, pPPMovieButton, w);
}

void PPMovieButtonSwitchOff(platform::AppWindow* w) { PPModeOff(bPPCursor, pPPMovieButton, w); }

void PPInfoButtonAction(platform::AppWindow* w) {
  PPMovieButtonSwitchOff(w);
  PPToggleMode(bPPCursorI, pPPInfoButton, w);
}

void PPInfoButtonSwitchOff(platform::AppWindow* w) { PPModeOff(bPPCursorI, pPPInfoButton, w); }

void PPExport3dButtonAction(platform::AppWindow* w) {
  PPModesOff(w);
  if (!bHetABC) {
    PPErrorBox(w, "3d plots only implemented for A + B <--> AB model");
    return;
  }
  platform::SetCursor(platform::CursorShape::Wait);
  PPShow(pPPExport3dButton, true, w);
  ExportPPPlot(w);
  PPShow(pPPExport3dButton, false, w);
  platform::SetCursor(platform::CursorShape::Arrow);
}

void PPSaveToFileButtonAction(platform::AppWindow* w) {
  PPModesOff(w);
  PPFlash(pPPSaveToFileButton, w);
}

void PPCancelButtonAction(platform::AppWindow* w) {
  PPModesOff(w);
  PPFlash(pPPCancelButton, w);
  // Comes last, as the flash still needs the button.
  DeletePPPlot(w, true);
}

// u and v are log10 µM. For u = 0.3 and v = 1 the text gives A = 1.995 and B = 10.000, or the
// reverse with bSwitchAB. The trailing blanks cover the remains of a longer line drawn earlier at
// the same place.
std::string PPReadOutText(bool inside, float u, float v) {
  if (!inside) return std::string(kPPReadOutLength, ' ');
  const double h = std::pow(10.0, double(u)), vert = std::pow(10.0, double(v));
  const double Atot = bSwitchAB ? vert : h, Btot = bSwitchAB ? h : vert;
  char text[128];
  std::snprintf(text, sizeof text, "ctot(A) = %.3f uM, ctot(B) = %.3f uM", Atot, Btot);
  return std::string(text) + std::string(21, ' ');
}

void PPConcInfo(platform::AppWindow* w, platform::Point point) {
  if (!w || !bShowPPPlot || !pPPPlot || !bPPCursorI) return;
  const platform::Size c = w->ClientSize();
  // Keeps the divisions below from meeting a zero client size.
  if (c.cx <= 0 || c.cy <= 0) return;
  // Pixels become canvas units of 1000 across the window in each direction: pixel 400 in a window
  // 800 wide gives 500.
  const float x = std::floor(1000.0f * float(point.x) / float(c.cx));
  const float y = std::floor(1000.0f * float(point.y) / float(c.cy));
  float u = 0, v = 0;
  const bool inside = pPPPlot->CheckClickAction(x, y, &u, &v);
  std::string& line = TheEPTState().PPReadOutLine;
  // Stored in the shared state as well as drawn, and replaced by blanks when the cursor is off the
  // map.
  line = PPReadOutText(inside, u, v);
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*w);
  if (dc) dc->TextOut(kPPReadOutPixelX, kPPReadOutPixelY, line);
}
