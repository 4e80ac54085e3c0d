// Progress line. Two rules leave no residue after Close: values above fMax are drawn as fMax
// (a larger value would draw the done part beyond the saved area), and the saved area always
// covers the 4-pixel bar and, in the ring form, the ring.
#include "plot/progress_line.h"

#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/window.h"

namespace {
constexpr platform::Color kProgressBlue = 0xFF6400;    // red 0, green 100, blue 255
constexpr platform::Color kPurple = 0xB400B4;  // red 180, green 0, blue 180
// Rows of the bar relative to the line's row, in drawing order.
constexpr int kBarRows[] = {0, 1, 2, -1};
// Angle of the full ring, radians (the system's constant, not 2 pi).
constexpr double kFullTurn = 6.3;

}  // namespace

CProgressLine::CProgressLine()
    : hPenDone(platform::SolidPen(LineColorDone)),
      hPenNotDone(platform::SolidPen(LineColorNotYetDone)) {}

CProgressLine::~CProgressLine() {
  if (hBackgroundBitmap) platform::GetBackend().FreeBits(hBackgroundBitmap);
}

void CProgressLine::MakeItBlue() {
  LineColorDone = kProgressBlue;
  hPenDone = platform::SolidPen(LineColorDone);
}

void CProgressLine::MakeItPurple() {
  LineColorDone = kPurple;
  hPenDone = platform::SolidPen(LineColorDone);
}

void CProgressLine::Setup(platform::Window* window, int x, int y) {
  xlower = x;
  xupper = x + Length;
  ylower = y;
  yupper = y + Height;
  if (bDrawArc) {
    nLeftRect = x;
    nTopRect = y + 3 * Height;
    nRightRect = x + 6 * Height;
    nBottomRect = y - 3 * Height;
    nXStartArc = nLeftRect + (nRightRect - nLeftRect) / 2;
    nYStartArc = nBottomRect;
  }
  CaptureBackground(window);
  Progress(0.0f, window);
}

bool CProgressLine::Advance(float value) {
  if (!(fMax > 0.0f)) return false;
  value = std::min(value, fMax);
  if (!(value > fCurrent)) return false;  // progress never goes back (NaN is ignored too)
  fCurrent = value;
  return true;
}

void CProgressLine::Progress(float value, platform::Window* window) {
  if (!window || !Advance(value)) return;
  auto dc = platform::GetBackend().WindowDC(*window);
  Draw(*dc, std::min(value, fMax));
}

void CProgressLine::ProgressDC(float value, platform::DC* dc) {
  if (!dc || !Advance(value)) return;
  const platform::Pen old = dc->CurrentPen();
  Draw(*dc, std::min(value, fMax));
  dc->SelectPen(old);
}

void CProgressLine::Draw(platform::DC& dc, float value) {
  if (!bDrawArc) {
    const int xe = int(xlower + Length * fCurrent / fMax);
    dc.SelectPen(hPenNotDone);
    for (int dy : kBarRows) {
      dc.MoveTo(xlower, ylower + dy);
      dc.LineTo(xupper, ylower + dy);
    }
    dc.SelectPen(hPenDone);
    for (int dy : kBarRows) {
      dc.MoveTo(xlower, ylower + dy);
      dc.LineTo(xe, ylower + dy);
    }
    return;
  }
  const int L = nLeftRect, T = nTopRect, R = nRightRect, B = nBottomRect;
  const int xs = nXStartArc, ys = nYStartArc;
  const int c = (T - B) / 2;
  const double a = kFullTurn * fCurrent / fMax;
  const int xe = xs + int(std::floor(Length * std::sin(a)));
  const int ye = B + c - int(std::floor(Length * std::cos(a)));
  dc.SelectPen(hPenDone);
  for (int k = 0; k < 3; ++k) dc.Arc(L - k, T - k, R + k, B + k, xs, ys, xs, ys);
  if (value < 1.0f) {
    dc.SelectPen(hPenNotDone);
    for (int k = 0; k < 3; ++k) dc.Arc(L - k, T - k, R + k, B + k, xs, ys, xe, ye);
  }
}

platform::Rect CProgressLine::BackgroundRect() const {
  int left = std::min(xupper + 1, xlower - 1), right = std::max(xupper + 1, xlower - 1);
  int top = std::min(ylower - Height, yupper), bottom = std::max(ylower - Height, yupper);
  // The bar's rows y - 1 .. y + 2, whatever Height says.
  top = std::min(top, ylower + kBarRows[3]);
  bottom = std::max(bottom, ylower + kBarRows[2]);
  if (bDrawArc) {
    // The outermost ring's box, with one pixel to spare on every side.
    left = std::min(left, std::min(nLeftRect, nRightRect) - 3);
    right = std::max(right, std::max(nLeftRect, nRightRect) + 3);
    top = std::min(top, std::min(nTopRect, nBottomRect) - 3);
    bottom = std::max(bottom, std::max(nTopRect, nBottomRect) + 3);
  }
  return platform::Rect{left, top, right + 1, bottom + 1};
}

bool CProgressLine::CaptureBackground(platform::Window* window) {
  if (!window) return true;
  platform::Backend& backend = platform::GetBackend();
  if (hBackgroundBitmap) backend.FreeBits(hBackgroundBitmap);
  hBackgroundBitmap = backend.SaveBits(*window, BackgroundRect());
  bRestoreBackground = true;
  return true;
}

bool CProgressLine::RestoreBackground(platform::Window* window) {
  if (!window || !bRestoreBackground || !hBackgroundBitmap) return true;
  const platform::Rect r = BackgroundRect();
  platform::GetBackend().RestoreBitsAt(*window, hBackgroundBitmap, {r.left, r.top});
  return true;
}
