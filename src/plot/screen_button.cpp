// Owner-drawn screen button. The picture is a filled rectangle with a bevel whose light falls
// from the upper right (or a white text box with a thin outline) and a centred caption clipped
// to the frame; the hit test works on the 1000-unit frame scale of the mouse handlers.
#include "plot/screen_button.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "numeric/conversions.h"
#include "platform/backend.h"
#include "platform/services.h"
#include "platform/window.h"
#include "plot/controls_state.h"

namespace {
// Allocated size of each text buffer: ButtonTextLen + 1 with the default capacity 1000.
constexpr int kTextCapacity = 1000;

// Parameters of the shared button fonts (16 logical units high, so the text scales with the
// window; TrueType output precision, proof quality, default pitch of the Swiss family).
constexpr int nHeightSB = 16, nWidthSB = 0, nEscapementSB = 0, nOrientationSB = 0;
constexpr int nWeightSB = 400, nBoldWeightSB = 900;
constexpr int nCharSetSB = 0, nOutPrecisionSB = 4, nClipPrecisionSB = 0, nQualitySB = 2;
constexpr int nPitchAndFamilySB = 0x20;

platform::Font MakeButtonFont(int weight) {
  platform::Font f;
  f.height = nHeightSB;
  f.width = nWidthSB;
  f.escapement = nEscapementSB;
  f.orientation = nOrientationSB;
  f.weight = weight;
  f.italic = false;
  f.underline = false;
  f.strikeOut = false;
  f.charSet = nCharSetSB;
  f.outPrecision = nOutPrecisionSB;
  f.clipPrecision = nClipPrecisionSB;
  f.quality = nQualitySB;
  f.pitchAndFamily = nPitchAndFamilySB;
  return f;
}

// The shared font, made on first use.
const platform::Font& ButtonFont(bool bold) {
  // Both pointers are set together, so testing one is enough. The fonts are function statics and
  // outlive the buttons that share them.
  if (!CScreenButton::hButtonFont) {
    static const platform::Font normal = MakeButtonFont(nWeightSB);
    static const platform::Font boldFont = MakeButtonFont(nBoldWeightSB);
    CScreenButton::hButtonFont = &normal;
    CScreenButton::hBoldButtonFont = &boldFont;
  }
  return bold ? *CScreenButton::hBoldButtonFont : *CScreenButton::hButtonFont;
}


// Inclusive range test between two edges in either order; equal edges never pass.
bool Between(double v, int a, int b) {
  // Frames may be given with their edges in either order, and yupper is normally the smaller
  // number, so both directions are tested.
  if (a < b) return a <= v && v <= b;
  if (b < a) return b <= v && v <= a;
  return false;
}

// Copies at most len characters and always terminates the result; a negative len gives an empty
// string. dst must hold capacity + 1 characters, and src must be null-terminated even when len is
// shorter, because its full length is measured first.
void CopyText(char* dst, const char* src, int len, int capacity) {
  if (!dst || !src) return;
  size_t n = std::strlen(src);
  n = std::min(n, size_t(std::clamp(len, 0, capacity)));
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}
}  // namespace


CScreenButton::CScreenButton() {
  ButtonText = new char[kTextCapacity + 1];
  ButtonOnText = new char[kTextCapacity + 1];
  std::strcpy(ButtonText, "ScreenButton");
  std::strcpy(ButtonOnText, "ON STATE");
}

// A metafile is deleted only when this button recorded it; a handle set from outside with
// OwnMetaFile false stays with its owner.
CScreenButton::~CScreenButton() {
  delete[] ButtonText;
  delete[] ButtonOnText;
  if (OwnMetaFile && hMetaFile) platform::DeleteMetafile(hMetaFile);
  if (hBackgroundBitmap) platform::GetBackend().FreeBits(hBackgroundBitmap);
}

void CScreenButton::SetFrame(float top, float left, float bottom, float right) {
  yupper = FloorToInt(top);
  xlower = FloorToInt(left);
  ylower = FloorToInt(bottom);
  xupper = FloorToInt(right);
}

void CScreenButton::SetButtonText(const char* text, int len, const char* onText, int onLen) {
  // Never more than the buffers hold, whatever ButtonTextLen was set to.
  int capacity = std::min(ButtonTextLen, kTextCapacity) - 1;
  // With the default ButtonTextLen of 1000 the limit is 999 characters plus the terminator.
  CopyText(ButtonText, text, len, capacity);
  CopyText(ButtonOnText, onText, onLen, capacity);
}

void CScreenButton::DefaultAction() { platform::Beep(platform::BeepKind::Default); }

// Only the recording changes here; the window shows the new state after the next PlayButton.
void CScreenButton::ToggleState() {
  bonstate = !bonstate;
  DrawScreenButtonMetaFile();
}

bool CScreenButton::CheckClickAction(float x, float y) {
  if (bHide) return false;
  // In double precision: the float ratio lies just below 1.4, so x = 500 falls just short of 700.
  double X = double(kControlsExtentRatio) * double(x);
  // Only x needs scaling, since the canvas is wider than the 1000-unit frame scale while y has the
  // same range on both. The edges themselves count as hits.
  if (!Between(X, xlower, xupper) || !Between(double(y), ylower, yupper)) return false;
  // nstates is 2 by default, so a hit flips bonstate in derived controls as well unless they set
  // it to 1.
  if (nstates == 2) ToggleState();
  return true;
}

// Expects yupper to be the smaller y, so that yl - 1 and yu + 1 lie inside the frame. The dark
// edges are drawn after the bright ones and the inner shadow last. The pen is left changed;
// callers put their own back.
void CScreenButton::DrawBevel(platform::DC& dc) const {
  const int xl = xlower, xu = xupper, yu = yupper, yl = ylower;
  dc.SelectPen(platform::SolidPen(ButtonLineColorBright));
  dc.MoveTo(xu, yu);
  dc.LineTo(xu, yl);
  dc.MoveTo(xu, yu);
  dc.LineTo(xl, yu);
  dc.SelectPen(platform::SolidPen(ButtonLineColorDark));
  dc.MoveTo(xl, yl);
  dc.LineTo(xu, yl);
  dc.MoveTo(xl, yl);
  dc.LineTo(xl, yu);
  dc.SelectPen(platform::SolidPen(ButtonLineColorDark2));
  dc.MoveTo(xl + 1, yl - 1);
  dc.LineTo(xu - 1, yl - 1);
  dc.MoveTo(xl + 1, yl - 1);
  dc.LineTo(xl + 1, yu + 1);
}

void CScreenButton::WriteText(platform::DC& dc, platform::Color colour) {
  // Either low-text flag switches to baseline alignment; otherwise the bottom of the text cell
  // sits on the same reference row.
  const bool onBaseline = bTextAtLowerBound || bTextCloseToLowerBound;
  dc.SetBkMode(platform::BkMode::Transparent);
  dc.SetTextColor(colour);
  dc.SetTextAlign(platform::TextAlign::Center |
                  (onBaseline ? platform::TextAlign::Baseline : platform::TextAlign::Bottom));
  platform::Font oldFont = dc.SelectFont(ButtonFont(bUseBoldFont));
  // With ylower 700 the text row is 697 for bTextCloseToLowerBound and 699 otherwise; when both
  // flags are set, this one decides the offset.
  const int d = bTextCloseToLowerBound ? -2 : 0;
  // The centre is truncated to a whole unit: edges 100 and 201 give 150.
  const int x = int(xlower + 0.5 * (xupper - xlower));
  const int y = ylower + d - 1;
  // The edges are put in ascending order because the frame may hold them either way round.
  platform::Rect clip{std::min(xlower, xupper), std::min(yupper, ylower), std::max(xlower, xupper),
                      std::max(yupper, ylower)};
  const char* text = bonstate ? ButtonOnText : ButtonText;
  dc.TextOutClipped(x, y, clip, text ? text : "");
  dc.SelectFont(oldFont);
}

bool CScreenButton::AddScreenButtonToMetaFileDC(platform::DC& dc) {
  // A hidden button counts as success, so a caller recording several controls can go on.
  if (bHide) return true;
  const int xl = xlower, xu = xupper, yu = yupper, yl = ylower;
  // These two selections serve to fetch the caller's brush and pen, which are put back at the end.
  platform::Brush oldBrush = dc.SelectBrush(platform::HollowBrush());
  platform::Pen oldPen = dc.SelectPen(platform::BlackPen());
  // Without a pen the fill gets no border of its own; the outline or bevel is drawn over it
  // afterwards.
  dc.SelectPen(platform::NullPen());

  // The text box style takes precedence over the ON state: such a box stays white and only its
  // text follows bonstate.
  platform::Color fill = SimplyTextBoxStyle ? platform::Color(0xFFFFFF)
                         : bonstate         ? ButtonBackgroundColorON
                                            : ButtonBackgroundColor;
  dc.SelectBrush(platform::SolidBrush(fill));
  dc.Rectangle(xl + 1, yl + 1, xu, yu);

  if (SimplyTextBoxStyle) {
    dc.SelectPen(platform::SolidPen(ButtonBackgroundColor));
    dc.Polyline({{xu, yu}, {xu, yl}, {xl, yl}, {xl, yu}, {xu, yu}});
    dc.Polyline({{xu - 1, yu - 1}, {xu - 1, yl + 1}, {xl + 1, yl + 1}, {xl + 1, yu - 1},
                 {xu - 1, yu - 1}});
  } else {
    DrawBevel(dc);
  }

  dc.SetBkColor(SimplyTextBoxStyle ? platform::Color(0xFFFFFF) : ButtonBackgroundColor);
  WriteText(dc, ButtonTextColor);

  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  return true;
}

// The new picture is recorded completely before the old one is touched, so a failed recording
// leaves the previous picture playable. Success deletes an owned predecessor, which makes handles
// fetched earlier through GetHMetaFile invalid.
bool CScreenButton::RecordOwnMetaFile(const std::function<void(platform::DC&)>& draw) {
  platform::RecordingDC rec;
  rec.SetWindowExt(ControlsCanvasExtent());
  draw(rec);
  platform::MetafileHandle h = rec.Close();
  if (!h) return false;
  if (OwnMetaFile && hMetaFile) platform::DeleteMetafile(hMetaFile);
  hMetaFile = h;
  OwnMetaFile = true;
  return true;
}

bool CScreenButton::DrawScreenButtonMetaFile() {
  // Hiding a button keeps its last recording; PlayButton tests bHide itself.
  if (bHide) return true;
  return RecordOwnMetaFile([this](platform::DC& dc) { AddScreenButtonToMetaFileDC(dc); });
}

void CScreenButton::PlayButton(platform::Window* window) {
  if (bHide || !window || !hMetaFile) return;
  auto dc = platform::GetBackend().WindowDC(*window);
  // The same extent as in the recording, so that canvas units map onto the current client size and
  // the button scales with the window.
  dc->SetWindowExt(ControlsCanvasExtent());
  platform::PlayMetafileMapped(*dc, *hMetaFile, window->ClientSize());
}

void CScreenButton::TextOutA(platform::Window* window) {
  if (bHide || !window) return;
  // No window extent is set here, unlike in PlayButton, which is why the frame counts as pixels.
  auto dc = platform::GetBackend().WindowDC(*window);
  WriteText(*dc, ButtonTextColor);
}

void CScreenButton::WhiteTextOut(platform::Window* window) {
  if (bHide || !window) return;
  auto dc = platform::GetBackend().WindowDC(*window);
  WriteText(*dc, 0xFFFFFF);
}

void CScreenButton::HighlightAssociatedPoint(platform::Window* window, int x, int y, int radius,
                                             platform::Color colour,
                                             platform::Color restoreColour) {
  if (bHide || !window) return;
  // The previous ring goes first, while HighlightRestoreColor still holds the colour of its own
  // point; storing the new colour earlier would repaint the old point wrongly.
  if (iDiaHighlightPix > 0)
    EraseAssociatedPoint(window, iXHighlightPix, iYHighlightPix, iDiaHighlightPix);
  // A radius below 1 therefore just removes the ring that was shown.
  if (radius < 1) return;
  iXHighlightPix = x;
  iYHighlightPix = y;
  // Holds the radius despite its name; EraseAssociatedPoint is called with it as such.
  iDiaHighlightPix = radius;
  HighlightRestoreColor = restoreColour;
  auto dc = platform::GetBackend().WindowDC(*window);
  dc->SelectPen(platform::SolidPen(colour));
  dc->SetROP2(platform::Rop2::CopyPen);
  const int r = radius;
  // Three nested outlines make a ring three pixels thick: radius 6 draws radii 6, 5 and 4.
  dc->Ellipse(x - r, y - r, x + r, y + r);
  dc->Ellipse(x - r + 1, y - r + 1, x + r - 1, y + r - 1);
  dc->Ellipse(x - r + 2, y - r + 2, x + r - 2, y + r - 2);
}

void CScreenButton::EraseAssociatedPoint(platform::Window* window, int x, int y, int radius) {
  if (bHide || !window) return;
  auto dc = platform::GetBackend().WindowDC(*window);
  dc->SelectPen(platform::WhitePen());
  dc->SetROP2(platform::Rop2::CopyPen);
  dc->Ellipse(x - radius, y - radius, x + radius, y + radius);
  // The data point in the middle is painted again in its own colour, from radius 2 inwards.
  dc->SelectPen(platform::SolidPen(HighlightRestoreColor));
  dc->Ellipse(x - 2, y - 2, x + 2, y + 2);
  dc->Ellipse(x - 1, y - 1, x + 1, y + 1);
  dc->Ellipse(x, y, x + 1, y + 1);
  // Radius 0 marks that no ring is shown, so later calls do not erase at this place again.
  iXHighlightPix = 0;
  iYHighlightPix = 0;
  iDiaHighlightPix = 0;
}

// Scales the frame from canvas units to pixels and widens it to cover bevel and shadow. At a scale
// of 1, x 100 .. 200 and y 50 .. 80 give left 98, top 49, right 203 and bottom 83.
platform::Rect CScreenButton::BackgroundRect(const platform::Window& window) const {
  const platform::Size ext = ControlsWindowExtent(window);
  const double W = ext.cx, H = ext.cy;
  const double R = ControlsCanvasWidth();
  const double Y = kControlsMaxExtent;
  const int a = FloorToInt(xlower * W / R) - 2, b = FloorToInt(xupper * W / R) + 2;
  const int c = FloorToInt(ylower * H / Y) + 2, d = FloorToInt(yupper * H / Y) - 1;
  return platform::Rect{std::min(a, b), std::min(c, d), std::max(a, b) + 1, std::max(c, d) + 1};
}

// Must run before the button is played, or the saved pixels would contain the button itself. An
// earlier save is released first, so one token is held at a time.
bool CScreenButton::CaptureBackground(platform::Window* window) {
  if (!window) return true;
  platform::Backend& backend = platform::GetBackend();
  if (hBackgroundBitmap) backend.FreeBits(hBackgroundBitmap);
  hBackgroundBitmap = backend.SaveBits(*window, BackgroundRect(*window));
  bRestoreBackground = true;
  return true;
}

bool CScreenButton::RestoreBackground(platform::Window* window) {
  if (!window) return true;
  if (bRestoreBackground && hBackgroundBitmap) {
    // The position is computed afresh, so the pixels land where they came from only if frame and
    // window size are unchanged since the capture. The saved bits are kept and can be put back
    // repeatedly.
    const platform::Rect r = BackgroundRect(*window);
    platform::GetBackend().RestoreBitsAt(*window, hBackgroundBitmap, {r.left, r.top});
  }
  if (iDiaHighlightPix > 0)
    EraseAssociatedPoint(window, iXHighlightPix, iYHighlightPix, iDiaHighlightPix);
  return true;
}
