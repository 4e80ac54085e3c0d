// Drawing of the parameter texts: each experiment's texts are built and drawn at once, the
// global block from the top of the window at the left of experiment 1's frame, every local
// block from the top of its own data frame; print uses the caller's offsets and half the step.
#include "dialogs/parameter_display.h"

#include <memory>
#include <string>

#include "dialogs/concentration_lines.h"
#include "dialogs/experiment_set_view.h"
#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "platform/backend.h"
#include "platform/dc.h"
#include "plot/state.h"
#include "platform/app_window.h"

namespace {

// Top of the global block on the screen; the local x position 1.2 × XFrameLeft + 100.
constexpr int kGlobalTop = 30;
constexpr double kLocalColumnFactor = 1.2;
constexpr int kLocalColumnOffset = 100;
// In print the local column's factor is divided by 3 and the top is one unit lower.
constexpr double kPrintColumnDivisor = 3.0;
constexpr int kPrintLocalTop = 1;
constexpr int kSlots = 16;
constexpr int kNameSlot = 3, kRmsSlot = 2;

// Info font: TrueType, 18 logical units high, bold, upright, ANSI, proof quality, the
// sans-serif family, no face.
constexpr int kInfoFontHeight = 18, kBold = 700, kOutTrueTypeOnly = 7, kProofQuality = 2,
              kSwissFamily = 32;

platform::Font& StoredInfoFont() {
  static platform::Font font = [] {
    platform::Font f;
    f.height = kInfoFontHeight;
    f.width = 0;
    f.weight = kBold;
    f.charSet = 0;
    f.outPrecision = kOutTrueTypeOnly;
    f.clipPrecision = 0;
    f.quality = kProofQuality;
    f.pitchAndFamily = kSwissFamily;
    return f;
  }();
  return font;
}

const char* Slot(int k) {
  const char* lines[kSlots] = {nittext, globssrtext, ssrtext, MWtext,  RUNStext, Dtext,
                               Stext,   Ctext,       Cfactext, BAtext, Ctext2,   Rtext,
                               Mtext,   Btext,       SimInfotext, NPartitext};
  return lines[k];
}

// Places the lines of one block: x of every line, y of slot k.
struct Block {
  int x;
  int top;
  int step;
  int Y(int k) const { return top + step * k; }
};

void DrawBlock(platform::DC& dc, const CExperiment& x, const Block& b, bool global, bool print) {
  const bool active = x.bIsActive;
  if (!global && !active) {
    dc.TextOut(b.x, b.Y(kNameSlot), Slot(kNameSlot));
    return;
  }
  for (int k = 0; k < kSlots; ++k) {
    if (k == kRmsSlot && !active) continue;
    dc.TextOut(b.x, b.Y(k), Slot(k));
  }
  DrawConcentrationLines(x, print,
                         [&](int slot, const char* text) { dc.TextOut(b.x, b.Y(slot), text); });
}

// The window's context in the canvas mapping, with the info font selected.
std::unique_ptr<platform::DC> WindowContext(platform::AppWindow* pWind) {
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*pWind);
  const platform::Size client = pWind->ClientSize();
  dc->SetMapMode(platform::MapMode::Anisotropic);
  // The product in float, as the canvas of the painting: 1400 by 1000.
  const float width = xyExtentRatio * MaxExtent;
  dc->SetWindowExt({static_cast<int>(width), static_cast<int>(MaxExtent)});
  dc->SetViewportExt({client.cx, client.cy});
  dc->SelectFont(InfoFont());
  return dc;
}

int LocalColumn(const CExperiment& x) {
  return static_cast<int>(kLocalColumnFactor * x.XFrameLeft + kLocalColumnOffset);
}

}  // namespace

void CreateInfoFont() {
  if (!CExperiment::hInfoFont) CExperiment::hInfoFont = &StoredInfoFont();
}

const platform::Font& InfoFont() {
  CreateInfoFont();
  return *CExperiment::hInfoFont;
}

void CExperiment::DisplayGlobBestParams(platform::AppWindow* pWind) {
  MakeDisplayStringsGlobal();
  if (!pWind) return;
  std::unique_ptr<platform::DC> dc = WindowContext(pWind);
  DrawBlock(*dc, *this, {XFrameLeft, kGlobalTop, VerticalLineDist}, true, false);
}

void CExperiment::DisplayLocBestParams(platform::AppWindow* pWind) {
  MakeDisplayStringsLocal();
  if (!pWind) return;
  std::unique_ptr<platform::DC> dc = WindowContext(pWind);
  DrawBlock(*dc, *this, {LocalColumn(*this), XDataFrameTop, VerticalLineDist}, false, false);
}

void CExperiment::PrintDisplayGlobBestParams(platform::AppWindow*, platform::DC& dc, int xoffset,
                                             int yoffset) {
  MakeDisplayStringsGlobal();
  dc.SetTextColor(platform::Rgb(0, 0, 0));
  dc.SelectFont(InfoFont());
  dc.SetTextAlign(platform::TextAlign::Left | platform::TextAlign::Top);
  DrawBlock(dc, *this, {xoffset + XFrameLeft, yoffset + kGlobalTop, VerticalLineDist / 2}, true,
            true);
}

void CExperiment::PrintDisplayLocBestParams(platform::AppWindow*, platform::DC& dc, int xoffset,
                                            int yoffset) {
  MakeDisplayStringsLocal();
  dc.SetTextColor(platform::Rgb(0, 0, 0));
  const int column = static_cast<int>(kLocalColumnFactor * XFrameLeft / kPrintColumnDivisor +
                                      xoffset + kLocalColumnOffset);
  DrawBlock(dc, *this,
            {xoffset + column, yoffset + XDataFrameTop + kPrintLocalTop, VerticalLineDist / 2},
            false, true);
}

void PrintDisplayInfo(platform::AppWindow* pWind, platform::DC& dc, int xoffset, int yoffset) {
  for (int slot = 1; slot <= DisplayedSlotCount(); ++slot) {
    CExperiment* x = DisplayedExperiment(slot);
    if (!x) continue;
    if (x->iExperimentNumber == 1)
      x->PrintDisplayGlobBestParams(pWind, dc, xoffset, yoffset);
    else
      x->PrintDisplayLocBestParams(pWind, dc, xoffset, yoffset);
  }
}
