// Progress line: a short bar drawn straight onto the main window's client area, in window
// pixels, over whatever is there: a grey line for the whole task over which a coloured line
// grows from the left. It saves the pixels it covers when placed and puts them back when
// closed, so the window needs no repaint.
#pragma once
#include "platform/dc.h"

namespace platform {
class Window;
}

class CProgressLine {
 public:
  CProgressLine();
  ~CProgressLine();
  CProgressLine(const CProgressLine&) = delete;
  CProgressLine& operator=(const CProgressLine&) = delete;

  // The value that means complete, and the last value drawn (only grows).
  float fMax = 1.0f;
  float fCurrent = 0.0f;
  // Length of the line in pixels (also the radius of the ring's end point); half height of the
  // saved area (one sixth of the ring's diameter).
  int Length = 100;
  int Height = 3;
  platform::Color LineColorDone = 0x0000FF;        // red
  platform::Color LineColorNotYetDone = 0xC8C8C8;  // grey
  // Pens of width 0 in the two colours.
  platform::Pen hPenDone;
  platform::Pen hPenNotDone;
  // The line's ends (xlower left, xupper right) and row (ylower); yupper = ylower + Height.
  int xupper = 0;
  int xlower = 0;
  int yupper = 0;
  int ylower = 0;
  // Saved pixels under the line (a token of the platform's saved bits, 0 = none).
  bool bRestoreBackground = false;
  int hBackgroundBitmap = 0;
  // Ring form instead of the line (no caller switches it on): bounding box and start point.
  bool bDrawArc = false;
  int nLeftRect = 0, nTopRect = 0, nRightRect = 0, nBottomRect = 0;
  int nXStartArc = 0, nYStartArc = 0;

  // Done colour blue (0xFF6400) or purple (0xB400B4).
  void MakeItBlue();
  void MakeItPurple();
  // Places the line at window pixel (x, y), saves the background, then Progress(0).
  void Setup(platform::Window* window, int x, int y);
  // Draws the state for value (clamped to fMax) when it exceeds the last value drawn.
  void Progress(float value, platform::Window* window);
  // The same on a device context the caller holds (its pen is restored afterwards).
  void ProgressDC(float value, platform::DC* dc);
  void Close(platform::Window* window) { RestoreBackground(window); }
  // Saves / puts back the pixels under the line (always true).
  bool CaptureBackground(platform::Window* window);
  bool RestoreBackground(platform::Window* window);

 private:
  // Takes value as the new fCurrent when it counts; false when nothing is to be drawn.
  bool Advance(float value);
  void Draw(platform::DC& dc, float value);
  platform::Rect BackgroundRect() const;
};
