// The parameter texts on the screen and in print: the global texts beside experiment 1, the
// local texts beside every other experiment.
#pragma once
#include <string>

#include "fit/parameter_info.h"

namespace platform {
class AppWindow;
}
namespace platform {
class DC;
struct Font;
}  // namespace platform

// Logical units between two lines of the texts on the screen (half of it in print).
constexpr int VerticalLineDist = 20;

// Makes the info font of the texts (CExperiment::hInfoFont) once; start-up calls it. The font
// lives for the whole run.
void CreateInfoFont();
// The info font, made first when start-up has not made it.
const platform::Font& InfoFont();
// Draws the parameter texts of every displayed experiment into dc, as DisplayInfo draws them on
// the window (dc in the window's canvas mapping; its text settings are restored afterwards).
void PaintDisplayInfo(platform::DC& dc);
// The same texts as lines: each experiment's block, its lines from the top, blocks apart by an
// empty line, empty lines left out.
std::string DisplayInfoText();
// Prints the parameter texts of every loaded experiment into dc (already in the page's logical
// space) at the offsets; no buttons.
void PrintDisplayInfo(platform::AppWindow* pWind, platform::DC& dc, int xoffset, int yoffset);
