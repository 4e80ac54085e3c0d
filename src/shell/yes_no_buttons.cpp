/*
 * Shows the two buttons of a pending line move beside a point and passes a press on to the window.
 * SetupYesNoButtons works in client pixels and converts to canvas units through the window's
 * extents, because button frames are set in canvas units. The pair lives in the globals
 * pConfirmButton and pCancelButton: setup fills those that are null, YesNoButtonAction needs both,
 * and CleanupYesNoButtons deletes and nulls them, so a new position or text takes effect only
 * after a cleanup.
 */
#include "shell/yes_no_buttons.h"

#include <cmath>
#include <cstring>

#include "numeric/keypoll.h"
#include "plot/screen_button.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

constexpr const char* kSecondQuestionText = "move fit limits, too?";
constexpr const char* kConfirmText = "confirm";
constexpr const char* kCancelText = "cancel";
constexpr double kYesNoHeight = 18;         // canvas units
constexpr double kWideCharWidth = 6;        // canvas units per character of the long text
constexpr double kNarrowCharWidth = 2.5;
constexpr double kRightSideLimit = 1250;    // canvas x beyond which the pair goes to the left
constexpr platform::Color kPressedColour = platform::Rgb(255, 150, 150);
constexpr float kPressedSecs = 0.1f;

double PixelToCanvasX(double px, float windXExt) {
  // A window without extent gives 0 instead of a division by zero.
  return windXExt > 0 ? px * kPaintCanvasWidth / windXExt : 0;
}
double PixelToCanvasY(double py, float windYExt) {
  return windYExt > 0 ? py * kPaintCanvasHeight / windYExt : 0;
}

CScreenButton* MakeYesNoButton(double top, double left, double bottom, double right,
                               const char* text) {
  auto* b = new CScreenButton();
  b->SetFrame(float(top), float(left), float(bottom), float(right));
  const int len = int(std::strlen(text));
  b->SetButtonText(text, len, text, len);
  b->ButtonBackgroundColorON = kPressedColour;
  b->DrawScreenButtonMetaFile();
  return b;
}

}  // namespace

void SetupYesNoButtons(TXLAWindow* window, int x, int y) {
  if (!window) return;
  if (bAltYesNoButton) {
    x = YesNoButtonPosX;
    y = YesNoButtonPosY;
  }
  const float wx = window->WindXExt, wy = window->WindYExt;
  const double textLength = double(std::strlen(kSecondQuestionText));
  const double h = 0.001 * kYesNoHeight * wy;
  // The long text sets the width in both cases: 21 characters give 126 canvas units when wide and
  // 52.5 when narrow, turned into pixels here.
  const double w = textLength * (bAltYesNoButton ? kWideCharWidth : kNarrowCharWidth) * wx /
                   kPaintCanvasWidth;
  const bool rightSide = PixelToCanvasX(x, wx) < kRightSideLimit;
  const double left = rightSide ? PixelToCanvasX(x + 1, wx) : PixelToCanvasX(std::trunc(x - w), wx);
  const double right = rightSide ? PixelToCanvasX(std::trunc(x + w), wx) : PixelToCanvasX(x - 1, wx);
  if (!pConfirmButton)
    pConfirmButton = MakeYesNoButton(PixelToCanvasY(std::trunc(y - 1 - h), wy), left,
                                     PixelToCanvasY(y - 1, wy), right,
                                     bAltYesNoButton ? kSecondQuestionText : kConfirmText);
  if (!pCancelButton)
    pCancelButton = MakeYesNoButton(PixelToCanvasY(y, wy), left,
                                    PixelToCanvasY(std::trunc(y + h), wy), right, kCancelText);
  // Kept for the second question, which replaces its x and y arguments with them.
  YesNoButtonPosX = x;
  YesNoButtonPosY = y;
  pConfirmButton->PlayButton(window);
  pCancelButton->PlayButton(window);
}

void CleanupYesNoButtons(TXLAWindow* window) {
  delete pConfirmButton;
  pConfirmButton = nullptr;
  delete pCancelButton;
  pCancelButton = nullptr;
  if (window) window->ExPaint();
}

void YesNoButtonAction(TXLAWindow* window, bool yes) {
  if (!window || !pConfirmButton || !pCancelButton) return;
  (yes ? pConfirmButton : pCancelButton)->PlayButton(window);
  DelaySecs(kPressedSecs);
  window->GrabLineConfirmBoxAction(yes);
}
