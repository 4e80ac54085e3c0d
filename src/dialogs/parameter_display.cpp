// Drawing of the parameter texts: each experiment's texts are built and drawn at once, the
// global block from the top of the window at the left of experiment 1's frame, every local
// block from the top of its own data frame; print uses the caller's offsets and half the step.
//
// On the screen a block never starts left of its experiment's data frame as the
// canvas shows it (frame x × 1.4), where it would blank the y tick labels; it starts a little
// inside the frame instead, and each line is held within the frame's width (the desktop narrows
// a line that needs more), so that a long line of experiment 1 does not run over the tick labels
// of the experiment beside it.
#include "dialogs/parameter_display.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/concentration_lines.h"
#include "dialogs/experiment_set_view.h"
#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "platform/backend.h"
#include "platform/dc.h"
#include "plot/state.h"
#include "plot/winplot.h"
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
  int right = 0;  // right edge each line is held within; 0: none
  int Y(int k) const { return top + step * k; }
};

// Hands each line of one block to emit(slot, text), in the order they are drawn.
template <class Emit>
void EmitBlock(const CExperiment& x, bool global, bool print, Emit emit) {
  const bool active = x.bIsActive;
  if (!global && !active) {
    emit(kNameSlot, Slot(kNameSlot));
    return;
  }
  for (int k = 0; k < kSlots; ++k) {
    if (k == kRmsSlot && !active) continue;
    emit(k, Slot(k));
  }
  DrawConcentrationLines(x, print, [&](int slot, const char* text) { emit(slot, text); });
}

void DrawBlock(platform::DC& dc, const CExperiment& x, const Block& b, bool global, bool print) {
  EmitBlock(x, global, print, [&](int slot, const char* text) {
    const int y = b.Y(slot);
    if (b.right > b.x)
      dc.TextOutClipped(b.x, y, platform::Rect{b.x, y, b.right, y + b.step}, text);
    else
      dc.TextOut(b.x, y, text);
  });
}

// Canvas units kept between a frame's left edge and a block (the ticks drawn inside the frame).
constexpr int kInsideFrame = 12;

// x of a block on the screen: at least a little inside the experiment's data frame.
int InsideFrame(const CExperiment& x, int column) {
  if (!x.pDataPlot) return column;
  return std::max(column, x.pDataPlot->XRMin + kInsideFrame);
}

int LocalColumn(const CExperiment& x) {
  return InsideFrame(x, static_cast<int>(kLocalColumnFactor * x.XFrameLeft + kLocalColumnOffset));
}

int GlobalColumn(const CExperiment& x) { return InsideFrame(x, x.XFrameLeft); }

// The right edge of a block's lines on the screen: the data frame's.
int BlockRight(const CExperiment& x) { return x.pDataPlot ? x.pDataPlot->XRMax : 0; }

// The block of the experiment in a display slot on the screen: the global one beside
// experiment 1, the local one beside every other.
bool ScreenBlock(CExperiment& x, Block* b) {
  const bool global = x.iExperimentNumber == 1;
  if (global) {
    x.MakeDisplayStringsGlobal();
    *b = {GlobalColumn(x), kGlobalTop, VerticalLineDist, BlockRight(x)};
  } else {
    x.MakeDisplayStringsLocal();
    *b = {LocalColumn(x), x.XDataFrameTop, VerticalLineDist, BlockRight(x)};
  }
  return global;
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
  DrawBlock(*dc, *this, {GlobalColumn(*this), kGlobalTop, VerticalLineDist, BlockRight(*this)},
            true, false);
}

void CExperiment::DisplayLocBestParams(platform::AppWindow* pWind) {
  MakeDisplayStringsLocal();
  if (!pWind) return;
  std::unique_ptr<platform::DC> dc = WindowContext(pWind);
  DrawBlock(*dc, *this,
            {LocalColumn(*this), XDataFrameTop, VerticalLineDist, BlockRight(*this)}, false, false);
}

void (*const ShowExperimentParameters)(CExperiment& x, platform::AppWindow* window) =
    [](CExperiment& x, platform::AppWindow* window) {
      if (x.iExperimentNumber == 1)
        x.DisplayGlobBestParams(window);
      else
        x.DisplayLocBestParams(window);
    };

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

void PaintDisplayInfo(platform::DC& dc) {
  // As on a context of its own: black on white, from the top left, in the info font.
  const platform::Color text = dc.TextColor(), background = dc.BkColor();
  const platform::BkMode mode = dc.GetBkMode();
  const unsigned align = dc.GetTextAlign();
  dc.SetTextColor(platform::Rgb(0, 0, 0));
  dc.SetBkColor(platform::Rgb(255, 255, 255));
  dc.SetBkMode(platform::BkMode::Opaque);
  dc.SetTextAlign(platform::TextAlign::Left | platform::TextAlign::Top);
  const platform::Font font = dc.SelectFont(InfoFont());
  bParameterTextsShown = true;
  for (int slot = 1; slot <= DisplayedSlotCount(); ++slot) {
    CExperiment* x = DisplayedExperiment(slot);
    if (!x) continue;
    Block b{};
    const bool global = ScreenBlock(*x, &b);
    DrawBlock(dc, *x, b, global, false);
  }
  dc.SelectFont(font);
  dc.SetTextAlign(align);
  dc.SetBkMode(mode);
  dc.SetBkColor(background);
  dc.SetTextColor(text);
}

std::string DisplayInfoText() {
  std::string out;
  for (int slot = 1; slot <= DisplayedSlotCount(); ++slot) {
    CExperiment* x = DisplayedExperiment(slot);
    if (!x) continue;
    Block b{};
    const bool global = ScreenBlock(*x, &b);
    std::vector<std::pair<int, std::string>> lines;
    EmitBlock(*x, global, false, [&](int k, const char* text) {
      if (text && *text) lines.push_back({k, text});
    });
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    if (!out.empty() && !lines.empty()) out += "\n";
    for (const auto& line : lines) out += line.second + "\n";
  }
  return out;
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
