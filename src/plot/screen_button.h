// Owner-drawn screen button: records its look into a metafile in the 1399 x 1000 plot canvas,
// plays it onto the main window's client area, and answers whether a click hits it. The main
// window has no child windows; every push button, toggle button and text box on it is one.
#pragma once
#include <functional>

#include "platform/dc.h"
#include "platform/metafile.h"

namespace platform {
class Window;
}

class CScreenButton {
 public:
  CScreenButton();
  ~CScreenButton();
  CScreenButton(const CScreenButton&) = delete;
  CScreenButton& operator=(const CScreenButton&) = delete;

  // 2: toggle button (a hit flips bonstate); 1: push button (a hit changes nothing).
  int nstates = 2;
  // ON state: selects the ON text and the ON fill.
  bool bonstate = false;
  // Drawn as a plain text box (white fill, thin outline) instead of a bevelled button.
  bool SimplyTextBoxStyle = false;
  // Text on a baseline one unit above the lower edge (SetTextLow).
  bool bTextAtLowerBound = false;
  // Text on a baseline three units above the lower edge (SetTextLowModerate).
  bool bTextCloseToLowerBound = false;
  // Hidden: not recorded, not played, never hit.
  bool bHide = false;
  // OFF and ON texts, ButtonTextLen + 1 characters each, owned.
  char* ButtonText = nullptr;
  char* ButtonOnText = nullptr;
  int ButtonTextLen = 1000;
  platform::Color ButtonLineColorBright = 0xDCDCDC;    // light bevel edges (right, upper)
  platform::Color ButtonLineColorDark = 0x646464;      // dark bevel edges (lower, left)
  platform::Color ButtonLineColorDark2 = 0x969696;     // inner shadow line
  platform::Color ButtonBackgroundColor = 0xC8C8C8;    // OFF fill; outline of a text box
  platform::Color ButtonBackgroundColorON = 0xE6E6E6;  // ON fill
  platform::Color ButtonTextColor = 0x960000;          // red 0, green 0, blue 150
  // Fonts shared by all buttons, made by the first button that writes text, kept for good
  // (references into the plotting state, plot/state.h).
  static const platform::Font*& hButtonFont;
  static const platform::Font*& hBoldButtonFont;
  bool bUseBoldFont = false;
  // The current recording; deleted by the button when OwnMetaFile is set.
  platform::MetafileHandle hMetaFile = nullptr;
  bool OwnMetaFile = false;
  // Frame in canvas units (x 0..1399, y 0..1000 downward); yupper is the upper edge on the
  // screen (smaller y).
  int xupper = 0;
  int xlower = 0;
  int yupper = 0;
  int ylower = 0;
  // Highlight ring around an associated data point, window pixels; radius 0 = none shown.
  int iXHighlightPix = 0;
  int iYHighlightPix = 0;
  int iDiaHighlightPix = 0;
  platform::Color HighlightRestoreColor = 0;
  // Saved pixels under the button (a token of the platform's saved bits, 0 = none).
  bool bRestoreBackground = false;
  int hBackgroundBitmap = 0;

  // Frame in canvas units, each value floored; does not re-record.
  void SetFrame(float top, float left, float bottom, float right);
  // Copies at most len (onLen) characters, and never more than ButtonTextLen - 1, of each text;
  // a null text leaves its buffer alone. Does not re-record.
  void SetButtonText(const char* text, int len, const char* onText, int onLen);
  void MakeTextBold() { bUseBoldFont = true; }
  void SetTextLow() { bTextAtLowerBound = true; }
  void SetTextLowModerate() { bTextCloseToLowerBound = true; }
  // The system's default beep.
  void DefaultAction();
  // Flips bonstate and re-records.
  void ToggleState();
  // Hit test of a click on the 1000-unit frame scale (x is multiplied by the canvas ratio here);
  // a hit on a toggle button toggles it.
  bool CheckClickAction(float x, float y);
  // Draws the button into a recording the caller owns (always true).
  bool AddScreenButtonToMetaFileDC(platform::DC& dc);
  // Records the button into a new metafile of its own; false when the recording fails.
  bool DrawScreenButtonMetaFile();
  platform::MetafileHandle GetHMetaFile() const { return hMetaFile; }
  // Plays the recording onto the window's client area in the canvas mapping.
  void PlayButton(platform::Window* window);
  // Writes only the current text straight onto the window, the frame taken as pixels;
  // WhiteTextOut writes it in white to wipe it out again.
  void TextOutA(platform::Window* window);
  void WhiteTextOut(platform::Window* window);
  // Ring around a data point at window pixel (x, y); EraseAssociatedPoint removes it.
  void HighlightAssociatedPoint(platform::Window* window, int x, int y, int radius,
                                platform::Color colour, platform::Color restoreColour);
  void EraseAssociatedPoint(platform::Window* window, int x, int y, int radius);
  // Saves the window pixels under the button (bevel and shadow included); RestoreBackground
  // puts them back (nothing when none were saved) and erases a highlight ring. Always true.
  bool CaptureBackground(platform::Window* window);
  bool RestoreBackground(platform::Window* window);

 protected:
  // Records one picture: window extent, then draw(dc). Replaces hMetaFile (owned) on success.
  bool RecordOwnMetaFile(const std::function<void(platform::DC&)>& draw);
  // Edges of the bevel (light from the upper right) in the three line colours.
  void DrawBevel(platform::DC& dc) const;

 private:
  // Text set-up and output of the recording (steps shared with the direct text output).
  void WriteText(platform::DC& dc, platform::Color colour);
  // The window rectangle of the saved background.
  platform::Rect BackgroundRect(const platform::Window& window) const;
};

